#pragma once
// Shared geometry of the drawing code, in logical units relative to an
// icon's body.

struct GeoPoint {
    int x;
    int y;
};

struct GeoSize {
    int cx;
    int cy;
};

inline constexpr GeoPoint kEnableInputPos{3, -9};
inline constexpr GeoPoint kTriggerInputPos{14, -9};
inline constexpr GeoPoint kSelectInputPos{24, -9};
inline constexpr GeoPoint kTriggerOutputPos{11, 33};
inline constexpr GeoSize kConnectorSize{9, 13};
inline constexpr GeoSize kIconBodySize{32, 32};
