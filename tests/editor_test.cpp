// The profile editor against the simulated machine: its tree, texts, hooks, values and loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor_state.h"
#include "exports.h"
#include "sim/desktop.h"
#include "sim/internals_for_tests.h"
#include "sim/machine.h"
#include "sim/script.h"
#include "support/run.h"

namespace {

using Lines = std::vector<std::string>;
using Batch = std::function<void(sim::Desktop &)>;

// Plays batches of actions given as functions, one per wake-up.
class Actions final : public sim::UserInput {
public:
    explicit Actions(std::vector<Batch> batches) : batches_(std::move(batches)) {}
    // The index moves on before the batch runs, so a batch counts as played even when one of its
    // actions fails. False means that no batches are left.
    bool nextBatch(sim::Desktop &desktop) override
    {
        if (next_ == batches_.size())
            return false;
        batches_[next_++](desktop);
        return true;
    }
    // Batches are counted from 1 here: with next_ at 0 the text names batch 1. An empty string
    // means that all were played.
    std::string unplayed() const override
    {
        return next_ == batches_.size() ? "" : "batch " + std::to_string(next_ + 1) + " was never played";
    }

private:
    std::vector<Batch> batches_;
    size_t next_ = 0;
};

// A desktop action returns its complaint as text, empty when it worked. The assertion sits inside
// the batch, so a failure is reported while the editor runs and the editor itself carries on.
Batch Do(std::function<std::string(sim::Desktop &)> action)
{
    return [action](sim::Desktop &desktop) { ASSERT_EQ(action(desktop), ""); };
}

// The name is given without the underscore of the gadget's text: "OK" finds the button made with
// "_OK".
Batch Click(std::string name)
{
    return Do([name](sim::Desktop &d) { return d.click(name); });
}

const Batch Ok = Click("OK");
const Batch Cancel = Click("Cancel");
const Batch Close = Do([](sim::Desktop &d) { return d.close(); });

// Plays several actions in one wake-up, so that their events wait in the queue together when the
// editor looks at it. Listing them as separate batches would let the editor finish after the
// first.
Batch Together(std::vector<Batch> parts)
{
    return [parts](sim::Desktop &d) {
        for (const Batch &part : parts)
            part(d);
    };
}

std::string CatalogDir()
{
    return KORVANE_SOURCE_DIR "/tests/fixtures/catalogs";
}

// Searching backwards from position 0 can match only at the start of a line, so this is a prefix
// test. The lines found keep the order of the trace.
Lines Matching(const Lines &trace, const std::string &prefix)
{
    Lines found;
    std::copy_if(trace.begin(), trace.end(), std::back_inserter(found),
                 [&](const std::string &line) { return line.rfind(prefix, 0) == 0; });
    return found;
}

// Sets up a simulated machine, starts the encoder on it and keeps one profile dictionary for the
// editor to work on. A test calls start or restart, may put values into the profile, runs edit and
// then reads the trace and the stored values. TearDown checks that the machine has nothing to
// complain about. The trace comparisons contain object numbers, so tests that run through a table
// take a new machine for each case.
class EditorTest : public ::testing::Test {
protected:
    // The profile is the first numbered object of its sort, which is why the traces show it as
    // dict#1 and the first stored value as number#2. A failed assertion leaves only this helper,
    // not the test that called it.
    void start(sim::MachineConfig config = sim::MachineConfig::Default())
    {
        machine_ = std::make_unique<sim::Machine>(std::move(config));
        const EncoderInitData init = machine_->initData();
        ASSERT_EQ(InitEncoder(&init), TRUE);
        profile_ = machine_->newDictionary();
    }

    void TearDown() override
    {
        // Tests may tear down by themselves or drop the machine. With no machine left there is
        // nothing to do, and this second call returns at once.
        if (!machine_)
            return;
        // The encoder is shut down and the profile freed before the problems are read, so that
        // anything still held at that point can count against the test. The machine itself goes
        // last because both steps work on it.
        ClearEncoder();
        machine_->freeDictionary(profile_);
        EXPECT_EQ(machine_->problems(), Lines{});
        EXPECT_EQ(machine_->inputError(), "");
        machine_.reset();
    }

    // A new machine for the next case of a table, so that its objects are numbered from 1 again.
    void restart(sim::MachineConfig config = sim::MachineConfig::Default())
    {
        // On the first round of a table there is no machine yet and TearDown returns at once, so a
        // loop can begin with restart and needs no start before it.
        TearDown();
        start(std::move(config));
    }

    // Runs the editor with these batches of user actions. Once the window was shown, every batch
    // must have been played, and the editor must have waited on the window's signal alone.
    BOOL edit(std::vector<Batch> batches)
    {
        // The trace is cleared before each edit, so the comparisons see the calls of this edit
        // alone and none from start-up or from an earlier edit.
        machine_->setUserInput(std::make_unique<Actions>(std::move(batches)));
        machine_->clearTrace();
        const BOOL result = EditEncoderProfile(profile_);
        // A window that never opened leaves its batches unplayed for good reason, so the two
        // checks apply only after a successful WM_OPEN. The mask 0x10000 is the 65536 that the
        // window returns for WINDOW_SigMask.
        if (!Matching(trace(), "IDoMethod(window#22, WM_OPEN) -> window").empty()) {
            EXPECT_EQ(machine_->unplayedInput(), "");
            for (const std::string &line : Matching(trace(), "Wait("))
                EXPECT_EQ(line, "Wait(0x10000) -> 0x10000");
        }
        return result;
    }

    // The flag picks the kind under which the number is stored, boolean or long. The text part of
    // the value stays empty.
    void set(const std::string &key, LONG value, bool boolean = false)
    {
        machine_->setValue(profile_, key,
                           {boolean ? sim::PrefsValue::Kind::Bool : sim::PrefsValue::Kind::Long, value, {}});
    }

