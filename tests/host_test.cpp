// The korvane command, run as a subprocess on the built mp3.encoder; its MP3 files are checked with
// libmpg123.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <gelf.h>
#include <mpg123.h>
#include <sndfile.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "atomic_file.h"
#include "loader.h"
#include "profiles_file.h"
#include "sim/catalog_file.h"
#include "sim/machine.h"
#include "support/audio.h"
#include "support/cases.h"
#include "support/run.h"

namespace {

using testing::Each;
using testing::StartsWith;

// The build passes KORVANE_BUILD_DIR and KORVANE_SOURCE_DIR as string literals, so each path here
// is joined at compile time. They name the files that were just built and do not depend on the
// directory the tests start in.
const std::string Korvane = KORVANE_BUILD_DIR "/korvane";
// The tests use this path in two ways: as a file that a korvane subprocess loads, and directly in
// this process through Plugin::Load. Copies that are to be damaged go to a TempDir, so this file
// itself stays unchanged for the tests that follow.
const std::string PluginFile = KORVANE_BUILD_DIR "/mp3.encoder";
const std::string Catalogs = KORVANE_SOURCE_DIR "/tests/fixtures/catalogs";

// The argument list is taken by value because the program's own path is put in front of it as
// argv[0]. Extra environment entries have the form "NAME=value". The result carries the exit code,
// the signal that ended the process and the two output streams, which the tests compare
// separately.
RunResult RunKorvane(std::vector<std::string> arguments, const std::vector<std::string> &environment = {})
{
    arguments.insert(arguments.begin(), Korvane);
    return RunProgram(arguments, environment);
}

// Where the bytes of a symbol of the file's symbol table lie in the file.
long SymbolFileOffset(const std::string &path, const char *name)
{
    // elf_version must be called before elf_begin, or libelf refuses to work. A result of -1 means
    // that no symbol of that name was found, which is also what a file that libelf cannot open
    // gives, since the loop then never runs.
    const int fd = ::open(path.c_str(), O_RDONLY);
    elf_version(EV_CURRENT);
    Elf *elf = elf_begin(fd, ELF_C_READ, nullptr);
    long offset = -1;
    // The walk starts from a null section, which makes elf_nextscn return the first one, and ends
    // when it returns null. Only the full symbol table (SHT_SYMTAB) is searched, not the dynamic
    // one.
    for (Elf_Scn *section = nullptr; elf != nullptr && (section = elf_nextscn(elf, section)) != nullptr;) {
        GElf_Shdr header;
        if (gelf_getshdr(section, &header) == nullptr || header.sh_type != SHT_SYMTAB)
            continue;
        Elf_Data *data = elf_getdata(section, nullptr);
        // The table is an array of fixed-size entries, so its size divided by the entry size gives
        // the count: 2400 bytes at 24 bytes an entry are 100 symbols. Each name is looked up in
        // the string table that the header's sh_link points to.
        for (std::size_t i = 0; i < header.sh_size / header.sh_entsize; ++i) {
            GElf_Sym symbol;
            gelf_getsym(data, static_cast<int>(i), &symbol);
            if (std::strcmp(elf_strptr(elf, header.sh_link, symbol.st_name), name) != 0)
                continue;
            GElf_Shdr home;
            gelf_getshdr(elf_getscn(elf, symbol.st_shndx), &home);
            // A symbol's value is an address in the loaded library, and its section says how
            // addresses map to file positions. With a section at address 0x5000 and file offset
            // 0x3000, a symbol at 0x5010 lies at 0x3000 + 0x5010 - 0x5000 = 0x3010 in the file.
            offset = static_cast<long>(home.sh_offset + symbol.st_value - home.sh_addr);
        }
    }
    elf_end(elf);
    ::close(fd);
    return offset;
}

// A copy of the plug-in file with the 4 bytes of a data word replaced.
void CopyWithWord(const std::string &copy, const char *symbol, const char (&bytes)[5])
{
    // The parameter is an array of five characters because a literal such as "Korx" brings its
    // closing NUL. The reference to an array also lets "\0\0\0\3" through whole, where a C string
    // would end at its first byte. Only the first four bytes are written.
    std::filesystem::copy_file(PluginFile, copy);
    const long offset = SymbolFileOffset(PluginFile, symbol);
    ASSERT_GT(offset, 0) << symbol;
    // Opening for both reading and writing keeps the existing content. With std::ios::out alone
    // the copy would be truncated to nothing before the word is written.
    std::fstream file(copy, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(bytes, 4);
}

// A file of nothing but an ELF header, written with libelf, in the class and byte order given.
void WriteElfHeader(const std::string &path, unsigned char elfClass, unsigned char byteOrder, GElf_Half machine,
                    GElf_Half type)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    // The order matters to libelf: set the version, begin a descriptor for writing, create the
    // header in the wanted class, then fill it in. The ASSERT macros return from the function,
    // which is why it has to return void.
    elf_version(EV_CURRENT);
    Elf *elf = elf_begin(fd, ELF_C_WRITE, nullptr);
    ASSERT_NE(gelf_newehdr(elf, elfClass), nullptr) << elf_errmsg(-1);
    GElf_Ehdr header;
    // gelf_getehdr gives a copy in a form that fits both classes, so changes to it reach the file
    // only through gelf_update_ehdr, and the bytes are written only by elf_update. EI_DATA decides
    // the byte order in which libelf writes the fields.
    gelf_getehdr(elf, &header);
    header.e_ident[EI_DATA] = byteOrder;
    header.e_machine = machine;
    header.e_type = type;
    header.e_version = EV_CURRENT;
    gelf_update_ehdr(elf, &header);
    EXPECT_GT(elf_update(elf, ELF_C_WRITE), 0) << elf_errmsg(-1);
    elf_end(elf);
    ::close(fd);
}

// The ELF header of the plug-in file: this processor's class, byte order and machine.
GElf_Ehdr PluginHeader()
{
    const int fd = ::open(PluginFile.c_str(), O_RDONLY);
    elf_version(EV_CURRENT);
    Elf *elf = elf_begin(fd, ELF_C_READ, nullptr);
    // The header starts zeroed, so a file that cannot be read gives all zeros instead of leftover
    // stack content.
    GElf_Ehdr header{};
    gelf_getehdr(elf, &header);
    elf_end(elf);
    ::close(fd);
    return header;
}

// The file that the C library's cos comes from: a system library, stripped as Debian ships it.
std::string SystemLibrary()
{
    Dl_info info{};
    // dladdr turns the address of a function back into the path of the file it was loaded from.
    // That finds a system library on any distribution and processor without a path written into
    // the test.
    dladdr(dlsym(RTLD_DEFAULT, "cos"), &info);
    return info.dli_fname;
}

// A text with its continuation lines indented under its first, as korvane info prints it.
std::string Indented(std::string text)
{
    // The 15 spaces match the label column of the output: "credits" is 7 characters and is
    // followed by 8 spaces. The search continues just after the newline already handled, so each
    // one is indented once and the inserted spaces are merely passed over.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        text.insert(at + 1, std::string(15, ' '));
    return text;
}

// The whole text that korvane info must print, so that a comparison also catches extra lines and
// changed spacing. Only the description and the credits are parameters, since they are what a
// catalog replaces in these tests; the profile names stay in English under a catalog too.
std::string InfoOutput(const std::string &description, const std::string &credits)
{
    return "plug-in        " + PluginFile + "\n"
           "magic          \"Korv\"\n"
           "API version    2\n"
           "\n"
           "displayName    MP3 [AltiVec]\n"
           "fileExtension  .mp3\n"
           "author         Venmire\n"
           "description    " + description + "\n"
           "credits        " + Indented(credits) + "\n"
           "versionText    mp3.encoder 1.6\n"
           "\n"
           "built-in profiles\n"
           "  0  96 kbps\n"
           "  1  128 kbps\n"
           "  2  160 kbps\n"
           "  3  192 kbps\n";
}

std::map<LONG, std::string> CatalogTexts(const std::string &path)
{
    // Only the texts are returned, keyed by their number; a parse error is dropped here. A caller
    // that reads a number with at() gets an exception, and so a failed test, when the catalog
    // lacks it.
    return sim::ParseCatalog(ReadText(path)).texts;
}

// A text field of the ID3 version 1 tag, up to its first NUL.
std::string TagField(const std::string &tag, std::size_t offset, std::size_t length)
{
    const std::string field = tag.substr(offset, length);
    // The tag's fields have a fixed width and are padded with NULs. A text that fills its field
    // has no NUL at all; find then returns npos and substr keeps the full width.
    return field.substr(0, field.find('\0'));
}

std::string LastBytes(const std::vector<uint8_t> &bytes, std::size_t count)
{
    // Input shorter than the count gives an empty string, because an iterator before the beginning
    // of the vector would be undefined behaviour. The callers then see a missing tag rather than a
    // crash.
    return bytes.size() < count ? std::string() : std::string(bytes.end() - static_cast<long>(count), bytes.end());
}

bool HasId3v1Tag(const std::vector<uint8_t> &bytes)
{
    // An ID3 version 1 tag is the last 128 bytes of the file and begins with the letters TAG. A
    // file shorter than that gives an empty text and so counts as having no tag.
    return LastBytes(bytes, 128).starts_with("TAG");
}

// Waits up to a minute for korvane's temporary file for NAME to appear in the directory.
// A half-second track in the directory and the MP3 that korvane makes of it, for the tests that write
// the same track another way and compare.
struct ReferenceTrack {
    // Tests take these two members apart with a structured binding, as in "const auto [input,
    // whole] = ReferenceTrack(dir)". The binding goes by position, so swapping the members or
    // adding one changes or breaks those lines.
    std::string input;
    std::string mp3;

