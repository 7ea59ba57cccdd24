// The open window as a terminal shows it: laid out from the window's own object tree, drawn on a
// grid of character cells, and asked what lies under a cell. Knows neither the editor nor curses.
#pragma once

#include <vector>

#include "sim/desktop.h"
#include "system/object_tree.h"
#include "terminal/canvas.h"

namespace sim::terminal {

// The gadgets that can hold the input focus, in the order of the tree: the shown radio buttons,
// sliders, checkboxes, choosers and buttons.
std::vector<VisibleGadget> Focusable(const Desktop &desktop);

// What the person is in the middle of, which the tree does not hold.
struct Interaction {
    Object *focus = nullptr;
    Object *list = nullptr;    // the chooser whose list is open
    LONG listEntry = 0;        // the entry that list highlights
    Object *dragged = nullptr;  // the slider whose knob follows the mouse
    LONG dragLevel = 0;
};

// What lies under a cell of the screen.
struct Spot {
    enum class Kind { Nothing, CloseGadget, Gadget, ListEntry } kind = Kind::Nothing;
    VisibleGadget gadget{nullptr, {}};
    LONG value = 0;  // the radio button's index, the list's entry, the slider's level there

    bool operator==(const Spot &other) const
    {
        return kind == other.kind && gadget.object == other.gadget.object && value == other.value;
    }
};

// The whole screen at one moment: the screen's title bar, the window centred below it, an open
// chooser list on top. The window is as wide as WA_InnerWidth at 8 pixels a column, or as its
// contents need; as high as its contents need when its height is locked, else as the terminal.
class WindowView {
public:
    WindowView(Desktop &desktop, const Interaction &interaction, int columns, int rows);

    const Canvas &canvas() const { return canvas_; }
    // FALSE: the terminal is too small, and the canvas says so instead of showing the window.
    bool fits() const { return fits_; }
    Spot at(int x, int y) const;
    // The level that a shown slider takes for a column, beyond its ends at the nearer end.
    LONG levelAt(Object *slider, int x) const;

    struct Area {
        Rect rect;
        Spot spot;
    };
    struct Track {
        Object *slider;
        Rect rect;  // the cells between the brackets
    };

private:
    void tooSmall(int columns, int rows);

    Canvas canvas_;
    bool fits_ = true;
    std::vector<Area> areas_;  // later ones lie on top
    std::vector<Track> tracks_;
};

}  // namespace sim::terminal