    // Strings such as "name" are left out, and booleans appear as 0 or 1. To tell a boolean from a
    // long, a test has to look at the entries themselves.
    std::map<std::string, LONG> numbers()
    {
        std::map<std::string, LONG> values;
        for (const auto &[key, value] : machine_->entries(profile_))
            if (value.kind != sim::PrefsValue::Kind::String)
                values[key] = value.number;
        return values;
    }

    Lines trace() const { return machine_->trace(); }

    std::unique_ptr<sim::Machine> machine_;
    // Null until start has run. The fixture owns it and frees it through the machine that made it.
    PrefsObject *profile_ = nullptr;
};

// The 22 objects, bottom-up, each with its complete tag list.
const Lines BuiltInTree = {
    R"(NewObject(gadgets/radiobutton.gadget, NULL, GA_Text=["Bitrate", "Quality"]) -> radio#1)",
    R"(NewObject(gadgets/slider.gadget, NULL, GA_ID=6, SLIDER_Orientation=2, SLIDER_Min=3, SLIDER_Max=20, SLIDER_LevelFormat="%ld kbps", SLIDER_LevelHook=hook#2, SLIDER_LevelMaxLen=8) -> slider#2)",
    R"(NewObject(images/label.image, NULL, LABEL_Text="Bitrate:") -> label#3)",
    R"(NewObject(gadgets/checkbox.gadget, NULL, GA_ID=8, GA_TabCycle=1, GA_Text="Constant Bitrate") -> checkbox#4)",
    R"(NewObject(gadgets/layout.gadget, NULL, LAYOUT_Orientation=1, GA_RelVerify=1, LAYOUT_AddChild=slider#2, CHILD_Label=label#3, CHILD_WeightedHeight=0, LAYOUT_AddChild=checkbox#4) -> layout#5)",
    R"(NewObject(gadgets/slider.gadget, NULL, GA_ID=1, SLIDER_Orientation=2, SLIDER_Min=0, SLIDER_Max=9, SLIDER_Ticks=10, SLIDER_LevelFormat="%ld", SLIDER_LevelHook=hook#1, SLIDER_Invert=1) -> slider#6)",
    R"(NewObject(images/label.image, NULL, LABEL_Text="Quality:") -> label#7)",
    R"(NewObject(gadgets/checkbox.gadget, NULL, GA_ID=9, GA_TabCycle=1, GA_Text="Fast VBR") -> checkbox#8)",
    R"(NewObject(gadgets/layout.gadget, NULL, LAYOUT_Orientation=1, GA_RelVerify=1, LAYOUT_AddChild=slider#6, CHILD_Label=label#7, CHILD_WeightedHeight=0, LAYOUT_AddChild=checkbox#8) -> layout#9)",
    R"(NewObject(NULL, "page.gadget", PAGE_Add=layout#5, PAGE_Add=layout#9) -> page#10)",
    R"(NewObject(gadgets/layout.gadget, NULL, LAYOUT_Orientation=1, LAYOUT_BevelStyle=2, LAYOUT_Label="Mode", LAYOUT_AddChild=radio#1, LAYOUT_AddChild=page#10) -> layout#11)",
    R"(NewObject(gadgets/chooser.gadget, NULL, GA_ID=10, CHOOSER_LabelArray=["Fast", "Standard", "High"]) -> chooser#12)",
    R"(NewObject(images/label.image, NULL, LABEL_Text="Engine Quality:") -> label#13)",
    R"(NewObject(gadgets/checkbox.gadget, NULL, GA_ID=7, GA_TabCycle=1, GA_Text="Encode In Mono") -> checkbox#14)",
    R"(NewObject(gadgets/checkbox.gadget, NULL, GA_ID=11, GA_TabCycle=1, GA_Text="Write Track Metadata") -> checkbox#15)",
    R"(NewObject(gadgets/layout.gadget, NULL, LAYOUT_Orientation=1, LAYOUT_BevelStyle=2, LAYOUT_Label="Other Settings", LAYOUT_AddChild=chooser#12, CHILD_Label=label#13, LAYOUT_AddChild=checkbox#14, LAYOUT_AddChild=checkbox#15) -> layout#16)",
    R"(NewObject(gadgets/layout.gadget, NULL, LAYOUT_Orientation=1, LAYOUT_SpaceOuter=1, LAYOUT_SpaceInner=1, LAYOUT_VertAlignment=2, LAYOUT_AddChild=layout#11, CHILD_WeightedHeight=0, LAYOUT_AddChild=layout#16, CHILD_WeightedHeight=0) -> layout#17)",
    R"(NewObject(gadgets/button.gadget, NULL, GA_ID=2, GA_RelVerify=1, GA_TabCycle=1, GA_Text="_OK") -> button#18)",
    R"(NewObject(gadgets/button.gadget, NULL, GA_ID=3, GA_RelVerify=1, GA_TabCycle=1, GA_Text="_Cancel") -> button#19)",
    R"(NewObject(gadgets/layout.gadget, NULL, LAYOUT_Orientation=0, LAYOUT_SpaceOuter=1, LAYOUT_AddChild=button#18, LAYOUT_AddChild=button#19) -> layout#20)",
    R"(NewObject(gadgets/layout.gadget, NULL, LAYOUT_Orientation=1, LAYOUT_DeferLayout=1, LAYOUT_SpaceOuter=1, LAYOUT_SpaceInner=1, LAYOUT_AddChild=layout#17, LAYOUT_AddChild=layout#20, CHILD_WeightedHeight=0) -> layout#21)",
    R"(NewObject(window.class, NULL, WA_ScreenTitle="MP3 Encoder Profile Editor", WA_RMBTrap=1, WA_CloseGadget=1, WA_DepthGadget=1, WA_InnerWidth=320, WINDOW_LockHeight=1, WINDOW_Position=1, WINDOW_Layout=layout#21) -> window#22)",
};

// A parent takes its children as tags when it is created, so they must exist by then: the slider
// is number 2, its layout 5 and the window comes last as 22. Cancel is enough, since the whole
// tree is built before the window opens.
TEST_F(EditorTest, builds_the_window_tree_bottom_up)
{
    start();
    EXPECT_EQ(edit({Cancel}), TRUE);
    const Lines made = Matching(trace(), "NewObject(");
    EXPECT_EQ(made, BuiltInTree);
}

// The interface pointer is put back before the first check, so that ClearEncoder finds it again
// during the teardown. Without it the built-in texts are used and the catalog is never asked, yet
// the tree must come out the same to the last tag.
TEST_F(EditorTest, builds_the_same_tree_without_a_locale_interface)
{
    start();
    LocaleIFace *locale = Interfaces.ILocale;
    Interfaces.ILocale = nullptr;
    const BOOL result = edit({Cancel});
    Interfaces.ILocale = locale;
    EXPECT_EQ(result, TRUE);
    EXPECT_EQ(Matching(trace(), "NewObject("), BuiltInTree);
    EXPECT_EQ(Matching(trace(), "GetCatalogStr("), Lines{});
}

// Each text is fetched at its moment: the labels first, the arrays before the hooks, the objects'
// texts shortly before their objects, the title's once the window object exists.
TEST_F(EditorTest, fetches_nineteen_texts_of_seventeen_numbers_at_their_moments)
{
    auto config = sim::MachineConfig::Default();
    config.catalogDir = CatalogDir();
    config.language = "deutsch";
    start(config);
    EXPECT_EQ(edit({Click("Abbrechen")}), TRUE);
    // The trace is boiled down to one short word for each event of interest, so that the order of
    // fetches, hooks and objects can be compared as one list.
    Lines moments;
    for (const std::string &line : trace()) {
        if (line.starts_with("GetCatalogStr(")) {
            // Takes the second argument, the text number, from between the first comma and the
            // closing bracket.
            const size_t comma = line.find(", ");
            moments.push_back(line.substr(comma + 2, line.find(')') - comma - 2));
        } else if (line.starts_with("strlen(") || line.starts_with("SNPrintf(")) {
            moments.push_back(line.substr(0, line.find('(')));
        } else if (line.starts_with("AllocSysObjectTags(")) {
            moments.push_back("hook");
        } else if (line.starts_with("NewObject(")) {
            // The line of a parent also names its children with a number sign. The last one
            // belongs to the new object, behind the arrow, so the search runs from the end.
            moments.push_back(line.substr(line.rfind('#')));
        } else if (line.starts_with("DictGetStringForKey(")) {
            moments.push_back("name");
        } else if (line.starts_with("SetAttrs(window#22, WA_Title=")) {
            moments.push_back("title");
        }
    }
    // Texts 7 and 6 are fetched twice, first for the two slider labels and then for the mode
    // choices, which makes nineteen fetches of seventeen numbers. The two strlen and SNPrintf
    // calls in between build those labels.
    EXPECT_EQ(moments, (Lines{"7",   "6",   "strlen", "strlen", "SNPrintf", "SNPrintf", "7",   "6",   "30",  "31",
                              "32",  "hook", "hook",  "28",     "4",        "#1",       "#2",  "#3",  "33",  "#4",
                              "#5",  "#6",  "#7",     "34",     "#8",       "#9",       "#10", "#11", "13",  "#12",
                              "29",  "#13", "9",      "#14",    "11",       "#15",      "#16", "#17", "0",   "#18",
                              "1",   "#19", "#20",    "#21",    "#22",      "2",        "3",   "name", "SNPrintf",
                              "title"}));
}

// Target 1 opens the window on the quality page, so the script must click "Datenrate" before it
// can reach "Konstante Datenrate" on the other page.
TEST_F(EditorTest, shows_the_catalog_texts)
{
    auto config = sim::MachineConfig::Default();
    config.catalogDir = CatalogDir();
    config.language = "deutsch";
    start(config);
    set("Target", 1);
    EXPECT_EQ(edit({Click("Datenrate"), Click("Konstante Datenrate"), Click("Abbrechen")}), TRUE);
    const Lines made = Matching(trace(), "NewObject(");
    // The count is asserted before the entries are used, since made[21] must exist. An index here
    // is one less than the number of its object.
    ASSERT_EQ(made.size(), 22u);
    EXPECT_NE(made[0].find(R"(GA_Text=["Datenrate", "Qualität"])"), std::string::npos);
    EXPECT_NE(made[2].find(R"(LABEL_Text="Datenrate:")"), std::string::npos);
    EXPECT_NE(made[21].find(R"(WA_ScreenTitle="MP3-Encoder-Profileditor")"), std::string::npos);
    EXPECT_EQ(Matching(trace(), "SetAttrs(window#22"), Lines{R"(SetAttrs(window#22, WA_Title="Profil bearbeiten: Unbekannt"))"});
    EXPECT_EQ(numbers(), (std::map<std::string, LONG>{{"Target", 1}}));  // Cancel wrote nothing
}

// Catalog fixtures made on the spot for the texts' edge cases.
class EditorTextTest : public EditorTest {
protected:
    // Each line of the catalog text is a text number, a space and the text. The language "test"
    // selects the subdirectory of that name. This starts a machine in place of any earlier one, so
    // a loop has to call TearDown at the end of each round or the earlier encoder is never shut
    // down.
    void startWithCatalog(const std::string &content)
    {
        std::filesystem::create_directories(dir_.file("test"));
        WriteText(dir_.file("test/encoders.catalog"), content);
        auto config = sim::MachineConfig::Default();
        config.catalogDir = dir_.path();
        config.language = "test";
        start(config);
    }
    // Gives an empty string unless the title was set exactly once, so a second setting fails the
    // comparison just as a missing one does.
    std::string title() const
    {
        const Lines set = Matching(trace(), "SetAttrs(window#22, WA_Title=");
        return set.size() == 1 ? set[0] : "";
    }
    TempDir dir_;
};

// The size is the text's length plus two, for the colon and the terminating zero: 0 + 2 = 2 for
// the empty text and 7 + 2 = 9 for "Quality". An entry that is present but empty counts as a text
// and is not replaced by the built-in one, while number 6, absent from this catalog, is.
TEST_F(EditorTextTest, empty_bitrate_text_gives_a_two_byte_label)
{
    startWithCatalog("7 \n");
    EXPECT_EQ(edit({Cancel}), TRUE);
    const Lines formatted = Matching(trace(), "SNPrintf(");
    ASSERT_GE(formatted.size(), 2u);
    EXPECT_EQ(formatted[0], R"(SNPrintf(2, "%s:") -> ":")");
    EXPECT_EQ(formatted[1], R"(SNPrintf(9, "%s:") -> "Quality:")");
    EXPECT_NE(Matching(trace(), "NewObject(")[0].find(R"(GA_Text=["", "Quality"])"), std::string::npos);
}

// A label takes L + 2 bytes up to its 256-byte buffer, in which a longer text is cut as the title
// is; a text of any length leaves the mode choices whole and the stack alone.
TEST_F(EditorTextTest, long_mode_texts_give_slider_labels_cut_to_their_buffer)
{
    struct Case {
        std::size_t length;
        std::string size;
        std::size_t shown;  // characters of the text in the label
        bool colon;
    };
    // 254 characters, the colon and the terminating zero fill the 256 bytes exactly. At 255 the
    // colon no longer fits, and from 256 on the text itself is cut to 255 characters. Nine million
    // bytes are more than the 8 MiB stack usual on Linux, so a copy of that text on the stack
    // would crash the test.
    const Case cases[] = {
        {253, "255", 253, true}, {254, "256", 254, true},       {255, "256", 255, false},
        {256, "256", 255, false}, {9'000'000, "256", 255, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        const std::string bitrate(c.length, 'B');
        const std::string quality(c.length, 'Q');
        startWithCatalog("6 " + quality + "\n7 " + bitrate + "\n");
        EXPECT_EQ(edit({Cancel}), TRUE);
        const Lines formatted = Matching(trace(), "SNPrintf(");
        ASSERT_GE(formatted.size(), 2u);
        const std::string colon = c.colon ? ":" : "";
        EXPECT_EQ(formatted[0], "SNPrintf(" + c.size + ", \"%s:\") -> \"" + bitrate.substr(0, c.shown) + colon + "\"");
        EXPECT_EQ(formatted[1], "SNPrintf(" + c.size + ", \"%s:\") -> \"" + quality.substr(0, c.shown) + colon + "\"");
        const Lines made = Matching(trace(), "NewObject(");
        ASSERT_EQ(made.size(), 22u);
        // The mode choices keep the full text at any length, because only the slider labels go
        // through the limited buffer.
        EXPECT_NE(made[0].find("GA_Text=[\"" + bitrate + "\", \"" + quality + "\"]"), std::string::npos);
        EXPECT_NE(made[2].find("LABEL_Text=\"" + bitrate.substr(0, c.shown) + colon + "\")"), std::string::npos);
        // Ends the round with all the checks of the teardown and drops the machine, so that the
        // next catalog starts afresh. The automatic TearDown after the last round then finds
        // nothing to do.
        TearDown();
    }
}

// The title has one argument, the profile's name as a string. "%d" would take that pointer for a
// number, a second "%s" has no argument, "%n" would write through the pointer and a lone "%" is
// incomplete. For each of them the title must appear in the built-in wording with the name in it.
TEST_F(EditorTextTest, title_format_with_a_stray_conversion_is_replaced_by_the_built_in_one)
{
    for (const char *format : {"Profil %d: %s", "%s und %s", "%n%s", "Profil %"}) {
        SCOPED_TRACE(format);
        startWithCatalog(std::string("2 ") + format + "\n");
        machine_->setValue(profile_, "name", {sim::PrefsValue::Kind::String, 0, "Rock"});
        EXPECT_EQ(edit({Cancel}), TRUE);
        EXPECT_EQ(title(), R"(SetAttrs(window#22, WA_Title="Editing profile: Rock"))");
        TearDown();
    }
}

// "%%" uses up no argument and prints one percent sign, so "100%% %s" is allowed and gives "100%
// Rock". A format without any conversion is allowed too, and the name is then not shown.
TEST_F(EditorTextTest, title_format_from_the_catalog_is_used_when_it_is_safe)
{
    const std::pair<const char *, const char *> cases[] = {{"100%% %s", "100% Rock"}, {"Ein Profil", "Ein Profil"}};
    for (const auto &[format, shown] : cases) {
        startWithCatalog(std::string("2 ") + format + "\n");
        machine_->setValue(profile_, "name", {sim::PrefsValue::Kind::String, 0, "Rock"});
        EXPECT_EQ(edit({Cancel}), TRUE);
        EXPECT_EQ(title(), std::string("SetAttrs(window#22, WA_Title=\"") + shown + "\")");
        TearDown();
    }
}

// The limit is 255 characters and a terminating zero: the prefix has 17, which leaves 238 for the
// name, and the 239th is cut. Percent signs in a name appear as they are, because the name is an
// argument and not part of the format. An empty name is shown empty and not as "Unknown".
TEST_F(EditorTest, title_holds_the_name_as_an_argument_cut_to_255_characters)
{
    struct Case {
        std::string name;
        std::string title;
    };
    const std::string prefix = "Editing profile: ";  // 17 characters
    const Case cases[] = {
        {"", prefix},
        {"50% off %s %d", prefix + "50% off %s %d"},
        {std::string(237, 'n'), prefix + std::string(237, 'n')},  // 254 characters
        {std::string(238, 'n'), prefix + std::string(238, 'n')},  // 255, the most that fits
        {std::string(239, 'n'), prefix + std::string(238, 'n')},
        {std::string(300, 'n'), prefix + std::string(238, 'n')},
    };
    for (const Case &c : cases) {
        restart();
        machine_->setValue(profile_, "name", {sim::PrefsValue::Kind::String, 0, c.name});
        EXPECT_EQ(edit({Cancel}), TRUE);
        EXPECT_EQ(Matching(trace(), "SetAttrs(window#22"), Lines{"SetAttrs(window#22, WA_Title=\"" + c.title + "\")"});
    }
}

// The bit-rate hook shows 16 times the level, so 10 gives 160. The quality hook shows 100 less ten
// times the level, so 4 gives 60. Levels outside the slider's range follow the same sums. For
// INT32_MIN ten times the level is a multiple of 2 to the 32nd, which leaves 0 in 32 bits and so
// 100.
TEST_F(EditorTest, level_hooks_turn_levels_into_the_numbers_shown)
{
    start();
    struct Case {
        HOOKFUNC hook;
        LONG level;
        LONG shown;
    };
    const Case cases[] = {
        {BitrateLevelHook, 3, 48},   {BitrateLevelHook, 10, 160}, {BitrateLevelHook, 20, 320},
        {BitrateLevelHook, -1, -16}, {QualityLevelHook, 0, 100},  {QualityLevelHook, 4, 60},
        {QualityLevelHook, 9, 10},   {QualityLevelHook, 11, -10}, {QualityLevelHook, INT32_MIN, 100},
    };
    for (const Case &c : cases) {
        // The level is widened with its sign before it becomes unsigned, so that -1 arrives as -1
        // on a 64-bit machine too.
        const TagItem message[] = {{SLIDER_Level, static_cast<uintptr_t>(static_cast<intptr_t>(c.level))},
                                   {TAG_DONE, 0}};
        EXPECT_EQ(static_cast<LONG>(c.hook(nullptr, nullptr, const_cast<TagItem *>(message))), c.shown) << c.level;
    }
    // A message without a level counts as level 0, which shows as 100 for quality and as 0 for the
    // bit rate.
    const TagItem empty[] = {{TAG_DONE, 0}};
    EXPECT_EQ(static_cast<LONG>(QualityLevelHook(nullptr, nullptr, const_cast<TagItem *>(empty))), 100);
    EXPECT_EQ(static_cast<LONG>(BitrateLevelHook(nullptr, nullptr, const_cast<TagItem *>(empty))), 0);
}

TEST_F(EditorTest, sliders_show_their_level_through_the_hooks)
{
    start();
    std::vector<std::string> shown;
    // Records each slider that is visible at this wake-up. Only one page shows at a time, so each
    // look adds a single entry, and the label tells which page it was.
    const auto look = [&](sim::Desktop &d) {
        for (const sim::VisibleGadget &g : d.visibleGadgets())
            if (g.object->kind == sim::ObjectKind::Slider)
                shown.push_back(g.label + " " + d.levelText(g.object));
    };
    EXPECT_EQ(edit({look, Click("Quality"), look, Do([](sim::Desktop &d) { return d.slide("Quality:", 9); }), look,
                    Cancel}),
              TRUE);
    EXPECT_EQ(shown, (std::vector<std::string>{"Bitrate: 160 kbps", "Quality: 60", "Quality: 10"}));
}

TEST_F(EditorTest, empty_profile_shows_the_defaults_and_ok_writes_them)
{
    start();
    EXPECT_EQ(edit({Ok}), TRUE);
    // The link from the radio button to the page is made before the first value is set. The page
    // is still set explicitly as well, so both attributes appear in the trace.
    EXPECT_EQ(Matching(trace(), "SetAttrs("),
              (Lines{
                  R"(SetAttrs(window#22, WA_Title="Editing profile: Unknown"))",
                  R"(SetAttrs(radio#1, ICA_TARGET=page#10, ICA_MAP={RADIOBUTTON_Selected->PAGE_Current}))",
                  "SetAttrs(radio#1, RADIOBUTTON_Selected=0)",
                  "SetAttrs(page#10, PAGE_Current=0)",
                  "SetAttrs(slider#6, SLIDER_Level=4)",
                  "SetAttrs(slider#2, SLIDER_Level=10)",
                  "SetAttrs(chooser#12, CHOOSER_Active=1)",
                  "SetAttrs(checkbox#14, GA_Selected=0)",
                  "SetAttrs(checkbox#4, GA_Selected=1)",
                  "SetAttrs(checkbox#8, GA_Selected=1)",
                  "SetAttrs(checkbox#15, GA_Selected=1)",
              }));
    EXPECT_EQ(Matching(trace(), "DictSetObjectForKey("),
              (Lines{
                  R"(DictSetObjectForKey(dict#1, number#2, "Target") -> TRUE)",
                  R"(DictSetObjectForKey(dict#1, number#3, "Quality") -> TRUE)",
                  R"(DictSetObjectForKey(dict#1, number#4, "BitRate") -> TRUE)",
                  R"(DictSetObjectForKey(dict#1, number#5, "Engine") -> TRUE)",
                  R"(DictSetObjectForKey(dict#1, number#6, "Mono") -> TRUE)",
                  R"(DictSetObjectForKey(dict#1, number#7, "CBR") -> TRUE)",
                  R"(DictSetObjectForKey(dict#1, number#8, "FastVBR") -> TRUE)",
                  R"(DictSetObjectForKey(dict#1, number#9, "WriteMetadata") -> TRUE)",
              }));
    EXPECT_EQ(numbers(), (std::map<std::string, LONG>{{"Target", 0},
                                                      {"Quality", 4},
                                                      {"BitRate", 160},
                                                      {"Engine", 1},
                                                      {"Mono", 0},
                                                      {"CBR", 1},
                                                      {"FastVBR", 1},
                                                      {"WriteMetadata", 1}}));
    // numbers shows a long 1 and a boolean 1 alike, so the kinds need this check of their own.
    const auto kinds = machine_->entries(profile_);
    EXPECT_EQ(kinds.at("Quality").kind, sim::PrefsValue::Kind::Long);
    EXPECT_EQ(kinds.at("Mono").kind, sim::PrefsValue::Kind::Bool);
}

// Loading and storing are checked as exact sequences: each key is read just before its gadget is
// set, and each gadget is read just before its value is made and stored.
TEST_F(EditorTest, values_are_loaded_and_stored_key_by_key)
{
    start();
    EXPECT_EQ(edit({Ok}), TRUE);
    const Lines all = trace();
    const auto from = std::find(all.begin(), all.end(),
                                "SetAttrs(radio#1, ICA_TARGET=page#10, ICA_MAP={RADIOBUTTON_Selected->PAGE_Current})");
    const auto to = std::find(all.begin(), all.end(), "IDoMethod(window#22, WM_OPEN) -> window");
    // Guards the range below: if the two calls came in the wrong order, or the first were missing,
    // building the list from them would be undefined.
    ASSERT_LT(from, to);
    // Target is read twice, once for the radio button and once for the page it switches.
    EXPECT_EQ(Lines(from + 1, to), (Lines{
                                       R"(DictGetIntegerForKey(dict#1, "Target", 0) -> 0)",
                                       "SetAttrs(radio#1, RADIOBUTTON_Selected=0)",
                                       R"(DictGetIntegerForKey(dict#1, "Target", 0) -> 0)",
                                       "SetAttrs(page#10, PAGE_Current=0)",
                                       R"(DictGetIntegerForKey(dict#1, "Quality", 4) -> 4)",
                                       "SetAttrs(slider#6, SLIDER_Level=4)",
                                       R"(DictGetIntegerForKey(dict#1, "BitRate", 160) -> 160)",
                                       "SetAttrs(slider#2, SLIDER_Level=10)",
                                       R"(DictGetIntegerForKey(dict#1, "Engine", 1) -> 1)",
                                       "SetAttrs(chooser#12, CHOOSER_Active=1)",
                                       R"(DictGetBoolForKey(dict#1, "Mono", 0) -> 0)",
                                       "SetAttrs(checkbox#14, GA_Selected=0)",
                                       R"(DictGetBoolForKey(dict#1, "CBR", 1) -> 1)",
                                       "SetAttrs(checkbox#4, GA_Selected=1)",
                                       R"(DictGetBoolForKey(dict#1, "FastVBR", 1) -> 1)",
                                       "SetAttrs(checkbox#8, GA_Selected=1)",
                                       R"(DictGetBoolForKey(dict#1, "WriteMetadata", 1) -> 1)",
                                       "SetAttrs(checkbox#15, GA_Selected=1)",
                                   }));

    Lines stored;
    for (const std::string &line : all)
        if (line.starts_with("GetAttr(") || line.starts_with("PrefsNumber(") ||
            line.starts_with("DictSetObjectForKey("))
            stored.push_back(line);
    const struct {
        const char *attribute, *gadget, *tag, *value, *key;
    } steps[] = {
        {"RADIOBUTTON_Selected", "radio#1", "ALPONU_Long", "0", "Target"},
        {"SLIDER_Level", "slider#6", "ALPONU_Long", "4", "Quality"},
        {"SLIDER_Level", "slider#2", "ALPONU_Long", "10", "BitRate"},
        {"CHOOSER_Active", "chooser#12", "ALPONU_Long", "1", "Engine"},
        {"GA_Selected", "checkbox#14", "ALPONU_Bool", "0", "Mono"},
        {"GA_Selected", "checkbox#4", "ALPONU_Bool", "1", "CBR"},
        {"GA_Selected", "checkbox#8", "ALPONU_Bool", "1", "FastVBR"},
        {"GA_Selected", "checkbox#15", "ALPONU_Bool", "1", "WriteMetadata"},
    };
    // The first attribute read after the window opens is its signal mask, which passes the same
    // filter as the gadget values and so heads the list.
    Lines expected = {"GetAttr(WINDOW_SigMask, window#22) -> 65536"};
    int number = 2;
    for (const auto &step : steps) {
        // The slider yields level 10, but the value stored for "BitRate" is 10 * 16 = 160. The
        // other keys are stored as the gadget gives them.
        const std::string written = std::string(step.key) == "BitRate" ? "160" : step.value;
        const std::string object = "number#" + std::to_string(number++);
        expected.push_back("GetAttr(" + std::string(step.attribute) + ", " + step.gadget + ") -> " + step.value);
        expected.push_back("PrefsNumber(NULL, " + std::string(step.tag) + "=" + written + ") -> " + object);
        expected.push_back("DictSetObjectForKey(dict#1, " + object + ", \"" + step.key + "\") -> TRUE");
    }
    EXPECT_EQ(stored, expected);
}

TEST_F(EditorTest, bit_rate_passes_through_the_slider_levels)
{
    // The plug-in gives the slider the level as divided; the slider itself keeps to its ends, so a
    // level outside 3 to 20 comes back as the nearer end.
    struct Case {
        LONG stored;
        LONG level;
        LONG written;
    };
    // The division drops the remainder towards zero: 159 gives 9, -20 gives -1 and -1 gives 0. The
    // last two lie below the slider's lowest level 3 and come back as 3 * 16 = 48. 335 still gives
    // 20, while 336 gives 21, which the slider holds at 20 and so at 320.
    const Case cases[] = {{200, 12, 192}, {159, 9, 144}, {-20, -1, 48}, {-1, 0, 48}, {335, 20, 320}, {336, 21, 320}};
    for (const Case &c : cases) {
        restart();
        set("BitRate", c.stored);
        EXPECT_EQ(edit({Ok}), TRUE);
        EXPECT_EQ(Matching(trace(), "SetAttrs(slider#2"),
                  Lines{"SetAttrs(slider#2, SLIDER_Level=" + std::to_string(c.level) + ")"});
        EXPECT_EQ(numbers().at("BitRate"), c.written) << c.stored;
    }
}

// Target 1 shows the quality page first, so its gadgets are used before the click on "Bitrate"
// hides them. That click also turns Target back to 0. A click on a checkbox flips it, so the
// default 1 of CBR and of WriteMetadata ends as 0 and the stored 0 of FastVBR as 1. Values of the
// hidden page are stored all the same.
TEST_F(EditorTest, both_pages_are_stored_whatever_the_mode)
{
    start();
    set("Target", 1);
    set("Quality", 2);
    set("FastVBR", 0, true);
    EXPECT_EQ(edit({Do([](sim::Desktop &d) { return d.slide("Quality:", 0); }), Click("Fast VBR"), Click("Bitrate"),
                    Do([](sim::Desktop &d) { return d.slide("Bitrate:", 20); }), Click("Constant Bitrate"),
                    Do([](sim::Desktop &d) { return d.choose("Engine Quality:", "High"); }), Click("Encode In Mono"),
                    Click("Write Track Metadata"), Ok}),
              TRUE);
    EXPECT_EQ(numbers(), (std::map<std::string, LONG>{{"Target", 0},
                                                      {"Quality", 0},
                                                      {"BitRate", 320},
                                                      {"Engine", 2},
                                                      {"Mono", 1},
                                                      {"CBR", 0},
                                                      {"FastVBR", 1},
                                                      {"WriteMetadata", 0}}));
}

TEST_F(EditorTest, hidden_page_cannot_be_touched)
{
    start();
    std::string problem;
    // This batch keeps the complaint instead of using Do, which would fail the test for the very
    // refusal expected here.
    EXPECT_EQ(edit({[&](sim::Desktop &d) { problem = d.slide("Quality:", 3); }, Cancel}), TRUE);
    EXPECT_EQ(problem, "no slider labelled \"Quality:\" is shown");
}

TEST_F(EditorTest, failed_writes_make_the_result_false_and_the_others_still_happen)
{
    start();
    machine_->setValue(profile_, "name", {sim::PrefsValue::Kind::String, 0, "Mine"});
    set("Mono", 1, true);
    // Calls are counted from 1 and values are made in the order of storing, so the fifth is
    // "Mono". The failed "Mono" comes later than the second store, which therefore still belongs
    // to "Quality".
    machine_->faults().failCall("PrefsNumber", 5);          // "Mono"
    machine_->faults().failCall("DictSetObjectForKey", 2);  // "Quality"
    EXPECT_EQ(edit({Ok}), FALSE);
    const auto values = numbers();
    // "Quality" had no value before, so a store that failed leaves the key missing.
    EXPECT_EQ(values.count("Quality"), 0u);
    EXPECT_EQ(values.at("Mono"), 1);  // kept what it held
    for (const char *key : {"Target", "BitRate", "Engine", "CBR", "FastVBR", "WriteMetadata"})
        EXPECT_EQ(values.count(key), 1u) << key;
    EXPECT_EQ(Matching(trace(), "PrefsNumber(").size(), 8u);
    EXPECT_EQ(machine_->entries(profile_).at("name").text, "Mine");
}

// One store makes eight values, so call 3 is "BitRate" in the first round and 8 + 3 = 11 the same
// key in the second. The failure has to be remembered in both directions: a later successful store
// must not hide it, and the first failure must not stop the second round, hence sixteen calls.
TEST_F(EditorTest, a_failed_write_in_either_of_two_stores_makes_the_result_false)
{
    for (unsigned failing : {3u, 11u}) {  // "BitRate" of the first store, "BitRate" of the second
        SCOPED_TRACE(failing);
        restart();
        machine_->faults().failCall("PrefsNumber", failing);
        EXPECT_EQ(edit({Together({Ok, Ok})}), FALSE);
        EXPECT_EQ(Matching(trace(), "PrefsNumber(").size(), 16u);
        EXPECT_EQ(numbers().size(), 8u);  // the other store wrote "BitRate"
    }
}

// Events that already wait in the queue are handled even after one that ends the editor. An OK
// behind a Cancel or a close therefore still stores the profile, and two OKs store it twice. Only
// when the queue is empty is the window closed, once.
TEST_F(EditorTest, event_loop_drains_the_queue_before_it_finishes)
{
    struct Case {
        const char *what;
        std::vector<Batch> batches;
        size_t stores;  // runs of the eight writes
    };
    // No gadget in the tree has the ID 5, so this release event matches nothing.
    const Batch stray = Do([](sim::Desktop &d) { return d.queue(WMHI_GADGETUP | 5); });
    // Carries the ID of the OK button, 2, in an event that is no gadget release. Storing on it
    // would show that only the low part of the event is looked at.
    const Batch other = Do([](sim::Desktop &d) { return d.queue(0x30000 | 2); });
    const Case cases[] = {
        {"OK", {Ok}, 1},
        {"Cancel", {Cancel}, 0},
        {"close", {Close}, 0},
        {"OK then Cancel", {Together({Ok, Cancel})}, 1},
        {"Cancel then OK", {Together({Cancel, Ok})}, 1},
        {"two OKs", {Together({Ok, Ok})}, 2},
        {"close then OK", {Together({Close, Ok})}, 1},
        {"ignored events, then Cancel",
         {Together({stray, other}), Click("Constant Bitrate"), Click("Encode In Mono"), Cancel},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        EXPECT_EQ(edit(c.batches), TRUE);
        EXPECT_EQ(Matching(trace(), "DictSetObjectForKey(").size(), 8 * c.stores);
        EXPECT_EQ(Matching(trace(), "IDoMethod(window#22, WM_CLOSE)").size(), 1u);
        // The second hook is the last thing released, however the window was left.
        EXPECT_EQ(trace().back(), "FreeSysObject(ASOT_HOOK, hook#2)");
    }
}

// Both ways out run on one machine and one profile, so the second edit also shows that the first
// left nothing changed. A store would have written all eight keys and turned 200 into 48.
TEST_F(EditorTest, cancel_and_close_leave_the_profile_untouched)
{
    start();
    set("BitRate", 200);
    for (const Batch &end : {Cancel, Close}) {
        EXPECT_EQ(edit({Do([](sim::Desktop &d) { return d.slide("Bitrate:", 3); }), end}), TRUE);
        EXPECT_EQ(numbers(), (std::map<std::string, LONG>{{"BitRate", 200}}));
    }
}

TEST_F(EditorTest, early_exits_release_what_was_made_in_order)
{
    struct Case {
        const char *what;
        const char *kind;
        // Which call of this kind is to fail, counted from 1.
        unsigned ordinal;
        Lines tail;  // the trace from the failure on
    };
    // Both hooks are requested before either result counts, so when the first fails, the second is
    // still made and has to be freed. It is hook#1 because a failed request uses up no number.
    // When the window does not open, its objects are disposed of before the hooks, which the
    // sliders refer to through SLIDER_LevelHook.
    const Case cases[] = {
        {"quality hook",
         "AllocSysObjectTags",
         1,
         {"AllocSysObjectTags(ASOT_HOOK, ASOHOOK_Entry=function, ASOHOOK_Subentry=NULL, ASOHOOK_Data=NULL) -> NULL",
          "AllocSysObjectTags(ASOT_HOOK, ASOHOOK_Entry=function, ASOHOOK_Subentry=NULL, ASOHOOK_Data=NULL) -> hook#1",
          "FreeSysObject(ASOT_HOOK, hook#1)"}},
        {"bit-rate hook",
         "AllocSysObjectTags",
         2,
         {"AllocSysObjectTags(ASOT_HOOK, ASOHOOK_Entry=function, ASOHOOK_Subentry=NULL, ASOHOOK_Data=NULL) -> NULL",
          "FreeSysObject(ASOT_HOOK, hook#1)"}},
        {"window object", "NewObject", 22, {"FreeSysObject(ASOT_HOOK, hook#1)", "FreeSysObject(ASOT_HOOK, hook#2)"}},
        {"window opening",
         "WM_OPEN",
         1,
         {"IDoMethod(window#22, WM_OPEN) -> NULL", "DisposeObject(window#22)", "FreeSysObject(ASOT_HOOK, hook#1)",
          "FreeSysObject(ASOT_HOOK, hook#2)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        set("BitRate", 128);
        machine_->faults().failCall(c.kind, c.ordinal);
        EXPECT_EQ(edit({Ok}), FALSE);
        const Lines all = trace();
        ASSERT_GE(all.size(), c.tail.size());
        // Only the end of the trace is compared, since everything before the failure is covered by
        // other tests. The length is cast to a signed type for the iterator arithmetic.
        EXPECT_EQ(Lines(all.end() - static_cast<long>(c.tail.size()), all.end()), c.tail);
        // A window that never opened must not be closed either.
        EXPECT_EQ(Matching(all, "IDoMethod(window#22, WM_CLOSE)"), Lines{});
        EXPECT_EQ(numbers(), (std::map<std::string, LONG>{{"BitRate", 128}}));
        // A second call builds everything again.
        EXPECT_EQ(edit({Ok}), TRUE);
        // The failure was set for one numbered call only, so the second edit runs through and
        // stores all eight keys, where the failed one had left just the 128.
        EXPECT_EQ(numbers().size(), 8u);
    }
}

// Without any hook there is nothing to free, and the editor must give up before it makes the first
// object.
TEST_F(EditorTest, both_hooks_failing_frees_nothing)
{
    start();
    machine_->faults().failEvery("AllocSysObjectTags");
    EXPECT_EQ(edit({}), FALSE);
    EXPECT_EQ(Matching(trace(), "FreeSysObject("), Lines{});
    EXPECT_EQ(Matching(trace(), "NewObject("), Lines{});
}

// Each of the 22 objects fails once. A child that fails must fail its parents up to the window,
// and the objects already made must go. The leftovers are looked for by the problems check in
// TearDown, which restart runs for the round before. No batches are needed, as the window never
// opens.
TEST_F(EditorTest, any_object_failing_fails_the_window_with_nothing_left_over)
{
    for (unsigned failing = 1; failing <= 22; ++failing) {
        SCOPED_TRACE(failing);
        restart();
        machine_->faults().failCall("NewObject", failing);
        EXPECT_EQ(edit({}), FALSE);
    }
}

// This test bypasses edit and plays a real script, whose end leaves the window open. The machine
// then closes the window by itself, so the editor ends as after a close: it returns TRUE and
// stores nothing.
TEST_F(EditorTest, script_that_ends_with_the_window_open_is_an_error_not_a_hang)
{
    start();
    machine_->setUserInput(std::make_unique<sim::ScriptInput>(sim::ParseScript("click \"Quality\"\n"), "edit.script"));
    EXPECT_EQ(EditEncoderProfile(profile_), TRUE);  // the machine closed the window
    EXPECT_EQ(machine_->inputError(), "edit.script: the script ends at line 1 while the window is still open");
    EXPECT_EQ(numbers(), (std::map<std::string, LONG>{}));
    // TearDown expects an empty input error, which cannot hold here. The test therefore cleans up
    // in the same order by itself and drops the machine, which makes TearDown return at once.
    ClearEncoder();
    machine_->freeDictionary(profile_);
    EXPECT_EQ(machine_->problems(), Lines{});
    machine_.reset();
}


}  // namespace
