// "LED Properties" and "LED Bar Graph": their fields from the record, the
// enabling rules, what OK checks and stores, the LEDs and bar graphs
// opening them through the library, and both drawn to <build>/screenshots.

#include "HostedControlsTest.h"
#include "LedProperties.h"
#include "LedSpiralBarProperties.h"
#include "Leds.h"
#include "RecordingInstrument.h"
#include "Screenshot.h"
#include "SpinButton.h"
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

class LedDialogsTest : public dialogtest::HostedControlsTest {
protected:
    std::vector<plat::ui::MessageBoxRecorder::Box> Boxes() { return m_boxes.boxes(); }
    // The dialog of a control, run by its property operation; action acts
    // in it once it shows.
    template <class Dialog>
    int Run(CVisualControl& control, std::function<void(Dialog&)> action)
    {
        bool shown = false;
        WhenShown<Dialog>([&](Dialog& d) {
            shown = true;
            action(d);
        });
        const int result = control.DisplayProperties(Key());
        EXPECT_TRUE(shown);
        return result;
    }
    static void Click(QWidget* d, int id) { Find<QAbstractButton>(d, id)->click(); }
    static void Type(QWidget* d, int id, const char* text) { Find<QLineEdit>(d, id)->setText(QString::fromLatin1(text)); }
};

// The fields show the record; the arrow group shows for the arrow only, and
// the other shapes show 20, 30 and "Right"; the enabling follows the
// checks.
TEST_F(LedDialogsTest, TheLedDialogShowsItsRecordAndEnablesByItsChoices)
{
    // The numbers shown as a locale with a decimal point writes them.
    const ScopedUserLocale point("en_US");
    EditMode(true);
    auto& round = Add<CShapedLed>(2);
    round.m_Appearance.HeadSize = 7;
    round.m_Appearance.Orientation = 4;
    round.m_ThresholdValue = 2.5;
    Run<CLedProperties>(round, [](CLedProperties& d) {
        EXPECT_EQ(d.windowTitle(), "LED Properties");
        EXPECT_EQ(d.HelpContext(), 133100);
        EXPECT_TRUE(Find<QRadioButton>(&d, CLedProperties::IDC_ROUND)->isChecked());
        EXPECT_FALSE(Find<QGroupBox>(&d, CLedProperties::IDC_ARROW_GROUP)->isVisible());
        EXPECT_EQ(Find<QLineEdit>(&d, CLedProperties::IDC_HEAD_SIZE)->text(), "20");
        EXPECT_EQ(Find<QLineEdit>(&d, CLedProperties::IDC_SHANK_LENGTH)->text(), "30");
        EXPECT_TRUE(Find<QRadioButton>(&d, CLedProperties::IDC_RIGHT)->isChecked());
        EXPECT_EQ(Find<QLineEdit>(&d, CLedProperties::IDC_THRESHOLD)->text(), "2.5");
        EXPECT_EQ(Find<CColorButton>(&d, CLedProperties::IDC_HIGH_COLOR)->GetColor(), 0x00FF00u);
        EXPECT_EQ(Find<CColorButton>(&d, CLedProperties::IDC_LOW_COLOR)->GetColor(), 0x009600u);
        EXPECT_TRUE(Find<QComboBox>(&d, IDC_PROBE_LIST)->isVisible());
        Click(&d, CLedProperties::IDC_ROUND + 2);
        EXPECT_TRUE(Find<QGroupBox>(&d, CLedProperties::IDC_ARROW_GROUP)->isVisible());
        Click(&d, CLedProperties::IDC_AUTO_LOW);
        EXPECT_FALSE(Find<CColorButton>(&d, CLedProperties::IDC_LOW_COLOR)->isEnabled());
        EXPECT_FALSE(Find<QLabel>(&d, CLedProperties::IDC_LOW_LABEL)->isEnabled());
        Click(&d, CLedProperties::IDC_TRANSPARENT);
        EXPECT_FALSE(Find<QCheckBox>(&d, CLedProperties::IDC_BORDER)->isEnabled());
        EXPECT_FALSE(Find<CColorButton>(&d, CLedProperties::IDC_BACK_COLOR)->isEnabled());
        Click(&d, CLedProperties::IDC_BACKGROUND);
        EXPECT_TRUE(Find<QCheckBox>(&d, CLedProperties::IDC_BORDER)->isEnabled());
        Click(&d, IDCANCEL);
    });
    // Cancel changed nothing.
    int type = 0;
    round.GetType(&type);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(round.m_Appearance.AutoLowColor, 0);
}

