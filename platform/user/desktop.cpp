// The simulated user's actions on the open window: each changes its gadget as the toolkit would
// and queues the events that it would queue.
#include "sim/desktop.h"

#include "system/machine_state.h"
#include "system/object_tree.h"
#include "system/trace_names.h"
#include "system/utility.h"

namespace sim {

namespace {

// "_OK" is seen as "OK": the underscore only marks the shortcut.
std::string Shown(const char *text)
{
    // Every underscore is dropped, not just the first, and a null text gives an empty string.
    std::string seen;
    for (const char *c = text ? text : ""; *c != '\0'; ++c)
        if (*c != '_')
            seen += *c;
    return seen;
}

// Why the action cannot be done on the gadget: no window, or a gadget of another kind; empty when
// it can.
std::string Refused(const Desktop &desktop, const VisibleGadget &g, ObjectKind kind, const char *what)
{
    // The window is checked before the gadget is looked at, so the gadget's pointer is not
    // followed when no window is open.
    if (desktop.window() == nullptr)
        return "no window is open";
    if (g.object->kind != kind)
        return g.object->label + " is no " + what;
    return "";
}

// Walks the tree depth first, each object before its children, which sets the order of
// visibleGadgets. A child's label comes from its entry in the parent, not from the object itself.
void Collect(Object *object, const std::string &label, std::vector<VisibleGadget> &into)
{
    if (object == nullptr)
        return;
    into.push_back({object, label});
    // Of a page's children only the shown one is visited, and it gets no label. If there is none,
    // the null check above ends the walk.
    if (object->kind == ObjectKind::Page) {
        Collect(object->shownPage(), "", into);
        return;
    }
    for (const Object::Child &child : object->children) {
        const char *text = LabelText(child);
        Collect(child.object, text ? text : "", into);
    }
}

}  // namespace

Object *Desktop::window() const
{
    return OpenWindow(s_);
}

// The window itself is the first element; the list is empty when no window is open.
std::vector<VisibleGadget> Desktop::visibleGadgets() const
{
    std::vector<VisibleGadget> gadgets;
    if (Object *w = window())
        Collect(w, "", gadgets);
    return gadgets;
}

// Call it only with a window open, and after the gadget's attributes have changed, so that the
// program finds the new state when it handles the event. The gadget's own event comes first, then
// those of its layouts from the inside out.
void Desktop::released(Object *gadget)
{
    Object *w = window();
    // The event word carries the class and, in the masked bits, the gadget's ID. Without
    // GA_RelVerify the gadget queues nothing of its own.
    if (gadget->get(GA_RelVerify))
        w->events.push_back(WMHI_GADGETUP | (gadget->get(GA_ID) & WMHI_GADGETMASK));
    // A layout that verifies releases reports those of the gadgets inside it, under its own ID.
    for (Object *up = gadget->parent; up != nullptr; up = up->parent)
        if (up->kind == ObjectKind::Layout && up->get(GA_RelVerify))
            w->events.push_back(WMHI_GADGETUP | (up->get(GA_ID) & WMHI_GADGETMASK));
    // The signal is raised even if no event was queued above.
    s_.signals |= 1u << w->signalBit;
}

// Finds the gadget by its visible text and passes it to the other click. All matches are collected
// before anything changes, so an ambiguous name is refused without a side effect.
std::string Desktop::click(std::string_view name)
{
    if (window() == nullptr)
        return "no window is open";
    std::vector<std::pair<VisibleGadget, LONG>> matches;  // the gadget, and the radio choice
    for (const VisibleGadget &g : visibleGadgets()) {
        Object *o = g.object;
        if (o->kind == ObjectKind::RadioButton) {
            // Each choice counts as a match of its own, so two choices with the same text in one
            // gadget are ambiguous too.
            const std::vector<const char *> choices = o->labels(GA_Text);
            for (size_t i = 0; i < choices.size(); ++i)
                if (Shown(choices[i]) == name)
                    matches.push_back({g, static_cast<LONG>(i)});
        } else if ((o->kind == ObjectKind::CheckBox || o->kind == ObjectKind::Button) &&
                   Shown(reinterpret_cast<const char *>(o->get(GA_Text))) == name) {
            matches.push_back({g, 0});
        }
    }
    if (matches.empty())
        return std::string("no radio choice, checkbox or button \"").append(name).append("\" is shown");
    if (matches.size() > 1)
        return std::string("\"").append(name).append("\" names more than one gadget");
    return click(matches.front().first, matches.front().second);
}

// The choice matters for radio buttons only and is ignored for the other kinds. Everything is
// checked before the click is recorded or an attribute changes; an empty result means success.
std::string Desktop::click(const VisibleGadget &g, LONG choice)
{
    if (window() == nullptr)
        return "no window is open";
    Object *gadget = g.object;
    std::string name;
    if (gadget->kind == ObjectKind::RadioButton) {
        const std::vector<const char *> choices = gadget->labels(GA_Text);
        // The negative case is tested first, because the cast would turn it into a large unsigned
        // number.
        if (choice < 0 || static_cast<size_t>(choice) >= choices.size())
            return gadget->label + " has no radio button " + std::to_string(choice);
        name = Shown(choices[static_cast<size_t>(choice)]);
    } else if (gadget->kind == ObjectKind::CheckBox || gadget->kind == ObjectKind::Button) {
        name = Shown(reinterpret_cast<const char *>(gadget->get(GA_Text)));
    } else {
        return gadget->label + " is no radio button, checkbox or button";
    }

    s_.record("user: click \"" + name + "\" on " + gadget->label);
    if (gadget->kind == ObjectKind::RadioButton) {
        // Set before the notification and the release, so both happen with the new choice in
        // place. A target that s_.objects does not hold is not notified.
        gadget->attributes[RADIOBUTTON_Selected] = static_cast<uintptr_t>(choice);
        // Notification: the target receives the changed attribute under the map's name.
        if (auto *target = reinterpret_cast<Object *>(gadget->get(ICA_TARGET)); target && s_.objects.count(target)) {
            // The attribute keeps its name unless the map gives another. The loop runs through the
            // whole map, so the last matching item wins: if it maps to tag T, clicking choice 2
            // sets T to 2 on the target.
            Tag renamed = RADIOBUTTON_Selected;
            for (const TagItem *cursor = reinterpret_cast<const TagItem *>(gadget->get(ICA_MAP)), *item;
                 (item = NextTagItem(&cursor)) != nullptr;)
                if (item->ti_Tag == RADIOBUTTON_Selected)
                    renamed = static_cast<Tag>(item->ti_Data);
            target->attributes[renamed] = static_cast<uintptr_t>(choice);
            s_.record("notify: " + target->label + " " + TagName(renamed) + "=" + std::to_string(choice));
        }
    } else if (gadget->kind == ObjectKind::CheckBox) {
        // Any nonzero value counts as checked and becomes 0; 0 becomes 1.
        gadget->attributes[GA_Selected] = gadget->get(GA_Selected) ? 0 : 1;
    }
    // A button gets here with no attribute changed; its release is the whole effect.
    released(gadget);
    return "";
}

// Takes the first shown slider with this label in tree order; unlike click, it does not look for a
// second match.
std::string Desktop::slide(std::string_view label, LONG level)
{
    if (window() == nullptr)
        return "no window is open";
    for (const VisibleGadget &g : visibleGadgets())
        if (g.object->kind == ObjectKind::Slider && g.label == label)
            return slide(g, level);
    return "no slider labelled \"" + std::string(label) + "\" is shown";
}

std::string Desktop::slide(const VisibleGadget &g, LONG level)
{
    if (const std::string refused = Refused(*this, g, ObjectKind::Slider, "slider"); !refused.empty())
        return refused;
    const LONG low = static_cast<LONG>(g.object->get(SLIDER_Min));
    const LONG high = static_cast<LONG>(g.object->get(SLIDER_Max));
    // Both ends are allowed. A level outside is refused, not moved to the nearer end, and nothing
    // is recorded.
    if (level < low || level > high)
        return "slider \"" + g.label + "\" goes from " + std::to_string(low) + " to " + std::to_string(high) +
               ", not to " + std::to_string(level);
    s_.record("user: slide \"" + g.label + "\" to " + std::to_string(level) + " on " + g.object->label);
    // Going through intptr_t keeps the sign of a negative level when it is widened, so casting it
    // back to LONG gives the same number, such as -5.
    g.object->attributes[SLIDER_Level] = static_cast<uintptr_t>(static_cast<intptr_t>(level));
    // The text itself is not used; the call is there for the hook call and its record, which must
    // see the new level and come before the release.
    levelText(g.object);  // the slider redraws its level text
    released(g.object);
    return "";
}

// The first shown chooser with the label decides: if it lacks the entry, later ones with the same
// label are not tried. Entries are compared exactly, with underscores, unlike the texts in click.
std::string Desktop::choose(std::string_view label, std::string_view entry)
{
    if (window() == nullptr)
        return "no window is open";
    for (const VisibleGadget &g : visibleGadgets()) {
        if (g.object->kind != ObjectKind::Chooser || g.label != label)
            continue;
        const std::vector<const char *> entries = g.object->labels(CHOOSER_LabelArray);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == entry)
                return choose(g, static_cast<LONG>(i));
        return "chooser \"" + std::string(label) + "\" has no entry \"" + std::string(entry) + "\"";
    }
    return "no chooser labelled \"" + std::string(label) + "\" is shown";
}

