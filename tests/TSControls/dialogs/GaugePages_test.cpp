// The "Min/Max", "Graphics" and "Color bands" pages of the gauge dialog,
// each on a new gauge's record: how they show it, check the entries and
// store them.

#include "GaugeDialogSupport.h"
#include "SpinButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace tsc;
using dialogtest::Find;
using G = CGaugeGraphicsPage;
using B = CColorBandsPage;
using MinMaxIds = CMinMaxPage;

// Each test opens the dialog on a new gauge, drives one page's controls by id and then looks at
// the controls, the recorded message boxes or the dialog's record. A page reference points into
// the open dialog, so it must not be used after the next Open, which replaces that dialog.
class GaugePagesTest : public dialogtest::GaugeDialogTest {
protected:
    template <class T>
    T* In(QWidget& page, int id)
    {
        // The pointer is used by the tests without a null check, so the id has to belong to a
        // control of type T on this page.
        return Find<T>(&page, id);
    }
    void Type(QWidget& page, int id, const char* text) { In<QLineEdit>(page, id)->setText(QString::fromLatin1(text)); }
    // Returned by value, so a box taken from it is unaffected when m_boxes is cleared later.
    std::vector<plat::ui::MessageBoxRecorder::Box> Boxes() { return m_boxes.boxes(); }
    // The dialog's own copy of the settings, where StoreSettings puts a page's entries; the tests
    // here never look at the instrument. Needs an Open first.
    GaugeSettings& Record() { return m_dialog->m_Settings; }
};

// --- Min/Max -------------------------------------------------------------

TEST_F(GaugePagesTest, TheMarkerModeRelabelsAndShowsItsControls)
{
    CMinMaxPage& page = Open(21, true).Sheet().MinMaxPage();
    struct ModeCase {
        int mode;
        const char* maxText;
        bool checks, reset, values;
    };
    // A new gauge is in mode 0, so the order 1, 2, 0 makes each click a real change, and the last
    // one shows that controls made visible earlier are hidden again.
    for (const ModeCase& c : {ModeCase{1, "Track Max Signal", true, true, false},
                              ModeCase{2, "Show Max Threshold of:", true, false, true},
                              ModeCase{0, "Show Max Threshold of:", false, false, false}}) {
        // The three mode buttons have consecutive ids, so mode 2 is IDC_MODE_NONE + 2.
        In<QRadioButton>(page, MinMaxIds::IDC_MODE_NONE + c.mode)->click();
        EXPECT_EQ(In<QCheckBox>(page, MinMaxIds::IDC_SHOW_MAX)->text(), QString::fromLatin1(c.maxText)) << c.mode;
        // isHidden tells whether the control itself was hidden. isVisible would also be false
        // whenever the page around it is not showing, whatever the mode.
        EXPECT_EQ(!In<QWidget>(page, MinMaxIds::IDC_SHOW_MIN)->isHidden(), c.checks) << c.mode;
        EXPECT_EQ(!In<QWidget>(page, MinMaxIds::IDC_MIN_COLOR)->isHidden(), c.checks) << c.mode;
        EXPECT_EQ(!In<QWidget>(page, MinMaxIds::IDC_MAX_COLOR_LABEL)->isHidden(), c.checks) << c.mode;
        EXPECT_EQ(!In<QWidget>(page, MinMaxIds::IDC_RESET)->isHidden(), c.reset) << c.mode;
        EXPECT_EQ(!In<QWidget>(page, MinMaxIds::IDC_MAX_VALUE)->isHidden(), c.values) << c.mode;
    }
    // The loop ended in mode 0, whose captions are the threshold ones, as in mode 2.
    EXPECT_EQ(In<QCheckBox>(page, MinMaxIds::IDC_SHOW_MIN)->text(), "Show Min Threshold of:");
}

