// "Gauge Properties": its title and help by kind, the probe point by edit
// mode, the checks of OK, what it writes and when, and the gauges opening
// it through the library.

#include "GaugeDialogSupport.h"
#include "Gauges.h"
#include "HostedControlsTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <string>

namespace {

using namespace tsc;
using dialogtest::Find;
using dialogtest::WhenShown;
using tsctest::CRecordingInstrument;

// Checks the gauge dialog by what reaches a recording instrument, by the message boxes told and by
// the settings left in the dialog. The first group works on the dialog directly: Open makes a
// gauge with its dialog, the test edits the pages, and Ok or Cancel ends it. A refused OK leaves
// the dialog visible, so it can be corrected or has to be cancelled. The second group goes through
// DisplayProperties of a hosted gauge, with the clicks queued beforehand, and looks at the fields
// read back into the control.
class GagePropertiesTest : public dialogtest::GaugeDialogTest {
protected:
    std::vector<plat::ui::MessageBoxRecorder::Box> Boxes() { return m_boxes.boxes(); }
    // Anything recorded other than a Get counts, so a method invoked on the gauge is a change just
    // as a property put is.
    bool Puts() const
    {
        for (const auto& c : m_gauge->Calls())
            if (c.op != CRecordingInstrument::Op::Get)
                return true;
        return false;
    }
};

TEST_F(GagePropertiesTest, TheTitleAndTheHelpTopicFollowTheKind)
{
    struct TitleCase {
        int type;
        const char* title;
        int help;
    };
    const TitleCase cases[] = {
        {21, "Linear Gauge - Horizontal", 1241},     {33, "Linear Gauge - Vertical", 1241},
        {20, "Linear Log Gauge - Horizontal", 1251}, {32, "Linear Log Gauge - Vertical", 1251},
        {1, "Angular Gauge", 133114},                {27, "Angular Log Gauge", 133114},
    };
    for (const TitleCase& c : cases) {
        CGageProperties& d = Open(c.type, false);
        EXPECT_EQ(d.windowTitle(), QString::fromLatin1(c.title));
        // The recorder gathers topics over the whole loop, so only those added after this count
        // belong to the present gauge.
        const std::size_t before = m_help.Contexts().size();
        Find<QPushButton>(&d, ID_HELP)->click();
        // F1 is sent as a key release, to a field deep in the scale page; it must reach the same
        // topic as the Help button, hence the topic is expected twice.
        dialogtest::SendKey(Find<QWidget>(&d, CScalePage::IDC_DECIMALS), Qt::Key_F1, {}, true);
        const std::vector<int> contexts = m_help.Contexts();
        EXPECT_EQ(std::vector<int>(contexts.begin() + static_cast<long>(before), contexts.end()),
                  (std::vector<int>{c.help, c.help}))
            << c.type;
        Cancel();
    }
    // Made without a gauge and never shown, the dialog has the general title, as there is no kind
    // to name.
    CGageProperties unopened(nullptr, nullptr, 0, m_lib);
    EXPECT_EQ(unopened.windowTitle(), "Gauge Properties");
    EXPECT_EQ(unopened.TemplateId(), 2042);
}

// On a live page the probe point shows as a number, the pages show the
// gauge, and OK closes without a put.
TEST_F(GagePropertiesTest, OutsideEditModeOkWritesNothing)
{
    CGageProperties& d = Open(1, false, 12);
    EXPECT_FALSE(Find<QLineEdit>(&d, IDC_PROBE_TEXT)->isHidden());
    EXPECT_TRUE(Find<QComboBox>(&d, IDC_PROBE_LIST)->isHidden());
    EXPECT_EQ(Find<QLineEdit>(&d, IDC_PROBE_TEXT)->text(), "12");
    EXPECT_EQ(Find<QLineEdit>(&d.Sheet().ScalePage(), CScalePage::IDC_TICK_1)->text(), "6");
    // In edit mode this same 150 is refused and keeps the dialog open; here OK closes without a
    // check or a box.
    Find<QLineEdit>(&d.Sheet().ScalePage(), CScalePage::IDC_TICK_1)->setText("150");
    Ok();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(Puts());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(d.m_nProbe, 12);
}

TEST_F(GagePropertiesTest, InEditModeTheProbeIsChosenFromTheList)
{
    CGageProperties& d = Open(21, true, 12);
    auto* list = Find<QComboBox>(&d, IDC_PROBE_LIST);
    EXPECT_FALSE(list->isHidden());
    // Number, name and unit are parted by two blanks each; the pump has an empty unit, so the row
    // ends in two blanks.
    EXPECT_EQ(list->currentText(), "12  Pump  ");
    list->setCurrentIndex(0);
    Ok();
    EXPECT_EQ(d.m_nProbe, 3);
    EXPECT_EQ(d.m_Settings.ProbePointId, 3);
    EXPECT_TRUE(Puts());

    // With no probe point registered nothing is chosen and the probe point
    // is kept.
    m_lib.RemoveAllProbePoints();
    CGageProperties& empty = Open(21, true, 12);
    // An index of -1 means no row is chosen, and OK must not turn that into a probe point: the 12
    // passed in survives in both places.
    EXPECT_EQ(Find<QComboBox>(&empty, IDC_PROBE_LIST)->currentIndex(), -1);
    Ok();
    EXPECT_EQ(empty.result(), QDialog::Accepted);
    EXPECT_EQ(empty.m_nProbe, 12);
    EXPECT_EQ(empty.m_Settings.ProbePointId, 12);
}

TEST_F(GagePropertiesTest, StaticMarkersMustLieOnAFixedScale)
{
    struct MarkerCase {
        const char *minimum, *maximum;
        bool fixed;
        bool refused;
    };
    // The fixed scale runs from 0 to 100. A minimum of -1 and a maximum of 101 each lie just
    // outside and are refused, 0 and 100 lie on the ends and pass, and on an automatic scale -1
    // and 150 pass unchecked.
    for (const MarkerCase& c : {MarkerCase{"-1", "50", true, true}, MarkerCase{"10", "101", true, true},
                                MarkerCase{"0", "100", true, false}, MarkerCase{"-1", "150", false, false}}) {
        CGageProperties& d = Open(21, true);
        m_boxes.clear();
        Find<QRadioButton>(&d.Sheet().ScalePage(), c.fixed ? CScalePage::IDC_FIXED : CScalePage::IDC_AUTO)->click();
        CMinMaxPage& mm = d.Sheet().MinMaxPage();
        Find<QRadioButton>(&mm, CMinMaxPage::IDC_MODE_NONE + 2)->click();
        Find<QLineEdit>(&mm, CMinMaxPage::IDC_MIN_VALUE)->setText(QString::fromLatin1(c.minimum));
        Find<QLineEdit>(&mm, CMinMaxPage::IDC_MAX_VALUE)->setText(QString::fromLatin1(c.maximum));
        Ok();
        // A refusal shows as a dialog still open, an accepted OK as one that has closed.
        EXPECT_EQ(d.isVisible(), c.refused) << c.minimum << " " << c.maximum;
        if (c.refused) {
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].text, "Displayed min/max must be within scale");
            EXPECT_EQ(Boxes()[0].title, "Misconfiguration");
            // The check comes before the first write, so a refused OK leaves the gauge untouched
            // and not half written.
            EXPECT_FALSE(Puts());
            // The refused dialog is still open and has to be closed before the next case opens its
            // own.
            Cancel();
        } else {
            EXPECT_TRUE(Boxes().empty());
            // Property 45 is the gauge's minimum marker, here compared with the number typed.
            EXPECT_EQ(m_gauge->GetDouble(45), QString::fromLatin1(c.minimum).toDouble());
        }
    }
}

