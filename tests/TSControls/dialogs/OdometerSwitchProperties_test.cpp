// "Odometer Properties", "Sliding Switch Properties..." and "Remote Variable
// Properties...": what they read, their checks in edit mode, what they
// write and in what order, and what the controls take back.

#include "ControlDialogTest.h"
#include "InstrumentIds.h"
#include "OdometerProperties.h"
#include "Screenshot.h"
#include "SpinButton.h"
#include "SwitchProperties.h"
#include "Switches.h"
#include "UserLocale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace tsc;
using dialogtest::Find;
using dialogtest::WhenShown;

// Adds nothing to its base; it only gives these tests a suite name of their own.
class OdometerSwitchPropertiesTest : public dialogtest::ControlDialogTest {};

// One press of OK with three bad fields must report all three, in field order, rather than stop at
// the first, and must leave the dialog open with nothing written.
TEST_F(OdometerSwitchPropertiesTest, TheOdometersCountsAreEachCheckedAndKeptAsTyped)
{
    EditMode(true);
    auto& odometer = Add(26);
    EXPECT_TRUE(Open<COdometerProperties>(odometer, [&](COdometerProperties& d) {
        EXPECT_EQ(d.windowTitle(), "Odometer Properties");
        // A new odometer: four integer and two decimal digits.
        EXPECT_EQ(Text(&d, COdometerProperties::IDC_INTEGER), "4");
        EXPECT_EQ(Text(&d, COdometerProperties::IDC_DECIMAL), "2");
        EXPECT_EQ(Text(&d, COdometerProperties::IDC_DIGIT_WIDTH), "1");
        EXPECT_TRUE(Find<QCheckBox>(&d, COdometerProperties::IDC_BORDER_3D)->isChecked());
        // The values lie outside their ranges on both sides: 0 is one below the least integer
        // count, 31 one above the most decimals, and 40 well over the largest size.
        Type(&d, COdometerProperties::IDC_INTEGER, "0");
        Type(&d, COdometerProperties::IDC_DECIMAL, "31");
        Type(&d, COdometerProperties::IDC_DIGIT_WIDTH, "40");
        // Setting up the control may already have put properties; clearing here means that the
        // empty list expected below speaks for the refused OK alone.
        Recorder(odometer).Clear();
        Ok(&d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Boxes(), (std::vector<std::string>{"Integer: Please enter an integer between 1 and 30.",
                                                     "Decimal: Please enter an integer between 0 and 30.",
                                                     "Size: Please enter an integer between 1 and 30."}));
        // What was typed stays for the user to mend; the spin keeps the
        // number it had.
        EXPECT_EQ(Text(&d, COdometerProperties::IDC_INTEGER), "0");
        EXPECT_EQ(Text(&d, COdometerProperties::IDC_DECIMAL), "31");
        EXPECT_EQ(Text(&d, COdometerProperties::IDC_DIGIT_WIDTH), "40");
        // The second spin belongs to the decimal digits: it still stands at 2, the count the
        // dialog opened with, while its field reads 31.
        EXPECT_EQ(Find<CSpinButton>(&d, COdometerProperties::IDC_FIRST_SPIN + 1)->Pos(), 2);
        EXPECT_TRUE(Recorder(odometer).PutIds().empty());
        Find<QPushButton>(&d, ID_HELP)->click();
    }));
    EXPECT_EQ(m_help.Contexts(), std::vector<int>{133116});
}

// Checks the whole run of property puts made by one accepted OK, then the values that arrived in
// the instrument and the control.
TEST_F(OdometerSwitchPropertiesTest, TransparentDisablesTheFrameAndOkWritesInOrder)
{
    EditMode(true);
    auto& odometer = Add(26);
    // Starts at a point other than the one chosen below, so the final 12 can only come from the
    // dialog.
    odometer.m_ProbePoint = 3;
    EXPECT_TRUE(Open<COdometerProperties>(odometer, [&](COdometerProperties& d) {
        Find<QRadioButton>(&d, COdometerProperties::IDC_TRANSPARENT)->click();
        EXPECT_FALSE(Find<QCheckBox>(&d, COdometerProperties::IDC_BORDER_3D)->isEnabled());
        EXPECT_FALSE(Find<CColorButton>(&d, COdometerProperties::IDC_BACK_COLOR)->isEnabled());
        Find<QComboBox>(&d, IDC_PROBE_LIST)->setCurrentIndex(2);
        Type(&d, COdometerProperties::IDC_DECIMAL, "3");
        Recorder(odometer).Clear();
        Ok(&d);
        EXPECT_FALSE(d.isVisible());
    }));
    // The vectors are compared whole, so an added, missing or reordered put fails here. A change
    // to the write order in the dialog has to be matched in this list.
    EXPECT_EQ(Recorder(odometer).PutIds(),
              (std::vector<int>{15, 11, 30, 8, 42, 28, 3, 43, 2, 5, 7, 27, 29, 26, 4}));
    EXPECT_TRUE(odometer.Instrument()->GetBool(dispid::odometer::Transparent));
    EXPECT_EQ(odometer.Instrument()->GetInt(dispid::odometer::Border3D), 3);
    // The total is derived: the 4 integer digits of a new odometer plus the 3 decimals typed above
    // make 7.
    EXPECT_EQ(odometer.Instrument()->GetInt(dispid::odometer::TotalDigits), 7);
    EXPECT_EQ(odometer.m_ProbePoint, 12);
}

