// The objects of the simulated intuition: what the window classes and gadgets hold.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "amiga/intuition.h"
#include "amiga/reaction.h"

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
};
