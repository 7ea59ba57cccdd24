// GetEncoderInformation and GetEncoderProfilesArray in every state, with and without a catalog.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "exports.h"
#include "sim/catalog_file.h"
#include "sim/machine.h"
#include "support/cases.h"
#include "support/run.h"

namespace {

using Lines = std::vector<std::string>;

// KORVANE_SOURCE_DIR has to expand to a string literal, because it is joined with the path by
// literal concatenation. The path is then absolute or relative exactly as that macro gives it.
const std::string CatalogDir = KORVANE_SOURCE_DIR "/tests/fixtures/catalogs";

constexpr char BuiltInDescription[] = "MP3 encoder plugin based on LAME (AltiVec version)";
constexpr char GermanDescription[] = "MP3-Encoder-Plugin auf Basis von LAME (AltiVec-Version)";
constexpr char GermanCredits[] =
    "LAME ist urheberrechtlich geschützt (c) 1999-2017 Mike Cheng, Mark Taylor und das LAME-Projekt.\n"
    "Lizenziert unter der LGPL.\n"
    "Portierung auf AmigaOS 4 und AltiVec-Optimierung von Venmire.";

// Interfaces is the plug-in's one global: each test starts and ends as a freshly loaded plug-in.
class information_test : public ::testing::Test {
protected:
    void TearDown() override
    {
        // gtest destroys the fixture's members only after TearDown, so machine_ is still alive
        // while ClearEncoder runs. The call is also made after tests that never initialised the
        // plug-in and after the case that has already cleared it, so ClearEncoder must tolerate
        // both.
        ClearEncoder();
        Interfaces = InterfaceSet{};  // the host's words would point into a machine that is gone
    }

    // A ready plug-in on a machine whose catalog is in this language (empty: none).
    sim::Machine &StartReady(const std::string &language)
    {
        sim::MachineConfig config = sim::MachineConfig::Default();
        config.catalogDir = CatalogDir;
        config.language = language;
        // Builds the machine inside the optional, so the reference returned below stays good until
        // the fixture is destroyed or StartReady is called again.
        machine_.emplace(std::move(config));
        const EncoderInitData record = machine_->initData();
        // EXPECT and not ASSERT, because a fatal gtest assertion needs a function that returns
        // void and this one returns a reference. A failed start is therefore reported and the test
        // goes on.
        EXPECT_EQ(InitEncoder(&record), TRUE);
        // Drops the calls made during InitEncoder, so that a test compares only the calls it
        // causes itself.
        machine_->clearTrace();
        return *machine_;
    }

