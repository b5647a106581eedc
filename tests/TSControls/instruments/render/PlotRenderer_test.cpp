// The plot's drawing read at fixed points: a trace's colour where a point
// is plotted, the backgrounds, a reversed and an empty Y range, symbols,
// thinning, and the axis' time labels.

#include "Instrument.h"
#include "InstrumentIds.h"
#include "InstrumentObject.h"
#include "PlotModel.h"
#include "QtTestApp.h"
#include "render/InstrumentRenderer.h"
#include "render/PlotRenderer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tsc;
namespace plot = dispid::plot;

constexpr double kT0 = 45000.5;  // 15 March 2023, noon
const QRectF kRect(0, 0, 400, 300);

class PlotDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtTestApp();
        m_plot.PutProperty(plot::BackColor, 0xC8B4B4);
        m_plot.PutProperty(plot::TitleShown, false);
        Axis(plot::XAxis).PutProperty(plot::axis::Span, 60.0 / 86400.0);
        EXPECT_EQ(m_plot.Invoke(plot::AddChannel, {}), 0);
        Channel().PutProperty(plot::channel::Color, 0x000000FF);
    }
    CInstrumentObject& Axis(int id) { return *m_plot.GetObject(id, 0); }
    CInstrumentObject& Channel() { return *m_plot.GetObject(plot::Channel, 0); }
    void Point(double seconds, double y) { Channel().Invoke(plot::channel::AddPoint, {kT0 + seconds / 86400.0, y}); }
    QImage Draw()
    {
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintInstrument(painter, kRect, &m_plot, "Plotter");
        return image;
    }
    // The pixel of (seconds, y) as the drawing places it.
    QPoint At(double seconds, double y)
    {
        const PlotLayout layout = LayOutPlot(kRect, m_plot);
        const PlotView view = PlotModelOf(m_plot)->View(1);
        const QPointF p = PlotPointToPixel(layout, view.xMin, view.xSpan, Axis(plot::YAxis).GetDouble(plot::axis::Min),
                                           Axis(plot::YAxis).GetDouble(plot::axis::Span), kT0 + seconds / 86400.0, y);
        return p.toPoint();
    }
    static bool IsRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
    // A one-pixel line lands on the row the place rounds to or next to it.
    static bool RedAt(const QImage& image, QPoint p)
    {
        return IsRed(image.pixelColor(p)) || IsRed(image.pixelColor(p + QPoint(0, -1))) ||
               IsRed(image.pixelColor(p + QPoint(0, 1)));
    }
    static int RedInside(const QImage& image, const QRectF& area)
    {
        int red = 0;
        for (int y = static_cast<int>(area.top()) + 1; y < static_cast<int>(area.bottom()); ++y)
            for (int x = static_cast<int>(area.left()) + 1; x < static_cast<int>(area.right()); ++x)
                red += IsRed(image.pixelColor(x, y));
        return red;
    }

    CInstrument m_plot{*FindInstrumentKind("CiPlotX")};
};

TEST_F(PlotDrawing, ATraceInItsColourOnTheDataAreasBlackInsideThePlotsBackground)
{
    for (int s = 0; s <= 60; s += 10)
        Point(s, 40.0);
    const QImage image = Draw();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(180, 180, 200));
    const QRectF data = LayOutPlot(kRect, m_plot).data;
    EXPECT_EQ(image.pixelColor(static_cast<int>(data.left()) + 5, static_cast<int>(data.top()) + 5), QColor(Qt::black));
    EXPECT_TRUE(RedAt(image, At(30, 40.0)));
    EXPECT_TRUE(RedAt(image, At(15, 40.0)));
    EXPECT_FALSE(RedAt(image, At(30, 60.0)));
}

TEST_F(PlotDrawing, AReversedYRangeDrawsUpsideDown)
{
    for (int s = 0; s <= 60; s += 10)
        Point(s, 80.0);
    const QPoint upright = At(30, 80.0);
    Axis(plot::YAxis).PutProperty(plot::axis::Min, 100.0);
    Axis(plot::YAxis).PutProperty(plot::axis::Span, -100.0);
    const QPoint reversed = At(30, 80.0);
    const QRectF data = LayOutPlot(kRect, m_plot).data;
    EXPECT_LT(upright.y(), data.center().y());
    EXPECT_GT(reversed.y(), data.center().y());
    const QImage image = Draw();
    EXPECT_TRUE(RedAt(image, reversed));
    EXPECT_FALSE(RedAt(image, upright));
}

