// Catalog files, as locale.library of the simulated machine reads them.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "amiga/types.h"

namespace sim {

// Reads a catalog file's text: lines "NUMBER TEXT", '#' comments and blank lines ignored;
// "\n", "\t" and "\\" in TEXT are escapes. A malformed text gives a message naming its line.
struct CatalogParse {
    std::map<LONG, std::string> texts;
    std::string error;  // empty when the text is well formed
};
CatalogParse ParseCatalog(std::string_view text);

}  // namespace sim
