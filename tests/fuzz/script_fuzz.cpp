// The editor script reader on any text, and each script that it reads played on the editor: the
// editor always returns, with the window closed and the machine's books balanced.
#include "fuzz_plugin.h"
#include "sim/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    sim::Script script = sim::ParseScript(text);
    if (!script.error.empty()) {
        if (!script.error.starts_with("line "))
            FuzzFailure("a script error that names no line: " + script.error);
        return 0;
    }
    FuzzPlugin plugin;
    PrefsObject *profile = plugin.machine.newDictionary();
    plugin.machine.setUserInput(std::make_unique<sim::ScriptInput>(std::move(script), "fuzz"));
    const BOOL result = EditEncoderProfile(profile);
    if (result != TRUE)
        FuzzFailure("the editor failed on a machine without faults");
    plugin.machine.freeDictionary(profile);
    return 0;
}
