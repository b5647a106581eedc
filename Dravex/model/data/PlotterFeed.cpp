#include "PlotterFeed.h"

#include "ControlLibrary.h"

void PlotterFeed::OnChannels(const std::vector<PlotChannel>& channels)
{
    for (std::size_t k = 0; k < channels.size(); ++k) {
        int channel = static_cast<int>(k);
        m_Library.AddPlotterChannel(m_Window, m_Control, &channel, channels[k].name);
        m_Library.AddProbePoint(channel, channels[k].name, channels[k].units, kFloatingPoint, 0);
    }
}

void PlotterFeed::OnRow(double time, const std::vector<double>& values)
{
    m_Library.AddDataArray(m_Window, m_Control, time, values.data(), static_cast<int>(values.size()));
}
