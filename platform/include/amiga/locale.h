// locale.library: catalogs of translated texts.
#pragma once

#include "amiga/exec.h"

struct Locale;   // a locale; NULL means the user's current one
struct Catalog;  // an open catalog

class LocaleIFace : public Interface {
public:
    // The named catalog in the locale's language, or NULL when there is none.
    virtual Catalog *OpenCatalogA(Locale *locale, CONST_STRPTR name, const TagItem *tags) = 0;
    // Closes a catalog; NULL is accepted and does nothing.
    virtual void CloseCatalog(Catalog *catalog) = 0;
    // The catalog's text with this number, or the default when the catalog is NULL or lacks it.
    virtual CONST_STRPTR GetCatalogStr(const Catalog *catalog, LONG number, CONST_STRPTR defaultText) = 0;

protected:
    ~LocaleIFace() = default;
};
