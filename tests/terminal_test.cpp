// The editor window on a terminal: drawn on a fake screen and worked by a simulated person, and
// korvane edit-profile run in a real terminal (tmux), looked at and driven with keys and the mouse.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "exports.h"
#include "sim/desktop.h"
#include "sim/internals_for_tests.h"
#include "sim/machine.h"
#include "sim/script.h"
#include "support/run.h"
#include "support/saved_profile.h"

namespace {

using Lines = std::vector<std::string>;
using sim::terminal::Key;
using sim::terminal::Mouse;
using sim::terminal::WindowControl;
using sim::terminal::WindowView;

// ---------------------------------------------------------------------------------------------
// On a fake screen

// Where a text first stands on the canvas, in cells.
struct Where {
    // A negative x means the text was not found, so callers check x before using the position.
    int x = -1, y = -1;
};

// Searches row by row from the top and returns the leftmost match of the first row that has one. A
// text that stands twice is therefore found at its upper place, and a text broken over two rows is
// not found.
Where Find(const sim::terminal::Canvas &canvas, const std::string &text)
{
    // The canvas holds one code point per cell, so once the text is decoded an index into the row
    // is also a column.
    const std::u32string wanted = sim::terminal::Decode(text);
    for (int y = 0; y < canvas.height(); ++y) {
        std::u32string row;
        for (int x = 0; x < canvas.width(); ++x)
            row += canvas.at(x, y).character;
        if (const size_t at = row.find(wanted); at != std::u32string::npos)
            return {static_cast<int>(at), y};
    }
    return {};
}

// One thing the person does; TRUE when it was an action of the desktop.
using Step = std::function<bool(WindowControl &, sim::Desktop &, const WindowView &)>;

// The key is captured by value because the step runs long after this call has returned.
Step Press(Key key)
{
    return [key](WindowControl &c, sim::Desktop &d, const WindowView &v) { return c.key(d, v, key); };
}

Step Type(char32_t letter)
{
    return [letter](WindowControl &c, sim::Desktop &d, const WindowView &v) { return c.letter(d, v, letter); };
}

// The mouse, at a text on the screen and the given number of cells right of its start.
Step MouseAt(Mouse::Kind kind, std::string text, int right = 0)
{
    // The text is looked up when the step runs, on the view just shown, so it may name something
    // that an earlier step brought up, such as an entry of an opened list. The captures are copies
    // for the same reason.
    return [=](WindowControl &c, sim::Desktop &d, const WindowView &v) {
        const Where at = Find(v.canvas(), text);
        // EXPECT, not ASSERT, because an ASSERT can only leave a function returning void. After a
        // failure the step still runs, with a position computed from -1.
        EXPECT_GE(at.x, 0) << "\"" << text << "\" is not on the screen:\n" << v.canvas().rows();
        return c.mouse(d, v, {kind, at.x + right, at.y});
    };
}

// Two separate steps: Person shows the window again between them, and the release looks the text
// up anew. The text must therefore still be on the screen after the press.
std::vector<Step> Click(const std::string &text, int right = 0)
{
    return {MouseAt(Mouse::Kind::Press, text, right), MouseAt(Mouse::Kind::Release, text, right)};
}

using Screens = std::vector<sim::terminal::Canvas>;

// A person at a terminal, 80 x 30 unless told: does the steps one by one and ends a batch after
// each action, as the terminal display does. Keeps each screen it was shown.
class Person final : public sim::UserInput {
public:
    // The screens belong to the caller, since the Person itself is handed over to the machine and
    // the test reads them after the run. They must outlive it.
    Person(std::vector<Step> steps, Screens &screens, int columns = 80, int rows = 30)
        : screens_(screens), steps_(std::move(steps)), columns_(columns), rows_(rows)
    {
    }

