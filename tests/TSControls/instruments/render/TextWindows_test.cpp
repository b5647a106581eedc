// The label, the hyperlink and the toggling text in real windows on the
// offscreen platform: what each shows from its first showing, the toggling
// text in both states, and the paints a change causes.

#include "HostWindowTest.h"
#include "InstrumentFont.h"
#include "PaintCounter.h"
#include "Screenshot.h"
#include "TextControls.h"

#include <QImage>

namespace {

class TextWindows : public HostWindowTest {
protected:
    TextWindows() : HostWindowTest({400, 170}, QColor(200, 210, 220)) {}
    void SetUp() override
    {
        HostWindowTest::SetUp();
        ASSERT_EQ(m_lib->AddProbePoint(4, "Level", "m", 3), 0);
    }
    static QWidget* WindowOf(tsc::CInstrumentControl& c) { return HostWindowTest::WindowOf(&c); }
    void Update(int raw)
    {
        ++m_time;
        ASSERT_EQ(m_lib->StartOfProbeData(0, m_time, 1), 0);
        m_lib->AddProbeData(4, raw);
        ASSERT_EQ(m_lib->EndOfProbeData(0), 0);
        ASSERT_EQ(m_lib->UpdateControlValues(m_time), 0);
        QApplication::processEvents();
    }

    std::int64_t m_time = 1000;
};

TEST_F(TextWindows, EachShowsItsSettingsFromItsFirstShowing)
{
    auto& label = Add<tsc::CLabelButton>(5, 10, 10);
    auto& link = Add<tsc::CHyperlinkButton>(4, 110, 10);
    auto& text = Add<tsc::CTogglingTextButton>(9, 230, 10);
    text.m_ProbePoint = 4;
    text.m_ThresholdValue = 50;
    // A transparent label without border beside them.
    auto& plain = Add<tsc::CLabelButton>(5, 10, 100);
    plain.Instrument()->PutProperty(14, true);
    plain.Instrument()->PutProperty(3, 0);
    plain.Instrument()->PutProperty(-518, std::string("Transparent"));
    QApplication::processEvents();

    EXPECT_EQ(WindowOf(label)->geometry(), QRect(10, 10, 80, 40));
    EXPECT_EQ(WindowOf(link)->geometry(), QRect(110, 10, 100, 30));
    EXPECT_EQ(WindowOf(text)->geometry(), QRect(230, 10, 140, 60));
    EXPECT_FALSE(SaveScreenshot(*m_host, "tscontrols_text_below").isEmpty());

    // The label: white inside its sunken edge; the hyperlink without edge on white.
    EXPECT_EQ(Pixel(10, 10), QColor(160, 160, 160));
    EXPECT_EQ(Pixel(87, 47), QColor(255, 255, 255));
    EXPECT_EQ(Pixel(110, 10), QColor(255, 255, 255));
    // The transparent label shows the host through it; an opaque one is
    // painted without the host beneath.
    EXPECT_EQ(Pixel(85, 135), QColor(200, 210, 220));
    EXPECT_FALSE(WindowOf(plain)->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(WindowOf(label)->testAttribute(Qt::WA_OpaquePaintEvent));
    // The toggling text: the below colours, then the above ones.
    EXPECT_EQ(Pixel(365, 65), QColor(255, 255, 255));
    Update(70);
    EXPECT_EQ(text.State(), 1);
    EXPECT_EQ(Pixel(365, 65), QColor(255, 255, 0));
    EXPECT_FALSE(SaveScreenshot(*m_host, "tscontrols_text_above").isEmpty());
    // Red bold text: some pixels of the message are red.
    const QImage shot = m_host->grab().toImage().copy(232, 12, 136, 56);
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (const QColor c = shot.pixelColor(x, y); c.red() > 180 && c.green() < 80 && c.blue() < 80)
                ++red;
    EXPECT_GT(red, 20);
    Update(50);
    EXPECT_EQ(Pixel(365, 65), QColor(255, 255, 255));
}

TEST_F(TextWindows, ASteadyValuePaintsNothingAndAChangePaintsOnce)
{
    auto& text = Add<tsc::CTogglingTextButton>(9, 20, 20);
    text.m_ProbePoint = 4;
    text.m_ThresholdValue = 10;
    Update(5);
    PaintCounter counter(WindowOf(text));
    for (int raw : {1, 2, 3, 10})
        Update(raw);
    EXPECT_EQ(counter.paints, 0);
    Update(11);
    EXPECT_EQ(counter.paints, 1);
    Update(12);
    EXPECT_EQ(counter.paints, 1);

    // The label's repaint goes through its instrument to its window.
    auto& label = Add<tsc::CLabelButton>(5, 200, 20);
    QApplication::processEvents();
    PaintCounter labelPaints(WindowOf(label));
    EXPECT_EQ(label.Repaint(), 0);
    QApplication::processEvents();
    EXPECT_EQ(labelPaints.paints, 1);
}

TEST_F(TextWindows, TheFontOfTheInstrumentIsTheOneDrawn)
{
    auto& label = Add<tsc::CLabelButton>(5, 10, 10);
    tsc::CInstrument& i = *label.Instrument();
    i.PutProperty(12, 0x00000000);
    i.PutProperty(39, 0x00FFFFFF);
    QApplication::processEvents();
    const auto whitePixels = [&] {
        const QImage shot = WindowOf(label)->grab().toImage();
        int n = 0;
        for (int y = 2; y < shot.height() - 2; ++y)
            for (int x = 2; x < shot.width() - 2; ++x)
                if (shot.pixelColor(x, y).lightness() > 200)
                    ++n;
        return n;
    };
    const int small = whitePixels();
    tsc::InstrumentFont font = tsc::ReadInstrumentFont(i);
    font.size = 20 * 10000;
    font.bold = true;
    tsc::WriteInstrumentFont(i, font);
    QApplication::processEvents();
    EXPECT_GT(whitePixels(), small * 2);
}

}  // namespace
