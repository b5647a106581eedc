/*
 * Carries a meter's settings from its instrument into one record, through the pages of a sheet,
 * and back. RunThermProperties fills the dialog from the control; on opening, the caller's kind
 * picks title and help, then ReadInstrument replaces it with the record's own code. The pages
 * share the record by pointer, so it is filled before they get it. On OK in edit mode the pages
 * store first, then ApplyToInstrument writes the record out as one update. The control takes its
 * values back only from an accepted dialog.
 */
#include "ThermProperties.h"

#include "Instrument.h"
#include "Meters.h"
#include "ThermometerIds.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/PropertySheet.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>

#include <algorithm>
#include <utility>

namespace tsc {
namespace {

using namespace thermid;

constexpr int kThermometerHelp = 133236;
constexpr int kBarMeterHelp = 1221;
// The record's code for a thermometer, as ReadInstrument assigns it, not the 0 that the caller
// passes in.
constexpr int kThermKind = 4;

// The instrument holds colours as ints. This cast and the one in colorValue keep the bits, so a
// colour comes back unchanged from a round trip.
COLORREF thermColorOf(const CInstrument& i, int id)
{
    return static_cast<COLORREF>(i.GetInt(id));
}

InstrumentValue colorValue(COLORREF c)
{
    return static_cast<int>(c);
}

}  // namespace

CThermProperties::CThermProperties(QWidget* parent, CInstrument* instrument, CControlsApp& app)
    : CSheetPropertyDialog(parent, IDD, IDC_SHEET_FRAME, app), m_pInstrument(instrument)
{
    setWindowTitle(QStringLiteral("Thermometer/Bar Meter Properties"));
}

// Uses the help kind saved on opening, because the record's kind code has changed by then.
int CThermProperties::HelpContext() const
{
    return m_nHelpKind == 0 ? kThermometerHelp : kBarMeterHelp;
}

// The order matters: the switch needs the caller's kind of 0, 1 or 2, which ReadInstrument
// overwrites with 4, 5 or 6, and the sheet must get the record last.
void CThermProperties::OnInitDialog()
{
    m_Settings.NextControlId = 0;
    switch (m_Settings.Kind) {
    case 1:
        setWindowTitle(QStringLiteral("Bar Meter - Vertical"));
        m_nHelpKind = 2;
        break;
    case 2:
        setWindowTitle(QStringLiteral("Bar Meter - Horizontal"));
        m_nHelpKind = 1;
        break;
    default:
        setWindowTitle(QStringLiteral("Thermometer"));
        m_nHelpKind = 0;
        break;
    }
    // These four come from the control, not the instrument; ReadInstrument leaves them alone.
    m_Settings.Threshold = m_dThreshold;
    m_Settings.AlternateColor = m_crAlternate;
    m_Settings.SignalColor = m_crSignal;
    m_Settings.UseAlternateColor = m_bUseAlternate;
    SetUpProbeControls(ProbeFill::IdNameUnits, m_nProbe);
    ReadInstrument();
    if (EmbedSheet())
        m_Sheet.SetSettings(m_pInstrument, &m_Settings);
}

// Fills the record from the instrument. Without an instrument only the probe point is set and the
// rest stays as it was.
void CThermProperties::ReadInstrument()
{
    m_Settings.ProbePointId = m_nProbe;
    if (!m_pInstrument)
        return;
    CInstrument& i = *m_pInstrument;
    ThermSettings& s = m_Settings;
    // Style 0 is a thermometer whatever its orientation. Any other style is a bar meter:
    // orientation 0 gives 5, vertical, and any other gives 6, horizontal.
    s.Kind = i.GetInt(Style) == 0 ? 4 : i.GetInt(Orientation) != 0 ? 6 : 5;
    s.Show3DBorder = i.GetInt(Border3D);
    s.Transparent = i.GetBool(Transparent) ? 1 : 0;
    s.BackgroundColor = thermColorOf(i, BackgroundColor);
    s.GlassColor = thermColorOf(i, GlassColor);
    s.BodyWidth = i.GetInt(BodyWidth);

    MinMaxSettings& m = s.MinMax;
    m.ShowMin = i.GetBool(ShowMin) ? 1 : 0;
    m.ShowMax = i.GetBool(ShowMax) ? 1 : 0;
    // 0 means no markers, 2 fixed markers, 1 markers that are not static. With both markers hidden
    // the static flag is not looked at.
    m.Mode = !m.ShowMin && !m.ShowMax ? 0 : i.GetBool(StaticMarkers) ? 2 : 1;
    m.MinMarker = i.GetDouble(MinMarker);
    m.MaxMarker = i.GetDouble(MaxMarker);
    m.MinMarkerColor = thermColorOf(i, MinMarkerColor);
    m.MaxMarkerColor = thermColorOf(i, MaxMarkerColor);

    ScaleSettings& c = s.Scale;
    // Folds two properties into one choice: 0 hidden, 1 top or left, 2 the other side. The first
    // scale stands for all three here.
    c.Position = !i.GetBool(ShowScale1) ? 0 : i.GetInt(ScaleTopLeft) != 0 ? 1 : 2;
    c.MajorTicks = i.GetInt(MajorTicks);
    c.MinorTicks = i.GetInt(MinorTicks);
    c.MajorTickColor = thermColorOf(i, MajorTickColor);
    c.MinorTickColor = thermColorOf(i, MinorTickColor);
    c.DecimalPlaces = i.GetInt(Decimals);
    c.LabelFont = i.GetText(LabelFont);
    c.LabelColor = thermColorOf(i, LabelColor);
    c.ReverseMotion = i.GetBool(Reverse) ? 1 : 0;
    c.ScaleMin = i.GetDouble(Min);
    c.ScaleMax = i.GetDouble(Max);
    c.OffsetFromEnds = i.GetInt(OffsetFromEnds);
    // The record's flag is the opposite of the instrument's auto scale.
    c.FixedScale = i.GetBool(AutoScale) ? 0 : 1;
    c.AutoDesiredTicks = i.GetInt(AutoDesiredTicks);
    c.AutoMaximumTicks = i.GetInt(AutoMaximumTicks);

    // An auto scale takes in the markers and the value at once; the record
    // keeps the range as it was read.
    if (i.GetBool(AutoScale)) {
        double lo = i.GetDouble(Min);
        double hi = i.GetDouble(Max);
        // The limits may be stored in reverse, and the widening below needs the smaller one first.
        if (hi < lo)
            std::swap(lo, hi);
        // For example, limits 0 and 100 with markers at 10 and 90 and a value of 120 widen to 0
        // and 120.
        for (const int id : {MinMarker, MaxMarker, Value}) {
            const double v = i.GetDouble(id);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        i.PutProperty(Min, lo);
        i.PutProperty(Max, hi);
        i.PutProperty(AutoScale, true);
    }
    // Only bar meters have an origin; for a thermometer the record's origin fields are not filled.
    if (s.Kind == 5 || s.Kind == 6) {
        c.OriginMode = i.GetInt(OriginMode) != 0 ? 1 : 0;
        c.Origin = i.GetDouble(Origin);
    }
    c.OffsetFromBody = i.GetInt(OffsetFromBody);
}

// Needs an instrument; ApplyToInstrument has checked for one before calling.
void CThermProperties::ApplyBodyWidth()
{
    const unsigned w = static_cast<unsigned>(m_Settings.BodyWidth);
    m_pInstrument->PutProperty(BodyWidth, static_cast<int>(w));
    // The size grows with each width: 0, 1, 2, 3, 4 and 5 give 2, 4, 6, 7, 8 and 10. Plain
    // doubling from 4 up would otherwise make 3 give 6, the same as 2.
    const unsigned size = w > 3 ? 2 * w : w == 3 ? 7 : 2 * w + 2;
    m_pInstrument->PutProperty(BodySize, static_cast<int>(size));
}

// Writes the whole record between begin and end of one update, so nothing between the two calls
// may return early.
void CThermProperties::ApplyToInstrument()
{
    if (!m_pInstrument)
        return;
    CInstrument& i = *m_pInstrument;
    const ThermSettings& s = m_Settings;
    const ScaleSettings& c = s.Scale;
    const MinMaxSettings& m = s.MinMax;
    i.Invoke(BeginUpdate, {});
    // Without a probe point the middle of the scale shows.
    if (s.ProbePointId <= 0)
        i.PutProperty(Value, (c.ScaleMin + c.ScaleMax) / 2);
    i.PutProperty(Border3D, s.Show3DBorder);
    i.PutProperty(Transparent, s.Transparent != 0);
    i.PutProperty(BackgroundColor, colorValue(s.BackgroundColor));
    i.PutProperty(GlassColor, colorValue(s.GlassColor));
    // Must follow the write of the value above. Without a probe point, a scale of 0 to 100 puts
    // the value at 50, so a threshold of 40 picks the alternate colour and one of 50 does not, as
    // only a higher value counts.
    const bool above = s.UseAlternateColor && i.GetDouble(Value) > s.Threshold;
    i.PutProperty(SignalColor, colorValue(above ? s.AlternateColor : s.SignalColor));
    ApplyBodyWidth();
    if (m.Mode == 0) {
        i.PutProperty(ShowMin, false);
        i.PutProperty(ShowMax, false);
        i.PutProperty(MinMarker, m.MinMarker);
        i.PutProperty(MaxMarker, m.MaxMarker);
    } else {
        i.PutProperty(ShowMin, m.ShowMin != 0);
        i.PutProperty(ShowMax, m.ShowMax != 0);
        // Static markers take their positions from the record. In the other mode the positions are
        // not written, so the instrument keeps those it has.
        if (m.Mode == 2) {
            i.PutProperty(StaticMarkers, true);
            i.PutProperty(MinMarker, m.MinMarker);
            i.PutProperty(MaxMarker, m.MaxMarker);
        } else {
            i.PutProperty(StaticMarkers, false);
        }
    }
    i.PutProperty(MinMarkerColor, colorValue(m.MinMarkerColor));
    i.PutProperty(MaxMarkerColor, colorValue(m.MaxMarkerColor));
    const bool shown = c.Position != 0;
    for (const int id : {ShowScale1, ShowScale2, ShowScale3})
        i.PutProperty(id, shown);
    // A hidden scale keeps its side, so the choice is not lost in the instrument.
    if (shown)
        i.PutProperty(ScaleTopLeft, c.Position == 1 ? 1 : 0);
    i.PutProperty(MajorTicks, c.MajorTicks);
    i.PutProperty(MinorTicks, c.MinorTicks);
    i.PutProperty(MajorTickColor, colorValue(c.MajorTickColor));
    i.PutProperty(MinorTickColor, colorValue(c.MinorTickColor));
    i.PutProperty(Decimals, c.DecimalPlaces);
    i.PutProperty(LabelFont, c.LabelFont);
    i.PutProperty(LabelColor, colorValue(c.LabelColor));
    i.PutProperty(Reverse, c.ReverseMotion != 0);
    i.PutProperty(OffsetFromEnds, c.OffsetFromEnds);
    if (c.FixedScale) {
        i.PutProperty(AutoScale, false);
        i.PutProperty(AutoScaleStyle, 1);
        i.PutProperty(Min, c.ScaleMin);
        i.PutProperty(Max, c.ScaleMax);
    } else {
        // The limits are not written for an auto scale, which leaves in place the range that
        // ReadInstrument widened.
        i.PutProperty(AutoScaleStyle, 0);
        i.PutProperty(AutoScale, true);
        i.PutProperty(AutoDesiredTicks, c.AutoDesiredTicks);
        i.PutProperty(AutoMaximumTicks, c.AutoMaximumTicks);
    }
    if (s.Kind != kThermKind) {
        // Any origin mode that is not 0 was read as 1 and goes back as 2.
        i.PutProperty(OriginMode, c.OriginMode != 0 ? 2 : 0);
        i.PutProperty(Origin, c.Origin);
    }
    i.PutProperty(OffsetFromBody, c.OffsetFromBody);
    i.Invoke(EndUpdate, {});
}

void CThermProperties::OnOK()
{
    // On a live page nothing is stored or applied; the dialog just closes.
    if (!IsEditMode()) {
        m_Sheet.RemovePages();
        accept();
        return;
    }
    // The probe point goes into the record before ApplyToInstrument, which decides by it whether
    // to show the middle of the scale.
    m_nProbe = SelectedProbeData(m_nProbe);
    m_Settings.ProbePointId = m_nProbe;
    // A page that refuses its input keeps the dialog open, with the instrument not yet touched.
    if (!m_Sheet.StoreSettings())
        return;
    // The pages edit only the record, so the caller's values are taken from it after they have
    // stored.
    m_bUseAlternate = m_Settings.UseAlternateColor;
    m_dThreshold = m_Settings.Threshold;
    m_crSignal = m_Settings.SignalColor;
    m_crAlternate = m_Settings.AlternateColor;
    ApplyToInstrument();
    const MinMaxSettings& mm = m_Settings.MinMax;
    const ScaleSettings& sc = m_Settings.Scale;
    const auto outside = [&sc](double v) { return v < sc.ScaleMin || v > sc.ScaleMax; };
    // Only static markers on a fixed scale are held to the range. With a scale of 0 to 100, a
    // marker at 100 passes and one at 100.5 brings the message and keeps the dialog open.
    if (mm.Mode == 2 && sc.FixedScale && (outside(mm.MinMarker) || outside(mm.MaxMarker))) {
        plat::ui::messageBox(QStringLiteral("Displayed min/max must be within scale"), QStringLiteral("Misconfiguration"),
                             plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
        return;
    }
    // The request is cleared before the call, so one press resets once, and only when the marker
    // check has passed.
    if (m_Settings.MinMax.ResetRequested && m_pInstrument) {
        m_Settings.MinMax.ResetRequested = 0;
        m_pInstrument->Invoke(ResetMinMax, {});
    }
    m_Sheet.RemovePages();
    accept();
}

// The result is 0 whether the user accepted or cancelled.
int RunThermProperties(CThermometer& meter, QWidget* parent, CControlsApp& app)
{
    CThermProperties dialog(parent, meter.Instrument(), app);
    dialog.m_nProbe = meter.m_ProbePoint;
    dialog.m_dThreshold = meter.m_ThresholdValue;
    dialog.m_crAlternate = static_cast<COLORREF>(meter.m_ColorAboveThreshold);
    dialog.m_crSignal = static_cast<COLORREF>(meter.m_ColorBelowThreshold);
    // The control's style is used as a flag: any value but 0 means the alternate colour is on, and
    // it returns as 0 or 1.
    dialog.m_bUseAlternate = meter.m_ControlStyle != 0 ? 1 : 0;
    dialog.m_Settings.Kind = meter.DialogKind();
    if (dialog.exec() == QDialog::Accepted) {
        meter.m_ProbePoint = dialog.m_nProbe;
        meter.m_ThresholdValue = dialog.m_dThreshold;
        meter.m_ColorAboveThreshold = static_cast<int>(dialog.m_crAlternate);
        meter.m_ColorBelowThreshold = static_cast<int>(dialog.m_crSignal);
        meter.m_ControlStyle = dialog.m_bUseAlternate != 0 ? 1 : 0;
        // Picks up what the dialog changed in the instrument itself, which the five members above
        // do not carry.
        meter.ReadBackFromInstrument();
    }
    return 0;
}

}  // namespace tsc
