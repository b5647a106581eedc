/*
 * Lets one piece of code serve four gauge instruments that number the same role differently: the
 * value is id 65, 61, 47 or 43 depending on the gauge. A caller passes a kind code to
 * GaugeIdsOfKind, gets a pointer to that gauge's table and uses its members as the ids for
 * property puts, reads and method calls. The tables are compile-time constants, so the pointer
 * stays valid for the whole run. The two kind tests group the same codes by scale type and by
 * shape.
 */
#pragma once
// The dispatch ids of the four gauge instruments by role: what the gauges'
// drawing, their property dialog and their value update read and write.
// 0 stands for a role the instrument does not have.

namespace tsc {

// The members have no initializers of their own; a role that a table leaves out becomes 0 through
// aggregate initialization. Designated initializers must follow the declaration order, so moving a
// member here means moving it in the tables too.
struct GaugeIds {
    // Scale.
    int value, scaleMin, scaleMax, autoScale, autoScaleStyle;
    // Both logarithmic tables leave these four at 0, as they do autoScale and autoScaleStyle.
    int majorTicks, minorTicks, autoMaximumTicks, autoDesiredTicks;
    int majorTickColor, minorTickColor, decimals, scientific;
    int showScale, scaleSide, offsetFromEnds, reverse, labelFont, labelColor;
    // Colour bands: the first of five colours and of four end points.
    int bandCount, bandColor1, bandEnd1;
    // Pointer and background.
    int pointerColor, pointerStyle, pointerSize;
    int border3D, transparent, backgroundColor;
    // The arc (angular kinds).
    int showPivot, pivotSize, pivotColor, sweep, startAngle, arcRadius;
    // Minimum and maximum markers.
    int showMin, showMax, staticMarkers, minMarker, maxMarker, minMarkerColor, maxMarkerColor;
    // Form.
    int orientation, width, height;
    // Methods without arguments.
    int beginUpdate, endUpdate, resetMinMax;
};

// The band ids form one run: colours 29 to 33, the count 34, end points 35 to 38, then the
// background 39. The other three tables keep the same spacing, so bandColor1 + 4 is the last
// colour and bandEnd1 + 3 the last end point.
inline constexpr GaugeIds kAngularGaugeIds{
    .value = 65, .scaleMin = 67, .scaleMax = 66, .autoScale = 77, .autoScaleStyle = 80,
    .majorTicks = 50, .minorTicks = 54, .autoMaximumTicks = 79, .autoDesiredTicks = 78,
    .majorTickColor = 51, .minorTickColor = 55, .decimals = 60,
    .showScale = 47, .reverse = 74, .labelFont = 59, .labelColor = 98,
    .bandCount = 34, .bandColor1 = 29, .bandEnd1 = 35,
    .pointerColor = 19, .pointerStyle = 21,
    .border3D = 40, .transparent = 81, .backgroundColor = 39,
    .showPivot = 24, .pivotSize = 16, .pivotColor = 75, .sweep = 2, .startAngle = 3, .arcRadius = 1,
    .showMin = 42, .showMax = 41, .staticMarkers = 72, .minMarker = 63, .maxMarker = 62,
    .minMarkerColor = 46, .maxMarkerColor = 45,
    .width = 131, .height = 132,
    .beginUpdate = 83, .endUpdate = 84, .resetMinMax = 61};

inline constexpr GaugeIds kAngularLogGaugeIds{
    .value = 61, .scaleMin = 63, .scaleMax = 62,
    .majorTickColor = 30, .minorTickColor = 33, .decimals = 38, .scientific = 27,
    .reverse = 139, .labelFont = 37, .labelColor = 82,
    .bandCount = 44, .bandColor1 = 39, .bandEnd1 = 45,
    .pointerColor = 19, .pointerStyle = 21,
    .border3D = 50, .transparent = 68, .backgroundColor = 49,
    .showPivot = 24, .pivotSize = 16, .pivotColor = 67, .sweep = 2, .startAngle = 3, .arcRadius = 1,
    .showMin = 52, .showMax = 51, .staticMarkers = 66, .minMarker = 59, .maxMarker = 58,
    .minMarkerColor = 56, .maxMarkerColor = 55,
    .width = 123, .height = 124,
    .beginUpdate = 70, .endUpdate = 71, .resetMinMax = 64};

inline constexpr GaugeIds kLinearGaugeIds{
    .value = 47, .scaleMin = 49, .scaleMax = 48, .autoScale = 64, .autoScaleStyle = 65,
    .majorTicks = 32, .minorTicks = 36, .autoMaximumTicks = 63, .autoDesiredTicks = 62,
    .majorTickColor = 33, .minorTickColor = 37, .decimals = 42,
    .showScale = 29, .scaleSide = 3, .offsetFromEnds = 1, .reverse = 60, .labelFont = 41, .labelColor = 80,
    .bandCount = 16, .bandColor1 = 11, .bandEnd1 = 17,
    .pointerColor = 4, .pointerStyle = 7, .pointerSize = 5,
    .border3D = 22, .transparent = 61, .backgroundColor = 21,
    .showMin = 24, .showMax = 23, .staticMarkers = 58, .minMarker = 45, .maxMarker = 44,
    .minMarkerColor = 28, .maxMarkerColor = 27,
    .orientation = 2, .width = 112, .height = 113,
    .beginUpdate = 56, .endUpdate = 57, .resetMinMax = 43};

// An id means nothing without its table: 43 is the value here but resetMinMax in kLinearGaugeIds.
inline constexpr GaugeIds kLogGaugeIds{
    .value = 43, .scaleMin = 45, .scaleMax = 44,
    .majorTickColor = 12, .minorTickColor = 15, .decimals = 20, .scientific = 9,
    .showScale = 8, .scaleSide = 3, .offsetFromEnds = 1, .reverse = 50, .labelFont = 19, .labelColor = 64,
    .bandCount = 26, .bandColor1 = 21, .bandEnd1 = 27,
    .pointerColor = 4, .pointerStyle = 7, .pointerSize = 5,
    .border3D = 32, .transparent = 51, .backgroundColor = 31,
    .showMin = 34, .showMax = 33, .staticMarkers = 48, .minMarker = 41, .maxMarker = 40,
    .minMarkerColor = 38, .maxMarkerColor = 37,
    .orientation = 2, .width = 103, .height = 104,
    .beginUpdate = 53, .endUpdate = 54, .resetMinMax = 46};

// The gauge kind codes of the property dialog (an instrument kind's
// gaugeKind).
inline constexpr int kLinearGaugeKind = 0;
inline constexpr int kLinearLogGaugeKind = 1;
inline constexpr int kAngularGaugeKind = 2;
inline constexpr int kAngularLogGaugeKind = 3;

// By kind code 0 to 3; null for any other.
inline const GaugeIds* GaugeIdsOfKind(int kind)
{
    // An instrument kind that is not a gauge carries -1 and ends in the default branch, so callers
    // have to expect null.
    switch (kind) {
    case kLinearGaugeKind: return &kLinearGaugeIds;
    case kLinearLogGaugeKind: return &kLogGaugeIds;
    case kAngularGaugeKind: return &kAngularGaugeIds;
    case kAngularLogGaugeKind: return &kAngularLogGaugeIds;
    default: return nullptr;
    }
}

// False also for codes that are no gauge at all, such as -1, so it does not by itself prove a
// linear scale.
inline bool IsLogGaugeKind(int kind)
{
    return kind == kLinearLogGaugeKind || kind == kAngularLogGaugeKind;
}

inline bool IsAngularGaugeKind(int kind)
{
    return kind == kAngularGaugeKind || kind == kAngularLogGaugeKind;
}

}  // namespace tsc
