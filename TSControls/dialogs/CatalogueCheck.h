#pragma once
// Whether every row of the control catalogue finds what it names: its
// instrument's kind and painter (or, without an instrument, its palette
// picture) and its property dialog. The rows are written in controls/, what
// they name in instruments/, render/ and dialogs/: only here are all four
// seen.

#include "ControlCatalogue.h"

#include <span>
#include <string>

namespace tsc {

// One line per part that a row names and that is not there; empty when
// every row is whole.
std::string MissingControlTypeParts(std::span<const ControlTypeEntry> rows);

// Ends the process with those lines on the standard error when there are
// any: a library with such a row must not load.
void RequireWholeControlTypes(std::span<const ControlTypeEntry> rows);

}  // namespace tsc
