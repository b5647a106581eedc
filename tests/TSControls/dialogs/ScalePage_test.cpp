// The "Scale" page on its own, for each of the seven kinds of the gauge and
// thermometer sheets: how it shapes itself, checks its entries and stores
// them into its part of the record.

#include "ControlFont.h"
#include "DialogTestSupport.h"
#include "Instrument.h"
#include "ScalePage.h"
#include "SpinButton.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

using namespace tsc;
using dialogtest::Find;
using P = CScalePage;

// Shows the scale page without its sheet and checks how fields, record and edit mode act on each
// other. Load makes an instrument of the kind, sets its orientation and gives the page pointers to
// it and to m_record, so a test changes the record before Load and reads it after StoreSettings.
// StoreSettings checks and stores in edit mode alone, and a change of mode refills the tick fields
// from the record. A refused entry gives false and a message box. Leaving the page through
// OnKillActive checks ranges too and marks the page loaded once they pass.
class ScalePageTest : public dialogtest::DialogTest {
protected:
    // The page for the kind over an instrument of it, horizontal or not,
    // loaded from m_record.
    CScalePage& Load(int kind, bool horizontal = true)
    {
        // Indexed by kind, 0 to 6. The last three kinds share one instrument name, so the page is
        // told the kind itself as well.
        const char* names[7] = {"CiLinearGaugeX",  "CiLogGaugeX",    "CiAngularGaugeX", "CiAngularLogGaugeX",
                                "CiThermometerX", "CiThermometerX", "CiThermometerX"};
        m_instrument = std::make_unique<CInstrument>(*FindInstrumentKind(names[kind]));
        // The orientation has id 6 on the thermometer and 2 on the gauges. It is put before
        // SetSettings, because the page words its side buttons by it.
        m_instrument->PutProperty(kind >= 4 ? 6 : 2, horizontal ? 1 : 0);
        m_page = std::make_unique<CScalePage>(m_lib);
        m_page->show();
        m_page->SetSettings(m_instrument.get(), &m_record, kind, &m_nextId);
        return *m_page;
    }
    template <class T>
    T* Item(int id)
    {
        return Find<T>(m_page.get(), id);
    }
    // isHidden tells whether the widget itself was hidden; isVisible would also be false because
    // of a hidden parent.
    bool Shown(int id) { return !Item<QWidget>(id)->isHidden(); }
    bool Enabled(int id) { return Item<QWidget>(id)->isEnabled(); }
    // setText puts in the text without asking a validator, so out-of-range and non-numeric entries
    // reach the page's own checks.
    void Type(int id, const char* text) { Item<QLineEdit>(id)->setText(QString::fromLatin1(text)); }
    QString Text(int id) { return Item<QLineEdit>(id)->text(); }
    std::vector<plat::ui::MessageBoxRecorder::Box> Boxes() { return m_boxes.boxes(); }

    // Starting values for a fixed scale up to 100. Major ticks 5 and automatic maximum ticks 6
    // differ, so a test can tell which of them the first tick field shows. Tests may change fields
    // before Load; what is not set here keeps the default of ScaleSettings.
    ScaleSettings m_record = [] {
        ScaleSettings s;
        s.Position = 1;
        s.MajorTicks = 5;
        s.MinorTicks = 4;
        s.AutoMaximumTicks = 6;
        s.AutoDesiredTicks = 4;
        s.DecimalPlaces = 1;
        s.ScaleMax = 100;
        s.OffsetFromEnds = 10;
        s.FixedScale = 1;
        return s;
    }();
    int m_nextId = 0;
    // Members are destroyed in reverse order, so the page goes before the instrument and the
    // record it was given.
    std::unique_ptr<CInstrument> m_instrument;
    std::unique_ptr<CScalePage> m_page;
};

