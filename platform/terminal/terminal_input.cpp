// The terminal display with curses: draws each view and passes keys and the mouse to the control.
#include "sim/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>

#include "terminal/window_control.h"

namespace sim {

namespace {

using terminal::Key;
using terminal::Mouse;

// The signals that end the process; the terminal is given back before it dies of one.
constexpr int Deadly[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction Before[std::size(Deadly)];
volatile sig_atomic_t Taken = 0;
SCREEN *Screen = nullptr;

// Presses, releases and motion while a button is down, reported as ESC [ < button ; x ; y M (m for
// a release). The reports are read here rather than by curses, which hands out reports that arrive
// together out of their order and so loses a quick click.
constexpr char MouseReportsOn[] = "\033[?1002h\033[?1006h";
constexpr char MouseReportsOff[] = "\033[?1006l\033[?1002l";
constexpr char MouseReportStart[] = "\033[<";

void RestoreHandlers()
{
    for (size_t i = 0; i < std::size(Deadly); ++i)
        sigaction(Deadly[i], &Before[i], nullptr);
}

void GiveBack()
{
    if (!Taken)
        return;
    Taken = 0;
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, MouseReportsOff, sizeof MouseReportsOff - 1);
    endwin();
}

// endwin is not safe in a signal handler, but the process is dying anyway, and a terminal left in
// raw mode on the alternate screen is worse.
void OnDeadlySignal(int signal)
{
    GiveBack();
    // Then the signal does what it would have done without the display.
    RestoreHandlers();
    raise(signal);
}

void InstallHandlers()
{
    struct sigaction handler {};
    handler.sa_handler = OnDeadlySignal;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESETHAND;
    for (size_t i = 0; i < std::size(Deadly); ++i)
        sigaction(Deadly[i], &handler, &Before[i]);
}

chtype Attributes(unsigned look)
{
    return (look & terminal::Reverse ? A_REVERSE : 0) | (look & terminal::Underline ? A_UNDERLINE : 0) |
           (look & terminal::Bold ? A_BOLD : 0);
}

// Without UTF-8 the frames take the terminal's line-drawing characters and other letters a '?'.
chtype Narrow(char32_t c)
{
    switch (c) {
    case U'─': return ACS_HLINE;
    case U'│': return ACS_VLINE;
    case U'┌': return ACS_ULCORNER;
    case U'┐': return ACS_URCORNER;
    case U'└': return ACS_LLCORNER;
    case U'┘': return ACS_LRCORNER;
    case U'█': return ACS_BLOCK;
    default: return '?';
    }
}

// Curses numbers the terminal's extended keys from KEY_MAX on.
int UnusedKeyCode()
{
    for (int code = KEY_MAX + 1;; ++code) {
        char *bound = keybound(code, 0);
        if (bound == nullptr)
            return code;
        std::free(bound);
    }
}

class TerminalInput final : public UserInput {
public:
    TerminalInput() = default;
    TerminalInput(const TerminalInput &) = delete;
    TerminalInput &operator=(const TerminalInput &) = delete;
    ~TerminalInput() override
    {
        if (!started_)
            return;
        GiveBack();
        RestoreHandlers();
        if (Screen != nullptr)
            delscreen(Screen);
        Screen = nullptr;
        std::setlocale(LC_CTYPE, locale_.c_str());
    }

    bool nextBatch(Desktop &desktop) override
    {
        if (desktop.window() == nullptr)
            return false;
        if (!started_ && !start(desktop))
            return false;
        for (;;) {
            const terminal::WindowView view = control_.show(desktop, COLS, LINES);
            draw(view.canvas());
            wint_t c = 0;
            errno = 0;
            const int got = get_wch(&c);
            if (got == ERR) {
                if (errno == EINTR || errno == EILSEQ)  // a signal, or bytes that are no character
                    continue;
                desktop.fail("the terminal's input ended");
                return false;
            }
            if (got == KEY_CODE_YES ? special(desktop, view, c) : typed(desktop, view, c))
                return true;
        }
    }

private:
    bool start(Desktop &desktop)
    {
        locale_ = std::setlocale(LC_CTYPE, nullptr);
        std::setlocale(LC_CTYPE, "");
        utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        InstallHandlers();
        static const bool atExit = std::atexit(GiveBack) == 0;
        (void)atExit;
        Screen = newterm(nullptr, stdout, stdin);
        if (Screen == nullptr) {
            RestoreHandlers();
            desktop.fail("the terminal (TERM=" + std::string(std::getenv("TERM") ? std::getenv("TERM") : "") +
                         ") cannot be used");
            return false;
        }
        started_ = true;
        Taken = 1;
        cbreak();
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        curs_set(0);
        set_escdelay(25);
        mouseReport_ = UnusedKeyCode();
        define_key(MouseReportStart, mouseReport_);
        std::fputs(MouseReportsOn, stdout);
        std::fflush(stdout);
        return true;
    }

