// The identity of the built plug-in file, read from the file itself.
#include <dlfcn.h>
#include <fcntl.h>
#include <gelf.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string PluginPath = KORVANE_BUILD_DIR "/mp3.encoder";

struct Section {
    std::string name;
    GElf_Shdr header;
    std::string bytes;  // as they stand in the file; empty for NOBITS
};

struct Symbol {
    std::string name;
    GElf_Sym sym;
    int bind() const { return GELF_ST_BIND(sym.st_info); }
    int type() const { return GELF_ST_TYPE(sym.st_info); }
    bool defined() const { return sym.st_shndx != SHN_UNDEF; }
};

// What the tests need of the file, read once with libelf.
struct PluginFile {
    bool read = false;
    GElf_Ehdr header{};
    std::vector<Section> sections;  // by section index
    std::vector<Symbol> symtab;
    std::vector<Symbol> dynsym;
    std::vector<std::string> needed;

    const Symbol *find(const std::vector<Symbol> &table, const std::string &name) const
    {
        const Symbol *found = nullptr;
        for (const Symbol &symbol : table) {
            if (symbol.name == name) {
                EXPECT_EQ(found, nullptr) << name << " is defined twice";
                found = &symbol;
            }
        }
        return found;
    }
};

PluginFile ReadPluginFile()
{
    PluginFile file;
    elf_version(EV_CURRENT);
    const int fd = ::open(PluginPath.c_str(), O_RDONLY);
    if (fd < 0)
        return file;
    Elf *elf = elf_begin(fd, ELF_C_READ, nullptr);
    std::size_t namesIndex = 0;
    if (elf != nullptr && gelf_getehdr(elf, &file.header) != nullptr && elf_getshdrstrndx(elf, &namesIndex) == 0) {
        file.read = true;
        file.sections.push_back({});  // index 0 has no section
        for (Elf_Scn *scn = nullptr; (scn = elf_nextscn(elf, scn)) != nullptr;) {
            Section section;
            gelf_getshdr(scn, &section.header);
            section.name = elf_strptr(elf, namesIndex, section.header.sh_name);
            if (Elf_Data *raw = elf_rawdata(scn, nullptr); raw != nullptr && raw->d_buf != nullptr)
                section.bytes.assign(static_cast<const char *>(raw->d_buf), raw->d_size);

            const GElf_Word type = section.header.sh_type;
            Elf_Data *data = elf_getdata(scn, nullptr);
            if ((type == SHT_SYMTAB || type == SHT_DYNSYM) && data != nullptr) {
                std::vector<Symbol> &table = type == SHT_SYMTAB ? file.symtab : file.dynsym;
                for (int i = 1; i < static_cast<int>(section.header.sh_size / section.header.sh_entsize); ++i) {
                    Symbol symbol;
                    gelf_getsym(data, i, &symbol.sym);
                    symbol.name = elf_strptr(elf, section.header.sh_link, symbol.sym.st_name);
                    table.push_back(symbol);
                }
            }
            if (type == SHT_DYNAMIC && data != nullptr) {
                for (int i = 0; i < static_cast<int>(section.header.sh_size / section.header.sh_entsize); ++i) {
                    GElf_Dyn entry;
                    gelf_getdyn(data, i, &entry);
                    if (entry.d_tag == DT_NEEDED)
                        file.needed.push_back(
                            elf_strptr(elf, section.header.sh_link, static_cast<std::size_t>(entry.d_un.d_val)));
                }
            }
            file.sections.push_back(std::move(section));
        }
    }
    if (elf != nullptr)
        elf_end(elf);
    ::close(fd);
    return file;
}

const PluginFile &Plugin()
{
    static const PluginFile file = ReadPluginFile();
    return file;
}

class identity_test : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Plugin().read) << "cannot read " << PluginPath << " as ELF"; }
};

// The two words Korvane looks up by name: local 4-byte objects in writable data, kept by the build.
TEST_F(identity_test, data_words_are_local_words_in_initialised_data)
{
    const bool bigEndian = Plugin().header.e_ident[EI_DATA] == ELFDATA2MSB;
    const struct {
        const char *name;
        std::string bytes;
    } words[] = {
        {"KorvaneEncoderMagic", "Korv"},
        {"KorvaneEncoderAPIVersion", bigEndian ? std::string("\0\0\0\2", 4) : std::string("\2\0\0\0", 4)},
    };
    for (const auto &word : words) {
        SCOPED_TRACE(word.name);
        const Symbol *symbol = Plugin().find(Plugin().symtab, word.name);
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->bind(), STB_LOCAL);
        EXPECT_EQ(symbol->type(), STT_OBJECT);
        EXPECT_EQ(symbol->sym.st_size, 4u);
        EXPECT_EQ(Plugin().find(Plugin().dynsym, word.name), nullptr) << "exported";

        ASSERT_TRUE(symbol->defined());
        ASSERT_LT(symbol->sym.st_shndx, Plugin().sections.size());
        const Section &section = Plugin().sections[symbol->sym.st_shndx];
        EXPECT_EQ(section.header.sh_type, static_cast<GElf_Word>(SHT_PROGBITS)) << section.name;
        EXPECT_EQ(section.header.sh_flags & (SHF_WRITE | SHF_ALLOC | SHF_EXECINSTR), SHF_WRITE | SHF_ALLOC)
            << section.name;
        const auto offset = static_cast<std::size_t>(symbol->sym.st_value - section.header.sh_addr);
        ASSERT_LE(offset + 4, section.bytes.size());
        EXPECT_EQ(section.bytes.substr(offset, 4), word.bytes);
    }
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    EXPECT_TRUE(bigEndian);
#else
    EXPECT_FALSE(bigEndian);
