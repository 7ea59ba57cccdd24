// For tests only: the inside of the simulated machine's window objects and of the terminal display,
// which a test needs to look at what the user sees or to draw a window without a terminal.
#pragma once

#include "system/object_tree.h"
#include "terminal/canvas.h"
#include "terminal/utf8.h"
#include "terminal/window_control.h"
#include "terminal/window_view.h"
