// The names that the simulated machine's trace gives texts, numbers, tags and events.
#pragma once

#include <cstdint>
#include <string>

#include "amiga/types.h"
#include "sim/machine.h"

namespace sim {

enum class ObjectKind;  // system/object_tree.h

std::string Quote(const char *text);  // "NULL" for NULL
std::string Hex(uintptr_t value);
std::string TagName(Tag tag);
std::string EventName(ULONG event);
// An object attribute's value as a trace line shows it: texts quoted, objects and hooks by name.
std::string TagValueText(const Machine::State &state, ObjectKind kind, Tag tag, uintptr_t data);

}  // namespace sim
