// The simulated machine's small readers: catalog files, tag lists, formatting, the fault plan, its books.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "amiga/intuition.h"
#include "amiga/locale.h"
#include "amiga/utility.h"
#include "sim/catalog_file.h"
#include "sim/machine.h"
#include "support/cases.h"

namespace {

using Lines = std::vector<std::string>;

// One catalog text given to the parser, with either the texts or the error it must produce.
struct CatalogCase {
    const char *name;
    // The contents of a catalog file, not a path.
    std::string file;
    std::map<LONG, std::string> texts;  // compared when no error is expected
    // Empty when the file must parse; otherwise the whole message, including its line number.
    std::string error;
};

// gtest prints a failing case by its name.
void PrintTo(const CatalogCase &c, std::ostream *out)
{
    *out << c.name;
}

const CatalogCase CatalogCases[] = {
    {"empty_file", "", {}, ""},
    {"good_lines", "0 _OK\n26 A text  with blanks\n9  indented\n",
     {{0, "_OK"}, {9, " indented"}, {26, "A text  with blanks"}}, ""},
    {"last_line_without_line_feed", "1 one\n2 two", {{1, "one"}, {2, "two"}}, ""},
    {"comments_and_blank_lines", "# a comment\n\n#3 not a text\n3 three #not a comment\n\n",
     {{3, "three #not a comment"}}, ""},
    {"crlf_line_ends", "1 one\r\n\r\n2 two\r\n", {{1, "one"}, {2, "two"}}, ""},
    {"escapes", R"(5 a\nb\tc\\d\\n)", {{5, "a\nb\tc\\d\\n"}}, ""},
    {"empty_texts", "7 \n8\n", {{7, ""}, {8, ""}}, ""},
    {"negative_and_extreme_numbers", "-5 minus\n-2147483648 lowest\n2147483647 highest\n",
     {{-5, "minus"}, {INT32_MIN, "lowest"}, {INT32_MAX, "highest"}}, ""},

    {"no_number", "1 one\nx text\n", {}, "line 2: a text number must start the line"},
    {"minus_alone", "- text", {}, "line 1: a text number must start the line"},
    {"indented_number", " 5 text", {}, "line 1: a text number must start the line"},
    {"missing_space", "# head\n26Text\n", {}, "line 2: a space must follow the text number"},
    {"tab_for_space", "26\ttext", {}, "line 1: a space must follow the text number"},
    {"unknown_escape", "1 ok\n\n2 a\\qb\n", {}, R"(line 3: unknown escape (only \n, \t and \\ are known))"},
    {"backslash_at_the_end", "2 a\\", {}, R"(line 1: unknown escape (only \n, \t and \\ are known))"},
    {"duplicate_number", "1 a\n2 b\n1 c\n", {}, "line 3: text number 1 appears twice"},
    {"duplicate_number_spelled_otherwise", "007 a\n7 b\n", {}, "line 2: text number 7 appears twice"},
    {"above_range", "2147483648 x", {}, "line 1: text number 2147483648 is out of range"},
    {"below_range", "-2147483649 x", {}, "line 1: text number -2147483649 is out of range"},
    {"far_out_of_range", "1 a\r\n99999999999999999999 x\r\n", {},
     "line 2: text number 99999999999999999999 is out of range"},
};

class catalog_parse : public ::testing::TestWithParam<CatalogCase> {};

TEST_P(catalog_parse, reads_texts_or_names_the_bad_line)
{
    const CatalogCase &c = GetParam();
    const sim::CatalogParse parsed = sim::ParseCatalog(c.file);
    EXPECT_EQ(parsed.error, c.error);
    // After an error the texts are not compared, so the test leaves open what a failed parse
    // returns in them.
    if (c.error.empty()) {
        EXPECT_EQ(parsed.texts, c.texts);
    }
}

INSTANTIATE_TEST_SUITE_P(platform_test, catalog_parse, ::testing::ValuesIn(CatalogCases),
                         CaseName{});

// TAG_IGNORE skips its item, TAG_SKIP the items after it, TAG_MORE continues in another list.
TEST(platform_test, tag_lists_are_walked_as_utility_walks_them)
{
    sim::Machine machine;
    UtilityIFace *utility = machine.initData().iUtility;

    // Repeats TAG_USER + 1 with other data, to show that the first match in the walk wins.
    TagItem more[] = {{TAG_USER + 5, 55}, {TAG_USER + 1, 99}, {TAG_DONE, 0}};
    // The walk ignores item 0, takes item 1, and at item 2 skips one further item, so it resumes
    // at item 4. Item 6 moves it to the other list for good, which is why item 7 is never reached.
    TagItem list[] = {
        {TAG_IGNORE, TAG_USER + 4}, {TAG_USER + 1, 11},       {TAG_SKIP, 1},
        {TAG_USER + 2, 22},         {TAG_USER + 3, 33},       {TAG_USER + 3, 34},
        {TAG_MORE, reinterpret_cast<uintptr_t>(more)},        {TAG_USER + 6, 66},
        {TAG_DONE, 0},
    };
    const struct {
        Tag tag;
        // The address is compared, so finding an equal item elsewhere in the lists would still
        // fail.
        const TagItem *item;  // what FindTagItem finds; GetTagData gives its data or the default 7
    } cases[] = {
        {TAG_USER + 1, &list[1]},  // the first one, not the one in the continuation
        {TAG_USER + 2, nullptr},   // skipped
        {TAG_USER + 3, &list[4]},
        {TAG_USER + 4, nullptr},   // the data word of an ignored item is no tag
        {TAG_USER + 5, &more[0]},
        {TAG_USER + 6, nullptr},   // behind TAG_MORE
        {TAG_USER + 7, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("tag " + std::to_string(c.tag - TAG_USER));
        EXPECT_EQ(utility->FindTagItem(c.tag, list), c.item);
        // 7 is the data of no item in either list, so getting it back can only mean that the
        // default was used.
        EXPECT_EQ(utility->GetTagData(c.tag, 7, list), c.item ? c.item->ti_Data : 7u);
    }
    // A null list counts as an empty one in both functions.
    EXPECT_EQ(utility->FindTagItem(TAG_USER + 1, nullptr), nullptr);
    EXPECT_EQ(utility->GetTagData(TAG_USER + 1, 7, nullptr), 7u);

    // The item behind TAG_DONE carries the very tag that is sought, so a walk that ran past the
    // end would find it.
    const TagItem onlyEnd[] = {{TAG_DONE, 0}, {TAG_USER + 1, 1}};
    EXPECT_EQ(utility->FindTagItem(TAG_USER + 1, onlyEnd), nullptr);
}

// Turns each argument into one machine word, in order, as the formatter reads them. Args() gives
// an empty vector, for formats such as "100%%" that take nothing.
template <typename... Words>
std::vector<uintptr_t> Args(Words... words)
{
    return {amiga::TagWord(words)...};
}

struct FormatCase {
    const char *format;
    std::vector<uintptr_t> args;
    // The room in the buffer, with the terminator counted.
    ULONG size;
    const char *text;  // what the buffer holds
    LONG length;       // the result: the length of the whole formatted text
};

TEST(platform_test, formatting_into_a_sized_buffer)
{
    // Precision cuts before width pads: "[%6.2s]" turns "abcdef" into "ab", adds four blanks and
    // returns 8 with the brackets. A minus flag overrides a zero flag, and zeros go between the
    // sign and the digits. When the text does not fit, the result is still the full length:
    // "Editing profile: Album" in 10 bytes leaves nine characters and the terminator but returns
    // 22.
    const FormatCase cases[] = {
        {"%s", Args("abc"), 64, "abc", 3},
        {"[%5s]", Args("ab"), 64, "[   ab]", 7},
        {"[%-5s]", Args("ab"), 64, "[ab   ]", 7},
        {"[%.2s]", Args("abcdef"), 64, "[ab]", 4},
        {"[%6.2s]", Args("abcdef"), 64, "[    ab]", 8},
        {"%s and %s", Args("this", "that"), 64, "this and that", 13},
        {"%ld", Args(LONG{-42}), 64, "-42", 3},
        {"%ld", Args(LONG{INT32_MIN}), 64, "-2147483648", 11},
        {"%d", Args(LONG{7}), 64, "7", 1},
        {"%lu", Args(ULONG{4294967295u}), 64, "4294967295", 10},
        {"%lu", Args(LONG{-1}), 64, "4294967295", 10},  // one 32-bit word
        {"%u", Args(ULONG{12}), 64, "12", 2},
        {"%lx", Args(ULONG{0xBEEFu}), 64, "beef", 4},
        {"%08lx", Args(ULONG{0xBEEFu}), 64, "0000beef", 8},
        {"[%5ld]", Args(LONG{42}), 64, "[   42]", 7},
        {"[%-5ld]", Args(LONG{42}), 64, "[42   ]", 7},
        {"[%05ld]", Args(LONG{-42}), 64, "[-0042]", 7},
        {"[%-05ld]", Args(LONG{42}), 64, "[42   ]", 7},
        {"%ld kbps", Args(LONG{320}), 64, "320 kbps", 8},
        {"%lc%c", Args('O', 'K'), 64, "OK", 2},
        {"100%%", Args(), 64, "100%", 4},
        {"%s:", Args("Bitrate"), 9, "Bitrate:", 8},  // exactly large enough
        {"Editing profile: %s", Args("Album"), 10, "Editing p", 22},
        {"%s", Args("abc"), 3, "ab", 3},
        {"%s", Args("abc"), 1, "", 3},
    };
    sim::Machine machine;
    UtilityIFace *utility = machine.initData().iUtility;
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " in " + std::to_string(c.size) + " bytes");
        // Larger than the largest size in the table, 64, so a small overrun lands in the filler
        // where the check below can see it.
        char buffer[80];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        EXPECT_EQ(utility->VSNPrintf(buffer, c.size, c.format, c.args.data()), c.length);
        EXPECT_STREQ(buffer, c.text);
        // Starts one past the terminator. For "Editing p" that is byte 10, and the remaining 70
        // bytes must still be filler, so the formatter may not clear the unused part of the buffer
        // either.
        const std::string after(buffer + std::strlen(c.text) + 1, std::end(buffer));
        EXPECT_EQ(after, std::string(after.size(), '#')) << "written past the terminator";
    }

