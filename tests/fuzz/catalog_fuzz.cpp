// The catalog reader on any text: it either reads it or names the line that is wrong.
#include <algorithm>

#include "fuzz_input.h"
#include "sim/catalog_file.h"
#include "sim/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const sim::CatalogParse parsed = sim::ParseCatalog(text);
    if (parsed.error.empty())
        return 0;
    if (!parsed.error.starts_with("line "))
        FuzzFailure("a catalog error that names no line: " + parsed.error);
    const size_t line = std::stoul(parsed.error.substr(5));
    if (line < 1 || line > 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n')))
        FuzzFailure("a catalog error that names a line the text does not have: " + parsed.error);
    return 0;
}
