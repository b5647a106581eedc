// The thermometer and bar meters, the four LEDs and the two LED bar graphs
// drawn in real windows: a page of each at its defaults and with set
// properties, and the colours at points their properties decide.

#include "ControlsApp.h"
#include "HostWindowTest.h"
#include "InstrumentControl.h"
#include "Leds.h"
#include "Meters.h"
#include "PaintCounter.h"
#include "QtTestApp.h"
#include "Screenshot.h"
#include "render/InstrumentRenderer.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace {

class MeterLedWindows : public HostWindowTest {
protected:
    MeterLedWindows() : HostWindowTest({760, 420}, QColor(245, 245, 248)) {}

    tsc::CInstrumentControl& Place(int type, int x, int y, const std::string& properties = {})
    {
        int index = -1;
        EXPECT_EQ(m_lib->AddControlToWindow(Key(), type, x, y, &index), 0);
        auto* c = dynamic_cast<tsc::CInstrumentControl*>(m_lib->Windows().ControlAt(0, index));
        if (!properties.empty()) {
            EXPECT_TRUE(c->Instrument()->LoadPropertySet("TSControls property set 1 " +
                                                         std::string(c->Instrument()->Kind().name) + "\n" +
                                                         properties));
        }
        return *c;
    }
    QImage Grab(tsc::CInstrumentControl& c)
    {
        QApplication::processEvents();
        return WindowOf(&c)->grab().toImage();
    }
};

TEST_F(MeterLedWindows, EachControlAtItsDefaultsAndWithItsPropertiesSet)
{
    // Above: as created. Below: set properties.
    Place(3, 10, 10);
    Place(30, 100, 10);
    Place(31, 190, 10);
    Place(2, 290, 10);
    Place(16, 330, 10);
    Place(8, 370, 10);
    Place(15, 410, 10);
    Place(13, 460, 10);
    Place(14, 520, 10);
    // A thermometer lying on its side, wide, scale below, static markers,
    // blue on yellow; a bar meter filled from an absolute origin; a
    // horizontal one reversed with its scale hidden.
    Place(3, 10, 220, "93 i 180\n94 i 80\n6 i 1\n7 i 0\n1 i 14\n5 i 12632256\n9 i 10092543\n4 i 16711680\n39 d 72\n"
                      "11 b 1\n12 b 1\n36 d 90\n37 d 20\n46 b 1\n");
    Place(30, 200, 220, "91 i 2\n92 d 40\n39 d 15\n4 i 32768\n5 i 14737632\n7 i 0\n");
    Place(31, 290, 220, "93 i 160\n94 i 50\n90 b 1\n21 b 0\n22 b 0\n23 b 0\n39 d 30\n65 b 1\n");
    // LEDs dark: round in its LOW colour, the diamond with the automatic LOW
    // colour, the arrow pointing up and down on a transparent background,
    // the rectangle dark.
    Place(2, 470, 230, "2 b 0\n11 i 8421504\n");
    Place(16, 510, 230, "1 b 0\n8 b 1\n2 i 65535\n");
    Place(8, 550, 230, "5 b 0\n2 i 5\n14 b 1\n");
    Place(15, 590, 230, "1 b 0\n");
    // A bar lying right with round segments and its off segments hidden;
    // a spiral of three bands starting north.
    Place(13, 290, 300, "37 i 220\n38 i 36\n1 i 2\n5 i 1\n14 b 0\n19 d 70\n");
    Place(14, 640, 220, "12 i 3\n33 i 90\n32 i 300\n18 d 80\n");
    QApplication::processEvents();
    EXPECT_FALSE(SaveScreenshot(*m_host, "tscontrols_meters_leds").isEmpty());
}

// A column scanned along the thermometer's body: the signal colour from the
// bulb up to the value, the glass above it.
TEST_F(MeterLedWindows, TheThermometerFillsItsColumnUpToTheValue)
{
    auto& t = Place(3, 10, 10);
    const QColor red(255, 0, 0), glass(150, 150, 150);
    for (const double value : {50.0, 90.0, 0.0}) {
        t.Instrument()->PutProperty(39, value);
        const QImage image = Grab(t);
        // The body's middle is the middle of the bulb's red row.
        int left = -1, right = -1;
        for (int cx = 0; cx < image.width(); ++cx)
            if (image.pixelColor(cx, image.height() - 22) == red) {
                if (left < 0)
                    left = cx;
                right = cx;
            }
        ASSERT_GE(left, 0) << "no bulb";
        const int x = (left + right) / 2;
        int redTop = image.height(), glassTop = image.height();
        for (int y = image.height() - 1; y >= 0; --y) {
            const QColor c = image.pixelColor(x, y);
            if (c == red)
                redTop = y;
            else if (c == glass)
                glassTop = y;
        }
        ASSERT_LT(glassTop, redTop) << value;
        EXPECT_EQ(image.pixelColor(x, redTop + 2), red) << "the column below the value, at " << value;
        EXPECT_EQ(image.pixelColor(x, glassTop + 2), glass) << "the glass above it, at " << value;
        // The scale runs from 152 pixels down (0, above the bulb) to 15
        // (100, its offset below the frame): the value's row.
        EXPECT_NEAR(redTop, 151.8 - 1.368 * value, 3) << value;
    }
    // Above the threshold with the alternate colour asked: blue.
    auto& meter = dynamic_cast<tsc::CThermometer&>(t);
    meter.m_ControlStyle = 1;
    meter.m_ThresholdValue = 10;
    ASSERT_EQ(m_lib->AddProbePoint(4, "Temp", "C", 3), 0);
    meter.m_ProbePoint = 4;
    ASSERT_EQ(m_lib->StartOfProbeData(0, 100, 1), 0);
    m_lib->AddProbeData(4, 60);
    ASSERT_EQ(m_lib->EndOfProbeData(0), 0);
    ASSERT_EQ(m_lib->UpdateControlValues(100), 0);
    const QImage above = Grab(t);
    int blue = 0;
    for (int y = 0; y < above.height(); ++y)
        for (int x = 0; x < above.width(); ++x)
            blue += above.pixelColor(x, y) == QColor(0, 0, 255);
    EXPECT_GT(blue, 50);
}

