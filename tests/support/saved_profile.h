// Profiles as korvane edit-profile writes them into a profiles file.
#pragma once

#include <map>
#include <string>

// A profile that was not in the profiles file, as korvane edit-profile saves it: "name", then the
// eight keys in the order the editor writes them, each with its default unless changed gives its
// JSON value, e.g. {{"Mono", "true"}}; the object as it stands in the file's array. A key of changed
// that is none of the eight is a mistake of the test, and throws.
std::string SavedNewProfile(const std::string &name, const std::map<std::string, std::string> &changed = {});
