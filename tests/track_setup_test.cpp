// StartEncoding: the settings a tag list selects, as LAME receives them, and the release on failure.
#include <utility>

#include "lame_trace.h"
#include "track_encoder.h"

namespace {

using Calls = std::vector<std::string>;

// In a KENC_Profile pair: the case's own dictionary, filled with its entries.
constexpr uintptr_t TheProfile = 1;

// The case table keeps the addresses of these texts as tag data, so they are static arrays that
// stay valid for every test.
const char Artist[] = "Band";
const char Album[] = "Record";
const char Genre[] = "Rock";
const char Title[] = "Song";
const char Track[] = "7";
const char Year[] = "1999";
const char Ignored[] = "ignored";
const char Empty[] = "";

// Expected even when the tag list carries no metadata: the comment depends on "WriteMetadata"
// alone, and that defaults to 1.
const std::string Comment = R"(id3tag_set_comment("Ripped&encoded by Korvane"))";
const Calls CommentOnly = {Comment};
// What the defaults lead to: "Engine" 1 gives quality 5, "Target" 0 with "CBR" 1 gives VBR mode 0
// (off), and "BitRate" 160 goes to lame_set_brate. A list with neither a profile nor an index must
// give the same.
const Calls DefaultRate = {"lame_set_quality(5)", "lame_set_VBR(0)", "lame_set_brate(160)"};

// A successful set-up makes these calls before its first setting. The setters appear without
// arguments here; the functions they receive are compared through reportFunctions in a test of
// their own.
const Calls ReportCalls = {"lame_init()", "lame_set_errorf", "lame_set_debugf", "lame_set_msgf"};

// Stops before the result, so that a case can append " -> mem#1" or " -> NULL". The sizeof keeps
// the text in step with TrackEncoder when its fields change.
const std::string RecordAllocation = "AllocVecTags(" + std::to_string(sizeof(TrackEncoder)) +
                                     ", AVT_Type=0x1000, AVT_Lock=0x0, AVT_ClearWithValue=0x0)";
// The same size appears again as lame_encode_flush(524288) in FailureCases, so a new buffer size
// has to be entered in both places.
const std::string BufferAllocation = "AllocVecTags(524288)";

// The reads of a profile, in their order, each with its getter and default.
const Calls ProfileReads = {
    R"(DictGetIntegerForKey(dict#1, "Target", 0))", R"(DictGetIntegerForKey(dict#1, "Quality", 4))",
    R"(DictGetIntegerForKey(dict#1, "BitRate", 160))", R"(DictGetIntegerForKey(dict#1, "Engine", 1))",
    R"(DictGetBoolForKey(dict#1, "Mono", 0))",          R"(DictGetBoolForKey(dict#1, "FastVBR", 1))",
    R"(DictGetBoolForKey(dict#1, "CBR", 1))",           R"(DictGetBoolForKey(dict#1, "WriteMetadata", 1))",
};

// All six are asked for in this order, whichever tags are present: null_metadata_skipped gives
// text for the album only, and still expects the full list.
const Calls MetadataLookups = {
    "GetTagData(KENC_Artist, 0x0)", "GetTagData(KENC_Album, 0x0)", "GetTagData(KENC_Genre, 0x0)",
    "GetTagData(KENC_Title, 0x0)",  "GetTagData(KENC_Track, 0x0)", "GetTagData(KENC_Year, 0x0)",
};

// Compares only the words at even positions, so a data word that happens to equal a tag is not
// taken for one.
bool HasTag(const std::vector<uintptr_t> &words, Tag tag)
{
    // Written as i + 1 < size() rather than i < size() - 1, which would wrap around for an empty
    // list; a last word without a partner is passed over.
    for (size_t i = 0; i + 1 < words.size(); i += 2)
        if (words[i] == tag)
            return true;
    return false;
}

// Leaves the file position at the end. The seek also flushes what stdio still holds, so buffered
// output counts too.
long FileSize(FILE *file)
{
    std::fseek(file, 0, SEEK_END);
    return std::ftell(file);
}

// One tag list and the LAME calls it must lead to. The calls common to all rows are left out here
// and added by the test.
struct SetupCase {
    const char *name;
    std::vector<uintptr_t> words;  // (tag, data) pairs before TAG_DONE
    // Used only when words contains the pair (KENC_Profile, TheProfile); in other rows it stays
    // empty.
    ProfileEntries profile;
    Calls settings;  // LAME calls between the report functions and lame_init_params
    Calls metadata;  // LAME calls after lame_init_params
};

// A profile tag wins over an index wherever it stands in the list, even with null data, which then
// gives the defaults. Indexes 0 to 3 select mean rates of 96, 128, 160 and 192; any other index
// tried here, 4 or -1, falls back to the 160 of index 2. The two rows for -1 cover a 32-bit value
// extended with zeros and one that fills a wider word.
const SetupCase SetupCases[] = {
    {"neither_tag", {}, {}, DefaultRate, CommentOnly},
    {"empty_profile", {KENC_Profile, TheProfile}, {}, DefaultRate, CommentOnly},
    {"null_profile", {KENC_Profile, 0}, {}, DefaultRate, CommentOnly},
    {"profile_before_index",
     {KENC_Profile, TheProfile, KENC_ProfileIndex, 0},
     {{"BitRate", Long(128)}},
     {"lame_set_quality(5)", "lame_set_VBR(0)", "lame_set_brate(128)"},
     CommentOnly},
    {"index_before_profile",
     {KENC_ProfileIndex, 3, KENC_Profile, TheProfile},
     {{"CBR", Bool(0)}},
     {"lame_set_quality(5)", "lame_set_VBR(3)", "lame_set_VBR_mean_bitrate_kbps(160)"},
     CommentOnly},

    {"index_0", {KENC_ProfileIndex, 0}, {},
     {"lame_set_quality(5)", "lame_set_VBR(3)", "lame_set_VBR_mean_bitrate_kbps(96)"}, CommentOnly},
    {"index_1", {KENC_ProfileIndex, 1}, {},
     {"lame_set_quality(5)", "lame_set_VBR(3)", "lame_set_VBR_mean_bitrate_kbps(128)"}, CommentOnly},
    {"index_2", {KENC_ProfileIndex, 2}, {},
     {"lame_set_quality(5)", "lame_set_VBR(3)", "lame_set_VBR_mean_bitrate_kbps(160)"}, CommentOnly},
    {"index_3", {KENC_ProfileIndex, 3}, {},
     {"lame_set_quality(5)", "lame_set_VBR(3)", "lame_set_VBR_mean_bitrate_kbps(192)"}, CommentOnly},
    {"index_4", {KENC_ProfileIndex, 4}, {},
     {"lame_set_quality(5)", "lame_set_VBR(3)", "lame_set_VBR_mean_bitrate_kbps(160)"}, CommentOnly},
    {"index_minus_1", {KENC_ProfileIndex, 0xFFFFFFFF}, {},
     {"lame_set_quality(5)", "lame_set_VBR(3)", "lame_set_VBR_mean_bitrate_kbps(160)"}, CommentOnly},
    {"index_minus_1_in_a_wide_word", {KENC_ProfileIndex, ~uintptr_t{0}}, {},
     {"lame_set_quality(5)", "lame_set_VBR(3)", "lame_set_VBR_mean_bitrate_kbps(160)"}, CommentOnly},

    // Under a quality target the bit rate and "CBR" have no effect.
    {"target_1_fast_vbr",
     {KENC_Profile, TheProfile},
     {{"Target", Long(1)}, {"Quality", Long(2)}, {"BitRate", Long(320)}, {"CBR", Bool(0)}},
     {"lame_set_quality(5)", "lame_set_VBR(4)", "lame_set_VBR_q(2)"},
     CommentOnly},
    {"target_1_slow_vbr",
     {KENC_Profile, TheProfile},
     {{"Target", Long(1)}, {"FastVBR", Bool(0)}, {"Quality", Long(6)}, {"BitRate", Long(320)}, {"CBR", Bool(1)}},
     {"lame_set_quality(5)", "lame_set_VBR(2)", "lame_set_VBR_q(6)"},
     CommentOnly},
    {"target_2", {KENC_Profile, TheProfile}, {{"Target", Long(2)}},
     {"lame_set_quality(5)", "lame_set_VBR(4)", "lame_set_VBR_q(4)"}, CommentOnly},
    {"target_minus_1", {KENC_Profile, TheProfile}, {{"Target", Long(-1)}, {"FastVBR", Bool(2)}},
     {"lame_set_quality(5)", "lame_set_VBR(4)", "lame_set_VBR_q(4)"}, CommentOnly},
    {"quality_out_of_range_unchanged", {KENC_Profile, TheProfile}, {{"Target", Long(1)}, {"Quality", Long(12)}},
     {"lame_set_quality(5)", "lame_set_VBR(4)", "lame_set_VBR_q(12)"}, CommentOnly},
    {"bit_rate_unchanged", {KENC_Profile, TheProfile}, {{"BitRate", Long(170)}},
     {"lame_set_quality(5)", "lame_set_VBR(0)", "lame_set_brate(170)"}, CommentOnly},
    {"cbr_false", {KENC_Profile, TheProfile}, {{"CBR", Bool(0)}},
     {"lame_set_quality(5)", "lame_set_VBR(3)", "lame_set_VBR_mean_bitrate_kbps(160)"}, CommentOnly},

    {"engine_0", {KENC_Profile, TheProfile}, {{"Engine", Long(0)}},
     {"lame_set_quality(7)", "lame_set_VBR(0)", "lame_set_brate(160)"}, CommentOnly},
    {"engine_1", {KENC_Profile, TheProfile}, {{"Engine", Long(1)}}, DefaultRate, CommentOnly},
    {"engine_2", {KENC_Profile, TheProfile}, {{"Engine", Long(2)}},
     {"lame_set_quality(2)", "lame_set_VBR(0)", "lame_set_brate(160)"}, CommentOnly},
    {"engine_3", {KENC_Profile, TheProfile}, {{"Engine", Long(3)}}, DefaultRate, CommentOnly},
    {"engine_minus_1", {KENC_Profile, TheProfile}, {{"Engine", Long(-1)}}, DefaultRate, CommentOnly},

    {"mono_1", {KENC_Profile, TheProfile}, {{"Mono", Bool(1)}},
     {"lame_set_quality(5)", "lame_set_mode(3)", "lame_set_VBR(0)", "lame_set_brate(160)"}, CommentOnly},
    {"mono_2_high_average",
     {KENC_Profile, TheProfile},
     {{"Mono", Bool(2)}, {"Engine", Long(2)}, {"CBR", Bool(0)}, {"BitRate", Long(96)}},
     {"lame_set_quality(2)", "lame_set_mode(3)", "lame_set_VBR(3)", "lame_set_VBR_mean_bitrate_kbps(96)"},
     CommentOnly},

    // Metadata only when "WriteMetadata" is exactly 1; then the comment always comes last.
    {"write_metadata_0", {KENC_Profile, TheProfile, KENC_Title, Word(Title), KENC_Artist, Word(Artist)},
     {{"WriteMetadata", Bool(0)}}, DefaultRate, {}},
    {"write_metadata_2", {KENC_Profile, TheProfile, KENC_Title, Word(Title), KENC_Artist, Word(Artist)},
     {{"WriteMetadata", Bool(2)}}, DefaultRate, {}},
    {"write_metadata_1",
     {KENC_Profile, TheProfile, KENC_Title, Word(Title), KENC_Artist, Word(Artist)},
     {{"WriteMetadata", Bool(1)}},
     DefaultRate,
     {R"(id3tag_set_artist("Band"))", R"(id3tag_set_title("Song"))", Comment}},
    {"metadata_in_its_order",
     {KENC_Year, Word(Year), KENC_Track, Word(Track), KENC_Title, Word(Title), KENC_Genre, Word(Genre), KENC_Album,
      Word(Album), KENC_Artist, Word(Artist), KENC_ProfileIndex, 1},
     {},
     {"lame_set_quality(5)", "lame_set_VBR(3)", "lame_set_VBR_mean_bitrate_kbps(128)"},
     {R"(id3tag_set_artist("Band"))", R"(id3tag_set_album("Record"))", R"(id3tag_set_genre("Rock"))",
      R"(id3tag_set_title("Song"))", R"(id3tag_set_track("7"))", R"(id3tag_set_year("1999"))", Comment}},
    {"null_metadata_skipped",
     {KENC_Artist, 0, KENC_Album, Word(Album), KENC_Title, 0, KENC_Year, 0},
     {},
     DefaultRate,
     {R"(id3tag_set_album("Record"))", Comment}},
    {"empty_text_given", {KENC_Title, Word(Empty)}, {}, DefaultRate, {R"(id3tag_set_title(""))", Comment}},
    {"tag_3_ignored", {0x80000003, Word(Ignored)}, {}, DefaultRate, CommentOnly},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SetupCase; without it a failing row would be printed as raw bytes.
void PrintTo(const SetupCase &c, std::ostream *os)
{
    *os << c.name;
}

// The fixture is already a ::testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class StartEncodingTest : public InitialisedPluginTest, public ::testing::WithParamInterface<SetupCase> {};

// Starts one track per row and compares the traces while the encoder is still open, so that they
// hold the calls of the set-up and none of EndEncoding.
TEST_P(StartEncodingTest, gives_lame_the_settings_of_the_tag_list)
{
    const SetupCase &c = GetParam();
    // The row is const and shared, so the dictionary's address is put into a copy.
    std::vector<uintptr_t> words = c.words;
    PrefsObject *profile = nullptr;
    for (size_t i = 0; i + 1 < words.size(); i += 2) {
        // Both words must match. The row index_1 also has a data word of 1, but under
        // KENC_ProfileIndex, and keeps it; null_profile keeps its 0 and expects no profile reads.
        if (words[i] == KENC_Profile && words[i + 1] == TheProfile) {
            profile = newProfile(c.profile);
            words[i + 1] = Word(profile);
        }
    }
    FILE *out = std::tmpfile();
    ASSERT_NE(out, nullptr);

    TrackEncoder *track = StartEncodingWith(out, words);
    // Fatal, because the next checks read through the pointer.
    ASSERT_NE(track, nullptr);
    EXPECT_NE(track->lameFlags, nullptr);
    EXPECT_NE(track->mp3Buffer, nullptr);
    EXPECT_EQ(track->outFile, out);

    // The whole list is compared, so order counts as well: settings before lame_init_params,
    // metadata after it, and no extra call anywhere.
    EXPECT_EQ(Lame().calls, Concat({ReportCalls, c.settings, {"lame_init_params() -> 0"}, c.metadata}));

    // The index is looked up only when no profile tag was found, so a list with both tags shows a
    // single FindTagItem call.
    Calls lookups;
    if (HasTag(words, KENC_Profile))
        lookups = {"FindTagItem(KENC_Profile) -> found"};
    else if (HasTag(words, KENC_ProfileIndex))
        lookups = {"FindTagItem(KENC_Profile) -> NULL", "FindTagItem(KENC_ProfileIndex) -> found"};
    else
        lookups = {"FindTagItem(KENC_Profile) -> NULL", "FindTagItem(KENC_ProfileIndex) -> NULL"};
    // The results belong to the expected text here, while the reads below are compared without
    // theirs, which differ from row to row.
    EXPECT_EQ(traceOf({"FindTagItem"}), lookups);
    EXPECT_EQ(WithoutResults(traceOf({"DictGetIntegerForKey", "DictGetBoolForKey"})),
              profile != nullptr ? ProfileReads : Calls{});
    // An empty metadata column means that metadata is switched off, and then not even a lookup may
    // happen. A row with metadata on therefore lists at least the comment.
    EXPECT_EQ(WithoutResults(traceOf({"GetTagData"})), c.metadata.empty() ? Calls{} : MetadataLookups);
    // The record comes first and the buffer second; a release or a write during a successful
    // set-up would add an entry and fail.
    EXPECT_EQ(traceOf({"AllocVecTags", "FreeVec", "fwrite"}),
              (Calls{RecordAllocation + " -> mem#1", BufferAllocation + " -> mem#2"}));
    EXPECT_EQ(FileSize(out), 0);  // set-up writes nothing

    // The encoder holds the file in outFile, so it is ended before the file is closed.
    EndEncoding(track);
    std::fclose(out);
}

// GoogleTest takes the generated names as parts of test names, so they must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(track_setup_test, StartEncodingTest, ::testing::ValuesIn(SetupCases),
                         CaseName{});

using TrackSetupTest = InitialisedPluginTest;

TEST_F(TrackSetupTest, reads_the_profile_once_in_its_order_and_uses_every_value)
{
    // Each entry differs from the default passed with its read, so a default used in place of the
    // entry would show.
    PrefsObject *profile = newProfile({{"Target", Long(1)}, {"Quality", Long(3)}, {"BitRate", Long(256)},
                                       {"Engine", Long(0)}, {"Mono", Bool(1)}, {"FastVBR", Bool(0)},
                                       {"CBR", Bool(0)}, {"WriteMetadata", Bool(0)}});
    FILE *out = std::tmpfile();

    TrackEncoder *track = StartEncodingWith(out, {KENC_Title, Word(Title), KENC_Profile, Word(profile)});
    ASSERT_NE(track, nullptr);
    // The full list with results: a key read twice, or in another place, fails here.
    EXPECT_EQ(traceOf({"DictGetIntegerForKey", "DictGetBoolForKey"}),
              (Calls{R"(DictGetIntegerForKey(dict#1, "Target", 0) -> 1)",
                     R"(DictGetIntegerForKey(dict#1, "Quality", 4) -> 3)",
                     R"(DictGetIntegerForKey(dict#1, "BitRate", 160) -> 256)",
                     R"(DictGetIntegerForKey(dict#1, "Engine", 1) -> 0)", R"(DictGetBoolForKey(dict#1, "Mono", 0) -> 1)",
                     R"(DictGetBoolForKey(dict#1, "FastVBR", 1) -> 0)", R"(DictGetBoolForKey(dict#1, "CBR", 1) -> 0)",
                     R"(DictGetBoolForKey(dict#1, "WriteMetadata", 1) -> 0)"}));
    // "Engine" 0 gives quality 7, "Mono" 1 gives mode 3, "FastVBR" 0 gives VBR mode 2 and
    // "Quality" 3 the VBR quality. "BitRate" 256 and "CBR" 0 leave no call under target 1, and
    // "WriteMetadata" 0 suppresses the title in the tag list.
    EXPECT_EQ(Lame().calls, Concat({ReportCalls,
                                    {"lame_set_quality(7)", "lame_set_mode(3)", "lame_set_VBR(2)", "lame_set_VBR_q(3)",
                                     "lame_init_params() -> 0"}}));
    EndEncoding(track);
    std::fclose(out);
}

// LAME's report functions take a va_list, which can only be made inside a variadic function; this
// one packs its arguments and passes them on.
void Report(void (*report)(const char *, va_list), const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    report(format, arguments);
    va_end(arguments);
}

TEST_F(TrackSetupTest, one_silent_function_takes_all_three_reports)
{
    FILE *out = std::tmpfile();
    TrackEncoder *track = StartEncodingWith(out, {});
    ASSERT_NE(track, nullptr);
    const auto &reports = Lame().reportFunctions;
    // Fatal, since the elements are indexed next.
    ASSERT_EQ(reports.size(), 3u);
    ASSERT_NE(reports[0], nullptr);
    EXPECT_EQ(reports[1], reports[0]);
    EXPECT_EQ(reports[2], reports[0]);

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Both streams are captured before this call, and the arguments match the format, so a
    // function that printed would leave "lost 1" in one of them.
    Report(reports[0], "%s %d\n", "lost", 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EndEncoding(track);
    std::fclose(out);
}

// The record and everything it holds are released, newest first; nothing reaches the file.
struct FailureCase {
    const char *name;
    // Counts the AllocVecTags calls from 1: 1 fails the record, 2 the buffer.
    unsigned failingAllocation;  // 0: none
    bool failInit;
    bool failInitParams;
    Calls memory;  // AllocVecTags, FreeVec and fwrite in the machine's trace
    // The complete list of LAME calls, unlike the partial columns of SetupCase.
    Calls lame;
};

// What must be released depends on how far the set-up came. Without a record there is nothing to
// free; without a buffer only mem#1 goes. When lame_init fails, both blocks are freed and LAME is
// not called again. When lame_init_params fails, a LAME handle exists, so it is flushed, asked for
// its tags and closed, and the error from the flush must not stop the release.
const FailureCase FailureCases[] = {
    {"record_allocation", 1, false, false, {RecordAllocation + " -> NULL"}, {}},
    {"buffer_allocation", 2, false, false,
     {RecordAllocation + " -> mem#1", BufferAllocation + " -> NULL", "FreeVec(mem#1)"}, {}},
    {"lame_init", 0, true, false,
     {RecordAllocation + " -> mem#1", BufferAllocation + " -> mem#2", "FreeVec(mem#2)", "FreeVec(mem#1)"},
     {"lame_init() -> NULL"}},
    {"lame_init_params", 0, false, true,
     {RecordAllocation + " -> mem#1", BufferAllocation + " -> mem#2", "FreeVec(mem#2)", "FreeVec(mem#1)"},
     Concat({ReportCalls, DefaultRate,
             {"lame_init_params() -> -1", "lame_encode_flush(524288) -> -3", "lame_mp3_tags_fid()", "lame_close()"}})},
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class StartEncodingFailureTest : public InitialisedPluginTest, public ::testing::WithParamInterface<FailureCase> {};

// The faults are set before the start, and the traces must then show each block freed once and no
// fwrite.
TEST_P(StartEncodingFailureTest, releases_what_the_record_holds_and_returns_null)
{
    const FailureCase &c = GetParam();
    // 0 means no failure and is not handed to failCall.
    if (c.failingAllocation != 0)
        machine.faults().failCall("AllocVecTags", c.failingAllocation);
    Lame().failInit = c.failInit;
    Lame().failInitParams = c.failInitParams;
    FILE *out = std::tmpfile();

    EXPECT_EQ(StartEncodingWith(out, {KENC_Title, Word(Title), KENC_Artist, Word(Artist)}), nullptr);
    EXPECT_EQ(traceOf({"AllocVecTags", "FreeVec", "fwrite"}), c.memory);
    EXPECT_EQ(Lame().calls, c.lame);
    // The list does carry a title and an artist, but metadata is read only after lame_init_params
    // has succeeded.
    EXPECT_EQ(traceOf({"GetTagData"}), Calls{});
    EXPECT_EQ(FileSize(out), 0);
    // The file still belongs to the caller after a failed start, so the test closes it.
    std::fclose(out);
}

INSTANTIATE_TEST_SUITE_P(track_setup_test, StartEncodingFailureTest, ::testing::ValuesIn(FailureCases),
                         CaseName{});

// The tag-list form is what the variadic export hands its gathered words to.
TEST_F(TrackSetupTest, tag_list_form_sets_up_like_the_variadic_call)
{
    // No length is passed along, so TAG_DONE has to end the array.
    const TagItem tags[] = {{KENC_ProfileIndex, 1}, {KENC_Album, Word(Album)}, {TAG_DONE, 0}};
    FILE *out = std::tmpfile();
    TrackEncoder *track = StartEncodingTagList(out, tags);
    ASSERT_NE(track, nullptr);
    // A copy, because the trace goes on growing and is reset before the second start.
    const Calls direct = Lame().calls;
    EndEncoding(track);

    // Reset only after EndEncoding, so that the calls of the first track cannot mix with those of
    // the second.
    Lame() = LameTrace{};
    track = StartEncodingWith(out, {KENC_ProfileIndex, 1, KENC_Album, Word(Album)});
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(Lame().calls, direct);
    // Two lists cut short at the same point would also be equal; the comment at the end shows that
    // the set-up ran through.
    EXPECT_EQ(direct.back(), Comment);
    EndEncoding(track);
    std::fclose(out);
}

}  // namespace