TEST_F(GaugePagesTest, AModeWithNoMarkerTicksBothAndStoringNoneStoresModeZero)
{
    CMinMaxPage& page = Open(1, true).Sheet().MinMaxPage();
    EXPECT_FALSE(In<QCheckBox>(page, MinMaxIds::IDC_SHOW_MAX)->isChecked());
    // Neither marker is ticked at this point; choosing a mode then ticks both, since a mode
    // without a marker would show nothing.
    In<QRadioButton>(page, MinMaxIds::IDC_MODE_NONE + 2)->click();
    EXPECT_TRUE(In<QCheckBox>(page, MinMaxIds::IDC_SHOW_MAX)->isChecked());
    EXPECT_TRUE(In<QCheckBox>(page, MinMaxIds::IDC_SHOW_MIN)->isChecked());
    EXPECT_TRUE(page.StoreSettings());
    EXPECT_EQ(Record().MinMax.Mode, 2);
    // Both were ticked by the mode change, so one click each clears them. The mode button stays on
    // 2, yet the store writes mode 0 because no marker is left to show.
    In<QCheckBox>(page, MinMaxIds::IDC_SHOW_MAX)->click();
    In<QCheckBox>(page, MinMaxIds::IDC_SHOW_MIN)->click();
    EXPECT_TRUE(page.StoreSettings());
    EXPECT_EQ(Record().MinMax.Mode, 0);
    EXPECT_EQ(Record().MinMax.ShowMax, 0);
}