    // Stays empty in tests that never call StartReady; the parameterised test reads that as an
    // empty trace.
    std::optional<sim::Machine> machine_;
};

// Starts with one empty part and opens another at each separator, so n separators give n + 1
// parts. "a\nb" gives {"a", "b"}, "a\n" gives {"a", ""} and an empty text gives {""}; a trailing
// line feed in the credits would thus show up as an extra, empty part.
std::vector<std::string> Split(const std::string &text, char separator)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// These four fields hold the same texts in every state, whatever the catalog, so the tests check
// them both before and after initialisation.
void ExpectConstantFields(const EncoderInformation &info)
{
    EXPECT_STREQ(info.displayName, "MP3 [AltiVec]");
    EXPECT_STREQ(info.fileExtension, ".mp3");
    EXPECT_STREQ(info.author, "Venmire");
    EXPECT_STREQ(info.versionText, "mp3.encoder 1.6");
}

// The names stay English even under the German catalog. The fifth slot must be null, since it ends
// the list for a reader that is given no count.
void ExpectEnglishProfileNames()
{
    CONST_STRPTR *names = GetEncoderProfilesArray();
    // A fatal assertion leaves only this helper; the calling test continues after it.
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(names[0], "96 kbps");
    EXPECT_STREQ(names[1], "128 kbps");
    EXPECT_STREQ(names[2], "160 kbps");
    EXPECT_STREQ(names[3], "192 kbps");
    EXPECT_EQ(names[4], nullptr);
}

TEST_F(information_test, built_in_texts_before_InitEncoder)
{
    const EncoderInformation *info = GetEncoderInformation();
    ASSERT_NE(info, nullptr);
    ExpectConstantFields(*info);
    EXPECT_STREQ(info->description, BuiltInDescription);
    // Must stop the test on null, because building the std::string below from a null pointer is
    // undefined.
    ASSERT_NE(info->credits, nullptr);

    // Three lines joined by single line feeds, none after the last.
    const std::string credits = info->credits;
    EXPECT_EQ(std::count(credits.begin(), credits.end(), '\n'), 2);
    const std::vector<std::string> lines = Split(credits, '\n');
    // Guards the indexing that follows.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("LAME"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "Licensed under the LGPL.");
    EXPECT_FALSE(lines[2].empty());

    ExpectEnglishProfileNames();
}

// Which texts fields 4 and 5 receive, and from where, in each state of the plug-in.
struct TextsCase {
    const char *name;
    // An empty string is not the same as nullopt: it does start the plug-in, on a machine without
    // a catalog.
    std::optional<std::string> language;  // nullopt: InitEncoder is never called
    bool clearFirst;                       // ClearEncoder before asking
    const char *description;               // nullptr: the built-in text
    const char *credits;                   // nullptr: the built-in text
    // The machine's calls after start-up, in order, with their results.
    Lines trace;
};

// gtest prints a failing case by its name.
void PrintTo(const TextsCase &c, std::ostream *out)
{
    *out << c.name;
}

// Without a locale interface no call is made at all, so the first and last cases expect an empty
// trace. With the interface but no catalog both fetches still happen, with a NULL catalog, and
// hand back the default. The longer raw string delimiter is needed where the text itself contains
// a closing parenthesis followed by a quote. In the raw strings \n is a backslash and an n, as the
// trace writes a line feed.
const TextsCase TextsCases[] = {
    {"no_locale_interface", std::nullopt, false, nullptr, nullptr, {}},
    {"locale_without_catalog", "", false, nullptr, nullptr,
     {"GetCatalogStr(NULL, 26) -> default", "GetCatalogStr(NULL, 27) -> default"}},
    {"german_catalog", "deutsch", false, GermanDescription, GermanCredits,
     {R"~(GetCatalogStr(encoders.catalog, 26) -> "MP3-Encoder-Plugin auf Basis von LAME (AltiVec-Version)")~",
      R"(GetCatalogStr(encoders.catalog, 27) -> "LAME ist urheberrechtlich geschützt (c) 1999-2017 Mike Cheng, )"
      R"(Mark Taylor und das LAME-Projekt.\nLizenziert unter der LGPL.\nPortierung auf AmigaOS 4 und )"
      R"(AltiVec-Optimierung von Venmire.")"}},
    {"catalog_with_26_only", "teilweise", false, GermanDescription, nullptr,
     {R"~(GetCatalogStr(encoders.catalog, 26) -> "MP3-Encoder-Plugin auf Basis von LAME (AltiVec-Version)")~",
      "GetCatalogStr(encoders.catalog, 27) -> default"}},
    {"after_ClearEncoder", "deutsch", true, nullptr, nullptr, {}},
};

class information_texts : public information_test, public ::testing::WithParamInterface<TextsCase> {};

TEST_P(information_texts, fields_and_profile_names)
{
    const TextsCase &c = GetParam();
    // The built-in texts, as the plug-in gives them while it holds no locale interface.
    const EncoderInformation builtIn = *GetEncoderInformation();

    // builtIn had to be copied before this point: GetEncoderInformation hands out the same record
    // each time, so a kept pointer would show the later texts instead.
    if (c.language) {
        sim::Machine &machine = StartReady(*c.language);
        if (c.clearFirst) {
            ClearEncoder();
            // Forgets what ClearEncoder itself called; the expected trace covers only the
            // questions asked afterwards.
            machine.clearTrace();
        }
    }
    const EncoderInformation *info = GetEncoderInformation();
    ExpectConstantFields(*info);
    if (c.description == nullptr)
        EXPECT_EQ(info->description, builtIn.description);  // the default itself, not a copy
    else
        EXPECT_STREQ(info->description, c.description);
    // Checked apart from the description because each text falls back on its own: "teilweise" has
    // number 26 but not 27, so it gives a German description with the built-in credits.
    if (c.credits == nullptr)
        EXPECT_EQ(info->credits, builtIn.credits);
    else
        EXPECT_STREQ(info->credits, c.credits);
    ExpectEnglishProfileNames();
    EXPECT_EQ(machine_ ? machine_->trace() : Lines{}, c.trace);
}

INSTANTIATE_TEST_SUITE_P(information_test, information_texts, ::testing::ValuesIn(TextsCases),
                         CaseName{});

TEST_F(information_test, every_call_rewrites_the_two_texts_of_the_same_record)
{
    sim::Machine &machine = StartReady("deutsch");
    EncoderInformation *first = GetEncoderInformation();
    // A copy of the pointers, needed because first and second are the same record.
    const EncoderInformation before = *first;
    // Spoils both texts, so the checks below pass only if the second call fetches them again.
    first->description = "stale";
    first->credits = "stale";

    EncoderInformation *second = GetEncoderInformation();
    EXPECT_EQ(second, first);
    EXPECT_STREQ(second->description, GermanDescription);
    EXPECT_STREQ(second->credits, GermanCredits);
    // The pointers are compared, not the characters: the second call must leave these four fields
    // as they were.
    EXPECT_EQ(second->displayName, before.displayName);
    EXPECT_EQ(second->fileExtension, before.fileExtension);
    EXPECT_EQ(second->author, before.author);
    EXPECT_EQ(second->versionText, before.versionText);
    EXPECT_EQ(GetEncoderProfilesArray(), GetEncoderProfilesArray());

    // Two calls of GetEncoderInformation make two fetches each, 26 before 27.
    // GetEncoderProfilesArray was called in between and adds nothing.
    const Lines fetches = {"GetCatalogStr(encoders.catalog, 26)", "GetCatalogStr(encoders.catalog, 27)",
                           "GetCatalogStr(encoders.catalog, 26)", "GetCatalogStr(encoders.catalog, 27)"};
    EXPECT_EQ(WithoutResults(machine.trace()), fetches);
}

// The fixtures hold exactly the numbers the plug-in fetches, so a test that uses them sees every text.
TEST_F(information_test, catalog_fixtures_hold_the_plugins_numbers)
{
    const struct {
        const char *language;
        // Has to be in ascending order, because it is compared with the order in which the parsed
        // map is walked.
        std::vector<LONG> numbers;
    } fixtures[] = {
        {"deutsch", {0, 1, 2, 3, 4, 6, 7, 9, 11, 13, 26, 27, 28, 29, 30, 31, 32, 33, 34}},
        {"teilweise", {26}},
    };
    for (const auto &fixture : fixtures) {
        SCOPED_TRACE(fixture.language);
        const std::string path = CatalogDir + "/" + fixture.language + "/encoders.catalog";
        // Ends the whole test, not just this round of the loop, when a fixture is absent.
        ASSERT_TRUE(std::filesystem::is_regular_file(path));
        const sim::CatalogParse parsed = sim::ParseCatalog(ReadText(path));
        EXPECT_EQ(parsed.error, "");
        std::vector<LONG> numbers;
        for (const auto &[number, text] : parsed.texts) {
            numbers.push_back(number);
            // ParseCatalog accepts a number with an empty text, so a fixture with a blank entry
            // would pass the error check above.
            EXPECT_FALSE(text.empty()) << number;
        }
        EXPECT_EQ(numbers, fixture.numbers);
    }
}

}  // namespace
