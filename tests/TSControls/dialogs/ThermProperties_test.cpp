// "Thermometer/Bar Meter Properties": its title, help and Graphics page by
// kind, the probe point by edit mode, what OK checks and writes and in what
// order, the widening on opening, the meters opening it through the
// library, and its pages drawn to <build>/screenshots.

#include "DialogTestSupport.h"
#include "HostedControlsTest.h"
#include "Instrument.h"
#include "LoggerString.h"
#include "Meters.h"
#include "RecordingInstrument.h"
#include "Screenshot.h"
#include "ThermProperties.h"
#include "UserLocale.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

using namespace tsc;
using dialogtest::Find;
using dialogtest::WhenShown;
using tsctest::CRecordingInstrument;

// The instrument of a new meter of the type, its calls cleared.
std::unique_ptr<CRecordingInstrument> NewMeter(int type)
{
    // The type only picks the creation form. The recorder itself is built from the CiThermometerX
    // kind for a thermometer and for both bar meters, and the form's property values are then put
    // into it one by one.
    auto meter = std::make_unique<CRecordingInstrument>(*FindInstrumentKind("CiThermometerX"));
    for (const auto& [id, value] : MeterCreationPuts(SetupOfType(type).form))
        meter->PutProperty(id, value);
    // Clear drops the list of recorded calls but leaves the property values. The tests rely on
    // that: a value put before Open can still be read after Open has cleared the list again.
    meter->Clear();
    return meter;
}

// Each test opens the dialog through Open, presses a button with Ok or Cancel, then reads the
// dialog's public members and the recording instrument. A test that opens more than one kind calls
// Reset in between, because Open keeps a meter that already exists.
class ThermPropertiesTest : public dialogtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The dialog's probe list is filled from these points; the tests count three of them and
        // find probe point 9 at index 1.
        RegisterProbes();
    }
    // The order matters here. Edit mode is set before the dialog is built, and the public members
    // are filled before show, which is when the dialog reads its instrument. A meter the test has
    // prepared itself is kept, and then the type decides nothing but Kind. Passing an app replaces
    // the fixture's library for this dialog.
    CThermProperties& Open(int type, bool edit, int probe = 9, CControlsApp* app = nullptr)
    {
        EditMode(edit);
        if (!m_meter)
            m_meter = NewMeter(type);
        m_dialog = std::make_unique<CThermProperties>(nullptr, m_meter.get(), app ? *app : m_lib);
        m_dialog->m_nProbe = probe;
        m_dialog->m_dThreshold = 100.0;
        m_dialog->m_crSignal = 255;
        m_dialog->m_crAlternate = 0xFF0000;
        // The caller's code for the kind: type 3 gives 0, type 30 gives 1 and type 31 gives 2.
        // Opening replaces it by another code, so a test that reads Kind after Open finds 4, 5 or
        // 6.
        m_dialog->m_Settings.Kind = type == 3 ? 0 : type == 30 ? 1 : 2;
        m_dialog->show();
        // Showing the dialog reads the instrument and may widen its scale. Those calls are
        // forgotten here, so that Puts and Calls report only what happens after opening.
        m_meter->Clear();
        return *m_dialog;
    }
    void Ok() { Find<QPushButton>(m_dialog.get(), IDOK)->click(); }
    void Cancel() { Find<QPushButton>(m_dialog.get(), IDCANCEL)->click(); }
    // Anything but a Get counts, so an invoked method is a write here just as a property put is.
    bool Puts() const
    {
        for (const auto& c : m_meter->Calls())
            if (c.op != CRecordingInstrument::Op::Get)
                return true;
        return false;
    }
    // The dialog was given a raw pointer to the meter, so it goes first. Clearing the boxes lets
    // the next round expect a box count that starts from zero.
    void Reset()
    {
        m_dialog.reset();
        m_meter.reset();
        m_boxes.clear();
    }

    // Declared before the dialog so that it is destroyed after it: members are destroyed in
    // reverse order, and the dialog points to this instrument.
    std::unique_ptr<CRecordingInstrument> m_meter;
    std::unique_ptr<CThermProperties> m_dialog;
};

