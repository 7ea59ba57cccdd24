// The file's entry point: the plug-in has no start-up code of its own.
#include "exports.h"

KORVANE_EXPORT void _start(void) {}
