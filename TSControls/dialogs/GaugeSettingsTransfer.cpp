/*
 * Carries a gauge's look and scale between an instrument and the plain GaugeSettings record, in
 * both directions. Each direction first looks up a table of property ids by gauge kind, so shared
 * steps can serve kinds whose ids differ. Reading fills the record and can also change the
 * instrument, when an auto-scaled range is widened. Writing picks a sequence of puts by the
 * record's Kind and runs it between the begin- and end-update calls; the first exception ends the
 * sequence.
 */
#include "GaugeSettingsTransfer.h"

#include "GaugeIds.h"
#include "Instrument.h"

#include <algorithm>
#include <utility>

namespace tsc {
namespace {

// The linear gauge's show-scale flags, and the angular gauge's.
constexpr int kLinearScaleFlags[] = {29, 30, 8, 31};
// These five get one common value, so the scale is shown or hidden as a whole. Only the plain
// angular sequence puts them.
constexpr int kAngularScaleFlags[] = {22, 23, 47, 48, 49};

// Colours travel as int properties. The cast back to the unsigned type keeps all the bits, and
// Writer::color does the reverse.
COLORREF colorOf(const CInstrument& i, int id)
{
    return static_cast<COLORREF>(i.GetInt(id));
}

void readMinMax(const CInstrument& i, const GaugeIds& ids, bool log, MinMaxSettings& m)
{
    m.ShowMin = i.GetBool(ids.showMin) ? 1 : 0;
    m.ShowMax = i.GetBool(ids.showMax) ? 1 : 0;
    // Defaults for a gauge without static markers: 0 and 100, or 1 and 1000 on a log gauge, since
    // zero has no place on a logarithmic scale.
    m.MinMarker = log ? 1.0 : 0.0;
    m.MaxMarker = log ? 1000.0 : 100.0;
    m.Mode = 0;
    if (m.ShowMin || m.ShowMax) {
        // The static flag counts only when at least one marker is shown; with both hidden the mode
        // stays 0 whatever the flag holds.
        m.Mode = i.GetBool(ids.staticMarkers) ? 2 : 1;
        if (m.Mode == 2) {
            m.MinMarker = i.GetDouble(ids.minMarker);
            m.MaxMarker = i.GetDouble(ids.maxMarker);
        }
    }
    m.MinMarkerColor = colorOf(i, ids.minMarkerColor);
    m.MaxMarkerColor = colorOf(i, ids.maxMarkerColor);
}

// The range taken out to the markers and the value, at once.
void widenAutoScale(CInstrument& i, const GaugeIds& ids)
{
    double lo = i.GetDouble(ids.scaleMin);
    double hi = i.GetDouble(ids.scaleMax);
    // A range held in reverse is put in order first, or the comparisons below would widen the
    // wrong ends.
    if (hi < lo)
        std::swap(lo, hi);
    // A range of 0 to 100 with markers at -5 and 40 and a value of 120 becomes -5 to 120. The
    // markers come from the instrument because the record may hold only the defaults.
    for (const int id : {ids.minMarker, ids.maxMarker, ids.value}) {
        const double v = i.GetDouble(id);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    i.PutProperty(ids.scaleMin, lo);
    i.PutProperty(ids.scaleMax, hi);
    i.PutProperty(ids.autoScale, true);
}

// Puts the record's fields into the instrument, one method per group of properties and one
// sequence per kind built from those groups. It holds references only, so instrument and record
// must outlive it. The constructor dereferences the id lookup unchecked: the kind must be known to
// have ids, which WriteGaugeSettings tests first.
class Writer {
public:
    Writer(CInstrument& instrument, const GaugeSettings& settings)
        : i(instrument), s(settings), ids(*GaugeIdsOfKind(settings.Kind))
    {
    }

    void put(int id, const InstrumentValue& value) { i.PutProperty(id, value); }
    void color(int id, COLORREF c) { put(id, static_cast<int>(c)); }

    void bands()
    {
        // All five colours and four ends are written whatever the count, so entries beyond it
        // survive a later increase. The ids of each group must be consecutive.
        put(ids.bandCount, s.BandCount);
        for (int k = 0; k < 5; ++k)
            color(ids.bandColor1 + k, s.BandColor[k]);
        for (int k = 0; k < 4; ++k)
            put(ids.bandEnd1 + k, s.BandEnd[k]);
    }
    void pointer()
    {
        color(ids.pointerColor, s.PointerColor);
        put(ids.pointerStyle, s.PointerStyle);
        // The record has no size field: where the kind has an id for it, the size follows from the
        // style, 2 for style 2 and 7 for the others.
        if (ids.pointerSize)
            put(ids.pointerSize, s.PointerStyle == 2 ? 2 : 7);
    }
    void background()
    {
        put(ids.border3D, s.Show3DBorder);
        put(ids.transparent, s.Transparent != 0);
        color(ids.backgroundColor, s.BackgroundColor);
    }
    void arc()
    {
        put(ids.showPivot, s.ShowPivot != 0);
        put(ids.pivotSize, s.PivotSize);
        color(ids.pivotColor, s.PivotColor);
        put(ids.sweep, s.SweepRange);
        // Index 3 is written as 135 degrees.
        put(ids.startAngle, s.StartPoint * 45);
    }
    void minMax()
    {
        const MinMaxSettings& m = s.MinMax;
        // Mode 0 hides both markers even if ShowMin or ShowMax is still set in the record.
        const bool shown = m.Mode == 1 || m.Mode == 2;
        put(ids.showMin, shown && m.ShowMin != 0);
        put(ids.showMax, shown && m.ShowMax != 0);
        put(ids.staticMarkers, m.Mode != 1);
        // In the other modes the record's marker values may be mere defaults; writing them would
        // overwrite the levels the instrument has tracked.
        if (m.Mode == 2) {
            put(ids.minMarker, m.MinMarker);
            put(ids.maxMarker, m.MaxMarker);
        }
        color(ids.minMarkerColor, m.MinMarkerColor);
        color(ids.maxMarkerColor, m.MaxMarkerColor);
    }
    void ticks()
    {
        put(ids.majorTicks, s.Scale.MajorTicks);
        put(ids.minorTicks, s.Scale.MinorTicks);
    }
    void labels()
    {
        color(ids.majorTickColor, s.Scale.MajorTickColor);
        color(ids.minorTickColor, s.Scale.MinorTickColor);
        put(ids.decimals, s.Scale.DecimalPlaces);
        put(ids.labelFont, s.Scale.LabelFont);
        color(ids.labelColor, s.Scale.LabelColor);
        put(ids.reverse, s.Scale.ReverseMotion != 0);
    }
    void range()
    {
        put(ids.scaleMin, s.Scale.ScaleMin);
        put(ids.scaleMax, s.Scale.ScaleMax);
    }
    // The linear gauge sets its style before auto-scale, the angular after.
    void scaleMode(bool styleFirst)
    {
        // A fixed scale writes the record's range. An auto scale leaves it out, so the range in
        // the instrument, perhaps widened on reading, stands.
        const ScaleSettings& sc = s.Scale;
        if (sc.FixedScale) {
            put(ids.autoScale, false);
            put(ids.autoScaleStyle, 1);
            range();
            if (!styleFirst)
                ticks();
            return;
        }
        if (styleFirst) {
            put(ids.autoScaleStyle, 0);
            put(ids.autoScale, true);
        } else {
            put(ids.autoScale, true);
            put(ids.autoScaleStyle, 0);
        }
        put(ids.autoDesiredTicks, sc.AutoDesiredTicks);
        put(ids.autoMaximumTicks, sc.AutoMaximumTicks);
    }

    void linear()
    {
        bands();
        pointer();
        background();
        minMax();
        const int position = s.Scale.Position;
        for (const int id : kLinearScaleFlags)
            put(id, position != 0);
        // A hidden scale leaves the side property as it was. Otherwise position 1 puts true and
        // position 2 false, matching the test in ReadGaugeSettings.
        if (position != 0)
            put(ids.scaleSide, position == 1);
        ticks();
        labels();
        put(ids.offsetFromEnds, s.Scale.OffsetFromEnds);
        scaleMode(true);
    }
    // The log sequence has no tick counts and no auto-scale, so the range is written each time.
    void linearLog()
    {
        bands();
        pointer();
        background();
        minMax();
        const int position = s.Scale.Position;
        put(ids.showScale, position != 0);
        if (position != 0)
            put(ids.scaleSide, position == 1);
        range();
        labels();
        put(ids.offsetFromEnds, s.Scale.OffsetFromEnds);
        color(ids.labelColor, s.Scale.LabelColor);
        put(ids.scientific, s.Scale.ScientificNotation);
    }
    void angular()
    {
        bands();
        pointer();
        background();
        arc();
        put(ids.arcRadius, s.ArcRadius);
        minMax();
        for (const int id : kAngularScaleFlags)
            put(id, s.Scale.Position != 0);
        ticks();
        labels();
        scaleMode(false);
        // labels() has already put this once; here it is put again after the scale mode, so it is
        // the last property of the sequence.
        put(ids.reverse, s.Scale.ReverseMotion != 0);
    }
    // Neither the arc radius nor the scale's visibility is transferred for this kind; reading
    // leaves both fields untouched as well.
    void angularLog()
    {
        bands();
        pointer();
        background();
        arc();
        minMax();
        labels();
        range();
        put(ids.scientific, s.Scale.ScientificNotation);
    }

private:
    CInstrument& i;
    const GaugeSettings& s;
    const GaugeIds& ids;
};

}  // namespace

void ReadGaugeSettings(CInstrument& i, int probePoint, GaugeSettings& s)
{
    const int kind = i.Kind().gaugeKind;
    const GaugeIds* found = GaugeIdsOfKind(kind);
    // Returning before the first assignment is what leaves the record unchanged for an instrument
    // that is no gauge.
    if (!found)
        return;
    const GaugeIds& ids = *found;
    const bool log = IsLogGaugeKind(kind);
    const bool angular = IsAngularGaugeKind(kind);
    s.Kind = kind;
    s.ProbePointId = probePoint;

    s.BandCount = i.GetInt(ids.bandCount);
    for (int k = 0; k < 5; ++k)
        s.BandColor[k] = colorOf(i, ids.bandColor1 + k);
    for (int k = 0; k < 4; ++k)
        s.BandEnd[k] = i.GetDouble(ids.bandEnd1 + k);
    s.PointerColor = colorOf(i, ids.pointerColor);
    s.PointerStyle = i.GetInt(ids.pointerStyle);
    s.Show3DBorder = i.GetInt(ids.border3D);
    s.Transparent = i.GetBool(ids.transparent) ? 1 : 0;
    s.BackgroundColor = colorOf(i, ids.backgroundColor);
    if (angular) {
        s.ShowPivot = i.GetBool(ids.showPivot) ? 1 : 0;
        s.PivotSize = i.GetInt(ids.pivotSize);
        s.PivotColor = colorOf(i, ids.pivotColor);
        s.SweepRange = i.GetInt(ids.sweep);
        // Integer division rounds an angle between compass points toward zero: 100 is read as
        // index 2 and would be written back as 90.
        s.StartPoint = i.GetInt(ids.startAngle) / 45;
    }
    if (kind == kAngularGaugeKind)
        s.ArcRadius = i.GetInt(ids.arcRadius);
    readMinMax(i, ids, log, s.MinMax);

    ScaleSettings& sc = s.Scale;
    if (kind == kAngularGaugeKind)
        sc.Position = i.GetBool(ids.showScale) ? 1 : 0;
    else if (!angular)
        sc.Position = !i.GetBool(ids.showScale) ? 0 : i.GetInt(ids.scaleSide) != 0 ? 1 : 2;
    if (!log) {
        sc.MajorTicks = i.GetInt(ids.majorTicks);
        sc.MinorTicks = i.GetInt(ids.minorTicks);
        sc.AutoDesiredTicks = i.GetInt(ids.autoDesiredTicks);
        sc.AutoMaximumTicks = i.GetInt(ids.autoMaximumTicks);
    } else {
        sc.ScientificNotation = i.GetInt(ids.scientific);
    }
    sc.MajorTickColor = colorOf(i, ids.majorTickColor);
    sc.MinorTickColor = colorOf(i, ids.minorTickColor);
    sc.DecimalPlaces = i.GetInt(ids.decimals);
    sc.LabelFont = i.GetText(ids.labelFont);
    sc.LabelColor = colorOf(i, ids.labelColor);
    sc.ReverseMotion = i.GetBool(ids.reverse) ? 1 : 0;
    sc.ScaleMin = i.GetDouble(ids.scaleMin);
    sc.ScaleMax = i.GetDouble(ids.scaleMax);
    if (!angular)
        sc.OffsetFromEnds = i.GetInt(ids.offsetFromEnds);
    if (!log) {
        const bool autoScale = i.GetBool(ids.autoScale);
        sc.FixedScale = autoScale ? 0 : 1;
        // Must come after the range has been read above, because it changes the range in the
        // instrument and the record is to keep the earlier one.
        if (autoScale)
            widenAutoScale(i, ids);
    }
}

bool WriteGaugeSettings(CInstrument& instrument, const GaugeSettings& settings)
{
    const GaugeIds* ids = GaugeIdsOfKind(settings.Kind);
    if (!ids)
        return false;
    bool written = true;
    try {
        // Inside the try, so a failing begin-update also skips the puts and gives false.
        instrument.Invoke(ids->beginUpdate, {});
        Writer w(instrument, settings);
        switch (settings.Kind) {
        case kLinearGaugeKind: w.linear(); break;
        case kLinearLogGaugeKind: w.linearLog(); break;
        case kAngularGaugeKind: w.angular(); break;
        // Any remaining kind that has ids takes the angular log sequence.
        default: w.angularLog(); break;
        }
    } catch (...) {
        // Properties put before the failure keep their new values; nothing is rolled back here.
        written = false;
    }
    // A separate try lets end-update run after a failed put, and its own failure does not change
    // the result.
    try {
        instrument.Invoke(ids->endUpdate, {});
    } catch (...) {
        // Nothing is reported.
    }
    return written;
}

}  // namespace tsc