// A round LED made a diamond: type 16, LedShape 1, the same place and,
// unlike before, the same size; the appearance chosen reaches the new
// instrument.
// Choosing a shape shows or hides the arrow group without the dialog
// growing or shrinking under the cursor.
TEST_F(LedDialogsTest, TheLedDialogKeepsItsSizeWhateverTheShape)
{
    EditMode(true);
    for (const int type : {2, 16, 8}) {
        auto& led = Add<CShapedLed>(type);
        Run<CLedProperties>(led, [type](CLedProperties& d) {
            QApplication::processEvents();
            const QSize opened = d.size();
            for (const int shape : {1, 2, 0, 1}) {
                Click(&d, CLedProperties::IDC_ROUND + shape);
                QApplication::processEvents();
                EXPECT_EQ(Find<QGroupBox>(&d, CLedProperties::IDC_ARROW_GROUP)->isVisible(), shape == 2);
                EXPECT_EQ(d.size(), opened) << "type " << type << ", shape " << shape;
                if (type == 2)
                    SaveScreenshot(d, QStringLiteral("led-properties-shape-%1").arg(shape));
            }
            Click(&d, IDCANCEL);
        });
    }
}

TEST_F(LedDialogsTest, OkRecreatesTheLedOfTheChosenShapeInPlace)
{
    EditMode(true);
    auto& led = Add<CShapedLed>(2);
    led.MoveTo(40, 30);
    led.SetSize(50, 50);
    Run<CLedProperties>(led, [](CLedProperties& d) {
        Click(&d, CLedProperties::IDC_ROUND + 1);
        Find<CColorButton>(&d, CLedProperties::IDC_HIGH_COLOR)->SetColor(0x0000FF);
        Type(&d, CLedProperties::IDC_THRESHOLD, "4.5");
        Find<QComboBox>(&d, IDC_PROBE_LIST)->setCurrentIndex(2);
        Click(&d, IDOK);
    });
    int type = 0;
    led.GetType(&type);
    EXPECT_EQ(type, 16);
    EXPECT_STREQ(led.Instrument()->Kind().name, "CiLedDiamondX");
    EXPECT_EQ(led.GetLeft(), 40);
    EXPECT_EQ(led.GetTop(), 30);
    EXPECT_EQ(led.GetWidth(), 50);
    EXPECT_EQ(led.GetHeight(), 50);
    EXPECT_EQ(led.Instrument()->GetInt(2), 0x0000FF);
    EXPECT_EQ(led.m_ThresholdValue, 4.5);
    EXPECT_EQ(led.m_ProbePoint, 12);
    const std::string text = PageText(led);
    EXPECT_NE(text.find("<LedShape>1</LedShape>"), std::string::npos);

    // An arrow keeps its head, shank and orientation.
    Run<CLedProperties>(led, [](CLedProperties& d) {
        Click(&d, CLedProperties::IDC_ROUND + 2);
        Type(&d, CLedProperties::IDC_HEAD_SIZE, "9");
        Click(&d, CLedProperties::IDC_RIGHT + 5);
        Click(&d, IDOK);
    });
    EXPECT_STREQ(led.Instrument()->Kind().name, "CiLedArrowX");
    EXPECT_EQ(led.Instrument()->GetInt(4), 9);
    EXPECT_EQ(led.Instrument()->GetInt(2), 5);
}

// A number field that holds no number keeps the dialog open and the record
// untouched; no range is checked.
TEST_F(LedDialogsTest, OnlyNumbersAreCheckedInTheLedDialog)
{
    EditMode(true);
    auto& led = Add<CShapedLed>(8);
    Run<CLedProperties>(led, [this](CLedProperties& d) {
        Type(&d, CLedProperties::IDC_HEAD_SIZE, "big");
        Click(&d, IDOK);
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "Please enter an integer.");
        Type(&d, CLedProperties::IDC_HEAD_SIZE, "-400");
        Click(&d, IDOK);
    });
    EXPECT_EQ(led.m_Appearance.HeadSize, -400);
}

