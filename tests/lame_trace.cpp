// Every wrapped LAME call is recorded and then handed to LAME itself (__real_), unless a failure
// switch stands in for LAME.
#include "lame_trace.h"

#include <array>
#include <utility>

#include <lame/lame.h>

// The one record that all wrappers write and all tests read. As a local static it is built on the
// first call, so it does not depend on the order in which globals are initialised. Tests reset it
// by assigning a new LameTrace.
LameTrace &Lame()
{
    static LameTrace trace;
    return trace;
}

namespace {

void Record(std::string call)
{
    Lame().calls.push_back(std::move(call));
}

// A null pointer is written without quotes, which keeps it apart from the text "NULL", written
// with them.
std::string Text(const char *text)
{
    return text == nullptr ? "NULL" : std::string("\"").append(text).append("\"");
}

// The cast gives LAME's enum values the same decimal form as plain integers, as in
// lame_set_VBR(4).
template <typename Value>
std::string Number(Value value)
{
    return std::to_string(static_cast<int>(value));
}

using ReportFunction = void (*)(const char *, va_list);

// Expands the array into separate variadic arguments: indices 0 and 1 give StartEncoding(file,
// words[0], words[1], TAG_DONE). The end tag is made a uintptr_t so that it is passed at the same
// width as the words before it.
template <size_t... I>
TrackEncoder *StartEncodingWords(FILE *file, const uintptr_t *words, std::index_sequence<I...>)
{
    return StartEncoding(file, words[I]..., uintptr_t{TAG_DONE});
}

// Fixes the number of words at compile time but keeps it out of the signature, so the functions
// for all counts fit one table of pointers.
template <size_t N>
TrackEncoder *StartEncodingN(FILE *file, const uintptr_t *words)
{
    return StartEncodingWords(file, words, std::make_index_sequence<N>{});
}

// Entry N of the table is the caller that passes exactly N words.
template <size_t... N>
constexpr auto StartEncodingCallers(std::index_sequence<N...>)
{
    return std::array<TrackEncoder *(*)(FILE *, const uintptr_t *), sizeof...(N)>{&StartEncodingN<N>...};
}

}  // namespace

TrackEncoder *StartEncodingWith(FILE *file, const std::vector<uintptr_t> &words)
{
    // The sequence runs from 0 to 24, so at most 24 words fit, which is twelve pairs of tag and
    // data. To allow longer lists, raise the 25.
    static constexpr auto callers = StartEncodingCallers(std::make_index_sequence<25>{});
    // 24 words use the last entry; 25 would index past the table, so they fail the test and give
    // nullptr without calling StartEncoding.
    if (words.size() >= callers.size()) {
        ADD_FAILURE() << "too many words for StartEncodingWith: " << words.size();
        return nullptr;
    }
    // An empty vector picks entry 0, which reads nothing from data() and passes only TAG_DONE.
    return callers[words.size()](file, words.data());
}

