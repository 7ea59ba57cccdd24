// The file's identity, InitEncoder and ClearEncoder.
#include <bit>
#include <cstdint>
#include <iterator>

#include "exports.h"

// Korvane finds these by name in the file's symbol table and reads them from the file before it
// loads it, hence constinit; nothing here reads them. The assembler names keep the symbols
// unmangled although they are local. The magic's bytes are the text's on either byte order.
__attribute__((used)) static constinit uint32_t magicWord __asm__("KorvaneEncoderMagic") =
    std::bit_cast<uint32_t>(KorvaneEncoderMagicText);
__attribute__((used)) static constinit int32_t apiVersionWord __asm__("KorvaneEncoderAPIVersion") =
    KorvaneEncoderAPIVersion;
__attribute__((used)) static const char versionString[] = "\0$VER: mp3.encoder 1.6 (6.12.2017)";

InterfaceSet Interfaces;

namespace {

struct ClassRow {
    CONST_STRPTR name;
    ClassLibrary *InterfaceSet::*handle;
    Class *InterfaceSet::*classPointer;
};

constexpr ClassRow ClassTable[] = {
    {"window.class", &InterfaceSet::WindowBase, &InterfaceSet::WindowClass},
    {"gadgets/layout.gadget", &InterfaceSet::LayoutBase, &InterfaceSet::LayoutClass},
    {"images/label.image", &InterfaceSet::LabelBase, &InterfaceSet::LabelClass},
    {"gadgets/slider.gadget", &InterfaceSet::SliderBase, &InterfaceSet::SliderClass},
    {"gadgets/button.gadget", &InterfaceSet::ButtonBase, &InterfaceSet::ButtonClass},
    {"gadgets/chooser.gadget", &InterfaceSet::ChooserBase, &InterfaceSet::ChooserClass},
    {"gadgets/checkbox.gadget", &InterfaceSet::CheckBoxBase, &InterfaceSet::CheckBoxClass},
    {"gadgets/radiobutton.gadget", &InterfaceSet::RadioButtonBase, &InterfaceSet::RadioButtonClass},
};

constexpr ULONG LibraryVersion = 52;

// Each result is stored before it is tested, so that ClearEncoder sees exactly what was obtained.
bool AcquireInterfaces()
{
    InterfaceSet &s = Interfaces;
    ExecIFace *exec = s.IExec;

    s.IntuitionBase = exec->OpenLibrary("intuition.library", LibraryVersion);
    if (s.IntuitionBase == nullptr)
        return false;
    s.IIntuition = static_cast<IntuitionIFace *>(exec->GetInterface(s.IntuitionBase, "main", 1, nullptr));
    if (s.IIntuition == nullptr)
        return false;
    s.LocaleBase = exec->OpenLibrary("locale.library", LibraryVersion);
    if (s.LocaleBase == nullptr)
        return false;
    s.ILocale = static_cast<LocaleIFace *>(exec->GetInterface(s.LocaleBase, "main", 1, nullptr));
    if (s.ILocale == nullptr)
        return false;
    s.ApplicationBase = exec->OpenLibrary("application.library", LibraryVersion);
    if (s.ApplicationBase == nullptr)
        return false;
    s.IPrefsObjects =
        static_cast<PrefsObjectsIFace *>(exec->GetInterface(s.ApplicationBase, "prefsobjects", 2, nullptr));
    if (s.IPrefsObjects == nullptr)
        return false;

    for (const ClassRow &row : ClassTable) {
        s.*row.handle = s.IIntuition->OpenClass(row.name, LibraryVersion, &(s.*row.classPointer));
        if (s.*row.handle == nullptr)
            return false;
    }

    // A missing catalog is no failure: the texts fall back to the built-in ones.
    s.localeInfo.locale = s.ILocale;
    s.localeInfo.catalog = s.ILocale->OpenCatalogA(nullptr, "encoders.catalog", nullptr);
    return true;
}

}  // namespace

// Called once by Korvane before anything that needs the system. TRUE when every library,
// interface and class was acquired; on FALSE nothing is held but the host's four words.
KORVANE_EXPORT BOOL InitEncoder(const EncoderInitData *initData)
{
    Interfaces.IExec = initData->iExec;
    Interfaces.hostReserved = initData->hostReserved;
    Interfaces.IUtility = initData->iUtility;
    Interfaces.INewlib = initData->iNewlib;

    CONST_STRPTR extensions = nullptr;
    Interfaces.IExec->GetCPUInfoTags(GCIT_Extensions, &extensions, TAG_DONE);
    if (extensions == nullptr || Interfaces.INewlib->strstr(extensions, "altivec") == nullptr)
        return FALSE;

    if (!AcquireInterfaces()) {
        ClearEncoder();
        return FALSE;
    }
    return TRUE;
}

// Called by Korvane last. Releases what is held, newest first, and forgets each released member,
// so a second call releases nothing.
KORVANE_EXPORT void ClearEncoder(void)
{
    InterfaceSet &s = Interfaces;
    ExecIFace *exec = s.IExec;
    if (exec == nullptr)
        return;  // never initialised: nothing is held, and there is no exec to call

    if (s.ILocale != nullptr) {
        s.ILocale->CloseCatalog(s.localeInfo.catalog);
        s.localeInfo.catalog = nullptr;
    }

    for (auto row = std::rbegin(ClassTable); row != std::rend(ClassTable); ++row) {
        if (s.*row->handle != nullptr) {
            s.IIntuition->CloseClass(s.*row->handle);
            s.*row->handle = nullptr;
            s.*row->classPointer = nullptr;
        }
    }

    if (s.IPrefsObjects != nullptr) {
        exec->DropInterface(s.IPrefsObjects);
        s.IPrefsObjects = nullptr;
    }
    exec->CloseLibrary(s.ApplicationBase);
    s.ApplicationBase = nullptr;

    if (s.ILocale != nullptr) {
        exec->DropInterface(s.ILocale);
        s.ILocale = nullptr;
        s.localeInfo.locale = nullptr;
    }
    exec->CloseLibrary(s.LocaleBase);
    s.LocaleBase = nullptr;

    if (s.IIntuition != nullptr) {
        exec->DropInterface(s.IIntuition);
        s.IIntuition = nullptr;
    }
    exec->CloseLibrary(s.IntuitionBase);
    s.IntuitionBase = nullptr;
}
