// The simulated prefsobjects' dictionaries, numbers and strings, and the host's side of them.
#pragma once

#include <map>
#include <string>

#include "sim/machine.h"

struct PrefsObject {
    enum class Kind { Dictionary, Value } kind;
    std::string label;                             // dict#N, number#N, string#N
    sim::PrefsValue value;                         // a value object's
    std::map<std::string, PrefsObject *> entries;  // a dictionary's, which owns them
};

namespace sim {

// The host's side of the profile dictionaries: it makes them, fills them and reads them back.
PrefsObject *NewDictionary(Machine::State &state);
void FreeDictionary(Machine::State &state, PrefsObject *dictionary);
void SetValue(Machine::State &state, PrefsObject *dictionary, const std::string &key, PrefsValue value);
std::map<std::string, PrefsValue> Entries(const PrefsObject *dictionary);
// Frees a profile object with whatever it holds.
void FreePrefsObject(PrefsObject *object);

}  // namespace sim
