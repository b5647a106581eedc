#include "PlotterFeed.h"

#include "ControlLibrary.h"

void PlotterFeed::OnChannels(const std::vector<PlotChannel>& channels)
{
    // The library takes its texts as UTF-8.
    for (std::size_t k = 0; k < channels.size(); ++k) {
        int channel = static_cast<int>(k);
        const std::string name = channels[k].name.ToUtf8();
        m_Library.AddPlotterChannel(m_Window, m_Control, &channel, name);
        m_Library.AddProbePoint(channel, name, channels[k].units.ToUtf8(), kFloatingPoint, 0);
    }
}

void PlotterFeed::OnRow(double time, const std::vector<double>& values)
{
    m_Library.AddDataArray(m_Window, m_Control, time, values.data(), static_cast<int>(values.size()));
}
