#pragma once
// Whether every row of the control catalogue finds what it names in the
// layers above the core: its instrument's kind and painter (or, without an
// instrument, its palette picture) and its property dialog. The rows are
// written in the controls, those in three other folders; this is where all
// of them are seen.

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
