#include "UpdateRules.h"

#include "ControlWindowList.h"
#include "ControlsApp.h"
#include "DecimalText.h"
#include "Gauges.h"
#include "InstrumentIds.h"
#include "LedIds.h"
#include "Leds.h"
#include "Meters.h"
#include "Plotter.h"
#include "ProcessGraphics.h"
#include "ScrollingChart.h"
#include "TextControls.h"
#include "ThermometerIds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace tsc {
namespace {

template <class T>
T& as(CVisualControl& control)
{
    return dynamic_cast<T&>(control);
}

ProbeReading reading(CInstrumentControl& control, const UpdateContext& ctx)
{
    return ctx.app.LookUpValue(control.m_ProbePoint, ctx.scanCount);
}

void put(CInstrumentControl& control, int dispId, const InstrumentValue& value)
{
    if (CInstrument* i = control.Instrument())
        i->PutProperty(dispId, value);
}

// The scale only widens.
void autoScale(CInstrumentControl& control, double value, int flagId, int minId, int maxId)
{
    CInstrument* i = control.Instrument();
    if (!i || !i->GetBool(flagId))
        return;
    const double minimum = i->GetDouble(minId);
    const double maximum = i->GetDouble(maxId);
    if (value < minimum) {
        i->PutProperty(minId, value);
        i->PutProperty(flagId, true);
    }
    if (value > maximum) {
        i->PutProperty(maxId, value);
        i->PutProperty(flagId, true);
    }
}

void flowRule(CFlowControl& control, const UpdateContext& ctx, int runningId, int speedId, bool runningFirst)
{
    const ProbeReading r = reading(control, ctx);
    if (!OnState(r, control.m_StopSpeed)) {
        put(control, runningId, false);
        return;
    }
    const int speed = (control.m_OnOff != 0 || r.dataType == kDigital)
                          ? 50
                          : FlowSpeed(PlainValue(r), control.m_StopSpeed, control.m_FullValue);
    if (runningFirst) {
        put(control, runningId, true);
        put(control, speedId, speed);
    } else {
        put(control, speedId, speed);
        put(control, runningId, true);
    }
}

// Truncated toward zero and held to what an int holds; no number gives 0.
int heldInt(double v)
{
    return std::isnan(v) ? 0 : static_cast<int>(std::clamp(std::trunc(v), double{INT32_MIN}, double{INT32_MAX}));
}

// Days since 30 December 1899 of the logger's wall time.
double automationDate(std::int64_t scanTime)
{
    return static_cast<double>(scanTime) / 86400.0 + 25569.0;
}

}  // namespace

int FlowSpeed(double value, double stopSpeed, double fullValue)
{
    // Equal speeds leave no range to run through: the control is at full.
    if (fullValue == stopSpeed)
        return 50;
    double ratio = (value - stopSpeed) / (fullValue - stopSpeed);
    // A ratio that is no number counts as none.
    if (std::isnan(ratio))
        ratio = 0.0;
    // A full value below the stop speed gives a negative ratio and a speed
    // beyond 2000, held to what an int holds.
    const double raw = ratio >= 1.0 ? 50.0 : 2000.0 - 1950.0 * ratio;
    return heldInt(std::floor((raw + 25.0) / 50.0) * 50.0);
}

void UpdateAngularGauge(CVisualControl& c, const UpdateContext& ctx)
{
    auto& g = as<CInstrumentControl>(c);
    const double v = ShownValue(reading(g, ctx));
    put(g, dispid::angular::Position, v);
    autoScale(g, v, dispid::angular::AutoScale, dispid::angular::Min, dispid::angular::Max);
}

void UpdateShapedLed(CVisualControl& c, const UpdateContext& ctx)
{
    auto& led = as<CShapedLed>(c);
    const int shape = led.InstrumentShape();
    CInstrument* i = led.Instrument();
    if (!i || shape < 0)
        return;
    i->PutProperty(LedShapeIdsOf(shape).on, OnState(reading(led, ctx), led.m_ThresholdValue));
}