TEST_F(ThermPropertiesTest, TheTitleHelpAndBodyFollowTheKind)
{
    // What each kind shows. The kindCode is the value Kind holds once the dialog is open, not the
    // 0 to 2 that Open puts there.
    struct KindCase {
        int type;
        const char* title;
        int help, kindCode;
        const char* colour;
        const char* body;
    };
    const KindCase cases[] = {{3, "Thermometer", 133236, 4, "Glass Color", "Thermometer Body"},
                              {30, "Bar Meter - Vertical", 1221, 5, "Meter Color", "Bar Meter Body"},
                              {31, "Bar Meter - Horizontal", 1221, 6, "Meter Color", "Bar Meter Body"}};
    for (const KindCase& c : cases) {
        CThermProperties& d = Open(c.type, true);
        EXPECT_EQ(d.windowTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(d.m_Settings.Kind, c.kindCode);
        CThermGraphicsPage& g = d.Sheet().GraphicsPage();
        // Qt reports a widget on a page that is not in front as not visible. Without this step the
        // width would seem hidden for the thermometer too, and the check below could not tell the
        // kinds apart.
        ASSERT_TRUE(d.Sheet().SetActivePage(2));
        EXPECT_EQ(Find<QLabel>(&g, CThermGraphicsPage::IDC_GLASS_LABEL)->text(), QString::fromLatin1(c.colour));
        EXPECT_EQ(Find<QGroupBox>(&g, CThermGraphicsPage::IDC_BODY_GROUP)->title(), QString::fromLatin1(c.body));
        EXPECT_EQ(Find<QLineEdit>(&g, CThermGraphicsPage::IDC_WIDTH)->isVisible(), c.type == 3);
        // Help is asked for twice, by the button and by F1 sent to the width field. Reset does not
        // clear the recorded contexts, so they pile up over the three kinds and the two newest are
        // read from the end.
        Find<QPushButton>(&d, ID_HELP)->click();
        dialogtest::SendKey(Find<QWidget>(&g, CThermGraphicsPage::IDC_WIDTH), Qt::Key_F1, {}, true);
        const std::vector<int> contexts = m_help.Contexts();
        ASSERT_GE(contexts.size(), 2u);
        EXPECT_EQ(contexts[contexts.size() - 2], c.help);
        EXPECT_EQ(contexts.back(), c.help);
        Cancel();
        Reset();
    }
    // This dialog is built without an instrument and is not shown. It still has the title that
    // names both kinds, so the title of one kind comes with opening.
    CThermProperties unopened(nullptr, nullptr, m_lib);
    EXPECT_EQ(unopened.windowTitle(), "Thermometer/Bar Meter Properties");
    EXPECT_EQ(unopened.TemplateId(), 2164);
}

// The record as the instrument gives it: markers, scale and body.
// The body's width takes digits alone, typed under a locale with a decimal
// comma and one without: any other character is refused by name.
TEST_F(ThermPropertiesTest, TheWidthRefusesWhatIsNoDigitByName)
{
    for (const char* name : {"de_DE.UTF-8", "en_US.UTF-8"}) {
        for (const char* typed : {"1,5", "1.5"}) {
            SCOPED_TRACE(testing::Message() << name << " " << typed);
            const ScopedUserLocale locale(name);
            // Reset is not called in this loop, so the boxes of the turn before have to be cleared
            // by hand.
            m_boxes.clear();
            CThermProperties& d = Open(3, true);
            auto* width = Find<QLineEdit>(&d.Sheet().GraphicsPage(), CThermGraphicsPage::IDC_WIDTH);
            dialogtest::PutText(width, QString::fromLatin1(typed), false);
            // Both the comma and the point are refused under both locales, even where the
            // character is the locale's decimal sign. The 1 before it stays and the 5 does not get
            // in.
            EXPECT_EQ(width->text(), "1");
            // typed[1] is the separator, the second character of the text, and the refusal has to
            // name that very character.
            dialogtest::ExpectRefused(m_boxes, QChar::fromLatin1(typed[1]).unicode());
            Cancel();
        }
    }
}

TEST_F(ThermPropertiesTest, OpeningReadsTheInstrumentIntoTheRecord)
{
    // Made and filled before Open, which then keeps this meter. The values must be in place before
    // the dialog is shown, since that is when they are read into the record: the 35.0 put as
    // property 92 comes back as Scale.Origin.
    m_meter = NewMeter(30);
    m_meter->PutProperty(12, true);
    m_meter->PutProperty(91, 2);
    m_meter->PutProperty(92, 35.0);
    m_meter->PutProperty(7, 0);
    CThermProperties& d = Open(30, true);
    const ThermSettings& s = d.m_Settings;
    EXPECT_EQ(s.MinMax.Mode, 2);
    EXPECT_EQ(s.MinMax.ShowMin, 1);
    EXPECT_EQ(s.MinMax.ShowMax, 0);
    EXPECT_EQ(s.Scale.Position, 2);
    EXPECT_EQ(s.Scale.FixedScale, 0);
    EXPECT_EQ(s.Scale.MajorTicks, 6);
    EXPECT_EQ(s.Scale.OriginMode, 1);
    EXPECT_EQ(s.Scale.Origin, 35.0);
    EXPECT_EQ(s.Scale.OffsetFromBody, 10);
    EXPECT_EQ(s.GlassColor, 0x969696u);
    EXPECT_EQ(s.BodyWidth, 6);
    EXPECT_EQ(s.Show3DBorder, 1);
    // This one matches the m_crSignal of 255 that Open gave the dialog; the test puts no signal
    // colour into the instrument.
    EXPECT_EQ(s.SignalColor, 255u);
    Cancel();
}

TEST_F(ThermPropertiesTest, OutsideEditModeOkWritesNothing)
{
    CThermProperties& d = Open(3, false, 9);
    EXPECT_TRUE(Find<QLineEdit>(&d, IDC_PROBE_TEXT)->isVisible());
    EXPECT_TRUE(Find<QLineEdit>(&d, IDC_PROBE_TEXT)->isReadOnly());
    EXPECT_FALSE(Find<QComboBox>(&d, IDC_PROBE_LIST)->isVisible());
    EXPECT_EQ(Find<QLineEdit>(&d, IDC_PROBE_TEXT)->text(), "9");
    // A width of 0 is refused in edit mode. Outside it OK has to close the dialog without a box,
    // which shows that the check is skipped along with the write.
    Find<QLineEdit>(&d.Sheet().GraphicsPage(), CThermGraphicsPage::IDC_WIDTH)->setText("0");
    Ok();
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(Puts());
    EXPECT_TRUE(m_boxes.boxes().empty());
    EXPECT_EQ(d.m_nProbe, 9);
}

// Without a probe point (none yet) nothing is chosen, OK keeps none and the
// instrument shows the middle of its scale, with probe points registered or
// not; a probe point none is registered under is kept, and the instrument
// keeps its value. The write runs between the begin and end methods.
TEST_F(ThermPropertiesTest, WithoutAProbeTheMiddleOfTheScaleShows)
{
    // A library with no probe points, for the cases where the list must stay empty. It is put into
    // edit mode here because the dialog is handed this library in place of the fixture's.
    CControlsApp empty;
    empty.EnsureInitialized();
    empty.SetEditMode(1);
    struct Case {
        int probe;
        bool registered;
        double shown;
    };
    // The scale's maximum is set to 200 below, so with a minimum of 0 the middle is (0 + 200) / 2
    // = 100. Probe point 9 is unknown to the empty library but is still a probe point, so there
    // the 12.0 put before opening has to remain.
    for (const Case& c : {Case{0, false, 100.0}, Case{0, true, 100.0}, Case{9, false, 12.0}}) {
        SCOPED_TRACE(testing::Message() << "probe " << c.probe << (c.registered ? ", registered" : ""));
        Reset();
        m_meter = NewMeter(3);
        // Property 39 is the value the meter shows. 12.0 is far from the middle of the scale, so a
        // value that was kept cannot be mistaken for one that was set.
        m_meter->PutProperty(39, 12.0);
        CThermProperties& d = Open(3, true, c.probe, c.registered ? nullptr : &empty);
        auto* list = Find<QComboBox>(&d, IDC_PROBE_LIST);
        EXPECT_EQ(list->count(), c.registered ? 3 : 0);
        // Nothing is chosen in any of the three cases: probe point 0 matches no entry, and for 9
        // the list has no entries at all.
        EXPECT_EQ(list->currentIndex(), -1);
        Find<QRadioButton>(&d.Sheet().ScalePage(), CScalePage::IDC_FIXED)->click();
        Find<QLineEdit>(&d.Sheet().ScalePage(), CScalePage::IDC_MAX)->setText("200");
        Ok();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.m_nProbe, c.probe);
        const auto calls = m_meter->Calls();
        std::vector<int> methods;
        for (const auto& call : calls)
            if (call.op == CRecordingInstrument::Op::Invoke)
                methods.push_back(call.id);
        // Each method runs exactly once. As 76 is also the first recorded call and 77 the last,
        // every put and get made on OK lies between them.
        EXPECT_EQ(methods, (std::vector<int>{76, 77}));
        EXPECT_EQ(calls.front().id, 76);
        EXPECT_EQ(calls.back().id, 77);
        EXPECT_EQ(m_meter->GetDouble(39), c.shown);
    }
}

