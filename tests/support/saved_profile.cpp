// Profiles as korvane edit-profile writes them into a profiles file.
#include "support/saved_profile.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

// Walks the table rather than changed, so the keys come out in the editor's order, not the map's
// sorted one. Values go in as raw JSON, and name goes in unescaped.
std::string SavedNewProfile(const std::string &name, const std::map<std::string, std::string> &changed)
{
    // The plug-in's defaults.
    static const std::pair<const char *, const char *> Keys[] = {
        {"Target", "0"},   {"Quality", "4"}, {"BitRate", "160"},  {"Engine", "1"},
        {"Mono", "false"}, {"CBR", "true"},  {"FastVBR", "true"}, {"WriteMetadata", "true"},
    };
    // The loop below looks up only the table's keys, so without this check a misspelt one would
    // vanish silently.
    for (const auto &entry : changed)
        if (std::none_of(std::begin(Keys), std::end(Keys), [&](const auto &k) { return entry.first == k.first; }))
            throw std::invalid_argument("SavedNewProfile: no key " + entry.first);
    std::string text = std::string("  {\n    \"name\": \"").append(name).append("\"");
    for (const auto &[key, value] : Keys) {
        const auto given = changed.find(key);
        text.append(",\n    \"").append(key).append("\": ").append(given != changed.end() ? given->second : value);
    }
    // No newline follows; EditedWith adds it.
    return text.append("\n  }");
}
