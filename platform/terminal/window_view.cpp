#include "terminal/window_view.h"

#include <algorithm>
#include <map>

namespace sim::terminal {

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
        row.erase(row.find_last_not_of(U' ') + 1);
        all += Encode(row) + "\n";
    }
    return all;
}

std::u32string Decode(std::string_view utf8)
{
    std::u32string text;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x06 ? 2
                              : (lead >> 4) == 0x0E ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
        bool good = length != 0 && i + length <= utf8.size();
        for (size_t k = 1; good && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            good = (next >> 6) == 0x2;
            c = (c << 6) | (next & 0x3Fu);
        }
        text += good ? c : U'\uFFFD';
        i += good ? length : 1;
    }
    return text;
}

std::string Encode(std::u32string_view text)
{
    std::string utf8;
    for (const char32_t c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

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

namespace {

constexpr int PixelsPerColumn = 8;
constexpr int LeastTrack = 10;  // the fewest cells a slider's track gets

int Width(std::u32string_view text)
{
    return static_cast<int>(text.size());
}

// A gadget text without its underscores; the letter after the first is the shortcut.
struct Marked {
    std::u32string text;
    int shortcut = -1;
};

Marked Unmarked(std::u32string_view text)
{
    Marked marked;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != U'_') {
            marked.text += text[i];
        } else if (marked.shortcut < 0 && i + 1 < text.size()) {
            marked.shortcut = Width(marked.text);
        }
    }
    return marked;
}

void PutMarked(Canvas &canvas, int x, int y, const Marked &marked, unsigned look, int width = -1)
{
    canvas.text(x, y, marked.text, look, width);
    if (marked.shortcut >= 0 && (width < 0 || marked.shortcut < width))
        canvas.put(x + marked.shortcut, y, marked.text[static_cast<size_t>(marked.shortcut)], look | Underline);
}

// Where a level sits on a track of the given number of cells, from its left end.
int Position(LONG level, LONG low, LONG high, bool invert, int cells)
{
    if (high <= low || cells <= 1)
        return 0;
    const long long span = static_cast<long long>(high) - low;
    const long long steps = std::clamp<long long>(static_cast<long long>(level) - low, 0, span);
    const int position = static_cast<int>((steps * (cells - 1) * 2 + span) / (span * 2));
    return invert ? cells - 1 - position : position;
}

bool Framed(const Object *o)
{
    return o->kind == ObjectKind::Layout && o->get(LAYOUT_BevelStyle) != 0;
}

LONG WeightOf(const Object::Child &child)
{
    for (const TagItem &attribute : child.childAttributes)
        if (attribute.ti_Tag == CHILD_WeightedHeight)
            return static_cast<LONG>(attribute.ti_Data);
    return 100;  // the toolkit's default share
}

struct Size {
    int w = 0, h = 0;
};

// A piece of the tree with the cells it was given.
struct Placed {
    VisibleGadget gadget;  // the object, and the text of its label image if it has one
    Rect rect;
};

// Measures the tree bottom-up, then hands each object its cells top-down.
class Layout {
public:
    explicit Layout(Desktop &desktop) : desktop_(desktop) {}

    Size measure(Object *o)
    {
        if (o == nullptr)
            return {};
        if (const auto known = sizes_.find(o); known != sizes_.end())
            return known->second;
        const Size size = natural(o);
        sizes_[o] = size;
        return size;
    }

    // The slider's level text is as wide as its longest level text, where the slider is told it,
    // else as the wider of the texts at its two ends.
    int levelWidth(Object *slider)
    {
        if (slider->has(SLIDER_LevelMaxLen))
            return std::max(0, Number(slider, SLIDER_LevelMaxLen));
        if (const auto known = levelWidths_.find(slider); known != levelWidths_.end())
            return known->second;
        return levelWidths_[slider] =
                   std::max(Width(Decode(desktop_.levelText(slider, Number(slider, SLIDER_Min)))),
                            Width(Decode(desktop_.levelText(slider, Number(slider, SLIDER_Max)))));
    }

    void place(Object *o, const std::string &label, Rect r, std::vector<Placed> &into)
    {
        if (o == nullptr)
            return;
        into.push_back({{o, label}, r});
        if (o->kind == ObjectKind::Page) {
            place(o->shownPage(), "", r, into);
        } else if (o->kind == ObjectKind::Window) {
            if (!o->children.empty())
                place(o->children.front().object, "", {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, into);
        } else if (o->kind == ObjectKind::Layout) {
            const int inset = (Framed(o) ? 2 : 0) + (o->get(LAYOUT_SpaceOuter) ? 1 : 0);
            const int edge = Framed(o) ? 1 : 0;
            const Rect inner{r.x + inset, r.y + edge, r.w - 2 * inset, r.h - 2 * edge};
            if (o->get(LAYOUT_Orientation) == LAYOUT_ORIENT_HORIZ)
                placeRow(o, inner, into);
            else
                placeColumn(o, inner, into);
        }
    }

private:
    struct Shown {
        const Object::Child *child;
        Size size;
        std::string label;
        int labelWidth;  // with the blank after it; 0 without a label
    };

    std::vector<Shown> shown(Object *o)
    {
        std::vector<Shown> children;
        for (const Object::Child &child : o->children) {
            if (child.object == nullptr)
                continue;
            const char *text = LabelText(child);
            const int labelWidth = child.label ? Width(Decode(text ? text : "")) + 1 : 0;
            children.push_back({&child, measure(child.object), text ? text : "", labelWidth});
        }
        return children;
    }

    // In a column the labels share one column of the widest label's width.
    static int LabelColumn(const std::vector<Shown> &children)
    {
        int column = 0;
        for (const Shown &c : children)
            column = std::max(column, c.labelWidth);
        return column;
    }

    Size natural(Object *o)
    {
        switch (o->kind) {
        case ObjectKind::Window: {
            const Size inner = o->children.empty() ? Size{} : measure(o->children.front().object);
            const int asked = static_cast<int>(o->get(WA_InnerWidth)) / PixelsPerColumn;
            return {std::max(asked, inner.w) + 2, inner.h + 2};
        }
        case ObjectKind::Page: {
            Size most;  // the largest page, so that switching pages moves nothing
            for (const Object::Child &page : o->children) {
                const Size s = measure(page.object);
                most = {std::max(most.w, s.w), std::max(most.h, s.h)};
            }
            return most;
        }
        case ObjectKind::Layout: {
            const std::vector<Shown> children = shown(o);
            const int count = static_cast<int>(children.size());
            const int between = o->get(LAYOUT_SpaceInner) && count > 0 ? count - 1 : 0;
            Size size;
            if (o->get(LAYOUT_Orientation) == LAYOUT_ORIENT_HORIZ) {
                for (const Shown &c : children)
                    size = {size.w + c.labelWidth + c.size.w, std::max(size.h, c.size.h)};
                size.w += between;
            } else {
                const int column = LabelColumn(children);
                for (const Shown &c : children)
                    size = {std::max(size.w, (c.labelWidth ? column : 0) + c.size.w), size.h + c.size.h};
                size.h += between;
            }
            if (o->get(LAYOUT_SpaceOuter))
                size.w += 2;
            if (Framed(o))
                size = {std::max(size.w + 4, Width(Text(o, LAYOUT_Label)) + 6), size.h + 2};
            return size;
        }
        case ObjectKind::Label: return {Width(Text(o, LABEL_Text)), 1};
        case ObjectKind::Button: return {Width(Unmarked(Text(o, GA_Text)).text) + 4, 1};
        case ObjectKind::CheckBox: return {Width(Unmarked(Text(o, GA_Text)).text) + 4, 1};
        case ObjectKind::RadioButton: {
            int widest = 0;
            const std::vector<std::u32string> entries = Entries(o, GA_Text);
            for (const std::u32string &entry : entries)
                widest = std::max(widest, Width(Unmarked(entry).text));
            return {widest + 4, std::max<int>(1, static_cast<int>(entries.size()))};
        }
        case ObjectKind::Chooser: {
            int widest = 0;
            for (const std::u32string &entry : Entries(o, CHOOSER_LabelArray))
                widest = std::max(widest, Width(entry));
            return {widest + 5, 1};
        }
        case ObjectKind::Slider: {
            const LONG levels = Number(o, SLIDER_Max) - Number(o, SLIDER_Min) + 1;
            const int track = static_cast<int>(std::clamp<LONG>(levels, 2, LeastTrack));
            return {track + 3 + levelWidth(o), 1};
        }
        }
        return {};
    }

    void placeColumn(Object *o, Rect r, std::vector<Placed> &into)
    {
        const std::vector<Shown> children = shown(o);
        if (children.empty())
            return;
        const int between = o->get(LAYOUT_SpaceInner) ? 1 : 0;
        int spare = r.h - between * (static_cast<int>(children.size()) - 1);
        LONG weights = 0;
        for (const Shown &c : children) {
            spare -= c.size.h;
            weights += std::max<LONG>(0, WeightOf(*c.child));
        }
        spare = std::max(spare, 0);
        int y = r.y;
        // Spare height goes to the children by their weights; when none has a weight, the
        // alignment places them.
        if (weights == 0 && o->get(LAYOUT_VertAlignment) == LALIGN_CENTER)
            y += spare / 2;
        const int column = LabelColumn(children);
        int handedOut = 0;
        LONG weightSoFar = 0;
        for (const Shown &c : children) {
            int h = c.size.h;
            if (weights > 0) {
                weightSoFar += std::max<LONG>(0, WeightOf(*c.child));
                const int share = static_cast<int>(static_cast<long long>(spare) * weightSoFar / weights);
                h += share - handedOut;
                handedOut = share;
            }
            const int indent = c.labelWidth ? column : 0;
            // A label stands level with the middle of its child, on the first row of a group.
            if (c.child->label != nullptr)
                place(c.child->label, "", {r.x, y + (c.size.h - 1) / 2, column - 1, 1}, into);
            place(c.child->object, c.label, {r.x + indent, y, r.w - indent, h}, into);
            y += h + between;
        }
    }

    // A row shares its width out evenly, but none gets less than it needs.
    void placeRow(Object *o, Rect r, std::vector<Placed> &into)
    {
        const std::vector<Shown> children = shown(o);
        if (children.empty())
            return;
        const int between = o->get(LAYOUT_SpaceInner) ? 1 : 0;
        int free = r.w - between * (static_cast<int>(children.size()) - 1);
        for (const Shown &c : children)
            free -= c.labelWidth;
        std::vector<int> widths(children.size(), 0);
        for (bool settled = false; !settled;) {
            settled = true;
            int open = 0, left = free;
            for (size_t i = 0; i < children.size(); ++i)
                widths[i] == 0 ? ++open : left -= widths[i];
            for (size_t i = 0; i < children.size() && open > 0; ++i)
                if (widths[i] == 0 && children[i].size.w > left / open) {
                    widths[i] = children[i].size.w;
                    settled = false;
                }
            if (settled) {
                int k = 0;
                for (size_t i = 0; i < children.size(); ++i)
                    if (widths[i] == 0)
                        widths[i] = left / open + (k++ < left % open ? 1 : 0);
            }
        }
        int x = r.x;
        for (size_t i = 0; i < children.size(); ++i) {
            const Shown &c = children[i];
            if (c.child->label != nullptr)
                place(c.child->label, "", {x, r.y + (c.size.h - 1) / 2, c.labelWidth - 1, 1}, into);
            x += c.labelWidth;
            place(c.child->object, c.label, {x, r.y, widths[i], r.h}, into);
            x += widths[i] + between;
        }
    }

    Desktop &desktop_;
    std::map<Object *, Size> sizes_;
    std::map<Object *, int> levelWidths_;
};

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

void Clear(Canvas &canvas, Rect r)
{
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            canvas.put(x, y, U' ');
}


// Draws what the layout placed, and notes what lies where for the mouse.
class Painter {
public:
    Painter(Canvas &canvas, Desktop &desktop, Layout &layout, const Interaction &interaction,
            std::vector<WindowView::Area> &areas, std::vector<WindowView::Track> &tracks)
        : canvas_(canvas), desktop_(desktop), layout_(layout), now_(interaction), areas_(areas), tracks_(tracks)
    {
    }

    void paint(const Placed &p)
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

    // The open list lies over everything, below its chooser, or above it where there is no room.
    void list(const Placed &chooser)
    {
        const std::vector<std::u32string> entries = Entries(chooser.gadget.object, CHOOSER_LabelArray);
        const int h = static_cast<int>(entries.size()) + 2;
        const Rect at = chooser.rect;
        const Rect box{at.x, at.y + 1 + h <= canvas_.height() ? at.y + 1 : std::max(at.y - h, 1), at.w, h};
        Clear(canvas_, box);
        Frame(canvas_, box);
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            std::u32string entry = U" " + entries[static_cast<size_t>(i)];
            entry.resize(static_cast<size_t>(std::max(box.w - 2, 0)), U' ');
            canvas_.text(box.x + 1, box.y + 1 + i, entry, i == now_.listEntry ? Reverse : Plain);
            area({box.x + 1, box.y + 1 + i, box.w - 2, 1}, Spot::Kind::ListEntry, chooser.gadget, i);
        }
    }

private:
    unsigned focused(const Object *o) const { return now_.focus == o ? Reverse : Plain; }

    void area(Rect r, Spot::Kind kind, const VisibleGadget &g, LONG value) { areas_.push_back({r, {kind, g, value}}); }

    // The title bar: close gadget, title, depth gadget.
    void window(const Placed &p)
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
        const int end = r.x + r.w - 1 - (o->get(WA_DepthGadget) ? 4 : 1);
        const std::u32string title = Text(o, WA_Title);
        if (!title.empty())
            canvas_.text(x, r.y, U" " + title + U" ", Bold, end - x);
        if (o->get(WA_DepthGadget))
            canvas_.text(r.x + r.w - 4, r.y, U"[=]");
    }

    void group(const Placed &p)
    {
        Frame(canvas_, p.rect);
        const std::u32string label = Text(p.gadget.object, LAYOUT_Label);
        if (!label.empty())
            canvas_.text(p.rect.x + 2, p.rect.y, U" " + label + U" ", Plain, p.rect.w - 4);
    }

    void radio(const Placed &p)
    {
        Object *o = p.gadget.object;
        const Rect r = p.rect;
        const std::vector<std::u32string> entries = Entries(o, GA_Text);
        const LONG selected = Number(o, RADIOBUTTON_Selected);
        for (LONG i = 0; i < static_cast<LONG>(entries.size()) && i < r.h; ++i) {
            const Marked entry = Unmarked(entries[static_cast<size_t>(i)]);
            const unsigned look = i == selected ? focused(o) : Plain;
            canvas_.text(r.x, r.y + i, i == selected ? U"(*) " : U"( ) ", look, r.w);
            PutMarked(canvas_, r.x + 4, r.y + i, entry, look, r.w - 4);
            area({r.x, r.y + i, std::min(r.w, Width(entry.text) + 4), 1}, Spot::Kind::Gadget, p.gadget, i);
        }
    }

    void checkBox(const Placed &p)
    {
        Object *o = p.gadget.object;
        const Rect r = p.rect;
        const Marked text = Unmarked(Text(o, GA_Text));
        canvas_.text(r.x, r.y, o->get(GA_Selected) ? U"[x] " : U"[ ] ", focused(o), r.w);
        PutMarked(canvas_, r.x + 4, r.y, text, focused(o), r.w - 4);
        area({r.x, r.y, std::min(r.w, Width(text.text) + 4), 1}, Spot::Kind::Gadget, p.gadget, 0);
    }

    void button(const Placed &p)
    {
        const Rect r = p.rect;
        const Marked text = Unmarked(Text(p.gadget.object, GA_Text));
        const unsigned look = focused(p.gadget.object);
        canvas_.text(r.x, r.y, std::u32string(U"[").append(static_cast<size_t>(std::max(r.w - 2, 0)), U' ').append(U"]"),
                     look);
        PutMarked(canvas_, r.x + std::max(1, (r.w - Width(text.text)) / 2), r.y, text, look, r.w - 2);
        area({r.x, r.y, r.w, 1}, Spot::Kind::Gadget, p.gadget, 0);
    }

    void chooser(const Placed &p)
    {
        Object *o = p.gadget.object;
        const std::vector<std::u32string> entries = Entries(o, CHOOSER_LabelArray);
        const auto active = static_cast<size_t>(Number(o, CHOOSER_Active));
        std::u32string shown = active < entries.size() ? entries[active] : U"";
        shown.resize(static_cast<size_t>(std::max(p.rect.w - 5, 0)), U' ');
        canvas_.text(p.rect.x, p.rect.y, U"[ " + shown + U" v]", focused(o));
        area({p.rect.x, p.rect.y, p.rect.w, 1}, Spot::Kind::Gadget, p.gadget, 0);
    }

    // The track between brackets with the knob at the level, then the level text; a knob being
    // dragged shows where it would be let go.
    void slider(const Placed &p)
    {
        Object *o = p.gadget.object;
        const Rect r = p.rect;
        const LONG level = now_.dragged == o ? now_.dragLevel : Number(o, SLIDER_Level);
        const int textWidth = layout_.levelWidth(o);
        const int cells = std::max(r.w - 3 - textWidth, 1);
        const unsigned look = focused(o);
        canvas_.put(r.x, r.y, U'[', look);
        for (int i = 0; i < cells; ++i)
            canvas_.put(r.x + 1 + i, r.y, U'─', look);
        const bool invert = o->get(SLIDER_Invert) != 0;
        const int knob = Position(level, Number(o, SLIDER_Min), Number(o, SLIDER_Max), invert, cells);
        canvas_.put(r.x + 1 + knob, r.y, U'█', look);
        canvas_.put(r.x + 1 + cells, r.y, U']', look);
        const std::u32string text = Decode(desktop_.levelText(o, level));
        const int textX = r.x + cells + 3 + std::max(textWidth - Width(text), 0);
        canvas_.text(textX, r.y, text, Plain, r.x + r.w - textX);
        tracks_.push_back({o, {r.x + 1, r.y, cells, 1}});
        area({r.x, r.y, cells + 2, 1}, Spot::Kind::Gadget, p.gadget, 0);
    }

    Canvas &canvas_;
    Desktop &desktop_;
    Layout &layout_;
    const Interaction &now_;
    std::vector<WindowView::Area> &areas_;
    std::vector<WindowView::Track> &tracks_;
};

}  // namespace

