// Profile dictionaries of the simulated machine, as the host makes them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sim/machine.h"

inline sim::PrefsValue Long(LONG n)
{
    return {sim::PrefsValue::Kind::Long, n, {}};
}

inline sim::PrefsValue Bool(LONG n)
{
    return {sim::PrefsValue::Kind::Bool, n, {}};
}

inline sim::PrefsValue String(std::string text)
{
    return {sim::PrefsValue::Kind::String, 0, std::move(text)};
}

using ProfileEntries = std::vector<std::pair<std::string, sim::PrefsValue>>;

// A new dictionary of the machine holding the entries, in their order; its owner frees it.
inline PrefsObject *NewProfile(sim::Machine &machine, const ProfileEntries &entries)
{
    PrefsObject *profile = machine.newDictionary();
    for (const auto &[key, value] : entries)
        machine.setValue(profile, key, value);
    return profile;
}
