// The open window written out for the user, one object a line, as show-window prints it.
#include <functional>

#include "sim/desktop.h"
#include "system/object_tree.h"
#include "system/trace_names.h"

namespace sim {

namespace {

// The tags that make the tree, shown as its shape rather than as attributes.
bool IsStructural(ObjectKind kind, Tag tag)
{
    // A layout's CHILD_ tags describe the child added before them, so describe prints them in
    // brackets on that child's line. Repeating them among the layout's own attributes would show
    // them twice.
    return IsChildTag(kind, tag) || (kind == ObjectKind::Layout && IsChildAttribute(tag));
}

}  // namespace

// Writes the tree depth first from the window, each object before its children and two spaces
// deeper than its parent. Without a window the result is an empty string.
std::string Desktop::describe()
{
    std::string text;
    // The lambda calls itself by name, which needs the std::function type. held is null for the
    // window and for a page's children.
    const std::function<void(Object *, const Object::Child *, int)> line = [&](Object *o, const Object::Child *held,
                                                                              int depth) {
        text += std::string(2 * static_cast<size_t>(depth), ' ');
        if (o == nullptr) {
            text += "(none)\n";
            return;
        }
        text += o->label + " " + o->className;
        if (held != nullptr) {
            for (const TagItem &attribute : held->childAttributes)
                text += " [" + TagName(attribute.ti_Tag) + "=" + std::to_string(static_cast<LONG>(attribute.ti_Data)) + "]";
            if (held->label != nullptr)
                text += " [label " + held->label->label + " " + Quote(LabelText(*held)) + "]";
        }
        for (const TagItem &tag : o->creationTags)
            if (!IsStructural(o->kind, tag.ti_Tag))
                text.append(" ").append(TagName(tag.ti_Tag)).append("=").append(
                    TagValueText(s_, o->kind, tag.ti_Tag, tag.ti_Data));
        // The part after the bar is read through get while listing, so it shows the present state:
        // a slider created without a level can read level 12 shown as "192 kbps".
        switch (o->kind) {
        case ObjectKind::Window:
            text += " | title " + Quote(reinterpret_cast<const char *>(o->get(WA_Title)));
            break;
        case ObjectKind::Page:
            text += " | shows page " + std::to_string(o->get(PAGE_Current));
            break;
        case ObjectKind::RadioButton:
            text += " | selected " + std::to_string(static_cast<LONG>(o->get(RADIOBUTTON_Selected))) + " " +
                    Quote(o->selected(GA_Text, RADIOBUTTON_Selected));
            break;
        case ObjectKind::Slider:
            text += " | level " + std::to_string(static_cast<LONG>(o->get(SLIDER_Level))) + " shown as " +
                    Quote(levelText(o).c_str());
            break;
        case ObjectKind::CheckBox:
            text += std::string(" | ") + (o->get(GA_Selected) ? "ticked" : "not ticked");
            break;
        case ObjectKind::Chooser:
            text += " | active " + std::to_string(static_cast<LONG>(o->get(CHOOSER_Active))) + " " +
                    Quote(o->selected(CHOOSER_LabelArray, CHOOSER_Active));
            break;
        default:
            break;
        }
        text += "\n";
        // Children of a page are passed no child entry, so their lines carry no bracketed
        // attributes or label. A null child still gets its own "(none)" line.
        for (const Object::Child &child : o->children)
            line(child.object, o->kind == ObjectKind::Page ? nullptr : &child, depth + 1);
    };
    if (Object *w = window())
        line(w, nullptr, 0);
    return text;
}

}  // namespace sim