// The min/max page stores both marker values whatever the mode, so a
// marker of 0 is refused on a log gauge even with no marker shown.
TEST_F(GagePropertiesTest, ALogGaugeRefusesZeroAnywhereOnItsScaleOrMarkers)
{
    for (int type : {20, 27}) {
        CGageProperties& d = Open(type, true);
        m_boxes.clear();
        CMinMaxPage& mm = d.Sheet().MinMaxPage();
        EXPECT_TRUE(Find<QRadioButton>(&mm, CMinMaxPage::IDC_MODE_NONE)->isChecked());
        // Zero itself is refused, not just negative values, although the mode checked above shows
        // no marker.
        Find<QLineEdit>(&mm, CMinMaxPage::IDC_MIN_VALUE)->setText("0.0");
        Ok();
        EXPECT_TRUE(d.isVisible()) << type;
        ASSERT_EQ(Boxes().size(), 1u) << type;
        EXPECT_EQ(Boxes()[0].text, "LOGARITHMIC scales can never include zero or negative numbers");
        EXPECT_EQ(Boxes()[0].title, "Misconfiguration");
        // Corrected, OK goes through the whole sequence again.
        Find<QLineEdit>(&mm, CMinMaxPage::IDC_MIN_VALUE)->setText("2");
        // Forgets the refusal, so that the check below sees only what the second OK tells.
        m_boxes.clear();
        Ok();
        EXPECT_FALSE(d.isVisible()) << type;
        EXPECT_TRUE(Boxes().empty());
        EXPECT_TRUE(Puts());
    }
}

