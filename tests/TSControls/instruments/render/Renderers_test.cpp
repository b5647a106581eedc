// The instruments drawn in real widgets on the offscreen platform: the
// controls' windows in a host window, fed scans, and the palette pictures.

#include "ControlCatalogue.h"
#include "ControlsApp.h"
#include "HostWindowTest.h"
#include "InstrumentControl.h"
#include "InstrumentWidget.h"
#include "QtTestApp.h"
#include "Screenshot.h"
#include "TestPaths.h"
#include "render/InstrumentRenderer.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <bit>
#include <iterator>
#include <memory>
#include <thread>

namespace {

// The scans fed here go straight to the library under test, while the controls' windows are real
// children of one host widget, so a test can compare a library value with the pixels it produces.
class InstrumentWindows : public HostWindowTest {
protected:
    InstrumentWindows() : HostWindowTest({360, 170}, QColor(245, 245, 248)) {}
    // Plays one complete scan in the order the library is driven in: open with the count of
    // values, add them, close, then update the controls for that same time. The count of 3 has to
    // match the three adds, and the ids 1, 2 and 3 are the ones the test registers beforehand. A
    // failed ASSERT leaves only this helper, so the calling test runs on to its next line.
    void Feed(std::int64_t t, int gauge, int led, float readout)
    {
        ASSERT_EQ(m_lib->StartOfProbeData(0, t, 3), 0);
        m_lib->AddProbeData(1, gauge);
        m_lib->AddProbeData(2, led);
        // A raw value is an int, so the float travels as its bit pattern: 18.25f goes in as
        // 0x41920000, not as 18.
        m_lib->AddProbeData(3, std::bit_cast<int>(readout));
        ASSERT_EQ(m_lib->EndOfProbeData(0), 0);
        ASSERT_EQ(m_lib->UpdateControlValues(t), 0);
    }
};

TEST_F(InstrumentWindows, AGaugeAnLedAndAReadoutShowTheirScans)
{
    ASSERT_EQ(m_lib->AddProbePoint(1, "Pressure", "kPa", 3), 0);
    ASSERT_EQ(m_lib->AddProbePoint(2, "Pump", "", 0), 0);
    ASSERT_EQ(m_lib->AddProbePoint(3, "Temperature", "C", 2), 0);
    // The inner VALUES document is escaped, because it is the text of the Settings element and not
    // a part of the outer document's tree.
    const char* controls[] = {
        "<Control><X>10</X><Y>10</Y><Width>150</Width><Height>150</Height><Settings>&lt;VALUES&gt;"
        "&lt;ProbePoint&gt;1&lt;/ProbePoint&gt;&lt;/VALUES&gt;</Settings></Control>",
        "<Control><X>190</X><Y>20</Y><Width>40</Width><Height>40</Height><Settings>&lt;VALUES&gt;"
        "&lt;ProbePoint&gt;2&lt;/ProbePoint&gt;&lt;ThresholdValue&gt;0.5&lt;/ThresholdValue&gt;&lt;/VALUES&gt;"
        "</Settings></Control>",
        "<Control><X>180</X><Y>90</Y><Width>160</Width><Height>50</Height><Settings>&lt;VALUES&gt;"
        "&lt;ProbePoint&gt;3&lt;/ProbePoint&gt;&lt;/VALUES&gt;</Settings></Control>"};
    // Runs parallel to controls, as ids and places do further down: entry i of each describes the
    // same control.
    const int types[] = {1, 2, 22};
    for (int i = 0; i < 3; ++i) {
        int index = -1;
        ASSERT_EQ(m_lib->AddControlFromSettings(Key(), types[i], controls[i], &index), 0);
        EXPECT_EQ(index, i);
    }
    Feed(1000, 20, 0, 18.25f);
    Feed(1001, 55, 1, 19.5f);
    // The checks below see only this last scan: 72 on the gauge, and the LED's 1 above its
    // threshold of 0.5.
    Feed(1002, 72, 1, 21.75f);

    // Each control is a child window of the host at its place, carrying its
    // child id (the gauge always 601).
    const int ids[] = {601, 602, 603};
    const QRect places[] = {QRect(10, 10, 150, 150), QRect(190, 20, 40, 40), QRect(180, 90, 160, 50)};
    for (int i = 0; i < 3; ++i) {
        QWidget* w = WindowOf(i);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), m_host.get());
        EXPECT_EQ(w->property("ctrlId").toInt(), ids[i]);
        EXPECT_EQ(w->geometry(), places[i]);
    }
    // The first argument picks the window, the second the control in it, both counted from 0.
    auto* gauge = dynamic_cast<tsc::CInstrumentControl*>(m_lib->Windows().ControlAt(0, 0));
    EXPECT_EQ(gauge->Instrument()->GetDouble(65), 72.0);

    // Lets the pending show and paint events run before the picture is taken.
    QApplication::processEvents();
    const QString path = SaveScreenshot(*m_host, "tscontrols_gauge_led_readout");
    EXPECT_FALSE(path.isEmpty());
    // The lit LED is green at its centre.
    const QImage shot = m_host->grab().toImage();
    // The LED lies at 190, 20 and is 40 wide and high, so its centre is 190 + 20, 20 + 20.
    const QColor centre = shot.pixelColor(210, 40);
    EXPECT_GT(centre.green(), 150);
    EXPECT_LT(centre.red(), 150);
}

