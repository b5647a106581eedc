#pragma once
// The dispatch ids of the thermometer instrument that the thermometer and
// the bar meters host: what their creation, settings, value update, dialog
// and drawing put and read.

namespace tsc::thermid {

inline constexpr int BodyWidth = 1, BodySize = 2, OffsetFromEnds = 3, SignalColor = 4, GlassColor = 5,
                     Orientation = 6, ScaleTopLeft = 7, BackgroundColor = 9, Border3D = 10, ShowMax = 11,
                     ShowMin = 12, MaxMarkerColor = 15, MinMarkerColor = 16;
// The three scale flags are always put together.
inline constexpr int ShowScale1 = 21, ShowScale2 = 22, ShowScale3 = 23;
inline constexpr int MajorTicks = 24, MajorTickColor = 25, MinorTicks = 28, MinorTickColor = 29, OffsetFromBody = 31,
                     LabelFont = 33, Decimals = 34, ResetMinMax = 35, MaxMarker = 36, MinMarker = 37, Value = 39,
                     Max = 40, Min = 41, StaticMarkers = 46, Style = 48, RepaintMethod = 58, Transparent = 65,
                     LabelColor = 72, BeginUpdate = 76, EndUpdate = 77, AutoDesiredTicks = 78,
                     AutoMaximumTicks = 79, AutoScale = 80, AutoScaleStyle = 81, Reverse = 90, OriginMode = 91,
                     Origin = 92, Width = 93, Height = 94;

}  // namespace tsc::thermid

#include "GaugeIds.h"

namespace tsc {

// The thermometer instrument's roles as the gauges name them, for the
// drawing and the dialog's scale and markers.
inline constexpr GaugeIds kThermometerIds{
    .value = thermid::Value, .scaleMin = thermid::Min, .scaleMax = thermid::Max, .autoScale = thermid::AutoScale,
    .autoScaleStyle = thermid::AutoScaleStyle, .majorTicks = thermid::MajorTicks, .minorTicks = thermid::MinorTicks,
    .autoMaximumTicks = thermid::AutoMaximumTicks, .autoDesiredTicks = thermid::AutoDesiredTicks,
    .majorTickColor = thermid::MajorTickColor, .minorTickColor = thermid::MinorTickColor,
    .decimals = thermid::Decimals, .showScale = thermid::ShowScale1, .scaleSide = thermid::ScaleTopLeft,
    .offsetFromEnds = thermid::OffsetFromEnds, .reverse = thermid::Reverse, .labelFont = thermid::LabelFont,
    .labelColor = thermid::LabelColor, .pointerColor = thermid::SignalColor, .border3D = thermid::Border3D,
    .transparent = thermid::Transparent, .backgroundColor = thermid::BackgroundColor, .showMin = thermid::ShowMin,
    .showMax = thermid::ShowMax, .staticMarkers = thermid::StaticMarkers, .minMarker = thermid::MinMarker,
    .maxMarker = thermid::MaxMarker, .minMarkerColor = thermid::MinMarkerColor,
    .maxMarkerColor = thermid::MaxMarkerColor, .orientation = thermid::Orientation, .width = thermid::Width,
    .height = thermid::Height, .beginUpdate = thermid::BeginUpdate, .endUpdate = thermid::EndUpdate,
    .resetMinMax = thermid::ResetMinMax};

}  // namespace tsc
