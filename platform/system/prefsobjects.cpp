// application.library's "prefsobjects" of the simulated machine: dictionaries of numbers and strings.
#include "system/machine_state.h"
#include "system/prefsobjects.h"
#include "system/trace_names.h"
#include "system/utility.h"

namespace sim {

namespace {

// Puts the object under the key, in place of what the dictionary held there.
void Store(PrefsObject *dictionary, const std::string &key, PrefsObject *object)
{
    // Looking up a new key creates its slot holding NULL, so NULL here means there is nothing to
    // free. The reference lets the new object go into that same slot without a second lookup.
    PrefsObject *&slot = dictionary->entries[key];
    if (slot != nullptr)
        FreePrefsObject(slot);
    slot = object;
}

// Getters find their entry through Lookup and fall back on the caller's default. A number made by
// PrefsNumberTagList belongs to no dictionary yet and waits in looseNumbers until
// DictSetObjectForKey takes it out. Each call is recorded once its result is known.
class PrefsObjects final : public PrefsObjectsIFace, Books {
public:
    using Books::Books;

    CONST_STRPTR DictGetStringForKey(PrefsObject *dictionary, CONST_STRPTR key, CONST_STRPTR defaultText) override
    {
        const std::lock_guard guard(s_.trackCalls);
        CONST_STRPTR text = defaultText;
        if (const PrefsObject *value = Lookup(dictionary, key); value && value->value.kind == PrefsValue::Kind::String)
            text = value->value.text.c_str();
        s_.record("DictGetStringForKey(" + s_.labelOf(dictionary) + ", " + Quote(key) + ", " + Quote(defaultText) +
                  ") -> " + Quote(text));
        // The text still belongs to the value object in the dictionary, or is the caller's own
        // default. A stored text stays valid until its key is set again or the dictionary is
        // freed.
        return text;
    }

    LONG DictGetIntegerForKey(PrefsObject *dictionary, CONST_STRPTR key, LONG defaultValue) override
    {
        return GetNumber("DictGetIntegerForKey", dictionary, key, defaultValue);
    }

    // A number object answers with its value, whichever kind it holds.
    BOOL DictGetBoolForKey(PrefsObject *dictionary, CONST_STRPTR key, BOOL defaultValue) override
    {
        return GetNumber("DictGetBoolForKey", dictionary, key, defaultValue);
    }

    PrefsObject *PrefsNumberTagList(PrefsObject *reuse, ULONG *, const TagItem *tags) override
    {
        std::string entry = "PrefsNumber(" + s_.labelOf(reuse);
        // With neither number tag in the list the result is a Long of 0.
        PrefsValue value{PrefsValue::Kind::Long, 0, {}};
        for (const TagItem *cursor = tags, *item; (item = NextTagItem(&cursor)) != nullptr;) {
            entry += ", " + TagName(item->ti_Tag) + "=" + std::to_string(static_cast<LONG>(item->ti_Data));
            // The last of these tags wins: ALPONU_Long=5 followed by ALPONU_Bool=1 makes a Bool
            // holding 1. Other tags show up in the trace but leave the value alone.
            if (item->ti_Tag == ALPONU_Long || item->ti_Tag == ALPONU_Bool) {
                value.kind = item->ti_Tag == ALPONU_Long ? PrefsValue::Kind::Long : PrefsValue::Kind::Bool;
                value.number = static_cast<LONG>(item->ti_Data);
            }
        }
        PrefsObject *number = nullptr;
        // A failing call uses up no number from prefsCounter, so the next object made gets the
        // label this one would have had.
        if (!s_.fails("PrefsNumber")) {
            number = new PrefsObject{PrefsObject::Kind::Value, "number#" + std::to_string(++s_.prefsCounter), value, {}};
            s_.looseNumbers.insert(number);
        }
        s_.record(entry + ") -> " + s_.labelOf(number));
        return number;
    }