    // Goes on from the step after the last one done. Steps that change only the view, such as
    // moving the focus, are done in the same batch as the next action. The result is false once
    // the steps run out without a further action.
    bool nextBatch(sim::Desktop &desktop) override
    {
        while (next_ < steps_.size()) {
            // Shown anew before each step, so a step sees the effect of the one before. The screen
            // with index n is thus the one before step n, and nothing is kept of the screen after
            // the last step.
            const WindowView view = control_.show(desktop, columns_, rows_);
            screens_.push_back(view.canvas());
            // The index moves on before the step's result is looked at, so the next batch starts
            // with the following step and does not repeat this one.
            if (steps_[next_++](control_, desktop, view))
                return true;
        }
        return false;
    }

private:
    Screens &screens_;
    std::vector<Step> steps_;
    int columns_, rows_;
    size_t next_ = 0;
    // One object for the whole run, because the steps build on each other: a Tab moves the focus
    // that the next key acts on, and a drag needs the press before it.
    WindowControl control_;
};

// Puts the groups one after the other in their order, so single steps and the pairs from Click can
// stand side by side in a test.
std::vector<Step> Join(std::vector<std::vector<Step>> parts)
{
    std::vector<Step> all;
    for (auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The trace, a line each, without the level hooks' calls (each traced after the call of utility
// that the hook makes), which drawing adds.
std::string Acted(const Lines &trace)
{
    // For the lines "GetTagData(...)", "hook#...", "GetTagData(...)" only the last is kept: the
    // first goes because a hook line follows it directly, the second because it is one.
    std::string acted;
    for (size_t i = 0; i < trace.size(); ++i) {
        if (trace[i].starts_with("hook#"))
            continue;
        // Looks one line ahead, and the bound keeps the last line from reading past the end. A
        // GetTagData call that no hook line follows is the editor's own and stays.
        if (i + 1 < trace.size() && trace[i + 1].starts_with("hook#") && trace[i].starts_with("GetTagData("))
            continue;
        acted += trace[i] + "\n";
    }
    return acted;
}

// The plug-in, initialised on a machine of its own, with an empty profile to edit.
class Editor {
public:
    // InitEncoder has to succeed before anything is edited. The destructor undoes both steps.
    Editor()
    {
        const EncoderInitData init = machine_.initData();
        EXPECT_EQ(InitEncoder(&init), TRUE);
        profile_ = machine_.newDictionary();
    }
    Editor(const Editor &) = delete;
    Editor &operator=(const Editor &) = delete;
    // The plug-in is cleared first, then the profile is freed. The machine is asked for problems
    // last, so that the answer covers the clean-up as well as the run. Each test that uses an
    // Editor makes this check without asking for it.
    ~Editor()
    {
        ClearEncoder();
        machine_.freeDictionary(profile_);
        EXPECT_EQ(machine_.problems(), Lines{});
    }

    // Runs the editor with the user; the trace of the run.
    Lines edit(std::unique_ptr<sim::UserInput> user)
    {
        // The trace is cleared just before the call, so what is returned holds nothing of the
        // initialisation or of an earlier run. The user's own errors are checked too, or a script
        // that failed half way could pass for a shorter run.
        machine_.setUserInput(std::move(user));
        machine_.clearTrace();
        EXPECT_EQ(EditEncoderProfile(profile_), TRUE);
        EXPECT_EQ(machine_.inputError(), "");
        return machine_.trace();
    }

    // The profile's values by key, leaving out those kept as strings, whose number would mean
    // nothing here.
    std::map<std::string, LONG> numbers() const
    {
        std::map<std::string, LONG> values;
        for (const auto &[key, value] : machine_.entries(profile_))
            if (value.kind != sim::PrefsValue::Kind::String)
                values[key] = value.number;
        return values;
    }

private:
    // A member is destroyed only after the destructor's body has run, so the machine is still
    // there when the profile is freed.
    sim::Machine machine_;
    PrefsObject *profile_ = nullptr;
};

// Makes the same changes twice, once by script and once by keys and mouse, and compares the traces
// and the stored numbers. Changing a step on one side needs the matching change on the other.
TEST(terminal_view_test, keys_and_the_mouse_queue_exactly_what_the_script_queues)
{
    // Each of the person's actions is one batch, so the script has one action a batch.
    const sim::Script script = sim::ParseScript("click \"Quality\"\n\n"
                                                "slide \"Quality:\" 3\n\nslide \"Quality:\" 2\n\n"
                                                "click \"Fast VBR\"\n\n"
                                                "slide \"Quality:\" 9\n\n"
                                                "click \"Encode In Mono\"\n\n"
                                                "choose \"Engine Quality:\" \"High\"\n\n"
                                                "choose \"Engine Quality:\" \"Fast\"\n\n"
                                                "click \"OK\"\n");
    ASSERT_EQ(script.error, "");
    std::string scripted;
    std::map<std::string, LONG> stored;
    {
        // This block ends the first editor before the second begins. InitEncoder and ClearEncoder
        // are not told which editor they serve, so the two must not overlap. The numbers are
        // copied out before the profile is freed.
        Editor editor;
        scripted = Acted(editor.edit(std::make_unique<sim::ScriptInput>(script, "script")));
        stored = editor.numbers();
    }

    Editor editor;
    Screens screens;
    // The first Right chooses "Quality" and Down moves to its slider. The next two bring level 4
    // to 3 and then 2, as the script's first two slides do. Releasing at offset 8 is left of the
    // track, which begins at offset 10, and gives level 9.
    auto person = std::make_unique<Person>(Join({
        {Press(Key::Right), Press(Key::Down), Press(Key::Right), Press(Key::Right)},  // the knob's level falls
        {Press(Key::Tab), Press(Key::Act)},                                            // to "Fast VBR", untick
        {MouseAt(Mouse::Kind::Press, "Quality: [", 12), MouseAt(Mouse::Kind::Drag, "Quality: [", 20),
         MouseAt(Mouse::Kind::Release, "Quality: [", 8)},  // dragged, let go at the left end
        Click("Encode In Mono"),
        Click("[ Standard"), Click(" High"),           // the list, and its entry
        {Press(Key::Act), Press(Key::Up), Press(Key::Up), Press(Key::Act)},  // the list again, up to "Fast"
        {Type(U'O')},
    }), screens);
    EXPECT_EQ(Acted(editor.edit(std::move(person))), scripted);
    EXPECT_EQ(editor.numbers(), stored);
    // Fixed values as well, since two runs that both changed nothing would also agree. Level 9
    // comes from the release at the left end, and 0 is the entry "Fast".
    EXPECT_EQ(stored.at("Quality"), 9);
    EXPECT_EQ(stored.at("Engine"), 0);

    // While dragged, the knob and the number followed the mouse, snapping to level 3, before
    // anything was queued.
    ASSERT_GE(screens.size(), 9u);
    // Index 8 is the ninth step, the release, so this screen shows the state after the drag. The
    // drag was at offset 20, cell 10 of the track, but the knob stands at cell 11, the place of
    // level 3. The number shown is 100 less ten times the level, here 70.
    EXPECT_NE(screens[8].rows().find("Quality: [───────────█─────]  70"), std::string::npos) << screens[8].rows();
}

// Checks the look of single cells, which the text from rows() used by the other tests does not
// show.
TEST(terminal_view_test, shortcut_letters_are_underlined_and_the_focus_is_reversed)
{
    Screens screens;
    Editor().edit(std::make_unique<Person>(std::vector<Step>{Press(Key::Down), Press(Key::Escape)}, screens));
    ASSERT_EQ(screens.size(), 2u);
    // Screen 0 is the one before Down, with the focus on the radio button, and screen 1 the one
    // after it, with the focus on the slider.
    for (const auto &[screen, focused] : {std::pair{0, "(*) Bitrate"}, std::pair{1, "[─────█──────]"}}) {
        const sim::terminal::Canvas &canvas = screens[static_cast<size_t>(screen)];
        const Where at = Find(canvas, focused);
        ASSERT_GE(at.x, 0) << canvas.rows();
        // Counts code points, not bytes: the slider text is 14 cells but 38 bytes long in UTF-8,
        // so its byte length would run past the focused part.
        for (int i = 0; i < static_cast<int>(sim::terminal::Decode(focused).size()); ++i)
            EXPECT_EQ(canvas.at(at.x + i, at.y).look, sim::terminal::Reverse) << focused << " at " << i;
        const Where ok = Find(canvas, "OK   ");
        const Where cancel = Find(canvas, "Cancel");
        // Only the first letter is underlined; the plain cell after it shows that the underline
        // does not run on.
        EXPECT_EQ(canvas.at(ok.x, ok.y).look, sim::terminal::Underline);
        EXPECT_EQ(canvas.at(ok.x + 1, ok.y).look, sim::terminal::Plain);
        EXPECT_EQ(canvas.at(cancel.x, cancel.y).look, sim::terminal::Underline);
        EXPECT_EQ(canvas.at(cancel.x + 1, cancel.y).look, sim::terminal::Plain);
    }
}

// The screen is 41 columns wide, one short of the 42 needed, while its 17 rows are just enough. A
// single missing column must be sufficient to bring up the message.
TEST(terminal_view_test, a_terminal_too_small_says_so_and_only_esc_works)
{
    Screens screens;
    // The pressed text "MP3" is part of the title, so the step does find it on this screen. The
    // temporary Editor lives until the end of the statement, and its final checks run there.
    const Lines trace = Editor().edit(std::make_unique<Person>(
        std::vector<Step>{Press(Key::Act), Press(Key::Right), Type(U'o'), Click("MP3")[0], Press(Key::Escape)},
        screens, 41, 17));
    ASSERT_EQ(screens.size(), 5u);
    // Five lines of text and twelve empty ones make up the 17 rows.
    EXPECT_EQ(screens.back().rows(), " MP3 Encoder Profile Editor\n"
                                           "\n"
                                           " The window needs 42 x 17 characters,\n"
                                           " the terminal has 41 x 17. Enlarge it,\n"
                                           " or press Esc to close the window.\n" +
                                               std::string(12, '\n'));
    // Exactly one action of the user is in the trace, so the four steps before Esc queued nothing.
    // The next check shows that this one is the closing of the window.
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string &l) { return l.starts_with("user:"); }),
              1);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "user: close window#22"), trace.end());
}