// Static markers 0 and 100 on a fixed scale from 10 to 90: refused, after
// the instrument has taken the new settings.
TEST_F(ThermPropertiesTest, StaticMarkersOutsideAFixedScaleAreRefusedAfterTheWrite)
{
    CThermProperties& d = Open(3, true);
    CScalePage& scale = d.Sheet().ScalePage();
    Find<QRadioButton>(&scale, CScalePage::IDC_FIXED)->click();
    Find<QLineEdit>(&scale, CScalePage::IDC_MIN)->setText("10");
    Find<QLineEdit>(&scale, CScalePage::IDC_MAX)->setText("90");
    CMinMaxPage& mm = d.Sheet().MinMaxPage();
    // The mode buttons have consecutive ids, so this is the button of mode 2, the static markers.
    Find<QRadioButton>(&mm, CMinMaxPage::IDC_MODE_NONE + 2)->click();
    Find<QLineEdit>(&mm, CMinMaxPage::IDC_MIN_VALUE)->setText("0");
    Find<QLineEdit>(&mm, CMinMaxPage::IDC_MAX_VALUE)->setText("100");
    Ok();
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, "Displayed min/max must be within scale");
    EXPECT_EQ(m_boxes.boxes()[0].title, "Misconfiguration");
    // The dialog is still open and has complained, yet the scale minimum (41) and both markers (37
    // and 36) already hold the typed values. This check runs after the write, unlike that of the
    // body width.
    EXPECT_EQ(m_meter->GetDouble(41), 10.0);
    EXPECT_EQ(m_meter->GetDouble(37), 0.0);
    EXPECT_EQ(m_meter->GetDouble(36), 100.0);
    EXPECT_TRUE(m_meter->GetBool(46));
    Cancel();
}