#endif
}

// The NUL before "$VER:" must be the string's own, not the end of whatever text lies before it: the
// data object that holds the text is exactly these bytes.
TEST_F(identity_test, version_string_with_its_leading_nul_in_read_only_data)
{
    const std::string version("\0$VER: mp3.encoder 1.6 (6.12.2017)\0", 35);
    std::vector<std::string> objects;
    for (std::size_t index = 1; index < Plugin().sections.size(); ++index) {
        const Section &section = Plugin().sections[index];
        const GElf_Xword flags = section.header.sh_flags;
        if (section.header.sh_type != SHT_PROGBITS || (flags & SHF_ALLOC) == 0 || (flags & SHF_WRITE) != 0 ||
            (flags & SHF_EXECINSTR) != 0)
            continue;
        for (std::size_t at = section.bytes.find(version.substr(1)); at != std::string::npos;
             at = section.bytes.find(version.substr(1), at + 1)) {
            const GElf_Addr address = section.header.sh_addr + at;
            for (const Symbol &symbol : Plugin().symtab) {
                if (symbol.type() == STT_OBJECT && symbol.sym.st_shndx == index && symbol.sym.st_value <= address &&
                    address < symbol.sym.st_value + symbol.sym.st_size)
                    objects.push_back(
                        section.bytes.substr(static_cast<std::size_t>(symbol.sym.st_value - section.header.sh_addr),
                                             static_cast<std::size_t>(symbol.sym.st_size)));
            }
        }
    }
    EXPECT_EQ(objects, std::vector<std::string>{version});
}

TEST_F(identity_test, entry_point_is_start)
{
    for (const std::vector<Symbol> *table : {&Plugin().symtab, &Plugin().dynsym}) {
        const Symbol *start = Plugin().find(*table, "_start");
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->bind(), STB_GLOBAL);
        EXPECT_EQ(start->type(), STT_FUNC);
        EXPECT_TRUE(start->defined());
        EXPECT_EQ(Plugin().header.e_entry, start->sym.st_value);
    }
}

// Exactly the exported functions are visible.
TEST_F(identity_test, only_the_exported_functions_are_global)
{
    for (const std::vector<Symbol> *table : {&Plugin().dynsym, &Plugin().symtab}) {
        std::set<std::string> global;
        for (const Symbol &symbol : *table) {
            if (symbol.defined() && symbol.bind() != STB_LOCAL) {
                global.insert(symbol.name);
                EXPECT_EQ(symbol.type(), STT_FUNC) << symbol.name;
                EXPECT_EQ(symbol.bind(), STB_GLOBAL) << symbol.name;
            }
        }
        const std::set<std::string> expected = {
            "_start",        "InitEncoder", "ClearEncoder", "GetEncoderInformation", "GetEncoderProfilesArray",
            "StartEncoding", "EncodeData",  "EndEncoding",  "EditEncoderProfile"};
        EXPECT_EQ(global, expected);
    }
}

// Every platform call goes through an interface handed over at run time: no platform library is linked.
TEST_F(identity_test, links_no_platform_library)
{
    std::vector<std::string> allowed = {"libmp3lame.so", "libm.so", "libc.so", "libstdc++.so", "libgcc_s.so",
                                        "ld-linux"};
#if defined(__SANITIZE_ADDRESS__)
    allowed.insert(allowed.end(), {"libasan.so", "libubsan.so"});
#endif
    // LAME comes from its shared library, or is linked in whole (the powerpc build's static LAME).
    const Symbol *lame = Plugin().find(Plugin().symtab, "lame_encode_buffer_interleaved");
    EXPECT_TRUE(std::any_of(Plugin().needed.begin(), Plugin().needed.end(),
                            [](const std::string &name) { return name.starts_with("libmp3lame.so"); }) ||
                (lame != nullptr && lame->defined()));
    for (const std::string &name : Plugin().needed) {
        EXPECT_TRUE(std::any_of(allowed.begin(), allowed.end(),
                                [&](const std::string &prefix) { return name.starts_with(prefix); }))
            << name;
    }
}

TEST_F(identity_test, start_returns_at_once)
{
    void *handle = dlopen(PluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto *start = reinterpret_cast<void (*)()>(dlsym(handle, "_start"));
    ASSERT_NE(start, nullptr) << dlerror();
    Dl_info where{};
    ASSERT_NE(dladdr(reinterpret_cast<void *>(start), &where), 0);
    EXPECT_TRUE(std::string(where.dli_fname).ends_with("/mp3.encoder")) << where.dli_fname;
    start();
    dlclose(handle);
}

}  // namespace
