// The simulated intuition's object tree: what each window, layout and gadget holds, and who owns it.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "amiga/intuition.h"
#include "amiga/reaction.h"
#include "sim/machine.h"

namespace sim {

enum class ObjectKind { Window, Layout, Page, Label, Slider, Button, Chooser, CheckBox, RadioButton };

}  // namespace sim

struct Object;

struct Window {
    Object *object;
};

struct Object {
    struct Child {
        Object *object = nullptr;
        Object *label = nullptr;                 // CHILD_Label
        std::vector<TagItem> childAttributes;    // CHILD_ tags that qualify it, in order
    };

    sim::ObjectKind kind;
    std::string label;                 // e.g. slider#2, the n-th object made
    std::string className;             // the class's name, or the public name
    std::vector<TagItem> creationTags;  // as given, in order
    std::map<Tag, uintptr_t> attributes;  // current values
    std::vector<Child> children;          // layout children, pages, the window's layout
    Object *parent = nullptr;

    // window.class
    Window window{this};
    bool open = false;
    ULONG signalBit = 0;
    std::deque<ULONG> events;

    uintptr_t get(Tag tag, uintptr_t otherwise = 0) const
    {
        const auto found = attributes.find(tag);
        return found == attributes.end() ? otherwise : found->second;
    }
    bool has(Tag tag) const { return attributes.count(tag) != 0; }

    // The texts of a NULL-ended label array attribute (radio buttons' GA_Text, CHOOSER_LabelArray).
    std::vector<const char *> labels(Tag array) const
    {
        std::vector<const char *> texts;
        for (const auto *entry = reinterpret_cast<const char *const *>(get(array)); entry && *entry; ++entry)
            texts.push_back(*entry);
        return texts;
    }
    // The entry that the index attribute selects, or NULL.
    const char *selected(Tag array, Tag index) const
    {
        const std::vector<const char *> texts = labels(array);
        const uintptr_t chosen = get(index);
        return chosen < texts.size() ? texts[chosen] : nullptr;
    }
    // A page gadget's page on show, or NULL when PAGE_Current names none; every other child of a
    // page gadget is hidden.
    Object *shownPage() const
    {
        const uintptr_t current = get(PAGE_Current);
        return current < children.size() ? children[current].object : nullptr;
    }
};

// The text of a child's label image; NULL when it has none.
inline const char *LabelText(const Object::Child &child)
{
    return child.label ? reinterpret_cast<const char *>(child.label->get(LABEL_Text)) : nullptr;
}

namespace sim {

// The tag by which a container is given a child: a layout's children, a page gadget's pages, the
// window's layout.
inline bool IsChildTag(ObjectKind kind, Tag tag)
{
    return (kind == ObjectKind::Layout && tag == LAYOUT_AddChild) || (kind == ObjectKind::Page && tag == PAGE_Add) ||
           (kind == ObjectKind::Window && tag == WINDOW_Layout);
}

// The CHILD_ attributes, which qualify the child a layout was given last.
inline bool IsChildAttribute(Tag tag)
{
    return (tag & 0xFFFFFF00u) == (CHILD_WeightedHeight & 0xFFFFFF00u);
}

// A container owns what it was given; disposing of a root disposes of its tree once.
void Adopt(Machine::State &state, Object *parent, Object *child);
// A failing container still takes over what it was given.
void DisposeGiven(Machine::State &state, Object *child);
void DisposeTree(Machine::State &state, Object *object);

// The open window, or NULL.
Object *OpenWindow(const Machine::State &state);

}  // namespace sim
