/*
 * Runs the bench accuracy test as a chain of steps over m_nRange, m_nInput and m_nTestKind. A
 * button handler sets these three, and RunStep then puts the operator's prompts and either sends a
 * test command or asks for a negative voltage. Measure asks the logger for its reading and reads
 * the bench meter; the logger's reply arrives later in OnReading, which compares the two using
 * m_Table. Advance then picks the next input or range and calls RunStep again, directly or through
 * Continue, until m_nRange becomes kAccuracyRangeDone. The full runs request the gain and offset
 * table before their first step, because each comparison corrects the logger's value with it.
 */
#include "EngineAccuracyTestPage.h"

#include "FactoryLog.h"
#include "FactoryReplies.h"
#include "NumberEdit.h"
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

#include <cstdint>
#include <optional>
#include <span>

using plat::ui::kWizardBack;
using plat::ui::kWizardNext;

namespace {

using AccuracyPage = CEngineAccuracyTestPage;

const QString kAccuracyTestTitle = QStringLiteral("Accuracy Test");
const QString kAccuracyDividerTitle = QStringLiteral("Divider Setup");
const QString kAccuracyCancelLine = QStringLiteral("Test canceled by user");

// The range from which the fixture's second divider setting is used.
constexpr int kAccuracySecondDividerRange = 6;
// The last range of the gain and offset table; a run ends after it.
constexpr int kAccuracyLastTableRange = kGainOffsetRanges - 1;
// How long the logger's test signal settles before it is measured.
constexpr std::uint32_t kAccuracySettleMs = 1000;
// The number of asterisks in the row that Measure logs above each step.
constexpr int kAccuracySeparatorLength = 119;

}  // namespace

CEngineAccuracyTestPage::CEngineAccuracyTestPage(const FactoryServices& services)
    : CFactoryWizardPage(kTemplateId, QStringLiteral("Engine Accuracy Test")),
      m_pSession(services.session),
      m_Log(CreateFactoryLog(IDC_LOG)),
      m_Wait(new plat::ui::ClockTimer(this)),
      m_Window({[this](const CReplyMessage& reply) { OnReply(reply); },
                [this](std::uint16_t, std::uint16_t code) { OnTimeout(code); },
                {}}),
      m_Test(services.session, this)
{
    m_Meter.SetOwner(this, &m_Window);
    // Single-shot, so one acknowledged test signal leads to one measurement. A repeating timer
    // would measure the same step again every second while its reply was still awaited.
    m_Wait->setSingleShot(true);
    connect(m_Wait, &plat::ui::ClockTimer::timeout, this, [this] {
        Measure();
        // The flag is tested after Measure because Measure can stop the run, and Stopped clears
        // it: a stopped run then logs no count. It is cleared before the count is logged, so each
        // continuation gives one count line.
        if (m_bErrorCountDue) {
            m_bErrorCountDue = false;
            LogErrorCount();
        }
    });

    auto button = [this](const char* text, int id, auto handler, QWidget* parent) {
        auto* b = new QPushButton(QString::fromLatin1(text), parent);
        plat::ui::setControlId(b, id);
        // Enter pressed in one of the number fields must not start a run through an auto-default
        // button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    // The boxes start checked, matching the initial 1 of the flags they feed. The signal used is
    // clicked, which Qt does not emit for setChecked, so this handler runs for the operator's own
    // clicks and not when a run changes its box.
    auto box = [this](const char* text, int id, QWidget* parent) {
        auto* b = new QCheckBox(QString::fromLatin1(text), parent);
        plat::ui::setControlId(b, id);
        b->setChecked(true);
        connect(b, &QCheckBox::clicked, this, [this] {
            ReadBoxes();
            UpdateWizardButtons();
        });
        return b;
    };
    auto edit = [](int id, QWidget* parent) {
        auto* e = new QLineEdit(parent);
        plat::ui::setControlId(e, id);
        e->setMaximumWidth(50);
        return e;
    };

    auto* tests = new QGroupBox(QStringLiteral("Tests"), this);
    auto* grid = new QGridLayout(tests);
    grid->addWidget(button("Test Positive Inputs", IDC_TEST_POSITIVE, &AccuracyPage::OnTestPositive, tests), 0, 0);
    grid->addWidget(button("Test Negative Inputs", IDC_TEST_NEGATIVE, &AccuracyPage::OnTestNegative, tests), 1, 0);
    grid->addWidget(button("Test 3.2V Positive Range", IDC_TEST_3V_POSITIVE, &AccuracyPage::OnTest3VPositive, tests),
                    2, 0);
    m_PositiveComplete = box("Positive Input Test Complete", IDC_POSITIVE_COMPLETE, tests);
    m_NegativeComplete = box("Negative Input Test Complete", IDC_NEGATIVE_COMPLETE, tests);
    m_3VPositiveComplete = box("Positive 3.2V Input Test Complete", IDC_3V_POSITIVE_COMPLETE, tests);
    grid->addWidget(m_PositiveComplete, 0, 1);
    grid->addWidget(m_NegativeComplete, 1, 1);
    grid->addWidget(m_3VPositiveComplete, 2, 1);

    auto* single = new QGroupBox(QStringLiteral("Single Test"), this);
    auto* singleRow = new QHBoxLayout(single);
    singleRow->addWidget(new QLabel(QStringLiteral("Range"), single));
    m_RangeEdit = edit(IDC_RANGE, single);
    singleRow->addWidget(m_RangeEdit);
    singleRow->addWidget(new QLabel(QStringLiteral("InputType"), single));
    m_InputEdit = edit(IDC_INPUT_TYPE, single);
    singleRow->addWidget(m_InputEdit);
    singleRow->addWidget(button("Run Single Test", IDC_RUN_SINGLE_TEST, &AccuracyPage::OnRunSingleTest, single));
    singleRow->addStretch(1);
    singleRow->addWidget(button("Clear Log Trace", IDC_CLEAR_LOG, &AccuracyPage::OnClearLog, single));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tests);
    layout->addWidget(single);
    // The log was created in the initializer list; parenting it here makes the page its owner,
    // which deletes it with the other widgets.
    m_Log->setParent(this);
    // The step lines are long; a line is read whole, scrolled sideways.
    m_Log->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_Log->setMinimumHeight(180);
    layout->addWidget(m_Log, 1);
}

