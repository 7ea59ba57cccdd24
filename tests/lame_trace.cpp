// Every wrapped LAME call is recorded and then handed to LAME itself (__real_), unless a failure
// switch stands in for LAME.
#include "lame_trace.h"

#include <array>
#include <utility>

#include <lame/lame.h>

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

std::string Text(const char *text)
{
    return text == nullptr ? "NULL" : std::string("\"").append(text).append("\"");
}

using ReportFunction = void (*)(const char *, va_list);

template <size_t... I>
TrackEncoder *StartEncodingWords(FILE *file, const uintptr_t *words, std::index_sequence<I...>)
{
    return StartEncoding(file, words[I]..., uintptr_t{TAG_DONE});
}

template <size_t N>
TrackEncoder *StartEncodingN(FILE *file, const uintptr_t *words)
{
    return StartEncodingWords(file, words, std::make_index_sequence<N>{});
}

template <size_t... N>
constexpr auto StartEncodingCallers(std::index_sequence<N...>)
{
    return std::array<TrackEncoder *(*)(FILE *, const uintptr_t *), sizeof...(N)>{&StartEncodingN<N>...};
}

}  // namespace

TrackEncoder *StartEncodingWith(FILE *file, const std::vector<uintptr_t> &words)
{
    static constexpr auto callers = StartEncodingCallers(std::make_index_sequence<25>{});
    if (words.size() >= callers.size()) {
        ADD_FAILURE() << "too many words for StartEncodingWith: " << words.size();
        return nullptr;
    }
    return callers[words.size()](file, words.data());
}

