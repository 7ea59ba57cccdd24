// utility.library of the simulated machine: tag lists and the platform's formatting.
#include <cstdio>

#include "system/machine_state.h"
#include "system/trace_names.h"
#include "system/utility.h"

namespace sim {

// Walks tag lists, formats texts, and offers both as library calls that record themselves.
// NextTagItem moves the caller's cursor past an item before handing it back, so a loop just calls
// it until NULL. The cursor is NULL by then as well, and a further call gives NULL again. Control
// tags are dealt with inside and don't reach the callers. FindTagItem and GetTagData stop at the
// first match, while VSNPrintf fits the result of FormatText into a buffer.
const TagItem *NextTagItem(const TagItem **cursor)
{
    while (*cursor != nullptr) {
        const TagItem *item = *cursor;
        switch (item->ti_Tag) {
        case TAG_DONE:
            *cursor = nullptr;
            return nullptr;
        case TAG_IGNORE:
            ++*cursor;
            break;
        // The walk goes on in the other list and doesn't come back, so items after this one are
        // not seen. A NULL link ends the walk.
        case TAG_MORE:
            *cursor = reinterpret_cast<const TagItem *>(item->ti_Data);
            break;
        // The count leaves out the skip item itself: a skip of 2 at index 3 goes on at index 6.
        case TAG_SKIP:
            *cursor = item + 1 + item->ti_Data;
            break;
        default:
            ++*cursor;
            return item;
        }
    }
    return nullptr;
}

// The platform's formatting of one argument word per conversion: %s, %ld/%d, %lu/%u, %lx/%x,
// %lc/%c and %%, with the flags '-' and '0', a width and, for %s, a precision.
std::string FormatText(CONST_STRPTR format, const uintptr_t *args)
{
    std::string out;
    for (const char *c = format; *c != '\0'; ++c) {
        if (*c != '%') {
            out += *c;
            continue;
        }
        // Remembers where the percent sign stands, so that an unknown conversion can be copied out
        // whole.
        const char *start = c++;
        bool left = false, zero = false;
        // Zeros are taken as flags before the width is read: %05ld sets the zero flag and a width
        // of 5.
        for (; *c == '-' || *c == '0'; ++c)
            (*c == '-' ? left : zero) = true;
        int width = 0;
        for (; *c >= '0' && *c <= '9'; ++c)
            width = width * 10 + (*c - '0');
        // -1 stands for no precision given. A dot without digits means 0, which cuts a %s down to
        // nothing.
        int precision = -1;
        if (*c == '.') {
            precision = 0;
            for (++c; *c >= '0' && *c <= '9'; ++c)
                precision = precision * 10 + (*c - '0');
        }
        // The length letter changes nothing, as each argument fills one word either way.
        if (*c == 'l')
            ++c;
        std::string field;
        switch (*c) {
        // Takes no argument word, and skips the padding below.
        case '%': out += '%'; continue;
        case 's': {
            const char *text = reinterpret_cast<const char *>(*args++);
            field = text == nullptr ? "(null)" : text;
            if (precision >= 0 && field.size() > static_cast<size_t>(precision))
                field.resize(static_cast<size_t>(precision));
            // Texts are padded with spaces even when the format has the zero flag.
            zero = false;
            break;
        }
        case 'd':
        case 'u':
        case 'x':
        case 'X':
        case 'c': {
            const ULONG word = static_cast<ULONG>(*args++);
            char text[16];
            if (*c == 'd')
                std::snprintf(text, sizeof text, "%ld", static_cast<long>(static_cast<LONG>(word)));
            else if (*c == 'u')
                std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(word));
            else if (*c == 'x')
                std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(word));
            else if (*c == 'X')
                std::snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(word));
            else
                text[0] = static_cast<char>(word), text[1] = '\0';
            field = text;
            break;
        }
        default:
            // Not a conversion: shown as it stands.
            out.append(start, static_cast<size_t>(c - start) + (*c != '\0'));
            // The format ended inside a conversion. Returning here keeps the loop's own step from
            // moving past the closing zero.
            if (*c == '\0')
                return out;
            continue;
        }
        // The width only ever widens a field. Zeros go between the sign and the digits: -42 under
        // %05ld is 3 long, gets "00" and becomes -0042. With '-' the padding is spaces on the
        // right, whatever the zero flag says.
        if (field.size() < static_cast<size_t>(width)) {
            const std::string pad(static_cast<size_t>(width) - field.size(), zero && !left ? '0' : ' ');
            if (left)
                field += pad;
            else if (zero && !field.empty() && field[0] == '-')
                field = "-" + pad + field.substr(1);
            else
                field = pad + field;
        }
        out += field;
    }
    return out;
}

namespace {

class Utility final : public UtilityIFace, Books {
public:
    using Books::Books;

    TagItem *FindTagItem(Tag tag, const TagItem *tags) override
    {
        const std::lock_guard guard(s_.trackCalls);
        const TagItem *found = nullptr;
        for (const TagItem *cursor = tags, *item; (item = NextTagItem(&cursor)) != nullptr;) {
            if (item->ti_Tag == tag) {
                found = item;
                break;
            }
        }
        s_.record("FindTagItem(" + TagName(tag) + ") -> " + (found ? "found" : "NULL"));
        return const_cast<TagItem *>(found);
    }

    uintptr_t GetTagData(Tag tag, uintptr_t defaultValue, const TagItem *tags) override
    {
        const std::lock_guard guard(s_.trackCalls);
        uintptr_t value = defaultValue;
        for (const TagItem *cursor = tags, *item; (item = NextTagItem(&cursor)) != nullptr;) {
            if (item->ti_Tag == tag) {
                value = item->ti_Data;
                break;
            }
        }
        // A value of 0 is traced as NULL, whether it came from the list or from the default.
        s_.record("GetTagData(" + TagName(tag) + ", " + Hex(defaultValue) + ") -> " +
                  (value == 0 ? std::string("NULL") : Hex(value)));
        return value;
    }

    // Returns the length of the whole text, not of what fitted: 10 characters into a size of 4
    // store 3 and a closing zero, and return 10. A size of 0 leaves the buffer untouched, and the
    // check also keeps size - 1 from wrapping round.
    LONG VSNPrintf(STRPTR buffer, ULONG size, CONST_STRPTR format, const uintptr_t *args) override
    {
        const std::string text = FormatText(format, args);
        if (size > 0) {
            const size_t kept = std::min<size_t>(text.size(), size - 1);
            text.copy(buffer, kept);
            buffer[kept] = '\0';
        }
        s_.record("SNPrintf(" + std::to_string(size) + ", " + Quote(format) + ") -> " +
                  (size > 0 ? Quote(buffer) : "nothing"));
        return static_cast<LONG>(text.size());
    }
};

}  // namespace

OwnedInterface<UtilityIFace> MakeUtility(Machine::State &state)
{
    return MakeInterface<UtilityIFace, Utility>(state);
}

}  // namespace sim
