// Measuring the object tree bottom-up and placing it top-down, in character cells.
#include "terminal/window_layout.h"

#include <algorithm>

#include "terminal/object_attributes.h"
#include "terminal/utf8.h"

namespace sim::terminal {

namespace {

// Turns the window's requested width into columns, rounding down: 400 pixels make 50 columns.
constexpr int PixelsPerColumn = 8;
constexpr int LeastTrack = 10;  // the fewest cells a slider's track gets

LONG WeightOf(const Object::Child &child)
{
    // The first matching attribute wins. A negative weight is passed on as it is; placeColumn
    // counts it as 0.
    for (const TagItem &attribute : child.childAttributes)
        if (attribute.ti_Tag == CHILD_WeightedHeight)
            return static_cast<LONG>(attribute.ti_Data);
    return 100;  // the toolkit's default share
}

}  // namespace

bool Framed(const Object *o)
{
    return o->kind == ObjectKind::Layout && o->get(LAYOUT_BevelStyle) != 0;
}

// Sizes are kept by object, since placing asks again for the children of each group that measuring
// has already been through. A kept size does not follow a later change of the object's attributes.
Size Layout::measure(Object *o)
{
    if (o == nullptr)
        return {};
    if (const auto known = sizes_.find(o); known != sizes_.end())
        return known->second;
    const Size size = natural(o);
    sizes_[o] = size;
    return size;
}

int Layout::levelWidth(Object *slider)
{
    // An explicit length takes precedence, with a negative one counted as 0. Otherwise only the
    // texts of the lowest and the highest level are measured and the wider one is kept.
    if (slider->has(SLIDER_LevelMaxLen))
        return std::max(0, Number(slider, SLIDER_LevelMaxLen));
    if (const auto known = levelWidths_.find(slider); known != levelWidths_.end())
        return known->second;
    return levelWidths_[slider] =
               std::max(Width(Decode(desktop_.levelText(slider, Number(slider, SLIDER_Min)))),
                        Width(Decode(desktop_.levelText(slider, Number(slider, SLIDER_Max)))));
}

void Layout::place(Object *o, const std::string &label, Rect r, std::vector<Placed> &into)
{
    if (o == nullptr)
        return;
    // The parent goes in before its children, so the list runs from the outside in.
    into.push_back({{o, label}, r});
    if (o->kind == ObjectKind::Page) {
        // Only the shown page is placed, with the whole rectangle; the objects of the other pages
        // do not get into the list.
        place(o->shownPage(), "", r, into);
    } else if (o->kind == ObjectKind::Window) {
        if (!o->children.empty())
            place(o->children.front().object, "", {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, into);
    } else if (o->kind == ObjectKind::Layout) {
        // These margins must match what natural adds for a group. With frame and outer space, 3
        // columns go on each side and 1 row above and below, so 40 by 10 cells leave 34 by 8.
        // Outer space alone takes no row.
        const int inset = (Framed(o) ? 2 : 0) + (o->get(LAYOUT_SpaceOuter) ? 1 : 0);
        const int edge = Framed(o) ? 1 : 0;
        const Rect inner{r.x + inset, r.y + edge, r.w - 2 * inset, r.h - 2 * edge};
        if (o->get(LAYOUT_Orientation) == LAYOUT_ORIENT_HORIZ)
            placeRow(o, inner, into);
        else
            placeColumn(o, inner, into);
    }
}

// Measuring and placing both take their children from here, so they agree on which ones count for
// gaps and labels: those without an object are left out.
std::vector<Layout::Shown> Layout::shown(Object *o)
{
    std::vector<Shown> children;
    for (const Object::Child &child : o->children) {
        if (child.object == nullptr)
            continue;
        const char *text = LabelText(child);
        // One cell more than the text keeps a blank between label and child: "Speed" takes 6. A
        // width of 0 therefore means no label at all, as even an empty one takes 1.
        const int labelWidth = child.label ? Width(Decode(text ? text : "")) + 1 : 0;
        children.push_back({&child, measure(child.object), text ? text : "", labelWidth});
    }
    return children;
}

int Layout::LabelColumn(const std::vector<Shown> &children)
{
    int column = 0;
    for (const Shown &c : children)
        column = std::max(column, c.labelWidth);
    return column;
}

Size Layout::natural(Object *o)
{
    switch (o->kind) {
    case ObjectKind::Window: {
        const Size inner = o->children.empty() ? Size{} : measure(o->children.front().object);
        // The request is only a minimum: wider contents win. The 2 added to each side of the size
        // is the border that place takes off again.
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
            // Labelled children all start after the widest label, the others at the left edge.
            // Labels of 6 and 4 cells before children of 10 and 20 give a width of max(16, 26) =
            // 26.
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
        // Entries are measured as they stand, so an underscore counts as a character here, unlike
        // in the button kinds above.
        for (const std::u32string &entry : Entries(o, CHOOSER_LabelArray))
            widest = std::max(widest, Width(entry));
        return {widest + 5, 1};
    }
    case ObjectKind::Slider: {
        const LONG levels = Number(o, SLIDER_Max) - Number(o, SLIDER_Min) + 1;
        // One cell a level within the limits: levels 0 to 3 get 4 cells, 0 to 100 get 10.
        const int track = static_cast<int>(std::clamp<LONG>(levels, 2, LeastTrack));
        return {track + 3 + levelWidth(o), 1};
    }
    }
    return {};
}

void Layout::placeColumn(Object *o, Rect r, std::vector<Placed> &into)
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
    // When the rows do not suffice, the children keep their natural heights and run on past the
    // rectangle.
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
            // Sharing out the running total loses no row to rounding: 10 spare rows over three
            // equal weights give totals of 3, 6 and 10, so the children gain 3, 3 and 4. The wider
            // type keeps the product from overflowing.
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

void Layout::placeRow(Object *o, Rect r, std::vector<Placed> &into)
{
    const std::vector<Shown> children = shown(o);
    if (children.empty())
        return;
    const int between = o->get(LAYOUT_SpaceInner) ? 1 : 0;
    int free = r.w - between * (static_cast<int>(children.size()) - 1);
    for (const Shown &c : children)
        free -= c.labelWidth;
    // A width of 0 marks a child that is still open, one that has not been given its width yet.
    std::vector<int> widths(children.size(), 0);
    for (bool settled = false; !settled;) {
        settled = true;
        int open = 0, left = free;
        for (size_t i = 0; i < children.size(); ++i)
            widths[i] == 0 ? ++open : left -= widths[i];
        // A child wider than an equal share keeps its natural width, which shrinks the share of
        // the rest, so another round must check them. With 30 cells for widths 20, 5 and 5 the
        // share is 10; the first is fixed at 20, and the other two then get 5 each.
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
        // Each child gets the full height of the row, while its label was placed by the natural
        // height.
        place(c.child->object, c.label, {x, r.y, widths[i], r.h}, into);
        x += widths[i] + between;
    }
}

}  // namespace sim::terminal
