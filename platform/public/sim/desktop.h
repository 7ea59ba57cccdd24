// The simulated user: the open window as a person sees it, what they can find and act on, and
// where their actions come from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/machine.h"
#include "sim/user_input.h"

struct Object;  // of the machine's intuition; opaque here

namespace sim {

// A gadget that can be seen: not on a hidden page.
struct VisibleGadget {
    Object *object;
    std::string label;  // the text of its label image, if it has one
};

class Desktop {
public:
    explicit Desktop(Machine::State &state) : s_(state) {}

    // The open window, or NULL.
    Object *window() const;
    std::vector<VisibleGadget> visibleGadgets() const;

    // Each action changes the gadget as the real toolkit would and queues the events it would
    // queue. The result is empty on success, else what was wrong.
    std::string click(std::string_view name);                           // radio choice, checkbox, button
    std::string slide(std::string_view label, LONG level);              // a slider, by its label
    std::string choose(std::string_view label, std::string_view entry);  // a chooser entry, by the label
    std::string close();                                                // the close gadget
    // The same actions on a gadget of visibleGadgets(), for a user who points at it rather than
    // naming it; the actions above find their gadget and call these.
    std::string click(const VisibleGadget &gadget, LONG choice = 0);  // choice: a radio button's index
    std::string slide(const VisibleGadget &slider, LONG level);
    std::string choose(const VisibleGadget &chooser, LONG entry);
    // Queues an event of any kind, such as the toolkit's own (window activation, a key).
    std::string queue(ULONG event);

    // The open window's object tree, one object a line: its class, the attributes it was made
    // with, how its container holds it, and what it shows now.
    std::string describe();

    // The slider's level text: its hook's number for the level, in its level format; by default
    // for the level it has.
    std::string levelText(Object *slider);
    std::string levelText(Object *slider, LONG level);

    // Ends the input with a message; the machine then closes the window.
    void fail(std::string message);

private:
    void released(Object *gadget);
    Machine::State &s_;
};

}  // namespace sim