void UpdateThermometer(CVisualControl& c, const UpdateContext& ctx)
{
    auto& t = as<CThermometer>(c);
    const double v = PlainValue(reading(t, ctx));
    put(t, thermid::Value, v);
    const bool above = v > t.m_ThresholdValue;
    put(t, thermid::SignalColor, above && t.m_ControlStyle != 0 ? t.m_ColorAboveThreshold : t.m_ColorBelowThreshold);
    autoScale(t, v, thermid::AutoScale, thermid::Min, thermid::Max);
}

void UpdatePipe(CVisualControl& c, const UpdateContext& ctx)
{
    flowRule(as<CPipe>(c), ctx, dispid::pipe::Running, dispid::pipe::Speed, true);
}

void UpdateMotor(CVisualControl& c, const UpdateContext& ctx)
{
    flowRule(as<CMotor>(c), ctx, dispid::motor::Running, dispid::motor::Speed, false);
}

void UpdateTogglingText(CVisualControl& c, const UpdateContext& ctx)
{
    auto& t = as<CTogglingTextButton>(c);
    t.SetState(OnState(reading(t, ctx), t.m_ThresholdValue) ? 1 : 0);
}

void UpdateValve(CVisualControl& c, const UpdateContext& ctx)
{
    auto& v = as<CValve>(c);
    const ProbeReading r = reading(v, ctx);
    const bool open = r.dataType == kFloat ? FloatValue(r.raw) != 0.0 : r.raw != 0;
    put(v, dispid::valve::Open, open);
}

void UpdateTank(CVisualControl& c, const UpdateContext& ctx)
{
    auto& t = as<CTank>(c);
    put(t, dispid::tank::Level, ShownValue(reading(t, ctx)));
}

void UpdateSpiralBarLed(CVisualControl& c, const UpdateContext& ctx)
{
    auto& l = as<CSpiralBarLed>(c);
    l.SetValue(ShownValue(reading(l, ctx)));
}

void UpdateLogGauge(CVisualControl& c, const UpdateContext& ctx)
{
    auto& g = as<CInstrumentControl>(c);
    const double v = PlainValue(reading(g, ctx));
    if (v != 0.0)
        put(g, dispid::loggauge::Position, v);
}

void UpdateAngularLogGauge(CVisualControl& c, const UpdateContext& ctx)
{
    auto& g = as<CInstrumentControl>(c);
    const double v = PlainValue(reading(g, ctx));
    if (v != 0.0)
        put(g, dispid::angularlog::Position, v);
}

void UpdateLinearGauge(CVisualControl& c, const UpdateContext& ctx)
{
    auto& g = as<CInstrumentControl>(c);
    const double v = ShownValue(reading(g, ctx));
    put(g, dispid::linear::Position, v);
    autoScale(g, v, dispid::linear::AutoScale, dispid::linear::Min, dispid::linear::Max);
}

void UpdateDigitalReadout(CVisualControl& c, const UpdateContext& ctx)
{
    auto& r = as<CInstrumentControl>(c);
    put(r, dispid::seg7::Value, ShownValue(reading(r, ctx)));
}

void UpdateIntegerLCD(CVisualControl& c, const UpdateContext& ctx)
{
    auto& r = as<CInstrumentControl>(c);
    put(r, dispid::seg7::IntegerValue, heldInt(ShownValue(reading(r, ctx))));
}

void UpdateClockLCD(CVisualControl& c, const UpdateContext& ctx)
{
    auto& r = as<CInstrumentControl>(c);
    if (CInstrument* i = r.Instrument())
        i->Invoke(dispid::seg7::ClockSetTime, {heldInt(ShownValue(reading(r, ctx)))});
}

void UpdateOdometer(CVisualControl& c, const UpdateContext& ctx)
{
    auto& o = as<CInstrumentControl>(c);
    put(o, dispid::odometer::Value, ShownValue(reading(o, ctx)));
}

