#pragma once
// The system colours the cells ask for, read from the application palette
// at each question, so they follow a change of the desktop's colours.

#include "TableGridColors.h"

enum : int {
    COLOR_BTNSHADOW = 16,
    COLOR_BTNHIGHLIGHT = 20,
};

class CTableGridPaletteColors : public CTableGridColors {
public:
    std::uint32_t GetSysColor(int index) const override;
};
