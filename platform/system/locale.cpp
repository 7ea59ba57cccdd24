// locale.library of the simulated machine: catalogs read from files.
#include <fstream>
#include <sstream>

#include "sim/catalog_file.h"
#include "system/machine_state.h"
#include "system/trace_names.h"

namespace sim {

namespace {

class LocaleLibrary final : public LocaleIFace, Books {
public:
    using Books::Books;

    Catalog *OpenCatalogA(Locale *locale, CONST_STRPTR name, const TagItem *) override
    {
        Catalog *catalog = nullptr;
        if (!s_.config.language.empty() && !s_.fails("OpenCatalogA"))
            catalog = Load(name);
        s_.record(std::string("OpenCatalogA(") + (locale ? "locale" : "NULL") + ", " + Quote(name) + ") -> " +
                  (catalog ? catalog->name : "NULL"));
        return catalog;
    }

    void CloseCatalog(Catalog *catalog) override
    {
        // A catalog that is not open is not looked into: it may have been freed already.
        s_.record("CloseCatalog(" + s_.labelOf(catalog) + ")");
        if (catalog == nullptr)
            return;
        if (s_.openCatalogs.erase(catalog) == 0) {
            s_.complain("CloseCatalog of a catalog that is not open");
            return;
        }
        delete catalog;
    }

    CONST_STRPTR GetCatalogStr(const Catalog *catalog, LONG number, CONST_STRPTR defaultText) override
    {
        // As with CloseCatalog, a catalog that is not open is not looked into.
        CONST_STRPTR text = defaultText;
        if (catalog != nullptr && s_.openCatalogs.count(const_cast<Catalog *>(catalog)) == 0) {
            s_.complain("GetCatalogStr on a catalog that is not open");
        } else if (catalog != nullptr) {
            if (const auto found = catalog->texts.find(number); found != catalog->texts.end())
                text = found->second.c_str();
        }
        s_.record("GetCatalogStr(" + s_.labelOf(catalog) + ", " + std::to_string(number) + ") -> " +
                  (text == defaultText ? "default" : Quote(text)));
        return text;
    }

private:
    // A catalog that is missing or malformed does not open.
    Catalog *Load(const std::string &name)
    {
        std::ifstream file(s_.config.catalogPath(name), std::ios::binary);
        if (!file)
            return nullptr;
        std::ostringstream content;
        content << file.rdbuf();
        CatalogParse parsed = ParseCatalog(content.str());
        if (!parsed.error.empty())
            return nullptr;
        auto *catalog = new Catalog{name, std::move(parsed.texts)};
        s_.openCatalogs.insert(catalog);
        return catalog;
    }
};

}  // namespace

OwnedInterface<LocaleIFace> MakeLocale(Machine::State &state)
{
    return MakeInterface<LocaleIFace, LocaleLibrary>(state);
}

}  // namespace sim
