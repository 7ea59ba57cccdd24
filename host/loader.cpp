// Loading the plug-in: the file read and checked with libelf, and only then dlopen for its code.
#include "loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gelf.h>
#include <link.h>  // __ELF_NATIVE_CLASS
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>

#include "failure.h"

namespace {

constexpr const char *MagicSymbol = "KorvaneEncoderMagic";
constexpr const char *VersionSymbol = "KorvaneEncoderAPIVersion";

// The processor korvane runs on, as ELF names it; a plug-in must be built for the same.
constexpr unsigned char NativeClass = __ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char NativeByteOrder = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? ELFDATA2MSB : ELFDATA2LSB;
#if defined(__x86_64__)
constexpr unsigned NativeMachine = EM_X86_64;
#elif defined(__i386__)
constexpr unsigned NativeMachine = EM_386;
#elif defined(__aarch64__)
constexpr unsigned NativeMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr unsigned NativeMachine = EM_ARM;
#elif defined(__powerpc64__)
constexpr unsigned NativeMachine = EM_PPC64;
#elif defined(__powerpc__)
constexpr unsigned NativeMachine = EM_PPC;
#else
#error "no ELF machine number known for this processor"
#endif

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

using ElfHandle = std::unique_ptr<Elf, decltype(&elf_end)>;
using Word = std::array<unsigned char, 4>;

// The two data words as the file holds them.
struct FileIdentity {
    Word magic{};
    LONG apiVersion = 0;  // the word in this processor's byte order, which the file's is
};

// "big-endian 32-bit PowerPC"
std::string Processor(unsigned elfClass, unsigned byteOrder, unsigned machine)
{
    static const std::map<unsigned, const char *> names = {
        {EM_X86_64, "x86-64"}, {EM_386, "x86"},         {EM_AARCH64, "AArch64"},
        {EM_ARM, "ARM"},       {EM_PPC64, "PowerPC"}, {EM_PPC, "PowerPC"},
    };
    const auto name = names.find(machine);
    return std::string(byteOrder == ELFDATA2MSB ? "big-endian " : "little-endian ")
        .append(elfClass == ELFCLASS64 ? "64-bit " : "32-bit ")
        .append(name != names.end() ? name->second : "ELF machine " + std::to_string(machine));
}

std::string FileType(unsigned type)
{
    switch (type) {
    case ET_REL:
        return "a relocatable object file";
    case ET_EXEC:
        return "an executable";
    case ET_CORE:
        return "a core dump";
    default:
        return "a file of ELF type " + std::to_string(type);
    }
}

// A file that is no ELF file at all, or one cut off inside its ELF header (libelf sees neither).
[[noreturn]] void RefuseNoElf(int fd, std::uint64_t fileSize, const std::string &notEncoder)
{
    if (fileSize == 0)
        throw HostError(notEncoder + "it is empty");
    unsigned char ident[EI_NIDENT] = {};
    const ssize_t got = ::pread(fd, ident, sizeof ident, 0);
    const std::uint64_t headerSize = ident[EI_CLASS] == ELFCLASS32 ? sizeof(Elf32_Ehdr) : sizeof(Elf64_Ehdr);
    if (got >= SELFMAG && std::memcmp(ident, ELFMAG, SELFMAG) == 0 && fileSize < headerSize)
        throw HostError(notEncoder + "it is cut off: it has only " + std::to_string(fileSize) +
                        " bytes, less than an ELF header");
    throw HostError(notEncoder + "it is not an ELF file");
}

// offset + count * size, or the largest number where that overflows (a damaged header).
std::uint64_t End(std::uint64_t offset, std::uint64_t size, std::uint64_t count = 1)
{
    std::uint64_t length = 0;
    std::uint64_t end = 0;
    if (__builtin_mul_overflow(size, count, &length) || __builtin_add_overflow(offset, length, &end))
        return UINT64_MAX;
    return end;
}

// The file must hold all that its headers place in it: dlopen maps its segments, and touching a
// page past the end of the file is a SIGBUS.
void CheckComplete(Elf *elf, const GElf_Ehdr &header, std::uint64_t fileSize, const std::string &notEncoder)
{
    std::uint64_t needed = 0;
    const auto need = [&needed](std::uint64_t end) { needed = std::max(needed, end); };
    const auto refuseIfShort = [&] {
        if (needed > fileSize)
            throw HostError(notEncoder + "it is cut off: it needs " + std::to_string(needed) + " bytes, the file has " +
                            std::to_string(fileSize));
    };
    const auto damaged = [&notEncoder] {
        return HostError(notEncoder + "its ELF headers are damaged (" + elf_errmsg(-1) + ")");
    };

    // The header tables first: libelf takes a table past the end for an empty one.
    need(End(header.e_shoff, header.e_shentsize, header.e_shnum != 0 ? header.e_shnum : header.e_shoff != 0));
    need(End(header.e_phoff, header.e_phentsize, header.e_phnum != PN_XNUM ? header.e_phnum : 0));
    refuseIfShort();

    std::size_t sections = 0;
    std::size_t segments = 0;
    if (elf_getshdrnum(elf, &sections) != 0 || elf_getphdrnum(elf, &segments) != 0)
        throw damaged();
    need(End(header.e_shoff, header.e_shentsize, sections));
    need(End(header.e_phoff, header.e_phentsize, segments));
    for (std::size_t i = 0; i < segments; ++i) {
        GElf_Phdr segment;
        if (gelf_getphdr(elf, static_cast<int>(i), &segment) == nullptr)
            throw damaged();
        if (segment.p_type == PT_LOAD)
            need(End(segment.p_offset, segment.p_filesz));
    }
    for (Elf_Scn *section = nullptr; (section = elf_nextscn(elf, section)) != nullptr;) {
        GElf_Shdr sectionHeader;
        if (gelf_getshdr(section, &sectionHeader) == nullptr)
            throw damaged();
        if (sectionHeader.sh_type != SHT_NOBITS)
            need(End(sectionHeader.sh_offset, sectionHeader.sh_size));
    }
    refuseIfShort();
}

// Calls visit(name, symbol) for each symbol of the tables of the type; false when there is none.
template <typename Visit>
bool ForEachSymbol(Elf *elf, GElf_Word tableType, Visit visit)
{
    bool haveTable = false;
    for (Elf_Scn *section = nullptr; (section = elf_nextscn(elf, section)) != nullptr;) {
        GElf_Shdr header;
        if (gelf_getshdr(section, &header) == nullptr || header.sh_type != tableType)
            continue;
        haveTable = true;
        Elf_Data *data = elf_getdata(section, nullptr);
        const auto count = static_cast<std::size_t>(header.sh_entsize == 0 ? 0 : header.sh_size / header.sh_entsize);
        for (std::size_t i = 0; data != nullptr && i < count; ++i) {
            GElf_Sym symbol;
            if (gelf_getsym(data, static_cast<int>(i), &symbol) == nullptr)
                continue;
            if (const char *name = elf_strptr(elf, header.sh_link, symbol.st_name); name != nullptr)
                visit(name, symbol);
        }
    }
    return haveTable;
}

// The 4 bytes that the file stores for a data word of its .symtab (not .dynsym: the words are
// local), read at the word's place in the section that holds it.
Word ReadWord(Elf *elf, const std::map<std::string, GElf_Sym> &words, const char *name, const std::string &notEncoder)
{
    const auto found = words.find(name);
    if (found == words.end())
        throw HostError(notEncoder + "it has no " + name + " data word");
    const GElf_Sym &symbol = found->second;
    Elf_Scn *section = symbol.st_shndx < SHN_LORESERVE ? elf_getscn(elf, symbol.st_shndx) : nullptr;
    GElf_Shdr home;
    // Loaded bytes of the file only: not .bss, not a section that is never loaded.
    const bool stored = GELF_ST_TYPE(symbol.st_info) == STT_OBJECT && symbol.st_size == 4 && section != nullptr &&
                        gelf_getshdr(section, &home) != nullptr && home.sh_type == SHT_PROGBITS &&
                        (home.sh_flags & SHF_ALLOC) != 0 && symbol.st_value >= home.sh_addr && home.sh_size >= 4 &&
                        symbol.st_value - home.sh_addr <= home.sh_size - 4;
    if (!stored)
        throw HostError(notEncoder + "its " + name + " is not a 4-byte data word");
    Word bytes;
    const auto offset = static_cast<std::int64_t>(home.sh_offset + (symbol.st_value - home.sh_addr));
    Elf_Data *data = elf_getdata_rawchunk(elf, offset, bytes.size(), ELF_T_BYTE);
    if (data == nullptr)
        throw HostError(notEncoder + "its " + name + " cannot be read (" + elf_errmsg(-1) + ")");
    std::memcpy(bytes.data(), data->d_buf, bytes.size());
    return bytes;
}

// The required exports that the file's dynamic symbol table does not define, as a list.
std::string MissingExports(Elf *elf)
{
    std::set<std::string> defined;
    ForEachSymbol(elf, SHT_DYNSYM, [&defined](const char *name, const GElf_Sym &symbol) {
        const unsigned visibility = GELF_ST_VISIBILITY(symbol.st_other);
        if (symbol.st_shndx != SHN_UNDEF && GELF_ST_BIND(symbol.st_info) != STB_LOCAL &&
            (visibility == STV_DEFAULT || visibility == STV_PROTECTED))
            defined.insert(name);
    });
    std::string missing;
    for (const char *name : RequiredExports)
        if (!defined.contains(name))
            missing += (missing.empty() ? "" : ", ") + std::string(name);
    return missing;
}

// "Korx" (4B 6F 72 78): the bytes as text where printable, and in hexadecimal.
std::string DescribeBytes(const Word &bytes)
{
    std::string text = "\"";
    std::string hex;
    for (unsigned char byte : bytes) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, byte >= 0x20 && byte < 0x7F ? "%c" : "\\x%02X", byte);
        text += escaped;
        std::snprintf(escaped, sizeof escaped, "%s%02X", hex.empty() ? "" : " ", byte);
        hex += escaped;
    }
    return text + "\" (" + hex + ")";
}

