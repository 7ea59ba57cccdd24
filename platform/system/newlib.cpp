// The C-library interface of the simulated machine: the host's own C library.
#include <cstring>

#include "system/machine_state.h"
#include "system/trace_names.h"

namespace sim {

namespace {

class Newlib final : public NewlibIFace, Books {
public:
    using Books::Books;

    // A failing write comes up one item short, as a full disk would leave it.
    size_t fwrite(const void *data, size_t size, size_t count, FILE *stream) override
    {
        const std::lock_guard guard(s_.trackCalls);
        size_t asked = count;
        if (asked > 0 && s_.fails("fwrite"))
            --asked;
        size_t written = asked == 0 ? 0 : std::fwrite(data, size, asked, stream);
        s_.record("fwrite(" + s_.labelOf(data) + ", " + std::to_string(size) + ", " + std::to_string(count) +
                  ") -> " + std::to_string(written));
        return written;
    }

    char *strstr(const char *text, const char *word) override
    {
        char *found = std::strstr(const_cast<char *>(text), word);
        s_.record("strstr(" + Quote(text) + ", " + Quote(word) + ") -> " + (found ? "found" : "NULL"));
        return found;
    }

    size_t strlen(const char *text) override
    {
        const size_t length = std::strlen(text);
        s_.record("strlen(" + Quote(text) + ") -> " + std::to_string(length));
        return length;
    }
};

}  // namespace

OwnedInterface<NewlibIFace> MakeNewlib(Machine::State &state)
{
    return MakeInterface<NewlibIFace, Newlib>(state);
}

}  // namespace sim
