// What the simulated machine has: its processor, libraries and classes.
#include <algorithm>
#if defined(__powerpc__)
#include <asm/cputable.h>
#include <sys/auxv.h>
#endif

#include "sim/machine_config.h"

namespace sim {

namespace {

// On a PowerPC the extensions are the processor's own, as the kernel reports them; elsewhere those
// of a G4, which the plug-in is built for.
std::string ProcessorExtensions()
{
#if defined(__powerpc__)
    // getauxval gives 0 when the kernel supplies no such entry; both tests then fail and the text
    // stays empty.
    const unsigned long capabilities = getauxval(AT_HWCAP);
    std::string text;
    if (capabilities & PPC_FEATURE_HAS_FPU)
        text += "fpu";
    // The space is added only after an earlier word, giving "fpu altivec" or "altivec" alone.
    if (capabilities & PPC_FEATURE_HAS_ALTIVEC)
        text += text.empty() ? "altivec" : " altivec";
    return text;
#else
    return "fpu altivec";
#endif
}

}  // namespace

MachineConfig MachineConfig::Default()
{
    MachineConfig config;
    config.cpuExtensions = ProcessorExtensions();
    config.libraries = {
        {"intuition.library", 54, {{"main", 1}}},
        {"locale.library", 54, {{"main", 1}}},
        {"application.library", 53, {{"main", 1}, {"prefsobjects", 2}}},
    };
    // page.gadget is absent because NewObjectA makes it by name, without an open class.
    for (const char *name : {"window.class", "gadgets/layout.gadget", "images/label.image", "gadgets/slider.gadget",
                             "gadgets/button.gadget", "gadgets/chooser.gadget", "gadgets/checkbox.gadget",
                             "gadgets/radiobutton.gadget"})
        config.classes.push_back({name, 53});
    return config;
}

// This and the other changes have to be made before the configuration is handed to a Machine,
// whose books are filled from it once, on construction. A name that matches nothing changes
// nothing.
void MachineConfig::removeLibrary(std::string_view name)
{
    std::erase_if(libraries, [&](const LibraryEntry &l) { return l.name == name; });
}

// The library itself stays, so it can still be opened while the interface is not offered.
void MachineConfig::removeInterface(std::string_view library, std::string_view interface)
{
    for (LibraryEntry &l : libraries)
        if (l.name == library)
            std::erase_if(l.interfaces, [&](const InterfaceEntry &i) { return i.name == interface; });
}

void MachineConfig::removeClass(std::string_view name)
{
    std::erase_if(classes, [&](const ClassEntry &c) { return c.name == name; });
}

// An open succeeds when the version here is at least the one requested: set to 52, a request for
// 53 fails and one for 52 succeeds.
void MachineConfig::setLibraryVersion(std::string_view name, ULONG version)
{
    for (LibraryEntry &l : libraries)
        if (l.name == name)
            l.version = version;
}

void MachineConfig::setClassVersion(std::string_view name, ULONG version)
{
    for (ClassEntry &c : classes)
        if (c.name == name)
            c.version = version;
}

}  // namespace sim
