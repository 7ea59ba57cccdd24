// korvane edit-profile and show-window, run as a subprocess on the built plug-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

const std::string Korvane = KORVANE_BUILD_DIR "/korvane";

// korvane edit-profile with the script; the profiles file is profiles.json in the directory
// unless another is given.
RunResult Edit(const TempDir &dir, const std::string &name, const std::string &script,
               const std::string &profiles = "")
{
    WriteText(dir.file("actions"), script);
    return RunProgram({Korvane, "edit-profile", name, "--profiles",
                       profiles.empty() ? dir.file("profiles.json") : profiles, "--script", dir.file("actions")});
}

const std::string Stored = R"([
  {
    "name": "Car",
    "BitRate": 200,
    "Mono": 2
  },
  {
    "name": "Mine",
    "Quality": 7
  }
]
)";

TEST(edit_profile_test, script_changes_exactly_what_it_says_and_keeps_the_rest)
{
    TempDir dir;
    WriteText(dir.file("profiles.json"), Stored);
    const RunResult result = Edit(dir, "Mine",
                                  "click \"Quality\"\n"
                                  "slide \"Quality:\" 2\n"
                                  "click \"Encode In Mono\"\n"
                                  "\n"
                                  "choose \"Engine Quality:\" \"High\"\n"
                                  "click \"OK\"\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "saved profile \"Mine\" in " + dir.file("profiles.json") + "\n");
    EXPECT_EQ(ReadText(dir.file("profiles.json")), R"([
  {
    "name": "Car",
    "BitRate": 200,
    "Mono": 2
  },
  {
    "name": "Mine",
    "Quality": 2,
    "Target": 1,
    "BitRate": 160,
    "Engine": 2,
    "Mono": true,
    "CBR": true,
    "FastVBR": true,
    "WriteMetadata": true
  }
]
)");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"actions", "profiles.json"}));
}

TEST(edit_profile_test, bit_rate_comes_back_as_a_multiple_of_16)
{
    TempDir dir;
    WriteText(dir.file("profiles.json"), Stored);
    EXPECT_EQ(Edit(dir, "Car", "click \"OK\"\n").exitCode, 0);
    const std::string text = ReadText(dir.file("profiles.json"));
    EXPECT_NE(text.find("\"BitRate\": 192"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Mono\": true"), std::string::npos) << text;  // 2 ticks the checkbox
}

TEST(edit_profile_test, new_profile_is_added_and_a_missing_file_made)
{
    TempDir dir;
    const RunResult result = Edit(dir, "Fresh", "click \"OK\"\n", dir.file("config/korvane/profiles.json"));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadText(dir.file("config/korvane/profiles.json")), R"([
  {
    "name": "Fresh",
    "Target": 0,
    "Quality": 4,
    "BitRate": 160,
    "Engine": 1,
    "Mono": false,
    "CBR": true,
    "FastVBR": true,
    "WriteMetadata": true
  }
]
)");
}

TEST(edit_profile_test, saving_keeps_the_file_s_permissions_and_a_link_to_it)
{
    TempDir dir;
    const std::filesystem::path real = dir.file("dotfiles-profiles.json");
    WriteText(real, Stored);
    std::filesystem::permissions(real, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(real, dir.file("profiles.json"));
    ASSERT_EQ(Edit(dir, "Car", "click \"OK\"\n").exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("profiles.json")));
    EXPECT_NE(ReadText(real).find("\"BitRate\": 192"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(real).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(edit_profile_test, cancel_and_close_leave_the_file_untouched)
{
    for (const char *script : {"slide \"Bitrate:\" 3\nclick \"Cancel\"\n", "click \"Constant Bitrate\"\nclose\n"}) {
        TempDir dir;
        WriteText(dir.file("profiles.json"), Stored);
        const RunResult result = Edit(dir, "Car", script);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "profile \"Car\" unchanged\n");
        EXPECT_EQ(ReadText(dir.file("profiles.json")), Stored);
    }
}

TEST(edit_profile_test, bad_scripts_are_refused_naming_the_line_and_change_nothing)
{
    struct Case {
        const char *script;
        std::string message;  // after "korvane: FILE"
    };
    const Case cases[] = {
        {"click \"Quality\"\n", ": the script ends at line 1 while the window is still open"},
        {"click \"Quality\"\n\nslide \"Bitrate:\" 12\n", ":3: no slider labelled \"Bitrate:\" is shown"},
        {"slide \"Bitrate:\" 21\n", ":1: slider \"Bitrate:\" goes from 3 to 20, not to 21"},
        {"choose \"Engine Quality:\" \"Best\"\n", ":1: chooser \"Engine Quality:\" has no entry \"Best\""},
        {"click \"Nothing\"\n", ":1: no radio choice, checkbox or button \"Nothing\" is shown"},
        {"click \"OK\"\n\nclick \"Cancel\"\n", ":3: the window had closed before this action"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        TempDir dir;
        WriteText(dir.file("profiles.json"), Stored);
        const RunResult result = Edit(dir, "Car", c.script);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "korvane: " + dir.file("actions") + c.message + "; the profiles file is unchanged\n");
        EXPECT_EQ(ReadText(dir.file("profiles.json")), Stored);
    }

    TempDir dir;
    WriteText(dir.file("profiles.json"), Stored);
    const RunResult malformed = Edit(dir, "Car", "click \"OK\"\npush \"OK\"\n");
    EXPECT_EQ(malformed.exitCode, 1);
    EXPECT_EQ(malformed.err, "korvane: " + dir.file("actions") +
                                 ": line 2: unknown action \"push\" (click, slide, choose or close)\n");
}

TEST(edit_profile_test, show_window_prints_the_tree_and_changes_nothing)
{
    TempDir dir;
    WriteText(dir.file("profiles.json"), Stored);
    const RunResult result = RunProgram({Korvane, "show-window", "Car", "--profiles", dir.file("profiles.json")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadText(dir.file("profiles.json")), Stored);
    for (const char *line : {
             "window#22 window.class WA_ScreenTitle=\"MP3 Encoder Profile Editor\"",
             "| title \"Editing profile: Car\"\n",
             "slider#2 gadgets/slider.gadget [CHILD_WeightedHeight=0] [label label#3 \"Bitrate:\"] GA_ID=6",
             "| level 12 shown as \"192 kbps\"\n",
             "| level 4 shown as \"60\"\n",
             "checkbox#14 gadgets/checkbox.gadget GA_ID=7 GA_TabCycle=1 GA_Text=\"Encode In Mono\" | ticked\n",
             "button#18 gadgets/button.gadget GA_ID=2 GA_RelVerify=1 GA_TabCycle=1 GA_Text=\"_OK\"\n",
         })
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\nin\n" << result.out;
}

}  // namespace