CEngineAccuracyTestPage::~CEngineAccuracyTestPage() = default;

// Next is offered only while all three flags are set. They start at 1, so an operator who runs
// nothing can go on, and ticking a cleared box by hand brings Next back, since a click passes
// through ReadBoxes.
int CEngineAccuracyTestPage::WizardFlags() const
{
    const bool all = m_bPositiveComplete && m_bNegativeComplete && m_b3VPositiveComplete;
    return all ? kWizardBack | kWizardNext : kWizardBack;
}

// WizardFlags looks at the flags and not at the boxes, so a changed box has no effect on the Next
// button until this has run.
void CEngineAccuracyTestPage::ReadBoxes()
{
    m_bPositiveComplete = m_PositiveComplete->isChecked() ? 1 : 0;
    m_bNegativeComplete = m_NegativeComplete->isChecked() ? 1 : 0;
    m_b3VPositiveComplete = m_3VPositiveComplete->isChecked() ? 1 : 0;
}

// The full runs call this only after the prompt was accepted and the table request went out, so a
// run that never starts leaves its box as it was. With null, FinishRun later has no box to change.
void CEngineAccuracyTestPage::DecideRunBox(QCheckBox* box)
{
    m_RunBox = box;
    if (box)
        SetBox(box, false);
}

// Checks the box only for a run without errors. The pointer is dropped afterwards, so a second
// call changes nothing. Cancelled and Stopped drop it without coming here, which leaves the box
// cleared.
void CEngineAccuracyTestPage::FinishRun()
{
    if (m_RunBox)
        SetBox(m_RunBox, m_nErrorCount == 0);
    m_RunBox = nullptr;
}

void CEngineAccuracyTestPage::OnSetActive()
{
    UpdateWizardButtons();
    // Without a meter nothing is said yet: the run that needs one says so.
    if (m_Meter.IsSetUp())
        m_Meter.SetupMeterVolts();
}

