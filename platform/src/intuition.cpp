// intuition.library of the simulated machine: classes, and the objects of the window classes.
#include "machine_state.h"

namespace sim {

namespace {

// The classes whose objects this machine makes, by name, and the short name of their objects.
struct ClassKind {
    // Compared character for character with the class name, case included.
    const char *name;
    ObjectKind kind;
    // The stem of an object's label in the trace: "slider" with the running number 7 gives
    // "slider#7".
    const char *objects;
};
// KindOf falls back on the second row, so the layout entry has to keep its place when rows are
// added or moved.
constexpr ClassKind ClassKinds[] = {
    {"window.class", ObjectKind::Window, "window"},
    {"gadgets/layout.gadget", ObjectKind::Layout, "layout"},
    {"page.gadget", ObjectKind::Page, "page"},
    {"images/label.image", ObjectKind::Label, "label"},
    {"gadgets/slider.gadget", ObjectKind::Slider, "slider"},
    {"gadgets/button.gadget", ObjectKind::Button, "button"},
    {"gadgets/chooser.gadget", ObjectKind::Chooser, "chooser"},
    {"gadgets/checkbox.gadget", ObjectKind::CheckBox, "checkbox"},
    {"gadgets/radiobutton.gadget", ObjectKind::RadioButton, "radio"},
};

const ClassKind &KindOf(const std::string &name)
{
    for (const ClassKind &entry : ClassKinds)
        if (name == entry.name)
            return entry;
    return ClassKinds[1];  // any other class behaves as a layout
}

class Intuition final : public IntuitionIFace {
public:
    // Keeps the reference and touches nothing in the state, which is still being constructed when
    // its constructor makes this object.
    explicit Intuition(Machine::State &state) : s_(state) {}
    ~Intuition() = default;

    // A class qualifies at the asked version or a newer one: version 53 answers a request for 52,
    // but not one for 54. Each success raises openCount and needs its own CloseClass.
    ClassLibrary *OpenClass(CONST_STRPTR name, ULONG version, Class **classPointer) override
    {
        ClassLibrary *found = nullptr;
        for (const auto &cls : s_.classes)
            if (cls->name == name && cls->version >= version)
                found = cls.get();
        // The fault plan is asked after a match is found, so that a request for an absent class
        // uses up no ordinal of the plan.
        if (found != nullptr && s_.fails("OpenClass"))
            found = nullptr;
        // On failure the caller's class pointer is left as it was; the NULL result is what tells.
        if (found != nullptr) {
            ++found->openCount;
            *classPointer = &found->cls;
        }
        s_.record("OpenClass(" + Quote(name) + ", " + std::to_string(version) + ") -> " +
                  (found ? found->name : "NULL"));
        return found;
    }

    void CloseClass(ClassLibrary *classLibrary) override
    {
        s_.record("CloseClass(" + s_.labelOf(classLibrary) + ")");
        if (classLibrary == nullptr)
            return;
        // A surplus close is booked as misuse and leaves the count at zero, so the next open and
        // close still balance.
        if (classLibrary->openCount == 0)
            s_.complain("CloseClass of " + classLibrary->name + ", which is not open");
        else
            --classLibrary->openCount;
    }

