// korvane edit-profile and show-window, run as a subprocess on the built plug-in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/cases.h"
#include "support/run.h"
#include "support/saved_profile.h"

namespace {

// Runs the korvane program from the build directory as a separate process and judges it by its
// exit code, its output and the files it leaves. Most tests write a profiles file and an action
// script into a fresh temporary directory, run once through Edit and compare the file text. The
// parameterised tests go further: one holds a run between its load and its save by feeding the
// script through a named pipe, the other starts twenty runs on one file at the same time.
const std::string Korvane = KORVANE_BUILD_DIR "/korvane";

// korvane edit-profile with the script; the profiles file is profiles.json in the directory
// unless another is given.
RunResult Edit(const TempDir &dir, const std::string &name, const std::string &script,
               const std::string &profiles = "")
{
    // The script lies in the same directory as the default profiles file, which is why the tests
    // that list the directory expect an "actions" entry.
    WriteText(dir.file("actions"), script);
    return RunProgram({Korvane, "edit-profile", name, "--profiles",
                       profiles.empty() ? dir.file("profiles.json") : profiles, "--script", dir.file("actions")});
}

// Car holds values that a save changes even without an edit: 200 is no multiple of 16, and Mono is
// the number 2 rather than a boolean. Mine lacks most keys, so a save has to add them. The layout
// is also the one korvane writes, which lets whole files be compared as text.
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

// "Quality" has to be clicked first because the "Quality:" slider can be reached only on its own
// page. That click makes Target 1, the slider gives Quality 2 and "High" is entry 2 of the
// chooser. Untouched settings are written with their defaults, such as BitRate 160. Quality keeps
// its place in Mine and the new keys follow it, while Car keeps its 200 and its Mono of 2. The
// blank line in the script does nothing.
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
    // Listing the directory shows that neither a lock nor a temporary file stays behind after a
    // save.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"actions", "profiles.json"}));
}

// The slider holds the rate divided by 16, so 200 becomes level 12 and is stored as 12 * 16 = 192,
// although the script only clicks OK.
TEST(edit_profile_test, bit_rate_comes_back_as_a_multiple_of_16)
{
    TempDir dir;
    WriteText(dir.file("profiles.json"), Stored);
    EXPECT_EQ(Edit(dir, "Car", "click \"OK\"\n").exitCode, 0);
    const std::string text = ReadText(dir.file("profiles.json"));
    EXPECT_NE(text.find("\"BitRate\": 192"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Mono\": true"), std::string::npos) << text;  // 2 ticks the checkbox
}

// Neither config nor config/korvane exists when the run starts, so the save has to make both
// directories as well as the file. The new file holds an array with the one profile.
TEST(edit_profile_test, new_profile_is_added_and_a_missing_file_made)
{
    TempDir dir;
    const RunResult result = Edit(dir, "Fresh", "click \"OK\"\n", dir.file("config/korvane/profiles.json"));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadText(dir.file("config/korvane/profiles.json")),
              std::string("[\n").append(SavedNewProfile("Fresh")).append("\n]\n"));
}

// The mode is set to 0600 so that a file recreated with ordinary default permissions would differ.
// The text is read through the real path and the link is tested separately: a save that replaced
// the link itself would leave the real file at 200 and turn profiles.json into a regular file.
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

// The test runs as root and gives the file to id 65534, so a replacement file left with its
// creator's ownership would show id 0.
TEST(edit_profile_test, saving_keeps_the_file_s_owner_and_group)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a file to another user";
    TempDir dir;
    const std::string file = dir.file("profiles.json");
    WriteText(file, Stored);
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_EQ(Edit(dir, "Car", "click \"OK\"\n").exitCode, 0);
    EXPECT_NE(ReadText(file).find("\"BitRate\": 192"), std::string::npos);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
    // The mask drops the file-type bits that st_mode also carries and keeps the permission, set-id
    // and sticky bits.
    EXPECT_EQ(after.st_mode & 07777, 0600u);
}

