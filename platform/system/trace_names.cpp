// The names that the simulated machine's trace gives texts, numbers, tags and events.
#include <cstdio>

#include "amiga/reaction.h"
#include "system/machine_state.h"
#include "system/object_tree.h"
#include "system/trace_names.h"
#include "system/utility.h"

namespace sim {

// Turns raw values from the simulated calls into the text of trace lines. Tags and events without
// a name here fall back on Hex, so they still show up distinctly. TagValueText chooses by tag how
// to read a data word and builds on Quote, TagName and the tag walk of NextTagItem. Quote leaves
// NULL bare, which keeps it apart from a text that happens to spell "NULL", and escapes quotes,
// backslashes and newlines.
std::string Quote(const char *text)
{
    if (text == nullptr)
        return "NULL";
    std::string quoted = "\"";
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c == '\n')
            quoted += "\\n";
        else if (*c == '"' || *c == '\\')
            quoted += std::string("\\") + *c;
        else
            quoted += *c;
    }
    return quoted + "\"";
}

std::string Hex(uintptr_t value)
{
    // Room for "0x", two digits per byte and the closing zero: 2 + 16 + 1 = 19 characters for an
    // 8-byte word.
    char text[2 + 2 * sizeof value + 1];
    // The cast matches %jx, which takes a uintmax_t whatever the size of uintptr_t is.
    std::snprintf(text, sizeof text, "0x%jx", static_cast<uintmax_t>(value));
    return text;
}

// Gives a tag's constant as it is spelled in the source. A tag that has no case here still traces,
// but as a hex number, so a newly used tag needs its own line to be readable.
std::string TagName(Tag tag)
{
    switch (tag) {
    case TAG_DONE: return "TAG_DONE";
    case TAG_IGNORE: return "TAG_IGNORE";
    case TAG_MORE: return "TAG_MORE";
    case TAG_SKIP: return "TAG_SKIP";
    case KENC_Album: return "KENC_Album";
    case KENC_Artist: return "KENC_Artist";
    case KENC_Title: return "KENC_Title";
    case KENC_Genre: return "KENC_Genre";
    case KENC_Year: return "KENC_Year";
    case KENC_Track: return "KENC_Track";
    case KENC_ProfileIndex: return "KENC_ProfileIndex";
    case KENC_Profile: return "KENC_Profile";
    case GCIT_Extensions: return "GCIT_Extensions";
    case GA_Text: return "GA_Text";
    case GA_ID: return "GA_ID";
    case GA_Selected: return "GA_Selected";
    case GA_RelVerify: return "GA_RelVerify";
    case GA_TabCycle: return "GA_TabCycle";
    case ICA_TARGET: return "ICA_TARGET";
    case ICA_MAP: return "ICA_MAP";
    case SLIDER_Min: return "SLIDER_Min";
    case SLIDER_Max: return "SLIDER_Max";
    case SLIDER_Level: return "SLIDER_Level";
    case SLIDER_Orientation: return "SLIDER_Orientation";
    case SLIDER_Ticks: return "SLIDER_Ticks";
    case SLIDER_Invert: return "SLIDER_Invert";
    case SLIDER_LevelFormat: return "SLIDER_LevelFormat";
    case SLIDER_LevelHook: return "SLIDER_LevelHook";
    case SLIDER_LevelMaxLen: return "SLIDER_LevelMaxLen";
    case LABEL_Text: return "LABEL_Text";
    case CHOOSER_Active: return "CHOOSER_Active";
    case CHOOSER_LabelArray: return "CHOOSER_LabelArray";
    case RADIOBUTTON_Selected: return "RADIOBUTTON_Selected";
    case LAYOUT_Orientation: return "LAYOUT_Orientation";
    case LAYOUT_VertAlignment: return "LAYOUT_VertAlignment";
    case LAYOUT_BevelStyle: return "LAYOUT_BevelStyle";
    case LAYOUT_Label: return "LAYOUT_Label";
    case LAYOUT_AddChild: return "LAYOUT_AddChild";
    case LAYOUT_DeferLayout: return "LAYOUT_DeferLayout";
    case LAYOUT_SpaceInner: return "LAYOUT_SpaceInner";
    case LAYOUT_SpaceOuter: return "LAYOUT_SpaceOuter";
    case CHILD_WeightedHeight: return "CHILD_WeightedHeight";
    case CHILD_Label: return "CHILD_Label";
    case PAGE_Add: return "PAGE_Add";
    case PAGE_Current: return "PAGE_Current";
    case WA_DepthGadget: return "WA_DepthGadget";
    case WA_CloseGadget: return "WA_CloseGadget";
    case WA_RMBTrap: return "WA_RMBTrap";
    case WA_Title: return "WA_Title";
    case WA_ScreenTitle: return "WA_ScreenTitle";
    case WA_InnerWidth: return "WA_InnerWidth";
    case WINDOW_SigMask: return "WINDOW_SigMask";
    case WINDOW_Layout: return "WINDOW_Layout";
    case WINDOW_LockHeight: return "WINDOW_LockHeight";
    case WINDOW_Position: return "WINDOW_Position";
    case AVT_Type: return "AVT_Type";
    case AVT_Lock: return "AVT_Lock";
    case AVT_ClearWithValue: return "AVT_ClearWithValue";
    case ALPONU_Long: return "ALPONU_Long";
    case ALPONU_Bool: return "ALPONU_Bool";
    default: return Hex(tag);
    }
}