    // A container that is given a NULL child fails, and disposes of the children it was given, so
    // that a failure anywhere in a tree built bottom-up ends as a NULL root with nothing left over.
    Object *NewObjectA(Class *cls, CONST_STRPTR classId, const TagItem *tags) override
    {
        // The class pointer wins when both are given. With neither, the name is empty and the call
        // ends in NULL.
        std::string className = cls ? cls->name : classId ? classId : "";
        bool known = false;
        // A class pointer counts as known while its library is open. By name alone, just
        // page.gadget can be made.
        if (cls != nullptr) {
            for (const auto &c : s_.classes)
                if (&c->cls == cls)
                    known = c->openCount > 0;
            if (!known)
                s_.complain("NewObject with the class " + className + ", which is not open");
        } else {
            known = className == "page.gadget";
        }

        // Held here until the call has succeeded, so the failure return frees it before it has a
        // label or a place in the books.
        auto object = std::make_unique<Object>();
        const ClassKind &classKind = KindOf(className);
        object->kind = classKind.kind;
        object->className = className;
        // One missing child or label clears this, yet the loop runs on to the end: the failure
        // path needs the full list of children to dispose of them.
        bool complete = known;
        for (const TagItem *cursor = tags, *item; (item = NextTagItem(&cursor)) != nullptr;) {
            // Keeps order and repeats, whereas the attributes map below holds one value for each
            // tag, the last one given.
            object->creationTags.push_back(*item);
            Object *given = reinterpret_cast<Object *>(item->ti_Data);
            // Which tags add a child depends on the kind of the container, so the kind must be set
            // before this loop.
            if (IsChildTag(object->kind, item->ti_Tag)) {
                object->children.push_back({given, nullptr, {}});
                complete = complete && given != nullptr;
            } else if (item->ti_Tag == CHILD_Label && !object->children.empty()) {
                // A label or child attribute belongs to the child given just before it, so tag
                // order matters: child A, label L, child B makes L the label of A. Before the
                // first child there is nothing to attach it to, and it is stored as an attribute
                // of the container.
                object->children.back().label = given;
                complete = complete && given != nullptr;
            } else if (IsChildAttribute(item->ti_Tag) && !object->children.empty()) {
                object->children.back().childAttributes.push_back(*item);
            } else {
                // Just the data word is stored. A string or label array behind it stays the
                // caller's and must live as long as the object may be read.
                object->attributes[item->ti_Tag] = item->ti_Data;
            }
        }
        // A slider made without a level starts at its minimum. This has to precede KeepInRange,
        // which passes over attributes that are not there.
        if (object->kind == ObjectKind::Slider && !object->has(SLIDER_Level))
            object->attributes[SLIDER_Level] = object->get(SLIDER_Min);
        KeepInRange(*object);

        // Built before anything is disposed of, because labelOf finds a child's name among the
        // live objects; afterwards the trace would show a bare address.
        const std::string entry = "NewObject(" + (cls ? className : std::string("NULL")) + ", " +
                                  (cls ? std::string("NULL") : Quote(classId)) + Describe(object->kind, tags) + ")";
        // An incomplete object fails without asking the fault plan, so it does not shift the count
        // of the calls that could have succeeded.
        if (!complete || s_.fails("NewObject")) {
            // The children have not been adopted yet, so a parent found on one of them is another
            // container, and DisposeGiven leaves that child alone. A child given twice is gone
            // from the books by its second turn and is skipped.
            for (const Object::Child &child : object->children) {
                DisposeGiven(child.object);
                DisposeGiven(child.label);
            }
            s_.record(entry + " -> NULL");
            return nullptr;
        }
        // One counter serves all kinds, and a failed call takes no number: slider#3 may be
        // followed by label#4.
        object->label = std::string(classKind.objects) + "#" + std::to_string(++s_.objectCounter);
        for (Object::Child &child : object->children) {
            Adopt(object.get(), child.object);
            Adopt(object.get(), child.label);
        }
        // From here the set of live objects owns it, until disposeTree or the destructor of the
        // state deletes it.
        Object *made = object.release();
        s_.objects.insert(made);
        s_.record(entry + " -> " + made->label);
        return made;
    }

    ULONG SetAttrsA(Object *object, const TagItem *tags) override
    {
        s_.record("SetAttrs(" + s_.labelOf(object) + Describe(object ? object->kind : ObjectKind::Layout, tags) + ")");
        if (!Known(object, "SetAttrs"))
            return 0;
        for (const TagItem *cursor = tags, *item; (item = NextTagItem(&cursor)) != nullptr;)
            object->attributes[item->ti_Tag] = item->ti_Data;
        // Done once all tags are stored, so that a call may give new ends and a new level in any
        // order. A slider from 0 to 10 that is set to 15 holds 10.
        KeepInRange(*object);
        return 0;
    }