// The directory is open to everybody, so the user nobody could put a new file in place of the old
// one there. The refusal must therefore come from the mode 0444 of the file itself. The run is
// started directly rather than through Edit, since the command has to be wrapped by AsNobody.
TEST(edit_profile_test, saving_refuses_a_file_its_user_may_not_write)
{
    if (const std::string why = WhyNobodyCannotRun(Korvane); !why.empty())
        GTEST_SKIP() << why;
    TempDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);  // nobody's to write in too
    const std::string file = dir.file("profiles.json");
    WriteText(file, Stored);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    WriteText(dir.file("actions"), "click \"OK\"\n");
    // The mode is set outright so that nobody can read the script whatever umask the tests run
    // under. Otherwise the run could fail on its script before it reached the save.
    ASSERT_EQ(::chmod(dir.file("actions").c_str(), 0644), 0);
    const RunResult result = RunProgram(
        AsNobody({Korvane, "edit-profile", "Car", "--profiles", file, "--script", dir.file("actions")}));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "korvane: cannot write " + file + ": " + std::strerror(EACCES) + "\n");
    EXPECT_EQ(ReadText(file), Stored);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"actions", "profiles.json"}));
}

// The link's target is relative, so it counts from the directory that holds the link. The dotfiles
// directory exists but the file in it does not: the save must create it there and leave the link
// as a link.
TEST(edit_profile_test, saving_writes_through_a_link_to_a_file_not_yet_there)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("dotfiles"));
    std::filesystem::create_symlink("dotfiles/korvane.json", dir.file("profiles.json"));
    const RunResult result = Edit(dir, "Fresh", "click \"OK\"\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("profiles.json")));
    EXPECT_NE(ReadText(dir.file("dotfiles/korvane.json")).find("\"name\": \"Fresh\""), std::string::npos);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"actions", "dotfiles", "profiles.json"}));
}

// The save's hidden files beside the profiles file, its lock and its temporary file, fit beside a
// name as long as a name may be.
TEST(edit_profile_test, saving_a_profiles_file_of_the_longest_name)
{
    TempDir dir;
    // 250 characters and the five of ".json" make 255, the longest file name common Linux file
    // systems take. A hidden file named by adding anything to the full name would be refused with
    // ENAMETOOLONG.
    const std::string name = std::string(250, 'p') + ".json";
    WriteText(dir.file(name), Stored);
    const RunResult result = Edit(dir, "Mine", "click \"Encode In Mono\"\nclick \"OK\"\n", dir.file(name));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(ReadText(dir.file(name)).find("\"Mono\": true"), std::string::npos);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"actions", name}));
}

// Each script changes a setting before it leaves, one by the Cancel button and one by closing the
// window. Comparing the whole text also catches a save of unedited values, because saving Car at
// all would turn its 200 into 192.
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

// Each script runs against a fresh copy of Stored, and both the complaint and the file are
// checked. The last case clicks OK before its mistake and the file must still be unchanged, so an
// OK alone does not write it: the script has to play to its end first.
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

// Mine and Car of Stored as a run saves them: Mine after "Encode In Mono" and OK, Car after OK.
const std::string MineInMono = R"(  {
    "name": "Mine",
    "Quality": 7,
    "Target": 0,
    "BitRate": 160,
    "Engine": 1,
    "Mono": true,
    "CBR": true,
    "FastVBR": true,
    "WriteMetadata": true
  })";

// BitRate and Mono keep the places they have in Stored, with 200 turned into 192 and 2 into true.
// The keys Car lacked follow in the order in which the editor stores them. There is no newline at
// the end, so that the case table can add a comma or the closing bracket.
const std::string CarAfterOk = R"(  {
    "name": "Car",
    "BitRate": 192,
    "Mono": true,
    "Target": 0,
    "Quality": 4,
    "Engine": 1,
    "CBR": true,
    "FastVBR": true,
    "WriteMetadata": true
  })";

const std::string BadJson = "[{\"name\": \"Car\",\n";