// The class bits choose the name.
std::string EventName(ULONG event)
{
    switch (event & WMHI_CLASSMASK) {
    // Only an event of exactly 0 gets this name. One with the same class bits but others set is
    // shown in hex, so that the extra bits aren't lost.
    case WMHI_LASTMSG: return event == 0 ? "WMHI_LASTMSG" : Hex(event);
    case WMHI_CLOSEWINDOW: return "WMHI_CLOSEWINDOW";
    // The gadget's number sits in the low bits beside the class: gadget 3 gives "WMHI_GADGETUP|3".
    case WMHI_GADGETUP: return "WMHI_GADGETUP|" + std::to_string(event & WMHI_GADGETMASK);
    default: return Hex(event);
    }
}

// The data word must really hold what the tag calls for, because texts, label arrays and maps are
// read through it as pointers. The object's kind matters for GA_Text alone.
std::string TagValueText(const Machine::State &state, ObjectKind kind, Tag tag, uintptr_t data)
{
    const auto text = [&](uintptr_t word) { return Quote(reinterpret_cast<const char *>(word)); };
    switch (tag) {
    // Radio buttons carry an array of labels under this tag and share the array case below; for
    // other kinds it is a single text.
    case GA_Text:
        if (kind != ObjectKind::RadioButton)
            return text(data);
        [[fallthrough]];
    case CHOOSER_LabelArray: {
        const auto *labels = reinterpret_cast<const char *const *>(data);
        if (labels == nullptr)
            return "NULL";
        // The array ends at its first NULL entry. Two labels give ["a", "b"], an array with none
        // gives [], and a missing array was answered with a bare NULL above.
        std::string list = "[";
        for (size_t i = 0; labels[i] != nullptr; ++i)
            list += (i ? ", " : "") + Quote(labels[i]);
        return list + "]";
    }
    case LABEL_Text:
    case LAYOUT_Label:
    case WA_Title:
    case WA_ScreenTitle:
    case SLIDER_LevelFormat:
        return text(data);
    case LAYOUT_AddChild:
    case CHILD_Label:
    case PAGE_Add:
    case WINDOW_Layout:
    case ICA_TARGET:
    case SLIDER_LevelHook:
        return state.labelOf(reinterpret_cast<const void *>(data));
    // A map is itself a tag list whose data words are tags too, so both sides are named. A NULL
    // map ends the walk at once and gives {}.
    case ICA_MAP: {
        std::string map = "{";
        for (const TagItem *cursor = reinterpret_cast<const TagItem *>(data), *item;
             (item = NextTagItem(&cursor)) != nullptr;)
            map += (map.size() > 1 ? ", " : "") + TagName(item->ti_Tag) + "->" + TagName(static_cast<Tag>(item->ti_Data));
        return map + "}";
    }
    default:
        // Going through LONG keeps the sign, so a level of -1 reads as -1 and not as a huge
        // unsigned number.
        return std::to_string(static_cast<LONG>(data));
    }
}

}  // namespace sim