TEST_F(InstrumentWindows, RemovingAControlRemovesItsWindowAndAHostThatGoesFirstIsSurvived)
{
    int index = -1;
    ASSERT_EQ(m_lib->AddControlToWindow(Key(), 22, 5, 5, &index), 0);
    // A QPointer turns null when its widget is deleted. A plain pointer would keep its old value,
    // and the check after the removal could not tell the difference.
    QPointer<QWidget> w = WindowOf(0);
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(m_lib->Windows().RemoveControl(Key(), 0), 0);
    EXPECT_TRUE(w.isNull());

    ASSERT_EQ(m_lib->AddControlToWindow(Key(), 1, 5, 5, &index), 0);
    m_lib->Windows().SetControlLocationAndSize(Key(), 0, 20, 30, 100, 100);
    // Kept in a local, so that the calls after the host is gone need nothing from it.
    const std::intptr_t key = Key();
    // Deleting a widget deletes its children, so the control's window goes with the host while the
    // library still lists the control. The place must then be answered without the window, and
    // detaching must still succeed.
    m_host.reset();
    int l = 0, t = 0, cx = 0, cy = 0;
    EXPECT_EQ(m_lib->Windows().GetControlLocationAndSize(key, 0, &l, &t, &cx, &cy), 0);
    EXPECT_EQ(QRect(l, t, cx, cy), QRect(20, 30, 100, 100));
    EXPECT_EQ(m_lib->Windows().DetachWindow(key), 0);
}

// A readout's window and a chart's text window placed from another thread
// are placed on their own thread, when its events run.
TEST_F(InstrumentWindows, WindowsPlacedFromAnotherThreadArePlacedOnTheirOwn)
{
    int index = -1;
    ASSERT_EQ(m_lib->AddControlToWindow(Key(), 22, 5, 5, &index), 0);
    ASSERT_EQ(m_lib->AddControlToWindow(Key(), 29, 0, 0, &index), 0);
    auto* readout = dynamic_cast<tsc::CInstrumentControl*>(m_lib->Windows().ControlAt(0, 0));
    auto* chart = dynamic_cast<tsc::CInstrumentControl*>(m_lib->Windows().ControlAt(0, 1));
    ASSERT_TRUE(readout && chart);
    const QRect readoutPlace(20, 30, 100, 40);
    const QRect chartPlace(10, 80, 300, 80);
    // The references captured stay valid because join comes before the test goes on. The main
    // thread waits in join and runs no events meanwhile, so a placing handed over to it cannot
    // have happened yet.
    std::thread([&] {
        readout->Surface()->SetGeometry({20, 30, 100, 40});
        chart->Surface()->SetGeometry({10, 80, 300, 80});
    }).join();
    // Still at the old places, which differ from the new ones: without this check a window moved
    // directly from the other thread would pass too.
    EXPECT_NE(WindowOf(0)->geometry(), readoutPlace);
    EXPECT_NE(WindowOf(1)->geometry(), chartPlace);
    QApplication::processEvents();
    EXPECT_EQ(WindowOf(0)->geometry(), readoutPlace);
    EXPECT_EQ(WindowOf(1)->geometry(), chartPlace);
}

TEST_F(InstrumentWindows, ChildIdsCountFrom601ExceptForTheKindsThatAlwaysTake601)
{
    int index = -1;
    ASSERT_EQ(m_lib->AddControlToWindow(Key(), 22, 0, 0, &index), 0);
    // The count goes on even under the fixed kinds. The control added above has index 0, the five
    // fixed ones take indices 1 to 5 and carry 601, then type 2 at index 6 gets 601 + 6 = 607 and
    // type 22 at index 7 gets 608.
    const std::pair<int, int> cases[] = {{1, 601}, {7, 601}, {27, 601}, {29, 601}, {25, 601}, {2, 607}, {22, 608}};
    for (const auto& [type, id] : cases) {
        ASSERT_EQ(m_lib->AddControlToWindow(Key(), type, 0, 0, &index), 0);
        QWidget* w = WindowOf(index);
        ASSERT_NE(w, nullptr) << type;
        EXPECT_EQ(w->property("ctrlId").toInt(), id) << type;
    }
}

TEST_F(InstrumentWindows, AKeyThatIsNoWidgetGetsControlsWithoutWindows)
{
    // The host already holds window 0, so this key becomes window 1, which is the index ControlAt
    // is asked for below.
    ASSERT_EQ(m_lib->Windows().AttachWindow(12345, 0), 0);
    int index = -1;
    ASSERT_EQ(m_lib->AddControlToWindow(12345, 1, 7, 8, &index), 0);
    auto* c = dynamic_cast<tsc::CInstrumentControl*>(m_lib->Windows().ControlAt(1, 0));
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->Surface()->HasWindow());
    // The position is kept by the control itself, since there is no window to hold it.
    EXPECT_EQ(c->GetLeft(), 7);
}

