// An object's attributes as the terminal display reads them: texts, numbers, label arrays and the
// shortcut letters of gadget texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "system/object_tree.h"

namespace sim::terminal {

// An object's attribute as a text (UTF-8 decoded; empty for NULL) or as a 32-bit number.
std::u32string Text(const Object *o, Tag tag);
LONG Number(const Object *o, Tag tag);
// The entries of a label array, such as a radio button's or a chooser's.
std::vector<std::u32string> Entries(const Object *o, Tag array);
// The letter after a text's first underscore, the gadget's shortcut; 0 when it has none.
char32_t Shortcut(std::u32string_view text);

// A gadget text without its underscores; the letter after the first is the shortcut.
struct Marked {
    std::u32string text;
    int shortcut = -1;
};

Marked Unmarked(std::u32string_view text);

}  // namespace sim::terminal
