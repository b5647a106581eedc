#pragma once
// The live-trending page document (workspace 2); it takes every ".xml" file
// opened by extension. The page model is not built yet.

#include "plat/ui/Document.h"

class CTrackDoc : public plat::ui::Document {};
