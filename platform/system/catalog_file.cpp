// The catalog files of the simulated locale.library.
#include <cerrno>
#include <cstdlib>
#include <string>

#include "sim/catalog_file.h"

namespace sim {

namespace {

// On false, text holds the part decoded so far and must not be used.
bool Unescape(std::string_view raw, std::string &text)
{
    text.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            text += raw[i];
            continue;
        }
        // Steps onto the escaped character, so that it is not read again: two backslashes and an n
        // give one backslash and an n, not a line break. A backslash at the end has nothing to
        // escape and is an error.
        if (++i == raw.size())
            return false;
        switch (raw[i]) {
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case '\\': text += '\\'; break;
        default: return false;
        }
    }
    return true;
}

}  // namespace

// Stops at the first malformed line. The texts read before it stay in the result, so a caller has
// to look at error before using them. Comments and blank lines are counted too, which makes the
// number in a message match the file.
CatalogParse ParseCatalog(std::string_view file)
{
    CatalogParse result;
    unsigned lineNumber = 0;
    while (!file.empty()) {
        ++lineNumber;
        const std::size_t end = file.find('\n');
        std::string_view line = file.substr(0, end);
        // The last line may end without a line break; the rest is then emptied, which ends the
        // loop.
        file = end == std::string_view::npos ? std::string_view() : file.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;

        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        // Becomes the length of the number with its sign: "-12 Yes" gives 3. A lone minus gives 1
        // and is refused below.
        std::size_t digits = 0;
        if (!line.empty() && line[0] == '-')
            digits = 1;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
            ++digits;
        if (digits == 0 || (digits == 1 && line[0] == '-')) {
            result.error = where + "a text number must start the line";
            return result;
        }
        if (digits < line.size() && line[digits] != ' ') {
            result.error = where + "a space must follow the text number";
            return result;
        }
        const std::string numberText(line.substr(0, digits));
        // strtoll reports overflow through errno and does not reset it on success, so an old error
        // would otherwise reject a good number. The limits after it narrow the result to what a
        // LONG holds.
        errno = 0;
        const long long number = std::strtoll(numberText.c_str(), nullptr, 10);
        if (errno != 0 || number < INT32_MIN || number > INT32_MAX) {
            result.error = where + "text number " + numberText + " is out of range";
            return result;
        }
        std::string text;
        // One space is the separator and any further ones belong to the text. A number with
        // nothing after it is valid and has an empty text.
        const std::string_view raw = digits < line.size() ? line.substr(digits + 1) : std::string_view();
        if (!Unescape(raw, text)) {
            result.error = where + "unknown escape (only \\n, \\t and \\\\ are known)";
            return result;
        }
        // Duplicates are found by value, so "7" and "07" collide.
        if (!result.texts.emplace(static_cast<LONG>(number), std::move(text)).second) {
            result.error = where + "text number " + numberText + " appears twice";
            return result;
        }
    }
    return result;
}

}  // namespace sim