    // It leaves two files in the directory, in.wav and whole.mp3, and tests that list the
    // directory count on both names. A constructor cannot use the ASSERT macros, since they return
    // from the function, so a failed encode is recorded and the comparisons that follow fail as
    // well.
    explicit ReferenceTrack(const TempDir &dir) : input(dir.file("in.wav"))
    {
        WriteWav(input, StereoSines(0.5, 440, 660), 44100, 2);
        const RunResult result = RunKorvane({"encode", input, "-o", dir.file("whole.mp3")});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        mp3 = ReadText(dir.file("whole.mp3"));
    }
};

// Whether the signal has its default action here, which korvane, started by this program, inherits:
// not when our parent has it ignored (a shell's background job ignores SIGINT) or a sanitizer
// handles it. korvane leaves such a signal as it finds it.
bool AtDefaultAction(int signal)
{
    // The word struct is needed because a function has the same name. A null new action makes the
    // call a pure query. With SA_SIGINFO set, the handler is held in sa_sigaction and sa_handler
    // has no meaning, so the flag is checked before the handler is compared.
    struct sigaction action {};
    return ::sigaction(signal, nullptr, &action) == 0 && (action.sa_flags & SA_SIGINFO) == 0 &&
           action.sa_handler == SIG_DFL;
}

// A named pipe that holds some sectors of audio and then none, kept open by the test: korvane,
// reading it, waits for more in the middle of its encode.
class StalledPipe {
public:
    explicit StalledPipe(const std::string &path)
    {
        // An existing pipe is accepted because the destructor closes the descriptor but leaves the
        // name in the directory, and a test that goes through several signals builds one of these
        // at the same path for each of them.
        if (::mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST)
            return;
        fd_ = ::open(path.c_str(), O_RDWR);  // never blocks, and keeps the pipe open
        // Sixteen CD sectors of 2352 bytes are 37632 bytes, which fits in the 64 KiB that a Linux
        // pipe normally holds, so the write returns although nobody reads yet. At 4 bytes a sample
        // frame that is 9408 frames, about a fifth of a second of silence.
        const std::vector<char> sectors(16 * 2352, 0);
        if (fd_ >= 0 && ::write(fd_, sectors.data(), sectors.size()) != static_cast<ssize_t>(sectors.size())) {
            ::close(fd_);
            // A short write counts as a failed set-up. The descriptor is reset to -1 after
            // closing, so ready() reports it and the destructor does not close the same number a
            // second time.
            fd_ = -1;
        }
    }
    // The object owns its descriptor. A copy would close it twice, and the first close would end
    // the only writer while a reader still waits, which turns the stall into an end of file.
    StalledPipe(const StalledPipe &) = delete;
    StalledPipe &operator=(const StalledPipe &) = delete;
    ~StalledPipe()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    // The constructor cannot stop a test by itself, so each test asserts this before it starts
    // korvane.
    bool ready() const { return fd_ >= 0; }

