/*
 * Holds a plot's axes, legend and channels, stores the channels' points, and thins them to what a
 * given number of columns can show. Points arrive through a channel's AddPoint or the model's
 * AddDataArray and end in insertPoint, which keeps them sorted by x and keeps a low and high
 * summary for each run of kBlock points. View picks the visible x range and thin uses the
 * summaries to skip most points. m_dataLock guards the channel list and the points; insertPoint
 * and thin rely on their callers holding it.
 */
#include "PlotModel.h"

#include "InstrumentIds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

namespace tsc {
namespace {

namespace plot = dispid::plot;

// Accepts the numeric and bool alternatives and converts them; a missing, empty or text argument
// throws. The size test comes first so that args[i] is not read past the end.
double numberArgument(const std::vector<InstrumentValue>& args, std::size_t i)
{
    if (i >= args.size() || std::holds_alternative<std::monostate>(args[i]) ||
        std::holds_alternative<std::string>(args[i]))
        throw std::invalid_argument("the plot needs a number here");
    return ValueAsDouble(args[i]);
}

// std::lower_bound calls its comparison with the element first and std::upper_bound with the value
// first, hence two functions for one ordering.
bool lessX(const PlotPoint& p, double x)
{
    return p.x < x;
}

bool xLess(double x, const PlotPoint& p)
{
    return x < p.x;
}

}  // namespace

CPlotChannel::CPlotChannel(CPlotModel& model, CInstrument& owner, int index)
    : CInstrumentObject(owner, plot::Channel, index), m_model(model)
{
}

int CPlotChannel::Invoke(int dispId, const std::vector<InstrumentValue>& args)
{
    if (dispId != plot::channel::AddPoint)
        return CInstrumentObject::Invoke(dispId, args);
    // Both arguments are converted before addPoint runs, so a bad one leaves the channel as it
    // was. addPoint has released the lock by the time the owner is told, so the owner may read the
    // model in response.
    m_model.addPoint(*this, numberArgument(args, 0), numberArgument(args, 1));
    Owner().ObjectChanged(*this);
    return 0;
}

// X is counted in days, so a span of 1/1440 is one minute. The defaults go in through
// ReplaceProperties, so the owner is not notified of them.
CPlotModel::CPlotModel(CInstrument& owner)
    : m_owner(owner),
      m_xAxis(owner, plot::XAxis, 0),
      m_yAxis(owner, plot::YAxis, 0),
      m_object5(owner, plot::Object5, 0),
      m_legend(owner, plot::Legend, 0),
      m_object95(owner, plot::Object95, 0)
{
    // A plot before anything is set: one minute of X from 0, Y from 0 to 100.
    m_xAxis.ReplaceProperties({{plot::axis::Min, 0.0}, {plot::axis::Span, 1.0 / 1440.0}, {plot::axis::LabelFormat, std::string("hh:nn:ss")}});
    m_yAxis.ReplaceProperties({{plot::axis::Min, 0.0}, {plot::axis::Span, 100.0}});
    m_legend.ReplaceProperties({{plot::legend::Shown, false}});
}

CPlotModel::~CPlotModel() = default;

int CPlotModel::DefaultColour(int index)
{
    // Red, yellow, lime, aqua, orange, fuchsia, white, light blue.
    static constexpr int kColours[] = {0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0x0080FF, 0xFF00FF, 0xFFFFFF, 0xFF8040};
    // The colours repeat after eight channels: index 8 gives 8 % 8 = 0, red again.
    return kColours[static_cast<std::size_t>(index) % std::size(kColours)];
}

// Only builds the channel; the caller adds it to the list. Names count from one while indices
// count from zero, so index 0 becomes "Channel 1".
std::unique_ptr<CPlotChannel> CPlotModel::makeChannel(int index)
{
    auto channel = std::make_unique<CPlotChannel>(*this, m_owner, index);
    const std::string name = "Channel " + std::to_string(index + 1);
    channel->ReplaceProperties({{plot::channel::Name, name},
                                {plot::channel::Title, name},
                                {plot::channel::Color, DefaultColour(index)},
                                {plot::channel::SymbolsShown, false}});
    return channel;
}

CInstrumentObject* CPlotModel::fixedObject(int dispId)
{
    switch (dispId) {
    case plot::XAxis:
        return &m_xAxis;
    case plot::YAxis:
        return &m_yAxis;
    case plot::Object5:
        return &m_object5;
    case plot::Legend:
        return &m_legend;
    case plot::Object95:
        return &m_object95;
    default:
        return nullptr;
    }
}

// The model keeps ownership of the object. A channel pointer is good only until that channel is
// removed or LoadObjects replaces the list, so do not hold it across those calls.
CInstrumentObject* CPlotModel::GetObject(int dispId, int index)
{
    if (dispId == plot::Channel) {
        std::lock_guard lock(m_dataLock);
        if (index < 0 || index >= static_cast<int>(m_channels.size()))
            return nullptr;
        return m_channels[static_cast<std::size_t>(index)].get();
    }
    return index == 0 ? fixedObject(dispId) : nullptr;
}


int CPlotModel::addChannel()
{
    // Size, limit and push share one lock, so two callers cannot be given the same index.
    std::lock_guard lock(m_dataLock);
    const int index = static_cast<int>(m_channels.size());
    if (index >= kMaxChannels)
        throw std::length_error("the plot has no room for another channel");
    m_channels.push_back(makeChannel(index));
    return index;
}

std::optional<int> CPlotModel::Invoke(int dispId, const std::vector<InstrumentValue>& args)
{
    switch (dispId) {
    case plot::AddChannel:
        return addChannel();
    case plot::RemoveChannel: {
        const double at = numberArgument(args, 0);
        std::lock_guard lock(m_dataLock);
        // Written as a negated range so that NaN, which fails both comparisons, is refused too. A
        // fraction is cut off below: with three channels, 2.9 removes channel 2 and 3.0 throws.
        if (!(at >= 0 && at < static_cast<double>(m_channels.size())))
            throw std::out_of_range("the plot has no such channel");
        m_channels.erase(m_channels.begin() + static_cast<std::ptrdiff_t>(at));
        // The stored index must equal the position, since SaveObjects writes it into the keys.
        // Removing channel 0 of three turns the old 1 and 2 into 0 and 1; their names and colours
        // stay.
        for (std::size_t i = 0; i < m_channels.size(); ++i)
            m_channels[i]->SetIndex(static_cast<int>(i));
        return 0;
    }
    case plot::ClearData: {
        std::lock_guard lock(m_dataLock);
        for (auto& c : m_channels) {
            c->m_points.clear();
            // The blocks refer to points by position, so they have to go together with them.
            c->m_blocks.clear();
        }
        return 0;
    }
    case plot::AddDataArray: {
        // x, then one value per channel in channel order.
        const double x = numberArgument(args, 0);
        // All values are checked before the first insert, so a bad one at the end cannot leave
        // some channels with the point and others without.
        for (std::size_t i = 1; i < args.size(); ++i)
            numberArgument(args, i);
        std::lock_guard lock(m_dataLock);
        // args holds at least x here, or numberArgument would have thrown, so the subtraction
        // cannot wrap. With x and three values for two channels, n is min(3, 2) = 2 and the third
        // value is dropped; channels beyond the values get no point.
        const std::size_t n = std::min(args.size() - 1, m_channels.size());
        for (std::size_t c = 0; c < n; ++c)
            insertPoint(*m_channels[c], x, ValueAsDouble(args[c + 1]));
        return 0;
    }
    default:
        // Tells the instrument that the method is not one of the model's.
        return std::nullopt;
    }
}

void CPlotModel::addPoint(CPlotChannel& channel, double x, double y)
{
    // insertPoint does not lock, because AddDataArray calls it repeatedly under a single lock;
    // this is the locked way in for one point.
    std::lock_guard lock(m_dataLock);
    insertPoint(channel, x, y);
}

// A point that cannot be placed on the axes is not kept.
void CPlotModel::insertPoint(CPlotChannel& channel, double x, double y)
{
    // NaN would also break the ordering by x that the binary searches depend on.
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    auto& points = channel.m_points;
    auto& blocks = channel.m_blocks;
    // The usual case, a point at or after the newest x, costs no search. Equal x values keep their
    // order of arrival, here as in the insertion below.
    if (points.empty() || x >= points.back().x) {
        points.push_back({x, y});
        const std::size_t i = points.size() - 1;
        // Position 0 opens the first block, so blocks.back() exists whenever the other branch
        // runs.
        if (i % kBlock == 0) {
            blocks.push_back({y, y, i, i});
        } else {
            CPlotChannel::Block& b = blocks.back();
            if (y < b.low)
                b = {y, b.high, i, b.highAt};
            if (y > b.high)
                b = {b.low, y, b.lowAt, i};
        }
        return;
    }
    // Out of order: after the points of the same x, and the blocks from
    // there on made again.
    const auto at = std::upper_bound(points.begin(), points.end(), x, xLess);
    const std::size_t i = static_cast<std::size_t>(at - points.begin());
    points.insert(at, {x, y});
    // Blocks that end before the insertion are still right; later ones have had their points
    // shifted by one. If kBlock were 4, an insertion at 6 would keep block 0 and rebuild from
    // point 4.
    blocks.resize(i / kBlock);
    for (std::size_t start = blocks.size() * kBlock; start < points.size(); start += kBlock) {
        CPlotChannel::Block b{points[start].y, points[start].y, start, start};
        for (std::size_t k = start + 1; k < std::min(start + kBlock, points.size()); ++k) {
            if (points[k].y < b.low)
                b = {points[k].y, b.high, k, b.highAt};
            if (points[k].y > b.high)
                b = {b.low, points[k].y, b.lowAt, k};
        }
        blocks.push_back(b);
    }
}

std::optional<InstrumentValue> CPlotModel::GetProperty(int dispId) const
{
    if (dispId != plot::ChannelCount)
        return std::nullopt;
    return InstrumentValue{ChannelCount()};
}

// Keys "<object>.<index>.<property>", the fixed objects first, then the
// channels in order.
std::string CPlotModel::SaveObjects() const
{
    std::string text;
    auto save = [&text](const CInstrumentObject& object) {
        const std::string prefix = std::to_string(object.DispId()) + "." + std::to_string(object.Index()) + ".";
        for (const auto& [id, value] : object.Properties())
            text += FormatPropertyLine(prefix + std::to_string(id), value);
    };
    for (const CInstrumentObject* object : {&m_xAxis, &m_yAxis, &m_object5, &m_legend, &m_object95})
        save(*object);
    std::lock_guard lock(m_dataLock);
    for (const auto& c : m_channels)
        save(*c);
    return text;
}

// The fixed objects take the loaded properties over theirs; the channels
// are made anew, as many as the highest index loaded, each from the
// properties of a new channel and those loaded. Points do not survive.
bool CPlotModel::LoadObjects(const std::vector<ObjectPropertyLine>& lines)
{
    // The lines are sorted into maps first, and the model is touched only after the last one has
    // passed, so a refused set changes nothing. If a property occurs twice, the later line wins.
    std::map<int, std::map<int, InstrumentValue>> fixed;
    std::map<int, std::map<int, InstrumentValue>> channels;
    for (const ObjectPropertyLine& line : lines) {
        if (line.object == plot::Channel) {
            // The upper limit also bounds how many channels are made below, since that number
            // comes from the highest index.
            if (line.index < 0 || line.index >= kMaxChannels)
                return false;
            channels[line.index][line.property] = line.value;
        } else if (line.index == 0 && fixedObject(line.object)) {
            fixed[line.object][line.property] = line.value;
        } else {
            return false;
        }
    }
    for (auto& [id, properties] : fixed) {
        CInstrumentObject* object = fixedObject(id);
        std::map<int, InstrumentValue> merged = object->Properties();
        for (auto& [property, value] : properties)
            merged[property] = std::move(value);
        object->ReplaceProperties(std::move(merged));
    }
    // Lines for indices 0 and 2 give 2 + 1 = 3 channels, the middle one with defaults only. No
    // channel lines at all leave the plot without channels.
    const int count = channels.empty() ? 0 : channels.rbegin()->first + 1;
    std::vector<std::unique_ptr<CPlotChannel>> made;
    for (int i = 0; i < count; ++i) {
        made.push_back(makeChannel(i));
        const auto it = channels.find(i);
        if (it == channels.end())
            continue;
        std::map<int, InstrumentValue> merged = made.back()->Properties();
        for (auto& [property, value] : it->second)
            merged[property] = std::move(value);
        made.back()->ReplaceProperties(std::move(merged));
    }
    // The new list is complete before the lock is taken, so other threads wait only for the
    // exchange and never see half of it.
    std::lock_guard lock(m_dataLock);
    m_channels = std::move(made);
    return true;
}

int CPlotModel::ChannelCount() const
{
    // Takes the lock itself; code in this class that already holds it reads m_channels.size()
    // directly.
    std::lock_guard lock(m_dataLock);
    return static_cast<int>(m_channels.size());
}

// Returns a copy, so the caller can go through it without the lock while points keep arriving. An
// index out of range gives an empty list.
std::vector<PlotPoint> CPlotModel::Points(int channel) const
{
    std::lock_guard lock(m_dataLock);
    if (channel < 0 || channel >= static_cast<int>(m_channels.size()))
        return {};
    return m_channels[static_cast<std::size_t>(channel)]->m_points;
}

PlotView CPlotModel::View(int columns) const
{
    PlotView view;
    view.xSpan = m_xAxis.GetDouble(plot::axis::Span);
    std::lock_guard lock(m_dataLock);
    double newest = -std::numeric_limits<double>::infinity();
    for (const auto& c : m_channels)
        if (!c->m_points.empty())
            newest = std::max(newest, c->m_points.back().x);
    // The window follows the newest point of all channels: newest 130 with a span of 100 shows 30
    // to 130. Only without points does the axis minimum count. back() is a channel's largest x
    // because its points are sorted.
    view.xMin = std::isfinite(newest) ? newest - view.xSpan : m_xAxis.GetDouble(plot::axis::Min);
    // When this is false, the traces still carry title, colour and symbols but no vertices, and
    // thin never divides by zero columns.
    const bool drawable = columns > 0 && view.xSpan > 0.0 && std::isfinite(view.xSpan) && std::isfinite(view.xMin);
    for (const auto& c : m_channels) {
        PlotTrace trace;
        trace.title = c->GetText(plot::channel::Title);
        trace.colour = c->GetInt(plot::channel::Color);
        trace.symbols = c->GetBool(plot::channel::SymbolsShown);
        trace.symbolStyle = c->GetInt(plot::channel::SymbolStyle);
        trace.symbolSize = c->GetInt(plot::channel::SymbolSize);
        if (drawable)
            thin(*c, view.xMin, view.xMin + view.xSpan, columns, trace.vertices);
        view.traces.push_back(std::move(trace));
    }
    return view;
}

void CPlotModel::thin(const CPlotChannel& channel, double x0, double x1, int columns, std::vector<PlotPoint>& out) const
{
    const auto& points = channel.m_points;
    const auto& blocks = channel.m_blocks;
    // The points inside the window are [lo, hi): lo is the first with x >= x0 and hi the first
    // with x > x1.
    const std::size_t lo = static_cast<std::size_t>(std::lower_bound(points.begin(), points.end(), x0, lessX) - points.begin());
    const std::size_t hi = static_cast<std::size_t>(std::upper_bound(points.begin(), points.end(), x1, xLess) - points.begin());
    out.reserve(4 * static_cast<std::size_t>(columns) + 2);
    // One neighbour outside each side is kept, so the line runs to the window's edges instead of
    // starting at the first visible point.
    if (lo > 0)
        out.push_back(points[lo - 1]);
    // One pass forward: each column takes the points before its end, whole
    // blocks by their summaries where the block's last point is still in
    // it, the others one by one; so the points are read in order and most
    // of them not at all.
    const double width = (x1 - x0) / columns;
    std::size_t i = lo;
    for (int c = 0; c < columns && i < hi; ++c) {
        const bool lastColumn = c + 1 == columns;
        // Computed from x0 each time so that rounding errors do not add up. From 0 to 100 in 4
        // columns, a point at 25 belongs to the second column; the last column ignores its end, so
        // a point at exactly 100 is kept.
        const double end = x0 + width * (c + 1);
        if (!lastColumn && points[i].x >= end)
            continue;
        CPlotChannel::Block e{points[i].y, points[i].y, i, i};
        std::size_t k = i + 1;
        while (k < hi) {
            // A summary may stand in only for a whole block inside both window and column; as the
            // points are sorted, checking its last x is enough.
            if (k % kBlock == 0 && k + kBlock <= hi && (lastColumn || points[k + kBlock - 1].x < end)) {
                const CPlotChannel::Block& b = blocks[k / kBlock];
                if (b.low < e.low)
                    e = {b.low, e.high, b.lowAt, e.highAt};
                if (b.high > e.high)
                    e = {e.low, b.high, e.lowAt, b.highAt};
                k += kBlock;
                continue;
            }
            if (!lastColumn && points[k].x >= end)
                break;
            if (points[k].y < e.low)
                e = {points[k].y, e.high, k, e.highAt};
            if (points[k].y > e.high)
                e = {e.low, points[k].y, e.lowAt, k};
            ++k;
        }
        // First, lowest, highest and last point keep the column's outline. Sorting restores x
        // order and equal neighbours are skipped: positions 10, 14, 12 and 14 become 10, 12, 14.
        std::size_t picks[] = {i, e.lowAt, e.highAt, k - 1};
        std::sort(std::begin(picks), std::end(picks));
        for (std::size_t p = 0; p < 4; ++p)
            if (p == 0 || picks[p] != picks[p - 1])
                out.push_back(points[picks[p]]);
        i = k;
    }
    if (hi < points.size())
        out.push_back(points[hi]);
}

std::unique_ptr<CInstrumentModel> MakePlotModel(CInstrument& owner)
{
    return std::make_unique<CPlotModel>(owner);
}

const CPlotModel* PlotModelOf(const CInstrument& instrument)
{
    // Gives null both for an instrument without a model and for one whose model is of another
    // type.
    return dynamic_cast<const CPlotModel*>(instrument.Model());
}

}  // namespace tsc
