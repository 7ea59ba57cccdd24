// The classes of the simulated intuition and what their objects hold.
#include "system/gadget_classes.h"

namespace sim {

namespace {

// Translates class names into object kinds and forces an object's attributes into the range its
// kind can show. The fallback in KindOf picks the layout entry by its index, so the order of this
// table matters.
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

LONG Clamp(uintptr_t word, LONG low, LONG high)
{
    // Attribute words are unsigned; the cast gives a negative value its sign back, so a stored -1
    // is raised to the low end instead of passing for a huge number.
    const LONG value = static_cast<LONG>(word);
    return value < low ? low : value > high ? high : value;
}

}  // namespace

const ClassKind &KindOf(const std::string &name)
{
    for (const ClassKind &entry : ClassKinds)
        if (name == entry.name)
            return entry;
    return ClassKinds[1];  // any other class behaves as a layout
}

void KeepInRange(Object &o)
{
    const auto keep = [&](Tag tag, LONG low, LONG high) {
        // An empty list gives a high end of -1, below the low end 0, and the attribute is then
        // left as it is.
        if (o.has(tag) && high >= low)
            o.attributes[tag] = static_cast<uintptr_t>(static_cast<intptr_t>(Clamp(o.get(tag), low, high)));
    };
    switch (o.kind) {
    case ObjectKind::Slider:
        // With ends 0 and 10, a level of 15 becomes 10.
        keep(SLIDER_Level, static_cast<LONG>(o.get(SLIDER_Min)), static_cast<LONG>(o.get(SLIDER_Max)));
        break;
    case ObjectKind::CheckBox:
        // Any nonzero word becomes 1.
        if (o.has(GA_Selected))
            o.attributes[GA_Selected] = o.get(GA_Selected) != 0;
        break;
    case ObjectKind::RadioButton:
        keep(RADIOBUTTON_Selected, 0, static_cast<LONG>(o.labels(GA_Text).size()) - 1);
        break;
    case ObjectKind::Chooser:
        keep(CHOOSER_Active, 0, static_cast<LONG>(o.labels(CHOOSER_LabelArray).size()) - 1);
        break;
    case ObjectKind::Page:
        keep(PAGE_Current, 0, static_cast<LONG>(o.children.size()) - 1);
        break;
    default:
        break;
    }
}

}  // namespace sim