// Choosing the entry that is already active is treated like any other choice and queues its events
// again.
std::string Desktop::choose(const VisibleGadget &g, LONG entry)
{
    if (const std::string refused = Refused(*this, g, ObjectKind::Chooser, "chooser"); !refused.empty())
        return refused;
    const std::vector<const char *> entries = g.object->labels(CHOOSER_LabelArray);
    if (entry < 0 || static_cast<size_t>(entry) >= entries.size())
        return g.object->label + " has no entry " + std::to_string(entry);
    s_.record("user: choose \"" + std::string(entries[static_cast<size_t>(entry)]) + "\" on " + g.object->label);
    g.object->attributes[CHOOSER_Active] = static_cast<uintptr_t>(entry);
    released(g.object);
    return "";
}

// Only queues the request and wakes the program. The window stays open until the program acts on
// the event.
std::string Desktop::close()
{
    Object *w = window();
    if (w == nullptr)
        return "no window is open";
    if (!w->get(WA_CloseGadget))
        return "the window has no close gadget";
    s_.record("user: close " + w->label);
    w->events.push_back(WMHI_CLOSEWINDOW);
    s_.signals |= 1u << w->signalBit;
    return "";
}

// Queues the given event as it is, without touching a gadget or checking that the window has such
// a gadget.
std::string Desktop::queue(ULONG event)
{
    Object *w = window();
    if (w == nullptr)
        return "no window is open";
    s_.record("user: event " + EventName(event) + " on " + w->label);
    w->events.push_back(event);
    s_.signals |= 1u << w->signalBit;
    return "";
}

