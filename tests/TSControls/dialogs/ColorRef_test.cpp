// Windows colours (0x00BBGGRR) and Qt colours, at the one place both the
// dialogs and the instrument renderers use.

#include "render/ColorRef.h"

#include <gtest/gtest.h>

namespace {

using tsc::COLORREF;

// Converts colours both ways and compares the channels: red sits in the low byte, then green, then
// blue. The top byte is dropped, so 0x12345678 comes back as 0x00345678.
TEST(ColorRef, RedIsTheLowByteAndTheHighByteIsNoColour)
{
    struct Row {
        COLORREF ref;
        int r, g, b;
    };
    const Row rows[] = {
        {0x000000FF, 255, 0, 0},    {0x0000FF00, 0, 255, 0},   {0x00FF0000, 0, 0, 255},
        {0x002068FF, 255, 104, 32}, {0xFF000000, 0, 0, 0},     {0x12345678, 0x78, 0x56, 0x34},
    };
    for (const Row& row : rows) {
        const QColor c = tsc::ColorFromColorRef(row.ref);
        EXPECT_EQ(c.red(), row.r) << std::hex << row.ref;
        EXPECT_EQ(c.green(), row.g) << std::hex << row.ref;
        EXPECT_EQ(c.blue(), row.b) << std::hex << row.ref;
        EXPECT_EQ(tsc::ColorRefFromColor(c), row.ref & 0x00FFFFFF);
    }
}

TEST(ColorRef, HsvColoursAndInvalidOnes)
{
    // Hue 0 at full saturation is pure red, so the conversion must not depend on how the QColor
    // was specified.
    EXPECT_EQ(tsc::ColorRefFromColor(QColor::fromHsv(0, 255, 255)), 0x000000FFu);
    // An invalid QColor comes out as black.
    EXPECT_EQ(tsc::ColorRefFromColor(QColor()), 0u);
}

}  // namespace