    // Size 0 writes nothing at all.
    char untouched[4] = {'#', '#', '#', '#'};
    utility->VSNPrintf(untouched, 0, "%s", Args("abc").data());
    // The length is given because nothing has written a terminator into this array.
    EXPECT_EQ(std::string(untouched, 4), "####");

    // The variadic form gathers its words, numbers sign-extended, texts by address.
    char buffer[32];
    // The result is 5 + 1 + 3 + 1 + 2 = 12 characters, without the terminator.
    EXPECT_EQ(utility->SNPrintf(buffer, sizeof buffer, "%s %ld %lu", "level", LONG{-16}, ULONG{16}), 12);
    EXPECT_STREQ(buffer, "level -16 16");
}

// A plan, a sequence of calls put to it and the outcome expected for each.
struct FaultCase {
    const char *name;
    // Enters the faults into a plan that is still empty.
    std::function<void(sim::FaultPlan &)> plan;
    Lines calls;
    std::string fails;  // one character per call: 'x' fails, '.' succeeds
};

TEST(platform_test, fault_plan_fails_the_planned_calls)
{
    // Ordinals start at 1. failCall counts within one kind: with ordinal 2 for "OpenLibrary" the
    // fourth call of the list fails, being the second of that kind, and the third OpenLibrary
    // succeeds again. failFallible counts across kinds, so 1 and 4 hit the first and fourth calls
    // whatever they are.
    const FaultCase cases[] = {
        {"nothing planned", [](sim::FaultPlan &) {}, {"OpenLibrary", "OpenLibrary", "fwrite"}, "..."},
        {"failCall counts its own kind",
         [](sim::FaultPlan &p) { p.failCall("OpenLibrary", 2); },
         {"OpenLibrary", "OpenClass", "OpenClass", "OpenLibrary", "OpenLibrary"},
         "...x."},
        {"failCall at several ordinals",
         [](sim::FaultPlan &p) {
             p.failCall("AllocVecTags", 1);
             p.failCall("AllocVecTags", 3);
         },
         {"AllocVecTags", "AllocVecTags", "AllocVecTags", "AllocVecTags"},
         "x.x."},
        {"failEvery", [](sim::FaultPlan &p) { p.failEvery("fwrite"); },
         {"fwrite", "OpenLibrary", "fwrite", "fwrite"}, "x.xx"},
        {"failFallible counts every kind",
         [](sim::FaultPlan &p) {
             p.failFallible(1);
             p.failFallible(4);
         },
         {"OpenLibrary", "GetInterface", "OpenClass", "OpenLibrary", "OpenCatalogA"},
         "x..x."},
    };
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new plan for each case, so that its counters start from zero.
        sim::FaultPlan plan;
        c.plan(plan);
        std::string fails;
        for (const std::string &kind : c.calls)
            fails += plan.shouldFail(kind) ? 'x' : '.';
        EXPECT_EQ(fails, c.fails);
        // shouldFail both answers and counts. Every call is counted, including those that fail and
        // those of a kind with no fault planned.
        EXPECT_EQ(plan.fallibleCalls(), c.calls.size());
    }
}

