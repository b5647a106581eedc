/*
 * Guides the operator through calibrating gain and offset of the logger's two input channels,
 * range by range. A run is a state machine: RunNextStep acts on m_nStep, shows a prompt, starts
 * m_Wait or sends a request, and then returns to the event loop. The timer, the test-command
 * callbacks and OnReading carry it forward from there. Once both channels have shorted and
 * full-scale readings, the constants go into m_Table, which OnWriteCalArray sends, not the run
 * itself. A stopped run keeps m_nRange, so the next one takes up the same range.
 */
#include "EngineCalibrationPage.h"

#include "FactoryLog.h"
#include "FactoryReplies.h"
#include "ReplyError.h"
#include "RetryMessageBoxDialog.h"

#include "Comweave.h"
#include "plat/ui/ClockTimer.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <span>

using plat::ui::kWizardBack;
using plat::ui::kWizardNext;

namespace {

using Page = CEngineCalibrationPage;

const QString kEngineCalibrationTitle = QStringLiteral("Engine Calibration");

// What the calibration source is set to for each range.
const char* const kJBoxSettings[kGainOffsetRanges] = {"2V", "1V", "500mV", "200mV", "100mV", "80mV", "60mV", "20mV"};

// The hardware test command that puts the input stage into calibration.
constexpr std::uint16_t kCalibrationHardwareTest = 0x0C00;
// The range from which the second divider setting is used.
constexpr int kSecondDividerRange = 6;
// Counted from the operator's answer to the shorting prompt. One wait covers both channels, since
// that prompt has both inputs shorted together.
constexpr std::uint32_t kShortedSettleMs = 500;
// Counted from the answer to the JBox prompt, before channel A is read at full scale.
constexpr std::uint32_t kFullScaleSettleMs = 1000;

// Any channel other than 0 gives 'B', so callers must pass 0 or 1 for the log to name the right
// one.
char ChannelLetter(int channel)
{
    return channel == 0 ? 'A' : 'B';
}

// Joins range numbers for a message: {3, 4} becomes "3, 4". An empty list gives an empty string,
// so the caller leaves out the heading of a channel that has nothing to list.
QString RangeList(const std::vector<int>& ranges)
{
    QStringList names;
    for (int range : ranges)
        names << QString::number(range);
    return names.join(QStringLiteral(", "));
}

}  // namespace

