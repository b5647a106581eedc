// The switches, the remote variable, the readouts, the odometer and the
// process graphics in real windows offscreen: drawn at their defaults and
// with settings of their own, fixed points of them read back, the motor and
// the pipe stepped on the manual clock, a click working a switch, and puts
// that change nothing painting nothing.

#include "HostWindowTest.h"
#include "Instrument.h"
#include "InstrumentIds.h"
#include "PaintCounter.h"
#include "ScopedLocale.h"
#include "Screenshot.h"
#include "render/InstrumentRenderer.h"

#include "plat/Clock.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <cmath>
#include <string>

namespace {

using namespace tsc;

struct Placed {
    int type;
    int x, y;
};

// Two rows: switches, remote variable and readouts above, the odometer and
// the process graphics below.
constexpr Placed kLayout[] = {{17, 10, 10}, {18, 70, 10},  {19, 160, 10},  {28, 270, 10},  {22, 380, 10},
                              {23, 450, 10}, {24, 540, 10}, {26, 10, 150},  {12, 90, 150},  {6, 170, 160},
                              {11, 390, 140}, {10, 460, 160}};

int colourDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

class OperatorProcessWindows : public HostWindowTest {
protected:
    OperatorProcessWindows() : HostWindowTest({640, 260}, QColor(236, 238, 242)) {}