// An OK that changes nothing leaves the gauge's arc radius as it was (a
// new angular gauge has 69).
TEST_F(GagePropertiesTest, AnUnchangedOkKeepsTheArcRadius)
{
    Open(1, true);
    Ok();
    // The arc radius and the two values after it must come through an OK unchanged, though the
    // test touches none of them.
    EXPECT_EQ(m_gauge->GetInt(1), 69);
    EXPECT_EQ(m_gauge->GetInt(2), 315);
    EXPECT_EQ(m_gauge->GetInt(3), 180);
}

TEST_F(GagePropertiesTest, ResetRequestedResetsTheMarkersAfterTheWrite)
{
    // Each row holds the gauge type, its reset method and the last property written before it. For
    // type 21 the recording must end with property 57 and then the call of method 43.
    for (const auto& [type, reset, end] : {std::tuple{21, 43, 57}, std::tuple{20, 46, 54}, std::tuple{1, 61, 84},
                                           std::tuple{27, 64, 71}}) {
        CGageProperties& d = Open(type, true);
        CMinMaxPage& mm = d.Sheet().MinMaxPage();
        Find<QRadioButton>(&mm, CMinMaxPage::IDC_MODE_NONE + 1)->click();
        // The button only notes a request; the markers are reset by OK, once the new settings are
        // in the gauge.
        Find<QPushButton>(&mm, CMinMaxPage::IDC_RESET)->click();
        Ok();
        const auto& calls = m_gauge->Calls();
        // Guards the index below: with fewer than two calls, size minus 2 would wrap round to a
        // huge number.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2].id, end) << type;
        EXPECT_EQ(calls.back().op, CRecordingInstrument::Op::Invoke);
        EXPECT_EQ(calls.back().id, reset) << type;
        // The request is used up by the OK that carried it out.
        EXPECT_EQ(d.m_Settings.MinMax.ResetRequested, 0);
    }
}

TEST_F(GagePropertiesTest, ARefusingPageKeepsTheDialogOpenAndStoresNoLaterPage)
{
    CGageProperties& d = Open(21, true);
    // The scale page refuses this value, and it is stored before the graphics page.
    Find<QLineEdit>(&d.Sheet().ScalePage(), CScalePage::IDC_TICK_1)->setText("150");
    Find<QRadioButton>(&d.Sheet().GraphicsPage(), CGaugeGraphicsPage::IDC_STYLE_1 + 2)->click();
    Ok();
    EXPECT_TRUE(d.isVisible());
    // The third style was clicked but is not stored, because OK stopped at the scale page.
    EXPECT_EQ(d.m_Settings.PointerStyle, 0);
    EXPECT_FALSE(Puts());
}

