// The simulated intuition's object tree: who owns an object, and disposing of a tree once.
#include "system/machine_state.h"
#include "system/object_tree.h"

namespace sim {

// Keeps one owner per object and frees whole trees of them. A parent link marks an object as
// owned, so DisposeGiven passes over it and leaves it to its container. DisposeTree frees what a
// container holds before the container itself and takes each freed object out of state.objects, so
// membership in that set tells live pointers from freed ones.
void Adopt(Machine::State &state, Object *parent, Object *child)
{
    if (child == nullptr)
        return;
    if (child->parent != nullptr)
        state.complain(child->label + " given to " + parent->label + " while " + child->parent->label + " owns it");
    child->parent = parent;
}

void DisposeGiven(Machine::State &state, Object *child)
{
    if (child != nullptr && state.objects.count(child) != 0 && child->parent == nullptr)
        DisposeTree(state, child);
}

void DisposeTree(Machine::State &state, Object *object)
{
    for (const Object::Child &child : object->children) {
        for (Object *owned : {child.object, child.label}) {
            // An object held by two containers has left the set when the second one gets here, so
            // it is freed once.
            if (owned != nullptr && state.objects.count(owned) != 0) {
                owned->parent = nullptr;
                DisposeTree(state, owned);
            }
        }
    }
    if (object->open)
        state.complain(object->label + " disposed of while open");
    state.objects.erase(object);
    delete object;
}

Object *OpenWindow(const Machine::State &state)
{
    for (Object *object : state.objects)
        if (object->kind == ObjectKind::Window && object->open)
            return object;
    return nullptr;
}

}  // namespace sim