TEST_F(GaugePagesTest, MarkersInTheWrongOrderAreSwappedEqualOnesPass)
{
    CMinMaxPage& page = Open(21, true).Sheet().MinMaxPage();
    In<QRadioButton>(page, MinMaxIds::IDC_MODE_NONE + 2)->click();
    // Max 20 lies below Min 70. The store does not refuse this: it warns once, exchanges the two
    // and still returns true, so the record gets 70 and 20.
    Type(page, MinMaxIds::IDC_MAX_VALUE, "20");
    Type(page, MinMaxIds::IDC_MIN_VALUE, "70");
    EXPECT_TRUE(page.StoreSettings());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Max must be greater than Min: resetting automatically");
    EXPECT_EQ(Boxes()[0].title, "Min/Max Error");
    EXPECT_EQ(Record().MinMax.MaxMarker, 70.0);
    EXPECT_EQ(Record().MinMax.MinMarker, 20.0);
    // The exchange reaches the entry fields too, so the page agrees with what was stored.
    EXPECT_EQ(In<QLineEdit>(page, MinMaxIds::IDC_MAX_VALUE)->text(), "70");
    m_boxes.clear();
    // Max is 70 since the exchange, so this makes the two equal. The order check is strict only
    // for Max below Min, and no box appears.
    Type(page, MinMaxIds::IDC_MIN_VALUE, "70");
    EXPECT_TRUE(page.StoreSettings());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(GaugePagesTest, TheMinMaxPageDefaultsAndItsReset)
{
    // A page built on the library alone, with no dialog or gauge, shows its members' initial
    // values before a record is loaded.
    CMinMaxPage fresh(m_lib);
    EXPECT_EQ(fresh.m_nMode, 0);
    EXPECT_EQ(fresh.m_bShowMax, 1);
    EXPECT_EQ(fresh.m_bShowMin, 1);
    EXPECT_EQ(fresh.m_dMaxValue, 100.0);
    EXPECT_EQ(fresh.m_dMinValue, 0.0);
    EXPECT_EQ(fresh.m_crMaxColor, 255u);
    EXPECT_EQ(fresh.m_crMinColor, 0xFF0000u);

    CMinMaxPage& page = Open(21, true).Sheet().MinMaxPage();
    In<QRadioButton>(page, MinMaxIds::IDC_MODE_NONE + 1)->click();
    EXPECT_EQ(Record().MinMax.ResetRequested, 0);
    // The button marks the request in the record at once; no StoreSettings call comes between the
    // click and the check.
    In<QPushButton>(page, MinMaxIds::IDC_RESET)->click();
    EXPECT_EQ(Record().MinMax.ResetRequested, 1);
    // A colour chosen is taken at once.
    In<CColorButton>(page, MinMaxIds::IDC_MAX_COLOR)->OnSelEndOK(0x00112233);
    EXPECT_EQ(page.m_crMaxColor, 0x00112233u);
}

// --- Graphics ------------------------------------------------------------

TEST_F(GaugePagesTest, TheGraphicsPageShowsTheStylesAndTheArcOfItsKind)
{
    struct KindCase {
        int type;
        const char* styles[4];
        bool arc;
    };
    // One type for each dialog kind: 21 gives kind 0, 20 gives 1, 1 gives 2 and 27 gives 3. The
    // two straight kinds share one set of captions, the two with an arc another.
    for (const KindCase& c : {KindCase{21, {"Pointer", "Triangle", "T-Line", "Color Bar"}, false},
                              KindCase{20, {"Pointer", "Triangle", "T-Line", "Color Bar"}, false},
                              KindCase{1, {"Arrow Line", "Arrow", "Line", "Triangle"}, true},
                              KindCase{27, {"Arrow Line", "Arrow", "Line", "Triangle"}, true}}) {
        CGaugeGraphicsPage& page = Open(c.type, true).Sheet().GraphicsPage();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(In<QRadioButton>(page, G::IDC_STYLE_1 + i)->text(), QString::fromLatin1(c.styles[i])) << c.type;
        for (int id : {G::IDC_SHOW_PIVOT, G::IDC_PIVOT_SIZE, G::IDC_PIVOT_SPIN, G::IDC_PIVOT_COLOR, G::IDC_START_LIST,
                       G::IDC_SWEEP, G::IDC_SWEEP_SPIN, G::IDC_CLOCKWISE})
            EXPECT_EQ(!In<QWidget>(page, id)->isHidden(), c.arc) << c.type << " id " << id;
        // The radius and offset controls are hidden for all four kinds, even for those that have
        // an arc.
        for (int id : {G::IDC_RADIUS, G::IDC_RADIUS_SPIN, G::IDC_X_OFFSET, G::IDC_Y_SPIN})
            EXPECT_TRUE(In<QWidget>(page, id)->isHidden()) << c.type << " id " << id;
        // Closes this dialog before the next Open replaces both it and the gauge it works on.
        Cancel();
    }
    // A new angular gauge: sweep 315 from the west, clockwise.
    CGaugeGraphicsPage& page = Open(1, false).Sheet().GraphicsPage();
    // The eight entries go round in steps of 45 degrees from E at index 0, so W is index 4 (180
    // degrees) and SE is index 7 (315 degrees).
    auto* list = In<QComboBox>(page, G::IDC_START_LIST);
    ASSERT_EQ(list->count(), 8);
    EXPECT_EQ(list->itemText(0), "E");
    EXPECT_EQ(list->itemText(7), "SE");
    EXPECT_EQ(list->currentText(), "W");
    EXPECT_EQ(In<QLineEdit>(page, G::IDC_SWEEP)->text(), "315");
    EXPECT_TRUE(In<QRadioButton>(page, G::IDC_CLOCKWISE)->isChecked());
    EXPECT_EQ(In<QLabel>(page, G::IDC_START_LABEL)->text(), "Start Point:");
    EXPECT_TRUE(In<QRadioButton>(page, G::IDC_STYLE_1 + 3)->isChecked());
}

TEST_F(GaugePagesTest, OnlyVisibleSpinsAreCheckedAndRefusedPastTheirRanges)
{
    struct RangeCase {
        int field;
        const char* typed;
        const char* title;
        const char* text;
    };
    // Each field is tried once below and once above its range: 30 and 400 against 45 to 360, 0 and
    // 300 against 1 to 256. The titles are compared with their leading space.
    const RangeCase cases[] = {
        {G::IDC_SWEEP, "30", " Range", "Please enter an integer between 45 and 360."},
        {G::IDC_SWEEP, "400", " Range", "Please enter an integer between 45 and 360."},
        {G::IDC_PIVOT_SIZE, "0", " PivotSize", "Please enter an integer between 1 and 256."},
        {G::IDC_PIVOT_SIZE, "300", " PivotSize", "Please enter an integer between 1 and 256."},
    };
    for (const RangeCase& c : cases) {
        CGaugeGraphicsPage& page = Open(1, true).Sheet().GraphicsPage();
        // Cleared after Open, so the single box counted below can only come from the typing and
        // the store.
        m_boxes.clear();
        Type(page, c.field, c.typed);
        EXPECT_FALSE(page.StoreSettings()) << c.typed;
        ASSERT_EQ(Boxes().size(), 1u) << c.typed;
        EXPECT_EQ(Boxes()[0].title, c.title);
        EXPECT_EQ(Boxes()[0].text, c.text);
        // What was typed stays for the user to mend.
        EXPECT_EQ(In<QLineEdit>(page, c.field)->text(), c.typed);
        Cancel();
    }
    // The linear kinds check nothing: their spins are hidden.
    CGaugeGraphicsPage& page = Open(21, true).Sheet().GraphicsPage();
    // setText works on a hidden field as well. 9999 would be past the range if the sweep were
    // checked, but here it is neither refused nor stored: the record keeps its 0.
    Type(page, G::IDC_SWEEP, "9999");
    m_boxes.clear();
    EXPECT_TRUE(page.StoreSettings());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Record().SweepRange, 0);
}