std::string Desktop::levelText(Object *slider)
{
    return levelText(slider, static_cast<LONG>(slider->get(SLIDER_Level)));
}

// Does not change the slider's own level, so it can also be asked for one that is merely dragged
// to. The hook may replace the number: if it returns 30 for level 3, the default format shows 30.
std::string Desktop::levelText(Object *slider, LONG level)
{
    LONG number = level;
    if (auto *hook = reinterpret_cast<Hook *>(slider->get(SLIDER_LevelHook))) {
        // The hook receives the level in a tag list, which has to end with TAG_DONE.
        const TagItem message[] = {{SLIDER_Level, static_cast<uintptr_t>(static_cast<intptr_t>(level))}, {TAG_DONE, 0}};
        number = static_cast<LONG>(hook->h_Entry(hook, slider, const_cast<TagItem *>(message)));
        s_.record(s_.labelOf(hook) + "(" + slider->label + ", SLIDER_Level=" + std::to_string(level) + ") -> " +
                  std::to_string(number));
    }
    const char *format = reinterpret_cast<const char *>(slider->get(SLIDER_LevelFormat));
    const uintptr_t args[] = {static_cast<uintptr_t>(static_cast<intptr_t>(number)), 0};
    return FormatText(format ? format : "%ld", args);
}

void Desktop::fail(std::string message)
{
    // The first message is kept and later ones are dropped, so a follow-on failure can't hide the
    // cause.
    if (s_.inputError.empty())
        s_.inputError = std::move(message);
}

}  // namespace sim
