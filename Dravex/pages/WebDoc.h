#pragma once
// The web page design document (workspace 4). The page model is not built yet.

#include "plat/ui/Document.h"

class CWebDoc : public plat::ui::Document {};
