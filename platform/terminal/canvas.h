// A grid of character cells, each with its look, on which the window is drawn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// The cells a text takes, one a character.
int Width(std::u32string_view text);

}  // namespace sim::terminal
