#pragma once
// Logger message codes (TSM_...). They are part of the library's interface,
// so their one definition is in the public header; this name stays for the
// code that includes it.

#include "Comweave.h"