// Opening an auto-scaled gauge whose value lies off its scale widens the
// scale at once; a Cancel keeps that and writes nothing else.
TEST_F(GagePropertiesTest, CancelKeepsTheWideningOfOpening)
{
    // Built by hand and not with Open, because the gauge needs its values before the dialog is
    // made.
    EditMode(true);
    m_gauge = dialogtest::NewGauge(21);
    // 180 and -20 lie beyond the two ends of the 0 to 100 scale, so the widening has to move both.
    m_gauge->PutProperty(47, 180.0);
    m_gauge->PutProperty(45, -20.0);
    // Drops the two puts just made from the recording.
    m_gauge->Clear();
    m_dialog = std::make_unique<CGageProperties>(nullptr, m_gauge.get(), 0, m_lib);
    m_dialog->show();
    // Property 49 is the scale's lower end and 48 its upper end; both have moved by the time show
    // returns.
    EXPECT_EQ(m_gauge->GetDouble(49), -20.0);
    EXPECT_EQ(m_gauge->GetDouble(48), 180.0);
    // The dialog's settings still hold the old end of 100 while the gauge already has 180.
    EXPECT_EQ(m_dialog->m_Settings.Scale.ScaleMax, 100.0);
    // Drops the puts of the widening, so that what is recorded from here on is the work of Cancel
    // alone.
    m_gauge->Clear();
    Cancel();
    EXPECT_FALSE(Puts());
    EXPECT_EQ(m_gauge->GetDouble(48), 180.0);
    EXPECT_EQ(m_dialog->Sheet().count(), 0) << "the pages are removed";
}

// Through the library: the gauge takes the probe point and reads its scale
// back on OK; the log gauges read nothing back; Cancel keeps everything.
class GaugeControlsTest : public dialogtest::HostedControlsTest {
protected:
    tsctest::ScopedRecordingInstruments m_recording;
};

TEST_F(GaugeControlsTest, AGaugeTakesBackItsProbeAndScale)
{
    EditMode(true);
    for (int type : {1, 21, 33, 20, 32, 27}) {
        auto& gauge = Add<CGauge>(type);
        gauge.m_ProbePoint = 12;
        bool shown = false;
        WhenShown<CGageProperties>([&](CGageProperties& d) {
            shown = true;
            EXPECT_EQ(d.parentWidget(), m_host.get());
            Find<QComboBox>(&d, IDC_PROBE_LIST)->setCurrentIndex(0);
            Find<QRadioButton>(&d.Sheet().ScalePage(), CScalePage::IDC_FIXED)->click();
            // 250 differs from the initial 100, so finding it in the control and in the instrument
            // proves that OK carried it to both.
            Find<QLineEdit>(&d.Sheet().ScalePage(), CScalePage::IDC_MAX)->setText("250");
            Find<QPushButton>(&d, IDOK)->click();
        });
        EXPECT_EQ(gauge.DisplayProperties(Key()), 0);
        EXPECT_TRUE(shown) << type;
        EXPECT_EQ(gauge.m_ProbePoint, 3) << type;
        // The cast gives null for a gauge that is not a CScaledGauge; for such a type the new
        // scale is looked for in the instrument only.
        if (auto* scaled = dynamic_cast<CScaledGauge*>(&gauge)) {
            EXPECT_EQ(scaled->m_PositionMax, 250.0) << type;
            // The choice of a fixed scale comes back as two fields, enabled 0 and style 1.
            EXPECT_EQ(scaled->m_AutoScaleEnabled, 0) << type;
            EXPECT_EQ(scaled->m_AutoScaleStyle, 1) << type;
        }
        // The property number of the scale's upper end depends on the type, so it is taken from
        // the gauge's own table of ids.
        EXPECT_EQ(gauge.Instrument()->GetDouble(gauge.Ids().scaleMax), 250.0) << type;
    }
    auto& gauge = Add<CScaledGauge>(21);
    gauge.m_ProbePoint = 12;
    // Set in the control's field alone, so it differs from the instrument's scale; a read-back
    // after Cancel would overwrite the 77.
    gauge.m_PositionMax = 77;
    WhenShown<CGageProperties>([&](CGageProperties& d) {
        Find<QComboBox>(&d, IDC_PROBE_LIST)->setCurrentIndex(0);
        Find<QPushButton>(&d, IDCANCEL)->click();
    });
    EXPECT_EQ(gauge.DisplayProperties(Key()), 0);
    EXPECT_EQ(gauge.m_ProbePoint, 12);
    EXPECT_EQ(gauge.m_PositionMax, 77.0);
}

}  // namespace
