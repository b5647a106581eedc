/*
 * Drives a plot instrument and keeps beside it a list of probe bindings indexed like the plot's
 * channels. Once SetCurrentX has stored an X, AddPlotPoint pairs it with one channel's y; a host
 * can instead add channels of its own and whole rows. BuildValuesXml and LoadValuesXml carry the
 * bindings, threshold and X span to and from the settings text, and ControlElementRead then fills
 * up the list. The channel mutex is not recursive, so removeFromPlot and PlotChannelCount, which
 * run under it, take no lock themselves.
 */
#include "Plotter.h"

#include "AsciiCase.h"
#include "Cp1252.h"
#include "DecimalText.h"
#include "InstrumentIds.h"
#include "InstrumentObject.h"
#include "XmlParser.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace tsc {
namespace {


// The plot's property set has "<None>" where the settings carry "#None#":
// both six characters, so a text keeps its length.
constexpr char kNone[] = "<None>";
constexpr char kNoneInSettings[] = "#None#";

// Overwrites in place, without moving the rest of the text or its terminator. The two strings must
// be equally long, because the length of from also decides how many bytes are read from to.
void replaceSameLength(char* text, const char* from, const char* to)
{
    const std::size_t n = std::strlen(from);
    for (char* at = std::strstr(text, from); at; at = std::strstr(at + n, from))
        std::memcpy(at, to, n);
}

// Turns a missing object into an exception, so callers can chain puts without testing each
// pointer. AddPlotterChannel and AddPlotPoint catch it; PutCreationDefaults lets it pass to its
// caller.
CInstrumentObject& objectOf(CInstrument& plot, int dispId, int index = 0)
{
    if (CInstrumentObject* o = plot.GetObject(dispId, index))
        return *o;
    throw std::out_of_range("the plot has no object " + std::to_string(dispId));
}

bool plotterSameName(const std::string& tag, const char* name)
{
    return EqualsAsciiNoCase(tag, name);
}

}  // namespace

CPlotter::CPlotter() : CInstrumentControl(SetupOfType(7)) {}

int CPlotter::Create(std::intptr_t parent, unsigned childId)
{
    using namespace dispid::plot;
    // A failure of the base class is handed back unchanged, and the plot is then left alone.
    const int result = CInstrumentControl::Create(parent, childId);
    // Once more after the window shows.
    if (result == 0 && Plot())
        Plot()->PutProperty(Setting133, true);
    return result;
}

// In this order; the plot's window size is put last but two.
void CPlotter::PutCreationDefaults()
{
    using namespace dispid::plot;
    CInstrument& plot = *Plot();
    plot.PutProperty(BackColor, 0xC8B4B4);
    plot.PutProperty(TitleText, std::string("Untitled Plotter"));
    CInstrumentObject& x = objectOf(plot, XAxis);
    x.PutProperty(axis::Min, 0.0);
    x.PutProperty(axis::Span, 1.0 / 1440.0);  // one minute, in days
    // These two describe the span just put on the axis: SpanInDays(1, 1) is 1 * 60 / 86400, which
    // equals 1/1440. Change one and the saved value no longer matches the axis.
    m_XAxisValue = 1;
    m_XAxisUnits = 1;
    x.PutProperty(axis::Setting24, 3);
    x.PutProperty(axis::LabelFormat, std::string("hh:nn:ss"));
    CInstrumentObject& y = objectOf(plot, YAxis);
    y.PutProperty(axis::Min, 0.0);
    y.PutProperty(axis::Span, 100.0);
    objectOf(plot, Legend).PutProperty(legend::Setting30, false);
    objectOf(plot, Object95).PutProperty(Object95Setting, false);
    x.PutProperty(axis::Setting51, false);
    y.PutProperty(axis::Setting51, false);
    objectOf(plot, Object5).PutProperty(Object5Setting, false);
    plot.PutProperty(Setting68, false);
    plot.Invoke(Prepare, {});
    plot.PutProperty(Setting45, true);
    plot.PutProperty(Setting44, 0);
    plot.PutProperty(Setting133, true);
    plot.PutProperty(Height, 300);
    plot.PutProperty(Width, 400);
    plot.PutProperty(Setting42, 30);
    plot.PutProperty(Setting132, true);
}

int CPlotter::IsTrendControl(int* flag)
{
    if (flag)
        *flag = 1;
    return 0;
}