// A document with ExtendedSettings opens the dialog with the colours its
// property set gave the instrument.
TEST_F(LedDialogsTest, TheDialogOpensWithThePropertySetsColours)
{
    EditMode(false);
    auto& led = Add<CShapedLed>(16);
    led.LoadValuesXml("<VALUES><LedShape>1</LedShape><ExtendedSettings>TSControls property set 1 CiLedDiamondX\n"
                      "2 i 16711680\n9 i 255\n4 i 65535\n</ExtendedSettings></VALUES>");
    Run<CLedProperties>(led, [](CLedProperties& d) {
        EXPECT_EQ(Find<CColorButton>(&d, CLedProperties::IDC_HIGH_COLOR)->GetColor(), 0xFF0000u);
        EXPECT_EQ(Find<CColorButton>(&d, CLedProperties::IDC_LOW_COLOR)->GetColor(), 255u);
        EXPECT_EQ(Find<CColorButton>(&d, CLedProperties::IDC_BACK_COLOR)->GetColor(), 0xFFFFu);
        EXPECT_TRUE(Find<QLineEdit>(&d, IDC_PROBE_TEXT)->isVisible());
        EXPECT_FALSE(Find<QComboBox>(&d, IDC_PROBE_LIST)->isVisible());
        Click(&d, IDCANCEL);
    });
}

// A probe point no point is registered under shows nothing chosen, and OK
// in edit mode keeps it; the name and units are then written empty.
TEST_F(LedDialogsTest, AnUnregisteredProbeIsKeptWithNoNameOrUnits)
{
    EditMode(true);
    auto& led = Add<CShapedLed>(2);
    led.m_ProbePoint = 7;
    Run<CLedProperties>(led, [](CLedProperties& d) {
        EXPECT_EQ(Find<QComboBox>(&d, IDC_PROBE_LIST)->currentIndex(), -1);
        Click(&d, IDOK);
    });
    EXPECT_EQ(led.m_ProbePoint, 7);
    const std::string text = PageText(led);
    EXPECT_NE(text.find("<ProbePoint>7</ProbePoint>"), std::string::npos) << text;
    EXPECT_NE(text.find("<ProbePointUnits/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<ProbePointName/>"), std::string::npos) << text;
}

// The rectangle LED's dialog edits its probe point alone.
TEST_F(LedDialogsTest, TheRectangleLedChoosesItsProbePointAlone)
{
    EditMode(true);
    auto& led = Add<CRectangleLed>(15);
    Run<CLedProperties>(led, [](CLedProperties& d) {
        EXPECT_FALSE(Find<QRadioButton>(&d, CLedProperties::IDC_ROUND)->isVisible());
        EXPECT_FALSE(Find<CColorButton>(&d, CLedProperties::IDC_HIGH_COLOR)->isVisible());
        EXPECT_FALSE(Find<QLineEdit>(&d, CLedProperties::IDC_THRESHOLD)->isVisible());
        EXPECT_FALSE(Find<QGroupBox>(&d, CLedProperties::IDC_ARROW_GROUP)->isVisible());
        QApplication::processEvents();
        EXPECT_FALSE(SaveScreenshot(d, "led_properties_rectangle").isEmpty());
        Find<QComboBox>(&d, IDC_PROBE_LIST)->setCurrentIndex(0);
        Click(&d, IDOK);
    });
    EXPECT_EQ(led.m_ProbePoint, 3);
    int type = 0;
    led.GetType(&type);
    EXPECT_EQ(type, 15);
}

