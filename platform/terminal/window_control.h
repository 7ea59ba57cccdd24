// What keys and the mouse do to the window: the focus, an open chooser list and a dragged knob are
// kept here; every change of a gadget is an action of the desktop, so that it queues exactly the
// events that the scripted user's action queues.
#pragma once

#include "terminal/window_view.h"

namespace sim::terminal {

enum class Key { Tab, BackTab, Up, Down, Left, Right, Act, Escape };  // Act: Space or Enter

struct Mouse {
    enum class Kind { Press, Drag, Release } kind;
    int x, y;
};

class WindowControl {
public:
    // The screen now, for a terminal of this size.
    WindowView show(Desktop &desktop, int columns, int rows);

    // Each gives TRUE when it carried out an action of the desktop, FALSE when it changed only
    // what is shown (the focus, an open list, a knob being dragged) or nothing. The view is the
    // one last shown.
    bool key(Desktop &desktop, const WindowView &view, Key key);
    bool letter(Desktop &desktop, const WindowView &view, char32_t letter);  // a button's underscored letter
    bool mouse(Desktop &desktop, const WindowView &view, const Mouse &mouse);

private:
    // Forgets the focus, the open list and the dragged knob of gadgets no longer shown; the
    // focus falls to the first shown.
    void keepShown(const Desktop &desktop);
    bool act(Desktop &desktop, const Spot &spot);
    void moveFocus(const std::vector<VisibleGadget> &gadgets, int step, bool tabCycleOnly);

    Interaction now_;
    Spot pressed_;  // where the button went down
};

}  // namespace sim::terminal
