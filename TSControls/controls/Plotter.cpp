#include "Plotter.h"

namespace tsc {

int CPlotter::IsTrendControl(int* flag)
{
    if (flag)
        *flag = 1;
    return 0;
}

int CPlotter::SetFilename(const char* text)
{
    m_strTitle = text ? text : "";
    Repaint();
    return 0;
}

int CPlotter::FlushProbeData()
{
    std::lock_guard lock(m_lock);
    for (Channel& c : m_channels)
        c.points.clear();
    return 0;
}

int CPlotter::AddDataArray(double x, const double* values, int count)
{
    std::lock_guard lock(m_lock);
    if (!values || count <= 0)
        return 0;
    const std::size_t n = std::min(static_cast<std::size_t>(count), m_channels.size());
    for (std::size_t c = 0; c < n; ++c)
        m_channels[c].points.emplace_back(x, values[c]);
    return 0;
}

int CPlotter::AddPlotterChannel(int* channel, const char* name)
{
    std::lock_guard lock(m_lock);
    m_channels.push_back({name ? name : "", 0, {}});
    if (channel)
        *channel = static_cast<int>(m_channels.size()) - 1;
    return 0;
}

int CPlotter::ChannelCount()
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_channels.size());
}

void CPlotter::SetCurrentX(double x)
{
    std::lock_guard lock(m_lock);
    m_dCurrentX = x;
}

int CPlotter::GetChannelProbePoint(int channel)
{
    std::lock_guard lock(m_lock);
    if (channel < 0 || channel >= static_cast<int>(m_channels.size()))
        return 0;
    return m_channels[static_cast<std::size_t>(channel)].probe;
}

void CPlotter::SetChannelProbePoint(int channel, int probe)
{
    std::lock_guard lock(m_lock);
    if (channel >= 0 && channel < static_cast<int>(m_channels.size()))
        m_channels[static_cast<std::size_t>(channel)].probe = probe;
}

int CPlotter::AddPlotPoint(int channel, double y)
{
    std::lock_guard lock(m_lock);
    try {
        if (channel < 0 || channel >= static_cast<int>(m_channels.size()))
            return -1;
        m_channels[static_cast<std::size_t>(channel)].points.emplace_back(m_dCurrentX, y);
        return 0;
    } catch (...) {
        return -1;
    }
}

std::vector<CPlotter::Channel> CPlotter::Channels()
{
    std::lock_guard lock(m_lock);
    return m_channels;
}

}  // namespace tsc
