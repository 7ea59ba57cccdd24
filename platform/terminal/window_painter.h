// The painter: draws the laid-out window on the canvas and notes which gadget lies where.
#pragma once

#include <vector>

#include "sim/desktop.h"
#include "terminal/canvas.h"
#include "terminal/window_layout.h"
#include "terminal/window_view.h"

namespace sim::terminal {

// Draws what the layout placed, and notes what lies where for the mouse.
class Painter {
public:
    Painter(Canvas &canvas, Desktop &desktop, Layout &layout, const Interaction &interaction,
            std::vector<WindowView::Area> &areas, std::vector<WindowView::Track> &tracks)
        : canvas_(canvas), desktop_(desktop), layout_(layout), now_(interaction), areas_(areas), tracks_(tracks)
    {
    }

    void paint(const Placed &p);

    // The open list lies over everything, below its chooser, or above it where there is no room.
    void list(const Placed &chooser);

private:
    unsigned focused(const Object *o) const { return now_.focus == o ? Reverse : Plain; }

    void area(Rect r, Spot::Kind kind, const VisibleGadget &g, LONG value) { areas_.push_back({r, {kind, g, value}}); }

    // The title bar: close gadget, title, depth gadget.
    void window(const Placed &p);

    void group(const Placed &p);
    void radio(const Placed &p);
    void checkBox(const Placed &p);
    void button(const Placed &p);
    void chooser(const Placed &p);

    // The track between brackets with the knob at the level, then the level text; a knob being
    // dragged shows where it would be let go.
    void slider(const Placed &p);

    Canvas &canvas_;
    Desktop &desktop_;
    Layout &layout_;
    const Interaction &now_;
    std::vector<WindowView::Area> &areas_;
    std::vector<WindowView::Track> &tracks_;
};

}  // namespace sim::terminal