TEST_F(ScalePageTest, ThePageShapesItselfByKind)
{
    // One row says what is shown for a kind. Texts are left empty where their widget is hidden,
    // since they are compared only when it is shown.
    struct ShapeCase {
        int kind;
        bool horizontal;
        bool showScale, hidden, sides;
        const char* top;
        bool ends, body;
        const char* bodyLabel;
        bool mode, origin, reverse;
        const char* reverseText;
        const char* labelsTitle;
        bool scientific, scaleGroup, arcModeGroup;
    };
    // Kinds 1 and 3 have no choice of mode and offer scientific labels instead; kinds 5 and 6
    // alone have a signal origin. The two rows for kind 0 differ in orientation, which turns the
    // side label from Top to Left.
    const ShapeCase cases[] = {
        {0, true, false, true, true, "Visible on Top", true, false, "", true, false, true, "Reverse pointer motion",
         "Numeric Labels and Motion", false, true, false},
        {0, false, false, true, true, "Visible on Left", true, false, "", true, false, true, "Reverse pointer motion",
         "Numeric Labels and Motion", false, true, false},
        {1, true, false, false, true, "Visible on Top", true, false, "", false, false, true, "Reverse pointer motion",
         "Numeric Labels and Motion", true, true, false},
        {2, true, true, false, false, "", false, false, "", true, false, false, "", "Numeric Labels", false, false,
         true},
        {3, true, false, false, false, "", false, false, "", false, false, false, "", "Numeric Labels", true, false,
         false},
        {4, false, false, true, true, "Visible on Left", false, true, "Offset from Thermometer Body:", true, false,
         false, "", "Numeric Labels", false, true, false},
        {5, false, false, true, true, "Visible on Left", false, true, "Offset from Meter Body:", true, true, true,
         "Reverse label order", "Numeric Labels and Motion", false, true, false},
        {6, true, false, true, true, "Visible on Top", true, true, "Offset from Meter Body:", true, true, true,
         "Reverse label order", "Numeric Labels and Motion", false, true, false},
    };
    for (const ShapeCase& c : cases) {
        Load(c.kind, c.horizontal);
        const std::string k = "kind " + std::to_string(c.kind);
        EXPECT_EQ(Shown(P::IDC_SHOW_SCALE), c.showScale) << k;
        EXPECT_EQ(Shown(P::IDC_HIDDEN), c.hidden) << k;
        EXPECT_EQ(Shown(P::IDC_HIDDEN + 1), c.sides) << k;
        EXPECT_EQ(Shown(P::IDC_HIDDEN + 2), c.sides) << k;
        if (c.sides) {
            EXPECT_EQ(Item<QRadioButton>(P::IDC_HIDDEN + 1)->text(), QString::fromLatin1(c.top)) << k;
        }
        EXPECT_EQ(Shown(P::IDC_OFFSET_ENDS), c.ends) << k;
        EXPECT_EQ(Shown(P::IDC_OFFSET_ENDS_SPIN), c.ends) << k;
        EXPECT_EQ(Shown(P::IDC_OFFSET_BODY), c.body) << k;
        if (c.body) {
            EXPECT_EQ(Item<QLabel>(P::IDC_OFFSET_BODY_LABEL)->text(), QString::fromLatin1(c.bodyLabel)) << k;
        }
        for (int id : {P::IDC_AUTO, P::IDC_FIXED, P::IDC_TICK_1, P::IDC_TICK_2_SPIN})
            EXPECT_EQ(Shown(id), c.mode) << k << " id " << id;
        for (int id : {P::IDC_ORIGIN_LABEL, P::IDC_ORIGIN_MIN, P::IDC_ORIGIN})
            EXPECT_EQ(Shown(id), c.origin) << k << " id " << id;
        EXPECT_EQ(Shown(P::IDC_REVERSE), c.reverse) << k;
        if (c.reverse) {
            EXPECT_EQ(Item<QCheckBox>(P::IDC_REVERSE)->text(), QString::fromLatin1(c.reverseText)) << k;
        }
        EXPECT_EQ(Item<QGroupBox>(P::IDC_LABELS_GROUP)->title(), QString::fromLatin1(c.labelsTitle)) << k;
        EXPECT_EQ(Shown(P::IDC_SCIENTIFIC), c.scientific) << k;
        EXPECT_EQ(Shown(P::IDC_SCALE_GROUP), c.scaleGroup) << k;
        EXPECT_EQ(Shown(P::IDC_MODE_GROUP_ARC), c.arcModeGroup) << k;
        // The two mode groups exclude each other: kind 2 has the arc one, the other kinds the
        // plain one.
        EXPECT_EQ(Shown(P::IDC_MODE_GROUP), !c.arcModeGroup) << k;
    }
}