TEST_F(OdometerSwitchPropertiesTest, TheFontButtonsChooseEachDigitsFontAndColour)
{
    EditMode(true);
    auto& odometer = Add(26);
    QFont bold(QStringLiteral("DejaVu Sans"), 12);
    bold.setBold(true);
    // One answer is scripted for two clicks: the integer button receives it, and the decimal
    // button, finding none left, counts as cancelled.
    m_choosers.ScriptFont(FontChoice{bold, QColor(0, 0, 255)});
    EXPECT_TRUE(Open<COdometerProperties>(odometer, [&](COdometerProperties& d) {
        Find<QPushButton>(&d, COdometerProperties::IDC_INTEGER_FONT)->click();
        // The decimal digits' font as created, offered with its colour.
        Find<QPushButton>(&d, COdometerProperties::IDC_DECIMAL_FONT)->click();
        Ok(&d);
    }));
    const auto requests = m_choosers.FontRequests();
    ASSERT_EQ(requests.size(), 2u);
    // Request 0 came from the integer button, so index 1 is what the decimal button offered.
    EXPECT_EQ(requests[1].font.family(), "MS Sans Serif");
    EXPECT_EQ(requests[1].font.pointSize(), 10);
    // The font is kept as text with tabs between its parts, the family first. The 12 points chosen
    // above appear in it as 120000.
    const std::string font = odometer.Instrument()->GetText(dispid::odometer::IntegerFont);
    EXPECT_EQ(font.substr(0, font.find('\t')), "DejaVu Sans");
    EXPECT_NE(font.find("\t120000\t1\t"), std::string::npos) << font;
    // Colours are held with blue in the high byte, so QColor(0, 0, 255) is stored as 0xFF0000.
    EXPECT_EQ(odometer.Instrument()->GetInt(dispid::odometer::IntegerTextColor), 0xFF0000);
    // A cancelled choice keeps the font.
    EXPECT_EQ(odometer.Instrument()->GetText(dispid::odometer::DecimalFont).substr(0, 13), "MS Sans Serif");
}

// For each of the four control types, OK outside edit mode must put no property, leave the probe
// point at 9 and make the operation return 0.
TEST_F(OdometerSwitchPropertiesTest, OnALivePageTheDialogsShowTheProbeAndChangeNothing)
{
    EditMode(false);
    for (const int type : {26, 18, 19, 28}) {
        auto& c = Add(type);
        c.m_ProbePoint = 9;
        Recorder(c).Clear();
        bool shown = false;
        // The action has to be registered before DisplayProperties runs, because it acts while
        // that call is showing the dialog. The flag proves that it ran; without it the checks
        // inside could be skipped unnoticed.
        WhenShown<CPropertyDialog>([&](CPropertyDialog& d) {
            shown = true;
            EXPECT_TRUE(Find<QLineEdit>(&d, IDC_PROBE_TEXT)->isVisible());
            EXPECT_EQ(Text(&d, IDC_PROBE_TEXT), "9");
            Ok(&d);
        });
        EXPECT_EQ(c.DisplayProperties(Key()), 0);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(Recorder(c).PutIds().empty()) << type;
        EXPECT_EQ(c.m_ProbePoint, 9);
    }
}

