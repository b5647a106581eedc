#pragma once
// The records the gauge and thermometer property sheets edit: the scale and
// min/max parts their pages share, and the gauge dialog's whole record.
// Plain data; fields that a kind does not transfer stay 0.

#include <cstdint>
#include <string>

namespace tsc {

using COLORREF = std::uint32_t;  // 0x00BBGGRR

struct MinMaxSettings {
    int ShowMin = 0;
    int ShowMax = 0;
    int Mode = 0;  // 0 none, 1 track the levels reached, 2 static markers
    double MinMarker = 0.0;
    double MaxMarker = 0.0;
    COLORREF MinMarkerColor = 0;
    COLORREF MaxMarkerColor = 0;
    int ResetRequested = 0;  // the dialog resets the markers on OK
};

struct ScaleSettings {
    int Position = 0;  // 0 hidden, 1 top or left (arcs: shown), 2 bottom or right
    int MajorTicks = 0;
    int MinorTicks = 0;
    COLORREF MajorTickColor = 0;
    COLORREF MinorTickColor = 0;
    int DecimalPlaces = 0;
    std::string LabelFont;  // the instrument's label font, carried as it holds it
    COLORREF LabelColor = 0;
    int ReverseMotion = 0;
    double ScaleMin = 0.0;
    double ScaleMax = 0.0;
    int OffsetFromEnds = 0;
    int FixedScale = 0;  // 0 auto scale
    int AutoDesiredTicks = 0;
    int AutoMaximumTicks = 0;
    int ScientificNotation = 0;
    int OriginMode = 0;  // 0 the minimum, otherwise Origin
    double Origin = 0.0;
    int OffsetFromBody = 0;
};

struct GaugeSettings {
    int Kind = 0;
    int NextControlId = 0;  // for a spin button a page would have to make
    int ProbePointId = 0;
    int BandCount = 0;
    COLORREF BandColor[5] = {};
    double BandEnd[4] = {};  // n bands use the first n - 1
    COLORREF PointerColor = 0;
    int PointerStyle = 0;
    int Show3DBorder = 1;
    int Transparent = 0;
    COLORREF BackgroundColor = 0;
    int ShowPivot = 0;
    int PivotSize = 0;
    COLORREF PivotColor = 0;
    int SweepRange = 0;
    int StartPoint = 0;  // compass index, the angle 45 times it
    int ArcRadius = 0;
    int XOffset = 0;
    int YOffset = 0;
    MinMaxSettings MinMax;
    ScaleSettings Scale;
};

}  // namespace tsc