// One change made behind the back of a running edit, with the file and the message expected
// afterwards.
struct ChangedMeanwhileCase {
    std::string name;
    std::optional<std::string> start;  // the file when the run starts; none: there is none yet
    std::string edited;                // the profile that the run edits, with "Encode In Mono" and OK
    std::function<void(const TempDir &)> meanwhile;  // between the run's load and its save
    std::string file;                  // the file at the end
    // The test puts the path of the profiles file in front of this text, so a message starts with
    // its own colon, as in ":2: not valid JSON".
    std::string err;                   // the run's complaint after "korvane: "; empty: it saves
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of the struct. A failing case is then printed by its name.
void PrintTo(const ChangedMeanwhileCase &c, std::ostream *os)
{
    *os << c.name;
}

class edit_profile_changed_meanwhile_test : public testing::TestWithParam<ChangedMeanwhileCase> {};

// The write end of the script's pipe, once the run has opened the read end: by then the run has
// read its profiles file, and it saves only after its script. -1 if the run never opens it.
int OpenWhenTheRunReads(const std::string &pipe)
{
    // At one millisecond or more a try, the loop gives the run at least a minute before it gives
    // up.
    for (int tries = 0; tries < 60000; ++tries) {
        // Opening a pipe for writing without blocking fails with ENXIO as long as nobody has it
        // open for reading. That error alone means try again, and another one ends the wait at
        // once with -1. O_CLOEXEC keeps this end out of the second korvane that
        // SaveCarInAnotherRun starts while it is open.
        if (const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0 || errno != ENXIO)
            return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
}

// The steps depend on their order. The run is started with a pipe as its script and waits there
// after loading the profiles. The file is then changed under it, and only afterwards are the
// actions written, so the save always meets a file that differs from the one it loaded.
TEST_P(edit_profile_changed_meanwhile_test, the_save_keeps_what_changed_and_stores_the_edit)
{
    const ChangedMeanwhileCase &c = GetParam();
    TempDir dir;
    const std::string profiles = dir.file("profiles.json");
    if (c.start)
        WriteText(profiles, *c.start);
    const std::string script = dir.file("actions");
    ASSERT_EQ(::mkfifo(script.c_str(), 0600), 0);
    Child run({Korvane, "edit-profile", c.edited, "--profiles", profiles, "--script", script});
    const int pipe = OpenWhenTheRunReads(script);
    ASSERT_GE(pipe, 0) << "the run never read its script";
    c.meanwhile(dir);
    const std::string actions = "click \"Encode In Mono\"\nclick \"OK\"\n";
    // The pipe is closed before the result of the write is asserted. A failed assertion leaves the
    // function, and the run would otherwise go on waiting for the end of its script.
    const bool written = ::write(pipe, actions.data(), actions.size()) == static_cast<ssize_t>(actions.size());
    ::close(pipe);
    ASSERT_TRUE(written);
    const RunResult result = run.wait();

    if (c.err.empty()) {
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "saved profile \"" + c.edited + "\" in " + profiles + "\n");
    } else {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "korvane: " + profiles + c.err + "\n");
    }
    // This holds for refused saves too: for them c.file is what the meanwhile step left, to be
    // found unaltered.
    EXPECT_EQ(ReadText(profiles), c.file);
    for (const std::string &entry : dir.entries())
        EXPECT_FALSE(entry.starts_with(".")) << entry << " is left behind";
}

// What another run or the user does to the file meanwhile.
void WriteProfiles(const TempDir &dir, const std::string &text)
{
    WriteText(dir.file("profiles.json"), text);
}

// This run needs a script file of its own because "actions" is the pipe the first run is reading.
// A failed assertion here ends only this function, and the calling test carries on and reports its
// own comparisons as well.
void SaveCarInAnotherRun(const TempDir &dir)
{
    WriteText(dir.file("other-actions"), "click \"OK\"\n");
    const RunResult other = RunProgram({Korvane, "edit-profile", "Car", "--profiles", dir.file("profiles.json"),
                                        "--script", dir.file("other-actions")});
    ASSERT_EQ(other.exitCode, 0) << other.err;
}