// A window of our own, not the editor's: spare height by weight, a centred column, a row.
TEST(terminal_view_test, spare_height_goes_by_weight_and_a_row_shares_its_width)
{
    sim::Machine machine;
    ExecIFace *exec = machine.initData().iExec;
    Library *base = exec->OpenLibrary("intuition.library", 52);
    auto *intuition = static_cast<IntuitionIFace *>(exec->GetInterface(base, "main", 1, nullptr));
    std::map<std::string, Class *> classes;
    std::vector<ClassLibrary *> opened;
    // Each class is kept twice: by name, to make objects of it, and as the opened library, which
    // has to be closed again at the end.
    for (const char *name : {"window.class", "gadgets/layout.gadget", "gadgets/button.gadget",
                             "gadgets/checkbox.gadget", "images/label.image"})
        opened.push_back(intuition->OpenClass(name, 52, &classes[name]));
    const auto layout = classes["gadgets/layout.gadget"];
    const auto button = [&](const char *text) {
        return intuition->NewObject(classes["gadgets/button.gadget"], nullptr, GA_Text, text, TAG_DONE);
    };

    // Weight 0 keeps the checkbox at its own height of one row, so the column has spare height
    // around it to centre it in.
    Object *centred = intuition->NewObject(
        layout, nullptr, LAYOUT_Orientation, LAYOUT_ORIENT_VERT, LAYOUT_VertAlignment, LALIGN_CENTER, LAYOUT_AddChild,
        intuition->NewObject(classes["gadgets/checkbox.gadget"], nullptr, GA_Text, "Tick", GA_Selected, TRUE, TAG_DONE),
        CHILD_WeightedHeight, 0, TAG_DONE);
    Object *row = intuition->NewObject(layout, nullptr, LAYOUT_Orientation, LAYOUT_ORIENT_HORIZ, LAYOUT_SpaceInner,
                                       TRUE, LAYOUT_AddChild, button("_A"), LAYOUT_AddChild, button("Longer text"),
                                       TAG_DONE);
    // The CHILD_ tags belong to the child added just before them, so their place in the list
    // matters. The three children get the weights 100, 200 and 0.
    Object *root = intuition->NewObject(
        layout, nullptr, LAYOUT_Orientation, LAYOUT_ORIENT_VERT, LAYOUT_AddChild,
        intuition->NewObject(layout, nullptr, LAYOUT_BevelStyle, BVS_GROUP, LAYOUT_Label, "One", LAYOUT_AddChild,
                             button("x"), TAG_DONE),
        CHILD_WeightedHeight, 100, CHILD_Label,
        intuition->NewObject(classes["images/label.image"], nullptr, LABEL_Text, "L:", TAG_DONE), LAYOUT_AddChild,
        centred, CHILD_WeightedHeight, 200, LAYOUT_AddChild, row, CHILD_WeightedHeight, 0, TAG_DONE);
    // The inner width of 224 pixels comes out as 28 cells in the picture below, 8 pixels to a
    // cell.
    Object *window = intuition->NewObject(classes["window.class"], nullptr, WA_ScreenTitle, "Screen", WA_CloseGadget,
                                          TRUE, WA_InnerWidth, 224, WINDOW_Layout, root, TAG_DONE);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(intuition->IDoMethod(window, WM_OPEN, 0), 0u);

    std::string screen;
    // Draws the window once and then closes it. The machine owns this object, so the picture goes
    // into a string of the test, which is still there afterwards.
    struct Look final : sim::UserInput {
        explicit Look(std::string &into) : screen(into) {}
        bool nextBatch(sim::Desktop &desktop) override
        {
            screen = WindowControl().show(desktop, 34, 17).canvas().rows();
            // An empty text from close() means that it worked, and only then is there a batch to
            // deliver.
            return desktop.close().empty();
        }
        std::string &screen;
    };
    machine.setUserInput(std::make_unique<Look>(screen));
    // The simulated person gets a turn while the program waits, so without this Wait for the
    // window's signals the string would stay empty.
    ULONG mask = 0;
    intuition->GetAttr(WINDOW_SigMask, window, &mask);
    exec->Wait(mask);

    // 9 spare rows: a third to the frame, two thirds to the centred column, none to the row.
    EXPECT_EQ(screen, " Screen\n"
                      "┌[x]─────────────────────────┐\n"
                      "│   ┌─ One ─────────────────┐│\n"
                      "│L: │ [         x         ] ││\n"
                      "│   │                       ││\n"
                      "│   │                       ││\n"
                      "│   │                       ││\n"
                      "│   └───────────────────────┘│\n"
                      "│                            │\n"
                      "│                            │\n"
                      "│                            │\n"
                      "│[x] Tick                    │\n"
                      "│                            │\n"
                      "│                            │\n"
                      "│                            │\n"
                      "│[    A     ] [ Longer text ]│\n"
                      "└────────────────────────────┘\n");

    // Taken down in the reverse order of making: the window with the objects in it, then their
    // classes, then the interface and at last its library. The machine is asked for problems only
    // after that.
    intuition->IDoMethod(window, WM_CLOSE);
    intuition->DisposeObject(window);
    for (ClassLibrary *cls : opened)
        intuition->CloseClass(cls);
    exec->DropInterface(intuition);
    exec->CloseLibrary(base);
    EXPECT_EQ(machine.problems(), Lines{});
}

