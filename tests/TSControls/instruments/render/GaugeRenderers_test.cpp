// The gauges drawn from their properties: the scale's ticks and labels, a
// few points whose colour the properties decide, and the six types as a
// page shows them.

#include "ControlsApp.h"
#include "GaugeCreation.h"
#include "GaugeScale.h"
#include "Instrument.h"
#include "InstrumentControl.h"
#include "HostWindowTest.h"
#include "InstrumentWidget.h"
#include "QtTestApp.h"
#include "ScopedLocale.h"
#include "Screenshot.h"
#include "TestPaths.h"
#include "render/InstrumentRenderer.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using tsc::GaugeScaleSpec;

GaugeScaleSpec Fixed(double lo, double hi, int major, int minor)
{
    GaugeScaleSpec s;
    s.minimum = lo;
    s.maximum = hi;
    s.majorTicks = major;
    s.minorTicks = minor;
    return s;
}

GaugeScaleSpec Auto(double lo, double hi, int desired, int most)
{
    GaugeScaleSpec s = Fixed(lo, hi, 0, 0);
    s.autoScale = true;
    s.autoDesiredTicks = desired;
    s.autoMaximumTicks = most;
    return s;
}

GaugeScaleSpec Log(double lo, double hi)
{
    GaugeScaleSpec s = Fixed(lo, hi, 0, 0);
    s.logarithmic = true;
    return s;
}

struct TickCase {
    const char* name;
    GaugeScaleSpec spec;
    std::vector<double> major;
    std::size_t minorCount;
};

TEST(GaugeScale, TicksFollowTheScaleMode)
{
    const TickCase cases[] = {
        {"fixed, counts from end to end", Fixed(0, 100, 5, 4), {0, 25, 50, 75, 100}, 16},
        {"fixed, one major", Fixed(10, 20, 1, 4), {10}, 0},
        {"fixed, none", Fixed(10, 20, 0, 4), {}, 0},
        {"fixed, reversed range", Fixed(100, 0, 3, 1), {0, 50, 100}, 2},
        {"auto, round steps", Auto(0, 150, 4, 6), {0, 50, 100, 150}, 12},
        {"auto, the maximum wins", Auto(0, 100, 10, 6), {0, 20, 40, 60, 80, 100}, 15},
        {"auto, off zero", Auto(-3, 7, 4, 6), {-2.5, 0, 2.5, 5}, 17},
        {"log, decades", Log(1, 1000), {1, 10, 100, 1000}, 24},
        {"log, within a decade", Log(2, 8), {2, 8}, 5},
        {"log, zero taken off", Log(0, 1000), {1, 10, 100, 1000}, 24},
    };
    for (const TickCase& c : cases) {
        const tsc::GaugeScaleTicks t = tsc::ComputeScaleTicks(c.spec);
        ASSERT_EQ(t.major.size(), c.major.size()) << c.name;
        for (std::size_t i = 0; i < c.major.size(); ++i)
            EXPECT_NEAR(t.major[i], c.major[i], 1e-9 * std::max(1.0, std::abs(c.major[i]))) << c.name;
        EXPECT_EQ(t.minor.size(), c.minorCount) << c.name;
    }
    // Ranges that cannot be drawn as they are, and tick counts far out,
    // still give a bounded scale.
    const GaugeScaleSpec awkward[] = {Fixed(5, 5, 5, 4),
                                      Fixed(NAN, 3, 5, 4),
                                      Fixed(-1e308, 1e308, 2147483647, 2147483647),
                                      Auto(1e22, 1e22 + 4e6, 100, 100),
                                      Auto(0, 1, -5, -5),
                                      Log(-5, -1),
                                      Log(1e-300, 1e300)};
    for (const GaugeScaleSpec& s : awkward) {
        const tsc::GaugeScaleTicks t = tsc::ComputeScaleTicks(s);
        EXPECT_LE(t.major.size(), 1000u);
        EXPECT_LE(t.minor.size(), 20000u);
        double lo = 0, hi = 0;
        tsc::UsableRange(s, lo, hi);
        EXPECT_LT(lo, hi);
        EXPECT_TRUE(std::isfinite(hi - lo));
    }
}