int CPlotter::GetExtendedSettingsString(char* buffer, int length)
{
    const int result = CInstrumentControl::GetExtendedSettingsString(buffer, length);
    // Only a successful call is taken to have left a terminated text in the buffer. LoadValuesXml
    // makes the opposite replacement before it hands the settings back to the plot.
    if (result == 0 && buffer && length > 0)
        replaceSameLength(buffer, kNone, kNoneInSettings);
    return result;
}

// The title is a text, given as every text a host gives (TSControls.h);
// the image control's file name by the same call is a path, which passes
// unchanged.
int CPlotter::SetFilename(const char* text)
{
    using namespace dispid::plot;
    if (Plot())
        Plot()->PutProperty(TitleText, Utf8OrCp1252Lines(text ? text : ""));
    return 0;
}

int CPlotter::FlushProbeData()
{
    using namespace dispid::plot;
    if (Plot())
        Plot()->Invoke(ClearData, {});
    return 0;
}

int CPlotter::AddDataArray(double x, const double* values, int count)
{
    std::lock_guard lock(m_channelLock);
    try {
        if (!Plot())
            return -1;
        // The braces make a row holding x as its first element; the y values follow. With x = 2.5
        // and values 7 and 8 the row is 2.5, 7, 8. Null values leave x alone in it.
        std::vector<InstrumentValue> row{x};
        for (int i = 0; values && i < count; ++i)
            row.emplace_back(values[i]);
        Plot()->Invoke(dispid::plot::AddDataArray, row);
        return 0;
    } catch (...) {
        return -1;
    }
}

// Adds a channel to the plot but no entry to m_channels, so GetChannelProbePoint answers 0 for it
// unless an entry with that index exists.
int CPlotter::AddPlotterChannel(int* channel, const char* name)
{
    using namespace dispid::plot;
    std::lock_guard lock(m_channelLock);
    try {
        if (!Plot())
            return -1;
        CInstrument& plot = *Plot();
        plot.PutProperty(dispid::Enabled, true);
        const int index = plot.Invoke(AddChannel, {});
        // The index is handed out before the names are put, so a caller may find it set even when
        // a later put throws and the answer is -1.
        if (channel)
            *channel = index;
        CInstrumentObject& c = objectOf(plot, Channel, index);
        const std::string text = name ? name : "";
        c.PutProperty(channel::HostAdded, true);
        c.PutProperty(channel::Name, text);
        c.PutProperty(channel::Title, text);
        return 0;
    } catch (...) {
        return -1;
    }
}

int CPlotter::GetChannelCount()
{
    std::lock_guard lock(m_channelLock);
    return static_cast<int>(m_channels.size());
}

int CPlotter::GetChannelProbePoint(int channel)
{
    std::lock_guard lock(m_channelLock);
    // The bound is the entry list, not the plot's channel count, which may be larger.
    if (channel < 0 || channel >= static_cast<int>(m_channels.size()))
        return 0;
    return m_channels[static_cast<std::size_t>(channel)].probe;
}

int CPlotter::AddPlotPoint(int channel, double y)
{
    using namespace dispid::plot;
    std::lock_guard lock(m_channelLock);
    try {
        CInstrument* plot = Plot();
        // The plot's own count is checked first, so a channel that has an entry but no trace is
        // passed over without an exception.
        if (plot && channel >= 0 && channel < plot->GetInt(ChannelCount))
            objectOf(*plot, Channel, channel).Invoke(channel::AddPoint, {CurrentX(), y});
    } catch (...) {
        // The plot keeps what it had; the update goes on.
    }
    return 0;
}

int CPlotter::AddPlotChannel()
{
    using namespace dispid::plot;
    std::lock_guard lock(m_channelLock);
    try {
        return Plot() ? Plot()->Invoke(AddChannel, {}) : -1;
    } catch (...) {
        return -1;
    }
}

// Swallows the plot's refusal so that DeleteChannel still reaches the removal of the entry.
void CPlotter::removeFromPlot(int channel)
{
    using namespace dispid::plot;
    try {
        if (Plot())
            Plot()->Invoke(RemoveChannel, {channel});
    } catch (...) {
        // A channel the plot does not have.
    }
}

void CPlotter::RemovePlotChannel(int channel)
{
    std::lock_guard lock(m_channelLock);
    removeFromPlot(channel);
}

void CPlotter::AppendChannelEntry(int probe)
{
    std::lock_guard lock(m_channelLock);
    m_channels.push_back({probe});
}

void CPlotter::SetChannelProbePoint(int channel, int probe)
{
    std::lock_guard lock(m_channelLock);
    if (channel >= 0 && channel < static_cast<int>(m_channels.size()))
        m_channels[static_cast<std::size_t>(channel)].probe = probe;
}