TEST_F(PlotDrawing, AnEmptySpanDrawsTheAxesAlone)
{
    for (int s = 0; s <= 60; s += 10)
        Point(s, 50.0);
    ASSERT_GT(RedInside(Draw(), LayOutPlot(kRect, m_plot).data), 100);
    Axis(plot::YAxis).PutProperty(plot::axis::Span, 0.0);
    EXPECT_EQ(RedInside(Draw(), LayOutPlot(kRect, m_plot).data), 0);
    Axis(plot::YAxis).PutProperty(plot::axis::Span, 100.0);
    Axis(plot::XAxis).PutProperty(plot::axis::Span, 0.0);
    const QImage image = Draw();
    EXPECT_EQ(RedInside(image, LayOutPlot(kRect, m_plot).data), 0);
    // The labels are still drawn: dark pixels left of the data area.
    const QRectF data = LayOutPlot(kRect, m_plot).data;
    int dark = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < static_cast<int>(data.left()) - 2; ++x)
            dark += image.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 20);
}

TEST_F(PlotDrawing, SymbolsMarkThePointsWhenShown)
{
    Point(0, 50.0);
    Point(30, 50.0);
    Point(60, 50.0);
    const QPoint below = At(30, 50.0) + QPoint(0, 2);
    EXPECT_FALSE(IsRed(Draw().pixelColor(below)));
    Channel().PutProperty(plot::channel::SymbolsShown, true);
    Channel().PutProperty(plot::channel::SymbolSize, 0);
    Channel().PutProperty(plot::channel::SymbolStyle, 2);
    EXPECT_TRUE(IsRed(Draw().pixelColor(below)));
}

TEST_F(PlotDrawing, EveryColumnOfManyPointsShowsItsLeastAndGreatest)
{
    // 100,000 points in a minute, alternating 10 and 90: thinned, each pixel
    // column still reaches both.
    for (int i = 0; i < 100000; ++i)
        Point(i * 60.0 / 100000, i % 2 ? 90.0 : 10.0);
    const QImage image = Draw();
    const QRectF data = LayOutPlot(kRect, m_plot).data;
    for (int x : {static_cast<int>(data.left()) + 20, static_cast<int>(data.center().x()),
                  static_cast<int>(data.right()) - 20}) {
        EXPECT_TRUE(RedAt(image, QPoint(x, At(0, 10.0).y()))) << x;
        EXPECT_TRUE(RedAt(image, QPoint(x, At(0, 90.0).y()))) << x;
    }
}

TEST_F(PlotDrawing, TitleAndLegendTakeTheirPlacesWhenShown)
{
    const PlotLayout plain = LayOutPlot(kRect, m_plot);
    EXPECT_TRUE(plain.title.isNull());
    EXPECT_TRUE(plain.legend.isNull());
    m_plot.PutProperty(plot::TitleShown, true);
    m_plot.PutProperty(plot::TitleText, std::string("Boiler room"));
    Axis(plot::Legend).PutProperty(plot::legend::Shown, true);
    const PlotLayout full = LayOutPlot(kRect, m_plot);
    EXPECT_FALSE(full.title.isNull());
    EXPECT_FALSE(full.legend.isNull());
    EXPECT_GT(full.data.top(), plain.data.top());
    EXPECT_LT(full.data.right(), plain.data.right());
    EXPECT_LE(full.legend.right(), kRect.right());
    // The legend's line for the channel, in its colour.
    const QImage image = Draw();
    int red = 0;
    for (int y = static_cast<int>(full.legend.top()); y < static_cast<int>(full.legend.top()) + 24; ++y)
        for (int x = static_cast<int>(full.legend.left()); x < static_cast<int>(full.legend.left()) + 24; ++x)
            red += IsRed(image.pixelColor(x, y));
    EXPECT_GT(red, 10);
    // Too small for labels: the data area fills it.
    const PlotLayout small = LayOutPlot(QRectF(0, 0, 48, 48), m_plot);
    EXPECT_FALSE(small.labels);
    EXPECT_EQ(small.data, QRectF(3, 3, 42, 42));
}

TEST(PlotTimeLabels, TheFormatsTokensTakeTheDatesFields)
{
    struct Case {
        double date;
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        {45000.5, "hh:nn:ss", "12:00:00"},
        {45000.5 + 3723.0 / 86400.0, "hh:nn:ss", "13:02:03"},
        {45000.5, "yyyy-mm-dd", "2023-03-15"},
        {45000.5, "dd/mm/yy hh", "15/03/23 12"},
        {25569.0, "hh:nn", "00:00"},
        {0.0, "yyyy", "1899"},
        {std::nan(""), "hh:nn:ss", ""},
        {1e300, "hh:nn:ss", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPlotTime(c.date, c.format).toStdString(), c.text) << c.format << " " << c.date;
}

}  // namespace