// ---------------------------------------------------------------------------------------------
// In a real terminal

const std::string Korvane = KORVANE_BUILD_DIR "/korvane";
const std::string CatalogDir = KORVANE_SOURCE_DIR "/tests/fixtures/catalogs";

// Makes one word for the shell out of any text. Within single quotes only the quote itself is
// special, so it closes the quotes, adds an escaped one and opens them again: it's becomes
// 'it'\''s'.
std::string Quoted(const std::string &word)
{
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// korvane with the arguments in a terminal of its own (a tmux server on a socket in the
// directory), the terminal's settings kept before and after, its exit status and its process id
// in files of the directory.
class Terminal {
public:
    Terminal(const TempDir &dir, const std::vector<std::string> &arguments, int columns = 80, int rows = 30,
             const std::string &redirect = "")
        : dir_(dir), socket_(dir.file("tmux.socket"))
    {
        // Without a status line the pane has all the rows asked for, which the full-screen
        // pictures rely on.
        WriteText(dir.file("tmux.conf"), "set -g status off\n");
        std::string command = Quoted(Korvane);
        for (const std::string &argument : arguments)
            command.append(" ").append(Quoted(argument));
        // The inner shell writes its own process id and then becomes korvane through exec, so the
        // id in the file is korvane's and a signal sent to it hits korvane alone. The outer shell
        // lives on to record the outcome. It saves $? at once, before stty replaces it, and writes
        // the status file last, so stty.after is complete when that file appears.
        WriteText(dir.file("run.sh"), "stty -g > " + Quoted(dir.file("stty.before")) + "\n" +
                                          "LANG=C.UTF-8 sh -c 'echo $$ > \"$0\"; exec \"$@\"' " +
                                          Quoted(dir.file("pid")) + " " + command + " 2> " +
                                          Quoted(dir.file("err")) + " " + redirect + "\n" +
                                          "status=$?\n"
                                          "stty -g > " + Quoted(dir.file("stty.after")) + "\n" +
                                          "echo $status > " + Quoted(dir.file("status")) + "\n" +
                                          "exec sleep 600\n");  // the pane stays, as a shell would
        // Started detached, with the size given, because no real terminal is attached that could
        // supply one.
        const RunResult started = tmux({"-f", dir.file("tmux.conf"), "new-session", "-d", "-x",
                                        std::to_string(columns), "-y", std::to_string(rows),
                                        "sh " + Quoted(dir.file("run.sh"))});
        EXPECT_EQ(started.exitCode, 0) << started.err;
    }

    // Ends the tmux server and with it the sleeping pane. The directory with the socket must still
    // exist here, so tests declare the TempDir before the Terminal.
    ~Terminal() { tmux({"kill-server"}); }

    std::string screen() const { return tmux({"capture-pane", "-p"}).out; }

    // Waits until the screen shows the text, for ten seconds at most.
    bool shows(const std::string &text) const
    {
        // Takes a fresh picture of the pane at each try.
        return eventually([&] { return screen().find(text) != std::string::npos; });
    }

    // Waits until the screen is the picture, for ten seconds at most: the screen then. Output that
    // the terminal has taken only in part is not yet the picture.
    std::string screenOnceItIs(const std::string &picture) const
    {
        // The result is not needed: when time runs out, the caller compares the returned screen
        // itself and so reports how it differs from the picture.
        eventually([&] { return screen() == picture; });
        return screen();
    }

    // Waits until korvane has ended; its exit status, or -1 when it has not ended in ten seconds.
    int status() const
    {
        // The script writes this file only after korvane has ended and the settings were saved, so
        // a result other than -1 also means that stty.after can be read.
        if (!eventually([&] { return std::filesystem::exists(dir_.file("status")); }))
            return -1;
        return std::stoi(ReadText(dir_.file("status")));
    }

    // Takes the key names of tmux, such as "Escape" or "Right"; a single letter stands for itself.
    void keys(const std::vector<std::string> &keys) const
    {
        std::vector<std::string> arguments{"send-keys"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        EXPECT_EQ(tmux(arguments).exitCode, 0);
    }

    // The mouse as a terminal reports it in the mode the display asks for: button 0 pressed, moved
    // with it held, or released.
    static std::string report(Mouse::Kind kind, int x, int y)
    {
        // The report counts columns and rows from 1, the cells here from 0. A press at x 4, y 9
        // gives ESC [<0;5;10M; a drag has 32 in place of 0, and a release ends in a small m.
        return "\033[<" + std::string(kind == Mouse::Kind::Drag ? "32" : "0") + ";" + std::to_string(x + 1) + ";" +
               std::to_string(y + 1) + (kind == Mouse::Kind::Release ? "m" : "M");
    }

    void mouse(Mouse::Kind kind, int x, int y) const { write(report(kind, x, y)); }

    // Pressed and released in one write, as a quick click reaches a busy program.
    void click(const std::string &text, int right = 0) const
    {
        const Where at = find(text);
        // A failed ASSERT leaves only this method, so the test that called it carries on without
        // the click.
        ASSERT_GE(at.x, 0) << "\"" << text << "\" is not on the screen:\n" << screen();
        write(report(Mouse::Kind::Press, at.x + right, at.y) + report(Mouse::Kind::Release, at.x + right, at.y));
    }

    // Finds the topmost place of the text on the screen as it is now, without waiting. Call
    // shows() first when the text may still be on its way.
    Where find(const std::string &text) const
    {
        const std::string all = screen();
        size_t start = 0;
        for (int y = 0; start < all.size(); ++y) {
            // The end of the text serves as the end of a last row that has no line break.
            const size_t end = std::min(all.find('\n', start), all.size());
            const std::string row = all.substr(start, end - start);
            // The search gives a byte offset, but the mouse needs a cell. Decoding what stands
            // before the match turns one into the other: in "┌[x]" the bracket is at byte 3 but in
            // cell 1.
            if (const size_t at = row.find(text); at != std::string::npos)
                return {static_cast<int>(sim::terminal::Decode(row.substr(0, at)).size()), y};
            start = end + 1;
        }
        return {};
    }

    // A format of tmux about the pane, such as #{alternate_on}.
    std::string format(const std::string &text) const { return tmux({"display-message", "-p", text}).out; }

    // The file is written before korvane starts, so it can be read as soon as its window is on the
    // screen.
    int pid() const { return std::stoi(ReadText(dir_.file("pid"))); }

private:
    // Bytes as the terminal sends them to the program, in one write.
    void write(const std::string &bytes) const
    {
        // With -H tmux takes each argument as the hex code of one byte, so the escape character of
        // a mouse report is passed on as 1b and not looked up as a key name.
        std::vector<std::string> arguments{"send-keys", "-H"};
        for (const char byte : bytes) {
            char hex[3];
            // The cast keeps bytes above 127 from turning into negative numbers, which would print
            // as eight digits and not fit the two that hex has room for.
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(byte));
            arguments.emplace_back(hex);
        }
        EXPECT_EQ(tmux(arguments).exitCode, 0);
    }

    RunResult tmux(const std::vector<std::string> &arguments) const
    {
        // The socket of its own keeps these sessions apart from any tmux the developer is running.
        // TMUX is removed from the environment so that tmux does not take itself to be nested in
        // that one.
        std::vector<std::string> argv{TMUX_PROGRAM, "-u", "-S", socket_};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return RunProgram(argv, {"TMUX"});
    }

    // Tries the condition at once and then about every 20 milliseconds, so a condition that
    // already holds costs no waiting. The steady clock keeps the limit right when the system time
    // is changed.
    static bool eventually(const std::function<bool()> &condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Only a reference, so the directory must outlive the Terminal.
    const TempDir &dir_;
    std::string socket_;
};

// The terminal is as it was before: same settings, normal screen, no mouse reports, cursor shown.
void ExpectGivenBack(const TempDir &dir, const Terminal &terminal)
{
    EXPECT_EQ(ReadText(dir.file("stty.after")), ReadText(dir.file("stty.before")));
    // Six modes that must be off, then the cursor, which must be on.
    EXPECT_EQ(terminal.format("#{alternate_on} #{mouse_standard_flag} #{mouse_button_flag} #{mouse_any_flag} "
                              "#{mouse_sgr_flag} #{keypad_flag} #{cursor_flag}"),
              "0 0 0 0 0 0 1\n");
}

// All 30 rows of the pane, beginning with the title right after the opening bracket. Spaces at the
// end of a row are missing because tmux leaves them out. The window is 42 cells wide and starts in
// column 19, the middle of 80.
const std::string BuiltInWindow = R"( MP3 Encoder Profile Editor






                   ┌[x]─ Editing profile: Mine ──────────[=]┐
                   │  ┌─ Mode ───────────────────────────┐  │
                   │  │ (*) Bitrate                      │  │
                   │  │ ( ) Quality                      │  │
                   │  │ Bitrate: [─────█──────] 160 kbps │  │
                   │  │ [x] Constant Bitrate             │  │
                   │  └──────────────────────────────────┘  │
                   │                                        │
                   │  ┌─ Other Settings ─────────────────┐  │
                   │  │ Engine Quality: [ Standard    v] │  │
                   │  │ [ ] Encode In Mono               │  │
                   │  │ [x] Write Track Metadata         │  │
                   │  └──────────────────────────────────┘  │
                   │                                        │
                   │  [       OK       ][     Cancel     ]  │
                   └────────────────────────────────────────┘







)";

// The longer German texts make the window 45 cells wide and the slider's track 13 cells instead of
// 12, so this also checks that the layout follows the texts.
const std::string GermanWindow = R"( MP3-Encoder-Profileditor






                 ┌[x]─ Profil bearbeiten: Mine ───────────[=]┐
                 │  ┌─ Modus ─────────────────────────────┐  │
                 │  │ (*) Datenrate                       │  │
                 │  │ ( ) Qualität                        │  │
                 │  │ Datenrate: [─────█───────] 160 kbps │  │
                 │  │ [x] Konstante Datenrate             │  │
                 │  └─────────────────────────────────────┘  │
                 │                                           │
                 │  ┌─ Weitere Einstellungen ─────────────┐  │
                 │  │ Qualität des Encoders: [ Normal  v] │  │
                 │  │ [ ] In Mono kodieren                │  │
                 │  │ [x] Metadaten des Titels schreiben  │  │
                 │  └─────────────────────────────────────┘  │
                 │                                           │
                 │  [        OK        ][    Abbrechen    ]  │
                 └───────────────────────────────────────────┘







)";