// The save works on the file as it is at that moment. Other profiles stay as found there, even a
// Car with a BitRate of 200, and a file that was removed comes back with the edited profile alone.
// A file that cannot be read as profiles is left exactly as it is. The table is built from the
// strings above it, which must stay there because objects of one file are initialised from top to
// bottom.
const ChangedMeanwhileCase ChangedMeanwhileCases[] = {
    {"another_run_saves_another_profile", Stored, "Mine", SaveCarInAnotherRun,
     "[\n" + CarAfterOk + ",\n" + MineInMono + "\n]\n", ""},
    {"the_edited_profile_changes_and_another_is_added", Stored, "Mine",
     [](const TempDir &dir) {
         // Mine now holds Quality 9, but the run loaded 7 and writes 7 back. The key order is
         // taken from the new file, so Mono comes before Quality in the result. Late, which the
         // run never saw, is kept.
         WriteProfiles(dir, R"([{"name": "Mine", "Mono": false, "Quality": 9}, {"name": "Late", "CBR": false}])");
     },
     R"([
  {
    "name": "Mine",
    "Mono": true,
    "Quality": 7,
    "Target": 0,
    "BitRate": 160,
    "Engine": 1,
    "CBR": true,
    "FastVBR": true,
    "WriteMetadata": true
  },
  {
    "name": "Late",
    "CBR": false
  }
]
)",
     ""},
    {"the_file_appears", std::nullopt, "Fresh",
     [](const TempDir &dir) { WriteProfiles(dir, R"([{"name": "Car", "BitRate": 200}])"); },
     std::string(R"([
  {
    "name": "Car",
    "BitRate": 200
  },
)").append(SavedNewProfile("Fresh", {{"Mono", "true"}})).append("\n]\n"),
     ""},
    {"the_file_is_removed", Stored, "Mine",
     [](const TempDir &dir) { std::filesystem::remove(dir.file("profiles.json")); }, "[\n" + MineInMono + "\n]\n",
     ""},
    {"the_file_becomes_bad_json", Stored, "Mine", [](const TempDir &dir) { WriteProfiles(dir, BadJson); }, BadJson,
     ":2: not valid JSON: syntax error while parsing object key - unexpected end of input; expected string literal"
     "; profile \"Mine\" is not saved"},
    {"the_file_gains_a_second_profile_of_a_name", Stored, "Mine",
     [](const TempDir &dir) { WriteProfiles(dir, R"([{"name": "Car"}, {"name": "Car"}])"); },
     R"([{"name": "Car"}, {"name": "Car"}])", ": two profiles are named \"Car\"; profile \"Mine\" is not saved"},
};

INSTANTIATE_TEST_SUITE_P(cases, edit_profile_changed_meanwhile_test, testing::ValuesIn(ChangedMeanwhileCases),
                         CaseName());

// The even runs use real/profiles.json itself, so each case tests one pair of names for the same
// file.
struct ParallelCase {
    std::string name;
    std::string link;     // made in the directory, to target; empty: none
    std::string target;
    std::string oddPath;  // the name in the directory by which the odd runs reach real/profiles.json
};

void PrintTo(const ParallelCase &c, std::ostream *os)
{
    *os << c.name;
}

class edit_profile_parallel_test : public testing::TestWithParam<ParallelCase> {};

