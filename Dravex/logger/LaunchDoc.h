#pragma once
// The logger communications document (workspace 0). Its contents come
// with the communications window; until then it holds only its path.

#include "plat/ui/Document.h"

class CLaunchDoc : public plat::ui::Document {};