// Everything korvane checks in a plug-in, read from the file alone: nothing of it runs before
// it is known to be an encoder for this machine.
FileIdentity CheckFile(const std::string &path)
{
    const std::string notEncoder = path + " is not a Korvane encoder: ";
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw HostError("cannot load the plug-in: " + path + ": cannot open shared object file: " +
                        std::strerror(errno));
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        throw HostError("cannot load the plug-in: " + path + ": " + std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        throw HostError(notEncoder + (S_ISDIR(status.st_mode) ? "it is a directory" : "it is not a regular file"));
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);

    elf_version(EV_CURRENT);
    ElfHandle elf(elf_begin(fd.get(), ELF_C_READ, nullptr), &elf_end);
    if (!elf)
        throw HostError(notEncoder + elf_errmsg(-1));
    if (elf_kind(elf.get()) != ELF_K_ELF)
        RefuseNoElf(fd.get(), fileSize, notEncoder);
    GElf_Ehdr header;
    const char *ident = elf_getident(elf.get(), nullptr);
    if (ident == nullptr || gelf_getehdr(elf.get(), &header) == nullptr)
        throw HostError(notEncoder + "its ELF header is damaged (" + elf_errmsg(-1) + ")");
    const auto elfClass = static_cast<unsigned char>(ident[EI_CLASS]);
    const auto byteOrder = static_cast<unsigned char>(ident[EI_DATA]);
    if (elfClass != NativeClass || byteOrder != NativeByteOrder || header.e_machine != NativeMachine)
        throw HostError(notEncoder + "it is built for " + Processor(elfClass, byteOrder, header.e_machine) +
                        ", and korvane runs on " + Processor(NativeClass, NativeByteOrder, NativeMachine));
    if (header.e_type != ET_DYN)
        throw HostError(notEncoder + "it is " + FileType(header.e_type) + ", not a shared object");
    CheckComplete(elf.get(), header, fileSize, notEncoder);

    std::map<std::string, GElf_Sym> words;
    const bool haveTable = ForEachSymbol(elf.get(), SHT_SYMTAB, [&words](const char *name, const GElf_Sym &symbol) {
        if (std::strcmp(name, MagicSymbol) == 0 || std::strcmp(name, VersionSymbol) == 0)
            words[name] = symbol;
    });
    if (!haveTable)
        throw HostError(notEncoder + "it has no symbol table");
    FileIdentity identity;
    identity.magic = ReadWord(elf.get(), words, MagicSymbol, notEncoder);
    const Word version = ReadWord(elf.get(), words, VersionSymbol, notEncoder);

    if (std::memcmp(identity.magic.data(), KorvaneEncoderMagicText, identity.magic.size()) != 0)
        throw HostError(notEncoder + "its magic is " + DescribeBytes(identity.magic) + ", not \"Korv\"");
    // The file's byte order is this processor's, checked above.
    std::memcpy(&identity.apiVersion, version.data(), version.size());
    if (identity.apiVersion != static_cast<LONG>(KorvaneEncoderAPIVersion))
        throw HostError(path + " implements encoder API version " + std::to_string(identity.apiVersion) +
                        "; korvane needs version " + std::to_string(KorvaneEncoderAPIVersion));
    if (const std::string missing = MissingExports(elf.get()); !missing.empty())
        throw HostError(notEncoder + "it does not export " + missing);
    return identity;
}

}  // namespace

