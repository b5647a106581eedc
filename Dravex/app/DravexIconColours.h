#pragma once
// Dravex's colours of the application icon: a blue case, a dark display, a
// green trace.

#include "AppIcon.h"

inline AppIconColours DravexIconColours()
{
    return {QColor(0x1f, 0x5f, 0xa8), QColor(0x14, 0x22, 0x2e), QColor(0x5c, 0xe0, 0x6a)};
}
