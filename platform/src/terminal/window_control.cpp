/*
 * Turns keys, letters and mouse events into actions on the simulated desktop: clicks, slides,
 * choices and closing the window. Between events it remembers in now_ the focus, the open chooser
 * list and the slider being dragged, and in pressed_ where the mouse button went down. The
 * handlers first drop whatever is no longer shown, then use the WindowView they are given to see
 * whether the window fits and what lies under the mouse. They return true when the desktop took an
 * action, which it tells by returning an empty text; a change of focus, list or drag alone returns
 * false.
 */
#include "terminal/window_control.h"

#include <algorithm>
#include <cwctype>

namespace sim::terminal {

namespace {

LONG Count(const Object *o, Tag array)
{
    return static_cast<LONG>(Entries(o, array).size());
}

// Case is ignored, so S and s match. towlower follows the C locale in force, which decides how
// letters beyond ASCII are folded.
bool SameLetter(char32_t a, char32_t b)
{
    return std::towlower(static_cast<wint_t>(a)) == std::towlower(static_cast<wint_t>(b));
}

}  // namespace

// An action can change which gadgets are on show, so the remembered pointers are checked against
// the current ones by address, without following them. A lost focus moves to the first gadget, or
// to null when there is none; a lost list or drag is simply forgotten.
void WindowControl::keepShown(const Desktop &desktop)
{
    const std::vector<VisibleGadget> gadgets = Focusable(desktop);
    const auto shown = [&](const Object *o) {
        return std::any_of(gadgets.begin(), gadgets.end(), [&](const VisibleGadget &g) { return g.object == o; });
    };
    if (!shown(now_.focus))
        now_.focus = gadgets.empty() ? nullptr : gadgets.front().object;
    if (!shown(now_.list))
        now_.list = nullptr;
    if (!shown(now_.dragged))
        now_.dragged = nullptr;
}

WindowView WindowControl::show(Desktop &desktop, int columns, int rows)
{
    keepShown(desktop);
    return WindowView(desktop, now_, columns, rows);
}

// Tries the gadgets in order from the focus, in steps of 1 or -1. The last try is the focused
// gadget itself, so the focus stays put when no other one qualifies. With no gadgets the loop does
// not run, which also avoids a remainder by zero.
bool WindowControl::moveFocus(const Desktop &desktop, int step, bool tabCycleOnly)
{
    const std::vector<VisibleGadget> gadgets = Focusable(desktop);
    const int count = static_cast<int>(gadgets.size());
    int at = 0;
    while (at < count && gadgets[static_cast<size_t>(at)].object != now_.focus)
        ++at;
    for (int i = 1; i <= count; ++i) {
        // Adding count before the second remainder keeps the index from going negative: with 5
        // gadgets, at 0 and step -1, -1 % 5 is -1, plus 5 is 4, the last gadget.
        Object *next = gadgets[static_cast<size_t>(((at + step * i) % count + count) % count)].object;
        if (!tabCycleOnly || next->get(GA_TabCycle)) {
            now_.focus = next;
            break;
        }
    }
    return false;
}

// Shared by the Act key and the mouse release. For a radio button the spot's value is the entry to
// select, for a list entry it is the entry to choose. Sliders do nothing here, as they are moved
// by dragging or by the Left and Right keys.
bool WindowControl::act(Desktop &desktop, const Spot &spot)
{
    const VisibleGadget &g = spot.gadget;
    switch (spot.kind) {
    case Spot::Kind::Nothing: return false;
    case Spot::Kind::CloseGadget: return desktop.close().empty();
    case Spot::Kind::ListEntry: now_.list = nullptr; return desktop.choose(g, spot.value).empty();
    case Spot::Kind::Gadget: break;
    }
    switch (g.object->kind) {
    case ObjectKind::RadioButton:
    case ObjectKind::CheckBox:
    case ObjectKind::Button: return desktop.click(g, spot.value).empty();
    case ObjectKind::Chooser:
        // Opening the list is a matter of display, so the desktop is not told. The highlight
        // starts on the active entry, and Act without moving chooses that same entry again.
        now_.list = g.object;
        now_.listEntry = Number(g.object, CHOOSER_Active);
        return false;
    default: return false;
    }
}

bool WindowControl::key(Desktop &desktop, const WindowView &view, Key key)
{
    keepShown(desktop);
    // While the window does not fit, its gadgets cannot be seen, so Escape to close it is the one
    // key that still works.
    if (!view.fits())
        return key == Key::Escape && desktop.close().empty();

    const std::vector<VisibleGadget> gadgets = Focusable(desktop);
    const auto found = std::find_if(gadgets.begin(), gadgets.end(),
                                    [&](const VisibleGadget &g) { return g.object == now_.focus; });
    // An open list takes every key before the window does. The arrows stop at the first and last
    // entry instead of wrapping, and a key with no meaning in the list closes just the list;
    // Escape therefore has to be pressed again to close the window.
    if (now_.list != nullptr) {
        const LONG last = Count(now_.list, CHOOSER_LabelArray) - 1;
        switch (key) {
        case Key::Up:
        case Key::Left: now_.listEntry = std::max<LONG>(now_.listEntry - 1, 0); return false;
        case Key::Down:
        case Key::Right: now_.listEntry = std::min(now_.listEntry + 1, last); return false;
        case Key::Act:
            for (const VisibleGadget &g : gadgets)
                if (g.object == now_.list)
                    return act(desktop, {Spot::Kind::ListEntry, g, now_.listEntry});
            return false;
        default: now_.list = nullptr; return false;
        }
    }
    switch (key) {
    case Key::Escape: return desktop.close().empty();
    case Key::Tab: return moveFocus(desktop, 1, true);
    case Key::BackTab: return moveFocus(desktop, -1, true);
    case Key::Down: return moveFocus(desktop, 1, false);
    case Key::Up: return moveFocus(desktop, -1, false);
    default: break;
    }
    if (found == gadgets.end())
        return false;
    const VisibleGadget &g = *found;
    Object *o = g.object;
    if (key == Key::Act) {
        // Act on a radio button goes round its entries: with 3 entries and entry 2 selected, (2 +
        // 1) % 3 gives 0. The lower limit of 1 prevents a remainder by zero when there are no
        // entries.
        const LONG next = o->kind == ObjectKind::RadioButton
                              ? (Number(o, RADIOBUTTON_Selected) + 1) % std::max<LONG>(Count(o, GA_Text), 1)
                              : 0;
        return act(desktop, {Spot::Kind::Gadget, g, next});
    }
    // Left and Right: toward the left or the right end of a slider, the previous or next entry.
    const LONG step = key == Key::Right ? 1 : -1;
    switch (o->kind) {
    case ObjectKind::Slider: {
        // On an inverted slider the levels grow toward the left, so Right at level 3 asks for 2. A
        // level beyond either end is refused without calling the desktop.
        const LONG level = Number(o, SLIDER_Level) + (o->get(SLIDER_Invert) ? -step : step);
        return level >= Number(o, SLIDER_Min) && level <= Number(o, SLIDER_Max) && desktop.slide(g, level).empty();
    }
    case ObjectKind::RadioButton: {
        // Unlike Act, the arrows do not wrap: Right on the last entry does nothing.
        const LONG choice = Number(o, RADIOBUTTON_Selected) + step;
        return choice >= 0 && choice < Count(o, GA_Text) && desktop.click(g, choice).empty();
    }
    case ObjectKind::Chooser: {
        const LONG entry = Number(o, CHOOSER_Active) + step;
        return entry >= 0 && entry < Count(o, CHOOSER_LabelArray) && desktop.choose(g, entry).empty();
    }
    default: return false;
    }
}

// The first gadget in focus order with a matching shortcut wins. Each entry of a radio button has
// its own shortcut and is selected directly, and a shortcut of 0 means that the text has none.
// While a list is open, letters are ignored.
bool WindowControl::letter(Desktop &desktop, const WindowView &view, char32_t letter)
{
    keepShown(desktop);
    if (!view.fits() || now_.list != nullptr)
        return false;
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
        // Forgetting the old press before any early return means that the release after closing a
        // list, or after a slider drag, finds nothing to act on.
        pressed_ = {};
        if (now_.list != nullptr && spot.kind != Spot::Kind::ListEntry) {
            now_.list = nullptr;  // a press beside the open list only closes it
            return false;
        }
        if (spot.kind == Spot::Kind::Gadget) {
            now_.focus = spot.gadget.object;
            if (spot.gadget.object->kind == ObjectKind::Slider) {
                // Until the button is released the new level lives only in now_, for the view to
                // show; the desktop gets one slide at the end, not one for each movement.
                now_.dragged = spot.gadget.object;
                now_.dragLevel = spot.value;
                return false;
            }
        }
        pressed_ = spot;
        return false;
    case Mouse::Kind::Drag:
        if (now_.dragged != nullptr)
            now_.dragLevel = view.levelAt(now_.dragged, mouse.x);
        return false;
    case Mouse::Kind::Release:
        if (now_.dragged != nullptr) {
            Object *slider = now_.dragged;
            // The drag ends here whether or not the slide succeeds. The final level comes from
            // where the button was released, so it is right even if no drag event came before.
            now_.dragged = nullptr;
            for (const VisibleGadget &g : Focusable(desktop))
                if (g.object == slider)
                    return desktop.slide(g, view.levelAt(slider, mouse.x)).empty();
            return false;
        }
        // A gadget acts when the button comes up where it went down.
        const Spot down = pressed_;
        pressed_ = {};
        return down.kind != Spot::Kind::Nothing && spot == down && act(desktop, spot);
    }
    return false;
}

}  // namespace sim::terminal
