// Reading and writing profile keys through "prefsobjects".
#include "profile.h"

LONG ReadSetting(PrefsObject *profile, const SettingKey &key)
{
    PrefsObjectsIFace *prefs = Interfaces.IPrefsObjects;
    if (key.kind == SettingKind::Integer)
        return prefs->DictGetIntegerForKey(profile, key.name, key.defaultValue);
    return prefs->DictGetBoolForKey(profile, key.name, key.defaultValue);
}

BOOL WriteSetting(PrefsObject *profile, const SettingKey &key, LONG value)
{
    PrefsObjectsIFace *prefs = Interfaces.IPrefsObjects;
    const Tag tag = key.kind == SettingKind::Integer ? ALPONU_Long : ALPONU_Bool;
    PrefsObject *number = prefs->PrefsNumber(nullptr, nullptr, tag, value, TAG_DONE);
    if (number == nullptr)
        return FALSE;
    // The dictionary keeps the object; it is never released here.
    return prefs->DictSetObjectForKey(profile, number, key.name);
}