// The end-of-machine report names everything left open and every misuse, and is empty when the
// books balance: the start-up tests rely on it.
TEST(platform_test, problems_name_what_is_left_open_and_what_was_misused)
{
    sim::MachineConfig config = sim::MachineConfig::Default();
    // With this directory and the language below, OpenCatalogA finds the German fixture; without a
    // catalog the test would stop at the assertion on it.
    config.catalogDir = KORVANE_SOURCE_DIR "/tests/fixtures/catalogs";
    config.language = "deutsch";
    sim::Machine machine(config);
    ExecIFace *exec = machine.initData().iExec;

    Library *intuitionBase = exec->OpenLibrary("intuition.library", 52);
    auto *intuition = static_cast<IntuitionIFace *>(exec->GetInterface(intuitionBase, "main", 1, nullptr));
    Class *windowClass = nullptr;
    ClassLibrary *windowBase = intuition->OpenClass("window.class", 52, &windowClass);
    Library *localeBase = exec->OpenLibrary("locale.library", 52);
    auto *locale = static_cast<LocaleIFace *>(exec->GetInterface(localeBase, "main", 1, nullptr));
    Catalog *catalog = locale->OpenCatalogA(nullptr, "encoders.catalog", nullptr);
    APTR memory = exec->AllocVecTags(16, AVT_ClearWithValue, 0, TAG_DONE);
    // The window class comes back through the out parameter of OpenClass, so it is checked here
    // along with the other results.
    ASSERT_NE(windowClass, nullptr);
    ASSERT_NE(catalog, nullptr);
    ASSERT_NE(memory, nullptr);
    // The report is grouped by kind, not by time: window.class was opened before locale.library
    // but is listed after both libraries and interfaces.
    EXPECT_EQ(machine.problems(), (Lines{
                                      "library intuition.library left open 1x",
                                      "library locale.library left open 1x",
                                      "interface intuition.library:main not dropped 1x",
                                      "interface locale.library:main not dropped 1x",
                                      "class window.class left open 1x",
                                      "catalog encoders.catalog left open",
                                      "memory mem#1 of 16 bytes not freed",
                                  }));

    // Everything is released in the reverse order of opening. An interface is dropped only after
    // the last call made through it, and its library is closed after that.
    exec->FreeVec(memory);
    locale->CloseCatalog(catalog);
    exec->DropInterface(locale);
    exec->CloseLibrary(localeBase);
    intuition->CloseClass(windowBase);
    exec->DropInterface(intuition);
    exec->CloseLibrary(intuitionBase);
    // The report follows the current state: the seven lines seen above are gone once each item is
    // given back, so problems() can be asked at any point.
    EXPECT_EQ(machine.problems(), Lines{});

    // Releasing twice is misuse, reported rather than crashing the machine.
    locale->CloseCatalog(catalog);
    exec->CloseLibrary(intuitionBase);
    exec->FreeVec(memory);
    const Lines problems = machine.problems();
    // Stops the test before the indexing below if a misuse went unreported. The three lines stand
    // in the order in which the misuses happened.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0], "CloseCatalog of a catalog that is not open");
    EXPECT_EQ(problems[1], "CloseLibrary of intuition.library, which is not open");
    // Only the start is compared, because the address differs from run to run.
    EXPECT_TRUE(problems[2].starts_with("FreeVec of 0x")) << problems[2];
}

}  // namespace
