#pragma once
// The record the thermometer and bar meter dialog edits: read from the
// instrument when the dialog opens, handed to the sheet's pages, written
// back on OK. Plain data.

#include "GaugeSettings.h"

namespace tsc {

struct ThermSettings {
    int Kind = 0;  // 4 thermometer, 5 vertical, 6 horizontal bar meter
    int NextControlId = 0;
    int ProbePointId = 0;
    int Show3DBorder = 0;
    int Transparent = 0;
    int UseAlternateColor = 0;
    double Threshold = 0.0;
    COLORREF BackgroundColor = 0;
    COLORREF GlassColor = 0;  // the meter's colour on a bar meter
    COLORREF SignalColor = 0;
    COLORREF AlternateColor = 0;
    int BodyWidth = 0;
    MinMaxSettings MinMax;
    ScaleSettings Scale;
};

}  // namespace tsc
