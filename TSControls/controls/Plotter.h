#pragma once
// The plotter: named channels, each bound to a probe point, that collect
// (x, y) points. Its lists have a lock of their own, taken inside the
// library's locks.

#include "InstrumentControl.h"

#include <mutex>
#include <utility>
#include <vector>

namespace tsc {

class CPlotter : public CInstrumentControl {
public:
    struct Channel {
        std::string name;
        int probe = 0;
        std::vector<std::pair<double, double>> points;
    };

    CPlotter() : CInstrumentControl(SetupOfType(7)) {}

    int IsTrendControl(int* flag) override;
    int SetFilename(const char* text) override;
    int FlushProbeData() override;
    int AddDataArray(double x, const double* values, int count) override;
    int AddPlotterChannel(int* channel, const char* name) override;

    int ChannelCount();
    void SetCurrentX(double x);
    // 0 for a channel out of range.
    int GetChannelProbePoint(int channel);
    void SetChannelProbePoint(int channel, int probe);
    int AddPlotPoint(int channel, double y);
    std::vector<Channel> Channels();
    const std::string& Title() const { return m_strTitle; }

private:
    std::mutex m_lock;
    std::vector<Channel> m_channels;
    double m_dCurrentX = 0.0;
    std::string m_strTitle;
};

}  // namespace tsc
