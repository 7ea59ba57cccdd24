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

// Opens the library and obtains its interface. Each result is stored before it is tested, so that
// ClearEncoder sees exactly what was obtained.
template <typename Face>
bool Obtain(Library *&base, Face *&face, CONST_STRPTR library, CONST_STRPTR interface, ULONG version)
{
    ExecIFace *exec = Interfaces.IExec;
    base = exec->OpenLibrary(library, LibraryVersion);
    if (base == nullptr)
        return false;
    face = static_cast<Face *>(exec->GetInterface(base, interface, version, nullptr));
    return face != nullptr;
}

// Drops the interface, if it was obtained, and closes its library (CloseLibrary takes NULL).
template <typename Face>
void Release(Library *&base, Face *&face)
{
    ExecIFace *exec = Interfaces.IExec;
    if (face != nullptr) {
        exec->DropInterface(face);
        face = nullptr;
    }
    exec->CloseLibrary(base);
    base = nullptr;
}

bool AcquireInterfaces()
{
    InterfaceSet &s = Interfaces;
    if (!Obtain(s.IntuitionBase, s.IIntuition, "intuition.library", "main", 1) ||
        !Obtain(s.LocaleBase, s.ILocale, "locale.library", "main", 1) ||
        !Obtain(s.ApplicationBase, s.IPrefsObjects, "application.library", "prefsobjects", 2))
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

    Release(s.ApplicationBase, s.IPrefsObjects);
    s.localeInfo.locale = nullptr;
    Release(s.LocaleBase, s.ILocale);
    Release(s.IntuitionBase, s.IIntuition);
}