void UpdatePlotter(CVisualControl& c, const UpdateContext& ctx)
{
    auto& plotter = as<CPlotter>(c);
    plotter.SetCurrentX(automationDate(ctx.scanTime));
    const int s = ctx.app.FindScanByTime(ctx.scanTime, true);
    if (s < 0)
        return;
    const int channels = plotter.GetChannelCount();
    for (int ch = 0; ch < channels; ++ch) {
        const int p = plotter.GetChannelProbePoint(ch);
        int raw = 0;
        const int k = ctx.app.FindProbeValueInScan(s, p, &raw);
        if (k < 0)
            continue;
        unsigned dataType = kFloat;
        ctx.app.GetProbePointInfoById(p, nullptr, &dataType);
        const double y = dataType == kDigital ? DigitalValue(raw)
                         : dataType == kFloat ? FloatValue(raw)
                                              : IntegerValue(raw);
        plotter.AddPlotPoint(ch, y);
    }
}

void UpdateScrollingChart(CVisualControl&, const UpdateContext& ctx)
{
    try {
        ctx.windows.UpdateScrollingChart(ctx.windowIndex, ctx.controlIndex, ctx.scanTime);
    } catch (...) {
        // A chart that fails keeps its rows; the pass goes on.
    }
}

int CControlWindowList::UpdateScrollingChart(int windowIndex, int controlIndex, std::int64_t scanTime)
{
    std::lock_guard lock(m_lock);
    auto* chart = dynamic_cast<CScrollingChart*>(ControlAt(windowIndex, controlIndex));
    if (!chart)
        return 4;
    const int n = m_app.FindScanByTime(scanTime, true);
    if (n < 0)
        return 4;
    std::vector<CChartColumn> columns;
    if (const int result = chart->GetColumns(columns))
        return result;
    const int cap = chart->GetLineCap();
    // Without columns there is nothing to write; the chart keeps its place.
    if (columns.empty() || cap <= 0)
        return 0;

    const std::int64_t serial0 = m_app.GetScanSerial(0);
    const std::int64_t last = chart->GetLastRow();
    std::int64_t first = last < 0 ? -1 : last - serial0;
    if (cap < n - first)
        first = n - cap + 1;
    if (first < 0)
        first = 0;
    const std::int64_t start = m_app.GetStartTime();
    std::vector<std::string> cells(columns.size());
    for (std::int64_t i = first; i <= n; ++i) {
        const std::int64_t t = m_app.GetScanTime(static_cast<int>(i));
        if (t < 0)
            return 4;
        for (std::size_t j = 0; j < columns.size(); ++j) {
            const CChartColumn& col = columns[j];
            char text[128];
            if (col.m_nDataType == CChartColumn::kDateTime) {
                const std::time_t tt = static_cast<std::time_t>(t);
                std::tm fields{};
                ::gmtime_r(&tt, &fields);
                std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", fields.tm_mon + 1, fields.tm_mday,
                              fields.tm_year % 100, fields.tm_hour, fields.tm_min, fields.tm_sec);
                cells[j] = text;
            } else if (col.m_nDataType == CChartColumn::kElapsed) {
                std::snprintf(text, sizeof text, "%lld", static_cast<long long>(t - start));
                cells[j] = text;
            } else {
                int raw = 0;
                if (m_app.FindProbeValueInScan(static_cast<int>(i), col.m_nProbe, &raw) < 0) {
                    cells[j] = std::string(col.m_nColumnWidth > 2 ? static_cast<std::size_t>(col.m_nColumnWidth - 2) : 0,
                                           ' ');
                } else if (col.m_nDataType == kDigital) {
                    cells[j] = raw != 0 ? "   High" : "    Low";
                } else if (col.m_nDataType == kFloat) {
                    cells[j] = decimal::FormatFixed(FloatValue(raw), 6);
                } else {
                    std::snprintf(text, sizeof text, "%7d", raw);
                    cells[j] = text;
                }
            }
        }
        int length = 0;
        chart->AppendRows(cells, &length);
    }
    const std::int64_t next = m_app.GetScanSerial(n) + 1;
    chart->SetLastRow(std::max(last, next));
    chart->ScrollToEnd();
    return 0;
}

}  // namespace tsc
