// Drawing each kind of object, the frames and an open chooser list.
#include "terminal/window_painter.h"

#include <algorithm>

#include "terminal/object_attributes.h"
#include "terminal/utf8.h"

namespace sim::terminal {

namespace {

// Draws the text first and then puts the shortcut character over it once more, underlined. A
// shortcut index below 0 means there is none, and a width below 0 means no limit. With a limit, a
// shortcut at or beyond it is left out, so that it can't land outside the gadget's cells.
void PutMarked(Canvas &canvas, int x, int y, const Marked &marked, unsigned look, int width = -1)
{
    canvas.text(x, y, marked.text, look, width);
    if (marked.shortcut >= 0 && (width < 0 || marked.shortcut < width))
        canvas.put(x + marked.shortcut, y, marked.text[static_cast<size_t>(marked.shortcut)], look | Underline);
}

// Where a level sits on a track of the given number of cells, from its left end.
int Position(LONG level, LONG low, LONG high, bool invert, int cells)
{
    // A range without extent or a single cell has one possible position. Returning here also keeps
    // the division below from dividing by a span of 0.
    if (high <= low || cells <= 1)
        return 0;
    // The arithmetic is done in 64 bits, since the difference of two LONG values may not fit in a
    // LONG. The level is held within the range, so the knob can't leave the track.
    const long long span = static_cast<long long>(high) - low;
    const long long steps = std::clamp<long long>(static_cast<long long>(level) - low, 0, span);
    // Doubling both sides and adding the span rounds to the nearest cell instead of down. Level 5
    // of 0 to 10 on 10 cells gives (5 * 9 * 2 + 10) / 20 = 5; inverted, it is 9 - 5 = 4.
    const int position = static_cast<int>((steps * (cells - 1) * 2 + span) / (span * 2));
    return invert ? cells - 1 - position : position;
}

void Frame(Canvas &canvas, Rect r)
{
    for (int x = r.x + 1; x < r.x + r.w - 1; ++x) {
        canvas.put(x, r.y, U'─');
        canvas.put(x, r.y + r.h - 1, U'─');
    }
    for (int y = r.y + 1; y < r.y + r.h - 1; ++y) {
        canvas.put(r.x, y, U'│');
        canvas.put(r.x + r.w - 1, y, U'│');
    }
    canvas.put(r.x, r.y, U'┌');
    canvas.put(r.x + r.w - 1, r.y, U'┐');
    canvas.put(r.x, r.y + r.h - 1, U'└');
    canvas.put(r.x + r.w - 1, r.y + r.h - 1, U'┘');
}

// Blanks every cell of the rectangle, so that nothing drawn there earlier shows through.
void Clear(Canvas &canvas, Rect r)
{
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            canvas.put(x, y, U' ');
}

}  // namespace

// Draws one object only and does not descend into its children; each of them needs a Placed of its
// own. A layout without a frame and a page have nothing of their own to draw.
void Painter::paint(const Placed &p)
{
    Object *o = p.gadget.object;
    switch (o->kind) {
    case ObjectKind::Window: window(p); break;
    case ObjectKind::Layout:
        if (Framed(o))
            group(p);
        break;
    case ObjectKind::Label: canvas_.text(p.rect.x, p.rect.y, Text(o, LABEL_Text), Plain, p.rect.w); break;
    case ObjectKind::RadioButton: radio(p); break;
    case ObjectKind::CheckBox: checkBox(p); break;
    case ObjectKind::Button: button(p); break;
    case ObjectKind::Chooser: chooser(p); break;
    case ObjectKind::Slider: slider(p); break;
    case ObjectKind::Page: break;
    }
}

// Must run after everything else is painted: it wipes the cells beneath it, and its areas have to
// come last in the list to win in WindowView::at.
void Painter::list(const Placed &chooser)
{
    const std::vector<std::u32string> entries = Entries(chooser.gadget.object, CHOOSER_LabelArray);
    const int h = static_cast<int>(entries.size()) + 2;
    const Rect at = chooser.rect;
    // The list goes below if its last row still fits. With 24 rows, a chooser at row 20 and 5
    // entries, the height is 7 and 20 + 1 + 7 exceeds 24, so it starts at 20 - 7 = 13. Row 0 stays
    // free for the screen's title bar.
    const Rect box{at.x, at.y + 1 + h <= canvas_.height() ? at.y + 1 : std::max(at.y - h, 1), at.w, h};
    Clear(canvas_, box);
    Frame(canvas_, box);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        std::u32string entry = U" " + entries[static_cast<size_t>(i)];
        // Filling the entry up to the inner width makes the highlight span the whole row; a longer
        // entry is cut. The lower bound of 0 matters because a negative width would turn into a
        // huge size.
        entry.resize(static_cast<size_t>(std::max(box.w - 2, 0)), U' ');
        canvas_.text(box.x + 1, box.y + 1 + i, entry, i == now_.listEntry ? Reverse : Plain);
        area({box.x + 1, box.y + 1 + i, box.w - 2, 1}, Spot::Kind::ListEntry, chooser.gadget, i);
    }
}

