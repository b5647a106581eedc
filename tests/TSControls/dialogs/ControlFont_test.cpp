// The instrument's font as text, and choosing it: whole points into the
// dialog, tenths of a point times 1000 back, the colour alongside.

#include "ControlFontChooser.h"
#include "DialogTestSupport.h"
#include "Instrument.h"

namespace {

using namespace tsc;

TEST(InstrumentFontTest, TheTextKeepsEveryField)
{
    InstrumentFont f;
    f.name = "Courier New";
    f.size = 125000;
    f.bold = f.underline = true;
    f.charset = 238;
    EXPECT_EQ(ParseInstrumentFont(FormatInstrumentFont(f)), f);
    EXPECT_EQ(ParseInstrumentFont("not a font"), InstrumentFont{});
    EXPECT_EQ(ParseInstrumentFont(""), InstrumentFont{});
}

TEST(ChooseControlFontTest, WritesTheChosenFontAndColourOnOkOnly)
{
    dialogtest::app();
    ChooserRecorder choosers;
    CInstrument label(*FindInstrumentKind("CiLabelX"));
    InstrumentFont f;
    f.name = "Arial";
    f.size = 125000;  // 12.5 points: the dialog starts with 12
    f.charset = 1;
    WriteInstrumentFont(label, f);
    COLORREF colour = 0x00FF0000;

    EXPECT_FALSE(ChooseControlFont(label, &colour, nullptr));  // cancelled
    ASSERT_EQ(choosers.FontRequests().size(), 1u);
    EXPECT_EQ(choosers.FontRequests()[0].font.pointSize(), 12);
    EXPECT_EQ(choosers.FontRequests()[0].font.family(), "Arial");
    EXPECT_EQ(choosers.FontRequests()[0].colour, QColor(0, 0, 255));
    EXPECT_EQ(ReadInstrumentFont(label), f);
    EXPECT_EQ(colour, 0x00FF0000u);

    QFont chosen(QStringLiteral("Courier New"));
    chosen.setPointSize(10);
    chosen.setItalic(true);
    chosen.setBold(true);
    choosers.ScriptFont(FontChoice{chosen, QColor(255, 0, 0)});
    EXPECT_TRUE(ChooseControlFont(label, &colour, nullptr));
    const InstrumentFont written = ReadInstrumentFont(label);
    EXPECT_EQ(written.size, 100000);
    EXPECT_EQ(written.name, "Courier New");
    EXPECT_TRUE(written.bold);
    EXPECT_TRUE(written.italic);
    EXPECT_FALSE(written.underline);
    EXPECT_EQ(written.charset, 1);
    EXPECT_EQ(colour, 0x000000FFu);

    // Without a colour the request carries none and nothing is written there.
    choosers.ScriptFont(FontChoice{chosen, QColor(1, 2, 3)});
    EXPECT_TRUE(ChooseControlFont(label, nullptr, nullptr));
    EXPECT_FALSE(choosers.FontRequests().back().colour.has_value());
}

}  // namespace
