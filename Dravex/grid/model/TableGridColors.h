#pragma once
// The system colours that a cell answers for a colour it does not carry.
// Colours are 0x00BBGGRR values (red in the low byte). The grid window
// installs a provider read from its palette; until then the classic fixed
// values hold.

#include <cstdint>

enum TableGridSysColor : int {
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
};

class CTableGridColors {
public:
    virtual ~CTableGridColors() = default;
    virtual std::uint32_t GetSysColor(int index) const = 0;
};

// Installs the provider every cell asks (not owned; null restores the fixed
// values). User-interface thread only, like the cells themselves.
void SetTableGridColors(const CTableGridColors* provider);

// The current value of a system colour; read at each call, so a cell's
// defaults follow a change of the desktop's colours.
std::uint32_t GetTableGridSysColor(int index);