TEST_F(GaugePagesTest, CounterClockwiseRelabelsTheListAndReversesTheScale)
{
    CGaugeGraphicsPage& page = Open(1, true).Sheet().GraphicsPage();
    In<QRadioButton>(page, G::IDC_COUNTER_CLOCKWISE)->click();
    EXPECT_EQ(In<QLabel>(page, G::IDC_START_LABEL)->text(), "End Point:");
    // The list keeps its entries and only its label changes, so index 2 goes to StartPoint
    // unconverted. The direction travels separately, as the scale's ReverseMotion.
    In<QComboBox>(page, G::IDC_START_LIST)->setCurrentIndex(2);
    EXPECT_TRUE(page.StoreSettings());
    EXPECT_EQ(Record().Scale.ReverseMotion, 1);
    EXPECT_EQ(Record().StartPoint, 2);
    In<QRadioButton>(page, G::IDC_CLOCKWISE)->click();
    EXPECT_EQ(In<QLabel>(page, G::IDC_START_LABEL)->text(), "Start Point:");
}

TEST_F(GaugePagesTest, TransparentDisablesTheBorderAndColourAndPivotOffDisablesItsControls)
{
    CGaugeGraphicsPage& page = Open(1, true).Sheet().GraphicsPage();
    EXPECT_TRUE(In<QWidget>(page, G::IDC_BORDER)->isEnabled());
    In<QRadioButton>(page, G::IDC_TRANSPARENT)->click();
    EXPECT_FALSE(In<QWidget>(page, G::IDC_BORDER)->isEnabled());
    EXPECT_FALSE(In<QWidget>(page, G::IDC_BACK_COLOR)->isEnabled());
    // The pivot is shown on a new angular gauge, so one click turns it off.
    In<QCheckBox>(page, G::IDC_SHOW_PIVOT)->click();
    for (int id : {G::IDC_PIVOT_SIZE, G::IDC_PIVOT_SPIN, G::IDC_PIVOT_COLOR})
        EXPECT_FALSE(In<QWidget>(page, id)->isEnabled()) << id;
    // Disabled controls are still stored with what they hold, so turning the pivot on again later
    // finds its old size and colour.
    EXPECT_TRUE(page.StoreSettings());
    EXPECT_EQ(Record().Transparent, 1);
    EXPECT_EQ(Record().ShowPivot, 0);
    EXPECT_EQ(Record().PivotSize, 16) << "the values stay";
    EXPECT_EQ(Record().PivotColor, 255u);
}

TEST_F(GaugePagesTest, TheSweepStepsBy45OnTheAngularGaugeOnly)
{
    // Type 1 goes from 315 to 270 in one step, type 27 from 90 to 89.
    for (const auto& [type, step] : {std::pair{1, 45}, std::pair{27, 1}}) {
        CGaugeGraphicsPage& page = Open(type, true).Sheet().GraphicsPage();
        const int before = In<QLineEdit>(page, G::IDC_SWEEP)->text().toInt();
        auto* spin = In<CSpinButton>(page, G::IDC_SWEEP_SPIN);
        // The step size is taken from the spin button itself, so the test sees the increment the
        // page gave it; the minus sign steps down.
        spin->Step(-spin->Acceleration());
        EXPECT_EQ(In<QLineEdit>(page, G::IDC_SWEEP)->text().toInt(), before - step) << type;
        Cancel();
    }
}

TEST_F(GaugePagesTest, TheLinearGraphicsStoreLeavesTheArcAlone)
{
    CGaugeGraphicsPage& page = Open(21, true).Sheet().GraphicsPage();
    // Values the page does not show for a linear gauge, put into the record after the page was
    // filled. A store that wrote every field would overwrite them.
    Record().ArcRadius = 33;
    Record().Scale.ReverseMotion = 1;
    In<QRadioButton>(page, G::IDC_STYLE_1 + 3)->click();
    EXPECT_TRUE(page.StoreSettings());
    // The new style proves that the store did run, so the two untouched values below mean
    // something.
    EXPECT_EQ(Record().PointerStyle, 3);
    EXPECT_EQ(Record().ArcRadius, 33);
    EXPECT_EQ(Record().Scale.ReverseMotion, 1);
}

// --- Color bands ---------------------------------------------------------