// The bar graph dialog: its layout by form, its band fields, its checks in
// order.
TEST_F(LedDialogsTest, TheBarGraphDialogLaysItselfOutForItsForm)
{
    EditMode(true);
    auto& bar = Add<CSpiralBarLed>(13);
    Run<CLedSpiralBarProperties>(bar, [](CLedSpiralBarProperties& d) {
        EXPECT_EQ(d.windowTitle(), "LED Bar Graph");
        EXPECT_EQ(d.HelpContext(), 133076);
        using P = CLedSpiralBarProperties;
        EXPECT_EQ(Find<QGroupBox>(&d, P::IDC_FORM_GROUP)->title(), "Linear Bar Graph Settings");
        EXPECT_EQ(Find<QLabel>(&d, P::IDC_SEGMENT_1_LABEL)->text(), "Space Between:");
        EXPECT_EQ(Find<QLabel>(&d, P::IDC_SEGMENT_2_LABEL)->text(), "Size:");
        EXPECT_EQ(Find<QLineEdit>(&d, P::IDC_SEGMENT_1)->text(), "4");
        EXPECT_EQ(Find<QLineEdit>(&d, P::IDC_SEGMENT_2)->text(), "9");
        EXPECT_FALSE(Find<QLineEdit>(&d, P::IDC_QUANTITY)->isVisible());
        EXPECT_TRUE(Find<QCheckBox>(&d, P::IDC_HIDE_OFF)->isVisible());
        EXPECT_TRUE(Find<CColorButton>(&d, P::IDC_BAND_COLOR_1 + 2)->isEnabled());
        QApplication::processEvents();
        EXPECT_FALSE(SaveScreenshot(d, "led_bar_graph_linear").isEmpty());
        Click(&d, P::IDC_RADIAL);
        EXPECT_EQ(Find<QGroupBox>(&d, P::IDC_FORM_GROUP)->title(), "Radial Bar Graph Settings");
        EXPECT_EQ(Find<QLabel>(&d, P::IDC_SEGMENT_1_LABEL)->text(), "Height:");
        EXPECT_EQ(Find<QLabel>(&d, P::IDC_SEGMENT_2_LABEL)->text(), "Width:");
        EXPECT_EQ(Find<QLineEdit>(&d, P::IDC_SEGMENT_1)->text(), "5");
        EXPECT_EQ(Find<QLineEdit>(&d, P::IDC_SEGMENT_2)->text(), "10");
        EXPECT_TRUE(Find<QLineEdit>(&d, P::IDC_QUANTITY)->isVisible());
        EXPECT_FALSE(Find<QCheckBox>(&d, P::IDC_HIDE_OFF)->isVisible());
        // The segment spins step the stored value, within the form's range.
        Find<CSpinButton>(&d, P::IDC_SEGMENT_2_SPIN)->Step(200);
        EXPECT_EQ(Find<QLineEdit>(&d, P::IDC_SEGMENT_2)->text(), "100");
        // One band: the other bands' fields are disabled.
        Find<CSpinButton>(&d, P::IDC_BANDS_SPIN)->Step(-5);
        EXPECT_EQ(Find<QLineEdit>(&d, P::IDC_BANDS)->text(), "1");
        EXPECT_FALSE(Find<CColorButton>(&d, P::IDC_BAND_COLOR_1 + 1)->isEnabled());
        EXPECT_FALSE(Find<QLineEdit>(&d, P::IDC_END_1)->isEnabled());
        QApplication::processEvents();
        EXPECT_FALSE(SaveScreenshot(d, "led_bar_graph_radial").isEmpty());
        Click(&d, IDCANCEL);
    });
    int type = 0;
    bar.GetType(&type);
    EXPECT_EQ(type, 13);
}

// Arc size 20 and start -5 on a spiral: two boxes, in the table's order,
// the fields corrected; then the range checks of the values.
TEST_F(LedDialogsTest, TheBarGraphDialogsChecks)
{
    EditMode(true);
    auto& spiral = Add<CSpiralBarLed>(14);
    using P = CLedSpiralBarProperties;
    Run<P>(spiral, [this](P& d) {
        Type(&d, P::IDC_ARC_SIZE, "20");
        Type(&d, P::IDC_ARC_START, "-5");
        Click(&d, IDOK);
        EXPECT_TRUE(d.isVisible());
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].title, "ArcStart");
        EXPECT_EQ(boxes[0].text, "Please enter an integer between 0 and 360.");
        EXPECT_EQ(boxes[1].title, "ArcSize");
        EXPECT_EQ(boxes[1].text, "Please enter an integer between 30 and 360.");
        // What was typed stays for the user to mend.
        EXPECT_EQ(Find<QLineEdit>(&d, P::IDC_ARC_SIZE)->text(), "20");
        EXPECT_EQ(Find<QLineEdit>(&d, P::IDC_ARC_START)->text(), "-5");
        Type(&d, P::IDC_ARC_SIZE, "30");
        Type(&d, P::IDC_ARC_START, "0");

        struct BoundaryCase {
            const char *minimum, *maximum, *bands, *end1, *end2;
            const char* message;  // null: accepted
        };
        const BoundaryCase cases[] = {
            {"10", "10", "1", "25", "50", "Minimum and Maximum cannot be the same"},
            {"0", "100", "2", "150", "50", "Color band endpoints must be between Minimum and Maximum"},
            {"0", "100", "3", "50", "50", "Color band endpoints are out of order"},
        };
        for (const BoundaryCase& c : cases) {
            m_boxes.clear();
            Type(&d, P::IDC_MINIMUM, c.minimum);
            Type(&d, P::IDC_MAXIMUM, c.maximum);
            Type(&d, P::IDC_BANDS, c.bands);
            Type(&d, P::IDC_END_1, c.end1);
            Type(&d, P::IDC_END_1 + 1, c.end2);
            Click(&d, IDOK);
            EXPECT_TRUE(d.isVisible()) << c.message;
            ASSERT_EQ(Boxes().size(), 1u) << c.message;
            EXPECT_EQ(Boxes()[0].text, QString::fromLatin1(c.message));
            EXPECT_EQ(Boxes()[0].title, "Boundary Check");
            EXPECT_EQ(Boxes()[0].icon, plat::ui::Icon::Warning);
        }
        // Swapped, with two bands whose end lies on the maximum: accepted.
        m_boxes.clear();
        Type(&d, P::IDC_MINIMUM, "50");
        Type(&d, P::IDC_MAXIMUM, "10");
        Type(&d, P::IDC_BANDS, "2");
        Type(&d, P::IDC_END_1, "50");
        Click(&d, IDOK);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "Automatically swapping to keep Minimum < Maximum");
        EXPECT_FALSE(d.isVisible());
    });
    const BarGraphSettings& s = spiral.m_Settings;
    EXPECT_EQ(s.Minimum, 10.0);
    EXPECT_EQ(s.Maximum, 50.0);
    EXPECT_EQ(s.NumBands, 2);
    EXPECT_EQ(s.Border1_2, 50.0);
    EXPECT_EQ(s.SarcSize, 30);
    EXPECT_EQ(spiral.Instrument()->GetDouble(20), 10.0);
    EXPECT_EQ(spiral.Instrument()->GetInt(12), 2);
}

