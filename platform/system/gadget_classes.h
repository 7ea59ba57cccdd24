// The classes of the simulated intuition: the kind of object each one makes, and what its objects
// hold.
#pragma once

#include <string>

#include "system/object_tree.h"

namespace sim {

// The classes whose objects this machine makes, by name, and the short name of their objects.
struct ClassKind {
    const char *name;
    ObjectKind kind;
    const char *objects;
};

// The class of this name; any other class behaves as a layout.
const ClassKind &KindOf(const std::string &name);

// Gadgets hold only values they can show, as the toolkit's do: a slider stays between its ends, a
// checkbox is ticked or not, a selection names one of its entries.
void KeepInRange(Object &object);

}  // namespace sim
