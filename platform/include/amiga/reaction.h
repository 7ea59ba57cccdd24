// Attributes, methods and events of the window classes and gadgets (ReAction).
#pragma once

#include "amiga/types.h"

// Gadgets in general
enum : Tag {
    GA_Text = 0x80030009,
    GA_ID = 0x80030010,
    GA_Selected = 0x80030013,
    GA_RelVerify = 0x80030016,
    GA_TabCycle = 0x80030024,
};

// Notification between objects
enum : Tag {
    ICA_TARGET = 0x80040001,
    ICA_MAP = 0x80040002,
};

// slider.gadget
enum : Tag {
    SLIDER_Min = 0x85028001,
    SLIDER_Max = 0x85028002,
    SLIDER_Level = 0x85028003,
    SLIDER_Orientation = 0x85028004,
    SLIDER_Ticks = 0x85028006,
    SLIDER_Invert = 0x8502800E,
    SLIDER_LevelFormat = 0x85028010,
    SLIDER_LevelHook = 0x85028015,
    SLIDER_LevelMaxLen = 0x85028016,
};
enum : ULONG { SORIENT_HORIZ = 2 };

// label.image, chooser.gadget, radiobutton.gadget
enum : Tag {
    LABEL_Text = 0x85006001,
    CHOOSER_Active = 0x85001005,
    CHOOSER_LabelArray = 0x8500100C,
    RADIOBUTTON_Selected = 0x85014004,
};

// layout.gadget and its page gadget
enum : Tag {
    LAYOUT_Orientation = 0x85007001,
    LAYOUT_VertAlignment = 0x85007005,
    LAYOUT_BevelStyle = 0x8500700F,
    LAYOUT_Label = 0x85007010,
    LAYOUT_AddChild = 0x85007014,
    LAYOUT_DeferLayout = 0x8500701A,
    LAYOUT_SpaceInner = 0x85007025,
    LAYOUT_SpaceOuter = 0x85007026,
    CHILD_WeightedHeight = 0x85007106,
    CHILD_Label = 0x8500710C,
    PAGE_Add = 0x85007201,
    PAGE_Current = 0x85007203,
};
enum : ULONG {
    LAYOUT_ORIENT_HORIZ = 0,
    LAYOUT_ORIENT_VERT = 1,
    LALIGN_CENTER = 2,
    BVS_GROUP = 2,
};

// window.class
enum : Tag {
    WA_DepthGadget = 0x80000082,
    WA_CloseGadget = 0x80000083,
    WA_RMBTrap = 0x80000089,
    WA_Title = 0x8000006E,
    WA_ScreenTitle = 0x8000006F,
    WA_InnerWidth = 0x80000076,
    WINDOW_SigMask = 0x85025002,
    WINDOW_Layout = 0x85025005,
    WINDOW_LockHeight = 0x8502500C,
    WINDOW_Position = 0x8502500E,
};
enum : ULONG { WPOS_CENTERSCREEN = 1 };

// Methods of window.class
enum : ULONG {
    WM_HANDLEINPUT = 0x570001,
    WM_OPEN = 0x570002,
    WM_CLOSE = 0x570003,
};

// What WM_HANDLEINPUT returns: the class in the upper 16 bits, details in the lower.
enum : ULONG {
    WMHI_LASTMSG = 0,
    WMHI_CLASSMASK = 0xFFFF0000,
    WMHI_GADGETMASK = 0xFFFF,
    WMHI_CLOSEWINDOW = 0x10000,
    WMHI_GADGETUP = 0x20000,
};