// The first half runs on a live page: the indicator colour reaches the control's m_Color1, yet the
// labels in the instrument stay as they were. The second half repeats the round trip in edit mode,
// where the changes are written.
TEST_F(OdometerSwitchPropertiesTest, TheSwitchDialogShowsWhatItReadsAndHandsBackTheColour)
{
    EditMode(false);
    auto& slider = Add<CSwitchSlider>(18);
    // The values go straight into the instrument, so the dialog can show them only by reading them
    // from there.
    slider.Instrument()->PutProperty(dispid::slider::Points, 4);
    // Three labels for four points: the text splits into "Off", "Low," and "High", and the missing
    // fourth is filled with its index counted from zero, "3".
    slider.Instrument()->PutProperty(dispid::slider::Labels, std::string("Off, Low,, High"));
    slider.Instrument()->PutProperty(dispid::slider::IndicatorColor, 0x00FF00);
    EXPECT_TRUE(Open<CSwSlideProperties>(slider, [&](CSwSlideProperties& d) {
        EXPECT_EQ(d.windowTitle(), "Sliding Switch Properties...");
        EXPECT_EQ(Text(&d, CSwSlideProperties::IDC_POINTS), "4");
        // Split at ", " only: "Low," is one label, and the fourth is its number.
        EXPECT_EQ(d.m_labels, (QStringList{"Off", "Low,", "High", "3"}));
        EXPECT_EQ(Find<QListWidget>(&d, CSwSlideProperties::IDC_LABELS)->count(), 4);
        EXPECT_EQ(Find<CColorButton>(&d, CSwSlideProperties::IDC_INDICATOR)->GetColor(), 0x00FF00u);
        Ok(&d);
    }));
    EXPECT_EQ(slider.m_Color1, 0x00FF00);
    // The filler label "3" was shown in the dialog but must not find its way into the stored text.
    EXPECT_EQ(slider.Instrument()->GetText(dispid::slider::Labels), "Off, Low,, High");

    // In edit mode a changed count and label are written back.
    EditMode(true);
    auto& rotary = Add<CSwitchRotary>(19);
    EXPECT_TRUE(Open<CSwSlideProperties>(rotary, [&](CSwSlideProperties& d) {
        EXPECT_EQ(Text(&d, CSwSlideProperties::IDC_POINTS), "4");
        Type(&d, CSwSlideProperties::IDC_POINTS, "3");
        // Qt emits this signal when Return is pressed or the field loses focus. Emitting it here
        // lets the label list be checked at three rows, down from four, before OK.
        Find<QLineEdit>(&d, CSwSlideProperties::IDC_POINTS)->editingFinished();
        auto* list = Find<QListWidget>(&d, CSwSlideProperties::IDC_LABELS);
        // Asserted rather than expected, since item(1) below would be null if the list had fewer
        // than two rows.
        ASSERT_EQ(list->count(), 3);
        list->item(1)->setText("Auto");
        Find<CColorButton>(&d, CSwSlideProperties::IDC_INDICATOR)->SetColor(0xFF0000);
        Find<QComboBox>(&d, IDC_PROBE_LIST)->setCurrentIndex(1);
        Ok(&d);
    }));
    EXPECT_EQ(rotary.Instrument()->GetInt(dispid::rotary::Points), 3);
    // Only the middle label was edited; the other two are still their indexes from zero, and the
    // three are joined again with ", ".
    EXPECT_EQ(rotary.Instrument()->GetText(dispid::rotary::Labels), "0, Auto, 2");
    // The colour has to arrive in two places, the instrument's property and the control's own
    // m_Color1.
    EXPECT_EQ(rotary.Instrument()->GetInt(dispid::rotary::IndicatorColor), 0xFF0000);
    EXPECT_EQ(rotary.m_Color1, 0xFF0000);
    EXPECT_EQ(rotary.m_ProbePoint, 9);
}