Plugin Plugin::Load(const std::string &givenPath)
{
    // dlopen searches the library path for a bare name; a plug-in is always a file.
    const std::string path = givenPath.find('/') == std::string::npos ? "./" + givenPath : givenPath;
    const FileIdentity identity = CheckFile(path);

    void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        throw HostError("cannot load the plug-in: " + std::string(::dlerror()));
    Plugin plugin(handle, path);
    std::memcpy(plugin.magic_.data(), identity.magic.data(), identity.magic.size());
    plugin.apiVersion_ = identity.apiVersion;

    const auto resolve = [&plugin](auto &slot, const char *name) {
        void *symbol = ::dlsym(plugin.handle_, name);
        if (symbol == nullptr)
            throw HostError(plugin.path_ + " is not a Korvane encoder: it does not export " + name);
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(symbol);
    };
    EncoderFunctions &f = plugin.functions_;
    resolve(f.InitEncoder, "InitEncoder");
    resolve(f.ClearEncoder, "ClearEncoder");
    resolve(f.GetEncoderInformation, "GetEncoderInformation");
    resolve(f.GetEncoderProfilesArray, "GetEncoderProfilesArray");
    resolve(f.StartEncoding, "StartEncoding");
    resolve(f.EncodeData, "EncodeData");
    resolve(f.EndEncoding, "EndEncoding");
    resolve(f.EditEncoderProfile, "EditEncoderProfile");
    return plugin;
}

Plugin::Plugin(Plugin &&other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      magic_(other.magic_),
      apiVersion_(other.apiVersion_),
      functions_(std::exchange(other.functions_, {}))
{
}

Plugin::~Plugin()
{
    if (handle_ != nullptr)
        ::dlclose(handle_);
}

std::string ExecutableDirectory()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw HostError("cannot find korvane's own directory: " + error.message());
    return self.parent_path().string();
}
