#pragma once
// The plot instrument's model: its X and Y axes, its legend, two objects of
// settings only, and its channels with their points. The objects and their
// properties go into the plot's property set; the points are data and stay
// out of it.
//
// Points are kept in X order, with the least and greatest Y of every block
// of 16, so that the drawing, thinned to the plot's pixel columns, finds
// the points in view and each column's extremes without walking every
// point held. The data lock guards the channel list and the points; it is
// a leaf: nothing else is taken while it is held.

#include "InstrumentObject.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tsc {

class CPlotModel;

struct PlotPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const PlotPoint&) const = default;
};

class CPlotChannel : public CInstrumentObject {
public:
    CPlotChannel(CPlotModel& model, CInstrument& owner, int index);

    // Method 34 (x, y): adds the point.
    int Invoke(int dispId, const std::vector<InstrumentValue>& args) override;

private:
    friend class CPlotModel;
    // The least and the greatest y of a block, and where they are.
    struct Block {
        double low;
        double high;
        std::size_t lowAt;
        std::size_t highAt;
    };

    CPlotModel& m_model;
    // Under the model's data lock.
    std::vector<PlotPoint> m_points;
    std::vector<Block> m_blocks;
};

// One channel as the drawing sees it.
struct PlotTrace {
    std::string title;
    int colour = 0;  // 0x00BBGGRR
    bool symbols = false;
    int symbolStyle = 0;
    int symbolSize = 0;
    std::vector<PlotPoint> vertices;  // in X order
};

// What is in view: the X range ends at the newest point (or, with no
// point, starts at the X axis minimum) and spans the X axis span.
struct PlotView {
    double xMin = 0.0;
    double xSpan = 0.0;
    std::vector<PlotTrace> traces;
};

class CPlotModel : public CInstrumentModel {
public:
    static constexpr int kMaxChannels = 1024;
    static constexpr std::size_t kBlock = 16;

    explicit CPlotModel(CInstrument& owner);
    ~CPlotModel() override;

    CInstrumentObject* GetObject(int dispId, int index) override;
    std::optional<int> Invoke(int dispId, const std::vector<InstrumentValue>& args) override;
    std::optional<InstrumentValue> GetProperty(int dispId) const override;
    std::string SaveObjects() const override;
    bool LoadObjects(const std::vector<ObjectPropertyLine>& lines) override;

    const CInstrumentObject& XAxis() const { return m_xAxis; }
    const CInstrumentObject& YAxis() const { return m_yAxis; }
    const CInstrumentObject& Legend() const { return m_legend; }

    int ChannelCount() const;
    std::vector<PlotPoint> Points(int channel) const;
    // The channels in view, each thinned to columns: of the points in each
    // column the first, the least, the greatest and the last, with the
    // points just outside the range on either side.
    PlotView View(int columns) const;

    // The colour and name the plot gives a new channel.
    static int DefaultColour(int index);

private:
    friend class CPlotChannel;
    void addPoint(CPlotChannel& channel, double x, double y);
    // Under the data lock.
    void insertPoint(CPlotChannel& channel, double x, double y);
    int addChannel();
    std::unique_ptr<CPlotChannel> makeChannel(int index);
    void thin(const CPlotChannel& channel, double x0, double x1, int columns, std::vector<PlotPoint>& out) const;
    CInstrumentObject* fixedObject(int dispId);

    CInstrument& m_owner;
    CInstrumentObject m_xAxis;
    CInstrumentObject m_yAxis;
    CInstrumentObject m_object5;
    CInstrumentObject m_legend;
    CInstrumentObject m_object95;
    mutable std::mutex m_dataLock;
    std::vector<std::unique_ptr<CPlotChannel>> m_channels;
};

std::unique_ptr<CInstrumentModel> MakePlotModel(CInstrument& owner);
// The plot model of an instrument; null for another kind.
const CPlotModel* PlotModelOf(const CInstrument& instrument);

}  // namespace tsc