// The width's companion size, and a width outside 1 to 100 refused with
// the range's words and kept as typed.
TEST_F(ThermPropertiesTest, TheBodyWidthAndItsCompanion)
{
    // The companion is read from property 2 and is not a fixed multiple of the width: 4 gives 8,
    // but 3 gives 7, 2 gives 6 and 1 gives 4. For the refused rows it is not looked at.
    struct WidthCase {
        const char* entered;
        int width, companion;
        const char* refusal;
    };
    const WidthCase cases[] = {{"3", 3, 7, nullptr},
                               {"2", 2, 6, nullptr},
                               {"4", 4, 8, nullptr},
                               {"1", 1, 4, nullptr},
                               {"0", 0, 0, "Please enter an integer between 1 and 100."},
                               {"250", 250, 0, "Please enter an integer between 1 and 100."}};
    for (const WidthCase& c : cases) {
        CThermProperties& d = Open(3, true);
        auto* width = Find<QLineEdit>(&d.Sheet().GraphicsPage(), CThermGraphicsPage::IDC_WIDTH);
        width->setText(QString::fromLatin1(c.entered));
        Ok();
        if (c.refusal) {
            EXPECT_TRUE(d.isVisible()) << c.entered;
            ASSERT_EQ(m_boxes.boxes().size(), 1u);
            EXPECT_EQ(m_boxes.boxes()[0].text, QString::fromLatin1(c.refusal));
            EXPECT_EQ(m_boxes.boxes()[0].title, "Width");
            EXPECT_EQ(width->text().toInt(), c.width);
            // The width is checked before anything is written, so a refusal leaves the instrument
            // without a single put.
            EXPECT_FALSE(Puts());
            Cancel();
        } else {
            EXPECT_FALSE(d.isVisible()) << c.entered;
            EXPECT_EQ(m_meter->GetInt(1), c.width);
            EXPECT_EQ(m_meter->GetInt(2), c.companion) << c.entered;
        }
        Reset();
    }
    // A bar meter keeps the width its record held.
    Open(30, true);
    // OK is pressed with no change made. The width field is hidden for a bar meter, and the 6 read
    // on opening goes back with its companion 12.
    Ok();
    EXPECT_EQ(m_meter->GetInt(1), 6);
    EXPECT_EQ(m_meter->GetInt(2), 12);
}

