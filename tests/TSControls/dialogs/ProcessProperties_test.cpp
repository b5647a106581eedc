// "Motor Properties", "Pipe", "Tank Properties" and "Valve Properties":
// what they read, their checks and messages in edit mode, the speed modes,
// what they write and in what order, and what the controls take back.

#include "ControlDialogTest.h"
#include "InstrumentIds.h"
#include "ProcessGraphics.h"
#include "ProcessProperties.h"
#include "Screenshot.h"
#include "SpinButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace tsc;
using dialogtest::Find;
using dialogtest::WhenShown;

// Opens the motor, pipe, tank and valve dialogs over real controls and compares the messages,
// property writes and control members that result from OK. A test sets the edit mode, adds a
// control by its type number and hands Open a callback that runs while the dialog is shown, types
// into fields and presses OK. The control's Recorder logs property writes by id and is cleared
// before OK where they are compared, so nothing from adding the control is counted. Message boxes
// gather during a test unless cleared, so later checks read the last one or clear first.
class ProcessPropertiesTest : public dialogtest::ControlDialogTest {};

TEST_F(ProcessPropertiesTest, TheTankRefusesEqualLevelsAndSwapsReversedOnes)
{
    EditMode(true);
    auto& tank = Add(11);
    EXPECT_TRUE(Open<CTankProperties>(tank, [&](CTankProperties& d) {
        EXPECT_EQ(d.windowTitle(), "Tank Properties");
        EXPECT_EQ(Find<QLineEdit>(&d, CTankProperties::IDC_MIN)->text(), "0");
        EXPECT_EQ(Find<QLineEdit>(&d, CTankProperties::IDC_MAX)->text(), "1000");
        EXPECT_TRUE(Find<QRadioButton>(&d, 21933)->isChecked());  // "Jagged cutout 1"
        // The minimum still reads 0, so a maximum of 0 makes both levels equal and OK must refuse.
        Type(&d, CTankProperties::IDC_MAX, "0");
        Recorder(tank).Clear();
        Ok(&d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Min/Max: Min cannot equal Max"});
        // The refusal comes before any write, so a tank with equal levels is not left half
        // updated.
        EXPECT_TRUE(Recorder(tank).PutIds().empty());
        Type(&d, CTankProperties::IDC_MIN, "100");
        Type(&d, CTankProperties::IDC_MAX, "10");
        Ok(&d);
        EXPECT_FALSE(d.isVisible());
    }));
    // The refusal from the first OK is still in the list, hence the last box rather than the whole
    // list.
    EXPECT_EQ(Boxes().back(), "Min/Max: Swapping Min and Max");
    // Comparing vectors checks the order and number of the writes too. Id 40 takes the lower level
    // and id 39 the upper: a minimum of 100 and a maximum of 10 end as 10 in 40 and 100 in 39.
    EXPECT_EQ(Recorder(tank).PutIds(), (std::vector<int>{41, 52, 40, 39, 5, 3, 1, 2}));
    EXPECT_EQ(tank.Instrument()->GetDouble(40), 10.0);
    EXPECT_EQ(tank.Instrument()->GetDouble(39), 100.0);
}

TEST_F(ProcessPropertiesTest, TheTanksBackgroundButtonFollowsTheRadiosOnlyOnceOneIsClicked)
{
    auto& tank = Add(11);
    tank.Instrument()->PutProperty(dispid::tank::Transparent, true);
    EXPECT_TRUE(Open<CTankProperties>(tank, [&](CTankProperties& d) {
        auto* button = Find<CColorButton>(&d, CTankProperties::IDC_BACK_COLOR);
        EXPECT_TRUE(Find<QRadioButton>(&d, CTankProperties::IDC_TRANSPARENT)->isChecked());
        // Opening leaves the button enabled although Transparent is checked; the enabled state is
        // worked out by a click, not by loading.
        EXPECT_TRUE(button->isEnabled());
        // The radio is checked already, so this click changes no state, but Qt still emits clicked
        // for it, and that is enough to disable the button.
        Find<QRadioButton>(&d, CTankProperties::IDC_TRANSPARENT)->click();
        EXPECT_FALSE(button->isEnabled());
        Find<QRadioButton>(&d, CTankProperties::IDC_BACKGROUND)->click();
        EXPECT_TRUE(button->isEnabled());
    }));
}

TEST_F(ProcessPropertiesTest, ThePipesCountsAreCheckedEachWithItsMessage)
{
    EditMode(true);
    auto& pipe = Add(6);
    EXPECT_TRUE(Open<CPipeProperties>(pipe, [&](CPipeProperties& d) {
        EXPECT_EQ(d.windowTitle(), "Pipe");
        EXPECT_EQ(Find<QLineEdit>(&d, CPipeProperties::IDC_FLOW_SIZE)->text(), "8");
        EXPECT_TRUE(Find<QRadioButton>(&d, CPipeProperties::IDC_TRIANGLE)->isChecked());
        Recorder(pipe).Clear();
        Type(&d, CPipeProperties::IDC_FLOW_SIZE, "0");
        Ok(&d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Boxes(), std::vector<std::string>{"FlowSize: Please enter an integer between 1 and 30."});
        // What was typed stays for the user to mend; the spin keeps the
        // number it had.
        EXPECT_EQ(Find<QLineEdit>(&d, CPipeProperties::IDC_FLOW_SIZE)->text(), "0");
        EXPECT_EQ(Find<CSpinButton>(&d, CPipeProperties::IDC_SIZE_SPIN)->Pos(), 8);
        EXPECT_TRUE(Find<CSpinButton>(&d, CPipeProperties::IDC_SIZE_SPIN)->isVisible());
        EXPECT_GT(Find<CSpinButton>(&d, CPipeProperties::IDC_SIZE_SPIN)->width(), 8);
        // Drops the first refusal, so that the comparison below sees the boxes of the second OK
        // alone.
        m_boxes.clear();
        Type(&d, CPipeProperties::IDC_FLOW_SIZE, "0");
        Type(&d, CPipeProperties::IDC_FLOW_SPACING, "31");
        Ok(&d);
        // Both fields are checked in one OK: a bad size does not stop the check of the spacing,
        // and the boxes come in that order.
        EXPECT_EQ(Boxes(), (std::vector<std::string>{"FlowSize: Please enter an integer between 1 and 30.",
                                                      "FlowSpacing: Please enter an integer between 1 and 30."}));
        EXPECT_EQ(Find<QLineEdit>(&d, CPipeProperties::IDC_FLOW_SIZE)->text(), "0");
        EXPECT_EQ(Find<QLineEdit>(&d, CPipeProperties::IDC_FLOW_SPACING)->text(), "31");
        EXPECT_TRUE(Recorder(pipe).PutIds().empty());
        Type(&d, CPipeProperties::IDC_FLOW_SIZE, "1");
        // The spin steps within the range.
        Find<CSpinButton>(&d, CPipeProperties::IDC_SPACING_SPIN)->Step(1);
        // The spacing still read 31; a step up from there would be 32, and the spin brings it back
        // to the upper end, 30.
        EXPECT_EQ(Find<QLineEdit>(&d, CPipeProperties::IDC_FLOW_SPACING)->text(), "30");
        Find<QRadioButton>(&d, CPipeProperties::IDC_SQUARE)->click();
        Ok(&d);
        EXPECT_FALSE(d.isVisible());
    }));
    EXPECT_EQ(Recorder(pipe).PutIds(), (std::vector<int>{10, 7, 5, 6, 4, 3, 9}));
    EXPECT_EQ(pipe.Instrument()->GetInt(dispid::pipe::Symbol), 1);
    EXPECT_EQ(pipe.Instrument()->GetInt(dispid::pipe::FlowSpacing), 30);
}

// The full speed raised to the stop speed in edit mode only; nothing
// written on a live page.
TEST_F(ProcessPropertiesTest, TheMotorRaisesAFullSpeedBelowItsStopSpeedInEditModeOnly)
{
    // The same speeds go through both modes, each with a motor of its own, so that the two
    // outcomes can be set side by side.
    for (const bool edit : {true, false}) {
        EditMode(edit);
        auto& motor = Add<CMotor>(12);
        motor.m_ProbePoint = 9;
        EXPECT_TRUE(Open<CMotorProperties>(motor, [&](CMotorProperties& d) {
            EXPECT_EQ(d.windowTitle(), "Motor Properties");
            EXPECT_TRUE(Find<QCheckBox>(&d, CMotorProperties::IDC_BASE)->isChecked());
            EXPECT_EQ(Find<QLineEdit>(&d, CSpeedProperties::IDC_FULL)->text(), "250");
            Type(&d, CSpeedProperties::IDC_STOP, "50");
            // A stop speed of 50 above a full speed of 20 is the conflict: in edit mode the full
            // speed becomes 50, on a live page it stays 20.
            Type(&d, CSpeedProperties::IDC_FULL, "20");
            Find<QCheckBox>(&d, CMotorProperties::IDC_TOP)->setChecked(true);
            if (edit)
                Find<QComboBox>(&d, IDC_PROBE_LIST)->setCurrentIndex(0);
            Recorder(motor).Clear();
            Ok(&d);
        }));
        // The control's own members take the speeds in both modes; the edit mode decides whether
        // the instrument's properties are written as well.
        EXPECT_EQ(motor.m_StopSpeed, 50.0);
        EXPECT_EQ(motor.m_FullValue, edit ? 50.0 : 20.0);
        // The first entry of the list is probe point 3; without a choice from it the motor keeps
        // its 9.
        EXPECT_EQ(motor.m_ProbePoint, edit ? 3 : 9);
        if (edit)
            EXPECT_EQ(Recorder(motor).PutIds(), (std::vector<int>{8, 9, 10, 14, 19, 2, 3, 4, 5, 6}));
        else
            EXPECT_TRUE(Recorder(motor).PutIds().empty());
        // The ticked box reaches the instrument with the writes of edit mode; on a live page the
        // property stays false.
        EXPECT_EQ(motor.Instrument()->GetBool(dispid::motor::PipeTop), edit);
    }
}

TEST_F(ProcessPropertiesTest, SpeedModesSetTheThresholds)
{
    EditMode(true);
    auto& motor = Add<CMotor>(12);
    auto& pipe = Add<CPipe>(6);
    pipe.m_FullValue = 260;
    // Variable speed: the motor's speed value 250 gives 5, the pipe's 260
    // gives 250.
    EXPECT_TRUE(Open<CMotorProperties>(motor, [&](CMotorProperties& d) {
        Find<QRadioButton>(&d, CSpeedProperties::IDC_VARIABLE)->click();
        EXPECT_EQ(Find<QLineEdit>(&d, CSpeedProperties::IDC_STOP)->text(), "0");
        EXPECT_EQ(Find<QLineEdit>(&d, CSpeedProperties::IDC_FULL)->text(), "5");
    }));
    EXPECT_TRUE(Open<CPipeProperties>(pipe, [&](CPipeProperties& d) {
        Find<QRadioButton>(&d, CSpeedProperties::IDC_VARIABLE)->click();
        EXPECT_EQ(Find<QLineEdit>(&d, CSpeedProperties::IDC_FULL)->text(), "250");
    }));
    // On / Off and OK: the motor keeps 1 as its full speed, the pipe its
    // full flow.
    EXPECT_TRUE(Open<CMotorProperties>(motor, [&](CMotorProperties& d) {
        Find<QRadioButton>(&d, CSpeedProperties::IDC_ONOFF)->click();
        EXPECT_FALSE(Find<QLineEdit>(&d, CSpeedProperties::IDC_STOP)->isEnabled());
        Ok(&d);
    }));
    EXPECT_EQ(motor.m_OnOff, 1);
    EXPECT_EQ(motor.m_StopSpeed, 0.0);
    EXPECT_EQ(motor.m_FullValue, 1.0);
    // A stop value other than 0, so that the 0 below proves that On / Off resets it.
    pipe.m_StopSpeed = 7;
    EXPECT_TRUE(Open<CPipeProperties>(pipe, [&](CPipeProperties& d) {
        Find<QRadioButton>(&d, CSpeedProperties::IDC_ONOFF)->click();
        Ok(&d);
    }));
    EXPECT_EQ(pipe.m_OnOff, 1);
    EXPECT_EQ(pipe.m_StopSpeed, 0.0);
    EXPECT_EQ(pipe.m_FullValue, 260.0);
    // Opened in On / Off: 0 and 1, both edits disabled, whatever the
    // thresholds.
    motor.m_StopSpeed = 12;
    // The OK above left m_OnOff at 1, so the dialog opens in On / Off; 12 and 99 differ from the 0
    // and 1 it must show.
    motor.m_FullValue = 99;
    EXPECT_TRUE(Open<CMotorProperties>(motor, [&](CMotorProperties& d) {
        EXPECT_TRUE(Find<QRadioButton>(&d, CSpeedProperties::IDC_ONOFF)->isChecked());
        EXPECT_EQ(Find<QLineEdit>(&d, CSpeedProperties::IDC_STOP)->text(), "0");
        EXPECT_EQ(Find<QLineEdit>(&d, CSpeedProperties::IDC_FULL)->text(), "1");
        EXPECT_FALSE(Find<QLineEdit>(&d, CSpeedProperties::IDC_FULL)->isEnabled());
    }));
}

// On a live page: nothing written, the probe point kept; Help at the
// dialog's own context.
TEST_F(ProcessPropertiesTest, OutsideEditModeOkWritesNothing)
{
    EditMode(false);
    const struct {
        int type;
        int help;
    } types[] = {{12, 133109}, {6, 133108}, {11, 133111}, {10, 133110}};
    for (const auto& t : types) {
        auto& c = Add(t.type);
        c.m_ProbePoint = 12;
        Recorder(c).Clear();
        // Guards the checks in the callback: if no dialog appeared they would not run, and their
        // absence would go unnoticed.
        bool shown = false;
        // Armed before DisplayProperties is called, because the dialog has been opened and closed
        // by the time that call returns.
        WhenShown<CProcessProperties>([&](CProcessProperties& d) {
            shown = true;
            EXPECT_TRUE(Find<QLineEdit>(&d, IDC_PROBE_TEXT)->isVisible());
            EXPECT_EQ(Find<QLineEdit>(&d, IDC_PROBE_TEXT)->text(), "12");
            EXPECT_FALSE(Find<QComboBox>(&d, IDC_PROBE_LIST)->isVisible());
            Find<QPushButton>(&d, ID_HELP)->click();
            Ok(&d);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(c.DisplayProperties(Key()), 0);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(Recorder(c).PutIds().empty()) << t.type;
        EXPECT_EQ(c.m_ProbePoint, 12);
        // The help contexts of all four rounds pile up in one recorder, so the last one belongs to
        // this type.
        EXPECT_EQ(m_help.Contexts().back(), t.help);
    }
}

TEST_F(ProcessPropertiesTest, TheValveWritesItsModeAndColours)
{
    EditMode(true);
    auto& valve = Add(10);
    EXPECT_TRUE(Open<CValveProperties>(valve, [&](CValveProperties& d) {
        EXPECT_EQ(d.windowTitle(), "Valve Properties");
        EXPECT_TRUE(Find<QRadioButton>(&d, CValveProperties::IDC_TOP_ONLY)->isChecked());
        EXPECT_EQ(Find<CColorButton>(&d, CValveProperties::IDC_LOW)->GetColor(), 255u);
        Find<QRadioButton>(&d, CValveProperties::IDC_WHOLE_BODY)->click();
        Find<CColorButton>(&d, CValveProperties::IDC_HIGH)->SetColor(0xFF0000);
        Recorder(valve).Clear();
        Ok(&d);
    }));
    EXPECT_EQ(Recorder(valve).PutIds(), (std::vector<int>{4, 2, 3, 5}));
    EXPECT_TRUE(valve.Instrument()->GetBool(dispid::valve::WholeBody));
    EXPECT_EQ(valve.Instrument()->GetInt(dispid::valve::HighColor), 0xFF0000);
}

TEST_F(ProcessPropertiesTest, Screenshots)
{
    EditMode(true);
    const std::pair<int, const char*> shots[] = {
        {12, "tscontrols_motor_properties"}, {6, "tscontrols_pipe_properties"},
        {11, "tscontrols_tank_properties"},  {10, "tscontrols_valve_properties"}};
    for (const auto& [type, name] : shots) {
        auto& c = Add(type);
        // A structured binding cannot be captured by a lambda before C++20, so the name is copied
        // to a plain variable.
        const char* shot = name;
        EXPECT_TRUE(Open<CProcessProperties>(c, [&](CProcessProperties& d) {
            // Lets pending layout and paint events run before the picture is taken.
            QApplication::processEvents();
            EXPECT_FALSE(SaveScreenshot(d, QString::fromLatin1(shot)).isEmpty());
        }));
    }
}

}  // namespace
