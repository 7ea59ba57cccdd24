// Where the simulated user's actions come from, as the machine asks for them when a task waits.
#pragma once

#include <string>

namespace sim {

class Desktop;

// Where the simulated user's actions come from: a script, or a person at a terminal.
class UserInput {
public:
    virtual ~UserInput() = default;
    // Carries out the next batch of actions on the desktop. FALSE: no input is left.
    virtual bool nextBatch(Desktop &desktop) = 0;
    // What was never played because no one waited for it any more; empty when all was.
    virtual std::string unplayed() const { return {}; }
};

}  // namespace sim