// An auto scale is widened at once to take in a marker and the value; the
// record keeps what was read, and a Cancel keeps the widening.
TEST_F(ThermPropertiesTest, CancelKeepsTheWideningOfOpening)
{
    m_meter = NewMeter(3);
    // The marker at 150 lies above the scale's maximum of 100, and the value of -20 put next lies
    // below its minimum. Opening therefore has to move both ends of the scale.
    m_meter->PutProperty(36, 150.0);
    m_meter->PutProperty(39, -20.0);
    CThermProperties& d = Open(3, true);
    EXPECT_EQ(m_meter->GetDouble(41), -20.0);
    EXPECT_EQ(m_meter->GetDouble(40), 150.0);
    EXPECT_EQ(d.m_Settings.Scale.ScaleMax, 100.0);
    Cancel();
    // Open has already forgotten the puts of the widening, so this says that Cancel wrote nothing
    // of its own, neither the record nor the old range.
    EXPECT_FALSE(Puts());
    EXPECT_EQ(m_meter->GetDouble(40), 150.0);
    EXPECT_EQ(d.Sheet().count(), 0) << "the pages are removed";
}

// The alternate colour's fields follow their check, the background's
// follow the background radios.
TEST_F(ThermPropertiesTest, TheGraphicsPageEnablesWhatItsChecksAllow)
{
    CThermProperties& d = Open(3, true);
    CThermGraphicsPage& g = d.Sheet().GraphicsPage();
    auto* use = Find<QCheckBox>(&g, CThermGraphicsPage::IDC_USE_ALTERNATE);
    EXPECT_FALSE(use->isChecked());
    // The threshold and the alternate colour start disabled because the check starts off; one
    // click on it has to enable both.
    EXPECT_FALSE(Find<QLineEdit>(&g, CThermGraphicsPage::IDC_THRESHOLD)->isEnabled());
    EXPECT_FALSE(Find<CColorButton>(&g, CThermGraphicsPage::IDC_ALTERNATE_COLOR)->isEnabled());
    use->click();
    EXPECT_TRUE(Find<QLineEdit>(&g, CThermGraphicsPage::IDC_THRESHOLD)->isEnabled());
    EXPECT_TRUE(Find<CColorButton>(&g, CThermGraphicsPage::IDC_ALTERNATE_COLOR)->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>(&g, CThermGraphicsPage::IDC_BORDER)->isEnabled());
    Find<QRadioButton>(&g, CThermGraphicsPage::IDC_TRANSPARENT)->click();
    EXPECT_FALSE(Find<QCheckBox>(&g, CThermGraphicsPage::IDC_BORDER)->isEnabled());
    EXPECT_FALSE(Find<CColorButton>(&g, CThermGraphicsPage::IDC_BACK_COLOR)->isEnabled());
    // Open sets a threshold of 100, above the 50 the meter shows. Lowering it to 40 puts the value
    // over it, so the colour written on OK changes sides.
    Find<QLineEdit>(&g, CThermGraphicsPage::IDC_THRESHOLD)->setText("40");
    Ok();
    EXPECT_TRUE(m_meter->GetBool(65));
    EXPECT_EQ(d.m_bUseAlternate, 1);
    EXPECT_EQ(d.m_dThreshold, 40.0);
    // The value shown (50) lies above the new threshold: the alternate colour.
    EXPECT_EQ(m_meter->GetInt(4), 0xFF0000);
}

