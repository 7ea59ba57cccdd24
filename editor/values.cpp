// The binding of the eight setting keys to the gadgets: loaded before the window opens, stored on OK.
#include "editor_state.h"
#include "profile.h"

namespace {

void Show(Object *gadget, Tag attribute, LONG value)
{
    Interfaces.IIntuition->SetAttrs(gadget, attribute, value, TAG_DONE);
}

ULONG Read(Object *gadget, Tag attribute)
{
    ULONG value = 0;
    Interfaces.IIntuition->GetAttr(attribute, gadget, &value);
    return value;
}

// Every write is attempted; one failure makes the call's result FALSE.
void Store(ProfileEditorState &state, const SettingKey &key, ULONG value)
{
    if (!WriteSetting(state.profile, key, static_cast<LONG>(value)))
        state.result = FALSE;
}

}  // namespace

void LoadProfileValues(ProfileEditorState &state)
{
    PrefsObject *profile = state.profile;
    Show(state.modeRadio, RADIOBUTTON_Selected, ReadSetting(profile, ProfileKey::Target));
    Show(state.pager, PAGE_Current, ReadSetting(profile, ProfileKey::Target));
    Show(state.qualitySlider, SLIDER_Level, ReadSetting(profile, ProfileKey::Quality));
    // One slider level per 16 kbps; the division drops the remainder toward zero.
    Show(state.bitrateSlider, SLIDER_Level, ReadSetting(profile, ProfileKey::BitRate) / 16);
    Show(state.engineChooser, CHOOSER_Active, ReadSetting(profile, ProfileKey::Engine));
    Show(state.monoCheckbox, GA_Selected, ReadSetting(profile, ProfileKey::Mono));
    Show(state.cbrCheckbox, GA_Selected, ReadSetting(profile, ProfileKey::CBR));
    Show(state.fastVbrCheckbox, GA_Selected, ReadSetting(profile, ProfileKey::FastVBR));
    Show(state.metadataCheckbox, GA_Selected, ReadSetting(profile, ProfileKey::WriteMetadata));
}

void StoreProfileValues(ProfileEditorState &state)
{
    Store(state, ProfileKey::Target, Read(state.modeRadio, RADIOBUTTON_Selected));
    Store(state, ProfileKey::Quality, Read(state.qualitySlider, SLIDER_Level));
    Store(state, ProfileKey::BitRate, Read(state.bitrateSlider, SLIDER_Level) * 16u);
    Store(state, ProfileKey::Engine, Read(state.engineChooser, CHOOSER_Active));
    Store(state, ProfileKey::Mono, Read(state.monoCheckbox, GA_Selected));
    Store(state, ProfileKey::CBR, Read(state.cbrCheckbox, GA_Selected));
    Store(state, ProfileKey::FastVBR, Read(state.fastVbrCheckbox, GA_Selected));
    Store(state, ProfileKey::WriteMetadata, Read(state.metadataCheckbox, GA_Selected));
}
