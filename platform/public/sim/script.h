// Scripts of the simulated user: one action a line, a blank line ends a batch.
//   click "Quality"                  a radio choice, a checkbox or a button, by its text
//   slide "Bitrate:" 12              a slider, by its label, to a level
//   choose "Engine Quality:" "High"  a chooser, by its label, to an entry
//   close                            the window's close gadget
// Lines starting with '#' are comments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/desktop.h"

namespace sim {

struct ScriptAction {
    enum class Verb { Click, Slide, Choose, Close } verb;
    std::string name;   // the gadget's text or label
    std::string entry;  // choose: the entry
    LONG level = 0;     // slide: the level
    unsigned line = 0;
};

struct Script {
    std::vector<std::vector<ScriptAction>> batches;
    unsigned lines = 0;
    std::string error;  // empty when the script is well formed; else names the line
};

Script ParseScript(std::string_view text);

// Plays a parsed script, one batch per wake-up. An action that cannot be carried out, or the end
// of the script while the window is still open, is an error that names the line.
class ScriptInput final : public UserInput {
public:
    ScriptInput(Script script, std::string name);
    bool nextBatch(Desktop &desktop) override;
    std::string unplayed() const override;

private:
    Script script_;
    std::string name_;
    size_t next_ = 0;
};

}  // namespace sim