    void SetUp() override
    {
        HostWindowTest::SetUp();
        ASSERT_EQ(m_lib->AddProbePoint(1, "Speed", "rpm", 3), 0);
        ASSERT_EQ(m_lib->AddProbePoint(2, "Level", "m", 2), 0);
    }
    CInstrumentControl& AddAt(int type, int x, int y)
    {
        auto& c = Add<CInstrumentControl>(type, 0, 0);
        // Placed as a page places it: exactly.
        const std::string element =
            "<Control><X>" + std::to_string(x) + "</X><Y>" + std::to_string(y) + "</Y></Control>";
        EXPECT_EQ(c.LoadFromSettings(element.c_str()), 0);
        return c;
    }
    // One scan of the speed probe, with the level probe's value when given.
    void Feed(std::int64_t t, int probe, int raw, std::optional<float> level = {})
    {
        ASSERT_EQ(m_lib->StartOfProbeData(0, t, level ? 2 : 1), 0);
        m_lib->AddProbeData(probe, raw);
        if (level)
            m_lib->AddProbeData(2, std::bit_cast<int>(*level));
        ASSERT_EQ(m_lib->EndOfProbeData(0), 0);
        ASSERT_EQ(m_lib->UpdateControlValues(t), 0);
    }
    static CInstrumentWidget* Widget(CInstrumentControl& c) { return dynamic_cast<CInstrumentWidget*>(WindowOf(&c)); }
};

TEST_F(OperatorProcessWindows, EveryTypeAtItsDefaults)
{
    for (const Placed& p : kLayout)
        AddAt(p.type, p.x, p.y);
    QApplication::processEvents();
    EXPECT_FALSE(SaveScreenshot(*m_host, "tscontrols_operator_process_defaults").isEmpty());
}

TEST_F(OperatorProcessWindows, EveryTypeWithSettingsOfItsOwn)
{
    std::vector<CInstrumentControl*> c;
    for (const Placed& p : kLayout)
        c.push_back(&AddAt(p.type, p.x, p.y));
    CInstrument* i = nullptr;
    // LED switch on, a blue body.
    i = c[0]->Instrument();
    i->PutProperty(dispid::switchled::Active, true);
    i->PutProperty(dispid::switchled::BodyColor, 0xC08040);
    i->PutProperty(dispid::Caption, std::string("Pump"));
    // Slider of four labelled points at the third, a green indicator.
    i = c[1]->Instrument();
    i->PutProperty(dispid::slider::Points, 4);
    i->PutProperty(dispid::slider::Labels, std::string("Off, Low, Mid"));
    i->PutProperty(dispid::slider::Position, 2);
    i->PutProperty(dispid::slider::IndicatorColor, 0x00C000);
    // Rotary of five points at the last.
    i = c[2]->Instrument();
    i->PutProperty(dispid::rotary::Points, 5);
    i->PutProperty(dispid::rotary::Labels, std::string("A, B, C, D, E"));
    i->PutProperty(dispid::rotary::Position, 4);
    // Remote variable out of its range: the error colour.
    i = c[3]->Instrument();
    i->PutProperty(dispid::analogout::Value, 123.4567);
    i->PutProperty(dispid::analogout::Precision, 1);
    i->PutProperty(dispid::analogout::Units, std::string(" mA"));
    // Readout: blue segments, thin, wide apart, on grey with a border.
    i = c[4]->Instrument();
    i->PutProperty(dispid::seg7::SegmentColor, 0xFF8000);
    i->PutProperty(dispid::seg7::SegmentSize, 1);
    i->PutProperty(dispid::seg7::Space, 2);
    i->PutProperty(dispid::seg7::BackgroundColor, 0x303030);
    i->PutProperty(dispid::seg7::Border3D, 1);
    i->PutProperty(dispid::seg7::Value, -7.25);
    c[5]->Instrument()->PutProperty(dispid::seg7::IntegerValue, 4711);
    c[6]->Instrument()->Invoke(dispid::seg7::ClockSetTime, {45296});
    // Odometer: digit borders, the decimal point, rolling.
    i = c[7]->Instrument();
    i->PutProperty(dispid::odometer::DigitBorders, true);
    i->PutProperty(dispid::odometer::BorderColor, 0x202020);
    i->PutProperty(dispid::odometer::DecimalPoint, true);
    i->PutProperty(dispid::odometer::Value, 98.765);
    c[7]->SetSize(72, 26);
    // Motor with all four pipes and no base, green rotors.
    i = c[8]->Instrument();
    for (int id : {dispid::motor::PipeLeft, dispid::motor::PipeTop, dispid::motor::PipeRight, dispid::motor::PipeBottom})
        i->PutProperty(id, true);
    i->PutProperty(dispid::motor::ShowBase, false);
    i->PutProperty(dispid::motor::Rotor2, 0x00A000);
    // Pipe: blue, squares, reversed.
    i = c[9]->Instrument();
    i->PutProperty(dispid::pipe::PipeColor, 0xA05020);
    i->PutProperty(dispid::pipe::Symbol, 1);
    i->PutProperty(dispid::pipe::Reverse, true);
    i->PutProperty(dispid::pipe::FlowSize, 12);
    // Tank: a slot, a quarter full, transparent.
    i = c[10]->Instrument();
    i->PutProperty(dispid::tank::Shape, 3);
    i->PutProperty(dispid::tank::Level, 250.0);
    i->PutProperty(dispid::tank::ContentsColor, 0x00A0FF);
    // Valve open, its whole body coloured.
    i = c[11]->Instrument();
    i->PutProperty(dispid::valve::Open, true);
    i->PutProperty(dispid::valve::WholeBody, true);
    c[11]->SetSize(48, 48);
    QApplication::processEvents();
    EXPECT_FALSE(SaveScreenshot(*m_host, "tscontrols_operator_process_custom").isEmpty());
}

TEST_F(OperatorProcessWindows, FixedPointsShowTheirColours)
{
    auto& valve = AddAt(10, 10, 10);
    AddAt(11, 60, 10);  // the tank between them
    auto& readout = AddAt(22, 120, 10);
    auto& pipe = AddAt(6, 200, 10);
    valve.SetSize(58, 58);  // a 60 by 60 window at (9, 9)
    pipe.Instrument()->PutProperty(dispid::pipe::Running, false);
    readout.Instrument()->PutProperty(dispid::seg7::Value, 88.8);
    QApplication::processEvents();
    const QImage shot = m_host->grab().toImage();
    // The valve's top in its LOW colour, red.
    EXPECT_LT(colourDistance(shot.pixelColor(9 + 30, 9 + 10), QColor(255, 0, 0)), 30);
    // Below the tank's level (half of 0 to 1000) its contents, blue; above
    // it the empty glass.
    EXPECT_LT(colourDistance(shot.pixelColor(60 + 25, 10 + 80), QColor(0, 0, 255)), 30);
    EXPECT_GT(colourDistance(shot.pixelColor(60 + 25, 10 + 25), QColor(0, 0, 255)), 200);
    // A lit segment of the readout in the segment colour (0xFF32B4).
    int lit = 0;
    for (int y = 10; y < 50; ++y)
        for (int x = 120; x < 180; ++x)
            lit += colourDistance(shot.pixelColor(x, y), QColor(0xB4, 0x32, 0xFF)) < 40;
    EXPECT_GT(lit, 20);
    // Between two indicators of the pipe (triangles 8 wide every 18), the
    // pipe's red along its middle.
    EXPECT_LT(colourDistance(shot.pixelColor(200 + 12, 10 + 15), QColor(255, 0, 0)), 40);
    EXPECT_GT(colourDistance(shot.pixelColor(200 + 4, 10 + 15), QColor(255, 0, 0)), 200);
}

// The clock outlives the windows, whose timers hold it.
class AnimatedWindows : public OperatorProcessWindows {
protected:
    plat::ManualClock clock;
    plat::ScopedClock use{clock};
};

TEST_F(AnimatedWindows, TheMotorAndThePipeStepOnTheClockOnlyWhileTheyRun)
{
    auto& pipe = AddAt(6, 10, 10);
    auto& motor = AddAt(12, 10, 60);
    auto& tank = AddAt(11, 100, 60);
    motor.m_ProbePoint = 1;
    pipe.m_ProbePoint = 1;
    CInstrumentWidget* pipeWindow = Widget(pipe);
    ASSERT_NE(pipeWindow, nullptr);
    // New, both run at speed 250: a step every 250 ms.
    EXPECT_TRUE(pipeWindow->IsAnimating());
    EXPECT_FALSE(Widget(tank)->IsAnimating());
    const auto advance = [this](int ms) {
        clock.advance(ms);
        QApplication::processEvents();
    };
    advance(249);
    EXPECT_EQ(pipe.Instrument()->AnimationStep(), 0u);
    advance(1);
    EXPECT_EQ(pipe.Instrument()->AnimationStep(), 1u);
    EXPECT_EQ(motor.Instrument()->AnimationStep(), 1u);
    // At the value 250 of 250 they run at 50: 20 steps a second.
    Feed(100, 1, 250);
    EXPECT_EQ(pipe.Instrument()->GetInt(dispid::pipe::Speed), 50);
    QApplication::processEvents();
    for (int k = 0; k < 20; ++k)
        advance(50);
    EXPECT_EQ(pipe.Instrument()->AnimationStep(), 21u);
    EXPECT_EQ(motor.Instrument()->AnimationStep(), 21u);
    // Stopped, no timer runs and nothing moves.
    Feed(101, 1, 0);
    QApplication::processEvents();
    EXPECT_FALSE(pipeWindow->IsAnimating());
    EXPECT_FALSE(Widget(motor)->IsAnimating());
    advance(1000);
    EXPECT_EQ(pipe.Instrument()->AnimationStep(), 21u);
    EXPECT_EQ(pipe.Instrument()->GetInt(dispid::pipe::Speed), 50);
}

TEST_F(OperatorProcessWindows, AClickWorksASwitchOnALivePageOnly)
{
    auto& led = AddAt(17, 10, 10);
    auto& slider = AddAt(18, 80, 10);
    auto& rotary = AddAt(19, 180, 10);
    slider.Instrument()->PutProperty(dispid::slider::Points, 3);
    rotary.Instrument()->PutProperty(dispid::rotary::Points, 4);
    const auto click = [](QWidget* w, QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
    };
    m_lib->SetEditMode(1);
    click(WindowOf(&led), {25, 25});
    EXPECT_FALSE(led.Instrument()->GetBool(dispid::switchled::Active));
    m_lib->SetEditMode(0);
    click(WindowOf(&led), {25, 25});
    EXPECT_TRUE(led.Instrument()->GetBool(dispid::switchled::Active));
    click(WindowOf(&led), {25, 25});
    EXPECT_FALSE(led.Instrument()->GetBool(dispid::switchled::Active));
    // The slider's top point is its last.
    click(WindowOf(&slider), {20, 12});
    EXPECT_EQ(slider.Instrument()->GetInt(dispid::slider::Position), 2);
    click(WindowOf(&slider), {20, 60});
    EXPECT_EQ(slider.Instrument()->GetInt(dispid::slider::Position), 1);
    // The rotary's points run clockwise from lower left to lower right.
    click(WindowOf(&rotary), {90, 90});
    EXPECT_EQ(rotary.Instrument()->GetInt(dispid::rotary::Position), 3);
    click(WindowOf(&rotary), {10, 90});
    EXPECT_EQ(rotary.Instrument()->GetInt(dispid::rotary::Position), 0);
    // A click changes only the instrument: the settings stay as they were.
    int probe = -1;
    led.GetProbePoint(&probe);
    EXPECT_EQ(probe, 0);
}

TEST_F(OperatorProcessWindows, PutsThatChangeNothingPaintNothing)
{
    for (const Placed& p : kLayout)
        AddAt(p.type, p.x, p.y);
    for (int i = 0; i < 12; ++i)
        dynamic_cast<CInstrumentControl*>(m_lib->Windows().ControlAt(0, i))->m_ProbePoint = i % 2 ? 1 : 2;
    Feed(100, 1, 60, 37.5f);
    QApplication::processEvents();
    PaintCounter each[12];
    for (int i = 0; i < 12; ++i)
        each[i].Watch(WindowOf(i));
    Feed(101, 1, 60, 37.5f);
    Feed(102, 1, 60, 37.5f);
    QApplication::processEvents();
    // The clock (index 6) is handed its value by a method, which paints it
    // again; the motor (8) and pipe (9) step on their own timers.
    for (const int i : {0, 1, 2, 3, 4, 5, 7, 10, 11})
        EXPECT_EQ(each[i].paints, 0) << i;
}

// The remote variable's value and range are drawn with a point whatever
// the host's locale: the picture under a decimal-comma locale is the one
// under the C locale.
TEST(RemoteVariable, ItsNumbersLookTheSameUnderADecimalCommaLocale)
{
    qtTestApp();
    const InstrumentKind* kind = FindInstrumentKind("CiAnalogOutputX");
    ASSERT_NE(kind, nullptr);
    CInstrument instrument(*kind);
    instrument.PutProperty(dispid::analogout::Value, 1.25);
    instrument.PutProperty(dispid::analogout::Precision, 2);
    instrument.PutProperty(dispid::analogout::Min, 0.5);
    instrument.PutProperty(dispid::analogout::Max, 99.5);
    const auto drawn = [&instrument](const char* locale) {
        const ScopedLocale scoped(locale);
        EXPECT_TRUE(scoped.IsSet()) << locale << ": " << kMissingLocale;
        QImage image(160, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintInstrument(painter, QRectF(0, 0, 160, 60), &instrument, "");
        painter.end();
        return image;
    };
    const QImage point = drawn("C");
    const QImage comma = drawn(kDecimalCommaLocale);
    QDir().mkpath(QString::fromUtf8(testpaths::kScreenshotDir));
    point.save(QString::fromUtf8(testpaths::kScreenshotDir) + QStringLiteral("/tscontrols_remote_variable_numbers.png"));
    EXPECT_TRUE(point == comma);
}

}  // namespace