    ULONG GetAttr(ULONG attribute, Object *object, ULONG *storage) override
    {
        ULONG value = 0;
        bool answered = false;
        if (Known(object, "GetAttr")) {
            // The mask is worked out from the signal bit and not stored as an attribute: bit 16
            // gives 65536. It is 0 until the first WM_OPEN has allotted a bit.
            if (attribute == WINDOW_SigMask && object->kind == ObjectKind::Window) {
                value = object->signalBit == 0 ? 0 : 1u << object->signalBit;
                answered = true;
            } else if (object->has(attribute)) {
                value = static_cast<ULONG>(object->get(attribute));
                answered = true;
            }
        }
        if (answered)
            *storage = value;  // an attribute the object does not know leaves the word as it was
        s_.record("GetAttr(" + TagName(attribute) + ", " + s_.labelOf(object) + ") -> " +
                  (answered ? std::to_string(static_cast<LONG>(value)) : "unknown"));
        return answered;
    }

    void DisposeObject(Object *object) override
    {
        // Recorded first, while the object still has a label to print.
        s_.record("DisposeObject(" + s_.labelOf(object) + ")");
        // NULL is tested first because Known would book it as misuse, while disposing of NULL is
        // allowed.
        if (object == nullptr || !Known(object, "DisposeObject"))
            return;
        // An owned object stays alive after the complaint; it goes when its owner is disposed of.
        if (object->parent != nullptr) {
            s_.complain("DisposeObject of " + object->label + ", which " + object->parent->label + " owns");
            return;
        }
        s_.disposeTree(object);
    }

    uintptr_t IDoMethodA(Object *object, const uintptr_t *message) override
    {
        // The first word of the message is the method, the arguments follow it. Objects other than
        // windows answer 0 to any method.
        const ULONG method = static_cast<ULONG>(message[0]);
        if (!Known(object, "IDoMethod") || object->kind != ObjectKind::Window) {
            s_.record("IDoMethod(" + s_.labelOf(object) + ", " + Hex(method) + ") -> 0");
            return 0;
        }
        switch (method) {
        case WM_OPEN: {
            Window *opened = nullptr;
            // The bit is allotted at the first open and kept after a close, so a window that is
            // reopened has the same signal mask.
            if (object->signalBit == 0)
                object->signalBit = FreeSignalBit();
            // Without a free bit the open fails on its own account and the fault plan does not
            // count it.
            if (object->signalBit != 0 && !s_.fails("WM_OPEN")) {
                object->open = true;
                // Points into the object itself, so it is valid as long as the object lives;
                // labelOf traces it under the object's label.
                opened = &object->window;
            }
            s_.record("IDoMethod(" + object->label + ", WM_OPEN) -> " + (opened ? "window" : "NULL"));
            return reinterpret_cast<uintptr_t>(opened);
        }
        case WM_CLOSE:
            object->open = false;
            // Events not yet fetched are dropped and the signal is cleared with them, so that a
            // later wait does not wake for a window that is closed.
            object->events.clear();
            // Zero means that no bit was allotted; without this test the shift would clear bit 0,
            // which is not the window's.
            if (object->signalBit != 0)
                s_.signals &= ~(1u << object->signalBit);
            s_.record("IDoMethod(" + object->label + ", WM_CLOSE) -> 0");
            return 0;
        case WM_HANDLEINPUT: {
            // Each call hands out one event, the oldest first, and WMHI_LASTMSG when none is left
            // or the window is closed. With two events queued, a loop that reads until
            // WMHI_LASTMSG makes three calls.
            ULONG event = WMHI_LASTMSG;
            if (object->open && !object->events.empty()) {
                event = object->events.front();
                object->events.pop_front();
            }
            // The caller may pass NULL for the code word.
            if (auto *code = reinterpret_cast<UWORD *>(message[1]))
                *code = 0;
            s_.record("IDoMethod(" + object->label + ", WM_HANDLEINPUT) -> " + EventName(event));
            return event;
        }
        default:
            s_.record("IDoMethod(" + object->label + ", " + Hex(method) + ") -> 0");
            return 0;
        }
    }

private:
    // The lowest signal bit of the task's upper half that no other window holds; 0 when none is left.
    ULONG FreeSignalBit() const
    {
        // Starting at 16 leaves 0 free to mean that there is no bit. With 16 and 17 held, the
        // result is 18.
        for (ULONG bit = 16; bit < 32; ++bit) {
            bool taken = false;
            // Closed windows count too, since they keep their bit for the next open.
            for (const Object *o : s_.objects)
                taken = taken || (o->kind == ObjectKind::Window && o->signalBit == bit);
            if (!taken)
                return bit;
        }
        return 0;
    }

