// The window view: the screen drawn from the window's tree, and what lies under each of its cells.
#include "terminal/window_view.h"

#include <algorithm>
#include <string>

#include "terminal/object_attributes.h"
#include "terminal/utf8.h"
#include "terminal/window_layout.h"
#include "terminal/window_painter.h"

namespace sim::terminal {

// Filters Desktop::visibleGadgets and keeps its order and labels. Gadgets on a page that is not
// shown are absent there, and so here too.
std::vector<VisibleGadget> Focusable(const Desktop &desktop)
{
    std::vector<VisibleGadget> gadgets;
    for (const VisibleGadget &g : desktop.visibleGadgets())
        switch (g.object->kind) {
        case ObjectKind::RadioButton:
        case ObjectKind::Slider:
        case ObjectKind::CheckBox:
        case ObjectKind::Chooser:
        case ObjectKind::Button: gadgets.push_back(g); break;
        default: break;
        }
    return gadgets;
}

// Does all the work once: measure, place, paint. The view does not follow later changes of the
// tree or the interaction; a new one has to be built. Without a window only the title bar is
// drawn, and there are no areas.
WindowView::WindowView(Desktop &desktop, const Interaction &interaction, int columns, int rows)
    : canvas_(columns, rows)
{
    Object *window = desktop.window();
    canvas_.text(0, 0, std::u32string(static_cast<size_t>(canvas_.width()), U' '), Reverse);
    if (window == nullptr)
        return;
    canvas_.text(1, 0, Text(window, WA_ScreenTitle), Reverse, canvas_.width() - 1);

    Layout layout(desktop);
    Size size = layout.measure(window);
    // A window whose height is not locked is as high as the terminal lets it be.
    if (!window->get(WINDOW_LockHeight))
        size.h = std::max(size.h, canvas_.height() - 1);
    // The extra row is the screen's title bar above the window. Nothing is placed in this case, so
    // no cell answers to a gadget.
    if (size.w > canvas_.width() || size.h + 1 > canvas_.height()) {
        fits_ = false;
        tooSmall(size.w, size.h + 1);
        return;
    }
    // On 80 x 24 cells a centred window of 40 x 11 gets column (80 - 40) / 2 = 20 and row 1 + (23
    // - 11) / 2 = 7. Otherwise it sits at the left, right below the title bar.
    const bool centred = window->get(WINDOW_Position) == WPOS_CENTERSCREEN;
    const Rect frame{centred ? (canvas_.width() - size.w) / 2 : 0,
                     centred ? 1 + (canvas_.height() - 1 - size.h) / 2 : 1, size.w, size.h};
    std::vector<Placed> placed;
    layout.place(window, "", frame, placed);

    Painter painter(canvas_, desktop, layout, interaction, areas_, tracks_);
    for (const Placed &p : placed)
        painter.paint(p);
    // A second pass, because gadgets painted after the chooser would otherwise cover its open
    // list.
    for (const Placed &p : placed)
        if (p.gadget.object == interaction.list)
            painter.list(p);
}

void WindowView::tooSmall(int columns, int rows)
{
    const std::u32string message =
        Decode("The window needs " + std::to_string(columns) + " x " + std::to_string(rows) +
               " characters, the terminal has " + std::to_string(canvas_.width()) + " x " +
               std::to_string(canvas_.height()) + ". Enlarge it, or press Esc to close the window.");
    // Word by word, as many to a line as fit.
    const int width = std::max(canvas_.width() - 2, 1);
    std::u32string line;
    int y = 2;
    for (size_t start = 0; start < message.size();) {
        // The last word has no blank after it, so the search result is brought down to the
        // message's length; the next start then lies past the end and stops the loop.
        const size_t end = std::min(message.find(U' ', start), message.size());
        const std::u32string word = message.substr(start, end - start);
        // The 1 counts the blank between words. A word wider than the line is still taken when the
        // line is empty, which avoids writing an empty line first.
        if (!line.empty() && Width(line) + 1 + Width(word) > width) {
            canvas_.text(1, y++, line, Plain, width);
            line.clear();
        }
        line += (line.empty() ? U"" : U" ") + word;
        start = end + 1;
    }
    // The loop writes a line only when the next word doesn't fit, so the last line is still
    // waiting here.
    canvas_.text(1, y, line, Plain, width);
}

Spot WindowView::at(int x, int y) const
{
    // Searches from the last area back, so that what was painted on top is found first.
    for (auto a = areas_.rbegin(); a != areas_.rend(); ++a) {
        if (!a->rect.contains(x, y))
            continue;
        Spot spot = a->spot;
        // The painter stores 0 for a slider; its value depends on the column and is worked out
        // here.
        if (spot.gadget.object != nullptr && spot.gadget.object->kind == ObjectKind::Slider)
            spot.value = levelAt(spot.gadget.object, x);
        return spot;
    }
    return {};
}

// The reverse of the painter's Position. A slider without a track in this view yields its current
// level.
LONG WindowView::levelAt(Object *slider, int x) const
{
    for (const Track &t : tracks_) {
        if (t.slider != slider)
            continue;
        const LONG low = Number(slider, SLIDER_Min), high = Number(slider, SLIDER_Max);
        int position = std::clamp(x - t.rect.x, 0, t.rect.w - 1);
        if (slider->get(SLIDER_Invert))
            position = t.rect.w - 1 - position;
        if (t.rect.w <= 1 || high <= low)
            return low;
        const long long span = static_cast<long long>(high) - low;
        // Rounds to the nearest level. With 0 to 100 on 11 cells, the cell at offset 3 gives (3 *
        // 100 * 2 + 10) / 20 = 30; inverted, the offset becomes 7 and the level 70.
        return low + static_cast<LONG>((position * span * 2 + (t.rect.w - 1)) / ((t.rect.w - 1) * 2));
    }
    return Number(slider, SLIDER_Level);
}

}  // namespace sim::terminal
