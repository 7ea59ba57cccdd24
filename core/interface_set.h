// The plug-in's one global: the interfaces, libraries, classes and catalog it holds.
#pragma once

#include "amiga/exec.h"
#include "amiga/intuition.h"
#include "amiga/locale.h"
#include "amiga/newlib.h"
#include "amiga/prefsobjects.h"
#include "amiga/utility.h"

#define KORVANE_EXPORT extern "C" __attribute__((visibility("default")))

struct LocaleInfo {
    LocaleIFace *locale;
    Catalog *catalog;  // NULL: built-in texts
};

// NULL at load; written by InitEncoder and ClearEncoder only.
struct InterfaceSet {
    // The host's, copied at InitEncoder and never released
    ExecIFace *IExec;
    APTR hostReserved;
    UtilityIFace *IUtility;
    NewlibIFace *INewlib;

    // Libraries and their interfaces
    Library *IntuitionBase;
    IntuitionIFace *IIntuition;
    Library *LocaleBase;
    LocaleIFace *ILocale;
    Library *ApplicationBase;
    PrefsObjectsIFace *IPrefsObjects;

    // Class handles, in opening order, and the class pointers OpenClass writes
    ClassLibrary *WindowBase;
    ClassLibrary *LayoutBase;
    ClassLibrary *LabelBase;
    ClassLibrary *SliderBase;
    ClassLibrary *ButtonBase;
    ClassLibrary *ChooserBase;
    ClassLibrary *CheckBoxBase;
    ClassLibrary *RadioButtonBase;
    Class *WindowClass;
    Class *LayoutClass;
    Class *LabelClass;
    Class *SliderClass;
    Class *ButtonClass;
    Class *ChooserClass;
    Class *CheckBoxClass;
    Class *RadioButtonClass;

    LocaleInfo localeInfo;
};

extern InterfaceSet Interfaces;
