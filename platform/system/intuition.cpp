// intuition.library of the simulated machine: its calls on classes and objects, as the trace shows them.
#include "system/gadget_classes.h"
#include "system/machine_state.h"
#include "system/object_tree.h"
#include "system/trace_names.h"
#include "system/utility.h"

namespace sim {

namespace {

// Creates, changes, queries and disposes of the simulated objects and runs the window methods,
// writing a trace line for each call. Live objects are in the shared set of the machine's state,
// and calls on an object are checked against it. A class has to be open before objects are made
// from its pointer. A tree is built from the children up, and its parent then owns them; a window
// gets its signal bit when it is first opened.
class Intuition final : public IntuitionIFace, Books {
public:
    using Books::Books;

    ClassLibrary *OpenClass(CONST_STRPTR name, ULONG version, Class **classPointer) override
    {
        ClassLibrary *found = s_.open("OpenClass", s_.classes, name, version);
        // The caller's class pointer is written only on success; after a failed open it keeps its
        // old value.
        if (found != nullptr)
            *classPointer = &found->cls;
        return found;
    }

    void CloseClass(ClassLibrary *classLibrary) override
    {
        s_.close("CloseClass", classLibrary);
    }

    // A container that is given a NULL child fails, and disposes of the children it was given, so
    // that a failure anywhere in a tree built bottom-up ends as a NULL root with nothing left over.
    Object *NewObjectA(Class *cls, CONST_STRPTR classId, const TagItem *tags) override
    {
        std::string className = cls ? cls->name : classId ? classId : "";
        bool known = false;
        if (cls != nullptr) {
            // The class is matched by address, and a closed one counts as unknown. The call still
            // goes on through the tag list, because the children in it have to be collected before
            // they can be disposed of.
            for (const auto &c : s_.classes)
                if (&c->cls == cls)
                    known = c->openCount > 0;
            if (!known)
                s_.complain("NewObject with the class " + className + ", which is not open");
        } else {
            // Without a class pointer, page.gadget is the one name that is accepted; a NULL name
            // becomes the empty string and fails.
            known = className == "page.gadget";
        }

        auto object = std::make_unique<Object>();
        const ClassKind &classKind = KindOf(className);
        object->kind = classKind.kind;
        object->className = className;
        bool complete = known;
        for (const TagItem *cursor = tags, *item; (item = NextTagItem(&cursor)) != nullptr;) {
            object->creationTags.push_back(*item);
            Object *given = reinterpret_cast<Object *>(item->ti_Data);
            if (IsChildTag(object->kind, item->ti_Tag)) {
                object->children.push_back({given, nullptr, {}});
                // A NULL child only marks the object as incomplete. The loop does not stop, so
                // children later in the list are collected too.
                complete = complete && given != nullptr;
            } else if (item->ti_Tag == CHILD_Label && !object->children.empty()) {
                // A label or child attribute belongs to the child added last, so the order of the
                // tags matters. Before the first child, such a tag is stored as an attribute of
                // the object itself.
                object->children.back().label = given;
                complete = complete && given != nullptr;
            } else if (IsChildAttribute(item->ti_Tag) && !object->children.empty()) {
                object->children.back().childAttributes.push_back(*item);
            } else {
                object->attributes[item->ti_Tag] = item->ti_Data;
            }
        }
        // The default level has to be set before the range check: a slider from 5 to 10 without a
        // level starts at 5.
        if (object->kind == ObjectKind::Slider && !object->has(SLIDER_Level))
            object->attributes[SLIDER_Level] = object->get(SLIDER_Min);
        KeepInRange(*object);

        const std::string entry = "NewObject(" + (cls ? className : std::string("NULL")) + ", " +
                                  (cls ? std::string("NULL") : Quote(classId)) + Describe(object->kind, tags) + ")";
        // The fault plan is asked only about complete calls, so a call that fails for a NULL child
        // or an unknown class does not advance the fault counters.
        if (!complete || s_.fails("NewObject")) {
            for (const Object::Child &child : object->children) {
                DisposeGiven(s_, child.object);
                DisposeGiven(s_, child.label);
            }
            s_.record(entry + " -> NULL");
            return nullptr;
        }
        // The counter is shared by all kinds and moves only on success: a label followed by a
        // layout gives label#1 and layout#2, whatever failed in between.
        object->label = std::string(classKind.objects) + "#" + std::to_string(++s_.objectCounter);
        // Children are adopted only now that the call can no longer fail; until here they have no
        // link to this parent.
        for (Object::Child &child : object->children) {
            Adopt(s_, object.get(), child.object);
            Adopt(s_, object.get(), child.label);
        }
        // Ownership passes from the unique_ptr to the set of live objects, which holds plain
        // pointers.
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
        // The range is checked after all tags are stored, so their order does not matter: raising
        // a slider's level to 8 and its maximum from 5 to 10 in one call keeps the 8.
        KeepInRange(*object);
        return 0;
    }