TEST_F(InstrumentWindows, PalettePicturesAreMadeForEveryType)
{
    // Index -1, before the first catalogue entry, must give a picture as well. The size is cast to
    // int because against an unsigned size -1 would convert to a huge number and the loop would
    // not run at all.
    for (int index = -1; index < static_cast<int>(tsc::ControlCatalogue().size()); ++index) {
        std::intptr_t handle = 0;
        ASSERT_EQ(m_lib->GetHBitmap(index, &handle), 0) << index;
        const auto* picture = reinterpret_cast<const QImage*>(handle);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->size(), QSize(48, 48)) << index;
    }
    std::intptr_t again = 0;
    std::intptr_t first = 0;
    // Asking twice must give the same handle, not a second picture.
    m_lib->GetHBitmap(0, &first);
    m_lib->GetHBitmap(0, &again);
    EXPECT_EQ(first, again);
}

TEST(Renderers, TheControlsWithoutAnInstrumentHavePalettePicturesOfTheirOwn)
{
    // A name in a 48-pixel picture, shrunk to a 32-pixel button, is cut at
    // its edges: the image control and the scrolling chart are drawn instead.
    qtTestApp();
    constexpr int kTypes[] = {3, 30, 31, 21, 33, 20, 32, 1, 27, 26, 11, 10, 6, 12, 25, 5, 9, 2, 13, 22, 7, 4, 29};
    // Twice their size, to be looked at.
    QImage strip(static_cast<int>(std::size(kTypes)) * 100, 100, QImage::Format_ARGB32_Premultiplied);
    strip.fill(QColor(212, 208, 200));
    QPainter painter(&strip);
    int at = 0;
    for (int type : kTypes) {
        const auto* picture = reinterpret_cast<const QImage*>(tsc::MakePalettePicture(type));
        ASSERT_NE(picture, nullptr) << type;
        // Doubles the 48-pixel picture to 96 with a margin of 2 in its cell: the third type is
        // drawn from x = 202.
        painter.drawImage(QRect(at++ * 100 + 2, 2, 96, 96), *picture);
        QImage caption(picture->size(), QImage::Format_ARGB32_Premultiplied);
        caption.fill(Qt::transparent);
        QPainter face(&caption);
        // Without an instrument, but with the display name, this gives the name-only picture to
        // compare with. It is made in the palette picture's size, because images of different size
        // are unequal whatever they show.
        tsc::PaintInstrument(face, QRectF(1, 1, 46, 46), nullptr, tsc::SetupOfType(type).displayName);
        face.end();
        EXPECT_NE(*picture, caption) << "type " << type << " shown as its name";
    }
    painter.end();
    const QString shots = QString::fromUtf8(testpaths::kScreenshotDir);
    // QImage::save does not create directories, so the folder has to exist first.
    QDir().mkpath(shots);
    EXPECT_TRUE(strip.save(shots + QStringLiteral("/tscontrols_palette.png")));
}

TEST(Renderers, ReadoutsAndLedsDrawTheirStates)
{
    qtTestApp();
    QImage image(120, 40, QImage::Format_ARGB32);
    const tsc::InstrumentKind* kind = tsc::FindInstrumentKind("CiSevenSegmentAnalogX");
    tsc::CInstrument readout(*kind);
    // Draws the value on fresh black and counts the bright green pixels. The refill matters: what
    // an earlier value left lit would otherwise be counted again.
    auto litPixels = [&](double value) {
        readout.PutProperty(2, value);
        image.fill(Qt::black);
        QPainter p(&image);
        tsc::PaintInstrument(p, QRectF(image.rect()), &readout, {});
        p.end();
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).green() > 200)
                    ++lit;
        return lit;
    };
    // "8.88" lights more segments than "1.11".
    EXPECT_GT(litPixels(8.88), litPixels(1.11));
    // The digits are the same, so the surplus can only come from the minus sign.
    EXPECT_GT(litPixels(-1.11), litPixels(1.11));

    tsc::CInstrument led(*tsc::FindInstrumentKind("CiLedRoundX"));
    QImage small(30, 30, QImage::Format_ARGB32);
    // Property 2 switches the LED. The image is cleared first, so the pixel at the middle of the
    // 30 by 30 image comes from this state alone.
    auto centre = [&](int on) {
        led.PutProperty(2, on);
        small.fill(Qt::transparent);
        QPainter p(&small);
        tsc::PaintInstrument(p, QRectF(small.rect()), &led, {});
        p.end();
        return small.pixelColor(15, 15);
    };
    // The margin of 80 asks for a clear difference between lit and unlit without fixing the exact
    // colours.
    EXPECT_GT(centre(1).green(), centre(0).green() + 80);
}

}  // namespace