// Both removals happen under one hold of the lock, so no other locked call sees the plot and the
// list out of step. Later entries move down: from probes 5, 7, 9, deleting channel 1 leaves 5, 9.
void CPlotter::DeleteChannel(int channel)
{
    std::lock_guard lock(m_channelLock);
    removeFromPlot(channel);
    // The entry goes all the same.
    if (channel >= 0 && channel < static_cast<int>(m_channels.size()))
        m_channels.erase(m_channels.begin() + channel);
}

int CPlotter::PlotChannelCount()
{
    using namespace dispid::plot;
    return Plot() ? Plot()->GetInt(ChannelCount) : 0;
}

int CPlotter::MaxSpanValue(int unit)
{
    if (unit < 0 || unit > 3)
        return 0;
    // For minutes this is 4294967295 / 60 = 71582788, for days 49710. Seconds would give
    // 4294967295, which does not fit an int, so the next line limits it to INT_MAX.
    const std::uint64_t most = UINT32_MAX / static_cast<std::uint64_t>(kUnitSeconds[unit]);
    return static_cast<int>(std::min<std::uint64_t>(most, INT_MAX));
}

double CPlotter::SpanInDays(int value, int unit)
{
    if (unit < 0 || unit > 3)
        return 0.0;
    // The multiplication is done in double, so a large value cannot overflow an int. For example,
    // 90 minutes are 90 * 60 / 86400 = 0.0625 days.
    return static_cast<double>(value) * kUnitSeconds[unit] / 86400.0;
}

// Only adds, never removes: with two entries and four plot channels, two unbound entries follow;
// with more entries than channels nothing changes.
void CPlotter::extendEntries()
{
    std::lock_guard lock(m_channelLock);
    const int channels = PlotChannelCount();
    while (static_cast<int>(m_channels.size()) < channels)
        m_channels.push_back({});
}

// The whole document under the channel lock, the property set's save
// included.
std::string CPlotter::BuildValuesXml()
{
    std::lock_guard lock(m_channelLock);
    CXmlParser xml;
    xml.AddElement("VALUES");
    // Entries are joined in channel order, unbound ones included, because the position is what
    // ties a probe to its channel: 3, none, 7 becomes "3,0,7".
    std::string probes;
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        if (i)
            probes += ',';
        probes += std::to_string(m_channels[i].probe);
    }
    xml.AddChildElement("ProbePoints", probes.c_str());
    xml.AddChildElement("ThresholdValue", decimal::Format(m_ThresholdValue).c_str());
    xml.AddChildElement("XAxisValue", std::to_string(m_XAxisValue).c_str());
    xml.AddChildElement("XAxisUnits", std::to_string(m_XAxisUnits).c_str());
    AddExtendedSettings(xml);
    return xml.GetDocument();
}

int CPlotter::LoadValuesXml(const std::string& text)
{
    CXmlParser xml;
    if (!OpenValuesDocument(xml, text))
        return 0;
    while (xml.FindElement()) {
        const std::string tag = xml.GetTagName();
        std::string data = xml.GetData();
        if (plotterSameName(tag, "ProbePoints")) {
            // An empty list is saved as an empty text. Without this test the loop below would read
            // it as one piece and append an entry for probe 0.
            if (data.empty())
                continue;
            // Each piece between commas becomes one entry, and an empty or non-numeric piece
            // becomes 0, so "3,,7" gives 3, 0, 7. AppendChannelEntry locks for each entry, so the
            // lock must not be held here.
            for (std::size_t start = 0;;) {
                const std::size_t comma = data.find(',', start);
                const std::string piece = data.substr(start, comma == std::string::npos ? comma : comma - start);
                AppendChannelEntry(std::atoi(piece.c_str()));
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        } else if (plotterSameName(tag, "ThresholdValue")) {
            m_ThresholdValue = decimal::Leading(data);
        } else if (plotterSameName(tag, "XAxisValue")) {
            m_XAxisValue = std::atoi(data.c_str());
        } else if (plotterSameName(tag, "XAxisUnits")) {
            m_XAxisUnits = std::atoi(data.c_str());
        } else if (plotterSameName(tag, "ExtendedSettings")) {
            // The plot knows only its own spelling, so the text is turned back before it is
            // loaded.
            replaceSameLength(data.data(), kNoneInSettings, kNone);
            LoadExtendedSettings(data);
        }
    }
    return 0;
}

void CPlotter::ControlElementRead(bool settingsRead)
{
    if (settingsRead)
        extendEntries();
}

}  // namespace tsc