    ULONG GetAttr(ULONG attribute, Object *object, ULONG *storage) override
    {
        ULONG value = 0;
        bool answered = false;
        if (Known(object, "GetAttr")) {
            if (attribute == WINDOW_SigMask && object->kind == ObjectKind::Window) {
                // The mask is derived from the bit: bit 16 gives 0x10000, and a window that was
                // never opened gives 0.
                value = object->signalBit == 0 ? 0 : 1u << object->signalBit;
                answered = true;
            } else if (object->has(attribute)) {
                value = static_cast<ULONG>(object->get(attribute));
                answered = true;
            }
        }
        if (answered)
            *storage = value;  // an attribute the object does not know leaves the word as it was
        // The value is traced as signed, so a stored 0xFFFFFFFF reads as -1.
        s_.record("GetAttr(" + TagName(attribute) + ", " + s_.labelOf(object) + ") -> " +
                  (answered ? std::to_string(static_cast<LONG>(value)) : "unknown"));
        return answered;
    }

    void DisposeObject(Object *object) override
    {
        s_.record("DisposeObject(" + s_.labelOf(object) + ")");
        if (object == nullptr || !Known(object, "DisposeObject"))
            return;
        // Only the root of a tree may be disposed of. A child stays alive after the complaint, as
        // its parent still refers to it.
        if (object->parent != nullptr) {
            s_.complain("DisposeObject of " + object->label + ", which " + object->parent->label + " owns");
            return;
        }
        DisposeTree(s_, object);
    }

    uintptr_t IDoMethodA(Object *object, const uintptr_t *message) override
    {
        const ULONG method = static_cast<ULONG>(message[0]);
        // Objects other than windows answer 0 to every method.
        if (!Known(object, "IDoMethod") || object->kind != ObjectKind::Window) {
            s_.record("IDoMethod(" + s_.labelOf(object) + ", " + Hex(method) + ") -> 0");
            return 0;
        }
        switch (method) {
        case WM_OPEN: {
            Window *opened = nullptr;
            // The bit is kept when the window closes, so reopening it gives the same signal mask.
            if (object->signalBit == 0)
                object->signalBit = FreeSignalBit();
            // When no bit is left, the open fails without asking the fault plan.
            if (object->signalBit != 0 && !s_.fails("WM_OPEN")) {
                object->open = true;
                opened = &object->window;
            }
            s_.record("IDoMethod(" + object->label + ", WM_OPEN) -> " + (opened ? "window" : "NULL"));
            return reinterpret_cast<uintptr_t>(opened);
        }
        case WM_CLOSE:
            // Closing drops the queued events and the pending signal together, so nothing from
            // this opening is seen after the next one.
            object->open = false;
            object->events.clear();
            if (object->signalBit != 0)
                s_.signals &= ~(1u << object->signalBit);
            s_.record("IDoMethod(" + object->label + ", WM_CLOSE) -> 0");
            return 0;
        case WM_HANDLEINPUT: {
            // Each call takes one event from the front of the queue. A closed window or an empty
            // queue gives WMHI_LASTMSG, which ends a caller's loop.
            ULONG event = WMHI_LASTMSG;
            if (object->open && !object->events.empty()) {
                event = object->events.front();
                object->events.pop_front();
            }
            // The code word is optional, and 0 is written for every event.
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
        // Bits 16 to 31 allow sixteen windows at a time. A closed window still holds its bit until
        // it leaves the set of live objects.
        for (ULONG bit = 16; bit < 32; ++bit) {
            bool taken = false;
            for (const Object *o : s_.objects)
                taken = taken || (o->kind == ObjectKind::Window && o->signalBit == bit);
            if (!taken)
                return bit;
        }
        return 0;
    }

    bool Known(Object *object, const char *call)
    {
        // Only the address is looked up, so this test itself does not read the object.
        if (object != nullptr && s_.objects.count(object) != 0)
            return true;
        s_.complain(std::string(call) + " on " + s_.labelOf(object) + ", which is no live object");
        return false;
    }

    std::string Describe(ObjectKind kind, const TagItem *tags) const
    {
        std::string text;
        for (const TagItem *cursor = tags, *item; (item = NextTagItem(&cursor)) != nullptr;)
            text += ", " + TagName(item->ti_Tag) + "=" + TagValueText(s_, kind, item->ti_Tag, item->ti_Data);
        return text;
    }
};

}  // namespace

OwnedInterface<IntuitionIFace> MakeIntuition(Machine::State &state)
{
    return MakeInterface<IntuitionIFace, Intuition>(state);
}

}  // namespace sim