// A one-band bar graph keeps the colours of its unused bands through OK,
// and a bar 200 wide and 40 high comes back 40 wide and 200 high at the
// same place.
TEST_F(LedDialogsTest, ABarGraphKeepsItsUnusedColoursAndTurnsTall)
{
    EditMode(true);
    auto& bar = Add<CSpiralBarLed>(13);
    bar.m_Settings.NumBands = 1;
    bar.m_Settings.Color2 = 0x00AA00;
    bar.ApplyBar();
    bar.MoveTo(20, 30);
    bar.SetSize(200, 40);
    Run<CLedSpiralBarProperties>(bar, [](CLedSpiralBarProperties& d) { Click(&d, IDOK); });
    EXPECT_EQ(bar.m_Settings.Color2, 0x00AA00u);
    EXPECT_EQ(bar.m_Settings.Color3, 0xFF0000u);
    EXPECT_EQ(bar.GetLeft(), 20);
    EXPECT_EQ(bar.GetTop(), 30);
    EXPECT_EQ(bar.GetWidth(), 40);
    EXPECT_EQ(bar.GetHeight(), 200);

    // Made radial: type 14 and symmetric.
    Run<CLedSpiralBarProperties>(bar, [](CLedSpiralBarProperties& d) {
        Click(&d, CLedSpiralBarProperties::IDC_RADIAL);
        Click(&d, IDOK);
    });
    int type = 0, symmetric = 0;
    bar.GetType(&type);
    bar.IsSymmetric(&symmetric);
    EXPECT_EQ(type, 14);
    EXPECT_EQ(symmetric, 1);
    EXPECT_STREQ(bar.Instrument()->Kind().name, "CiLedSpiralX");
}

// On a live page the bar graph dialog shows its probe point as a number
// and keeps it through OK.
TEST_F(LedDialogsTest, OnALivePageTheBarGraphKeepsItsProbePoint)
{
    EditMode(false);
    auto& bar = Add<CSpiralBarLed>(14);
    bar.m_ProbePoint = 9;
    Run<CLedSpiralBarProperties>(bar, [](CLedSpiralBarProperties& d) {
        EXPECT_TRUE(Find<QLineEdit>(&d, IDC_PROBE_TEXT)->isVisible());
        EXPECT_FALSE(Find<QComboBox>(&d, IDC_PROBE_LIST)->isVisible());
        EXPECT_EQ(Find<QLineEdit>(&d, IDC_PROBE_TEXT)->text(), "9");
        Click(&d, IDOK);
    });
    EXPECT_EQ(bar.m_ProbePoint, 9);
    int type = 0;
    bar.GetType(&type);
    EXPECT_EQ(type, 14);
}

TEST_F(LedDialogsTest, EachShapeOfTheLedDialogDrawn)
{
    EditMode(true);
    for (const auto& [type, name] : {std::pair{2, "round"}, std::pair{8, "arrow"}}) {
        auto& led = Add<CShapedLed>(type);
        Run<CLedProperties>(led, [name = name](CLedProperties& d) {
            QApplication::processEvents();
            EXPECT_FALSE(SaveScreenshot(d, QStringLiteral("led_properties_%1").arg(QLatin1String(name))).isEmpty());
            Click(&d, IDCANCEL);
        });
    }
}

}  // namespace