bool CEngineAccuracyTestPage::IsWaiting() const
{
    return m_Wait->isActive() || m_Test.IsAwaiting();
}

void CEngineAccuracyTestPage::Log(const QString& text)
{
    AppendLogLine(m_Log, text);
}

void CEngineAccuracyTestPage::OnClearLog()
{
    ClearLog(m_Log);
}

// --- starting a run

bool CEngineAccuracyTestPage::StartRun(const QString& dividerPrompt)
{
    // A new run replaces the one under way, whose settling wait would
    // otherwise measure the new run's step a second time. A single test
    // that ended early must not end this run at its first continuation.
    m_Wait->stop();
    m_Test.Forget();
    m_bErrorCountDue = false;
    m_bStopped = false;
    m_bSingleTest = false;
    // The first channel A prompt of a run offers no retry, as there is no earlier step to go back
    // to. AskChannelPrompts clears the flag, and the later prompts offer it.
    m_bFirstPrompt = true;
    // Neither link nor meter: said before the operator sets anything up.
    if (!FactoryLinkReady(m_pSession, this) || !m_Meter.Ready())
        return false;
    // Only Cancel keeps the run from starting; any other answer goes on.
    return AskOperator(dividerPrompt, kAccuracyDividerTitle, false) != kOperatorCancel;
}

// True means only that the request went out. The table itself comes later as a reply, which
// OnTableRead stores in m_Table.
bool CEngineAccuracyTestPage::RequestTable()
{
    // The lambda overwrites this with the code of the actual call. If the request helper never
    // gets as far as calling it, the log shows this initial value.
    int result = TS_COMM_UNINITIALIZED;
    if (SendFactoryRequest(m_pSession, this, [&] { return result = CxCfGet(m_Window.Handle(), kGainOffsetItem); }))
        return true;
    Log(QString::asprintf("The calibration array could not be asked for (%d)", result));
    return false;
}

// Starts at range 0, input 0; Advance takes it through inputs 0 to 3 of each range up to
// kAccuracyLastTableRange. The order matters: nothing of the run's state changes until the prompt
// is accepted and the table requested, and range, input and kind must be set before Continue,
// because RunStep works from them.
void CEngineAccuracyTestPage::OnTestPositive()
{
    if (!StartRun(QStringLiteral("Set both 3k divider switches to IN\n Set the 0k and 8k switches to OUT\n"
                                 " Set the Polarity to POS")))
        return;
    if (!RequestTable())
        return;
    DecideRunBox(m_PositiveComplete);
    m_nErrorCount = 0;
    m_nRange = 0;
    m_nInput = 0;
    m_nTestKind = kAccuracyPositive;
    m_Meter.SetupMeterVolts();
    Continue();
}

void CEngineAccuracyTestPage::OnTestNegative()
{
    if (!StartRun(QStringLiteral("Set both 3k divider switches to IN\n Set the 0k and 8k switches to OUT\n"
                                 " Set the Polarity to NEG")))
        return;
    if (!RequestTable())
        return;
    DecideRunBox(m_NegativeComplete);
    m_nErrorCount = 0;
    m_nRange = 0;
    m_nInput = 0;
    m_nTestKind = kAccuracyNegative;
    // The meter must be set to volts before Continue: a negative step sends no test command and
    // has no settling wait, so its first meter reading is taken inside that call.
    m_Meter.SetupMeterVolts();
    Continue();
}

// Input 4 lies past the wrap at input 3 in Advance, so this run stays in its one range and counts
// the input up to kAccuracyLastInput, where Advance finishes it.
void CEngineAccuracyTestPage::OnTest3VPositive()
{
    if (!StartRun(QStringLiteral("Set the 8K and the second 3Kdivider switches to IN\n"
                                 " Set the 0k and the first 3K switches to OUT\n Set the Polarity to POS")))
        return;
    if (!RequestTable())
        return;
    DecideRunBox(m_3VPositiveComplete);
    m_nErrorCount = 0;
    m_nRange = kAccuracyRange3V;
    m_nInput = 4;
    m_nTestKind = kAccuracy3VPositive;
    Continue();
}

