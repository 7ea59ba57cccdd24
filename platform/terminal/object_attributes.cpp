// Reading an object's attributes for the terminal display.
#include "terminal/object_attributes.h"

#include "terminal/canvas.h"
#include "terminal/utf8.h"

namespace sim::terminal {

std::u32string Text(const Object *o, Tag tag)
{
    // The attribute value is the address of a C string, so only a tag that holds a text may be
    // read this way.
    const char *text = reinterpret_cast<const char *>(o->get(tag));
    return Decode(text ? text : "");
}

LONG Number(const Object *o, Tag tag)
{
    return static_cast<LONG>(o->get(tag));
}

std::vector<std::u32string> Entries(const Object *o, Tag array)
{
    std::vector<std::u32string> entries;
    for (const char *label : o->labels(array))
        entries.push_back(Decode(label));
    return entries;
}

char32_t Shortcut(std::u32string_view text)
{
    const Marked marked = Unmarked(text);
    return marked.shortcut < 0 ? 0 : marked.text[static_cast<size_t>(marked.shortcut)];
}

Marked Unmarked(std::u32string_view text)
{
    Marked marked;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != U'_') {
            marked.text += text[i];
        } else if (marked.shortcut < 0 && i + 1 < text.size()) {
            // The index counts kept characters, so it points at whatever is appended next: "Sa_ve"
            // gives "Save" and 2, the v. Later underscores are dropped without moving it, and one
            // that ends the text marks nothing.
            marked.shortcut = Width(marked.text);
        }
    }
    return marked;
}

}  // namespace sim::terminal
