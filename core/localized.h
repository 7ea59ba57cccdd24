// Every user-visible text of the plug-in comes through here.
#pragma once

#include "interface_set.h"

// The catalog's text with this number, or the built-in default when there is no locale
// interface or the catalog lacks it. The text is not copied.
CONST_STRPTR GetLocalizedString(const LocaleInfo *localeInfo, LONG number, CONST_STRPTR defaultText);