// Both fields are checked before anything is stopped, so a mistyped number leaves a run under way
// untouched.
void CEngineAccuracyTestPage::OnRunSingleTest()
{
    // Read as every number field reads a whole number.
    const std::optional<std::int64_t> range = ReadWholeText(m_RangeEdit->text(), 0, kAccuracyLastRange);
    const std::optional<std::int64_t> input = ReadWholeText(m_InputEdit->text(), 0, kAccuracyInputNone);
    if (!range || !input) {
        Log(QStringLiteral("Run Single Test: Range must be 0 to 9 and InputType 0 to 6"));
        return;
    }
    m_Wait->stop();
    m_Test.Forget();
    m_bErrorCountDue = false;
    m_bStopped = false;
    if (!FactoryLinkReady(m_pSession, this) || !m_Meter.Ready())
        return;
    // A single test decides no box.
    DecideRunBox(nullptr);
    m_nRange = static_cast<int>(*range);
    m_nInput = static_cast<int>(*input);
    // With the negative kind RunStep asks the operator for the voltage and sends no test command,
    // so a single test measures whatever the operator has applied.
    m_nTestKind = kAccuracyNegative;
    // Read by Continue, which ends the test there instead of going on to the next range.
    m_bSingleTest = true;
    RunStep();
}

// --- the run

void CEngineAccuracyTestPage::Continue()
{
    // A single test ends at its first continuation, which comes at the end of its range. Started
    // at range 2, input 1 it goes on through inputs 2 and 3; Advance then sets range 3, input 0
    // and calls Continue, which replaces the range with kAccuracyRangeDone and reports the end.
    if (m_bSingleTest) {
        m_bSingleTest = false;
        m_nRange = kAccuracyRangeDone;
    }
    if (m_nRange == kAccuracyRangeDone) {
        Log(QStringLiteral("All Tests Complete"));
        FinishRun();
    } else {
        RunStep();
        // RunStep can fail to send its test command and call Stopped before it returns; going on
        // would log a count after the stop line.
        if (m_bStopped)
            return;
        // The step measures once its signal has settled: the count after.
        if (IsWaiting()) {
            m_bErrorCountDue = true;
            return;
        }
    }
    // Reached at the end of a run, and after a step that had no signal to wait for, such as a
    // negative one, which has already called Measure by now.
    LogErrorCount();
}

// The count covers the replies handled so far. When it is logged behind the first step of a new
// range, that step's own result is not in it yet, because the logger's reply is handled
// afterwards.
void CEngineAccuracyTestPage::LogErrorCount()
{
    Log(m_nErrorCount != 0 ? QString::asprintf("%d Errors Found", m_nErrorCount)
                           : QStringLiteral("Zero Errors Found"));
}

// Forgets the box before anything can check it, so it stays cleared. The done range is what
// RunStep, Measure and Continue recognise as the end of the run.
void CEngineAccuracyTestPage::Cancelled()
{
    m_RunBox = nullptr;
    m_nRange = kAccuracyRangeDone;
    Log(kAccuracyCancelLine);
}

// Ends a run that cannot go on. The timer is stopped and the pending test command forgotten first,
// so that neither can start a measurement for a run that is over; m_bStopped tells a Continue
// still on the call stack to log nothing more.
void CEngineAccuracyTestPage::Stopped(const QString& why)
{
    m_Wait->stop();
    m_Test.Forget();
    m_bSingleTest = false;
    m_RunBox = nullptr;
    // A run that stopped short has no count: it would read as its result.
    m_bErrorCountDue = false;
    m_bStopped = true;
    Log(QString::asprintf("Test stopped at Range= %s, InputType=%s: ", AccuracyRangeName(m_nRange),
                          AccuracyInputName(m_nInput)) +
        why);
    // Set last, because the log line above still names the range at which the run stopped.
    m_nRange = kAccuracyRangeDone;
}