    // A refused object is taken over and discarded all the same, so that no caller ever frees one.
    BOOL DictSetObjectForKey(PrefsObject *dictionary, PrefsObject *object, CONST_STRPTR key) override
    {
        // Built before the object can be deleted below, so that its label is taken while it still
        // exists.
        const std::string entry =
            "DictSetObjectForKey(" + s_.labelOf(dictionary) + ", " + s_.labelOf(object) + ", " + Quote(key) + ")";
        BOOL stored = FALSE;
        // The erase both checks the object and takes it over. One that was stored earlier has left
        // the set, so giving it a second time ends in a complaint instead of two entries that
        // would each free it.
        if (s_.looseNumbers.erase(object) == 0) {
            s_.complain("DictSetObjectForKey with " + s_.labelOf(object) + ", which is no new object");
        } else if (dictionary == nullptr || s_.dictionaries.count(dictionary) == 0 || s_.fails("DictSetObjectForKey")) {
            // A plain delete is enough, since a number made here has no entries of its own.
            delete object;
        } else {
            Store(dictionary, key, object);
            stored = TRUE;
        }
        s_.record(entry + " -> " + (stored ? "TRUE" : "FALSE"));
        return stored;
    }

private:
    const PrefsObject *Lookup(PrefsObject *dictionary, CONST_STRPTR key)
    {
        // The pointer is checked against the known dictionaries before anything is read through
        // it. The caller then gets NULL, just as for a missing key, and answers with its default.
        if (dictionary == nullptr || s_.dictionaries.count(dictionary) == 0) {
            s_.complain("a dictionary getter on " + s_.labelOf(dictionary) + ", which is no dictionary");
            return nullptr;
        }
        const auto found = dictionary->entries.find(key);
        return found == dictionary->entries.end() ? nullptr : found->second;
    }

    LONG GetNumber(const char *call, PrefsObject *dictionary, CONST_STRPTR key, LONG defaultValue)
    {
        const std::lock_guard guard(s_.trackCalls);
        const PrefsObject *value = Lookup(dictionary, key);
        // A string entry counts as no number and gives the default, not a converted text. Long and
        // Bool entries both give their stored number, so either getter reads either kind.
        const LONG number =
            value == nullptr || value->value.kind == PrefsValue::Kind::String ? defaultValue : value->value.number;
        s_.record(std::string(call).append("(").append(s_.labelOf(dictionary)).append(", ").append(Quote(key))
                      .append(", ").append(std::to_string(defaultValue)).append(") -> ").append(std::to_string(number)));
        return number;
    }
};

}  // namespace

OwnedInterface<PrefsObjectsIFace> MakePrefsObjects(Machine::State &state)
{
    return MakeInterface<PrefsObjectsIFace, PrefsObjects>(state);
}

// Works down through the entries before deleting the object itself. It doesn't touch
// state.dictionaries, so a registered dictionary has to go through FreeDictionary, or its pointer
// would stay in the set after the delete.
void FreePrefsObject(PrefsObject *object)
{
    for (auto &[key, value] : object->entries)
        FreePrefsObject(value);
    delete object;
}

PrefsObject *NewDictionary(Machine::State &state)
{
    // Dictionaries, numbers and strings share one counter, so a run may read dict#1, number#2,
    // string#3, and no number comes up twice under different prefixes.
    auto *dictionary =
        new PrefsObject{PrefsObject::Kind::Dictionary, "dict#" + std::to_string(++state.prefsCounter), {}, {}};
    state.dictionaries.insert(dictionary);
    return dictionary;
}

void FreeDictionary(Machine::State &state, PrefsObject *dictionary)
{
    // Only a registered dictionary is freed; a second call with the same pointer finds nothing to
    // erase and does nothing.
    if (state.dictionaries.erase(dictionary) != 0)
        FreePrefsObject(dictionary);
}

void SetValue(Machine::State &state, PrefsObject *dictionary, const std::string &key, PrefsValue value)
{
    const char *prefix = value.kind == PrefsValue::Kind::String ? "string#" : "number#";
    // The value goes straight into the dictionary without passing through looseNumbers, and
    // replaces and frees what the key held before.
    Store(dictionary, key,
          new PrefsObject{PrefsObject::Kind::Value, prefix + std::to_string(++state.prefsCounter), std::move(value), {}});
}

// The values are copied out, so the result stays usable after the dictionary changes or is freed.
std::map<std::string, PrefsValue> Entries(const PrefsObject *dictionary)
{
    std::map<std::string, PrefsValue> values;
    for (const auto &[key, object] : dictionary->entries)
        values.emplace(key, object->value);
    return values;
}

}  // namespace sim
