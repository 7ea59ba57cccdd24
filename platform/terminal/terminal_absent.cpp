// A build without curses, such as a cross build: there is no terminal display to offer.
#include "sim/terminal.h"

namespace sim {

std::string TerminalUnavailable()
{
    return "this build has no terminal display (it was made without curses)";
}

std::unique_ptr<UserInput> MakeTerminalInput()
{
    return nullptr;
}

}  // namespace sim