void CEngineAccuracyTestPage::RunStep()
{
    if (m_nRange == kAccuracyRangeDone) {
        Log(kAccuracyCancelLine);
        return;
    }
    if (m_nRange == kAccuracyRange3V && m_nInput == 0) {
        const int answer = AskOperator(QStringLiteral("Set Analog Channel to Input to AI_C"), kAccuracyTestTitle, true);
        if (answer == kOperatorCancel)
            Cancelled();
        if (answer != kOperatorOk)
            return;
    } else if (m_nRange >= 0 && m_nRange <= kAccuracyLastTableRange && !AskChannelPrompts()) {
        return;
    }

    switch (m_nTestKind) {
    case kAccuracyPositive:
    case kAccuracy3VPositive:
        // Both ways a command can fail end the run: the callback when the logger does not carry it
        // out, the false result when it could not be sent. A range and input for which
        // AccuracyTestCommand gives no command skip the wait and are measured at once.
        if (const auto command = AccuracyTestCommand(m_nTestKind, m_nRange, m_nInput)) {
            // The signal settles from the logger's acknowledgement on.
            if (!m_Test.Send(m_Window.Handle(), *command, [this] { m_Wait->start(kAccuracySettleMs); },
                             [this] { Stopped(QStringLiteral("the logger did not drive the test signal")); }))
                Stopped(QStringLiteral("the test signal could not be asked for"));
            // Measuring is left to the timer, which the acknowledgement starts. Falling through to
            // Measure would take the readings before the signal had settled.
            return;
        }
        break;
    case kAccuracyNegative:
        AskNegativeVoltage();
        break;
    default:
        plat::ui::messageBox(QStringLiteral("Unknown Test Type"), QString());
        return;
    }
    // Also reached after the operator cancels the voltage prompt. Measure then finds the range
    // done and logs the cancellation instead of asking for a reading.
    Measure();
}

// Input 0 begins channel A and input 2 channel B; the other inputs need no channel change and pass
// straight through. False means that the caller must not go on: either the operator cancelled, or
// a retry has moved the range or input and already run that step through a nested RunStep.
bool CEngineAccuracyTestPage::AskChannelPrompts()
{
    if (m_nRange == kAccuracySecondDividerRange && m_nInput == 0) {
        // The operator moves the switches; the answer says nothing more.
        AskOperator(QStringLiteral("*********************************************\n"
                                   "Set the 8K and the second 3Kdivider switches to IN\n"
                                   " Set the 0k and the first 3K switches to OUT"),
                    kAccuracyDividerTitle, false);
    }
    const bool positive = m_nTestKind == kAccuracyPositive;
    // The retry of a run that is not positive. Range and input each go down by one with 0 as the
    // floor, so a retry at range 3, input 0 leads to range 2, input 0.
    auto stepBack = [this] {
        if (m_nRange > 0)
            --m_nRange;
        if (m_nInput > 0)
            --m_nInput;
    };
    if (m_nInput == 0) {
        // Set by a retry just before it calls RunStep again, so that the operator is not asked
        // straight away for the channel just chosen. It is used up by the first step that meets
        // it.
        if (m_bSkipPrompt) {
            m_bSkipPrompt = false;
            return true;
        }
        // A fresh channel A prompt means that the repeated part is over, so the next change of
        // range goes through Continue again.
        m_bBackStep = false;
        const bool retry = !m_bFirstPrompt;
        m_bFirstPrompt = false;
        const int answer =
            AskOperator(QStringLiteral("Set Analog Channel to Input to AI_A"), kAccuracyTestTitle, retry);
        if (answer == kOperatorCancel) {
            Cancelled();
            Log(QString::asprintf("%d Errors Found", m_nErrorCount));
            return false;
        }
        if (answer == kOperatorRetry) {
            if (positive) {
                // Channel B of the range before is measured again, then
                // this range from its start.
                m_nInput = 2;
                // Makes Advance leave the repeated range through RunStep, without a count line. A
                // retry at range 3, input 0 measures inputs 2 and 3 of range 2; Advance then
                // returns to range 3, input 0, where the channel A prompt appears again and clears
                // this flag.
                m_bBackStep = true;
                m_bSkipPrompt = true;
                if (m_nRange != kAccuracyLastTableRange && m_nRange != 0)
                    --m_nRange;
            } else {
                stepBack();
            }
            RunStep();
            return false;
        }
    } else if (m_nInput == 2) {
        if (m_bSkipPrompt) {
            m_bSkipPrompt = false;
            return true;
        }
        const int answer = AskOperator(QStringLiteral("Set Analog Channel to Input to AI_B"), kAccuracyTestTitle, true);
        if (answer == kOperatorCancel) {
            Cancelled();
            return false;
        }
        if (answer == kOperatorRetry) {
            if (positive) {
                // Channel A of this range again.
                m_nInput = 0;
                // Input 0 then runs without its channel A prompt; inputs 0 and 1 are measured
                // again, and the channel B prompt comes back at input 2.
                m_bSkipPrompt = true;
            } else {
                stepBack();
            }
            RunStep();
            return false;
        }
    }
    return true;
}

