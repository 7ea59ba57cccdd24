// The simulated utility.library's own work, which the other libraries do through it as well.
#pragma once

#include <cstdint>
#include <string>

#include "amiga/utility.h"

namespace sim {

// Walks a tag list as utility does: TAG_IGNORE, TAG_MORE and TAG_SKIP honoured; NULL at the end.
const TagItem *NextTagItem(const TagItem **cursor);
// The platform's formatting (utility's SNPrintf) of argument words.
std::string FormatText(CONST_STRPTR format, const uintptr_t *args);

}  // namespace sim
