// The editor's window: 22 objects made bottom-up, each straight into its container's tag list.
#include "editor_state.h"
#include "localized.h"

namespace {

// modeRadio tells pager its selection as the page to show.
const TagItem ModeToPageMap[] = {
    {RADIOBUTTON_Selected, PAGE_Current},
    {TAG_DONE, 0},
};

}  // namespace

// Only the window object's result is tested, by the caller: the toolkit passes a failed part
// up the tree as a NULL child.
Object *BuildWindow(ProfileEditorState &state)
{
    // Every text, hook and label array used below must already be in the state: the caller runs
    // BuildSliderLabels and BuildLabelArrays and allocates both level hooks first.
    InterfaceSet &s = Interfaces;
    IntuitionIFace *intuition = s.IIntuition;
    const LocaleInfo *locale = &s.localeInfo;

    CONST_STRPTR screenTitle = GetLocalizedString(locale, 28, "MP3 Encoder Profile Editor");
    CONST_STRPTR modeTitle = GetLocalizedString(locale, 4, "Mode");

    // No GA_ID is given, because the event loop has no case for the mode: the selection is read
    // once, on OK. Its index is also the page number, 0 for Bitrate and 1 for Quality, so
    // modeLabels and the pager's children must keep the same order.
    state.modeRadio = intuition->NewObject(s.RadioButtonClass, nullptr, GA_Text, state.modeLabels, TAG_DONE);

    // A level stands for 16 kbps, so the range 3 to 20 covers 48 to 320 kbps. Level 8 is shown by
    // the hook as "128 kbps" and stored as 8 * 16 = 128. The widest text, "320 kbps", fills the 8
    // characters of SLIDER_LevelMaxLen. A change of step must be made here, in BitrateLevelHook,
    // and in both the load and the store of BitRate.
    state.bitrateSlider = intuition->NewObject(
        s.SliderClass, nullptr, GA_ID, BitrateSliderId, SLIDER_Orientation, SORIENT_HORIZ, SLIDER_Min, 3, SLIDER_Max,
        20, SLIDER_LevelFormat, "%ld kbps", SLIDER_LevelHook, state.bitrateHook, SLIDER_LevelMaxLen, 8, TAG_DONE);
    Object *bitrateLabel = intuition->NewObject(s.LabelClass, nullptr, LABEL_Text, state.bitrateLabelText, TAG_DONE);
    CONST_STRPTR cbrText = GetLocalizedString(locale, 33, "Constant Bitrate");
    state.cbrCheckbox = intuition->NewObject(s.CheckBoxClass, nullptr, GA_ID, CbrCheckboxId, GA_TabCycle, TRUE,
                                             GA_Text, cbrText, TAG_DONE);
    // CHILD_ tags apply to the LAYOUT_AddChild before them, so the label and the zero height
    // weight belong to the slider and must stay ahead of the checkbox.
    Object *bitratePage = intuition->NewObject(
        s.LayoutClass, nullptr, LAYOUT_Orientation, LAYOUT_ORIENT_VERT, GA_RelVerify, TRUE, LAYOUT_AddChild,
        state.bitrateSlider, CHILD_Label, bitrateLabel, CHILD_WeightedHeight, 0, LAYOUT_AddChild, state.cbrCheckbox,
        TAG_DONE);

    // The profile holds the raw level 0 to 9, not the number shown: level 2 appears as 100 - 20 =
    // 80. As the shown number falls while the level rises, the slider is inverted. The ten ticks
    // give one per level.
    state.qualitySlider = intuition->NewObject(
        s.SliderClass, nullptr, GA_ID, QualitySliderId, SLIDER_Orientation, SORIENT_HORIZ, SLIDER_Min, 0, SLIDER_Max,
        9, SLIDER_Ticks, 10, SLIDER_LevelFormat, "%ld", SLIDER_LevelHook, state.qualityHook, SLIDER_Invert, TRUE,
        TAG_DONE);
    Object *qualityLabel = intuition->NewObject(s.LabelClass, nullptr, LABEL_Text, state.qualityLabelText, TAG_DONE);
    CONST_STRPTR fastVbrText = GetLocalizedString(locale, 34, "Fast VBR");
    state.fastVbrCheckbox = intuition->NewObject(s.CheckBoxClass, nullptr, GA_ID, FastVbrCheckboxId, GA_TabCycle,
                                                 TRUE, GA_Text, fastVbrText, TAG_DONE);
    Object *qualityPage = intuition->NewObject(
        s.LayoutClass, nullptr, LAYOUT_Orientation, LAYOUT_ORIENT_VERT, GA_RelVerify, TRUE, LAYOUT_AddChild,
        state.qualitySlider, CHILD_Label, qualityLabel, CHILD_WeightedHeight, 0, LAYOUT_AddChild,
        state.fastVbrCheckbox, TAG_DONE);

    // NewObject finds this class by its public name, hence the null class pointer. The order of
    // the PAGE_Add tags numbers the pages from 0.
    state.pager =
        intuition->NewObject(nullptr, "page.gadget", PAGE_Add, bitratePage, PAGE_Add, qualityPage, TAG_DONE);
    Object *modeGroup = intuition->NewObject(s.LayoutClass, nullptr, LAYOUT_Orientation, LAYOUT_ORIENT_VERT,
                                             LAYOUT_BevelStyle, BVS_GROUP, LAYOUT_Label, modeTitle, LAYOUT_AddChild,
                                             state.modeRadio, LAYOUT_AddChild, state.pager, TAG_DONE);

    CONST_STRPTR otherTitle = GetLocalizedString(locale, 13, "Other Settings");
    // The index of the chosen label is what gets stored as Engine: 0 Fast, 1 Standard, 2 High.
    // Reordering engineLabels would change the meaning of saved profiles.
    state.engineChooser = intuition->NewObject(s.ChooserClass, nullptr, GA_ID, EngineChooserId, CHOOSER_LabelArray,
                                               state.engineLabels, TAG_DONE);
    CONST_STRPTR engineText = GetLocalizedString(locale, 29, "Engine Quality:");
    Object *engineLabel = intuition->NewObject(s.LabelClass, nullptr, LABEL_Text, engineText, TAG_DONE);
    CONST_STRPTR monoText = GetLocalizedString(locale, 9, "Encode In Mono");
    state.monoCheckbox = intuition->NewObject(s.CheckBoxClass, nullptr, GA_ID, MonoCheckboxId, GA_TabCycle, TRUE,
                                              GA_Text, monoText, TAG_DONE);
    CONST_STRPTR metadataText = GetLocalizedString(locale, 11, "Write Track Metadata");
    state.metadataCheckbox = intuition->NewObject(s.CheckBoxClass, nullptr, GA_ID, WriteMetadataCheckboxId,
                                                  GA_TabCycle, TRUE, GA_Text, metadataText, TAG_DONE);
    Object *otherGroup = intuition->NewObject(
        s.LayoutClass, nullptr, LAYOUT_Orientation, LAYOUT_ORIENT_VERT, LAYOUT_BevelStyle, BVS_GROUP, LAYOUT_Label,
        otherTitle, LAYOUT_AddChild, state.engineChooser, CHILD_Label, engineLabel, LAYOUT_AddChild,
        state.monoCheckbox, LAYOUT_AddChild, state.metadataCheckbox, TAG_DONE);

    Object *settingsColumn = intuition->NewObject(
        s.LayoutClass, nullptr, LAYOUT_Orientation, LAYOUT_ORIENT_VERT, LAYOUT_SpaceOuter, TRUE, LAYOUT_SpaceInner,
        TRUE, LAYOUT_VertAlignment, LALIGN_CENTER, LAYOUT_AddChild, modeGroup, CHILD_WeightedHeight, 0,
        LAYOUT_AddChild, otherGroup, CHILD_WeightedHeight, 0, TAG_DONE);

    CONST_STRPTR okText = GetLocalizedString(locale, 0, "_OK");
    // GA_RelVerify makes a release over the button reach RunEventLoop as WMHI_GADGETUP, where the
    // GA_ID tells OK from Cancel. The underscore in the text marks the shortcut key.
    Object *okButton = intuition->NewObject(s.ButtonClass, nullptr, GA_ID, OkButtonId, GA_RelVerify, TRUE,
                                            GA_TabCycle, TRUE, GA_Text, okText, TAG_DONE);
    CONST_STRPTR cancelText = GetLocalizedString(locale, 1, "_Cancel");
    Object *cancelButton = intuition->NewObject(s.ButtonClass, nullptr, GA_ID, CancelButtonId, GA_RelVerify, TRUE,
                                                GA_TabCycle, TRUE, GA_Text, cancelText, TAG_DONE);
    Object *buttonRow = intuition->NewObject(s.LayoutClass, nullptr, LAYOUT_Orientation, LAYOUT_ORIENT_HORIZ,
                                             LAYOUT_SpaceOuter, TRUE, LAYOUT_AddChild, okButton, LAYOUT_AddChild,
                                             cancelButton, TAG_DONE);

    Object *rootLayout = intuition->NewObject(
        s.LayoutClass, nullptr, LAYOUT_Orientation, LAYOUT_ORIENT_VERT, LAYOUT_DeferLayout, TRUE, LAYOUT_SpaceOuter,
        TRUE, LAYOUT_SpaceInner, TRUE, LAYOUT_AddChild, settingsColumn, LAYOUT_AddChild, buttonRow,
        CHILD_WeightedHeight, 0, TAG_DONE);

    // The window is only created here and stays closed until WM_OPEN, so the title and the
    // profile's values can be set first. Disposing of this object frees the whole tree, which is
    // why the local pointers above need no release of their own.
    state.windowObject = intuition->NewObject(s.WindowClass, nullptr, WA_ScreenTitle, screenTitle, WA_RMBTrap, TRUE,
                                              WA_CloseGadget, TRUE, WA_DepthGadget, TRUE, WA_InnerWidth, 320,
                                              WINDOW_LockHeight, TRUE, WINDOW_Position, WPOS_CENTERSCREEN,
                                              WINDOW_Layout, rootLayout, TAG_DONE);
    return state.windowObject;
}

// A separate step after BuildWindow, since the radio buttons are created before the pager they
// target. From then on selecting Quality sends index 1 on as PAGE_Current 1, with no code in the
// event loop.
void LinkModeToPage(ProfileEditorState &state)
{
    Interfaces.IIntuition->SetAttrs(state.modeRadio, ICA_TARGET, state.pager, ICA_MAP, ModeToPageMap, TAG_DONE);
}