TEST(terminal_session_test, shows_the_window_of_a_new_profile_with_built_in_and_german_texts)
{
    const struct {
        std::vector<std::string> options;
        std::string picture;
    } cases[] = {
        {{}, BuiltInWindow},
        {{"--catalog-dir", CatalogDir, "--language", "deutsch"}, GermanWindow},
    };
    for (const auto &c : cases) {
        TempDir dir;
        std::vector<std::string> arguments{"edit-profile", "Mine", "--profiles", dir.file("profiles.json")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const Terminal terminal(dir, arguments);
        // The name with the border after it stands in the title bar in both languages, so one text
        // serves to wait for either window.
        ASSERT_TRUE(terminal.shows("Mine ─")) << terminal.screen() << ReadText(dir.file("err"));
        EXPECT_EQ(terminal.screenOnceItIs(c.picture), c.picture);
        terminal.keys({"Escape"});
        EXPECT_EQ(terminal.status(), 0) << ReadText(dir.file("err"));
        // The exact list shows that leaving with Esc creates no profiles file and leaves nothing
        // else behind. A new file made by Terminal has to be added here.
        EXPECT_EQ(dir.entries(), (Lines{"err", "pid", "run.sh", "status", "stty.after", "stty.before", "tmux.conf",
                                        "tmux.socket"}));
        ExpectGivenBack(dir, terminal);
    }
}

// The file after the new profile Mine is edited: "Quality", its slider, "Encode In Mono", "High".
std::string EditedWith(const std::string &quality)
{
    const std::string mine =
        SavedNewProfile("Mine", {{"Target", "1"}, {"Quality", quality}, {"Engine", "2"}, {"Mono", "true"}});
    return std::string("[\n").append(mine).append("\n]\n");
}

TEST(terminal_session_test, keyboard_alone_changes_and_saves_the_profile)
{
    TempDir dir;
    const Terminal terminal(dir, {"edit-profile", "Mine", "--profiles", dir.file("profiles.json")});
    ASSERT_TRUE(terminal.shows("(*) Bitrate")) << terminal.screen();
    // Each group of keys is followed by a wait for its effect, so a failure shows at the step that
    // caused it. The slider starts at the default level 4, shown as 60.
    terminal.keys({"Right", "Down"});  // "Quality", then its slider
    ASSERT_TRUE(terminal.shows("Quality: [─────────█───────]  60")) << terminal.screen();
    // Four steps take level 4 down to 0, shown as 100, and 0 is what the file must hold.
    terminal.keys({"Right", "Right", "Right", "Right"});  // level 0, the right-hand end
    ASSERT_TRUE(terminal.shows("Quality: [────────────────█] 100")) << terminal.screen();
    terminal.keys({"Tab", "Tab", "Space"});  // past "Fast VBR" to "Encode In Mono"
    ASSERT_TRUE(terminal.shows("[x] Encode In Mono")) << terminal.screen();
    terminal.keys({"Up", "Enter", "Down"});  // the engine's list, one entry down
    ASSERT_TRUE(terminal.shows("│ High         │")) << terminal.screen();
    terminal.keys({"Enter"});
    ASSERT_TRUE(terminal.shows("[ High        v]")) << terminal.screen();
    terminal.keys({"o"});
    EXPECT_EQ(terminal.status(), 0) << ReadText(dir.file("err"));
    EXPECT_TRUE(terminal.shows("saved profile \"Mine\" in " + dir.file("profiles.json")));
    EXPECT_EQ(ReadText(dir.file("profiles.json")), EditedWith("0"));
    ExpectGivenBack(dir, terminal);
}

TEST(terminal_session_test, mouse_alone_changes_and_saves_the_profile)
{
    TempDir dir;
    const Terminal terminal(dir, {"edit-profile", "Mine", "--profiles", dir.file("profiles.json")});
    ASSERT_TRUE(terminal.shows("(*) Bitrate")) << terminal.screen();
    terminal.click("( ) Quality");
    // This wait also matters for the search below. Until the slider has changed its label, the
    // only "Quality: [" on the screen is the one in "Engine Quality: [". Afterwards the slider's
    // row is the upper one and is found first.
    ASSERT_TRUE(terminal.shows("Quality: [─────────█───────]  60")) << terminal.screen();
    // The knob dragged to the left end and let go beyond it.
    const Where track = terminal.find("Quality: [");
    // The track begins 10 cells after the start of the label, so 19 is cell 9, where the knob of
    // level 4 stands, and 12 is cell 2. The release at 2 lies on the label itself, left of the
    // track, and must still give level 9, shown as 10.
    terminal.mouse(Mouse::Kind::Press, track.x + 19, track.y);
    terminal.mouse(Mouse::Kind::Drag, track.x + 12, track.y);
    terminal.mouse(Mouse::Kind::Release, track.x + 2, track.y);
    ASSERT_TRUE(terminal.shows("Quality: [█────────────────]  10")) << terminal.screen();
    terminal.click("Encode In Mono");
    ASSERT_TRUE(terminal.shows("[x] Encode In Mono")) << terminal.screen();
    terminal.click("[ Standard");
    ASSERT_TRUE(terminal.shows("│ High         │")) << terminal.screen();
    // Two cells on from the list's border is the first letter of the entry.
    terminal.click("│ High", 2);
    ASSERT_TRUE(terminal.shows("[ High        v]")) << terminal.screen();
    terminal.click("OK");
    EXPECT_EQ(terminal.status(), 0) << ReadText(dir.file("err"));
    EXPECT_EQ(ReadText(dir.file("profiles.json")), EditedWith("9"));
    ExpectGivenBack(dir, terminal);
}

TEST(terminal_session_test, cancel_and_the_close_gadget_leave_the_file_untouched)
{
    const std::string stored = "[{\"name\": \"Mine\", \"Quality\": 7}]\n";
    // Four ways to leave without saving. The search for "[x]" finds the close gadget and not a
    // ticked box, because the title bar is the window's top row; one cell further is the x itself.
    const struct {
        const char *name;
        std::function<void(const Terminal &)> end;
    } cases[] = {
        {"Cancel's letter", [](const Terminal &t) { t.keys({"c"}); }},
        {"Cancel clicked", [](const Terminal &t) { t.click("Cancel"); }},
        {"Esc", [](const Terminal &t) { t.keys({"Escape"}); }},
        {"close gadget clicked", [](const Terminal &t) { t.click("[x]", 1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteText(dir.file("profiles.json"), stored);
        const Terminal terminal(dir, {"edit-profile", "Mine", "--profiles", dir.file("profiles.json")});
        ASSERT_TRUE(terminal.shows("(*) Bitrate")) << terminal.screen();
        // A change has to be pending when the window closes, or an untouched file would prove
        // nothing.
        terminal.keys({"Down", "Down", "Space"});  // "Constant Bitrate" unticked
        ASSERT_TRUE(terminal.shows("[ ] Constant Bitrate")) << terminal.screen();
        c.end(terminal);
        EXPECT_EQ(terminal.status(), 0) << ReadText(dir.file("err"));
        EXPECT_TRUE(terminal.shows("profile \"Mine\" unchanged")) << terminal.screen();
        EXPECT_EQ(ReadText(dir.file("profiles.json")), stored);
        ExpectGivenBack(dir, terminal);
    }
}

// Starts at 30 x 12, too small both ways, and is then enlarged. No key is sent in between, so the
// resize alone must bring up the window.
TEST(terminal_session_test, a_small_terminal_is_told_and_redrawn_when_it_grows)
{
    TempDir dir;
    const Terminal terminal(dir, {"edit-profile", "Mine", "--profiles", dir.file("profiles.json")}, 30, 12);
    ASSERT_TRUE(terminal.shows("The window needs 42 x 17")) << terminal.screen();
    EXPECT_EQ(terminal.screen().find("Editing profile"), std::string::npos);
    // Goes to the same server through its socket, again without TMUX in the environment.
    EXPECT_EQ(RunProgram({TMUX_PROGRAM, "-S", dir.file("tmux.socket"), "resize-window", "-x", "80", "-y", "30"},
                         {"TMUX"})
                  .exitCode,
              0);
    ASSERT_TRUE(terminal.shows("┌[x]─ Editing profile: Mine")) << terminal.screen();
    terminal.keys({"Escape"});
    EXPECT_EQ(terminal.status(), 0) << ReadText(dir.file("err"));
}

TEST(terminal_session_test, the_terminal_is_given_back_when_korvane_dies_of_a_signal)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        const Terminal terminal(dir, {"edit-profile", "Mine", "--profiles", dir.file("profiles.json")});
        ASSERT_TRUE(terminal.shows("(*) Bitrate")) << terminal.screen();
        // The window is already shown, so the terminal's settings and modes have been changed when
        // the signal arrives.
        ASSERT_EQ(::kill(terminal.pid(), signal), 0);
        // The shell reports a program ended by a signal as 128 plus its number: 130 for SIGINT,
        // which is 2, and 143 for SIGTERM, which is 15. Restoring the terminal must therefore not
        // turn the death into an ordinary exit code.
        const int status = terminal.status();
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer reports a segmentation fault itself and exits.
        if (signal == SIGSEGV)
            EXPECT_NE(status, 0);
        else
#endif
            EXPECT_EQ(status, 128 + signal);
        ExpectGivenBack(dir, terminal);
        EXPECT_FALSE(std::filesystem::exists(dir.file("profiles.json")));
    }
}

TEST(terminal_session_test, refuses_without_a_terminal_and_points_to_script)
{
    TempDir dir;
    const std::string advice = "; give the user's actions with --script FILE instead\n";
    // RunProgram gives the program /dev/null as its standard input, so that is the stream refused
    // here.
    const RunResult piped = RunProgram({Korvane, "edit-profile", "Mine", "--profiles", dir.file("profiles.json")});
    EXPECT_EQ(piped.exitCode, 1);
    EXPECT_EQ(piped.err, "korvane: the editor window needs a terminal, but standard input is not a terminal" + advice);

    // Here standard input is the terminal and only the output goes to a file, which reaches the
    // second of the two refusals.
    const Terminal terminal(dir, {"edit-profile", "Mine", "--profiles", dir.file("profiles.json")}, 80, 30,
                            "> " + Quoted(dir.file("out")));
    EXPECT_EQ(terminal.status(), 1);
    EXPECT_EQ(ReadText(dir.file("err")),
              "korvane: the editor window needs a terminal, but standard output is not a terminal" + advice);
    // Both runs were given this path, and neither may have created the file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("profiles.json")));
}

}  // namespace
