#pragma once
// The library's two modal dialogs, run for the Cx exports. `parent` is the
// caller's window handle (0: none).

#include <cstdint>

namespace comweave {

// The communication settings dialog.
int ShowCommSettingsDialog(std::uintptr_t parent);

// The "Communication Log" dialog.
int ShowCommLogDialog(std::uintptr_t parent);

}  // namespace comweave
