// The simulated user as a person at a terminal: the open window drawn with curses, worked with the
// mouse and the keyboard. One user action is one batch. Built in platform_terminal, apart from the
// rest of the stand-in, since it needs curses.
#pragma once

#include <memory>
#include <string>

#include "sim/desktop.h"

namespace sim {

// Why the terminal display cannot run here, such as "standard input is not a terminal"; empty
// when it can.
std::string TerminalUnavailable();

// The display takes the terminal at the first wait and gives it back when it is destroyed, or
// when the process ends or dies of a signal.
std::unique_ptr<UserInput> MakeTerminalInput();

}  // namespace sim
