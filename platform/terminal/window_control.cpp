// What keys, letters and the mouse do to the window, each change of a gadget through the desktop.
#include "terminal/window_control.h"

#include <algorithm>
#include <cwctype>

#include "terminal/object_attributes.h"

namespace sim::terminal {

namespace {

LONG Count(const Object *o, Tag array)
{
    return static_cast<LONG>(o->labels(array).size());
}

// The shown gadget of that object; nullptr when it is not shown.
const VisibleGadget *Find(const std::vector<VisibleGadget> &gadgets, const Object *o)
{
    const auto found =
        std::find_if(gadgets.begin(), gadgets.end(), [&](const VisibleGadget &g) { return g.object == o; });
    // The pointer leads into the caller's vector, so it may be used only while that vector lives
    // unchanged.
    return found == gadgets.end() ? nullptr : &*found;
}

// Case folding follows the LC_CTYPE locale in force, so which letters beyond ASCII match depends
// on it.
bool SameLetter(char32_t a, char32_t b)
{
    return std::towlower(static_cast<wint_t>(a)) == std::towlower(static_cast<wint_t>(b));
}

}  // namespace

// The remembered objects are compared by address and not read, so this must run before other code
// uses them. That is why show and each input method begin with it: an action of the desktop may
// have changed what can be focused.
void WindowControl::keepShown(const Desktop &desktop)
{
    const std::vector<VisibleGadget> gadgets = Focusable(desktop);
    if (Find(gadgets, now_.focus) == nullptr)
        now_.focus = gadgets.empty() ? nullptr : gadgets.front().object;
    if (Find(gadgets, now_.list) == nullptr)
        now_.list = nullptr;
    if (Find(gadgets, now_.dragged) == nullptr)
        now_.dragged = nullptr;
}

WindowView WindowControl::show(Desktop &desktop, int columns, int rows)
{
    keepShown(desktop);
    return WindowView(desktop, now_, columns, rows);
}

void WindowControl::moveFocus(const std::vector<VisibleGadget> &gadgets, int step, bool tabCycleOnly)
{
    const int count = static_cast<int>(gadgets.size());
    int at = 0;
    while (at < count && gadgets[static_cast<size_t>(at)].object != now_.focus)
        ++at;
    for (int i = 1; i <= count; ++i) {
        // The double remainder keeps the index in range when stepping back: from 0 of 3 with step
        // -1 it is (-1 + 3) % 3 = 2. The last round comes back to the starting gadget, so the
        // focus stays put when no other gadget qualifies.
        Object *next = gadgets[static_cast<size_t>(((at + step * i) % count + count) % count)].object;
        if (!tabCycleOnly || next->get(GA_TabCycle)) {
            now_.focus = next;
            break;
        }
    }
}

// Keyboard and mouse both end here once they have settled on a spot. The desktop's answer is empty
// when it carried out the action, which becomes the TRUE that the input methods hand on.
bool WindowControl::act(Desktop &desktop, const Spot &spot)
{
    const VisibleGadget &g = spot.gadget;
    switch (spot.kind) {
    case Spot::Kind::Nothing: return false;
    case Spot::Kind::CloseGadget: return desktop.close().empty();
    // The list closes before the desktop is asked, so it is gone even when the choice is refused.
    case Spot::Kind::ListEntry: now_.list = nullptr; return desktop.choose(g, spot.value).empty();
    case Spot::Kind::Gadget: break;
    }
    switch (g.object->kind) {
    case ObjectKind::RadioButton:
    case ObjectKind::CheckBox:
    case ObjectKind::Button: return desktop.click(g, spot.value).empty();
    // Opening the list is only a matter of display, hence FALSE; the highlight starts at the
    // active entry, and the desktop hears of it once an entry is chosen.
    case ObjectKind::Chooser:
        now_.list = g.object;
        now_.listEntry = Number(g.object, CHOOSER_Active);
        return false;
    default: return false;
    }
}

bool WindowControl::key(Desktop &desktop, const WindowView &view, Key key)
{
    keepShown(desktop);
    if (!view.fits())
        return key == Key::Escape && desktop.close().empty();

    const std::vector<VisibleGadget> gadgets = Focusable(desktop);
    // An open list takes every key. The arrows stop at its ends instead of wrapping, and any key
    // without a meaning here closes it, so Escape shuts the list and not the window, and Tab does
    // not move the focus.
    if (now_.list != nullptr) {
        const LONG last = Count(now_.list, CHOOSER_LabelArray) - 1;
        switch (key) {
        case Key::Up:
        case Key::Left: now_.listEntry = std::max<LONG>(now_.listEntry - 1, 0); return false;
        case Key::Down:
        case Key::Right: now_.listEntry = std::min(now_.listEntry + 1, last); return false;
        case Key::Act: {
            const VisibleGadget *list = Find(gadgets, now_.list);
            return list != nullptr && act(desktop, {Spot::Kind::ListEntry, *list, now_.listEntry});
        }
        default: now_.list = nullptr; return false;
        }
    }
    switch (key) {
    case Key::Escape: return desktop.close().empty();
    case Key::Tab: moveFocus(gadgets, 1, true); return false;
    case Key::BackTab: moveFocus(gadgets, -1, true); return false;
    case Key::Down: moveFocus(gadgets, 1, false); return false;
    case Key::Up: moveFocus(gadgets, -1, false); return false;
    default: break;
    }
    const VisibleGadget *focused = Find(gadgets, now_.focus);
    if (focused == nullptr)
        return false;
    const VisibleGadget &g = *focused;
    Object *o = g.object;
    if (key == Key::Act) {
        // Space or Enter steps a radio button on and wraps round: with three entries and the last
        // selected, (2 + 1) % 3 = 0. The lower bound of 1 avoids a remainder by zero when there
        // are no entries.
        const LONG next = o->kind == ObjectKind::RadioButton
                              ? (Number(o, RADIOBUTTON_Selected) + 1) % std::max<LONG>(Count(o, GA_Text), 1)
                              : 0;
        return act(desktop, {Spot::Kind::Gadget, g, next});
    }
    // Left and Right: toward the left or the right end of a slider, the previous or next entry.
    // Past an end the desktop refuses, and nothing happens.
    const LONG step = key == Key::Right ? 1 : -1;
    switch (o->kind) {
    case ObjectKind::Slider:
        // An inverted slider has its high end on the left, so Right at level 5 asks for 4.
        return desktop.slide(g, Number(o, SLIDER_Level) + (o->get(SLIDER_Invert) ? -step : step)).empty();
    case ObjectKind::RadioButton: return desktop.click(g, Number(o, RADIOBUTTON_Selected) + step).empty();
    case ObjectKind::Chooser: return desktop.choose(g, Number(o, CHOOSER_Active) + step).empty();
    default: return false;
    }
}

bool WindowControl::letter(Desktop &desktop, const WindowView &view, char32_t letter)
{
    keepShown(desktop);
    if (!view.fits() || now_.list != nullptr)
        return false;
    // The first match in the order of Focusable decides, and the search ends there even when the
    // desktop refuses the click. The focus stays where it was.
    for (const VisibleGadget &g : Focusable(desktop)) {
        Object *o = g.object;
        if (o->kind == ObjectKind::RadioButton) {
            const std::vector<std::u32string> entries = Entries(o, GA_Text);
            for (size_t i = 0; i < entries.size(); ++i)
                if (const char32_t c = Shortcut(entries[i]); c != 0 && SameLetter(c, letter))
                    return desktop.click(g, static_cast<LONG>(i)).empty();
        } else if (o->kind == ObjectKind::Button || o->kind == ObjectKind::CheckBox) {
            if (const char32_t c = Shortcut(Text(o, GA_Text)); c != 0 && SameLetter(c, letter))
                return desktop.click(g).empty();
        }
    }
    return false;
}

bool WindowControl::mouse(Desktop &desktop, const WindowView &view, const Mouse &mouse)
{
    keepShown(desktop);
    if (!view.fits())
        return false;
    const Spot spot = view.at(mouse.x, mouse.y);
    switch (mouse.kind) {
    case Mouse::Kind::Press:
        // A new press forgets the earlier one, so the early returns below leave nothing for the
        // release to act on.
        pressed_ = {};
        if (now_.list != nullptr && spot.kind != Spot::Kind::ListEntry) {
            now_.list = nullptr;  // a press beside the open list only closes it
            return false;
        }
        if (spot.kind == Spot::Kind::Gadget) {
            now_.focus = spot.gadget.object;
            if (spot.gadget.object->kind == ObjectKind::Slider) {
                // A slider is tracked through dragged and not through pressed_, so its release
                // takes the path of the knob and need not come up on the spot where it went down.
                now_.dragged = spot.gadget.object;
                now_.dragLevel = spot.value;
                return false;
            }
        }
        pressed_ = spot;
        return false;
    case Mouse::Kind::Drag:
        // Only the drawn knob follows the motion; the desktop gets a single slide at the release,
        // however far the knob travelled.
        if (now_.dragged != nullptr)
            now_.dragLevel = view.levelAt(now_.dragged, mouse.x);
        return false;
    case Mouse::Kind::Release:
        if (now_.dragged != nullptr) {
            Object *slider = now_.dragged;
            // Cleared before the desktop is asked, so the drag is over even when the slide is
            // refused or the slider is no longer shown.
            now_.dragged = nullptr;
            const std::vector<VisibleGadget> gadgets = Focusable(desktop);
            const VisibleGadget *g = Find(gadgets, slider);
            // The level comes from where the button came up, not from dragLevel, so a release
            // without a last motion report still counts.
            return g != nullptr && desktop.slide(*g, view.levelAt(slider, mouse.x)).empty();
        }
        // A gadget acts when the button comes up where it went down.
        const Spot down = pressed_;
        pressed_ = {};
        return down.kind != Spot::Kind::Nothing && spot == down && act(desktop, spot);
    }
    return false;
}

}  // namespace sim::terminal