    bool Known(Object *object, const char *call)
    {
        // Looks up the address without following it, so a pointer to an object that was already
        // deleted can be tested as well.
        if (object != nullptr && s_.objects.count(object) != 0)
            return true;
        s_.complain(std::string(call) + " on " + s_.labelOf(object) + ", which is no live object");
        return false;
    }

    void Adopt(Object *parent, Object *child)
    {
        if (child == nullptr)
            return;
        if (child->parent != nullptr)
            s_.complain(child->label + " given to " + parent->label + " while " + child->parent->label + " owns it");
        // Set even after the complaint, so the last container to take the child is its recorded
        // owner.
        child->parent = parent;
    }

    // A failing container still takes over what it was given.
    void DisposeGiven(Object *child)
    {
        if (child != nullptr && s_.objects.count(child) != 0 && child->parent == nullptr)
            s_.disposeTree(child);
    }

    // Each item brings its own leading comma, as the text follows a first argument: ", GA_ID=3,
    // GA_Selected=1". An empty or NULL list adds nothing.
    std::string Describe(ObjectKind kind, const TagItem *tags) const
    {
        std::string text;
        for (const TagItem *cursor = tags, *item; (item = NextTagItem(&cursor)) != nullptr;)
            text += ", " + TagName(item->ti_Tag) + "=" + s_.renderTagValue(kind, item->ti_Tag, item->ti_Data);
        return text;
    }

