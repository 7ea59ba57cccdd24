// EditEncoderProfile: the modal editor window, from its texts to its release.
#include "editor_state.h"
#include "exports.h"
#include "localized.h"

namespace {

Hook *AllocLevelHook(HOOKFUNC entry)
{
    return static_cast<Hook *>(Interfaces.IExec->AllocSysObjectTags(ASOT_HOOK, ASOHOOK_Entry, entry, ASOHOOK_Subentry,
                                                                    nullptr, ASOHOOK_Data, nullptr, TAG_DONE));
}

// The window first, with the sliders that use the hooks; then the hooks in allocation order.
void Release(ProfileEditorState &state)
{
    ExecIFace *exec = Interfaces.IExec;
    if (state.windowObject != nullptr)
        Interfaces.IIntuition->DisposeObject(state.windowObject);
    if (state.qualityHook != nullptr)
        exec->FreeSysObject(ASOT_HOOK, state.qualityHook);
    if (state.bitrateHook != nullptr)
        exec->FreeSysObject(ASOT_HOOK, state.bitrateHook);
}

// Drains the whole queue at every wake-up before it looks at the finish flag, so every event
// queued behind an OK, a Cancel or a close is still handled.
void RunEventLoop(ProfileEditorState &state)
{
    IntuitionIFace *intuition = Interfaces.IIntuition;
    UWORD code = 0;
    BOOL finished;
    do {
        finished = FALSE;
        Interfaces.IExec->Wait(state.sigMask);
        ULONG event;
        while ((event = static_cast<ULONG>(intuition->IDoMethod(state.windowObject, WM_HANDLEINPUT, &code))) !=
               WMHI_LASTMSG) {
            switch (event & WMHI_CLASSMASK) {
            case WMHI_CLOSEWINDOW:
                finished = TRUE;
                break;
            case WMHI_GADGETUP:
                switch (event & WMHI_GADGETMASK) {
                case OkButtonId:
                    StoreProfileValues(state);
                    finished = TRUE;
                    break;
                case CancelButtonId:
                    finished = TRUE;
                    break;
                }
                break;
            }
        }
    } while (!finished);
}

}  // namespace

// Called by Korvane, after a successful InitEncoder, to let the user edit a profile. Blocks until
// the user ends the window. TRUE when the window was shown and every write on OK succeeded
// (Cancel and the close gadget write nothing); FALSE when it could not be shown or a write failed.
KORVANE_EXPORT BOOL EditEncoderProfile(PrefsObject *profile)
{
    ProfileEditorState state{};
    state.profile = profile;
    state.result = FALSE;

    BuildSliderLabels(state);
    BuildLabelArrays(state);

    state.qualityHook = AllocLevelHook(QualityLevelHook);
    state.bitrateHook = AllocLevelHook(BitrateLevelHook);
    if (state.qualityHook == nullptr || state.bitrateHook == nullptr) {
        Release(state);
        return FALSE;
    }

    if (BuildWindow(state) == nullptr) {
        Release(state);
        return FALSE;
    }
    SetWindowTitle(state);
    LinkModeToPage(state);
    LoadProfileValues(state);

    if (Interfaces.IIntuition->IDoMethod(state.windowObject, WM_OPEN, nullptr) == 0) {
        Release(state);
        return FALSE;
    }
    Interfaces.IIntuition->GetAttr(WINDOW_SigMask, state.windowObject, &state.sigMask);

    state.result = TRUE;
    RunEventLoop(state);

    Interfaces.IIntuition->IDoMethod(state.windowObject, WM_CLOSE);
    Release(state);
    return state.result;
}
