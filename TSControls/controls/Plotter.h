#pragma once
// The plotter: a strip chart on the plot instrument, one trace per channel
// against time. Channel i of the plot may have entry i in the plotter's
// channel list, which binds it to a probe point; channels a host adds
// itself have none and receive only the host's own rows. The channel lock
// guards the list and every channel operation on the plot; it is the
// innermost of the library's locks (the plot's own data lock aside).

#include "InstrumentControl.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace tsc {

// The probe point a plot channel is bound to; 0 for none.
struct PlotterChannel {
    int probe = 0;
};

class CPlotter : public CInstrumentControl {
public:
    // The X span's units: seconds, minutes, hours, days.
    static constexpr int kUnitSeconds[] = {1, 60, 3600, 86400};

    CPlotter();

    int Create(std::intptr_t parent, unsigned childId) override;
    int IsTrendControl(int* flag) override;
    int GetExtendedSettingsString(char* buffer, int length) override;
    int SetFilename(const char* text) override;
    int FlushProbeData() override;
    // values[c] is channel c's y at x; -1 when the plot refuses the row.
    int AddDataArray(double x, const double* values, int count) override;
    int AddPlotterChannel(int* channel, const char* name) override;

    std::string BuildValuesXml() override;
    int LoadValuesXml(const std::string& text) override;

    // The value update.
    void SetCurrentX(double x) { m_dCurrentX.store(x); }
    double CurrentX() const { return m_dCurrentX.load(); }
    // The number of channel entries.
    int GetChannelCount();
    // 0 for an index without an entry.
    int GetChannelProbePoint(int channel);
    // A point (current X, y) on the plot's channel; nothing for a channel
    // the plot does not have. Answers 0.
    int AddPlotPoint(int channel, double y);

    // The property dialog, each step under the channel lock.
    // A new plot channel's index; -1 when the plot refuses.
    int AddPlotChannel();
    void RemovePlotChannel(int channel);
    void AppendChannelEntry(int probe);
    void SetChannelProbePoint(int channel, int probe);
    // Removes the plot's channel and its entry, when it has one.
    void DeleteChannel(int channel);
    // The plot's channel count; 0 without a plot.
    int PlotChannelCount();
    // The largest X span value of a unit (0 to 3) whose seconds fit 32
    // bits; and a span of value units in days.
    static int MaxSpanValue(int unit);
    static double SpanInDays(int value, int unit);

    CInstrument* Plot() const { return Instrument(); }

    double m_ThresholdValue = 0.0;
    int m_XAxisValue = 0;
    int m_XAxisUnits = 0;

protected:
    void PutCreationDefaults() override;
    // The entries grow to the plot's channels once the Settings child of a
    // Control element has been read.
    void ControlElementRead(bool settingsRead) override;

private:
    // Gives the list as many entries as the plot has channels.
    void extendEntries();
    // Under the channel lock.
    void removeFromPlot(int channel);

    std::mutex m_channelLock;
    std::vector<PlotterChannel> m_channels;
    std::atomic<double> m_dCurrentX{0.0};
};

}  // namespace tsc