TEST_F(ScalePageTest, TheTickFieldsFollowTheModeAndDropWhatWasNotStored)
{
    Load(0);
    EXPECT_TRUE(Item<QRadioButton>(P::IDC_FIXED)->isChecked());
    EXPECT_EQ(Item<QLabel>(P::IDC_TICK_1_LABEL)->text(), "# of Major Ticks:");
    EXPECT_EQ(Text(P::IDC_TICK_1), "5");
    EXPECT_TRUE(Enabled(P::IDC_MAX));
    // Typed but not stored: the change of mode below fills the fields from the record and drops
    // it.
    Type(P::IDC_TICK_1, "9");
    Item<QRadioButton>(P::IDC_AUTO)->click();
    EXPECT_EQ(Item<QLabel>(P::IDC_TICK_1_LABEL)->text(), "Maximum Ticks:");
    EXPECT_EQ(Item<QLabel>(P::IDC_TICK_2_LABEL)->text(), "Desired Ticks:");
    EXPECT_EQ(Text(P::IDC_TICK_1), "6");
    EXPECT_EQ(Text(P::IDC_TICK_2), "4");
    EXPECT_FALSE(Enabled(P::IDC_MAX));
    EXPECT_FALSE(Enabled(P::IDC_MIN_LABEL));
    Item<QRadioButton>(P::IDC_FIXED)->click();
    EXPECT_EQ(Text(P::IDC_TICK_1), "5") << "the 9 was never stored";
    // Spins step the value within the range.
    Item<CSpinButton>(P::IDC_TICK_1_SPIN)->Step(1);
    EXPECT_EQ(Text(P::IDC_TICK_1), "6");
    Type(P::IDC_TICK_1, "100");
    Item<CSpinButton>(P::IDC_TICK_1_SPIN)->Step(1);
    EXPECT_EQ(Text(P::IDC_TICK_1), "100");
}

TEST_F(ScalePageTest, HidingTheScaleMakesItFixedAndDisablesTicksDecimalsAndColours)
{
    // Kind 0 hides its scale with a radio button and kind 2 by clearing a check box; both start
    // automatic to show the switch to fixed.
    for (int kind : {0, 2}) {
        m_record.FixedScale = 0;
        Load(kind);
        EXPECT_TRUE(Item<QRadioButton>(P::IDC_AUTO)->isChecked()) << kind;
        if (kind == 0)
            Item<QRadioButton>(P::IDC_HIDDEN)->click();
        else
            Item<QCheckBox>(P::IDC_SHOW_SCALE)->click();
        EXPECT_TRUE(Item<QRadioButton>(P::IDC_FIXED)->isChecked()) << kind;
        for (int id : {P::IDC_AUTO, P::IDC_TICK_1, P::IDC_TICK_2_SPIN, P::IDC_DECIMALS, P::IDC_MAJOR_COLOR,
                       P::IDC_MINOR_COLOR_LABEL})
            EXPECT_FALSE(Enabled(id)) << kind << " id " << id;
        EXPECT_EQ(Enabled(P::IDC_OFFSET_ENDS), false) << kind;
        EXPECT_TRUE(Enabled(P::IDC_MAX)) << kind;
    }
}