void Painter::window(const Placed &p)
{
    Object *o = p.gadget.object;
    const Rect r = p.rect;
    Frame(canvas_, r);
    int x = r.x + 1;
    if (o->get(WA_CloseGadget)) {
        canvas_.text(x, r.y, U"[x]");
        area({x, r.y, 3, 1}, Spot::Kind::CloseGadget, p.gadget, 0);
        x += 4;
    }
    // The first column the title may not use, leaving a cell of frame before the depth gadget or
    // the corner. At x 0 and width 40, the depth gadget takes columns 36 to 38 and the end is 35;
    // without it the end is 38.
    const int end = r.x + r.w - 1 - (o->get(WA_DepthGadget) ? 4 : 1);
    const std::u32string title = Text(o, WA_Title);
    if (!title.empty())
        canvas_.text(x, r.y, U" " + title + U" ", Bold, end - x);
    if (o->get(WA_DepthGadget))
        canvas_.text(r.x + r.w - 4, r.y, U"[=]");
}

void Painter::group(const Placed &p)
{
    Frame(canvas_, p.rect);
    const std::u32string label = Text(p.gadget.object, LAYOUT_Label);
    if (!label.empty())
        canvas_.text(p.rect.x + 2, p.rect.y, U" " + label + U" ", Plain, p.rect.w - 4);
}

void Painter::radio(const Placed &p)
{
    Object *o = p.gadget.object;
    const Rect r = p.rect;
    const std::vector<std::u32string> entries = Entries(o, GA_Text);
    const LONG selected = Number(o, RADIOBUTTON_Selected);
    // One row per choice, stopping at the rows given. The index is stored as the area's value,
    // which is how a click on a row later tells which choice was meant.
    for (LONG i = 0; i < static_cast<LONG>(entries.size()) && i < r.h; ++i) {
        const Marked entry = Unmarked(entries[static_cast<size_t>(i)]);
        // Only the selected choice shows the focus; the others stay plain even when the gadget has
        // it.
        const unsigned look = i == selected ? focused(o) : Plain;
        canvas_.text(r.x, r.y + i, i == selected ? U"(*) " : U"( ) ", look, r.w);
        PutMarked(canvas_, r.x + 4, r.y + i, entry, look, r.w - 4);
        // The area ends with the text, 4 cells of mark included, so the blank space to its right
        // does not belong to the choice.
        area({r.x, r.y + i, std::min(r.w, Width(entry.text) + 4), 1}, Spot::Kind::Gadget, p.gadget, i);
    }
}

void Painter::checkBox(const Placed &p)
{
    Object *o = p.gadget.object;
    const Rect r = p.rect;
    const Marked text = Unmarked(Text(o, GA_Text));
    canvas_.text(r.x, r.y, o->get(GA_Selected) ? U"[x] " : U"[ ] ", focused(o), r.w);
    PutMarked(canvas_, r.x + 4, r.y, text, focused(o), r.w - 4);
    area({r.x, r.y, std::min(r.w, Width(text.text) + 4), 1}, Spot::Kind::Gadget, p.gadget, 0);
}