// Changes the run's state instead of returning the answer, since RunStep calls Measure next in
// every case. Where the table of prompts has none for this range and input, the step is measured
// without a question.
void CEngineAccuracyTestPage::AskNegativeVoltage()
{
    const auto prompt = AccuracyNegativeVoltagePrompt(m_nRange, m_nInput);
    if (!prompt)
        return;
    const int answer = AskOperator(QString::fromLatin1(prompt->message), kAccuracyTestTitle, prompt->retry);
    if (answer == kOperatorCancel) {
        m_nRange = kAccuracyRangeDone;
        m_nTestKind = kAccuracyCancelled;
    } else if (answer == kOperatorRetry && m_nInput > 0) {
        // The earlier input is measured now, and Advance then returns to the one asked about. A
        // retry at input 2 measures input 1, after which input 2 comes up again with its prompts.
        // At input 0 there is nothing to step back to, and the step is measured as it stands.
        --m_nInput;
    }
}

// Takes only half of the comparison: it requests the logger's reading and stores the meter's value
// and whether that failed. OnReading does the rest when the reply comes, so both members must be
// set before that reply is handled.
void CEngineAccuracyTestPage::Measure()
{
    Log(QString());
    Log(QString(kAccuracySeparatorLength, QLatin1Char('*')));
    Log(QString::asprintf("Starting Test:   Range= %s       InputType=%s      Test Type=%s",
                          AccuracyRangeName(m_nRange), AccuracyInputName(m_nInput), AccuracyKindName(m_nTestKind)));
    if (m_nRange == kAccuracyRangeDone) {
        Log(kAccuracyCancelLine);
        return;
    }
    int result = TS_COMM_UNINITIALIZED;
    if (!SendFactoryRequest(m_pSession, this, [&] {
            return result = CxReadCal(m_Window.Handle(), AccuracyReadingChannel(m_nRange, m_nInput),
                                      static_cast<std::uint8_t>(m_nRange));
        })) {
        Stopped(QString::asprintf("the logger's reading could not be asked for (%d)", result));
        return;
    }
    // The first reading after the signal changed is not kept. The
    // logger's reading, asked for first, is handled once this is done.
    m_MeterValue = static_cast<float>(
        m_Meter.ReadMeterTwice(QString::asprintf("Accuracy Test, Range= %s, InputType=%s",
                                                 AccuracyRangeName(m_nRange), AccuracyInputName(m_nInput))));
    m_bMeterFailed = m_Meter.ReadingFailed();
    if (m_Meter.GivenUp())
        Cancelled();
}

// --- replies

void CEngineAccuracyTestPage::OnReply(const CReplyMessage& reply)
{
    // The test command's request sees every reply first; what it claims as its own answer must not
    // be taken for a reading or a table.
    if (m_Test.OnReply(reply))
        return;
    switch (reply.m_MessageCode) {
    case kCalibratedReadingReply:
        OnReading(reply);
        break;
    case kItemReadReply:
        OnTableRead(reply);
        break;
    default:
        break;
    }
}