TEST_F(ScalePageTest, LogScalesAreFixedAndScientificLabelsHaveOneDecimal)
{
    for (int kind : {1, 3}) {
        m_record.FixedScale = 0;
        m_record.DecimalPlaces = 4;
        m_record.ScientificNotation = 0;
        Load(kind);
        EXPECT_EQ(m_page->m_nScaleMode, 1) << kind;
        EXPECT_TRUE(Enabled(P::IDC_DECIMALS)) << kind;
        EXPECT_TRUE(Enabled(P::IDC_MAJOR_COLOR)) << kind;
        Item<QCheckBox>(P::IDC_SCIENTIFIC)->click();
        // The 4 decimals of the record give way to 1, and the field is locked while the labels are
        // scientific.
        EXPECT_EQ(Text(P::IDC_DECIMALS), "1") << kind;
        EXPECT_FALSE(Enabled(P::IDC_DECIMALS)) << kind;
        // StoreSettings writes in edit mode only; the mode is turned off again at the end so that
        // the next kind loads as on a live page.
        EditMode(true);
        m_record.ScaleMin = 1;
        Type(P::IDC_MIN, "1");
        EXPECT_TRUE(m_page->StoreSettings());
        EXPECT_EQ(m_record.FixedScale, 1) << kind;
        EXPECT_EQ(m_record.ScientificNotation, 1) << kind;
        EXPECT_EQ(m_record.DecimalPlaces, 1) << kind;
        EditMode(false);
    }
}

// Only the visible tick and offset fields are checked, decimals always.
TEST_F(ScalePageTest, EntriesOutOfRangeAreRefusedAndKeptAsTyped)
{
    EditMode(true);
    struct RangeCase {
        int kind, field;
        const char* typed;
        const char* text;
        const char* title;
        const char* edge;
    };
    // Each row has one bad entry, in a field its kind shows, so exactly one box is expected. Both
    // ends of the tick range are tried: 150 goes with the edge 100 and -3 with the edge 0.
    const RangeCase cases[] = {
        {0, P::IDC_TICK_1, "150", "Please enter an integer between 0 and 100.", "Ticks", "100"},
        {0, P::IDC_TICK_2, "-3", "Please enter an integer between 0 and 100.", "Ticks", "0"},
        {0, P::IDC_OFFSET_ENDS, "101", "Please enter an integer between 0 and 100.", "Offset", "100"},
        {4, P::IDC_OFFSET_BODY, "200", "Please enter an integer between 0 and 100.", "Offset", "100"},
        {3, P::IDC_DECIMALS, "19", "Please enter an integer between 0 and 18.", "Decimals", "18"},
    };
    for (const RangeCase& c : cases) {
        Load(c.kind);
        m_boxes.clear();
        Type(c.field, c.typed);
        EXPECT_FALSE(m_page->StoreSettings()) << c.typed;
        ASSERT_EQ(Boxes().size(), 1u) << c.typed;
        EXPECT_EQ(Boxes()[0].text, c.text);
        EXPECT_EQ(Boxes()[0].title, c.title);
        EXPECT_EQ(Text(c.field), c.typed);
        // The range's edge typed instead is taken.
        Type(c.field, c.edge);
        m_boxes.clear();
        EXPECT_TRUE(m_page->StoreSettings()) << c.typed;
        EXPECT_TRUE(Boxes().empty());
    }
    // Hidden fields are not checked.
    Load(1);
    // Kind 1 shows neither ticks nor the body offset, so 150 in them must pass although both
    // fields stop at 100 where they are shown.
    Type(P::IDC_TICK_1, "150");
    Type(P::IDC_OFFSET_BODY, "150");
    m_boxes.clear();
    EXPECT_TRUE(m_page->StoreSettings());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ScalePageTest, MinimumAboveMaximumIsSwappedAndEqualEndsRefusedOnAFixedScale)
{
    EditMode(true);
    for (const bool fixed : {true, false}) {
        m_record.FixedScale = fixed ? 1 : 0;
        Load(0);
        m_boxes.clear();
        // 50 and 10 are exchanged in both modes, in the record and in the minimum field; the fixed
        // scale says so in a box, the automatic one does it silently.
        Type(P::IDC_MIN, "50");
        Type(P::IDC_MAX, "10");
        EXPECT_TRUE(m_page->StoreSettings());
        EXPECT_EQ(m_record.ScaleMin, 10.0);
        EXPECT_EQ(m_record.ScaleMax, 50.0);
        EXPECT_EQ(Text(P::IDC_MIN), "10");
        ASSERT_EQ(Boxes().size(), fixed ? 1u : 0u);
        if (fixed) {
            EXPECT_EQ(Boxes()[0].text, "Swapping Min and Max");
            EXPECT_EQ(Boxes()[0].title, "Min/Max");
        }
        m_boxes.clear();
        Type(P::IDC_MIN, "20");
        Type(P::IDC_MAX, "20");
        // Equal ends are refused on a fixed scale; an automatic one takes 20 and 20 without a
        // message.
        EXPECT_EQ(m_page->StoreSettings(), !fixed);
        ASSERT_EQ(Boxes().size(), fixed ? 1u : 0u);
        if (fixed) {
            EXPECT_EQ(Boxes()[0].text, "Min cannot equal Max");
            EXPECT_EQ(Boxes()[0].title, "Min/Max");
        }
    }
}