    // Waits, a minute at most, until the reader has taken every sector and sleeps in a read of the
    // pipe, so that a signal finds it waiting rather than at work: qemu's user-mode emulation can
    // die of a SIGILL or SIGFPE sent while it runs the program's code.
    void awaitReader(pid_t reader) const
    {
        // This file under /proc names the kernel function in which a process sleeps. Pipe reads
        // show up as a name containing "pipe_read".
        const std::string wchan = "/proc/" + std::to_string(reader) + "/wchan";
        // At least 60000 pauses of one millisecond make the minute. When the time runs out the
        // function simply returns, and the signal is sent all the same.
        for (int tries = 0; tries < 60000; ++tries) {
            int unread = 0;
            const std::string waiting = ReadText(wchan);
            // FIONREAD reports the bytes still in the pipe, and 0 means that the reader has taken
            // all 16 sectors. An empty text or "0" names no kernel function, so on a system that
            // does not tell, the drained pipe alone has to be enough.
            if (::ioctl(fd_, FIONREAD, &unread) == 0 && unread == 0 &&
                (waiting.find("pipe_read") != std::string::npos || waiting.empty() || waiting == "0"))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    int fd_ = -1;
};

// Polls the directory every millisecond for a name of the form ".out.mp3.", followed by anything.
// The leading and closing dots keep the finished file and other files from matching. It returns
// false after about a minute, which the tests turn into a failure with a message of its own.
bool AwaitTemporaryFile(const TempDir &dir, const std::string &name)
{
    // The file is looked for by its prefix because the end of its name differs from run to run.
    // Once it is there, korvane has begun its output, so a signal sent from then on has something
    // to clean up.
    for (int tries = 0; tries < 60000; ++tries) {
        for (const std::string &entry : dir.entries())
            if (entry.starts_with("." + name + "."))
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

// Each case is wrong in one respect while the rest is as good as possible, so the message shows
// which check refused it. All of them go through korvane info, and the exact text on standard
// error is compared.
TEST(host_test, loader_refuses_a_file_that_is_no_encoder_saying_why)
{
    TempDir dir;
    const std::string missing = dir.file("missing.encoder");
    const std::string wrongMagic = dir.file("wrong-magic.encoder");
    const std::string wrongVersion = dir.file("wrong-version.encoder");
    // The last letter is the only change: K, o, r, x are the bytes 4B 6F 72 78, which the expected
    // message shows next to the text.
    CopyWithWord(wrongMagic, "KorvaneEncoderMagic", "Korx");
    // The plug-in's words are in the byte order of the processor that runs these tests.
    if constexpr (std::endian::native == std::endian::big)
        CopyWithWord(wrongVersion, "KorvaneEncoderAPIVersion", "\0\0\0\3");
    else
        CopyWithWord(wrongVersion, "KorvaneEncoderAPIVersion", "\3\0\0\0");
    // Four libraries that exist already: the system's own, which is stripped, and three fixtures
    // built for these tests. The build passes the fixtures' paths as macros.
    const std::string system = SystemLibrary();
    const std::string plain = FAKE_PLAIN_LIBRARY;
    const std::string partial = FAKE_IDENTITY_ENCODER;
    const std::string unset = FAKE_UNSET_WORDS;
    // A 32-bit big-endian PowerPC file where korvane runs on little-endian x86-64, and the other way round.
    const bool bigEndian = std::endian::native == std::endian::big;
    const std::string foreign = dir.file("foreign.encoder");
    // Class, byte order and machine are all the opposite of this processor's. The type is ET_DYN,
    // that of a shared object, so the type is not what the file is refused for.
    WriteElfHeader(foreign, bigEndian ? ELFCLASS64 : ELFCLASS32, bigEndian ? ELFDATA2LSB : ELFDATA2MSB,
                   bigEndian ? EM_X86_64 : EM_PPC, ET_DYN);
    const std::string foreignReason =
        bigEndian ? "it is built for little-endian 64-bit x86-64, and korvane runs on big-endian 32-bit PowerPC"
                  : "it is built for big-endian 32-bit PowerPC, and korvane runs on little-endian 64-bit x86-64";
    const std::string object = dir.file("object.o");
    const GElf_Ehdr native = PluginHeader();
    // The counterpart of the foreign file: everything in the header is copied from the real
    // plug-in, and only the type, ET_REL, is wrong.
    WriteElfHeader(object, native.e_ident[EI_CLASS], native.e_ident[EI_DATA], native.e_machine, ET_REL);

    const struct {
        const char *what;
        std::string path;
        std::string message;
    } cases[] = {
        {"a missing file", missing,
         "cannot load the plug-in: " + missing + ": cannot open shared object file: No such file or directory"},
        {"a stripped system library", system, system + " is not a Korvane encoder: it has no symbol table"},
        {"an ordinary library", plain, plain + " is not a Korvane encoder: it has no KorvaneEncoderMagic data word"},
        {"a wrong magic", wrongMagic,
         wrongMagic + " is not a Korvane encoder: its magic is \"Korx\" (4B 6F 72 78), not \"Korv\""},
        {"API version 3", wrongVersion, wrongVersion + " implements encoder API version 3; korvane needs version 2"},
        {"missing exports", partial,
         partial + " is not a Korvane encoder: it does not export ClearEncoder, GetEncoderInformation, "
                   "GetEncoderProfilesArray, StartEncoding, EndEncoding, EditEncoderProfile"},
        {"a file for another processor", foreign, foreign + " is not a Korvane encoder: " + foreignReason},
        {"a relocatable object file", object,
         object + " is not a Korvane encoder: it is a relocatable object file, not a shared object"},
        {"data words in .bss", unset,
         unset + " is not a Korvane encoder: its KorvaneEncoderMagic is not a 4-byte data word"},
        {"a directory", dir.path(), dir.path() + " is not a Korvane encoder: it is a directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult result = RunKorvane({"info", "--plugin", c.path});
        // Nothing on standard output matters as much as the exit code: korvane has to refuse
        // before it prints any part of the plug-in's record.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "korvane: " + c.message + "\n");
    }
}

struct CutCase {
    std::string name;
    // Held in the type that std::filesystem uses for sizes, so that UINTMAX_MAX can stand for "as
    // much as possible" without knowing how large the built plug-in is.
    std::uintmax_t bytes;  // kept of the plug-in file; beyond its size: all but the last byte
    std::string reason;    // empty: "it is cut off: it needs ..."
};

// Forty bytes are less than an ELF header of either class, which has 52 bytes for 32-bit files and
// 64 for 64-bit ones. The larger cuts leave the header whole, so the loss can only be noticed by
// comparing the size that the header calls for with the size of the file.
const CutCase CutCases[] = {
    {"empty", 0, "it is empty"},
    {"three_bytes", 3, "it is not an ELF file"},
    {"inside_the_elf_header", 40, "it is cut off: it has only 40 bytes, less than an ELF header"},
    {"the_elf_header_alone", 64, ""},
    {"past_the_program_headers", 800, ""},
    {"one_page", 4096, ""},
    {"four_pages", 16384, ""},
    {"all_but_the_last_byte", UINTMAX_MAX, ""},
};

// googletest finds this overload through the type of its argument and uses it to show the
// parameter in a failure. Without it the report would be a dump of the structure's bytes.
void PrintTo(const CutCase &c, std::ostream *os)
{
    *os << c.name;
}

// An empty fixture: it exists only to bind the test to the type of its parameter.
class CutPluginTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutPluginTest, is_refused_saying_so_before_anything_loads_it)
{
    const CutCase &c = GetParam();
    const std::uintmax_t size = std::filesystem::file_size(PluginFile);
    // The cut always removes at least one byte. For a plug-in of 100000 bytes, the case of 4096
    // keeps 4096, and UINTMAX_MAX becomes 99999.
    const std::uintmax_t bytes = std::min(c.bytes, size - 1);
    TempDir dir;
    const std::string cut = dir.file("cut.encoder");
    std::filesystem::copy_file(PluginFile, cut);
    std::filesystem::resize_file(cut, bytes);
    // An empty reason stands for the general message, which can only be put together here because
    // it holds the true size of the built plug-in and the size after the cut.
    const std::string reason = !c.reason.empty() ? c.reason
                                                 : "it is cut off: it needs " + std::to_string(size) +
                                                       " bytes, the file has " + std::to_string(bytes);

    const RunResult result = RunKorvane({"info", "--plugin", cut});
    // The signal is checked on its own because touching a mapped page beyond the end of a file
    // raises SIGBUS. A loader that mapped the cut file first could die that way instead of giving
    // a message.
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "korvane: " + cut + " is not a Korvane encoder: " + reason + "\n");
}

// The last argument produces the ending of each test's name. googletest allows only letters,
// digits and underscores there, and the names in the table keep to that.
INSTANTIATE_TEST_SUITE_P(host_test, CutPluginTest, ::testing::ValuesIn(CutCases), CaseName{});

// Loading a library runs its constructors, so a refusal that comes after dlopen is too late. The
// fixture's constructor leaves a file when it runs, and the test looks for that file after korvane
// has refused the library.
TEST(host_test, loader_refuses_a_file_with_start_up_code_before_any_of_it_runs)
{
    TempDir dir;
    const std::string marker = dir.file("marker");
    // The fixture's start-up code does leave the marker once something loads it.
    ASSERT_EQ(::setenv("KORVANE_STARTUP_MARKER", marker.c_str(), 1), 0);
    // The first half is a check of the fixture itself, in this process. If the constructor did not
    // write the marker, its absence later on would prove nothing.
    void *loaded = ::dlopen(FAKE_STARTUP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(loaded, nullptr) << ::dlerror();
    ::dlclose(loaded);
    ::unsetenv("KORVANE_STARTUP_MARKER");
    ASSERT_TRUE(std::filesystem::exists(marker));
    // Removed again so that a marker found after korvane ran can only come from korvane having
    // loaded the library.
    std::filesystem::remove(marker);

    const std::string plain = FAKE_STARTUP_LIBRARY;
    // This fixture does have the data words, so it passes the first checks and is refused for its
    // missing exports. Those too must be found by reading the file, not by asking a loaded
    // library.
    const std::string partial = FAKE_STARTUP_ENCODER;
    const struct {
        const char *what;
        std::string path;
        std::string message;
    } cases[] = {
        {"without the data words", plain, plain + " is not a Korvane encoder: it has no KorvaneEncoderMagic data word"},
        {"with the data words", partial,
         partial + " is not a Korvane encoder: it does not export ClearEncoder, GetEncoderInformation, "
                   "GetEncoderProfilesArray, StartEncoding, EndEncoding, EditEncoderProfile"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult result = RunKorvane({"info", "--plugin", c.path}, {"KORVANE_STARTUP_MARKER=" + marker});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "korvane: " + c.message + "\n");
        // The message and the exit code would be the same if korvane loaded the library first and
        // refused it afterwards; only this line tells the two apart.
        EXPECT_FALSE(std::filesystem::exists(marker));
    }
}

// Both fixtures pass the loader, and the failure shows at opposite ends of the run: one refuses to
// start, the other leaves a library open that the simulated machine still counts after
// ClearEncoder. The second has to fail the command too, with nothing on standard output.
TEST(host_test, a_refused_start_and_an_unbalanced_machine_are_failures)
{
    const struct {
        const char *what;
        std::string plugin;
        std::string err;
    } cases[] = {
        {"InitEncoder returns FALSE", FAKE_REFUSING_ENCODER,
         "korvane: the plug-in refused to initialise (InitEncoder returned FALSE)\n"},
        {"a library left open after ClearEncoder", FAKE_LEAKING_ENCODER,
         "korvane: internal error: at its end the machine reports:\n  library intuition.library left open 1x\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult result = RunKorvane({"info", "--plugin", c.plugin});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
}

// Loads the plug-in into the test program itself, without a subprocess, to look at the object that
// korvane works with.
TEST(host_test, loaded_plugin_has_its_identity_and_moves_to_a_new_owner)
{
    Plugin first = Plugin::Load(PluginFile);
    EXPECT_EQ(std::string(first.magic().data(), 4), "Korv");
    EXPECT_EQ(first.apiVersion(), 2);
    Plugin second = std::move(first);
    // The moved-from object must have given up its functions, so that only one of the two owns the
    // loaded library. The checks on the second object show that the pointers moved along with it.
    EXPECT_EQ(first.functions().InitEncoder, nullptr);
    const EncoderFunctions &f = second.functions();
    EXPECT_NE(f.InitEncoder, nullptr);
    EXPECT_NE(f.ClearEncoder, nullptr);
    EXPECT_NE(f.GetEncoderProfilesArray, nullptr);
    EXPECT_NE(f.StartEncoding, nullptr);
    EXPECT_NE(f.EncodeData, nullptr);
    EXPECT_NE(f.EndEncoding, nullptr);
    // This is a real call into the library, so it also shows that the code is still loaded after
    // the move and not just that the pointers are not null.
    EXPECT_STREQ(f.GetEncoderInformation()->displayName, "MP3 [AltiVec]");
}

TEST(host_test, info_prints_the_identity_the_record_and_the_profile_names)
{
    // Before InitEncoder the plug-in gives its built-in texts, which korvane info must show.
    const Plugin plugin = Plugin::Load(PluginFile);
    // Copied into a string because the record belongs to the plug-in. Taking the credits from the
    // plug-in keeps the test from repeating their text.
    const std::string builtInCredits = plugin.functions().GetEncoderInformation()->credits;
    // Two line breaks mean three lines. This makes sure that the indentation of continuation lines
    // is really put to the test below.
    ASSERT_EQ(std::count(builtInCredits.begin(), builtInCredits.end(), '\n'), 2);
    const auto german = CatalogTexts(Catalogs + "/deutsch/encoders.catalog");
    // In the catalog, text 26 is the description and text 27 the credits; the German case takes
    // the same two from the fixture. All other lines of the expected output are the same with and
    // without a catalog.
    const std::string builtIn = InfoOutput("MP3 encoder plugin based on LAME (AltiVec version)", builtInCredits);
    const std::string english = "; the plug-in's built-in English texts are used\n";

    // A catalog that is not there is no failure: the plug-in shows its own texts, and korvane says why.
    const struct {
        const char *what;
        std::vector<std::string> options;
        std::string output;
        std::string err;
    } cases[] = {
        {"built-in texts", {}, builtIn, ""},
        {"a German catalog; the profile names stay English",
         {"--catalog-dir", Catalogs, "--language", "deutsch"},
         InfoOutput(german.at(26), german.at(27)), ""},
        {"a language without a catalog", {"--catalog-dir", Catalogs, "--language", "klingon"}, builtIn,
         "korvane: warning: no catalog " + Catalogs + "/klingon/encoders.catalog" + english},
        {"a language without a catalog next to korvane", {"--language", "klingon"}, builtIn,
         "korvane: warning: no catalog " KORVANE_BUILD_DIR "/catalogs/klingon/encoders.catalog" + english},
        {"a catalog directory without a language", {"--catalog-dir", Catalogs}, builtIn,
         "korvane: warning: --catalog-dir has no effect without --language NAME" + english},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = {"info", "--plugin", PluginFile};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const RunResult result = RunKorvane(arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, c.output);
    }
}

TEST(host_test, info_refuses_a_malformed_catalog_that_the_plugin_would_skip)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("kaputt"));
    const std::string catalog = dir.file("kaputt/encoders.catalog");
    const std::string text = "26 fine\nno number here\n";
    WriteText(catalog, text);
    // The expected wording comes from the parser itself, so this test checks only that korvane
    // passes the message on with the file's name in front. The assertion makes sure that the text
    // is in fact refused.
    const std::string parserMessage = sim::ParseCatalog(text).error;
    ASSERT_NE(parserMessage, "");

    const RunResult result = RunKorvane({"info", "--catalog-dir", dir.path(), "--language", "kaputt"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "korvane: " + catalog + ": " + parserMessage + "\n");
}

// The full path once through: a WAV file in, an MP3 with title and artist out, then the result is
// decoded by another library and compared with the samples that went in. No profile is given, so
// this also fixes what the default settings produce.
TEST(host_test, encode_writes_an_mp3_that_decodes_to_exactly_the_input)
{
    TempDir dir;
    const std::string input = dir.file("in.wav");
    const std::string output = dir.file("out.mp3");
    const std::vector<int16_t> samples = StereoSines(2.0, 440, 660);
    WriteWav(input, samples, 44100, 2);

    const RunResult result =
        RunKorvane({"encode", input, "-o", output, "--title", "Tone Pair", "--artist", "Korvane Tests"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");  // no progress bar: standard error is no terminal
    const std::vector<uint8_t> bytes = ReadFile(output);
    EXPECT_EQ(result.out, "wrote " + output + " (" + std::to_string(bytes.size()) + " bytes, 0:02 of audio)\n");
    // The complete listing of the directory shows that the temporary file is gone as well.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "out.mp3"}));

    const DecodedMp3 decoded = DecodeMp3(output);
    // The samples are interleaved, two values to a frame, so half their number is the length.
    // Equality means that the decoder, using what the file tells it about delay and padding, gets
    // back neither more nor less than went in.
    EXPECT_EQ(decoded.sampleFrames(), samples.size() / 2);
    EXPECT_EQ(decoded.rate, 44100);
    EXPECT_EQ(decoded.channels, 2);
    EXPECT_EQ(decoded.vbr, MPG123_CBR);
    // A file could average 160 kbps with frames of different rates; checking every frame shows a
    // truly constant rate.
    EXPECT_THAT(decoded.frameBitrates, Each(160));
    EXPECT_GT(SignalToNoise(samples, decoded.samples), 15.0);  // 26 dB here; swapped bytes give -8

    // An ID3 version 2 tag would stand at the start of the file with these letters. The metadata
    // is expected only in the version 1 tag at the end.
    EXPECT_NE(std::string(bytes.begin(), bytes.begin() + 3), "ID3");
    const std::string tag = LastBytes(bytes, 128);
    ASSERT_TRUE(tag.starts_with("TAG"));
    // The offsets follow the fixed layout of the tag: after the 3 letters come title, artist and
    // album of 30 bytes each, at 3, 33 and 63, then a year of 4 bytes at 93, the comment at 97 and
    // the genre in the last byte, 127.
    EXPECT_EQ(TagField(tag, 3, 30), "Tone Pair");
    EXPECT_EQ(TagField(tag, 33, 30), "Korvane Tests");
    // No album was given, so the field must be empty rather than hold leftover bytes.
    EXPECT_EQ(TagField(tag, 63, 30), "");
    EXPECT_EQ(TagField(tag, 97, 30), "Ripped&encoded by Korvane");
    EXPECT_EQ(tag[127], '\0');  // genre 0
}

// WAV and raw CD audio hold little-endian samples, AIFF big-endian ones, and FLAC compresses them
// without loss. Identical MP3 bytes mean that korvane hands the encoder the same samples whatever
// the container.
TEST(host_test, every_container_of_cd_audio_encodes_to_the_same_bytes)
{
    TempDir dir;
    const std::vector<int16_t> samples = StereoSines(1.0, 300, 500);
    WriteWav(dir.file("in.wav"), samples, 44100, 2);
    WriteAudio(dir.file("in.aiff"), samples, 44100, 2, 16, SF_FORMAT_AIFF);
    WriteAudio(dir.file("in.flac"), samples, 44100, 2, 16, SF_FORMAT_FLAC);
    WriteRawLittleEndian(dir.file("in.cdda"), samples);
    ASSERT_EQ(RunKorvane({"encode", dir.file("in.wav"), "-o", dir.file("wav.mp3")}).exitCode, 0);
    const std::vector<uint8_t> expected = ReadFile(dir.file("wav.mp3"));

    // Each entry holds the input first and then the options it needs. Raw audio has no header to
    // recognise it by, so only that one carries --raw.
    const std::vector<std::vector<std::string>> inputs = {
        {dir.file("in.aiff")}, {dir.file("in.flac")}, {dir.file("in.cdda"), "--raw"}};
    for (const std::vector<std::string> &input : inputs) {
        SCOPED_TRACE(input[0]);
        std::vector<std::string> arguments = {"encode", "-o", dir.file("other.mp3")};
        arguments.insert(arguments.end(), input.begin(), input.end());
        const RunResult result = RunKorvane(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The same output name is used for every container, so each encode also replaces the file
        // of the one before.
        EXPECT_EQ(ReadFile(dir.file("other.mp3")), expected);
    }
}

// Everything here must be refused without a trace: one message, exit code 1, no new file and no
// temporary one left. Inputs of the wrong format, things that are not files, and outputs that may
// not be replaced are all in one table.
TEST(host_test, encode_refuses_what_it_cannot_take_and_creates_no_file)
{
    TempDir dir;
    const std::vector<int16_t> stereo = StereoSines(0.1, 440, 660);
    const std::string cd = dir.file("cd.wav");
    WriteWav(cd, stereo, 44100, 2);
    WriteWav(dir.file("48k.wav"), StereoSines(0.1, 440, 660, 48000), 48000, 2);
    // The first 4410 values of the stereo samples serve as mono ones. What they sound like does
    // not matter, only that the header says one channel at an otherwise correct rate and width.
    WriteWav(dir.file("mono.wav"), std::vector<int16_t>(stereo.begin(), stereo.begin() + 4410), 44100, 1);
    WriteWav(dir.file("24bit.wav"), stereo, 44100, 2, 24);
    // A hard link is a second name for the same file. Comparing the two paths would not reveal it,
    // so korvane has to compare the files themselves.
    ASSERT_EQ(::link(cd.c_str(), dir.file("link.wav").c_str()), 0);

    // libsndfile's own words for a file that is not there.
    SF_INFO info{};
    // With no handle to ask, libsndfile keeps the error of a failed open in a global place, and
    // sf_strerror(nullptr) reads it. Asking the library keeps its wording out of this test.
    ASSERT_EQ(sf_open(dir.file("missing.wav").c_str(), SFM_READ, &info), nullptr);
    const std::string missingMessage = sf_strerror(nullptr);

    // Root writes into a read-only directory all the same; sysfs refuses everyone.
    std::string locked = dir.file("locked");
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::geteuid() == 0)
        locked = "/sys";
    // Really tries to create a file, because the reason differs between a read-only directory and
    // sysfs. The expected message is built from the error found here. errno is saved at once,
    // before any later call can change it.
    const int probe = ::open((locked + "/probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    const int lockedError = errno;
    ASSERT_EQ(probe, -1) << locked << " is writable";

    // The finished file is renamed over OUT, so a device or a pipe would be replaced, not written.
    const std::string pipe = dir.file("pipe.mp3");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Root could replace the system's own device, so a root run makes a private node with the same
    // device numbers, 1 and 7, in the temporary directory. If korvane did replace its output, only
    // that node would be lost.
    std::string device = "/dev/full";  // not ours to replace, unless we are root
    if (::geteuid() == 0) {
        device = dir.file("full");
        ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    }
    const std::string regularOnly = "; korvane writes an MP3 only to a regular file, which it reads back to finish it";

    // A header and no audio, as the first 44 bytes of a rip; nothing at all, raw.
    const std::string header = dir.file("header.wav");
    // The header comes from a valid file and still announces the full length, but no sample
    // follows it.
    WriteText(header, ReadText(cd).substr(0, 44));
    const std::string empty = dir.file("empty.cdda");
    WriteText(empty, "");
    const std::string notStreams = ", not a regular file or a pipe";

    const std::string needs = "; korvane needs CD audio: 44100 Hz, 2 channels, 16-bit";
    const std::string out = dir.file("out.mp3");
    const struct {
        const char *what;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {"48 kHz", {dir.file("48k.wav"), "-o", out}, dir.file("48k.wav") + ": 48000 Hz, 2 channels, 16-bit" + needs},
        {"mono", {dir.file("mono.wav"), "-o", out}, dir.file("mono.wav") + ": 44100 Hz, 1 channel, 16-bit" + needs},
        {"24-bit", {dir.file("24bit.wav"), "-o", out}, dir.file("24bit.wav") + ": 44100 Hz, 2 channels, 24-bit" + needs},
        {"a missing input", {dir.file("missing.wav"), "-o", out},
         "cannot read " + dir.file("missing.wav") + ": " + missingMessage},
        {"a header without audio", {header, "-o", out}, header + " holds no audio"},
        {"an empty raw file", {empty, "--raw", "-o", out}, empty + " holds no audio"},
        {"a device as input", {"/dev/zero", "--raw", "-o", out},
         "cannot read /dev/zero: it is a character device" + notStreams},
        {"a directory as input", {dir.path(), "-o", out},
         "cannot read " + dir.path() + ": it is a directory" + notStreams},
        {"a device as standard input (/dev/null here)", {"-", "--raw", "-o", out},
         "cannot read -: it is a character device" + notStreams},
        {"an unwritable directory", {cd, "-o", locked + "/out.mp3"},
         "cannot create " + locked + "/out.mp3: " + std::strerror(lockedError)},
        {"the input as output", {cd, "-o", cd},
         "the output " + cd + " is the input file; korvane never writes over its input"},
        {"a link to the input as output", {cd, "-o", dir.file("link.wav")},
         "the output " + dir.file("link.wav") + " is the input file; korvane never writes over its input"},
        {"a directory as output", {cd, "-o", dir.path()}, "the output " + dir.path() + " is a directory"},
        {"a pipe as output", {cd, "-o", pipe}, "the output " + pipe + " is a pipe" + regularOnly},
        {"a full device as output", {cd, "-o", device}, "the output " + device + " is a character device" + regularOnly},
    };
    // Taken after every fixture has been made, so each round can be compared with it. Any file
    // that korvane leaves behind, under whatever name, makes the lists differ.
    const std::vector<std::string> before = dir.entries();
    const std::vector<uint8_t> cdBytes = ReadFile(cd);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = {"encode"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const RunResult result = RunKorvane(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "korvane: " + c.message + "\n");
        EXPECT_EQ(dir.entries(), before);
        // The locked directory may be /sys, outside the temporary one, so the listing above would
        // not show a file made there.
        EXPECT_FALSE(std::filesystem::exists(locked + "/out.mp3"));
    }
    // Two cases name the input, or a link to it, as the output. The message alone does not show
    // that the audio survived.
    EXPECT_EQ(ReadFile(cd), cdBytes);
}

// Neither a pipe nor a socket can be rewound or asked for its length, so korvane has to work from
// front to back. The reference is the MP3 of the same WAV file read from disk.
TEST(host_test, encode_reads_a_pipe_or_standard_input_and_refuses_one_without_audio)
{
    TempDir dir;
    const std::string input = dir.file("in.wav");
    WriteWav(input, StereoSines(1.0, 300, 500), 44100, 2);
    ASSERT_EQ(RunKorvane({"encode", input, "-o", dir.file("file.mp3")}).exitCode, 0);
    const std::vector<uint8_t> expected = ReadFile(dir.file("file.mp3"));
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string out = dir.file("out.mp3");

    // $0 is korvane, $1 the WAV file, $2 the output, $3 the named pipe.
    const struct {
        const char *what;
        std::string script;
        std::string err;  // empty: the MP3 is the file's
    } cases[] = {
        {"a pipe as standard input", "cat \"$1\" | \"$0\" encode - -o \"$2\"", ""},
        {"a file as standard input", "\"$0\" encode - -o \"$2\" <\"$1\"", ""},
        {"a named pipe", "cat \"$1\" >\"$3\" 2>/dev/null & \"$0\" encode \"$3\" -o \"$2\"", ""},
        {"a socket as standard input",
         "perl -MSocket -e 'my $in = shift; socketpair(W, R, AF_UNIX, SOCK_STREAM, 0) or die;"
         " if (fork) { close W; open(STDIN, \"<&R\") or die; exec @ARGV } close R; open(F, \"<\", $in) or die;"
         " binmode F; binmode W; local $/ = \\65536; print W $_ while <F>; close W' \"$1\" \"$0\" encode - -o \"$2\"",
         ""},
        // A pipe's length shows only at its end, after the output's temporary file is made.
        {"an empty pipe", "printf '' | \"$0\" encode - --raw -o \"$2\"", "korvane: - holds no audio\n"},
        {"a header without audio through a pipe", "head -c 44 \"$1\" | \"$0\" encode - -o \"$2\"",
         "korvane: - holds no audio\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a successful case could be compared with the file of the case before, and
        // the refused cases could not show that korvane made no output.
        std::filesystem::remove(out);
        const RunResult result = RunProgram({"/bin/sh", "-c", c.script, Korvane, input, out, fifo});
        EXPECT_EQ(result.err, c.err);
        if (c.err.empty()) {
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(ReadFile(out), expected);
            continue;
        }
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        // Only the named pipe, the reference and the input may remain: no output, and no temporary
        // file either, although one existed while korvane was reading.
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"fifo", "file.mp3", "in.wav"}));
    }
}

TEST(host_test, encode_of_a_cut_off_track_warns_and_encodes_what_is_there)
{
    TempDir dir;
    const std::vector<int16_t> whole = StereoSines(2.0, 440, 660);
    const std::size_t kept = 22050;  // frames: half a second
    // Two values to a frame, so 44100 samples for the 22050 frames. Encoding just these gives the
    // reference: a cut-off file must produce exactly the MP3 of a file that was short from the
    // start.
    const std::vector<int16_t> there(whole.begin(), whole.begin() + 2 * kept);
    WriteWav(dir.file("there.wav"), there, 44100, 2);
    ASSERT_EQ(RunKorvane({"encode", dir.file("there.wav"), "-o", dir.file("there.mp3")}).exitCode, 0);
    const std::vector<uint8_t> expected = ReadFile(dir.file("there.mp3"));
    WriteAudio(dir.file("there.aiff"), there, 44100, 2, 16, SF_FORMAT_AIFF);

    // Two seconds written, then all after the first half second cut away: the header still says 2.
    const auto cutOff = [&](const std::string &name, int format) {
        const std::string path = dir.file(name);
        WriteAudio(path, whole, 44100, 2, 16, format);
        const std::string bytes = ReadText(path);
        // The samples take 2 bytes each, and what is left of the file's size is the header in
        // front of them. This holds only if nothing follows the samples, which the check for fewer
        // than 64 bytes confirms.
        const std::size_t header = bytes.size() - whole.size() * 2;
        EXPECT_LT(header, 64u) << name << ": the samples are not at the end";
        // A frame has 4 bytes, so 22050 frames are 88200 bytes of audio after the header. The
        // header is kept unchanged and goes on announcing two seconds.
        WriteText(path, bytes.substr(0, header + kept * 4));
        return path;
    };
    const std::string wav = cutOff("cut.wav", SF_FORMAT_WAV);
    const std::string aiff = cutOff("cut.aiff", SF_FORMAT_AIFF);

    const std::string file = "\"$0\" encode \"$1\" -o \"$2\"";
    // Through a pipe, korvane cannot compare the header with the file's size beforehand. It learns
    // of the cut only when the data ends early, and it names the input "-" in the warning.
    const std::string pipe = "cat \"$1\" | \"$0\" encode - -o \"$2\"";
    const struct {
        const char *what;
        std::string script;  // $0 is korvane, $1 the input, $2 the output
        std::string input;
        // The two whole inputs at the end of the table guard against the opposite mistake, a
        // warning about a file that is complete.
        std::string named;  // as the warning names the input; empty: no warning
    } cases[] = {
        {"a cut-off WAV", file, wav, wav},
        {"a cut-off AIFF", file, aiff, aiff},
        {"a cut-off WAV through a pipe", pipe, wav, "-"},
        {"a cut-off AIFF through a pipe", pipe, aiff, "-"},
        {"a whole AIFF", file, dir.file("there.aiff"), ""},
        {"a whole WAV through a pipe", pipe, dir.file("there.wav"), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = dir.file("out.mp3");
        const RunResult result = RunProgram({"/bin/sh", "-c", c.script, Korvane, c.input, out});
        // A cut-off track is a warning, not a failure, so the exit code stays 0 in every case.
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, c.named.empty() ? std::string()
                                              : "korvane: warning: " + c.named +
                                                    " is cut off: its header says 0:02.00 of audio, it holds 0:00.50; "
                                                    "the MP3 has what is there\n");
        EXPECT_EQ(ReadFile(out), expected);
        // The decoded length must be that of the audio that was there, not the length that the
        // header promised.
        EXPECT_EQ(DecodeMp3(out).sampleFrames(), kept);
    }
}

// Every write to /dev/full fails with ENOSPC. Since output may be buffered, the error can show as
// late as the final flush, so a command has to check that too before it reports success.
TEST(host_test, output_that_cannot_be_written_is_a_failure_though_the_work_is_done)
{
    TempDir dir;
    const std::string input = dir.file("in.wav");
    WriteWav(input, StereoSines(1.0, 300, 500), 44100, 2);
    ASSERT_EQ(RunKorvane({"encode", input, "-o", dir.file("file.mp3")}).exitCode, 0);
    const std::string profiles = dir.file("profiles.json");
    WriteText(profiles, "[]");
    // An edit script of one step, which closes the editor with OK and so makes edit-profile save.
    // The profile does not exist before: the file starts as an empty list.
    WriteText(dir.file("ok"), "click \"OK\"\n");

    const struct {
        const char *what;
        std::vector<std::string> arguments;
    } cases[] = {
        {"info", {"info"}},
        {"help", {"help", "encode"}},
        {"show-window", {"show-window", "Car", "--profiles", profiles}},
        {"encode", {"encode", input, "-o", dir.file("out.mp3")}},
        {"edit-profile", {"edit-profile", "Car", "--profiles", profiles, "--script", dir.file("ok")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The shell only redirects standard output and then becomes korvane through exec. The word
        // after the script is $0, here korvane's path, and the rest arrive as "$@" without being
        // split or expanded.
        std::vector<std::string> arguments = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full", Korvane};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const RunResult result = RunProgram(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, std::string("korvane: cannot write to standard output: ") + std::strerror(ENOSPC) + "\n");
    }
    // Only the report of the work is lost: the MP3 is complete, the profile saved.
    EXPECT_EQ(ReadFile(dir.file("out.mp3")), ReadFile(dir.file("file.mp3")));
    // The profile was not in the file at first, so finding its name there shows that the save took
    // place before the report failed.
    EXPECT_NE(ReadText(profiles).find("\"name\": \"Car\""), std::string::npos);
}

TEST(host_test, a_profiles_file_script_or_catalog_that_is_no_file_is_refused_naming_it)
{
    TempDir dir;
    const std::string input = dir.file("in.wav");
    WriteWav(input, StereoSines(0.1, 440, 660), 44100, 2);
    const std::string profiles = dir.file("profiles.json");
    const std::string stored = R"([{"name": "Car"}])";
    WriteText(profiles, stored);
    const std::string catalogs = dir.file("catalogs");
    std::filesystem::create_directories(catalogs + "/folder/encoders.catalog");
    std::filesystem::create_directories(catalogs + "/device");
    // A link to a device, since the catalog's path is fixed as LANGUAGE/encoders.catalog below the
    // directory. korvane has to judge what the link leads to, not the link.
    std::filesystem::create_symlink("/dev/null", catalogs + "/device/encoders.catalog");
    const std::string regular = ", not a regular file";
    const std::string orPipe = ", not a regular file or a pipe";

    // edit-profile writes the profiles file back by renaming a new one over it, and the plug-in reads
    // the catalog again, so neither may be a pipe there.
    const struct {
        const char *what;
        std::string standardInput;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {"a directory as profiles file", "",
         {"encode", input, "-o", dir.file("out.mp3"), "--profile", "Car", "--profiles", dir.path()},
         "cannot read the profiles file " + dir.path() + ": it is a directory" + orPipe},
        {"a device as profiles file", "", {"show-window", "Car", "--profiles", "/dev/null"},
         "cannot read the profiles file /dev/null: it is a character device" + orPipe},
        {"a pipe as the profiles file to edit", stored,
         {"edit-profile", "Car", "--profiles", "/dev/stdin", "--script", dir.file("no-script")},
         "cannot edit the profiles file /dev/stdin: it is a pipe" + regular},
        {"a directory as script", "", {"edit-profile", "Car", "--profiles", profiles, "--script", dir.path()},
         "cannot read the script " + dir.path() + ": it is a directory" + orPipe},
        {"a device as script", "", {"edit-profile", "Car", "--profiles", profiles, "--script", "/dev/null"},
         "cannot read the script /dev/null: it is a character device" + orPipe},
        {"a directory as catalog", "", {"info", "--catalog-dir", catalogs, "--language", "folder"},
         "cannot read the catalog " + catalogs + "/folder/encoders.catalog: it is a directory" + regular},
        {"a device as catalog", "", {"info", "--catalog-dir", catalogs, "--language", "device"},
         "cannot read the catalog " + catalogs + "/device/encoders.catalog: it is a character device" + regular},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Here $0 is the text for standard input and not a program: printf sends it unchanged
        // through a pipe to the command in "$@". That is how /dev/stdin comes to be a pipe in
        // these cases.
        std::vector<std::string> arguments = {"/bin/sh", "-c", "printf '%s' \"$0\" | exec \"$@\"", c.standardInput,
                                              Korvane};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const RunResult result = RunProgram(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "korvane: " + c.message + "\n");
    }
    // The stored profiles are compared byte for byte, since several of the refused commands were
    // asked to edit this very file.
    EXPECT_EQ(ReadText(profiles), stored);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.mp3")));

    // Only read, the profiles file may come through a pipe.
    const RunResult piped = RunProgram({"/bin/sh", "-c", "printf '%s' \"$0\" | exec \"$@\"", stored, Korvane, "encode",
                                        input, "-o", dir.file("out.mp3"), "--profile", "Car", "--profiles", "/dev/stdin"});
    // The counterpart of the refused edit: encode takes the same text through the same kind of
    // pipe, because it never writes the file back.
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("out.mp3")));
}

TEST(host_test, encode_that_cannot_write_reports_it_and_keeps_the_old_output)
{
    TempDir dir;
    const std::string input = dir.file("in.wav");
    const std::string output = dir.file("out.mp3");
    WriteWav(input, StereoSines(2.0, 440, 660), 44100, 2);
    ASSERT_EQ(RunKorvane({"encode", input, "-o", dir.file("whole.mp3")}).exitCode, 0);
    const std::vector<uint8_t> whole = ReadFile(dir.file("whole.mp3"));
    // The limits below are derived from the size of the finished file. At 160 kbps a second takes
    // 20000 bytes, so the two seconds are about 40000, and three quarters of that, 30000, is
    // reached within the second second.
    const long size = static_cast<long>(whole.size());

    // A file size limit makes a write come up short: in the first second's MP3 data, in the
    // second's, or in the last frames that EndEncoding writes, whose result the plug-in ignores.
    const std::string tooLarge = "cannot write " + output + ": " + std::strerror(EFBIG);
    // The time in the message is that of the piece of audio being encoded when the write failed.
    // One byte short, all the audio has been handed over and the failure shows only at the end, so
    // no time is given. The last case shows that the limit itself does no harm.
    const struct {
        const char *what;
        long limit;
        std::string err;  // empty: the encode succeeds
    } cases[] = {
        {"8 KiB", 8192, "encoding failed at 0.0 s: " + tooLarge},
        {"three quarters", size * 3 / 4, "encoding failed at 1.0 s: " + tooLarge},
        {"one byte short", size - 1, tooLarge},
        {"exactly the file", size, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, because the successful one replaces it.
        WriteText(output, "the previous MP3");
        // Going over the limit normally ends a process with SIGXFSZ. The shell ignores that signal
        // first, and an ignored signal stays ignored through exec, so the write returns EFBIG
        // instead and korvane has to deal with it.
        const RunResult result =
            RunProgram({"/bin/sh", "-c", "trap '' XFSZ; exec prlimit --fsize=\"$0\" \"$@\"", std::to_string(c.limit),
                        Korvane, "encode", input, "-o", output});
        // Whether the encode failed or not, only the input, the output and the reference remain;
        // the unfinished temporary file must be gone.
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "out.mp3", "whole.mp3"}));
        const std::vector<uint8_t> kept = ReadFile(output);
        if (c.err.empty()) {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(kept, whole);
            continue;
        }
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "korvane: " + c.err + "\n");
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "the previous MP3");
    }
}

TEST(host_test, encode_onto_a_full_disk_says_so_and_keeps_the_old_output)
{
    // A 64 KiB file system of our own, in a mount namespace, fills up in the fourth second.
    if (RunProgram({"/usr/bin/unshare", "-rm", "/bin/true"}).exitCode != 0)
        GTEST_SKIP() << "no mount namespace to make a small file system in";
    // The first option of unshare makes the user root within a namespace of their own and the
    // second separates its mounts, so the test can mount a file system without privileges, and the
    // mount disappears with the process.
    TempDir dir;
    const std::string input = dir.file("in.wav");
    WriteWav(input, StereoSines(5.0, 440, 660), 44100, 2);
    const std::string disk = dir.file("disk");
    std::filesystem::create_directory(disk);

    // The previous MP3 takes one page of the 64 KiB, commonly 4096 bytes, which leaves 61440. At
    // 20000 bytes a second that lasts just over three seconds, hence the failure at 3.0 s. If the
    // mount fails, the script ends with 99 and prints none of the expected text.
    const RunResult result = RunProgram(
        {"/usr/bin/unshare", "-rm", "/bin/sh", "-c",
         "mount -t tmpfs -o size=64k tmpfs \"$1\" && printf 'the previous MP3' >\"$1/out.mp3\" || exit 99\n"
         "\"$0\" encode \"$2\" -o \"$1/out.mp3\"\n"
         "echo \"exit $?\"; ls -A \"$1\"; cat \"$1/out.mp3\"",
         Korvane, disk, input});
    // Three things in one text: korvane's exit code, a listing with hidden files in which no
    // temporary file may show, and the old content of the output. They are read inside the
    // namespace, because the mounted file system cannot be seen from outside.
    EXPECT_EQ(result.out, "exit 1\nout.mp3\nthe previous MP3");
    EXPECT_EQ(result.err, "korvane: encoding failed at 3.0 s: cannot write " + disk + "/out.mp3: " +
                              std::strerror(ENOSPC) + "\n");
}

// The three usual ways to stop a program: Ctrl-C, kill and a closed terminal. There was no output
// file before, so nothing but the input pipe may be left in the directory.
TEST(host_test, interrupted_encode_leaves_no_file_under_the_output_name)
{
    TempDir dir;
    const std::string input = dir.file("in.cdda");

    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        if (!AtDefaultAction(signal))
            continue;
        // A new pipe object for every signal at the same path. The destructor of the last round
        // has closed the old one, and a pipe that nobody holds open loses its content, so each
        // round starts with exactly 16 sectors.
        const StalledPipe pipe(input);
        ASSERT_TRUE(pipe.ready());
        Child child({Korvane, "encode", input, "--raw", "-o", dir.file("out.mp3")});
        // The two waits belong in this order: first the temporary file has to exist, then korvane
        // has to have drained the pipe and be asleep in its read. Only then does the signal hit an
        // encode that is under way.
        ASSERT_TRUE(AwaitTemporaryFile(dir, "out.mp3")) << "korvane never created its temporary file";
        pipe.awaitReader(child.pid());
        ::kill(child.pid(), signal);
        const RunResult result = child.wait();
        // korvane must end by the signal itself and not with an ordinary exit code after cleaning
        // up, so that a shell or script that started it can tell that it was interrupted.
        EXPECT_EQ(result.signal, signal) << result.err;
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.cdda"});
    }
}

// Every catchable signal whose default action ends the process, as korvane is sent it in the middle
// of an encode.
struct DeadlySignal {
    // Serves as part of the test's name, so it must contain no spaces or signs.
    std::string name;
    int number;
    // Its action as this test program starts, which korvane, built and started as this program is,
    // finds too: not when a sanitizer handles it, or our parent has it ignored.
    bool defaultAction;
    // Whether it reaches a process here at all: qemu's user-mode emulation keeps some real-time
    // signals for itself.
    bool arrives;
};

// A signal handler may set only a few kinds of objects; this type is the one that the language
// allows for it. volatile makes the program read it again after the signal instead of relying on
// the value stored before.
volatile std::sig_atomic_t probeArrived = 0;

// The system calls it as a C function, hence the C linkage. It does nothing but set the flag.
extern "C" void NoteProbe(int)
{
    probeArrived = 1;
}

// Sends the signal to this program, under a handler of the test's own for the moment.
bool Arrives(int signal)
{
    struct sigaction probe {}, previous {};
    probe.sa_handler = NoteProbe;
    sigemptyset(&probe.sa_mask);
    // The system refuses a handler for some signal numbers, and such a signal counts as not
    // arriving.
    if (::sigaction(signal, &probe, &previous) != 0)
        return false;
    probeArrived = 0;
    // In a program with one thread, raise returns only after the handler has run, so the flag can
    // be read without waiting. The previous action is put back before the result is given, so the
    // probe leaves nothing changed.
    const bool sent = ::raise(signal) == 0;
    ::sigaction(signal, &previous, nullptr);
    return sent && probeArrived != 0;
}

void PrintTo(const DeadlySignal &signal, std::ostream *os)
{
    *os << signal.name;
}

// googletest calls this while it registers the tests, before any of them runs. The actions it
// finds are therefore the ones this program was started with.
std::vector<DeadlySignal> DeadlySignals()
{
    std::vector<std::pair<std::string, int>> named;
    // The abbreviation comes without its prefix, HUP for SIGHUP, so "SIG" is added. SIGKILL and
    // SIGSTOP are not in the list, as no program can catch them.
    for (int number : {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
                       SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,
                       SIGSYS})
        named.emplace_back(std::string("SIG") + sigabbrev_np(number), number);
    // Real-time signals have no abbreviation to look up, so they are named by hand. The first two
    // and the last stand for the whole range, whose bounds the C library decides at run time.
    named.emplace_back("SIGRTMIN", SIGRTMIN);
    named.emplace_back("SIGRTMIN_1", SIGRTMIN + 1);
    named.emplace_back("SIGRTMAX", SIGRTMAX);
    std::vector<DeadlySignal> signals;
    // The probe is made only for a signal at its default action, because the && stops before it
    // otherwise. A signal that is ignored or handled by someone else is thus never raised here.
    for (const auto &[name, number] : named)
        signals.push_back({name, number, AtDefaultAction(number), AtDefaultAction(number) && Arrives(number)});
    return signals;
}

class signal_during_encode : public testing::TestWithParam<DeadlySignal> {};

// Goes one step beyond the test of an interrupted encode: every signal of the list, and with an
// MP3 already under the output name. The new file may take that name only when it is complete, so
// the old one has to survive.
TEST_P(signal_during_encode, ends_it_without_its_temporary_file_and_keeps_the_old_output)
{
    const int signal = GetParam().number;
    // A signal that was not at its default action cannot be expected to end korvane, so the case
    // is skipped and not passed. It shows as skipped in the report.
    if (!GetParam().defaultAction)
        GTEST_SKIP() << "korvane finds " << GetParam().name
                     << " ignored or handled (by a sanitizer), as this test did, and leaves it so";
    if (!GetParam().arrives)
        GTEST_SKIP() << GetParam().name << " does not reach a process here (an emulator keeps it)";
    TempDir dir;
    const std::string input = dir.file("in.cdda");
    const std::string output = dir.file("out.mp3");
    const StalledPipe pipe(input);
    ASSERT_TRUE(pipe.ready());
    WriteText(output, "the previous MP3");

    // No core files from the signals that would dump one.
    Child child({"/usr/bin/prlimit", "--core=0", Korvane, "encode", input, "--raw", "-o", output});
    // prlimit sets the limit and then becomes korvane through exec, so the process number of the
    // child is korvane's own. The wait below and the signal therefore reach the right process.
    ASSERT_TRUE(AwaitTemporaryFile(dir, "out.mp3")) << "korvane never created its temporary file";
    pipe.awaitReader(child.pid());
    ::kill(child.pid(), signal);
    const RunResult result = child.wait();
    EXPECT_EQ(result.signal, signal) << result.err;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.cdda", "out.mp3"}));
    // The listing shows only that a file of this name exists; its content shows that it is still
    // the old one.
    EXPECT_EQ(ReadText(output), "the previous MP3");
}

INSTANTIATE_TEST_SUITE_P(host_test, signal_during_encode, testing::ValuesIn(DeadlySignals()), CaseName{});

// A program started under nohup or in the background finds some signals ignored and is meant to
// stay that way. Installing a clean-up handler for all of them would make it stoppable again.
TEST(host_test, signals_ignored_when_an_encode_starts_stay_ignored)
{
    TempDir dir;
    const std::string input = dir.file("in.cdda");
    const StalledPipe pipe(input);
    ASSERT_TRUE(pipe.ready());

    // The empty trap ignores the two signals in the shell, and that setting passes through exec to
    // korvane. exec also keeps the process number, so child.pid() is korvane's.
    Child child({"/bin/sh", "-c", "trap '' USR1 ALRM; exec \"$0\" \"$@\"", Korvane, "encode", input, "--raw", "-o",
                 dir.file("out.mp3")});
    ASSERT_TRUE(AwaitTemporaryFile(dir, "out.mp3")) << "korvane never created its temporary file";
    pipe.awaitReader(child.pid());
    // Of pending signals the lowest comes first: had SIGUSR1 or SIGALRM been taken, they would end it.
    for (int signal : {SIGUSR1, SIGALRM, SIGTERM})
        ::kill(child.pid(), signal);
    const RunResult result = child.wait();
    // The signals are sent in the order 10, 14, 15 on common Linux systems. If korvane had put a
    // handler on either of the first two, it would end by that one and not by SIGTERM.
    EXPECT_EQ(result.signal, SIGTERM) << result.err;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.cdda"});
}

// Who replaces whose OUT: root as cp would, anyone else only a file they may write. The new file keeps
// the old one's mode, and its owner and group where korvane may give them.
TEST(host_test, encode_replaces_an_output_only_as_its_permissions_allow)
{
    // The test has to switch users and give files away. The helper returns the reason why that is
    // impossible here, or an empty text when it can be done.
    if (const std::string why = WhyNobodyCannotRun(Korvane); !why.empty())
        GTEST_SKIP() << why;
    TempDir dir;
    // korvane writes a temporary file beside the output and renames it, which needs write
    // permission on the directory. Opening the directory to all leaves the permissions of the old
    // file as the only thing that decides.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);  // nobody's to write in too
    const auto [input, whole] = ReferenceTrack(dir);
    // nobody has to be able to read the input, whatever the umask of the person running the tests.
    ASSERT_EQ(::chmod(input.c_str(), 0644), 0);

    const std::string output = dir.file("out.mp3");
    // The number 65534 is nobody's user and group. An ordinary user cannot give a file to someone
    // else, so when nobody replaces root's file the new one belongs to nobody; it can pass on only
    // a group that it is a member of, as with group 100.
    const struct {
        const char *what;
        const char *groups;  // nullptr: korvane runs as root; else as nobody, in these other groups
        uid_t uid;           // the old file's owner, group and mode
        gid_t gid;
        mode_t mode;
        uid_t newUid;  // the new file's owner and group; its mode is the old one
        gid_t newGid;
        bool refused;
    } cases[] = {
        {"root replaces nobody's private file", nullptr, 65534, 65534, 0600, 65534, 65534, false},
        {"root keeps the set-ID bits that a change of owner clears", nullptr, 65534, 65534, 06755, 65534, 65534,
         false},
        {"root replaces a write-protected file, as cp does", nullptr, 0, 0, 0444, 0, 0, false},
        {"nobody may not replace root's write-protected file", "", 0, 0, 0444, 0, 0, true},
        {"nobody may not replace its own write-protected file", "", 65534, 65534, 0444, 65534, 65534, true},
        {"nobody replaces root's file that all may write, and owns it", "", 0, 0, 0666, 65534, 65534, false},
        {"nobody gives the new file a group that it is in", "100", 0, 100, 0664, 65534, 100, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(output, "the previous MP3");
        // The owner is set before the mode because a change of owner clears the set-ID bits. In
        // the other order the case with mode 06755 would start with a file of mode 0755.
        ASSERT_EQ(::chown(output.c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(output.c_str(), c.mode), 0);
        const std::vector<std::string> encode = {Korvane, "encode", input, "-o", output};
        const RunResult result = RunProgram(c.groups == nullptr ? encode : AsNobody(encode, c.groups));
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "out.mp3", "whole.mp3"}));
        struct stat after {};
        ASSERT_EQ(::stat(output.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, c.newUid);
        EXPECT_EQ(after.st_gid, c.newGid);
        // The mask keeps the permission, set-ID and sticky bits and drops the file type, which
        // st_mode holds as well.
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        if (c.refused) {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "korvane: cannot write " + output + ": " + std::strerror(EACCES) + "\n");
            // Compared inside EXPECT_TRUE so that a failure prints the short message and not a
            // whole MP3 file.
            EXPECT_TRUE(ReadText(output) == "the previous MP3") << "the old file is gone";
        } else {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_TRUE(ReadText(output) == whole) << "the new file is not the MP3";
        }
    }
}

// A link as OUT stays a link, and the file it names (relative to the link's own directory) is
// written, whether it is there or not yet.
TEST(host_test, encode_writes_through_a_link_to_the_file_it_names)
{
    TempDir source;
    const auto [input, whole] = ReferenceTrack(source);

    // Links are listed in the order in which they are made. That order is free, since a symbolic
    // link can be made before its target exists.
    struct Link {
        std::string name;    // in the directory
        std::string target;  // as the link holds it; "@" stands for the directory
    };
    const struct {
        const char *what;
        std::vector<Link> links;
        std::string output;   // in the directory
        // The chain and the loop differ only in the second link. The loop leads back to its start,
        // so there is no file to write and korvane must report ELOOP rather than replace one of
        // the links.
        std::string written;  // the file that then holds the MP3; empty: refused
    } cases[] = {
        {"a link to a file", {{"out.mp3", "old.mp3"}}, "out.mp3", "old.mp3"},
        {"a link to a file not yet there", {{"out.mp3", "new.mp3"}}, "out.mp3", "new.mp3"},
        {"a link in another directory", {{"sub/out.mp3", "../music/new.mp3"}}, "sub/out.mp3", "music/new.mp3"},
        {"an absolute link", {{"out.mp3", "@/music/new.mp3"}}, "out.mp3", "music/new.mp3"},
        {"a chain of links", {{"out.mp3", "sub/step.mp3"}, {"sub/step.mp3", "../music/new.mp3"}}, "out.mp3",
         "music/new.mp3"},
        {"a loop of links", {{"out.mp3", "sub/step.mp3"}, {"sub/step.mp3", "../out.mp3"}}, "out.mp3", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A directory of its own for every case, because the links and files of one case would
        // change what the next one resolves to.
        TempDir dir;
        std::filesystem::create_directory(dir.file("sub"));
        std::filesystem::create_directory(dir.file("music"));
        WriteText(dir.file("old.mp3"), "the previous MP3");
        for (const Link &link : c.links) {
            // An absolute target can be known only once the directory exists. With the directory
            // /tmp/x, "@/music/new.mp3" becomes /tmp/x/music/new.mp3; any other target is stored
            // as written and is relative to the link.
            const std::string target =
                link.target.starts_with("@") ? dir.path() + link.target.substr(1) : link.target;
            std::filesystem::create_symlink(target, dir.file(link.name));
        }
        const RunResult result = RunKorvane({"encode", input, "-o", dir.file(c.output)});
        // Renaming the finished file over the output's name as given would put a regular file in
        // the link's place. Every link is checked, the ones in the middle of a chain too, and also
        // after a refusal.
        for (const Link &link : c.links)
            EXPECT_TRUE(std::filesystem::is_symlink(dir.file(link.name))) << link.name;
        if (c.written.empty()) {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.err, "korvane: cannot write " + dir.file(c.output) + ": " + std::strerror(ELOOP) + "\n");
        } else {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_TRUE(ReadText(dir.file(c.written)) == whole) << c.written << " does not hold the MP3";
        }
        // The temporary file may have been made in any of the three folders, as it belongs next to
        // the file that is written and not next to the link. Its name starts with a dot, and the
        // iterator does not list "." and "..".
        for (const char *folder : {".", "sub", "music"})
            for (const auto &entry : std::filesystem::directory_iterator(dir.file(folder)))
                EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

// Output names from just under to just at the longest a name may be (255 bytes), in ASCII and in
// UTF-8: 80 Japanese characters are 240 bytes.
struct LongName {
    const char *what;
    std::string name;
};

// The character repeated, then 'x' to make up the bytes, then ".mp3".
std::string NameOf(const std::string &character, std::size_t bytes)
{
    std::string name;
    // The loop leaves room for the 4 bytes of ".mp3". For the 3-byte あ and 248 bytes it stops at
    // 243 bytes, or 81 characters; one x and the ending make exactly 248.
    while (name.size() + character.size() + 4 <= bytes)
        name += character;
    // The filler brings names to the exact length when a character of several bytes does not
    // divide it. For 255 bytes of あ there are 249 bytes of characters, two x and the ending.
    return name + std::string(bytes - 4 - name.size(), 'x') + ".mp3";
}

// The temporary name is 8 bytes longer than the shown part of the name: two dots and six more
// characters. A name of 247 bytes just fits into 255 that way, and 248 is the first that has to be
// shortened. The characters cover UTF-8 lengths of one to four bytes.
const LongName LongNames[] = {
    {"247 ASCII", NameOf("a", 247)},
    {"248 ASCII", NameOf("a", 248)},
    {"255 ASCII", NameOf("a", 255)},
    {"248 Japanese", NameOf("あ", 248)},
    {"255 Japanese", NameOf("あ", 255)},
    {"255 accented", NameOf("é", 255)},
    {"255 emoji", NameOf("🎵", 255)},
};

TEST(host_test, encode_writes_output_names_as_long_as_a_name_may_be)
{
    TempDir source;
    const auto [input, whole] = ReferenceTrack(source);

    TempDir dir;
    for (const LongName &c : LongNames) {
        SCOPED_TRACE(c.what);
        // Each description starts with the intended length, and stoul reads just the number in
        // front. This catches a table entry whose name does not have the length it claims.
        ASSERT_EQ(c.name.size(), std::stoul(c.what));
        const std::string output = dir.file(c.name);
        const RunResult result = RunKorvane({"encode", input, "-o", output});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(dir.entries(), std::vector<std::string>{c.name});
        EXPECT_TRUE(ReadText(output) == whole) << "the output is not the MP3";
        std::filesystem::remove(output);
    }
    // One byte too many, in ASCII and with characters of several bytes. The limit counts bytes, so
    // a name of some 84 Japanese characters is already too long. korvane must report this and not
    // shorten the output's name.
    for (const std::string &name : {NameOf("a", 256), NameOf("あ", 256)}) {
        SCOPED_TRACE(name);
        const RunResult result = RunKorvane({"encode", input, "-o", dir.file(name)});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "korvane: cannot create " + dir.file(name) + ": " + std::strerror(ENAMETOOLONG) + "\n");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{});
    }
}

// Uses the class behind korvane's output directly, because the temporary name exists only while a
// file is being written and could hardly be caught from outside.
TEST(host_test, a_long_name_s_temporary_name_keeps_as_many_whole_characters_as_fit)
{
    TempDir dir;
    for (const LongName &c : LongNames) {
        SCOPED_TRACE(c.what);
        {
            // The inner block ends the object's life before the directory is listed, so the check
            // below also covers what its destructor leaves behind.
            AtomicFile file(dir.file(c.name));
            const std::string temporary = std::filesystem::path(file.temporaryPath()).filename().string();
            EXPECT_LE(temporary.size(), 255u);
            ASSERT_GE(temporary.size(), 8u);
            EXPECT_EQ(temporary.front(), '.');
            // The name has the form dot, shown part, dot, six characters, so the second dot is
            // seventh from the end. A 255-byte temporary name therefore shows 255 - 8 = 247 bytes
            // of the real one.
            EXPECT_EQ(temporary[temporary.size() - 7], '.');
            const std::string shown = temporary.substr(1, temporary.size() - 8);
            EXPECT_TRUE(c.name.starts_with(shown)) << temporary;
            if (shown.size() < c.name.size()) {
                // In UTF-8 every byte after the first of a character has the form 10xxxxxx, which
                // the mask 0xC0 reduces to 0x80. あ is E3 81 82: the cut may come before E3 but not
                // before 81 or 82.
                EXPECT_NE(static_cast<unsigned char>(c.name[shown.size()]) & 0xC0, 0x80) << "cut inside a character";
                // The longest character has 4 bytes, so at most 3 bytes of the 247 may go unused,
                // which makes 244 the lower bound. The emoji reach it exactly: 61 of them are 244
                // bytes, and a 62nd would need 248.
                EXPECT_GE(shown.size(), 255u - 8 - 3) << "cut more than a character short";
            }
            ASSERT_EQ(std::fwrite("complete", 1, 8, file.stream()), 8u);
            // Only after this call may the file be found under its real name; the listing that
            // follows shows that the temporary name is gone.
            file.commit();
        }
        EXPECT_EQ(dir.entries(), std::vector<std::string>{c.name});
        EXPECT_EQ(ReadText(dir.file(c.name)), "complete");
        std::filesystem::remove(dir.file(c.name));
    }
}

// The whole file is checked before any profile is used: two cases ask for a perfectly good profile
// and are refused for a mistake in another one. The messages name the line for broken JSON, and
// the profile and key for a wrong value.
TEST(host_test, encode_refuses_a_bad_profiles_file_or_profile)
{
    TempDir dir;
    const std::string input = dir.file("in.wav");
    WriteWav(input, StereoSines(0.1, 440, 660), 44100, 2);
    const std::string file = dir.file("profiles.json");
    const std::string keys = " (the keys are name, Target, Quality, BitRate, Engine, Mono, CBR, FastVBR, WriteMetadata)";
    const std::string range = " from -2147483648 to 2147483647, not ";

    const struct {
        const char *what;
        std::string json;
        std::string profile;
        // A message that ends in a colon and a space is followed by the JSON library's own words,
        // which are not repeated here. For those only the start is compared, for all others the
        // full line.
        std::string message;  // after "korvane: "; for bad JSON, its start
    } cases[] = {
        {"bad JSON", "[\n  {\"name\": \"Voice\",\n   \"Target\": 1,,\n  }\n]\n", "Voice",
         file + ":3: not valid JSON: "},
        {"a number beyond a double", "[{\"name\": \"Voice\",\n  \"Quality\": 1e999}]", "Voice",
         file + ":2: not valid JSON: number overflow parsing '1e999'"},
        {"an unknown name", R"([{"name": "Voice"}, {"name": "Music", "Target": 1}])", "Car",
         "no profile named \"Car\" in " + file + "; it has \"Voice\", \"Music\""},
        {"an unknown key", R"([{"name": "Voice", "Bitrate": 128}])", "Voice",
         file + ": profile \"Voice\": unknown key \"Bitrate\"" + keys},
        {"an unknown key in another profile", R"([{"name": "Voice"}, {"name": "Music", "mono": true}])", "Voice",
         file + ": profile \"Music\": unknown key \"mono\"" + keys},
        {"a text for a number", R"([{"name": "Voice", "BitRate": "160"}])", "Voice",
         file + ": profile \"Voice\": \"BitRate\" must be a whole number" + range + "\"160\""},
        {"a fraction", R"([{"name": "Voice", "Quality": 1.5}])", "Voice",
         file + ": profile \"Voice\": \"Quality\" must be a whole number" + range + "1.5"},
        {"a number beyond 32 bits", R"([{"name": "Voice", "Engine": 4294967296}])", "Voice",
         file + ": profile \"Voice\": \"Engine\" must be a whole number" + range + "4294967296"},
        {"a text for a truth value", R"([{"name": "Voice", "Mono": "yes"}])", "Voice",
         file + ": profile \"Voice\": \"Mono\" must be true, false or a whole number" + range + "\"yes\""},
        {"no array", R"({"name": "Voice"})", "Voice", file + ": the profiles file must hold an array of profiles"},
        {"two profiles of one name", R"([{"name": "Voice"}, {"name": "Music"}, {"name": "Voice", "Mono": true}])",
         "Music", file + ": two profiles are named \"Voice\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(file, c.json);
        const RunResult result =
            RunKorvane({"encode", input, "-o", dir.file("out.mp3"), "--profile", c.profile, "--profiles", file});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_THAT(result.err, StartsWith("korvane: " + c.message));
        // Picks out the messages that are complete in the table and compares them exactly,
        // including that nothing follows them.
        if (!c.message.ends_with(": ")) {
            EXPECT_EQ(result.err, "korvane: " + c.message + "\n");
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.mp3")));
    }

    const RunResult missing = RunKorvane({"encode", input, "-o", dir.file("out.mp3"), "--profile", "Voice",
                                          "--profiles", dir.file("none.json")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "korvane: cannot read the profiles file " + dir.file("none.json") +
                               ": No such file or directory\n");
}

// Reads the settings back from the finished MP3: rate, channels, kind of bit rate and the tag.
// Each profile sets only a key or two, so what it leaves out comes from the defaults.
TEST(host_test, the_profile_or_index_decides_the_stream)
{
    TempDir dir;
    const std::string input = dir.file("in.wav");
    const std::vector<int16_t> samples = StereoSines(1.5, 440, 660);
    WriteWav(input, samples, 44100, 2);
    const std::string file = dir.file("profiles.json");
    WriteText(file, R"([
        {"name": "Quality", "Target": 1},
        {"name": "Mono", "Mono": true},
        {"name": "Twos", "Mono": 2, "WriteMetadata": 2},
        {"name": "Quiet", "WriteMetadata": false},
        {"name": "CBR 128", "BitRate": 128}
    ])");
    // The place where korvane looks when no --profiles is given, below the directory in
    // XDG_CONFIG_HOME. Every run gets that variable, so a profiles file of the person running the
    // tests plays no part.
    std::filesystem::create_directories(dir.file("config/korvane"));
    WriteText(dir.file("config/korvane/profiles.json"), R"([{"name": "Default place", "Target": 1}])");

    // The number 2 is neither true nor false and is treated differently by the two keys: Mono
    // takes any value but 0 as on, while WriteMetadata is on only for exactly true.
    const struct {
        const char *what;
        std::vector<std::string> options;
        long rate;  // LAME picks 32 kHz for an average of 96 kbps
        int channels;
        int vbr;
        int bitrate;  // every frame's, or the average aimed at; 0: variable
        bool tag;
    } cases[] = {
        {"Target 1: variable bit rate", {"--profile", "Quality", "--profiles", file}, 44100, 2, MPG123_VBR, 0, true},
        {"Mono true: one channel", {"--profile", "Mono", "--profiles", file}, 44100, 1, MPG123_CBR, 160, true},
        {"Mono 2 is on, WriteMetadata 2 is off", {"--profile", "Twos", "--profiles", file}, 44100, 1, MPG123_CBR, 160,
         false},
        {"WriteMetadata false: no tag", {"--profile", "Quiet", "--profiles", file}, 44100, 2, MPG123_CBR, 160, false},
        {"built-in index 0: average 96 kbps", {"--profile-index", "0"}, 32000, 2, MPG123_ABR, 96, true},
        {"built-in index 3: average 192 kbps", {"--profile-index", "3"}, 44100, 2, MPG123_ABR, 192, true},
        {"index -1: average 160 kbps", {"--profile-index", "-1"}, 44100, 2, MPG123_ABR, 160, true},
        {"profile and index: the profile counts",
         {"--profile", "CBR 128", "--profiles", file, "--profile-index", "0"}, 44100, 2, MPG123_CBR, 128, true},
        {"the default profiles file", {"--profile", "Default place"}, 44100, 2, MPG123_VBR, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = {"encode", input, "-o", dir.file("out.mp3")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const RunResult result = RunKorvane(arguments, {"XDG_CONFIG_HOME=" + dir.file("config")});
        ASSERT_EQ(result.exitCode, 0) << result.err;

        const DecodedMp3 decoded = DecodeMp3(dir.file("out.mp3"));
        EXPECT_EQ(decoded.rate, c.rate);
        // The length is converted to the rate of the MP3: 66150 frames at 44100 Hz become 66150 *
        // 32000 / 44100 = 48000 at 32000 Hz. The multiplication comes first, as dividing first
        // would lose the remainder.
        EXPECT_EQ(decoded.sampleFrames(), samples.size() / 2 * c.rate / 44100);
        EXPECT_EQ(decoded.channels, c.channels);
        EXPECT_EQ(decoded.vbr, c.vbr);
        // A constant rate shows in every frame. An average rate does not, so there the value that
        // the file's header states is compared, and for a variable rate there is no number to
        // check.
        if (c.vbr == MPG123_CBR) {
            EXPECT_THAT(decoded.frameBitrates, Each(c.bitrate));
        }
        if (c.vbr == MPG123_ABR) {
            EXPECT_EQ(decoded.abrRate, c.bitrate);
        }
        EXPECT_EQ(HasId3v1Tag(ReadFile(dir.file("out.mp3"))), c.tag);
    }
}

TEST(host_test, command_line_help_and_mistakes)
{
    // Builds the full expected message from the rejected name and the command. The name is used as
    // a directory below the catalog directory, so anything that could lead elsewhere is refused: a
    // slash, "." and "..", and an empty name.
    const auto language = [](const std::string &name, const std::string &command) {
        return "korvane: --language takes the plain name of a directory in the catalog directory, not '" + name +
               "'\nTry 'korvane " + command + " --help' for more information.\n";
    };
    // Kept because "korvane help encode" must print exactly the same text, which the table below
    // checks against it.
    const std::string encodeHelp = RunKorvane({"encode", "--help"}).out;
    EXPECT_THAT(encodeHelp, StartsWith("usage: korvane encode IN -o OUT [options]\n"));
    for (const char *option : {"-o, --output OUT", "--raw", "--profile NAME", "--profiles FILE", "--profile-index N",
                               "--album TEXT", "--artist TEXT", "--title TEXT", "--genre TEXT", "--year TEXT",
                               "--track TEXT", "--plugin PATH", "--catalog-dir DIR", "--language NAME", "-h, --help"})
        EXPECT_NE(encodeHelp.find(option), std::string::npos) << option;

    // Mistakes on the command line end with 2 and a hint at the right help page, while failures of
    // the work itself end with 1 in the other tests. The files named here do not exist; korvane
    // has to notice the mistake before it looks for them.
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string out;  // its start
        std::string err;
    } cases[] = {
        {{"--help"}, 0, "usage: korvane COMMAND [options]\n", ""},
        {{"help"}, 0, "usage: korvane COMMAND [options]\n", ""},
        {{"help", "encode"}, 0, encodeHelp, ""},
        {{"info", "--help"}, 0, "usage: korvane info [options]\n", ""},
        {{}, 2, "", "korvane: no command given\nTry 'korvane --help' for more information.\n"},
        {{"rip"}, 2, "", "korvane: unknown command 'rip'\nTry 'korvane --help' for more information.\n"},
        {{"encode", "in.wav", "-o", "out.mp3", "--bitrate", "128"}, 2, "",
         "korvane: unknown option '--bitrate' for encode\nTry 'korvane encode --help' for more information.\n"},
        {{"encode", "in.wav"}, 2, "",
         "korvane: encode needs -o OUT\nTry 'korvane encode --help' for more information.\n"},
        {{"encode", "in.wav", "-o"}, 2, "",
         "korvane: option '-o' needs a value (OUT)\nTry 'korvane encode --help' for more information.\n"},
        {{"encode", "in.wav", "-o", "out.mp3", "--profile-index", "two"}, 2, "",
         "korvane: --profile-index needs a whole number from -2147483648 to 4294967295, not 'two'\n"
         "Try 'korvane encode --help' for more information.\n"},
        {{"info", "extra"}, 2, "", "korvane: info takes no operands\nTry 'korvane info --help' for more information.\n"},
        {{"encode", "in.wav", "-o", ""}, 2, "",
         "korvane: the output's name is empty; -o needs the MP3 file to write\n"
         "Try 'korvane encode --help' for more information.\n"},
        {{"encode", "in.wav", "-o", "-"}, 2, "",
         "korvane: -o - would be standard output; korvane writes an MP3 only to a regular file, which it reads back "
         "to finish it\nTry 'korvane encode --help' for more information.\n"},
        {{"info", "--language", "../deutsch"}, 2, "", language("../deutsch", "info")},
        {{"show-window", "Car", "--language=deutsch/"}, 2, "", language("deutsch/", "show-window")},
        {{"encode", "in.wav", "-o", "out.mp3", "--language", ".."}, 2, "", language("..", "encode")},
        {{"info", "--language", "."}, 2, "", language(".", "info")},
        {{"info", "--language", ""}, 2, "", language("", "info")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const RunResult result = RunKorvane(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_THAT(result.out, StartsWith(c.out));
        EXPECT_EQ(result.err, c.err);
    }
}

TEST(host_test, saving_a_profile_keeps_the_rest_of_the_file_in_its_order)
{
    TempDir dir;
    const std::string path = dir.file("profiles.json");
    // Written on one line and in an order of its own, so that the result shows both the new layout
    // and which order was kept.
    WriteText(path, R"([{"name": "A", "Quality": 2, "Mono": false}, {"name": "B", "CBR": true, "BitRate": 192}])");
    ProfilesFile file = ProfilesFile::Load(path);
    StoredProfile a = file.find("A");
    // The name is held apart from the settings, so the three JSON keys of this profile give two.
    ASSERT_EQ(a.settings.size(), 2u);
    using Kind = sim::PrefsValue::Kind;
    // Deliberately in another order than the file's. Quality and Mono must keep their places in
    // the file and only change their values; Target and WriteMetadata are new and go to the end in
    // the order given here.
    a.settings = {{"Mono", {Kind::Bool, 1, {}}}, {"Target", {Kind::Long, 1, {}}}, {"Quality", {Kind::Long, 7, {}}},
                  {"WriteMetadata", {Kind::Bool, 2, {}}}};
    file.save(a);

    // The value 1 of a truth key is written as true, but 2 would lose its meaning that way and is
    // written as a number. The second profile keeps its keys and values; only its layout changes.
    EXPECT_EQ(ReadText(path), R"([
  {
    "name": "A",
    "Quality": 7,
    "Mono": true,
    "Target": 1,
    "WriteMetadata": 2
  },
  {
    "name": "B",
    "CBR": true,
    "BitRate": 192
  }
]
)");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"profiles.json"});
    // Read again from disk, not from the object that saved it, so the check covers the whole way
    // through the file.
    const StoredProfile reread = ProfilesFile::Load(path).find("A");
    ASSERT_EQ(reread.settings.size(), 4u);
    EXPECT_EQ(reread.settings[3].key, "WriteMetadata");
    // In the file the value is a plain 2, like that of any number key. It comes back as a truth
    // value because the key decides the kind, not the way the JSON is written.
    EXPECT_EQ(reread.settings[3].value.kind, Kind::Bool);
    EXPECT_EQ(reread.settings[3].value.number, 2);
}