void CEngineAccuracyTestPage::OnReading(const CReplyMessage& reply)
{
    // The operator may have cancelled, or the run stopped, after the reading was requested. A late
    // reply must then neither count an error nor move the finished run on.
    if (!IsAccuracyRangeMeasured(m_nRange))
        return;
    if (reply.IsErrorReply()) {
        // A code and a text where the reading would be: no reading, and
        // the input is not shown to pass.
        const ReplyError error = ReadReplyError(reply);
        Log(QString::asprintf("Error (%04X) instead of the logger's reading: ", unsigned{error.code}) + error.text);
        Log(QStringLiteral("************* Error - Test Failed! **********"));
        ++m_nErrorCount;
        // A failed input does not end the run: it is counted, and the next input follows. The
        // count is what keeps FinishRun from checking the box.
        Advance();
        return;
    }
    const auto reading = ReadCalibratedReading(std::span<const std::uint8_t>(reply.m_pData, reply.m_DataSize));
    if (!reading)
        return;
    if (m_bMeterFailed) {
        // The 0 of a failed reading would pass an input whose signal is 0 V.
        Log(QStringLiteral("No reading from the bench meter: the input counts as failed"));
        Log(QStringLiteral("************* Error - Test Failed! **********"));
        ++m_nErrorCount;
        Advance();
        return;
    }
    m_LoggerValue = *reading;
    const auto result = EvaluateAccuracy(m_Table, m_nRange, m_nInput, m_LoggerValue, m_MeterValue);
    Log(QString::asprintf("MeterVal =%f  Gain = %f Offset=%f AdjustedLoggerValue = %f", double{m_MeterValue},
                          result->gain, result->offset, result->adjusted));
    Log(QString::asprintf("Error= %f%%", result->errorPercent));
    if (result->passed) {
        Log(QStringLiteral("Test PASSES!"));
    } else {
        Log(QStringLiteral("************* Error - Test Failed! **********"));
        ++m_nErrorCount;
    }
    Advance();
}

// Within a range the input goes from 0 to 3, then the next range starts at input 0: range 4, input
// 3 is followed by range 5, input 0. Every step begun here runs inside the handling of the
// previous reply, so this is what keeps a run going without a loop.
void CEngineAccuracyTestPage::Advance()
{
    if (m_nInput == 3) {
        m_nInput = 0;
        if (m_nRange == kAccuracyRange3V) {
            m_nRange = kAccuracyRangeDone;
            return;
        }
        if (m_nRange < kAccuracyLastTableRange) {
            ++m_nRange;
            if (m_bBackStep)
                RunStep();
            else
                Continue();
            return;
        }
        // The last range is measured: the run is over (it would otherwise
        // start the last range again until the operator cancels).
        m_bBackStep = false;
        m_nRange = kAccuracyRangeDone;
        // With the range done, Continue starts no step: it logs the completion, lets FinishRun
        // decide the box and writes the final count.
        Continue();
        return;
    }
    ++m_nInput;
    // Only inputs above 3 get this far, as in the 3.2 V run. Past kAccuracyLastInput the run is
    // over, and its box is decided here.
    if (m_nInput > kAccuracyLastInput) {
        m_nRange = kAccuracyRangeDone;
        FinishRun();
        return;
    }
    RunStep();
}

void CEngineAccuracyTestPage::OnTableRead(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        const ReplyError error = ReadReplyError(reply);
        Log(QString::asprintf("Error (%04X) reading the calibration array: ", unsigned{error.code}) + error.text);
        return;
    }
    const auto table =
        GainOffsetTable::FromItemReply(std::span<const std::uint8_t>(reply.m_pData, reply.m_DataSize));
    // m_Table is replaced only by a reply that yields a complete table; otherwise the comparisons
    // keep using the one it holds.
    if (!table)
        return;
    m_Table = *table;
    Log(QString::fromStdString(m_Table.LogText()));
}

void CEngineAccuracyTestPage::OnTimeout(std::uint16_t code)
{
    // The time-out is reported first and then passed to the test command's request. If that was
    // what went unanswered, the failure callback given in RunStep stops the run.
    ReportCommsTimeout(code, TimeoutReport::WorkspaceFirst, this);
    m_Test.OnTimeout(code);
}