    void draw(const terminal::Canvas &canvas)
    {
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                const terminal::Cell &cell = canvas.at(x, y);
                if (!utf8_ && cell.character >= 0x80) {
                    mvaddch(y, x, Narrow(cell.character) | Attributes(cell.look));
                    continue;
                }
                const wchar_t text[] = {static_cast<wchar_t>(cell.character), L'\0'};
                cchar_t wide;
                setcchar(&wide, text, static_cast<attr_t>(Attributes(cell.look)), 0, nullptr);
                mvadd_wch(y, x, &wide);
            }
        }
        refresh();
    }

    bool special(Desktop &desktop, const terminal::WindowView &view, wint_t code)
    {
        switch (code) {
        case KEY_UP: return control_.key(desktop, view, Key::Up);
        case KEY_DOWN: return control_.key(desktop, view, Key::Down);
        case KEY_LEFT: return control_.key(desktop, view, Key::Left);
        case KEY_RIGHT: return control_.key(desktop, view, Key::Right);
        case KEY_BTAB: return control_.key(desktop, view, Key::BackTab);
        case KEY_ENTER: return control_.key(desktop, view, Key::Act);
        default:
            if (static_cast<int>(code) == mouseReport_) {
                const std::optional<Mouse> mouse = ReadMouseReport();
                return mouse && control_.mouse(desktop, view, *mouse);
            }
            return false;  // KEY_RESIZE among them: the next round draws anew
        }
    }

    // The rest of a mouse report after its start; the left button's only. The terminal writes a
    // report at once, so a report cut short is not waited for long.
    static std::optional<Mouse> ReadMouseReport()
    {
        int numbers[3] = {};
        int count = 0;
        wint_t c = 0;
        timeout(100);
        for (;;) {
            if (get_wch(&c) != OK)
                break;
            if (c >= L'0' && c <= L'9' && numbers[count] < 100000)
                numbers[count] = numbers[count] * 10 + static_cast<int>(c - L'0');
            else if (c == L';' && count < 2)
                ++count;
            else
                break;
        }
        timeout(-1);
        if (count != 2 || (c != L'M' && c != L'm') || numbers[1] < 1 || numbers[2] < 1)
            return std::nullopt;
        const int button = numbers[0] & ~(4 | 8 | 16);  // without Shift, Meta and Control
        const int x = numbers[1] - 1, y = numbers[2] - 1;
        if (button == 0)
            return Mouse{c == L'M' ? Mouse::Kind::Press : Mouse::Kind::Release, x, y};
        if (button == 32 && c == L'M')
            return Mouse{Mouse::Kind::Drag, x, y};
        return std::nullopt;
    }

    bool typed(Desktop &desktop, const terminal::WindowView &view, wint_t c)
    {
        switch (c) {
        case L'\t': return control_.key(desktop, view, Key::Tab);
        case L' ':
        case L'\r':
        case L'\n': return control_.key(desktop, view, Key::Act);
        case 0x1B: return control_.key(desktop, view, Key::Escape);
        default: return c > L' ' && control_.letter(desktop, view, static_cast<char32_t>(c));
        }
    }

    terminal::WindowControl control_;
    int mouseReport_ = 0;  // the key code curses gives for a report's start
    bool started_ = false;
    bool utf8_ = false;
    std::string locale_;
};

}  // namespace

std::string TerminalUnavailable()
{
    if (!isatty(STDIN_FILENO))
        return "standard input is not a terminal";
    if (!isatty(STDOUT_FILENO))
        return "standard output is not a terminal";
    const char *term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0)
        return "the terminal type (TERM) does not allow drawing";
    return "";
}

std::unique_ptr<UserInput> MakeTerminalInput()
{
    return std::make_unique<TerminalInput>();
}

}  // namespace sim
