// intuition.library: BOOPSI classes.
#pragma once

#include "amiga/exec.h"

struct ClassLibrary;  // the handle of an open class
struct IClass;        // a class, as NewObject takes it
typedef IClass Class;
struct Object;        // an instance of a class
struct Window;        // an open window

class IntuitionIFace : public Interface {
public:
    // Opens a class of at least the given version and stores its class pointer; NULL when missing or older.
    virtual ClassLibrary *OpenClass(CONST_STRPTR name, ULONG version, Class **classPointer) = 0;
    // Closes a class from OpenClass.
    virtual void CloseClass(ClassLibrary *classLibrary) = 0;
    // A new object of the class (or, with a NULL class, of the public class named), or NULL.
    virtual Object *NewObjectA(Class *cls, CONST_STRPTR classId, const TagItem *tags) = 0;
    // Sets attributes of an object; what the object reports back is the class's.
    virtual ULONG SetAttrsA(Object *object, const TagItem *tags) = 0;
    // Stores the attribute's current value in storage; FALSE when the object does not know it.
    virtual ULONG GetAttr(ULONG attribute, Object *object, ULONG *storage) = 0;
    // Disposes of an object and every object it owns; NULL is accepted.
    virtual void DisposeObject(Object *object) = 0;
    // Invokes a method: the method ID, then its arguments.
    virtual uintptr_t IDoMethodA(Object *object, const uintptr_t *message) = 0;

    template <typename... Words>
    Object *NewObject(Class *cls, CONST_STRPTR classId, Words... words)
    {
        const auto tags = amiga::MakeTagList(words...);
        return NewObjectA(cls, classId, tags.data());
    }

    template <typename... Words>
    ULONG SetAttrs(Object *object, Words... words)
    {
        const auto tags = amiga::MakeTagList(words...);
        return SetAttrsA(object, tags.data());
    }

    template <typename... Words>
    uintptr_t IDoMethod(Object *object, Words... words)
    {
        const auto message = amiga::MakeWordList(words...);
        return IDoMethodA(object, message.data());
    }

protected:
    ~IntuitionIFace() = default;
};
