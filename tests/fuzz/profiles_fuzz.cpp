// The profiles file reader on any text: a HostError for what it cannot take, and every profile of
// a file that it took can be found by its name and holds only setting keys of their kind.
#include "failure.h"
#include "fuzz_input.h"
#include "profiles_file.h"
#include "sim/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    try {
        const ProfilesFile file = ProfilesFile::FromText("profiles.json", text);
        for (const std::string &name : file.names()) {
            const StoredProfile profile = file.find(name);
            if (profile.name != name)
                FuzzFailure("find gave another profile than the one named");
            for (const ProfileSetting &setting : profile.settings)
                if (setting.value.kind == sim::PrefsValue::Kind::String)
                    FuzzFailure("a setting key holds a text: " + setting.key);
        }
    } catch (const HostError &) {
        // A clear refusal is the reader's answer to a bad file.
    }
    return 0;
}