TEST_F(ScalePageTest, StoringTakesEveryEntryOfTheKind)
{
    EditMode(true);
    Load(0);
    Item<QRadioButton>(P::IDC_HIDDEN + 2)->click();
    Type(P::IDC_OFFSET_ENDS, "25");
    Type(P::IDC_DECIMALS, "3");
    Item<QCheckBox>(P::IDC_REVERSE)->click();
    Item<CColorButton>(P::IDC_MAJOR_COLOR)->SetColor(0x0000FF00);
    Type(P::IDC_TICK_1, "7");
    Type(P::IDC_TICK_2, "2");
    EXPECT_TRUE(m_page->StoreSettings());
    EXPECT_EQ(m_record.Position, 2);
    EXPECT_EQ(m_record.OffsetFromEnds, 25);
    EXPECT_EQ(m_record.DecimalPlaces, 3);
    EXPECT_EQ(m_record.ReverseMotion, 1);
    EXPECT_EQ(m_record.MajorTickColor, 0x0000FF00u);
    EXPECT_EQ(m_record.MajorTicks, 7);
    EXPECT_EQ(m_record.MinorTicks, 2);
    // Storing does not mark the page as loaded; that happens when the page is left with its
    // entries in range.
    EXPECT_FALSE(m_page->IsLoaded());

    // The angular gauge: the position is the "Show Scale" check, the
    // direction belongs to the graphics page.
    m_record.ReverseMotion = 1;
    m_record.FixedScale = 0;
    Load(2);
    // Two clicks hide the scale and show it again. The first turns automatic into fixed and the
    // second does not turn it back, so FixedScale goes from 0 to 1 while Position ends at 1.
    Item<QCheckBox>(P::IDC_SHOW_SCALE)->click();
    Item<QCheckBox>(P::IDC_SHOW_SCALE)->click();
    Type(P::IDC_TICK_1, "8");
    EXPECT_TRUE(m_page->StoreSettings());
    EXPECT_EQ(m_record.Position, 1);
    EXPECT_EQ(m_record.FixedScale, 1) << "hiding the scale made it fixed";
    EXPECT_EQ(m_record.ReverseMotion, 1);
}

TEST_F(ScalePageTest, OutsideEditModeNothingIsStored)
{
    Load(0);
    Type(P::IDC_TICK_1, "150");
    Type(P::IDC_MAX, "abc");
    const ScaleSettings before = m_record;
    // True although neither entry would do: outside edit mode the checks are skipped along with
    // the storing, so bad text does not hold up the caller.
    EXPECT_TRUE(m_page->StoreSettings());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(m_record.MajorTicks, before.MajorTicks);
    EXPECT_EQ(m_record.ScaleMax, before.ScaleMax);
}