// Replies, timeouts and trace lines come in through the three lambdas given to m_Window. They
// capture this, as do the timer connections, so they may run only while the page exists.
CEngineCalibrationPage::CEngineCalibrationPage(const FactoryServices& services)
    : CFactoryWizardPage(kTemplateId, QStringLiteral("Engine Calibration Page")),
      m_pSession(services.session),
      m_Log(CreateFactoryLog(IDC_LOG)),
      m_Wait(new plat::ui::ClockTimer(this)),
      m_OffsetWait(new plat::ui::ClockTimer(this)),
      m_OffsetLineWait(new plat::ui::ClockTimer(this)),
      m_Window({[this](const CReplyMessage& reply) { OnReply(reply); },
                [this](std::uint16_t, std::uint16_t code) { OnTimeout(code); },
                [this](const std::string& line) { OnTraceLine(line); }}),
      m_Trace(services.setTraceWindow, services.session),
      m_Test(services.session, this)
{
    // Single shot, because each expiry sends a reading request: a repeating timer would ask again
    // while the first answer is still on its way.
    m_Wait->setSingleShot(true);
    connect(m_Wait, &plat::ui::ClockTimer::timeout, this, [this] { OnWaitOver(); });
    // The offset measurement has timers of its own, so stopping m_Wait for a calibration run
    // leaves it alone and IsWaiting does not report it.
    m_OffsetWait->setSingleShot(true);
    connect(m_OffsetWait, &plat::ui::ClockTimer::timeout, this, [this] { SendOffset(); });
    m_OffsetLineWait->setSingleShot(true);
    connect(m_OffsetLineWait, &plat::ui::ClockTimer::timeout, this, [this] { OnOffsetLinesMissing(); });
    m_Meter.SetOwner(this, &m_Window);

    auto button = [this](const char* text, int id, auto handler, QWidget* parent) {
        auto* b = new QPushButton(QString::fromLatin1(text), parent);
        plat::ui::setControlId(b, id);
        // In a dialog, an auto-default button can be pressed by Enter in a line edit. Switching
        // that off keeps a typed value from starting a command.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    auto box = [this](const char* text, int id, QWidget* parent) {
        auto* b = new QCheckBox(QString::fromLatin1(text), parent);
        plat::ui::setControlId(b, id);
        b->setChecked(true);
        // Qt emits clicked for the operator's click but not for setChecked, so a box changed from
        // code does not pass through here and its flag has to be brought up to date separately.
        connect(b, &QCheckBox::clicked, this, [this] {
            ReadBoxes();
            UpdateWizardButtons();
        });
        return b;
    };
    // A field takes two grid columns, the label at column and the edit at column + 1, which is why
    // the second group starts at column 2. textEdited fires for typing but not for setText, so a
    // value written by code leaves the field's failed-reading mark in place.
    auto field = [this](const char* label, int id, QWidget* parent, QGridLayout* grid, int row, int column,
                        const QString& text = {}) {
        grid->addWidget(new QLabel(QString::fromLatin1(label), parent), row, column);
        auto* edit = new QLineEdit(text, parent);
        plat::ui::setControlId(edit, id);
        edit->setMaximumWidth(90);
        // What the operator types is a value, whatever a reading left there.
        connect(edit, &QLineEdit::textEdited, this, [this, id] { m_FailedReadings.erase(id); });
        grid->addWidget(edit, row, column + 1);
        return edit;
    };

    // The gain and offset table.
    auto* gains = new QGroupBox(QStringLiteral("Gain and Offset"), this);
    auto* gainGrid = new QGridLayout(gains);
    gainGrid->addWidget(button("Run Calibration", IDC_RUN_CALIBRATION, &Page::OnRunCalibration, gains), 0, 0);
    gainGrid->addWidget(button("Read Cal. Array", IDC_READ_CAL_ARRAY, &Page::OnReadCalArray, gains), 1, 0);
    gainGrid->addWidget(button("Write Cal Array", IDC_WRITE_CAL_ARRAY, &Page::OnWriteCalArray, gains), 2, 0);
    gainGrid->addWidget(button("SetupMeterVolts", IDC_SETUP_METER_VOLTS, &Page::OnSetupMeterVolts, gains), 3, 0);
    gainGrid->addWidget(button("NullMeter", IDC_NULL_METER, &Page::OnNullMeter, gains), 4, 0);
    m_CalArraySent = box("Calibration Array Sent", IDC_CAL_ARRAY_SENT, gains);
    gainGrid->addWidget(m_CalArraySent, 5, 0);
    gainGrid->setRowStretch(6, 1);

    // The calibration constants: DACs, shunts, reference, cold junction.
    auto* constants = new QGroupBox(QStringLiteral("Calibration Constants"), this);
    auto* grid = new QGridLayout(constants);
    field("DAC 1 Test Point", IDC_DAC1_TEST_POINT, constants, grid, 0, 0);
    field("DAC 1 Terminal Strip", IDC_DAC1_TERMINAL_STRIP, constants, grid, 1, 0);
    field("DAC 2 Test Point", IDC_DAC2_TEST_POINT, constants, grid, 2, 0);
    field("DAC 2 Terminal Strip", IDC_DAC2_TERMINAL_STRIP, constants, grid, 3, 0);
    field("R1 (Ohm)", IDC_R1, constants, grid, 0, 2);
    field("R2 (Ohm)", IDC_R2, constants, grid, 1, 2);
    field("R3 (Ohm)", IDC_R3, constants, grid, 2, 2);
    field("2.5V Ref", IDC_2_5V_REF, constants, grid, 3, 2);
    field("Actual Temperature", IDC_ACTUAL_TEMPERATURE, constants, grid, 4, 0);
    field("Logger Temperature", IDC_LOGGER_TEMPERATURE, constants, grid, 5, 0);
    field("Offset", IDC_CJC_OFFSET, constants, grid, 4, 2);
    auto* volts = new QHBoxLayout;
    auto* dacVolts = new QLineEdit(QStringLiteral("5.0"), constants);
    plat::ui::setControlId(dacVolts, IDC_DAC_VOLTS);
    dacVolts->setMaximumWidth(60);
    volts->addWidget(dacVolts);
    volts->addWidget(new QLabel(QStringLiteral("VDC"), constants));
    volts->addStretch(1);
    // Row 5, column 3 lies under the edit of "Offset", which field() put at row 4, column 2 + 1.
    grid->addLayout(volts, 5, 3);

    auto* commands = new QGridLayout;
    commands->addWidget(button("Send", IDC_SEND, &Page::OnSend, constants), 0, 0);
    commands->addWidget(button("Manually Set DACs ", IDC_MANUALLY_SET_DACS, &Page::OnManuallySetDacs, constants), 0,
                        1);
    commands->addWidget(button("Calibrate DAC", IDC_CALIBRATE_DAC, &Page::OnCalibrateDac, constants), 0, 2);
    commands->addWidget(button("Measure Reference", IDC_MEASURE_REFERENCE, &Page::OnMeasureReference, constants), 1,
                        0);
    commands->addWidget(button("Measure Offset", IDC_MEASURE_OFFSET, &Page::OnMeasureOffset, constants), 1, 1);
    QPushButton* shunts = button("Measure Shunts", IDC_MEASURE_SHUNTS, &Page::OnMeasureShunts, constants);
    shunts->setEnabled(false);
    commands->addWidget(shunts, 1, 2);
    grid->addLayout(commands, 6, 0, 1, 4);
    m_CalConstantsSent = box("Cal Constants Sent", IDC_CAL_CONSTANTS_SENT, constants);
    m_DacTested = box("DAC Tested", IDC_DAC_TESTED, constants);
    grid->addWidget(m_CalConstantsSent, 7, 0, 1, 2);
    grid->addWidget(m_DacTested, 7, 2, 1, 2);

    auto* top = new QHBoxLayout;
    top->addWidget(gains);
    top->addWidget(constants, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The log was created in the initializer list without the page as its parent. From here on the
    // page owns it and deletes it with its other children.
    m_Log->setParent(this);
    m_Log->setMinimumHeight(180);
    layout->addWidget(m_Log, 1);
}

CEngineCalibrationPage::~CEngineCalibrationPage() = default;

// Back is offered in either case; Next needs all three flags. The flags are read rather than the
// boxes, so whoever changes a box must also update its flag and then the buttons.
int CEngineCalibrationPage::WizardFlags() const
{
    const bool all = m_bCalConstantsSent && m_bCalArraySent && m_bDacTested;
    return all ? kWizardBack | kWizardNext : kWizardBack;
}

void CEngineCalibrationPage::ReadBoxes()
{
    m_bCalConstantsSent = m_CalConstantsSent->isChecked() ? 1 : 0;
    m_bCalArraySent = m_CalArraySent->isChecked() ? 1 : 0;
    m_bDacTested = m_DacTested->isChecked() ? 1 : 0;
}

void CEngineCalibrationPage::OnSetActive()
{
    // Without a meter nothing is said yet: the step that needs one says so.
    if (m_Meter.IsSetUp())
        m_Meter.SetupMeterVolts();
    UpdateWizardButtons();
}

bool CEngineCalibrationPage::IsWaiting() const
{
    // Covers the settling time of a run only. A run that waits for a reply or for the operator is
    // not waiting in this sense.
    return m_Wait->isActive();
}

void CEngineCalibrationPage::Log(const QString& text)
{
    AppendLogLine(m_Log, text);
}

// --- gain and offset calibration

void CEngineCalibrationPage::OnRunCalibration()
{
    // A run under way starts again at the first step of its range.
    m_Wait->stop();
    // The callbacks of the test command check only for kStepShortedA, and a restarted run is in
    // that step again. The step alone could not tell the answer to the earlier command from the
    // answer to the new one.
    m_Test.Forget();
    // Neither link nor meter: said before the operator sets anything up.
    if (!FactoryLinkReady(m_pSession, this) || !m_Meter.Ready()) {
        StopRun();
        return;
    }
    m_Meter.SetupMeterVolts();
    if (AskOperator(QStringLiteral("Set both 3k divider switches to IN\n Set the 0k and 8k switches to OUT"),
                    QStringLiteral("Divider Setup"), false) == kOperatorCancel) {
        StopRun();
        return;
    }
    // The logger's array is not this run's until it is written.
    SetBox(m_CalArraySent, false);
    // m_nRange is left as it is: a run that stopped at range 3 starts again with the shorted
    // reading of range 3, and the entries of ranges 0 to 2 stay in m_Table.
    m_nStep = kStepShortedA;
    RunNextStep();
}

// Stopping the timer and going idle belong together: the first prevents a further request, the
// second makes OnReading drop a reply that is still under way. m_nRange and m_Table are kept for
// the next run.
void CEngineCalibrationPage::StopRun()
{
    m_Wait->stop();
    m_nStep = kStepIdle;
}

// On false the run has already been stopped, so a caller only has to return and must not start a
// timer or send anything more.
bool CEngineCalibrationPage::AskToGoOn(const QString& message)
{
    if (AskOperator(message, kEngineCalibrationTitle, false) != kOperatorCancel)
        return true;
    StopRun();
    return false;
}

// Starts the work of the current step and does not wait for its result. Whoever completes a step
// sets m_nStep first and then calls this again.
void CEngineCalibrationPage::RunNextStep()
{
    // Tested before the step, because RunConstantsStep has by now set kStepShortedA for a range
    // beyond the last one.
    if (m_nRange >= kRangesDone) {
        Log(QStringLiteral("Calibration Complete"));
        // Range and step are reset before the box opens, so the page is already idle while it is
        // shown and the next run begins at range 0.
        m_nRange = 0;
        m_nStep = kStepIdle;
        AskOperator(QStringLiteral("Set all divider switches to OUT"), QStringLiteral("Test Complete"), false);
        return;
    }
    switch (m_nStep) {
    case kStepShortedA:
        RunShortedStep();
        break;
    case kStepShortedB:
        // No prompt and no wait here: both inputs were shorted for channel A and have settled
        // since.
        SendReading(1);
        break;
    case kStepFullScaleA:
        RunFullScaleStep(0);
        break;
    case kStepFullScaleB:
        RunFullScaleStep(1);
        break;
    case kStepConstants:
        RunConstantsStep();
        break;
    default:
        AskOperator(QStringLiteral("Default Case"), QStringLiteral("Calibration"), false);
        break;
    }
}

void CEngineCalibrationPage::RunShortedStep()
{
    // The dividers are changed once, on the way from range 5 to range 6; range 7 then uses the
    // same setting. Cancel has already stopped the run inside AskToGoOn.
    if (m_nRange == kSecondDividerRange &&
        !AskToGoOn(QStringLiteral("********************************\n"
                                  "Set the first 3k divider switches to OUT\n Set the 8k switches to IN")))
        return;
    // The readings of the range count only with the input stage in
    // calibration: the run goes on once the logger has taken the command.
    if (!m_Test.Send(
            m_Window.Handle(), kCalibrationHardwareTest,
            [this] {
                // The answer arrives later through OnReply or OnTimeout. If the run was stopped in
                // the meantime the step is no longer kStepShortedA, and no prompt may appear for
                // it.
                if (m_nStep == kStepShortedA)
                    ShortInputs();
            },
            [this] {
                if (m_nStep == kStepShortedA)
                    StopForTestCommand("the logger did not take the calibration test command");
            }))
        StopForTestCommand("the calibration test command could not be sent");
}

void CEngineCalibrationPage::StopForTestCommand(const char* why)
{
    Log(QString::asprintf("Calibration stopped at range %d: %s", m_nRange, why));
    StopRun();
}

// Second half of the shorted step, entered once the logger has taken the test command. It ends by
// starting m_Wait, and OnWaitOver then asks for channel A.
void CEngineCalibrationPage::ShortInputs()
{
    // The link is tried before the prompt, so the operator is not sent to the switches for a
    // reading that could not be requested.
    if (!SendFactoryRequest(m_pSession, this, [this] { return CxPing(m_Window.Handle(), ""); })) {
        StopForTestCommand("the logger could not be reached");
        return;
    }
    m_Meter.SetupMeterVolts();
    if (!AskToGoOn(QStringLiteral("Short Input A & B by turning switch AI-A, and AI_B to 'Short'")))
        return;
    m_Wait->start(kShortedSettleMs);
}

// Channel A sets up the source and leaves its reading to OnWaitOver. Channel B uses the same
// source setting, so it needs only its own input switch and is read directly. In both cases the
// logger is asked first and the meter is read straight after.
void CEngineCalibrationPage::RunFullScaleStep(int channel)
{
    if (channel == 0) {
        if (!AskToGoOn(QStringLiteral("Select Analog Channel A\nUnshort Input by turning switch AI-A to 'Norm'")))
            return;
        // The operator sets the source; the answer says nothing more.
        AskOperator(QStringLiteral("Set JBox to %1").arg(QString::fromLatin1(kJBoxSettings[m_nRange])),
                    kEngineCalibrationTitle, false);
        m_Wait->start(kFullScaleSettleMs);
        return;
    }
    if (!AskToGoOn(QStringLiteral("Select Analog Channel B\nUnshort Input by turning switch AI-B to 'Norm'")))
        return;
    // The meter is read only if the request went out; otherwise SendReading has already logged the
    // reason and stopped the run.
    if (SendReading(1))
        ReadFullScaleMeter(1, m_MeterB);
}

// One timer serves two steps, and m_nStep tells which of them it was started for. Both read
// channel A; in any other step an expiry does nothing.
void CEngineCalibrationPage::OnWaitOver()
{
    if (m_nStep == kStepShortedA) {
        SendReading(0);
    } else if (m_nStep == kStepFullScaleA) {
        if (SendReading(0))
            ReadFullScaleMeter(0, m_MeterA);
    }
}

// Asks the logger for a reading of the channel in the current range. True means only that the
// request was sent: the value comes later through OnReading, which files it by m_nStep, so the
// step must not change in between.
bool CEngineCalibrationPage::SendReading(int channel)
{
    int result = TS_COMM_UNINITIALIZED;
    if (SendFactoryRequest(m_pSession, this, [&] {
            // The code is returned for SendFactoryRequest and also kept in result for the log
            // line. If the call is not made at all, the log shows TS_COMM_UNINITIALIZED.
            return result = CxReadCal(m_Window.Handle(), static_cast<std::uint8_t>(channel),
                                      static_cast<std::uint8_t>(m_nRange));
        }))
        return true;
    Log(QString::asprintf("Calibration stopped at range %d: the reading of channel %c could not be asked for (%d)",
                          m_nRange, ChannelLetter(channel), result));
    StopRun();
    return false;
}

void CEngineCalibrationPage::ReadFullScaleMeter(int channel, float& kept)
{
    // The logger's reading, asked for first, is handled once this is done
    // (and the box of a failure answered): by then the run has stopped.
    kept = static_cast<float>(
        m_Meter.ReadMeterTwice(QString::asprintf("Run Calibration, range %d, channel %c", m_nRange, ChannelLetter(channel)),
                               QStringLiteral("the calibration stops at this range")));
    // Giving up stops the run without a log line, while a failed reading gets one. In both cases
    // kept has already been overwritten, which does no harm because the repeated range measures it
    // again.
    if (m_Meter.GivenUp()) {
        StopRun();
    } else if (m_Meter.ReadingFailed()) {
        // A gain from the 0 of a failed reading would be no gain at all.
        Log(QString::asprintf("Calibration stopped at range %d: no reading from the bench meter for channel %c",
                              m_nRange, ChannelLetter(channel)));
        StopRun();
    }
}

// Both channels are checked in full before either entry is stored. A fault in channel B therefore
// leaves the old entry of channel A in place too, and the range can simply be repeated.
void CEngineCalibrationPage::RunConstantsStep()
{
    const RangeConstants a = ComputeRangeConstants(m_ShortedA, m_FullScaleA, m_MeterA);
    const RangeConstants b = ComputeRangeConstants(m_ShortedB, m_FullScaleB, m_MeterB);
    // 0 / 0: a logger that read the same shorted and at full scale, and a
    // meter that read 0. No gain; no "nan" goes into the log.
    int channel = 0;
    for (const RangeConstants* c : {&a, &b}) {
        if (std::isnan(c->gain)) {
            Log(QString::asprintf("Calibration stopped at range %d: channel %c has no gain (its full-scale and "
                                  "shorted readings are equal and the meter read 0)",
                                  m_nRange, ChannelLetter(channel)));
            StopRun();
            return;
        }
        ++channel;
    }
    Log(QString::asprintf("MeterA = %f MeterB = %f  GainA =%f  GainB=%f", double{m_MeterA}, double{m_MeterB}, a.gain,
                          b.gain));
    // A constant that does not fit its field would be a wrong constant sent
    // (and a gain of 0 a division by zero in the logger): the range stays
    // as it was and the run stops there.
    channel = 0;
    for (const RangeConstants* c : {&a, &b}) {
        // The limits in the two messages are those of 16-bit fields, unsigned for the gain and
        // signed for the offset. A gain of 70000, for example, would not fit and ends the run at
        // this range.
        if (c->fault == RangeConstants::Fault::Gain) {
            Log(QString::asprintf("Calibration stopped at range %d: channel %c gain %f is not within 1 to 65535",
                                  m_nRange, ChannelLetter(channel), c->value));
            StopRun();
            return;
        }
        if (c->fault == RangeConstants::Fault::Offset) {
            Log(QString::asprintf("Calibration stopped at range %d: channel %c offset %f is not within -32768 to 32767",
                                  m_nRange, ChannelLetter(channel), c->value));
            StopRun();
            return;
        }
        ++channel;
    }
    m_Table.SetEntry(0, m_nRange, a.entry);
    m_Table.SetEntry(1, m_nRange, b.entry);
    // Range and step move on together, after the entries are stored. The call below then either
    // starts the next range or, at kRangesDone, completes the run.
    ++m_nRange;
    m_nStep = kStepShortedA;
    RunNextStep();
}

// --- replies

void CEngineCalibrationPage::OnReply(const CReplyMessage& reply)
{
    // The test command sees each reply first. One that it takes is the answer to its own command
    // and must not also be handled as a reading or a table.
    if (m_Test.OnReply(reply))
        return;
    switch (reply.m_MessageCode) {
    case kCalibratedReadingReply:
        OnReading(reply);
        break;
    case kItemReadReply:
        OnTableRead(reply);
        break;
    case kItemWrittenReply:
        OnItemWritten(reply);
        break;
    default:
        break;
    }
}

void CEngineCalibrationPage::OnReading(const CReplyMessage& reply)
{
    // Only the four reading steps accept a value. A reply that comes after the run has stopped is
    // dropped here, so it cannot fill a slot or move the run on.
    if (m_nStep < kStepShortedA || m_nStep > kStepFullScaleB)
        return;
    if (reply.IsErrorReply()) {
        // A code and a text where the reading would be: no reading at all.
        const ReplyError error = ReadReplyError(reply);
        const int channel = m_nStep == kStepShortedA || m_nStep == kStepFullScaleA ? 0 : 1;
        Log(QString::asprintf("Calibration stopped at range %d: error (%04X) reading channel %c: ", m_nRange,
                              unsigned{error.code}, ChannelLetter(channel)) +
            error.text);
        StopRun();
        return;
    }
    const auto reading = ReadCalibratedReading(std::span<const std::uint8_t>(reply.m_pData, reply.m_DataSize));
    if (!reading)
        return;
    // An infinity or a NaN would carry through into gain and offset, so the run stops before the
    // value is stored.
    if (!std::isfinite(*reading)) {
        const int channel = m_nStep == kStepShortedA || m_nStep == kStepFullScaleA ? 0 : 1;
        Log(QString::asprintf("Calibration stopped at range %d: the logger's reading of channel %c is no number",
                              m_nRange, ChannelLetter(channel)));
        StopRun();
        return;
    }
    // The order must match the four consecutive reading steps from kStepShortedA on:
    // kStepFullScaleA is index 2 and so fills m_FullScaleA. Adding or moving a step means changing
    // this array and the range check at the top.
    float* const kept[] = {&m_ShortedA, &m_ShortedB, &m_FullScaleA, &m_FullScaleB};
    *kept[m_nStep - kStepShortedA] = *reading;
    ++m_nStep;
    RunNextStep();
}

// --- the table

void CEngineCalibrationPage::OnReadCalArray()
{
    // Only sends the request. The table arrives as a kItemReadReply and is taken over in
    // OnTableRead.
    int result = TS_COMM_UNINITIALIZED;
    if (!SendFactoryRequest(m_pSession, this, [&] { return result = CxCfGet(m_Window.Handle(), kGainOffsetItem); }))
        Log(QString::asprintf("The calibration array could not be asked for (%d)", result));
}

void CEngineCalibrationPage::OnTableRead(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        const ReplyError error = ReadReplyError(reply);
        Log(QString::asprintf("Error (%04X) reading the calibration array: ", unsigned{error.code}) + error.text);
        return;
    }
    const auto table =
        GainOffsetTable::FromItemReply(std::span<const std::uint8_t>(reply.m_pData, reply.m_DataSize));
    if (!table) {
        AskOperator(QStringLiteral("error"), QStringLiteral("Calibration"), false);
        return;
    }
    // Replaces the whole table, including entries calculated by a run but not yet written. A reply
    // that is an error or does not parse has returned above and leaves m_Table as it was.
    m_Table = *table;
    Log(QString::fromStdString(m_Table.LogText()));
}

