// The simulated machine that a command runs the plug-in on, between InitEncoder and ClearEncoder.
#pragma once

#include <functional>
#include <string>

#include "loader.h"
#include "profiles_file.h"
#include "sim/machine.h"

// Runs work on a fresh machine of that configuration between InitEncoder and ClearEncoder.
// ClearEncoder follows on every path, and then the machine's books must balance. Throws HostError
// when the plug-in refuses to initialise, or when the machine reports anything left open or misused
// (after printing what work threw, if it did); else passes on what work threw.
void WithEncoder(const Plugin &plugin, sim::MachineConfig config,
                 const std::function<void(sim::Machine &)> &work);

// A profile dictionary of the machine, freed by its owner.
class Dictionary {
public:
    Dictionary(sim::Machine &machine, const StoredProfile &profile);
    Dictionary(const Dictionary &) = delete;
    Dictionary &operator=(const Dictionary &) = delete;
    Dictionary(Dictionary &&) = delete;
    Dictionary &operator=(Dictionary &&) = delete;
    ~Dictionary();

    PrefsObject *get() const { return dictionary_; }

private:
    sim::Machine *machine_;
    PrefsObject *dictionary_;
};
