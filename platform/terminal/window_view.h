// The open window as a terminal shows it: laid out from the window's own object tree, drawn on a
// grid of character cells, and asked what lies under a cell. Knows neither the editor nor curses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/desktop.h"
#include "system/object_tree.h"

namespace sim::terminal {

enum Look : unsigned { Plain = 0, Reverse = 1, Underline = 2, Bold = 4 };

struct Cell {
    char32_t character = U' ';
    unsigned look = Plain;
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// A grid of cells, one character each; whatever falls outside it is dropped.
class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    const Cell &at(int x, int y) const { return cells_[static_cast<size_t>(y * width_ + x)]; }
    void put(int x, int y, char32_t character, unsigned look = Plain);
    // At most width cells of the text (all of it when width < 0).
    void text(int x, int y, std::u32string_view text, unsigned look = Plain, int width = -1);
    // Rows in UTF-8, each without its trailing blanks and ended by a line feed.
    std::string rows() const;

private:
    int width_, height_;
    std::vector<Cell> cells_;
};

// UTF-8 both ways; a byte that is not UTF-8 becomes U+FFFD.
std::u32string Decode(std::string_view utf8);
std::string Encode(std::u32string_view text);

// An object's attribute as a text (UTF-8 decoded; empty for NULL) or as a 32-bit number.
std::u32string Text(const Object *o, Tag tag);
LONG Number(const Object *o, Tag tag);
// The entries of a label array, such as a radio button's or a chooser's.
std::vector<std::u32string> Entries(const Object *o, Tag array);
// The letter after a text's first underscore, the gadget's shortcut; 0 when it has none.
char32_t Shortcut(std::u32string_view text);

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
