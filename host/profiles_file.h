// The user's encoding profiles: a JSON array of objects, each with "name" and any of the eight
// setting keys, e.g. [{"name": "Car", "Target": 1, "Quality": 2, "Mono": true}].
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "sim/machine.h"

// The eight setting keys of the file's profiles, named as the plug-in reads them, letter case
// included, in the order the editor writes them.
struct StoredSettingKey {
    const char *name;
    sim::PrefsValue::Kind kind;
};
inline constexpr StoredSettingKey StoredSettingKeys[] = {
    {"Target", sim::PrefsValue::Kind::Long},  {"Quality", sim::PrefsValue::Kind::Long},
    {"BitRate", sim::PrefsValue::Kind::Long}, {"Engine", sim::PrefsValue::Kind::Long},
    {"Mono", sim::PrefsValue::Kind::Bool},    {"CBR", sim::PrefsValue::Kind::Bool},
    {"FastVBR", sim::PrefsValue::Kind::Bool}, {"WriteMetadata", sim::PrefsValue::Kind::Bool},
};

struct ProfileSetting {
    std::string key;
    sim::PrefsValue value;  // Long or Bool

    bool operator==(const ProfileSetting &) const = default;
};

struct StoredProfile {
    std::string name;
    std::vector<ProfileSetting> settings;  // the keys that the file gives, in the file's order
};

class ProfilesFile {
public:
    // Reads the file and checks every profile in it; throws HostError naming the file and the line
    // for bad JSON, and the profile and key for a bad profile.
    static ProfilesFile Load(const std::string &path);
    // The same on the file's text, read already; path names it in the messages.
    static ProfilesFile FromText(const std::string &path, const std::string &text);
    // The same, but a file that does not exist yet holds no profiles.
    static ProfilesFile LoadOrNew(const std::string &path);

    const std::string &path() const { return path_; }
    std::vector<std::string> names() const;
    // The profile of that name, if the file holds it.
    std::optional<StoredProfile> lookup(const std::string &name) const;
    // The same; throws HostError naming the name, the file and the names it has when it holds none.
    StoredProfile find(const std::string &name) const;
    // Makes the file's directory if need be; then, under a lock that other saves of the file wait
    // for, reads the file again, stores the profile's settings in its object (a new one at the end
    // for a new name) and writes the file back atomically; the other profiles and keys stay as the
    // file had them then, in their order. Throws HostError, and then the file is as it was.
    void save(const StoredProfile &profile);

private:
    ProfilesFile(std::string path, nlohmann::ordered_json document)
        : path_(std::move(path)), document_(std::move(document)) {}

    std::string path_;
    nlohmann::ordered_json document_;
};

// $XDG_CONFIG_HOME/korvane/profiles.json, else ~/.config/korvane/profiles.json.
std::string DefaultProfilesPath();