// The middle of each LED shows its HIGH colour when lit and its LOW colour
// (or the HIGH colour dimmed) when dark.
TEST_F(MeterLedWindows, AnLedsMiddleShowsItsHighOrLowColour)
{
    struct LedCase {
        int type;
        int onId;
        const char* set;  // besides the on property
        QColor lit, dark;
    };
    const LedCase cases[] = {
        {2, 2, "3 i 16711680\n11 i 8421504\n", QColor(0, 0, 255), QColor(128, 128, 128)},
        {16, 1, "2 i 65535\n9 i 255\n", QColor(255, 255, 0), QColor(255, 0, 0)},
        {8, 5, "6 i 65280\n13 i 16711935\n", QColor(0, 255, 0), QColor(255, 0, 255)},
        {15, 1, "2 i 65280\n14 i 38400\n", QColor(0, 255, 0), QColor(0, 150, 0)},
    };
    int x = 10;
    for (const LedCase& c : cases) {
        auto& led = Place(c.type, x, 10, c.set);
        led.SetSize(40, 40);
        x += 60;
        for (const bool on : {true, false}) {
            led.Instrument()->PutProperty(c.onId, on);
            const QImage image = Grab(led);
            const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2 + 2);
            EXPECT_EQ(middle, on ? c.lit : c.dark) << c.type << (on ? " lit" : " dark");
        }
    }
    // The automatic LOW colour is the HIGH colour dimmed.
    auto& automatic = Place(2, x, 10, "2 b 0\n3 i 255\n10 b 1\n11 i 65280\n");
    const QImage image = Grab(automatic);
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2 + 2);
    EXPECT_GT(middle.red(), 0);
    EXPECT_LT(middle.red(), 128);
    EXPECT_EQ(middle.green(), 0);
}

// A new straight bar graph (1 to 100, three bands at 25 and 50) shows
// 86.625: its lowest segment lit in the first band's colour, a segment
// above 50 in the third's, its top segment off; hidden, the top segment
// shows the background.
TEST_F(MeterLedWindows, ALitSegmentShowsItsBandsColour)
{
    auto& bar = Place(13, 10, 10);
    ASSERT_EQ(WindowOf(&bar)->size(), QSize(39, 179));
    // Segments of 9 with gaps of 4, 13 of them, from 2 above the inner
    // bottom edge (179 - 2 frame - 3 padding).
    const auto middleOf = [](int k) { return QPoint(19, 174 - 2 - 13 * k - 4); };
    QImage image = Grab(bar);
    EXPECT_EQ(image.pixelColor(middleOf(0)), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(middleOf(4)), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(middleOf(10)), QColor(0, 0, 255));
    const QColor off = image.pixelColor(middleOf(12));
    EXPECT_NE(off, QColor(0, 0, 255));
    EXPECT_NE(off, QColor(255, 255, 255));
    auto& graph = dynamic_cast<tsc::CSpiralBarLed&>(bar);
    graph.m_Settings.HideOff = 1;
    graph.ApplyBar();
    image = Grab(bar);
    EXPECT_EQ(image.pixelColor(middleOf(12)), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(middleOf(10)), QColor(0, 0, 255));
}

// Values that change nothing cause no paint; a changed one paints.
TEST_F(MeterLedWindows, UnchangedValuesPaintNothing)
{
    ASSERT_EQ(m_lib->AddProbePoint(4, "Temp", "C", 3), 0);
    tsc::CInstrumentControl* controls[] = {&Place(3, 10, 10), &Place(2, 100, 10), &Place(13, 150, 10),
                                           &Place(14, 200, 10), &Place(30, 260, 10)};
    PaintCounter counter;
    for (tsc::CInstrumentControl* c : controls) {
        c->m_ProbePoint = 4;
        counter.Watch(WindowOf(c));
    }
    const auto feed = [this](std::int64_t t, int raw) {
        ASSERT_EQ(m_lib->StartOfProbeData(0, t, 1), 0);
        m_lib->AddProbeData(4, raw);
        ASSERT_EQ(m_lib->EndOfProbeData(0), 0);
        ASSERT_EQ(m_lib->UpdateControlValues(t), 0);
        QApplication::processEvents();
    };
    feed(100, 40);
    counter.paints = 0;
    feed(101, 40);
    feed(102, 40);
    EXPECT_EQ(counter.paints, 0);
    // The LED stays lit; the others show the new value.
    feed(103, 41);
    EXPECT_GE(counter.paints, 4);
}

}  // namespace