extern "C" {

lame_global_flags *__real_lame_init(void);
int __real_lame_set_errorf(lame_global_flags *, ReportFunction);
int __real_lame_set_debugf(lame_global_flags *, ReportFunction);
int __real_lame_set_msgf(lame_global_flags *, ReportFunction);
int __real_lame_set_quality(lame_global_flags *, int);
int __real_lame_set_mode(lame_global_flags *, MPEG_mode);
int __real_lame_set_VBR(lame_global_flags *, vbr_mode);
int __real_lame_set_VBR_q(lame_global_flags *, int);
int __real_lame_set_brate(lame_global_flags *, int);
int __real_lame_set_VBR_mean_bitrate_kbps(lame_global_flags *, int);
int __real_lame_init_params(lame_global_flags *);
void __real_id3tag_set_artist(lame_global_flags *, const char *);
void __real_id3tag_set_album(lame_global_flags *, const char *);
int __real_id3tag_set_genre(lame_global_flags *, const char *);
void __real_id3tag_set_title(lame_global_flags *, const char *);
int __real_id3tag_set_track(lame_global_flags *, const char *);
void __real_id3tag_set_year(lame_global_flags *, const char *);
void __real_id3tag_set_comment(lame_global_flags *, const char *);
int __real_lame_encode_buffer_interleaved(lame_global_flags *, short int *, int, unsigned char *, int);
int __real_lame_encode_flush(lame_global_flags *, unsigned char *, int);
void __real_lame_mp3_tags_fid(lame_global_flags *, FILE *);
int __real_lame_close(lame_global_flags *);

lame_global_flags *__wrap_lame_init(void)
{
    if (Lame().failInit) {
        Record("lame_init() -> NULL");
        return nullptr;
    }
    Record("lame_init()");
    return __real_lame_init();
}

int __wrap_lame_set_errorf(lame_global_flags *flags, ReportFunction report)
{
    Record("lame_set_errorf");
    Lame().reportFunctions.push_back(report);
    return __real_lame_set_errorf(flags, report);
}

int __wrap_lame_set_debugf(lame_global_flags *flags, ReportFunction report)
{
    Record("lame_set_debugf");
    Lame().reportFunctions.push_back(report);
    return __real_lame_set_debugf(flags, report);
}

int __wrap_lame_set_msgf(lame_global_flags *flags, ReportFunction report)
{
    Record("lame_set_msgf");
    Lame().reportFunctions.push_back(report);
    return __real_lame_set_msgf(flags, report);
}

int __wrap_lame_set_quality(lame_global_flags *flags, int quality)
{
    Record("lame_set_quality(" + std::to_string(quality) + ")");
    return __real_lame_set_quality(flags, quality);
}

int __wrap_lame_set_mode(lame_global_flags *flags, MPEG_mode mode)
{
    Record("lame_set_mode(" + std::to_string(static_cast<int>(mode)) + ")");
    return __real_lame_set_mode(flags, mode);
}

int __wrap_lame_set_VBR(lame_global_flags *flags, vbr_mode mode)
{
    Record("lame_set_VBR(" + std::to_string(static_cast<int>(mode)) + ")");
    return __real_lame_set_VBR(flags, mode);
}

int __wrap_lame_set_VBR_q(lame_global_flags *flags, int quality)
{
    Record("lame_set_VBR_q(" + std::to_string(quality) + ")");
    return __real_lame_set_VBR_q(flags, quality);
}

int __wrap_lame_set_brate(lame_global_flags *flags, int kbps)
{
    Record("lame_set_brate(" + std::to_string(kbps) + ")");
    return __real_lame_set_brate(flags, kbps);
}

int __wrap_lame_set_VBR_mean_bitrate_kbps(lame_global_flags *flags, int kbps)
{
    Record("lame_set_VBR_mean_bitrate_kbps(" + std::to_string(kbps) + ")");
    return __real_lame_set_VBR_mean_bitrate_kbps(flags, kbps);
}

int __wrap_lame_init_params(lame_global_flags *flags)
{
    const int result = Lame().failInitParams ? -1 : __real_lame_init_params(flags);
    Record("lame_init_params() -> " + std::to_string(result));
    return result;
}

void __wrap_id3tag_set_artist(lame_global_flags *flags, const char *text)
{
    Record("id3tag_set_artist(" + Text(text) + ")");
    __real_id3tag_set_artist(flags, text);
}

void __wrap_id3tag_set_album(lame_global_flags *flags, const char *text)
{
    Record("id3tag_set_album(" + Text(text) + ")");
    __real_id3tag_set_album(flags, text);
}

int __wrap_id3tag_set_genre(lame_global_flags *flags, const char *text)
{
    Record("id3tag_set_genre(" + Text(text) + ")");
    return __real_id3tag_set_genre(flags, text);
}

void __wrap_id3tag_set_title(lame_global_flags *flags, const char *text)
{
    Record("id3tag_set_title(" + Text(text) + ")");
    __real_id3tag_set_title(flags, text);
}

int __wrap_id3tag_set_track(lame_global_flags *flags, const char *text)
{
    Record("id3tag_set_track(" + Text(text) + ")");
    return __real_id3tag_set_track(flags, text);
}

void __wrap_id3tag_set_year(lame_global_flags *flags, const char *text)
{
    Record("id3tag_set_year(" + Text(text) + ")");
    __real_id3tag_set_year(flags, text);
}

void __wrap_id3tag_set_comment(lame_global_flags *flags, const char *text)
{
    Record("id3tag_set_comment(" + Text(text) + ")");
    __real_id3tag_set_comment(flags, text);
}

int __wrap_lame_encode_buffer_interleaved(lame_global_flags *flags, short int *samples, int frames,
                                          unsigned char *mp3Buffer, int mp3BufferSize)
{
    const int produced = __real_lame_encode_buffer_interleaved(flags, samples, frames, mp3Buffer, mp3BufferSize);
    Record("lame_encode_buffer_interleaved(" + std::to_string(frames) + ", " + std::to_string(mp3BufferSize) +
           ") -> " + std::to_string(produced));
    return produced;
}

int __wrap_lame_encode_flush(lame_global_flags *flags, unsigned char *mp3Buffer, int mp3BufferSize)
{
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
    Record("lame_close()");
    return __real_lame_close(flags);
}

}  // extern "C"