TEST_F(ThermPropertiesTest, EveryPageForTheThreeKinds)
{
    const char* pages[3] = {"scale", "minmax", "graphics"};
    for (const auto& [type, name] : {std::pair{3, "thermometer"}, std::pair{30, "vertical"}, std::pair{31, "horizontal"}}) {
        CThermProperties& d = Open(type, true);
        for (int page = 0; page < 3; ++page) {
            ASSERT_TRUE(d.Sheet().SetActivePage(page));
            // Delivers the pending layout and paint events of the page just brought to the front
            // before its picture is taken.
            QApplication::processEvents();
            const QString shot = QStringLiteral("therm_properties_%1_%2").arg(QLatin1String(name), QLatin1String(pages[page]));
            EXPECT_FALSE(SaveScreenshot(d, shot).isEmpty()) << shot.toStdString();
        }
        Cancel();
        Reset();
    }
    // Also drawn outside edit mode, where the probe point is a read-only field and not a list.
    CThermProperties& live = Open(3, false);
    ASSERT_TRUE(live.Sheet().SetActivePage(2));
    QApplication::processEvents();
    EXPECT_FALSE(SaveScreenshot(live, QStringLiteral("therm_properties_thermometer_graphics_live")).isEmpty());
    Cancel();
}

// Through the library: the meter takes back its probe point, threshold,
// colours and range; a signal colour chosen on the Graphics page survives
// the next value update.
class MeterControlsTest : public dialogtest::HostedControlsTest {
protected:
    // Held as a member so that it lasts as long as the fixture: the meters made by Add and read
    // back through Instrument fall within its lifetime.
    tsctest::ScopedRecordingInstruments m_recording;
};

TEST_F(MeterControlsTest, AMeterTakesBackWhatItsDialogSet)
{
    EditMode(true);
    for (int type : {3, 30, 31}) {
        auto& meter = Add<CThermometer>(type);
        // A probe point other than the one chosen below, so that the 9 found afterwards can only
        // have come from the dialog.
        meter.m_ProbePoint = 12;
        bool shown = false;
        // The handler is set up before DisplayProperties is called, because the dialog is shown
        // and closed within that call. The click on OK at its end closes it, and the flag tells a
        // handler that ran from one that was never called.
        WhenShown<CThermProperties>([&](CThermProperties& d) {
            shown = true;
            EXPECT_EQ(d.parentWidget(), m_host.get());
            Find<QComboBox>(&d, IDC_PROBE_LIST)->setCurrentIndex(1);
            Find<QRadioButton>(&d.Sheet().ScalePage(), CScalePage::IDC_FIXED)->click();
            Find<QLineEdit>(&d.Sheet().ScalePage(), CScalePage::IDC_MAX)->setText("250");
            Find<CColorButton>(&d.Sheet().GraphicsPage(), CThermGraphicsPage::IDC_SIGNAL_COLOR)->SetColor(0x00FF00);
            Find<QPushButton>(&d, IDOK)->click();
        });
        EXPECT_EQ(meter.DisplayProperties(Key()), 0);
        EXPECT_TRUE(shown) << type;
        EXPECT_EQ(meter.m_ProbePoint, 9) << type;
        EXPECT_EQ(meter.m_PositionMax, 250.0) << type;
        // Choosing the fixed scale in the dialog comes back to the control as auto scaling
        // switched off.
        EXPECT_EQ(meter.m_AutoScaleEnabled, 0) << type;
        EXPECT_EQ(meter.m_AutoScaleStyle, 1) << type;
        EXPECT_EQ(meter.m_ColorBelowThreshold, 0x00FF00) << type;
    }
    auto& meter = dynamic_cast<CThermometer&>(*m_lib.Windows().ControlAt(0, 0));
    // The probe data goes in between a start and an end call, and UpdateControlValues then hands
    // it to the controls. The 70 reaches the meter because the dialog moved it to probe point 9.
    ASSERT_EQ(m_lib.StartOfProbeData(0, 100, 1), 0);
    m_lib.AddProbeData(9, 70);
    ASSERT_EQ(m_lib.EndOfProbeData(0), 0);
    ASSERT_EQ(m_lib.UpdateControlValues(100), 0);
    EXPECT_EQ(meter.Instrument()->GetDouble(39), 70.0);
    EXPECT_EQ(meter.Instrument()->GetInt(4), 0x00FF00);

    // Cancel keeps the control as it was.
    WhenShown<CThermProperties>([](CThermProperties& d) {
        // Another probe point is chosen and then given up, so the 9 taken by the earlier OK has to
        // survive.
        Find<QComboBox>(&d, IDC_PROBE_LIST)->setCurrentIndex(0);
        Find<QPushButton>(&d, IDCANCEL)->click();
    });
    EXPECT_EQ(meter.DisplayProperties(Key()), 0);
    EXPECT_EQ(meter.m_ProbePoint, 9);
}

}  // namespace