TEST_F(OdometerSwitchPropertiesTest, TheRemoteVariableDialogReadsItsRangeAndWritesItInEditMode)
{
    EditMode(true);
    auto& variable = Add(28);
    EXPECT_TRUE(Open<CRvProperties>(variable, [&](CRvProperties& d) {
        EXPECT_EQ(d.windowTitle(), "Remote Variable Properties...");
        EXPECT_EQ(Text(&d, CRvProperties::IDC_MIN), "-1");
        EXPECT_EQ(Text(&d, CRvProperties::IDC_MAX), "100");
        EXPECT_EQ(Text(&d, CRvProperties::IDC_PRECISION), "3");
        // The space before the unit is part of the stored text and must survive both reading and
        // writing, as with " mA" below.
        EXPECT_EQ(Text(&d, CRvProperties::IDC_UNITS), " V");
        // 255 is red, as the low byte of a colour holds the red part.
        EXPECT_EQ(d.m_crError, 255u);
        // One above the limit of 15. The refusal keeps the dialog open, so the same dialog then
        // goes on to take 15, the largest value allowed.
        Type(&d, CRvProperties::IDC_PRECISION, "16");
        Ok(&d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Precision: Please enter an integer between 0 and 15."});
        EXPECT_EQ(Text(&d, CRvProperties::IDC_PRECISION), "16");
        Type(&d, CRvProperties::IDC_PRECISION, "15");
        Type(&d, CRvProperties::IDC_MIN, "4");
        Type(&d, CRvProperties::IDC_MAX, "20");
        Type(&d, CRvProperties::IDC_UNITS, " mA");
        Recorder(variable).Clear();
        Ok(&d);
        EXPECT_FALSE(d.isVisible());
    }));
    // Five puts in a fixed order. The checks below read three of them back by number: 4 is the
    // minimum, 1 the precision and 5 the units.
    EXPECT_EQ(Recorder(variable).PutIds(), (std::vector<int>{4, 3, 1, 5, 38}));
    EXPECT_EQ(variable.Instrument()->GetDouble(4), 4.0);
    EXPECT_EQ(variable.Instrument()->GetInt(1), 15);
    EXPECT_EQ(variable.Instrument()->GetText(5), " mA");
}

// The remote variable's range shown as the user's locale writes a decimal
// and OK'd untouched or with its last digit typed again: the same range.
TEST_F(OdometerSwitchPropertiesTest, TheRemoteVariablesRangeShownIsTakenBackUnderEveryLocale)
{
    struct Row {
        const char* locale;
        double minimum, maximum;
        const char* shownMinimum;
        const char* shownMaximum;
    };
    // The shown texts cover a comma, a point and an exponent: 1e-05 has no decimal separator, so
    // it reads the same under de_DE although its maximum is written "12,345".
    const Row rows[] = {
        {"de_DE", -1.875, 2.375, "-1,875", "2,375"}, {"tr_TR", 9.807, 101.325, "9,807", "101,325"},
        {"de_DE", 1e-05, 12.345, "1e-05", "12,345"}, {"C", -1.875, 2.375, "-1.875", "2.375"},
    };
    EditMode(true);
    for (const Row& row : rows) {
        // Each row runs twice, on a new control each time: once with the fields untouched, and
        // once with the last character of both typed again, which sends the text through the
        // field's key checks.
        for (const bool retyped : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.locale << " " << row.shownMaximum << (retyped ? " retyped" : ""));
            const ScopedUserLocale locale(row.locale);
            // The recorder is shared by all eight passes, so a box left from one would fail the
            // next.
            m_boxes.clear();
            auto& variable = Add(28);
            variable.Instrument()->PutProperty(dispid::analogout::Min, row.minimum);
            variable.Instrument()->PutProperty(dispid::analogout::Max, row.maximum);
            EXPECT_TRUE(Open<CRvProperties>(variable, [&](CRvProperties& d) {
                EXPECT_EQ(Text(&d, CRvProperties::IDC_MIN), row.shownMinimum);
                EXPECT_EQ(Text(&d, CRvProperties::IDC_MAX), row.shownMaximum);
                if (retyped) {
                    dialogtest::RetypeLastCharacter(Find<QLineEdit>(&d, CRvProperties::IDC_MIN));
                    dialogtest::RetypeLastCharacter(Find<QLineEdit>(&d, CRvProperties::IDC_MAX));
                }
                Ok(&d);
                EXPECT_FALSE(d.isVisible());
                // The message after << is evaluated only when the expectation fails, so Boxes()[0]
                // is not reached while the list is empty.
                EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
            }));
            // Compared exactly, without a tolerance: a shown text with too few digits, or a comma
            // read as a thousands separator, would give another double.
            EXPECT_EQ(variable.Instrument()->GetDouble(dispid::analogout::Min), row.minimum);
            EXPECT_EQ(variable.Instrument()->GetDouble(dispid::analogout::Max), row.maximum);
        }
    }
}

TEST_F(OdometerSwitchPropertiesTest, Screenshots)
{
    EditMode(true);
    const std::pair<int, const char*> shots[] = {{26, "tscontrols_odometer_properties"},
                                                 {18, "tscontrols_slider_switch_properties"},
                                                 {19, "tscontrols_rotary_switch_properties"},
                                                 {28, "tscontrols_remote_variable_properties"}};
    for (const auto& [type, name] : shots) {
        auto& c = Add(type);
        // Before C++20 a lambda can't capture a structured binding, so the name is copied into an
        // ordinary variable first.
        const char* shot = name;
        // The common base class is enough here, which lets one loop open the dialogs of all four
        // types.
        EXPECT_TRUE(Open<CPropertyDialog>(c, [&](CPropertyDialog& d) {
            // Lets pending layout and paint events run, so that the picture is taken of a finished
            // dialog.
            QApplication::processEvents();
            EXPECT_FALSE(SaveScreenshot(d, QString::fromLatin1(shot)).isEmpty());
        }));
    }
}

}  // namespace
