// Loading the plug-in: dlopen for the code, the file's ELF symbol table for the two data words.
#include "loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gelf.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

#include "failure.h"

namespace {

constexpr const char *MagicSymbol = "KorvaneEncoderMagic";
constexpr const char *VersionSymbol = "KorvaneEncoderAPIVersion";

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

// A data word as the symbol table describes it, and whether it lies in a loaded segment.
struct DataWord {
    GElf_Sym symbol{};
    bool loaded = false;
};

// The named symbols of the file's .symtab (not .dynsym: the data words are local).
std::map<std::string, DataWord> ReadDataWords(const std::string &path)
{
    const std::string notEncoder = path + " is not a Korvane encoder: ";
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw HostError("cannot read " + path + ": " + std::strerror(errno));
    elf_version(EV_CURRENT);
    ElfHandle elf(elf_begin(fd.get(), ELF_C_READ, nullptr), &elf_end);
    if (!elf)
        throw HostError(notEncoder + elf_errmsg(-1));

    std::map<std::string, DataWord> words;
    bool haveTable = false;
    for (Elf_Scn *section = nullptr; (section = elf_nextscn(elf.get(), section)) != nullptr;) {
        GElf_Shdr header;
        if (gelf_getshdr(section, &header) == nullptr || header.sh_type != SHT_SYMTAB)
            continue;
        haveTable = true;
        Elf_Data *data = elf_getdata(section, nullptr);
        const auto count = static_cast<std::size_t>(header.sh_entsize == 0 ? 0 : header.sh_size / header.sh_entsize);
        for (std::size_t i = 0; data != nullptr && i < count; ++i) {
            GElf_Sym symbol;
            if (gelf_getsym(data, static_cast<int>(i), &symbol) == nullptr)
                continue;
            const char *name = elf_strptr(elf.get(), header.sh_link, symbol.st_name);
            if (name != nullptr && (std::strcmp(name, MagicSymbol) == 0 || std::strcmp(name, VersionSymbol) == 0))
                words[name].symbol = symbol;
        }
    }
    if (!haveTable)
        throw HostError(notEncoder + "it has no symbol table");

    // A word is read from memory, so it must lie inside a segment that the loader mapped.
    std::size_t segments = 0;
    elf_getphdrnum(elf.get(), &segments);
    for (std::size_t i = 0; i < segments; ++i) {
        GElf_Phdr segment;
        if (gelf_getphdr(elf.get(), static_cast<int>(i), &segment) == nullptr || segment.p_type != PT_LOAD)
            continue;
        for (auto &[name, word] : words)
            if (word.symbol.st_value >= segment.p_vaddr &&
                word.symbol.st_value + 4 <= segment.p_vaddr + segment.p_memsz)
                word.loaded = true;
    }
    return words;
}

// The 4 bytes of a data word in the loaded file.
std::array<unsigned char, 4> ReadWord(const std::map<std::string, DataWord> &words, const char *name,
                                      ElfW(Addr) base, const std::string &path)
{
    const std::string notEncoder = path + " is not a Korvane encoder: ";
    const auto found = words.find(name);
    if (found == words.end())
        throw HostError(notEncoder + "it has no " + name + " data word");
    const GElf_Sym &symbol = found->second.symbol;
    if (GELF_ST_TYPE(symbol.st_info) != STT_OBJECT || symbol.st_size != 4 || symbol.st_shndx == SHN_UNDEF ||
        !found->second.loaded)
        throw HostError(notEncoder + "its " + name + " is not a 4-byte data word");
    std::array<unsigned char, 4> bytes;
    std::memcpy(bytes.data(), reinterpret_cast<const void *>(base + symbol.st_value), bytes.size());
    return bytes;
}

// "Korx" (4B 6F 72 78): the bytes as text where printable, and in hexadecimal.
std::string DescribeBytes(const std::array<unsigned char, 4> &bytes)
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

}  // namespace

Plugin Plugin::Load(const std::string &givenPath)
{
    // dlopen searches the library path for a bare name; a plug-in is always a file.
    const std::string path = givenPath.find('/') == std::string::npos ? "./" + givenPath : givenPath;
    void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        throw HostError("cannot load the plug-in: " + std::string(::dlerror()));
    Plugin plugin(handle, path);

    link_map *map = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
        const char *why = ::dlerror();
        throw HostError("cannot find where " + path + " was loaded: " + (why ? why : "no link map"));
    }
    const auto words = ReadDataWords(path);
    const auto magic = ReadWord(words, MagicSymbol, map->l_addr, path);
    const auto version = ReadWord(words, VersionSymbol, map->l_addr, path);

    if (std::memcmp(magic.data(), KorvaneEncoderMagicText, magic.size()) != 0)
        throw HostError(path + " is not a Korvane encoder: its magic is " + DescribeBytes(magic) +
                        ", not \"Korv\"");
    std::memcpy(plugin.magic_.data(), magic.data(), magic.size());
    std::memcpy(&plugin.apiVersion_, version.data(), version.size());
    if (plugin.apiVersion_ != static_cast<LONG>(KorvaneEncoderAPIRevision))
        throw HostError(path + " implements encoder API version " + std::to_string(plugin.apiVersion_) +
                        "; korvane needs version " + std::to_string(KorvaneEncoderAPIRevision));

    std::string missing;
    for (const char *name : RequiredExports)
        if (::dlsym(handle, name) == nullptr)
            missing += (missing.empty() ? "" : ", ") + std::string(name);
    if (!missing.empty())
        throw HostError(path + " is not a Korvane encoder: it does not export " + missing);

    const auto resolve = [handle](auto &slot, const char *name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(handle, name));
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
