#pragma once
// Ambrel's colours of the application icon: a slate case, a dark display,
// an amber trace, so that it stands apart from Dravex's beside it.

#include "AppIcon.h"

inline AppIconColours AmbrelIconColours()
{
    return {QColor(0x4a, 0x55, 0x60), QColor(0x10, 0x18, 0x20), QColor(0xf2, 0xa9, 0x1c)};
}