extern "C" {

// The linker binds the __real_ names to LAME's own functions. C linkage is needed on both sets of
// names, since --wrap matches the plain symbol and a mangled C++ name would not be found.
lame_global_flags *__real_lame_init(void);
int __real_lame_init_params(lame_global_flags *);
int __real_lame_encode_buffer_interleaved(lame_global_flags *, short int *, int, unsigned char *, int);
int __real_lame_encode_flush(lame_global_flags *, unsigned char *, int);
void __real_lame_mp3_tags_fid(lame_global_flags *, FILE *);
int __real_lame_close(lame_global_flags *);

lame_global_flags *__wrap_lame_init(void)
{
    // LAME is not entered at all here, so there is no handle to close afterwards.
    if (Lame().failInit) {
        Record("lame_init() -> NULL");
        return nullptr;
    }
    Record("lame_init()");
    return __real_lame_init();
}

// Each wrapped call is also named in LAME_TRACE_WRAPS in tests/CMakeLists.txt, which sends it here.

// A setting passed through to LAME, recorded with the value it sets.
#define PASS_THROUGH(Result, name, Value, shown)                        \
    Result __real_##name(lame_global_flags *, Value);                   \
    Result __wrap_##name(lame_global_flags *flags, Value value)         \
    {                                                                   \
        Record(std::string(#name "(").append(shown(value)).append(")")); \
        return __real_##name(flags, value);                             \
    }

// A report function given to LAME, recorded by name and kept so that a test can call it.
#define REPORTER(name)                                                  \
    int __real_##name(lame_global_flags *, ReportFunction);             \
    int __wrap_##name(lame_global_flags *flags, ReportFunction report)  \
    {                                                                   \
        Record(#name);                                                  \
        Lame().reportFunctions.push_back(report);                       \
        return __real_##name(flags, report);                            \
    }

// Each line below declares the __real_ function and defines its __wrap_ twin. The types must be
// copied exactly from LAME's header: C linkage carries no parameter types, so the linker would
// accept a mismatch. The void setters can share the macro because C++ allows returning a void
// expression from a void function.
REPORTER(lame_set_errorf)
REPORTER(lame_set_debugf)
REPORTER(lame_set_msgf)
PASS_THROUGH(int, lame_set_quality, int, Number)
PASS_THROUGH(int, lame_set_mode, MPEG_mode, Number)
PASS_THROUGH(int, lame_set_VBR, vbr_mode, Number)
PASS_THROUGH(int, lame_set_VBR_q, int, Number)
PASS_THROUGH(int, lame_set_brate, int, Number)
PASS_THROUGH(int, lame_set_VBR_mean_bitrate_kbps, int, Number)
PASS_THROUGH(void, id3tag_set_artist, const char *, Text)
PASS_THROUGH(void, id3tag_set_album, const char *, Text)
PASS_THROUGH(int, id3tag_set_genre, const char *, Text)
PASS_THROUGH(void, id3tag_set_title, const char *, Text)
PASS_THROUGH(int, id3tag_set_track, const char *, Text)
PASS_THROUGH(void, id3tag_set_year, const char *, Text)
PASS_THROUGH(void, id3tag_set_comment, const char *, Text)
#undef PASS_THROUGH
#undef REPORTER

int __wrap_lame_init_params(lame_global_flags *flags)
{
    // With the switch on, LAME never sees the call and the trace reads "lame_init_params() -> -1".
    const int result = Lame().failInitParams ? -1 : __real_lame_init_params(flags);
    Record("lame_init_params() -> " + std::to_string(result));
    return result;
}

int __wrap_lame_encode_buffer_interleaved(lame_global_flags *flags, short int *samples, int frames,
                                          unsigned char *mp3Buffer, int mp3BufferSize)
{
    // The call comes before its record here, because the trace line includes the result. The value
    // goes back unchanged, negative error codes too.
    const int produced = __real_lame_encode_buffer_interleaved(flags, samples, frames, mp3Buffer, mp3BufferSize);
    Record("lame_encode_buffer_interleaved(" + std::to_string(frames) + ", " + std::to_string(mp3BufferSize) +
           ") -> " + std::to_string(produced));
    return produced;
}

int __wrap_lame_encode_flush(lame_global_flags *flags, unsigned char *mp3Buffer, int mp3BufferSize)
{
    // Bytes produced here are those LAME still held back, so the line is needed besides those of
    // the buffer calls to account for the whole output.
    const int produced = __real_lame_encode_flush(flags, mp3Buffer, mp3BufferSize);
    Record("lame_encode_flush(" + std::to_string(mp3BufferSize) + ") -> " + std::to_string(produced));
    return produced;
}

void __wrap_lame_mp3_tags_fid(lame_global_flags *flags, FILE *file)
{
    Record("lame_mp3_tags_fid()");
    __real_lame_mp3_tags_fid(flags, file);
}

int __wrap_lame_close(lame_global_flags *flags)
{
    // Recorded first, while the flags still exist; the line carries no result.
    Record("lame_close()");
    return __real_lame_close(flags);
}

}  // extern "C"
