// The profile editor's working state for one call of EditEncoderProfile.
#pragma once

#include "amiga/reaction.h"
#include "interface_set.h"

enum EditorGadgetId : ULONG {
    QualitySliderId = 1,
    OkButtonId = 2,
    CancelButtonId = 3,
    BitrateSliderId = 6,
    MonoCheckboxId = 7,
    CbrCheckboxId = 8,
    FastVbrCheckboxId = 9,
    EngineChooserId = 10,
    WriteMetadataCheckboxId = 11,
};

struct ProfileEditorState {
    PrefsObject *profile;

    // Texts the objects show; they outlive the window object. The labels' buffers are fixed, as
    // the title's is: a catalog text's length must not decide how much of the stack is taken.
    char bitrateLabelText[256];
    char qualityLabelText[256];
    CONST_STRPTR modeLabels[3];
    CONST_STRPTR engineLabels[4];
    char titleBuffer[256];

    // Level hooks of the two sliders
    Hook *qualityHook;
    Hook *bitrateHook;

    // Objects addressed after the tree is built; the window owns them all
    Object *windowObject;
    Object *modeRadio;
    Object *pager;
    Object *bitrateSlider;
    Object *qualitySlider;
    Object *engineChooser;
    Object *cbrCheckbox;
    Object *fastVbrCheckbox;
    Object *monoCheckbox;
    Object *metadataCheckbox;

    // Event loop
    ULONG sigMask;
    BOOL result;
};

// Texts and level display
void BuildSliderLabels(ProfileEditorState &state);
void BuildLabelArrays(ProfileEditorState &state);
void SetWindowTitle(ProfileEditorState &state);
ULONG QualityLevelHook(Hook *hook, APTR object, APTR message);
ULONG BitrateLevelHook(Hook *hook, APTR object, APTR message);

// Layout
Object *BuildWindow(ProfileEditorState &state);
void LinkModeToPage(ProfileEditorState &state);

// Values
void LoadProfileValues(ProfileEditorState &state);
void StoreProfileValues(ProfileEditorState &state);
