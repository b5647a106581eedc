#pragma once
// The dispatch ids of the LED instruments by role: the three shaped LEDs,
// the rectangle LED and the two LED bar graphs. 0 stands for a role the
// instrument does not have.

namespace tsc {

struct LedShapeIds {
    int on, backgroundColor, highColor, lowColor, autoLowColor, transparent, border3D;
    int headSize, shankLength, orientation;  // the arrow's
    int width, height;
};

inline constexpr LedShapeIds kRoundLedIds{2, 1, 3, 11, 10, 12, 4, 0, 0, 0, 23, 24};
inline constexpr LedShapeIds kDiamondLedIds{1, 4, 2, 9, 8, 10, 3, 0, 0, 0, 22, 23};
inline constexpr LedShapeIds kArrowLedIds{5, 8, 6, 13, 12, 14, 7, 4, 3, 2, 26, 27};
inline constexpr int kArrowCreationFlag = 1;

// By shape: 0 round, 1 diamond, 2 arrow (any other: round).
inline const LedShapeIds& LedShapeIdsOf(int shape)
{
    return shape == 1 ? kDiamondLedIds : shape == 2 ? kArrowLedIds : kRoundLedIds;
}

namespace rectled {
inline constexpr int On = 1, OnColor = 2, Border = 3, Caption = 7, Transparent = 13, OffColor = 14, Width = 28,
                     Height = 29;
}

struct LedBarIds {
    int value, max, min, min2, max2, bandCount, color1, border12, background, show3D, transparent;
    // The straight bar's.
    int direction, segmentSize, between, segmentShape, showOff;
    // The spiral's.
    int quantity, segmentHeight, segmentWidth, arcSize, arcStart;
    int width, height;
};

inline constexpr LedBarIds kLedBarIds{.value = 19, .max = 20, .min = 21, .min2 = 16, .max2 = 17, .bandCount = 13,
                                      .color1 = 8, .border12 = 11, .background = 6, .show3D = 7, .transparent = 26,
                                      .direction = 1, .segmentSize = 3, .between = 4, .segmentShape = 5,
                                      .showOff = 14, .width = 37, .height = 38};
inline constexpr LedBarIds kLedSpiralIds{.value = 18, .max = 19, .min = 20, .min2 = 15, .max2 = 16, .bandCount = 12,
                                         .color1 = 7, .border12 = 10, .background = 5, .show3D = 6,
                                         .transparent = 26, .quantity = 1, .segmentHeight = 2, .segmentWidth = 3,
                                         .arcSize = 32, .arcStart = 33, .width = 42, .height = 43};

}  // namespace tsc