TEST_F(ScalePageTest, ABarMetersSignalOriginLiesOnTheScale)
{
    EditMode(true);
    m_record.OriginMode = 2;
    m_record.Origin = 30;
    Load(5);
    EXPECT_TRUE(Item<QRadioButton>(P::IDC_ORIGIN_ABSOLUTE)->isChecked());
    // The scale runs from 0 to 100, so an absolute origin of 150 lies off it.
    Type(P::IDC_ORIGIN, "150");
    EXPECT_FALSE(m_page->StoreSettings());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Absolute Signal Origin must be between somewhere on the scale");
    // Here the refused entry is replaced by the scale's minimum, unlike the tick and offset
    // fields, which keep what was typed.
    EXPECT_EQ(Text(P::IDC_ORIGIN), "0") << "the minimum";
    Type(P::IDC_ORIGIN, "40");
    EXPECT_TRUE(m_page->StoreSettings());
    EXPECT_EQ(m_record.OriginMode, 2);
    EXPECT_EQ(m_record.Origin, 40.0);

    Load(6);
    Item<QRadioButton>(P::IDC_ORIGIN_MIN)->click();
    // The origin follows the minimum as typed, so 12 is stored in place of the 40 left in the
    // record.
    Type(P::IDC_MIN, "12");
    EXPECT_TRUE(m_page->StoreSettings());
    EXPECT_EQ(m_record.OriginMode, 0);
    EXPECT_EQ(m_record.Origin, 12.0) << "the minimum becomes the origin";
}

TEST_F(ScalePageTest, TheFontButtonChoosesTheLabelFontAndColour)
{
    EditMode(true);
    m_record.LabelFont = "Courier New\t100000\t0\t0\t0\t0\t0";
    m_record.LabelColor = 0x000000FF;
    Load(0);
    QFont chosen(QStringLiteral("Arial"));
    chosen.setPointSize(12);
    chosen.setBold(true);
    m_choosers.ScriptFont(FontChoice{chosen, QColor(0, 128, 0)});
    Item<QPushButton>(P::IDC_FONT)->click();
    ASSERT_EQ(m_choosers.FontRequests().size(), 1u);
    EXPECT_EQ(m_choosers.FontRequests()[0].font.family(), "Courier New");
    EXPECT_EQ(*m_choosers.FontRequests()[0].colour, QColor(255, 0, 0));
    EXPECT_TRUE(m_page->StoreSettings());
    EXPECT_EQ(ParseInstrumentFont(m_record.LabelFont).name, "Arial");
    EXPECT_TRUE(ParseInstrumentFont(m_record.LabelFont).bold);
    // Red is the low byte of the colour number and green the next one: 128 is 0x80, which gives
    // 0x00008000.
    EXPECT_EQ(m_record.LabelColor, 0x00008000u);
}

// The page loads from its part once after SetSettings, keeps the user's
// entries between tabs, and checks its ranges when first left.
TEST_F(ScalePageTest, TheLoadedFlagAndTheDefaults)
{
    CScalePage fresh(m_lib);
    EXPECT_EQ(fresh.m_nPosition, 0);
    EXPECT_EQ(fresh.m_nScaleMode, 1);
    EXPECT_EQ(fresh.m_nOriginMode, 0);
    EXPECT_EQ(fresh.m_nOffsetBody, 10);
    EXPECT_EQ(fresh.m_bReverse, 0);
    EXPECT_EQ(fresh.m_crLabelColor, 0u);
    // A page without settings has nothing to load and counts as loaded; after SetSettings the flag
    // is down.
    EXPECT_TRUE(fresh.IsLoaded());

    Load(0);
    EXPECT_FALSE(m_page->IsLoaded());
    Type(P::IDC_TICK_1, "150");
    // The range check on leaving runs without edit mode too. It refuses 150 and leaves the flag
    // down, so the next attempt checks and reports again.
    EXPECT_FALSE(m_page->OnKillActive());
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_FALSE(m_page->OnKillActive()) << "the refused entry is kept";
    EXPECT_EQ(Boxes().size(), 2u);
    Type(P::IDC_TICK_1, "100");
    EXPECT_TRUE(m_page->OnKillActive());
    EXPECT_TRUE(m_page->IsLoaded());
    Type(P::IDC_TICK_1, "7");
    // The page is loaded now, so coming back does not read the record, whose major ticks are still
    // 5.
    m_page->OnSetActive();
    EXPECT_EQ(Text(P::IDC_TICK_1), "7") << "the entry is kept";
    EXPECT_TRUE(m_page->OnKillActive());
    EXPECT_EQ(Boxes().size(), 2u) << "checked only when first left";
}

}  // namespace