void Painter::button(const Placed &p)
{
    const Rect r = p.rect;
    const Marked text = Unmarked(Text(p.gadget.object, GA_Text));
    const unsigned look = focused(p.gadget.object);
    // The brackets and the blanks between them are drawn first, then the text over them. A text of
    // 2 cells in a width of 10 starts at column (10 - 2) / 2 = 4, and no text starts before column
    // 1, where it would cover the bracket.
    canvas_.text(r.x, r.y, std::u32string(U"[").append(static_cast<size_t>(std::max(r.w - 2, 0)), U' ').append(U"]"),
                 look);
    PutMarked(canvas_, r.x + std::max(1, (r.w - Width(text.text)) / 2), r.y, text, look, r.w - 2);
    area({r.x, r.y, r.w, 1}, Spot::Kind::Gadget, p.gadget, 0);
}

void Painter::chooser(const Placed &p)
{
    Object *o = p.gadget.object;
    const std::vector<std::u32string> entries = Entries(o, CHOOSER_LabelArray);
    // A negative index becomes a very large unsigned number, so the single comparison below
    // rejects it as well, and the chooser shows no entry.
    const auto active = static_cast<size_t>(Number(o, CHOOSER_Active));
    std::u32string shown = active < entries.size() ? entries[active] : U"";
    // The brackets, blanks and arrow take 5 cells; a width of 12 leaves 7 for the entry, padded or
    // cut to that.
    shown.resize(static_cast<size_t>(std::max(p.rect.w - 5, 0)), U' ');
    canvas_.text(p.rect.x, p.rect.y, U"[ " + shown + U" v]", focused(o));
    area({p.rect.x, p.rect.y, p.rect.w, 1}, Spot::Kind::Gadget, p.gadget, 0);
}

void Painter::slider(const Placed &p)
{
    Object *o = p.gadget.object;
    const Rect r = p.rect;
    // During a drag the level comes from the interaction, as the tree keeps the old one until the
    // slide is carried out.
    const LONG level = now_.dragged == o ? now_.dragLevel : Number(o, SLIDER_Level);
    const int textWidth = layout_.levelWidth(o);
    // Two brackets and one blank take 3 cells. With a width of 20 and a text width of 4, the track
    // has 13 cells, the closing bracket is at column 14 and the text starts at column 16.
    const int cells = std::max(r.w - 3 - textWidth, 1);
    const unsigned look = focused(o);
    canvas_.put(r.x, r.y, U'[', look);
    for (int i = 0; i < cells; ++i)
        canvas_.put(r.x + 1 + i, r.y, U'─', look);
    const bool invert = o->get(SLIDER_Invert) != 0;
    const int knob = Position(level, Number(o, SLIDER_Min), Number(o, SLIDER_Max), invert, cells);
    canvas_.put(r.x + 1 + knob, r.y, U'█', look);
    canvas_.put(r.x + 1 + cells, r.y, U']', look);
    // If the slider has a level hook, this calls it and records the call, so each painting does
    // both.
    const std::u32string text = Decode(desktop_.levelText(o, level));
    // Shorter texts are moved right, so that the text keeps its right edge while the level
    // changes.
    const int textX = r.x + cells + 3 + std::max(textWidth - Width(text), 0);
    canvas_.text(textX, r.y, text, Plain, r.x + r.w - textX);
    // WindowView::levelAt turns a column back into a level with this rectangle, so it must cover
    // exactly the cells that the knob can take. The area below also includes the brackets.
    tracks_.push_back({o, {r.x + 1, r.y, cells, 1}});
    area({r.x, r.y, cells + 2, 1}, Spot::Kind::Gadget, p.gadget, 0);
}

}  // namespace sim::terminal