TEST(GaugeScale, ValuesFallOnTheScaleAndLabelsReadAsTheirDecimalsSay)
{
    // A host's decimal-comma locale does not reach the labels.
    const ScopedLocale comma;
    ASSERT_TRUE(comma.IsSet()) << kMissingLocale;
    EXPECT_DOUBLE_EQ(tsc::ScaleFraction(Fixed(0, 200, 5, 4), 50), 0.25);
    EXPECT_DOUBLE_EQ(tsc::ScaleFraction(Log(1, 1000), 10), 1.0 / 3);
    EXPECT_DOUBLE_EQ(tsc::ScaleFraction(Log(1, 1000), 0), 0.0);
    EXPECT_DOUBLE_EQ(tsc::ScaleFraction(Fixed(0, 100, 5, 4), 150), 1.5);
    struct LabelCase {
        double value;
        int decimals;
        bool scientific;
        const char* text;
    };
    for (const LabelCase& c : {LabelCase{100, 1, false, "100.0"}, LabelCase{2.5, 0, false, "2"},
                               LabelCase{-0.00001, 1, false, "0.0"}, LabelCase{1000, 1, true, "1.0E+03"},
                               LabelCase{0.05, 2, true, "5.00E-02"}, LabelCase{7, 40, false, "7.000000000000000000"}})
        EXPECT_EQ(tsc::FormatScaleLabel(c.value, c.decimals, c.scientific), c.text) << c.value;
}

// An angular gauge on a whole circle from the north, so that its centre is
// the window's: the colours at a few points are those its properties give.
TEST(GaugeRenderers, ThePropertiesDecideTheColoursAtFixedPoints)
{
    qtTestApp();
    tsc::CInstrument gauge(*tsc::FindInstrumentKind("CiAngularGaugeX"));
    for (const auto& [id, value] : tsc::GaugeCreationPuts(1))
        gauge.PutProperty(id, value);
    gauge.PutProperty(39, 0x0080FF80);  // background
    gauge.PutProperty(2, 360);          // sweep
    gauge.PutProperty(3, 90);           // start: north
    gauge.PutProperty(34, 2);           // bands: green to 25, then yellow
    gauge.PutProperty(19, 0x00FF0000);  // pointer: blue
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        tsc::PaintAngularGauge(painter, QRectF(0, 0, 200, 200), gauge);
    }
    EXPECT_EQ(image.pixelColor(6, 6), QColor(0x80, 0xFF, 0x80)) << "background at an inner corner";
    EXPECT_EQ(image.pixelColor(0, 0), QColor(128, 128, 128)) << "the 3D border";
    // 12.5 lies north-east, 62.5 south-west, between ticks, inside the arc.
    EXPECT_EQ(image.pixelColor(158, 42), QColor(0, 255, 0)) << "the first band";
    EXPECT_EQ(image.pixelColor(42, 158), QColor(255, 255, 0)) << "the second band";
    // 50 points south.
    EXPECT_EQ(image.pixelColor(100, 140), QColor(0, 0, 255)) << "the pointer";
    EXPECT_EQ(image.pixelColor(100, 60), QColor(0x80, 0xFF, 0x80)) << "no pointer north";

    gauge.PutProperty(65, 0.0);
    gauge.PutProperty(81, true);  // transparent
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        tsc::PaintAngularGauge(painter, QRectF(0, 0, 200, 200), gauge);
    }
    EXPECT_EQ(image.pixelColor(6, 6).alpha(), 0) << "a transparent gauge";
    EXPECT_EQ(image.pixelColor(100, 60), QColor(0, 0, 255)) << "0 points north";
}

class GaugeWindows : public HostWindowTest {
protected:
    GaugeWindows() : HostWindowTest({820, 460}, QColor(245, 245, 248)) {}
    void Place(int type, int x, int y, const std::string& properties = {})
    {
        int index = -1;
        ASSERT_EQ(m_lib->AddControlToWindow(Key(), type, x, y, &index), 0);
        if (properties.empty())
            return;
        auto* c = dynamic_cast<tsc::CInstrumentControl*>(m_lib->Windows().ControlAt(0, index));
        ASSERT_TRUE(c->Instrument()->LoadPropertySet("TSControls property set 1 " +
                                                     std::string(c->Instrument()->Kind().name) + "\n" + properties));
    }
};

