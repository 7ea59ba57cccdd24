// The character canvas: cells put one by one or a text at a time, read back as UTF-8 rows.
#include "terminal/canvas.h"

#include <algorithm>

#include "terminal/utf8.h"

namespace sim::terminal {

// Keeps a fixed grid of cells, stored row after row, that put fills and rows reads back. Negative
// sizes count as 0, which leaves put no cell to write. Longer texts go through put as well, so
// whatever falls outside the grid is dropped cell by cell.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), cells_(static_cast<size_t>(width_ * height_))
{
}

void Canvas::put(int x, int y, char32_t character, unsigned look)
{
    if (x >= 0 && x < width_ && y >= 0 && y < height_)
        cells_[static_cast<size_t>(y * width_ + x)] = {character, look};
}

void Canvas::text(int x, int y, std::u32string_view text, unsigned look, int width)
{
    // A negative width means the whole text.
    const int count = width < 0 ? static_cast<int>(text.size()) : std::min(width, static_cast<int>(text.size()));
    for (int i = 0; i < count; ++i)
        put(x + i, y, text[static_cast<size_t>(i)], look);
}

std::string Canvas::rows() const
{
    std::string all;
    for (int y = 0; y < height_; ++y) {
        std::u32string row;
        for (int x = 0; x < width_; ++x)
            row += at(x, y).character;
        // In a blank row the search gives npos, and adding 1 wraps it to 0, so the whole row is
        // erased and just its newline remains.
        row.erase(row.find_last_not_of(U' ') + 1);
        all += Encode(row) + "\n";
    }
    return all;
}

int Width(std::u32string_view text)
{
    return static_cast<int>(text.size());
}

}  // namespace sim::terminal