void CEngineCalibrationPage::OnWriteCalArray()
{
    // Cleared ahead of the check, so a table that is refused below leaves the box clear as well.
    SetBox(m_CalArraySent, false);
    // A gain of 0 makes the logger's correction divide by zero: such a table
    // is never sent.
    const std::vector<int> missingA = m_Table.RangesWithoutGain(0);
    const std::vector<int> missingB = m_Table.RangesWithoutGain(1);
    if (!missingA.empty() || !missingB.empty()) {
        QString text = QStringLiteral("The calibration array was not sent: these ranges have a gain of 0 "
                                      "(neither read from the logger nor calibrated).\n");
        // Each channel is named only if it has something to report: gains of 0 in ranges 3 and 4
        // of channel A give the single line "Channel A: 3, 4".
        if (!missingA.empty())
            text += QStringLiteral("\nChannel A: ") + RangeList(missingA);
        if (!missingB.empty())
            text += QStringLiteral("\nChannel B: ") + RangeList(missingB);
        plat::ui::messageBox(text, QStringLiteral("Calibration"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        return;
    }
    Log(QStringLiteral("**************    Sending.....    ******************************"));
    Log(QString::fromStdString(m_Table.LogText()));
    Log(QString(65, QLatin1Char('*')));
    // Held in a local so that the pointer passed to WriteItem stays valid for the whole call.
    const auto bytes = m_Table.Bytes();
    WriteItem(kGainOffsetItem, bytes.data(), bytes.size());
}

// --- the meter

void CEngineCalibrationPage::OnSetupMeterVolts()
{
    if (!m_Meter.Ready())
        return;
    // A set-up that failed and said so is the press's one box.
    if (m_Meter.SetupMeterVolts() == 0 || (!m_Meter.GivenUp() && !m_Meter.FailureTold()))
        m_Meter.ReadMeter(QStringLiteral("SetupMeterVolts"));
}

void CEngineCalibrationPage::OnNullMeter()
{
    if (m_Meter.Ready())
        m_Meter.NullMeter();
}

void CEngineCalibrationPage::OnTimeout(std::uint16_t code)
{
    // A write that timed out is closed with a null reply, in place of the answer that did not
    // come. The check of m_WriteAwaiting keeps a timeout with no write pending from being taken
    // for one.
    if (code == TSM_CFSET && m_WriteAwaiting != 0)
        OnWriteAnswered(m_WriteAwaiting, nullptr);
    ReportCommsTimeout(code, TimeoutReport::WorkspaceFirst, this);
    // The test command gets the code as well, so that its failure callback can stop a run that is
    // waiting in kStepShortedA.
    m_Test.OnTimeout(code);
}
