/*
 * Colour lookups go to the provider in g_GridColors, or to a fixed table while it is null.
 */
#include "TableGridColors.h"

namespace {

const CTableGridColors* g_GridColors = nullptr;

std::uint32_t classicSysColor(int index)
{
    switch (index) {
    case COLOR_WINDOW:
        return 0xFFFFFF;
    case COLOR_WINDOWTEXT:
        return 0x000000;
    case COLOR_HIGHLIGHT:
        return 0xD77800;
    case COLOR_HIGHLIGHTTEXT:
        return 0xFFFFFF;
    case COLOR_BTNFACE:
        return 0xF0F0F0;
    // An index not listed answers black.
    default:
        return 0x000000;
    }
}

}  // namespace

void SetTableGridColors(const CTableGridColors* provider)
{
    // Pass null before the provider is destroyed, or later lookups would call through a dangling
    // pointer.
    g_GridColors = provider;
}

std::uint32_t GetTableGridSysColor(int index)
{
    return g_GridColors != nullptr ? g_GridColors->GetSysColor(index) : classicSysColor(index);
}