TEST_F(GaugeWindows, TheSixTypesAtTheirDefaultsAndCustomised)
{
    // Above: as created. Below: bands, markers, arcs, sides and pointers.
    Place(1, 10, 10);
    Place(27, 220, 10);
    Place(21, 390, 10);
    Place(20, 390, 70);
    Place(33, 600, 10);
    Place(32, 710, 10);
    Place(1, 10, 230,
          "34 i 5\n42 b 1\n41 b 1\n63 d 10\n62 d 80\n3 i 225\n2 i 270\n21 i 1\n39 i 14745599\n65 d 64\n"
          "60 i 0\n50 i 11\n54 i 1\n");
    Place(27, 220, 230, "44 i 3\n52 b 1\n51 b 1\n59 d 2\n58 d 600\n3 i 180\n2 i 180\n139 b 1\n21 i 0\n"
                        "61 d 40\n");
    Place(21, 390, 230, "16 i 4\n24 b 1\n23 b 1\n45 d 15\n44 d 85\n3 b 0\n7 i 3\n1 i 20\n47 d 70\n");
    Place(20, 390, 300, "26 i 3\n9 i 1\n7 i 2\n5 i 2\n3 b 0\n43 d 30\n");
    Place(33, 600, 230, "60 b 1\n7 i 1\n16 i 5\n24 b 1\n23 b 1\n58 b 0\n47 d 35\n");
    Place(32, 710, 230, "51 b 1\n32 i 0\n26 i 2\n43 d 500\n");
    // The tracking markers of the vertical linear gauge follow its values.
    auto* tracking = dynamic_cast<tsc::CInstrumentControl*>(m_lib->Windows().ControlAt(0, 10));
    for (double v : {35.0, 20.0, 90.0, 35.0})
        tracking->Instrument()->PutProperty(47, v);
    QApplication::processEvents();
    EXPECT_FALSE(SaveScreenshot(*m_host, "tscontrols_gauges_in_process").isEmpty());
}

// Places no window can have are held before they reach the widget (whose
// rectangle would overflow), and the page still draws.
TEST_F(GaugeWindows, AnExtremePlaceIsHeldBeforeItReachesTheWindow)
{
    constexpr int kMax = 16777215;
    int index = -1;
    ASSERT_EQ(m_lib->AddControlToWindow(Key(), 21, 2147483647, -2147483647 - 1, &index), 0);
    ASSERT_EQ(m_lib->Windows().SetControlLocationAndSize(Key(), index, 2147483647, 10, 2147483647, -2147483647 - 1),
              0);
    auto* c = dynamic_cast<tsc::CInstrumentControl*>(m_lib->Windows().ControlAt(0, index));
    QWidget* window = WindowOf(index);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), QRect(kMax, 10, kMax, 0));
    ASSERT_EQ(c->LoadFromSettings("<Control><X>-2147483648</X><WIDTH>2147483647</WIDTH><HEIGHT>40</HEIGHT></Control>"),
              0);
    EXPECT_EQ(window->geometry(), QRect(-kMax, 10, kMax, 40));
    QApplication::processEvents();
    EXPECT_FALSE(m_host->grab().isNull());
}

TEST(GaugeRenderers, PalettePicturesShowTheGaugesAsCreated)
{
    qtTestApp();
    QImage strip(6 * 52, 52, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    int at = 0;
    for (int type : {1, 27, 21, 20, 33, 32}) {
        const auto* picture = reinterpret_cast<const QImage*>(tsc::MakePalettePicture(type));
        ASSERT_NE(picture, nullptr) << type;
        painter.drawImage(at++ * 52 + 2, 2, *picture);
        int green = 0;
        for (int y = 0; y < picture->height(); ++y)
            for (int x = 0; x < picture->width(); ++x) {
                const QColor c = picture->pixelColor(x, y);
                green += c.alpha() == 255 && c.green() > 200 && c.red() < 60 && c.blue() < 60;
            }
        EXPECT_GT(green, 0) << "the green band of type " << type;
    }
    painter.end();
    const QString shots = QString::fromUtf8(testpaths::kScreenshotDir);
    QDir().mkpath(shots);
    EXPECT_TRUE(strip.save(shots + QStringLiteral("/tscontrols_gauge_palette.png")));
}

}  // namespace
