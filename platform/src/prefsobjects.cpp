// application.library's "prefsobjects" of the simulated machine: dictionaries of numbers and strings.
#include "machine_state.h"

namespace sim {

namespace {

// Answers for dictionaries that the machine state holds, and writes a trace line for each call. A
// number starts out loose in s_.looseNumbers when PrefsNumberTagList makes it, and
// DictSetObjectForKey then moves it into a dictionary or deletes it. The getters share Lookup, so
// a wrong dictionary pointer ends in a complaint and the caller's default, not in a crash.
class PrefsObjects final : public PrefsObjectsIFace {
public:
    explicit PrefsObjects(Machine::State &state) : s_(state) {}
    ~PrefsObjects() = default;

    // The result is borrowed: either the caller's own default pointer or the text inside the
    // stored value, which lasts until that value is changed or freed. A key that holds a number or
    // a truth value counts as absent here and gives the default.
    CONST_STRPTR DictGetStringForKey(PrefsObject *dictionary, CONST_STRPTR key, CONST_STRPTR defaultText) override
    {
        const std::lock_guard guard(s_.trackCalls);
        CONST_STRPTR text = defaultText;
        if (const PrefsObject *value = Lookup(dictionary, key); value && value->value.kind == PrefsValue::Kind::String)
            text = value->value.text.c_str();
        s_.record("DictGetStringForKey(" + s_.labelOf(dictionary) + ", " + Quote(key) + ", " + Quote(defaultText) +
                  ") -> " + Quote(text));
        return text;
    }

    LONG DictGetIntegerForKey(PrefsObject *dictionary, CONST_STRPTR key, LONG defaultValue) override
    {
        const std::lock_guard guard(s_.trackCalls);
        const LONG number = Number(dictionary, key, defaultValue);
        s_.record("DictGetIntegerForKey(" + s_.labelOf(dictionary) + ", " + Quote(key) + ", " +
                  std::to_string(defaultValue) + ") -> " + std::to_string(number));
        return number;
    }

    // A number object answers with its value, whichever kind it holds.
    BOOL DictGetBoolForKey(PrefsObject *dictionary, CONST_STRPTR key, BOOL defaultValue) override
    {
        const std::lock_guard guard(s_.trackCalls);
        const BOOL truth = Number(dictionary, key, defaultValue);
        s_.record("DictGetBoolForKey(" + s_.labelOf(dictionary) + ", " + Quote(key) + ", " +
                  std::to_string(defaultValue) + ") -> " + std::to_string(truth));
        return truth;
    }

    // The new object belongs to no dictionary yet and stays in s_.looseNumbers until
    // DictSetObjectForKey takes it. When several value tags are given the last one decides both
    // kind and number; with none the result is a Long of 0. The reuse argument is traced but not
    // used.
    PrefsObject *PrefsNumberTagList(PrefsObject *reuse, ULONG *, const TagItem *tags) override
    {
        std::string entry = "PrefsNumber(" + s_.labelOf(reuse);
        PrefsValue value{PrefsValue::Kind::Long, 0, {}};
        for (const TagItem *cursor = tags, *item; (item = NextTagItem(&cursor)) != nullptr;) {
            entry += ", " + TagName(item->ti_Tag) + "=" + std::to_string(static_cast<LONG>(item->ti_Data));
            if (item->ti_Tag == ALPONU_Long || item->ti_Tag == ALPONU_Bool) {
                value.kind = item->ti_Tag == ALPONU_Long ? PrefsValue::Kind::Long : PrefsValue::Kind::Bool;
                value.number = static_cast<LONG>(item->ti_Data);
            }
        }
        PrefsObject *number = nullptr;
        // The counter rises after the fault check, so a refused call uses up no label: after
        // number#1 and one failure, the next object is number#2.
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
        // The labels are put into text first, because the object may be deleted before the trace
        // line is recorded.
        const std::string entry =
            "DictSetObjectForKey(" + s_.labelOf(dictionary) + ", " + s_.labelOf(object) + ", " + Quote(key) + ")";
        BOOL stored = FALSE;
        // Erasing is both the test and the transfer of ownership. An object that was already
        // stored is no longer loose, so passing it again is reported and leaves it alone; deleting
        // it here would pull it out from under its dictionary.
        if (s_.looseNumbers.erase(object) == 0) {
            s_.complain("DictSetObjectForKey with " + s_.labelOf(object) + ", which is no new object");
        } else if (dictionary == nullptr || s_.dictionaries.count(dictionary) == 0 || s_.fails("DictSetObjectForKey")) {
            delete object;
        } else {
            // A new key gets a null slot from the map. A key in use has its old value freed first,
            // so each key owns one object and replacing it leaks nothing.
            PrefsObject *&slot = dictionary->entries[key];
            if (slot != nullptr)
                s_.freeObject(slot);
            slot = object;
            stored = TRUE;
        }
        s_.record(entry + " -> " + (stored ? "TRUE" : "FALSE"));
        return stored;
    }

private:
    // Null has two causes: the pointer is no known dictionary, which is a misuse and is complained
    // about, or the key is absent, which is normal and stays silent. Membership is checked before
    // the pointer is followed.
    const PrefsObject *Lookup(PrefsObject *dictionary, CONST_STRPTR key)
    {
        if (dictionary == nullptr || s_.dictionaries.count(dictionary) == 0) {
            s_.complain("a dictionary getter on " + s_.labelOf(dictionary) + ", which is no dictionary");
            return nullptr;
        }
        const auto found = dictionary->entries.find(key);
        return found == dictionary->entries.end() ? nullptr : found->second;
    }

    // Long and Bool values are interchangeable here, while a string is not converted: a stored "5"
    // gives the default, not 5.
    LONG Number(PrefsObject *dictionary, CONST_STRPTR key, LONG defaultValue)
    {
        const PrefsObject *value = Lookup(dictionary, key);
        if (value == nullptr || value->value.kind == PrefsValue::Kind::String)
            return defaultValue;
        return value->value.number;
    }

    Machine::State &s_;
};

}  // namespace

// The deleter casts back to the concrete class, so that the whole object is destroyed through its
// own type. The object keeps a reference to the state, which therefore has to outlive it.
std::unique_ptr<PrefsObjectsIFace, void (*)(PrefsObjectsIFace *)> MakePrefsObjects(Machine::State &state)
{
    return {new PrefsObjects(state), [](PrefsObjectsIFace *p) { delete static_cast<PrefsObjects *>(p); }};
}

}  // namespace sim