// Twenty processes each add one profile to one file. Each of them has to take in what the others
// saved since it loaded, whichever name it uses for the file, or profiles would be missing at the
// end.
TEST_P(edit_profile_parallel_test, twenty_runs_at_once_keep_all_twenty_profiles)
{
    const ParallelCase &c = GetParam();
    TempDir dir;
    const std::string file = dir.file("real/profiles.json");
    std::filesystem::create_directory(dir.file("real"));
    if (!c.link.empty())
        std::filesystem::create_symlink(c.target, dir.file(c.link));
    if (c.target == "real/profiles.json")
        WriteText(file, "[]\n");  // a link to a file that is not there yet would be replaced
    WriteText(dir.file("mono"), "click \"Encode In Mono\"\nclick \"OK\"\n");
    const auto pathOf = [&](int run) { return run % 2 == 1 ? dir.file(c.oddPath) : file; };
    const auto nameOf = [](int run) { return std::string("P").append(std::to_string(run)); };
    // All runs are started before the first wait, so that their loads and saves can overlap.
    // Waiting for each one before starting the next would test nothing about sharing.
    std::vector<std::unique_ptr<Child>> runs;
    for (int i = 0; i < 20; ++i)
        runs.push_back(std::make_unique<Child>(std::vector<std::string>{
            Korvane, "edit-profile", nameOf(i), "--profiles", pathOf(i), "--script", dir.file("mono")}));
    for (int i = 0; i < 20; ++i) {
        const RunResult result = runs[static_cast<std::size_t>(i)]->wait();
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "saved profile \"" + nameOf(i) + "\" in " + pathOf(i) + "\n");
    }

    const std::string text = ReadText(file);
    // The closing quote belongs to the search text, which keeps P1 from being found in P10 to P19.
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(text.find("\"name\": \"" + nameOf(i) + "\",\n"), std::string::npos) << nameOf(i) << " is lost";
    // Each run ticks the mono checkbox once, so twenty matches mean that each profile was stored
    // with its edit. A profile stored twice would push the count above twenty.
    std::size_t monos = 0;
    const std::string mono = "\"Mono\": true";
    for (std::size_t at = text.find(mono); at != std::string::npos; at = text.find(mono, at + 1))
        ++monos;
    EXPECT_EQ(monos, 20u) << text;
    if (!c.link.empty()) {
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file(c.link)));
    }
    // Both directories are searched because a hidden file could be left beside the link as well as
    // beside the real file.
    for (const std::string &folder : {dir.path(), dir.file("real")})
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path() << " is left behind";
}

// The odd runs name the file as the even ones do, by a link to it, or by a link to its directory.
INSTANTIATE_TEST_SUITE_P(
    cases, edit_profile_parallel_test,
    testing::Values(ParallelCase{"by_one_name", "", "", "real/profiles.json"},
                    ParallelCase{"by_a_link_to_the_file", "link.json", "real/profiles.json", "link.json"},
                    ParallelCase{"by_a_link_to_its_directory", "linked", "real", "linked/profiles.json"}),
    CaseName());

// A pipe can be read only once and cannot be rewound, so korvane must take the script in a single
// pass. The program and the profiles path reach the shell as $0 and $1, which keeps odd characters
// in the paths out of the shell text. The exit code is that of korvane, the last command of the
// pipeline.
TEST(edit_profile_test, script_may_come_through_a_pipe)
{
    TempDir dir;
    WriteText(dir.file("profiles.json"), Stored);
    const RunResult result = RunProgram({"/bin/sh", "-c",
                                         "printf 'click \"OK\"\\n' | "
                                         "exec \"$0\" edit-profile Car --profiles \"$1\" --script /dev/stdin",
                                         Korvane, dir.file("profiles.json")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "saved profile \"Car\" in " + dir.file("profiles.json") + "\n");
    EXPECT_NE(ReadText(dir.file("profiles.json")).find("\"BitRate\": 192"), std::string::npos);
}

// Car's 200 is shown as level 12, "192 kbps", its Mono of 2 as a ticked checkbox, and its missing
// Quality as the default level 4, which the hook displays as 60. The file must still hold 200
// afterwards.
TEST(edit_profile_test, show_window_prints_the_tree_and_changes_nothing)
{
    TempDir dir;
    WriteText(dir.file("profiles.json"), Stored);
    const RunResult result = RunProgram({Korvane, "show-window", "Car", "--profiles", dir.file("profiles.json")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadText(dir.file("profiles.json")), Stored);
    // The texts are pieces of lines. Those that end in a newline also fix where the line ends, so
    // an extra attribute behind them would fail the test.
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