    Machine::State &s_;
};

}  // namespace

namespace {

LONG Clamp(uintptr_t word, LONG low, LONG high)
{
    // Made signed before the comparison, so that a word holding -3 counts as below 0 and not as a
    // huge number.
    const LONG value = static_cast<LONG>(word);
    return value < low ? low : value > high ? high : value;
}

}  // namespace

// Gadgets hold only values they can show, as the toolkit's do: a slider stays between its ends, a
// checkbox is ticked or not, a selection names one of its entries.
void KeepInRange(Object &o)
{
    // An absent attribute stays absent, and an empty range changes nothing: a chooser without
    // entries has a high end of -1. The result is widened as a signed number, so a negative level
    // keeps its value in the wider word.
    const auto keep = [&](Tag tag, LONG low, LONG high) {
        if (o.has(tag) && high >= low)
            o.attributes[tag] = static_cast<uintptr_t>(static_cast<intptr_t>(Clamp(o.get(tag), low, high)));
    };
    switch (o.kind) {
    case ObjectKind::Slider:
        keep(SLIDER_Level, static_cast<LONG>(o.get(SLIDER_Min)), static_cast<LONG>(o.get(SLIDER_Max)));
        break;
    case ObjectKind::CheckBox:
        // Any nonzero word becomes 1, so that readers can compare with 1.
        if (o.has(GA_Selected))
            o.attributes[GA_Selected] = o.get(GA_Selected) != 0;
        break;
    case ObjectKind::RadioButton:
        // For a radio button GA_Text is an array of choices; three choices allow 0 to 2.
        keep(RADIOBUTTON_Selected, 0, static_cast<LONG>(o.labels(GA_Text).size()) - 1);
        break;
    case ObjectKind::Chooser:
        keep(CHOOSER_Active, 0, static_cast<LONG>(o.labels(CHOOSER_LabelArray).size()) - 1);
        break;
    case ObjectKind::Page:
        // Each child is one page, so four children allow 0 to 3.
        keep(PAGE_Current, 0, static_cast<LONG>(o.children.size()) - 1);
        break;
    default:
        break;
    }
}

std::string EventName(ULONG event)
{
    // The event's class and the gadget's ID share one word; the masks separate them. A release of
    // gadget 7 prints as WMHI_GADGETUP|7.
    switch (event & WMHI_CLASSMASK) {
    // A word with the class of WMHI_LASTMSG but other bits set is not the end of the queue, so it
    // prints as a number.
    case WMHI_LASTMSG: return event == 0 ? "WMHI_LASTMSG" : Hex(event);
    case WMHI_CLOSEWINDOW: return "WMHI_CLOSEWINDOW";
    case WMHI_GADGETUP: return "WMHI_GADGETUP|" + std::to_string(event & WMHI_GADGETMASK);
    default: return Hex(event);
    }
}

std::string Machine::State::renderTagValue(ObjectKind kind, Tag tag, uintptr_t data) const
{
    const auto text = [&](uintptr_t word) { return Quote(reinterpret_cast<const char *>(word)); };
    switch (tag) {
    case GA_Text:
        // The kind decides how the word is read: one string for other gadgets, an array of strings
        // for a radio button.
        if (kind != ObjectKind::RadioButton)
            return text(data);
        [[fallthrough]];
    case CHOOSER_LabelArray: {
        const auto *labels = reinterpret_cast<const char *const *>(data);
        if (labels == nullptr)
            return "NULL";
        std::string list = "[";
        // The array must end with a NULL entry, which is the sole mark of its length.
        for (size_t i = 0; labels[i] != nullptr; ++i)
            list += (i ? ", " : "") + Quote(labels[i]);
        return list + "]";
    }
    case LABEL_Text:
    case LAYOUT_Label:
    case WA_Title:
    case WA_ScreenTitle:
    case SLIDER_LevelFormat:
        return text(data);
    case LAYOUT_AddChild:
    case CHILD_Label:
    case PAGE_Add:
    case WINDOW_Layout:
    case ICA_TARGET:
    case SLIDER_LevelHook:
        // Labels in place of addresses keep the trace the same from run to run for the things the
        // books know.
        return labelOf(reinterpret_cast<const void *>(data));
    // The data is a tag list of its own, in which each item's data is again a tag, such as
    // {SLIDER_Level->PAGE_Current}.
    case ICA_MAP: {
        std::string map = "{";
        for (const TagItem *cursor = reinterpret_cast<const TagItem *>(data), *item;
             (item = NextTagItem(&cursor)) != nullptr;)
            map += (map.size() > 1 ? ", " : "") + TagName(item->ti_Tag) + "->" + TagName(static_cast<Tag>(item->ti_Data));
        return map + "}";
    }
    default:
        // A tag without a case above prints as a signed number, even if its data is a pointer; a
        // new string or object tag needs its own case to be readable.
        return std::to_string(static_cast<LONG>(data));
    }
}

void Machine::State::disposeTree(Object *object)
{
    for (const Object::Child &child : object->children) {
        for (Object *owned : {child.object, child.label}) {
            // An object listed twice, or already gone, is no longer in the set and is skipped,
            // which prevents a double delete.
            if (owned != nullptr && objects.count(owned) != 0) {
                owned->parent = nullptr;
                disposeTree(owned);
            }
        }
    }
    // The complaint does not stop the disposal; it needs the label, so it comes before the delete.
    if (object->open)
        complain(object->label + " disposed of while open");
    objects.erase(object);
    delete object;
}

Object *Machine::State::openWindow() const
{
    // Takes the first open window in the order of the set, which is not the order of opening.
    for (Object *object : objects)
        if (object->kind == ObjectKind::Window && object->open)
            return object;
    return nullptr;
}

std::unique_ptr<IntuitionIFace, void (*)(IntuitionIFace *)> MakeIntuition(Machine::State &state)
{
    // The deleter casts back to the concrete class, so the right destructor runs though the
    // pointer is to the interface.
    return {new Intuition(state), [](IntuitionIFace *p) { delete static_cast<Intuition *>(p); }};
}

}  // namespace sim