TEST_F(GaugePagesTest, BandCountEnablesTheBandsAndIsRefusedPastOneToFive)
{
    CColorBandsPage& page = Open(21, true).Sheet().ColorBandsPage();
    EXPECT_EQ(In<QLineEdit>(page, B::IDC_COUNT)->text(), "1");
    // With n bands, n colours and n - 1 end points are enabled, because the last band needs no end
    // of its own. One band therefore leaves even the first end point disabled.
    EXPECT_FALSE(In<QWidget>(page, B::IDC_COLOR_1 + 1)->isEnabled());
    EXPECT_FALSE(In<QWidget>(page, B::IDC_END_1)->isEnabled());
    // Two steps take the count from 1 to 3, which enables colours 1 to 3 and end points 1 and 2.
    In<CSpinButton>(page, B::IDC_COUNT_SPIN)->Step(1);
    In<CSpinButton>(page, B::IDC_COUNT_SPIN)->Step(1);
    EXPECT_EQ(In<QLineEdit>(page, B::IDC_COUNT)->text(), "3");
    EXPECT_TRUE(In<QWidget>(page, B::IDC_COLOR_1 + 2)->isEnabled());
    EXPECT_TRUE(In<QWidget>(page, B::IDC_END_1 + 1)->isEnabled());
    EXPECT_FALSE(In<QWidget>(page, B::IDC_END_1 + 2)->isEnabled());
    EXPECT_FALSE(In<QWidget>(page, B::IDC_COLOR_1 + 3)->isEnabled());
    // One value on either side of the range 1 to 5. The refused text stays in the field.
    for (const char* typed : {"0", "7"}) {
        m_boxes.clear();
        Type(page, B::IDC_COUNT, typed);
        EXPECT_FALSE(page.StoreSettings());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].title, "Color Bands");
        EXPECT_EQ(Boxes()[0].text, "Please enter an integer between 1 and 5.");
        EXPECT_EQ(In<QLineEdit>(page, B::IDC_COUNT)->text(), typed);
    }
}

// Band k ends above the scale's minimum and at most at its maximum, after
// the band before it; end points beyond the last band are not looked at,
// and all five colours are stored.
TEST_F(GaugePagesTest, BandEndPointsLieInOrderWithinTheScale)
{
    struct BandCase {
        int count;
        const char* ends[4];
        bool stored;
        const char* text;
    };
    // The scale runs from 0 to 100. An end of 100 passes and an end of 0 does not, so the lower
    // limit is exclusive and the upper one inclusive. Three bands use only the first two ends,
    // which is why -5 and 999 pass in the first row.
    const BandCase cases[] = {
        {3, {"30", "60", "-5", "999"}, true, ""},
        {2, {"100", "0", "0", "0"}, true, ""},
        {2, {"0", "50", "75", "90"}, false, "Color band endpoint 1 must be within Scale"},
        {3, {"40", "100.5", "0", "0"}, false, "Color band endpoint 2 must be within Scale"},
        {4, {"40", "30", "50", "0"}, false, "Color band endpoints are out of order"},
    };
    for (const BandCase& c : cases) {
        CColorBandsPage& page = Open(21, true).Sheet().ColorBandsPage();
        m_boxes.clear();
        // The count goes in first, but the ends can be typed regardless, since setText also works
        // on disabled fields.
        Type(page, B::IDC_COUNT, std::to_string(c.count).c_str());
        for (int k = 0; k < 4; ++k)
            Type(page, B::IDC_END_1 + k, c.ends[k]);
        // The fifth colour lies beyond the count in every row, so finding it in the record shows
        // that colours are stored whatever the count.
        In<CColorButton>(page, B::IDC_COLOR_1 + 4)->SetColor(0x00ABCDEF);
        const bool stored = page.StoreSettings();
        EXPECT_EQ(stored, c.stored) << c.ends[0];
        if (c.stored) {
            EXPECT_TRUE(Boxes().empty());
            EXPECT_EQ(Record().BandCount, c.count);
            EXPECT_EQ(Record().BandColor[4], 0x00ABCDEFu);
            EXPECT_EQ(Record().BandEnd[0], QString::fromLatin1(c.ends[0]).toDouble());
            // The typed -5 and 999 were skipped, not stored: the record still holds the 75 and 90
            // of the new gauge.
            if (c.count == 3) {
                EXPECT_EQ(Record().BandEnd[2], 75.0) << "end point 3 is kept";
                EXPECT_EQ(Record().BandEnd[3], 90.0) << "end point 4 is kept";
            }
        } else {
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].text, c.text);
            EXPECT_EQ(Boxes()[0].title, "Boundary Check");
            EXPECT_EQ(Boxes()[0].icon, plat::ui::Icon::Warning);
        }
        Cancel();
    }
}

}  // namespace
