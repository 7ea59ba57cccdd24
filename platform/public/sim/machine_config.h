// What the simulated machine has: its processor, libraries, classes and catalogs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "amiga/types.h"

namespace sim {

// An entry of the machine's tables: an interface that a library offers, a library, a class.
struct InterfaceEntry {
    std::string name;
    ULONG version;
};

struct LibraryEntry {
    std::string name;
    ULONG version;
    std::vector<InterfaceEntry> interfaces;
};

struct ClassEntry {
    std::string name;
    ULONG version;
};

// What the machine has: its processor, libraries, classes and catalogs.
struct MachineConfig {
    // The processor's extension text; nullopt: GetCPUInfoTags stores nothing.
    std::optional<std::string> cpuExtensions;
    std::vector<LibraryEntry> libraries;
    std::vector<ClassEntry> classes;
    std::string catalogDir;  // catalogs live in catalogDir/language/NAME
    std::string language;    // empty: no catalog opens

    // Where the catalog NAME is looked for.
    std::string catalogPath(std::string_view name) const
    {
        return std::string(catalogDir).append("/").append(language).append("/").append(name);
    }

    // This processor's extensions (on other processors than a PowerPC: a G4's, "fpu altivec") and
    // every library and class the plug-in opens.
    static MachineConfig Default();

    void removeLibrary(std::string_view name);
    void removeInterface(std::string_view library, std::string_view interface);
    void removeClass(std::string_view name);
    void setLibraryVersion(std::string_view name, ULONG version);
    void setClassVersion(std::string_view name, ULONG version);
};

}  // namespace sim
