// intuition.library: BOOPSI classes.
#pragma once

#include "amiga/exec.h"

struct ClassLibrary;  // the handle of an open class
struct IClass;        // a class, as NewObject takes it
typedef IClass Class;

class IntuitionIFace : public Interface {
public:
    // Opens a class of at least the given version and stores its class pointer; NULL when missing or older.
    virtual ClassLibrary *OpenClass(CONST_STRPTR name, ULONG version, Class **classPointer) = 0;
    // Closes a class from OpenClass.
    virtual void CloseClass(ClassLibrary *classLibrary) = 0;

protected:
    ~IntuitionIFace() = default;
};