std::u32string Text(const Object *o, Tag tag)
{
    const char *text = reinterpret_cast<const char *>(o->get(tag));
    return Decode(text ? text : "");
}

LONG Number(const Object *o, Tag tag)
{
    return static_cast<LONG>(o->get(tag));
}

std::vector<std::u32string> Entries(const Object *o, Tag array)
{
    std::vector<std::u32string> entries;
    for (const char *label : o->labels(array))
        entries.push_back(Decode(label));
    return entries;
}

char32_t Shortcut(std::u32string_view text)
{
    const Marked marked = Unmarked(text);
    return marked.shortcut < 0 ? 0 : marked.text[static_cast<size_t>(marked.shortcut)];
}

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
    if (size.w > canvas_.width() || size.h + 1 > canvas_.height()) {
        fits_ = false;
        tooSmall(size.w, size.h + 1);
        return;
    }
    const bool centred = window->get(WINDOW_Position) == WPOS_CENTERSCREEN;
    const Rect frame{centred ? (canvas_.width() - size.w) / 2 : 0,
                     centred ? 1 + (canvas_.height() - 1 - size.h) / 2 : 1, size.w, size.h};
    std::vector<Placed> placed;
    layout.place(window, "", frame, placed);

    Painter painter(canvas_, desktop, layout, interaction, areas_, tracks_);
    for (const Placed &p : placed)
        painter.paint(p);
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
        const size_t end = std::min(message.find(U' ', start), message.size());
        const std::u32string word = message.substr(start, end - start);
        if (!line.empty() && Width(line) + 1 + Width(word) > width) {
            canvas_.text(1, y++, line, Plain, width);
            line.clear();
        }
        line += (line.empty() ? U"" : U" ") + word;
        start = end + 1;
    }
    canvas_.text(1, y, line, Plain, width);
}

Spot WindowView::at(int x, int y) const
{
    for (auto a = areas_.rbegin(); a != areas_.rend(); ++a) {
        if (!a->rect.contains(x, y))
            continue;
        Spot spot = a->spot;
        if (spot.gadget.object != nullptr && spot.gadget.object->kind == ObjectKind::Slider)
            spot.value = levelAt(spot.gadget.object, x);
        return spot;
    }
    return {};
}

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
        return low + static_cast<LONG>((position * span * 2 + (t.rect.w - 1)) / ((t.rect.w - 1) * 2));
    }
    return Number(slider, SLIDER_Level);
}

}  // namespace sim::terminal
