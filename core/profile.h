// The keys of an encoding profile, and how both subsystems read and write them.
#pragma once

#include "interface_set.h"

enum ProfileTarget : LONG {
    TargetBitrate = 0,
    TargetQuality = 1,
};

enum EngineQuality : LONG {
    EngineFast = 0,
    EngineStandard = 1,
    EngineHigh = 2,
};

enum class SettingKind { Integer, Boolean };

struct SettingKey {
    CONST_STRPTR name;
    SettingKind kind;
    LONG defaultValue;
};

namespace ProfileKey {
constexpr SettingKey Target{"Target", SettingKind::Integer, TargetBitrate};
constexpr SettingKey Quality{"Quality", SettingKind::Integer, 4};
constexpr SettingKey BitRate{"BitRate", SettingKind::Integer, 160};
constexpr SettingKey Engine{"Engine", SettingKind::Integer, EngineStandard};
constexpr SettingKey Mono{"Mono", SettingKind::Boolean, FALSE};
constexpr SettingKey CBR{"CBR", SettingKind::Boolean, TRUE};
constexpr SettingKey FastVBR{"FastVBR", SettingKind::Boolean, TRUE};
constexpr SettingKey WriteMetadata{"WriteMetadata", SettingKind::Boolean, TRUE};
constexpr CONST_STRPTR Name = "name";
}  // namespace ProfileKey

// One call of the getter of the key's kind, with the key's default; the value is taken unchanged.
LONG ReadSetting(PrefsObject *profile, const SettingKey &key);

// Makes a number object of the key's kind and stores it under the key. FALSE when no object
// was made (the set operation is then not called) or the set operation refused it.
BOOL WriteSetting(PrefsObject *profile, const SettingKey &key, LONG value);
