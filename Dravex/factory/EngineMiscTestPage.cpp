#include "EngineMiscTestPage.h"

#include "EngineFunctionTests.h"
#include "FactoryReplies.h"
#include "FrequencyTestDialog.h"
#include "LoggerString.h"
#include "TraceLine.h"

#include "Comweave.h"
#include "plat/Clock.h"
#include "plat/ui/ClockTimer.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <span>

using plat::ui::kWizardBack;
using plat::ui::kWizardNext;

namespace {

// The hardware test commands of this page. The outputs test sets the test
// output to 127/255 × 10 V (0x0F00 + n), then sends 0 and, at its end,
// 0x0B00 and 0x1401; the display test ends with 0x0B00 too.
constexpr std::uint16_t kMiscOutputsFiveVolts = 0x0F7F;
constexpr std::uint16_t kMiscOutputsZero = 0x0000;
constexpr std::uint16_t kMiscTestsEnd = 0x0B00;
constexpr std::uint16_t kMiscOutputsLast = 0x1401;
constexpr std::uint16_t kMiscDisplayTest = 0x1000;
constexpr std::uint16_t kMiscMemoryTest = 0x1100;
constexpr std::uint16_t kMiscModuleBusLoopback = 0x0900;
constexpr std::uint16_t kMiscSerialLoopback = 0x0800;
constexpr std::uint16_t kMiscFrontPanelTest = 0x0500;
constexpr std::uint16_t kMiscSupplyTest = 0x0600;
constexpr std::uint16_t kMiscCardTest = 0x1200;

// The configuration item that holds the 2.5 V reference × 10000.
constexpr std::uint16_t kMiscReferenceItem = 15;

// The waits of the outputs and display tests, and between the front-panel
// failure messages.
constexpr std::uint32_t kMiscOutputsOnMs = 500;
constexpr std::uint32_t kMiscOutputsOffMs = 3500;
constexpr std::uint32_t kMiscDisplayTestMs = 5000;
constexpr std::uint32_t kMiscPanelFailurePauseMs = 500;

// A box without a title of its own.
void ShowMiscTestBox(const QString& text, QWidget* parent)
{
    plat::ui::messageBox(text, QString(), plat::ui::Buttons::Ok, plat::ui::Icon::None, parent);
}

void ShowMiscTestBox(std::string_view text, QWidget* parent)
{
    ShowMiscTestBox(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), parent);
}

// The name a trace test is told by when its line does not come.
QString MiscTraceTestName(int test)
{
    switch (test) {
    case CEngineMiscTestPage::kTraceFrontPanel:
        return QStringLiteral("Front Panel Button Test");
    case CEngineMiscTestPage::kTraceSupply:
        return QStringLiteral("VBatt Accuracy Test");
    case CEngineMiscTestPage::kTraceCard:
        return QStringLiteral("CF Card Test");
    default:
        return QStringLiteral("Loopback Test");
    }
}

QCheckBox* MiscTestBox(const char* text, int id, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    plat::ui::setControlId(box, id);
    return box;
}

}  // namespace

CEngineMiscTestPage::CEngineMiscTestPage(const FactoryServices& services)
    : CFactoryWizardPage(kTemplateId, QStringLiteral("Dialog")),
      m_Window({[this](const CReplyMessage& reply) { OnReply(reply); },
                [this](std::uint16_t, std::uint16_t code) {
                    ReportCommsTimeout(code, TimeoutReport::Box, this);
                    m_Test.OnTimeout(code);
                },
                [this](const std::string& line) { OnTraceLine(line); }}),
      m_Services(services),
      m_Trace(services.setTraceWindow, services.session),
      m_Test(services.session, this),
      m_StepTimer(new plat::ui::ClockTimer(this)),
      m_LineWait(new plat::ui::ClockTimer(this))
{
    m_Meter.SetOwner(this, &m_Window);
    m_StepTimer->setSingleShot(true);
    connect(m_StepTimer, &plat::ui::ClockTimer::timeout, this, [this] { RunDueSteps(); });
    m_LineWait->setSingleShot(true);
    connect(m_LineWait, &plat::ui::ClockTimer::timeout, this, [this] { OnTraceLineMissing(); });

    struct TestRow {
        const char* button;
        int buttonId;
        void (CEngineMiscTestPage::*handler)();
        const char* box;
        int boxId;
        int CEngineMiscTestPage::*value;  // null: a box shown, not read
    };
    static constexpr TestRow kRows[] = {
        {"Toggle Outputs", IDC_TOGGLE_OUTPUTS, &CEngineMiscTestPage::OnToggleOutputs, "Outputs Tested",
         IDC_OUTPUTS_TESTED, &CEngineMiscTestPage::m_bOutputsTested},
        {"Run LCD Test", IDC_RUN_LCD_TEST, &CEngineMiscTestPage::OnRunLcdTest, "LCD Tested", IDC_LCD_TESTED,
         &CEngineMiscTestPage::m_bLcdTested},
        {"Memory Test", IDC_MEMORY_TEST, &CEngineMiscTestPage::OnMemoryTest, "Memory Tested", IDC_MEMORY_TESTED,
         &CEngineMiscTestPage::m_bMemoryTested},
        {"Loopback Test", IDC_LOOPBACK_TEST, &CEngineMiscTestPage::OnLoopbackTest, "Ports Tested", IDC_PORTS_TESTED,
         &CEngineMiscTestPage::m_bPortsTested},
        {"Front Panel Button Test", IDC_FRONT_PANEL_TEST, &CEngineMiscTestPage::OnFrontPanelTest,
         "Front Panel Buttons Tested", IDC_FRONT_PANEL_TESTED, &CEngineMiscTestPage::m_bFrontPanelTested},
        {"VBatt Accuracy Test", IDC_VBATT_TEST, &CEngineMiscTestPage::OnVBattTest, "VBatt Tested", IDC_VBATT_TESTED,
         &CEngineMiscTestPage::m_bVBattTested},
        {"Lithium Test", IDC_LITHIUM_TEST, &CEngineMiscTestPage::OnLithiumTest, "Lithium Tested",
         IDC_LITHIUM_TESTED, &CEngineMiscTestPage::m_bLithiumTested},
        {"CF Card Test", IDC_CF_CARD_TEST, &CEngineMiscTestPage::OnCfCardTest, "CF Card Tested",
         IDC_CF_CARD_TESTED, nullptr},
        {"Digital Inputs Test", IDC_DIGITAL_INPUTS_TEST, &CEngineMiscTestPage::OnDigitalInputsTest,
         "Digital Inputs Tested", IDC_DIGITAL_INPUTS_TESTED, &CEngineMiscTestPage::m_bDigitalInputsTested},
        {nullptr, 0, nullptr, "Ethernet Tested", IDC_ETHERNET_TESTED, nullptr},
    };

    auto* grid = new QGridLayout;
    int row = 0;
    for (const TestRow& test : kRows) {
        if (test.button) {
            auto* button = new QPushButton(QString::fromLatin1(test.button), this);
            plat::ui::setControlId(button, test.buttonId);
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this, [this, handler = test.handler] { (this->*handler)(); });
            grid->addWidget(button, row, 0);
            m_Buttons.push_back(button);
        }
        QCheckBox* box = MiscTestBox(test.box, test.boxId, this);
        grid->addWidget(box, row, 1);
        if (test.value) {
            box->setChecked(this->*test.value != 0);
            connect(box, &QCheckBox::clicked, this, [this] {
                ReadBoxes();
                UpdateWizardButtons();
            });
            m_Boxes.emplace_back(box, test.value);
        }
        ++row;
    }
    grid->setColumnStretch(1, 1);

    m_Waiting = new QLabel(this);
    plat::ui::setControlId(m_Waiting, IDC_WAITING);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_Waiting);
    layout->addStretch(1);
}

CEngineMiscTestPage::~CEngineMiscTestPage() = default;

int CEngineMiscTestPage::WizardFlags() const
{
    const bool all = m_bOutputsTested && m_bLcdTested && m_bMemoryTested && m_bPortsTested && m_bFrontPanelTested &&
                     m_bVBattTested && m_bLithiumTested && m_bDigitalInputsTested;
    return all ? kWizardBack | kWizardNext : kWizardBack;
}

void CEngineMiscTestPage::ReadBoxes()
{
    for (const auto& [box, value] : m_Boxes)
        this->*value = box->isChecked() ? 1 : 0;
}

void CEngineMiscTestPage::SetTestBox(int id, bool checked)
{
    SetBox(qobject_cast<QCheckBox*>(plat::ui::findControl(this, id)), checked);
}

void CEngineMiscTestPage::OnSetActive()
{
    UpdateWizardButtons();
    Subscribe();
}

void CEngineMiscTestPage::Subscribe()
{
    // Asking again is harmless, and takes the trace text back from a window
    // that took it over meanwhile. Without a link it asks nothing: the
    // test's own command says so.
    m_Trace.Start(m_Window.Handle());
}

bool CEngineMiscTestPage::SendTest(std::uint16_t command, int traceTest, std::function<void()> acknowledged)
{
    // A test the logger did not take ends, unless another has begun since.
    return m_Test.Send(m_Window.Handle(), command, std::move(acknowledged), [this, traceTest] {
        if (m_nTraceTest == traceTest)
            EndTraceTest();
    });
}

void CEngineMiscTestPage::EndTraceTest()
{
    m_nTraceTest = kTraceNone;
    m_bLoopbackEnded = true;
    m_LineWait->stop();
    ShowWaiting();
}

// --- the wait for the trace test's next line

bool CEngineMiscTestPage::AwaitsTraceLine() const
{
    switch (m_nTraceTest) {
    case kTraceFrontPanel:
        return m_nFrontPanelStep >= kPanelFirstStep && m_nFrontPanelStep < kPanelResetStep;
    case kTraceSupply:
        return true;
    case kTraceCard:
        return CardStepAwaitsLine(m_nCardStep);
    case kTraceSerialLoopback:
    case kTraceModuleBusLoopback:
        return !m_bLoopbackEnded;
    default:
        return false;
    }
}

CEngineMiscTestPage::TraceProgress CEngineMiscTestPage::Progress() const
{
    return {m_nTraceTest, m_nFrontPanelStep, m_nCardStep, m_sSupplyReading, m_bLoopbackEnded};
}

void CEngineMiscTestPage::PauseLineWait()
{
    m_LineWait->stop();
    ShowWaiting();
}

void CEngineMiscTestPage::AwaitNextLine(bool afresh)
{
    if (!AwaitsTraceLine()) {
        m_LineWait->stop();
        ShowWaiting();
        return;
    }
    const std::int64_t now = plat::clock().nowMs();
    if (afresh)
        m_LineDeadline = now + kTraceLineTimeoutMs;
    m_LineWait->start(static_cast<std::uint32_t>(std::max<std::int64_t>(m_LineDeadline - now, 0)));
    ShowWaiting();
}

void CEngineMiscTestPage::OnTraceLineMissing()
{
    if (!AwaitsTraceLine())
        return;
    const QString test = MiscTraceTestName(m_nTraceTest);
    m_nTraceTest = kTraceNone;
    m_bLoopbackEnded = true;
    ShowWaiting();
    ReportNoTraceAnswer(test, this);
}

void CEngineMiscTestPage::ShowWaiting()
{
    m_Waiting->setText(m_LineWait->isActive()
                           ? QStringLiteral("%1: waiting for the logger's trace text (up to %2 s).")
                                 .arg(MiscTraceTestName(m_nTraceTest))
                                 .arg(kTraceLineTimeoutMs / 1000)
                           : QString());
}

// --- timed steps

bool CEngineMiscTestPage::IsWaiting() const
{
    return m_StepTimer->isActive() || m_bStepAwaitsCommand;
}

void CEngineMiscTestPage::RunSteps(std::deque<TimedStep> steps)
{
    for (TimedStep& step : steps)
        m_Steps.push_back(std::move(step));
    if (!m_bRunningSteps && !IsWaiting())
        RunDueSteps();
}

void CEngineMiscTestPage::EndSteps()
{
    m_Steps.clear();
    m_StepTimer->stop();
    m_bStepAwaitsCommand = false;
    m_bRunningSteps = false;
    EnableButtons(true);
}

void CEngineMiscTestPage::RunDueSteps()
{
    // A step's box keeps dispatching events: a sequence started from it
    // joins the queue rather than running inside this one.
    m_bRunningSteps = true;
    while (!m_Steps.empty()) {
        if (m_Steps.front().waitMs > 0) {
            m_StepTimer->start(m_Steps.front().waitMs);
            m_Steps.front().waitMs = 0;
            EnableButtons(false);
            m_bRunningSteps = false;
            return;
        }
        TimedStep step = std::move(m_Steps.front());
        m_Steps.pop_front();
        if (step.command) {
            // The sequence goes on from the logger's acknowledgement; what
            // it would measure or ask for is not there without one.
            EnableButtons(false);
            m_bStepAwaitsCommand = m_Test.Send(
                m_Window.Handle(), *step.command,
                [this] {
                    m_bStepAwaitsCommand = false;
                    RunDueSteps();
                },
                [this] { EndSteps(); });
            if (!m_bStepAwaitsCommand)
                EndSteps();
            m_bRunningSteps = false;
            return;
        }
        if (m_Steps.empty())
            EnableButtons(true);
        step.action();
    }
    EnableButtons(true);
    m_bRunningSteps = false;
}

void CEngineMiscTestPage::EnableButtons(bool enable)
{
    for (QPushButton* button : m_Buttons)
        button->setEnabled(enable);
}

// --- the buttons

void CEngineMiscTestPage::OnToggleOutputs()
{
    // The operator measures an output only once each command was taken.
    RunSteps({Command(0, kMiscOutputsFiveVolts), Command(kMiscOutputsOnMs, kMiscOutputsZero),
              Command(kMiscOutputsOffMs, kMiscTestsEnd), Command(0, kMiscOutputsLast),
              {0, [this] {
                   plat::ui::messageBox(QStringLiteral("Measure and record 5V Output voltage, then click Ok"),
                                        QGuiApplication::applicationDisplayName(), plat::ui::Buttons::Ok,
                                        plat::ui::Icon::None, this);
               }}});
}

void CEngineMiscTestPage::OnRunLcdTest()
{
    RunSteps({Command(0, kMiscDisplayTest), Command(kMiscDisplayTestMs, kMiscTestsEnd)});
}

void CEngineMiscTestPage::OnMemoryTest()
{
    RunSteps({Command(0, kMiscMemoryTest), {0, [this] {
                  ShowMiscTestBox(
                      QStringLiteral("Press the next button to start Memory test. Check Logger LCD for results. \n"
                                     "When complete, press the next button again to reset the logger and end the "
                                     "test."),
                      this);
              }}});
}

void CEngineMiscTestPage::OnLoopbackTest()
{
    PauseLineWait();
    // A test that cannot start leaves the one under way (and the boxes) as
    // they were.
    if (!SendTest(kMiscModuleBusLoopback, kTraceModuleBusLoopback)) {
        AwaitNextLine(false);
        return;
    }
    SetTestBox(IDC_PORTS_TESTED, false);
    m_bLoopbackEnded = false;
    m_nTraceTest = kTraceModuleBusLoopback;
    AwaitNextLine(true);
}

void CEngineMiscTestPage::OnFrontPanelTest()
{
    PauseLineWait();
    Subscribe();
    // The first prompt once the logger has taken the test: the operator
    // presses nothing for a test that is not running.
    if (!SendTest(kMiscFrontPanelTest, kTraceFrontPanel, [this] {
            if (m_nTraceTest != kTraceFrontPanel || m_nFrontPanelStep != kPanelFirstStep)
                return;
            PauseLineWait();
            ShowMiscTestBox(*FrontPanelPrompt(kPanelFirstStep), this);
            AwaitNextLine(true);
        })) {
        AwaitNextLine(false);
        return;
    }
    SetTestBox(IDC_FRONT_PANEL_TESTED, false);
    m_nTraceTest = kTraceFrontPanel;
    m_nFrontPanelStep = kPanelFirstStep;
    ShowWaiting();
}

void CEngineMiscTestPage::OnVBattTest()
{
    PauseLineWait();
    // Neither link nor meter: said before the operator connects anything.
    if (!FactoryLinkReady(m_Services.session, this) || !m_Meter.Ready()) {
        AwaitNextLine(false);
        return;
    }
    SetTestBox(IDC_VBATT_TESTED, false);
    m_Meter.SetupMeterVolts();
    if (m_Meter.GivenUp())
        return;
    Subscribe();
    if (!SendFactoryRequest(m_Services.session, this,
                            [this] { return CxCfGet(m_Window.Handle(), kMiscReferenceItem); })) {
        EndTraceTest();
        return;
    }
    m_nTraceTest = kTraceSupply;
    m_bSupplyTestTaken = false;
    ShowMiscTestBox(QStringLiteral("Connect Meter to TP18  and click Ok"), this);
    // The logger's lines are the supply test's once it has taken the test.
    if (!SendTest(kMiscSupplyTest, kTraceSupply, [this] { m_bSupplyTestTaken = true; })) {
        EndTraceTest();
        return;
    }
    AwaitNextLine(true);
}

void CEngineMiscTestPage::OnLithiumTest()
{
    if (!FactoryLinkReady(m_Services.session, this))
        return;
    SetTestBox(IDC_LITHIUM_TESTED, false);
    SetTestBox(IDC_LITHIUM_TESTED, RunLithiumTestDialog(m_Services.session, this));
}

void CEngineMiscTestPage::OnCfCardTest()
{
    PauseLineWait();
    // The card test asks for the card before it sends anything.
    if (!FactoryLinkReady(m_Services.session, this)) {
        AwaitNextLine(false);
        return;
    }
    SetTestBox(IDC_CF_CARD_TESTED, false);
    Subscribe();
    m_nTraceTest = kTraceCard;
    m_nCardStep = kCardFirstStep;
    RunCardStep();
    AwaitNextLine(true);
}

void CEngineMiscTestPage::OnDigitalInputsTest()
{
    PauseLineWait();
    // The dialog asks the operator for a channel before its first command.
    if (!FactoryLinkReady(m_Services.session, this) || !m_Meter.Ready()) {
        AwaitNextLine(false);
        return;
    }
    SetTestBox(IDC_DIGITAL_INPUTS_TESTED, false);
    m_nTraceTest = kTraceDigitalInputs;
    // The dialog takes the trace text for itself while it is open; the
    // page's next test asks for it back.
    SetTestBox(IDC_DIGITAL_INPUTS_TESTED, RunFrequencyTestDialog(m_Services, this));
}

// --- what the logger answers

void CEngineMiscTestPage::OnReply(const CReplyMessage& reply)
{
    if (m_Test.OnReply(reply) || reply.m_MessageCode != kItemReadReply)
        return;
    const std::span<const std::uint8_t> payload(reply.m_pData, reply.m_DataSize);
    const std::optional<FactoryItemReply> item = ReadFactoryItemReply(payload);
    if (!item || item->value.size() < sizeof m_nReferenceWord) {
        ShowMiscTestBox(QStringLiteral("error"), this);
        return;
    }
    std::memcpy(&m_nReferenceWord, item->value.data(), sizeof m_nReferenceWord);
}

void CEngineMiscTestPage::OnTraceLine(const std::string& line)
{
    PauseLineWait();
    const TraceProgress before = Progress();
    HandleTraceLine(line);
    AwaitNextLine(Progress() != before);
}

void CEngineMiscTestPage::HandleTraceLine(const std::string& line)
{
    switch (m_nTraceTest) {
    case kTraceFrontPanel:
        OnFrontPanelLine(line);
        break;
    case kTraceSupply:
        OnSupplyLine(line);
        break;
    case kTraceCard:
        OnCardLine(line);
        break;
    case kTraceDigitalInputs:
    case kTraceNone:
        break;
    case kTraceSerialLoopback:
        switch (SerialLoopbackResult(line)) {
        case LoopbackResult::Passed:
            m_bLoopbackEnded = true;
            SetTestBox(IDC_PORTS_TESTED, true);
            ShowMiscTestBox(QStringLiteral("Serial Port Loopback Passed"), this);
            break;
        case LoopbackResult::Failed:
            m_bLoopbackEnded = true;
            ShowMiscTestBox(QStringLiteral("Failed"), this);
            break;
        case LoopbackResult::None:
            break;
        }
        break;
    case kTraceModuleBusLoopback:
        switch (ModuleBusLoopbackResult(line)) {
        case LoopbackResult::Passed:
            ShowMiscTestBox(QStringLiteral("TBus Loopback Passed"), this);
            // The serial port loopback follows by itself.
            m_nTraceTest = kTraceSerialLoopback;
            if (!SendTest(kMiscSerialLoopback, kTraceSerialLoopback))
                EndTraceTest();
            break;
        case LoopbackResult::Failed:
            m_bLoopbackEnded = true;
            ShowMiscTestBox(QStringLiteral("TBus Loopback Failed"), this);
            break;
        case LoopbackResult::None:
            break;
        }
        break;
    default:
        ShowMiscTestBox(QStringLiteral("Unknown Test Type"), this);
        break;
    }
}

void CEngineMiscTestPage::OnFrontPanelLine(const std::string& line)
{
    const std::optional<std::string> state = FrontPanelState(line);
    if (!state)
        return;
    if (m_nFrontPanelStep == kPanelResetStep) {
        // The logger has reset: the test is over.
        m_nTraceTest = kTraceNone;
        return;
    }
    const int next = FrontPanelNextStep(m_nFrontPanelStep, *state);
    if (next != m_nFrontPanelStep)
        EnterFrontPanelStep(next);
}

void CEngineMiscTestPage::EnterFrontPanelStep(int step)
{
    m_nFrontPanelStep = step;
    if (const std::optional<std::string_view> prompt = FrontPanelPrompt(step)) {
        ShowMiscTestBox(*prompt, this);
    } else if (step == kPanelResetStep) {
        SetTestBox(IDC_FRONT_PANEL_TESTED, true);
        ShowMiscTestBox(QStringLiteral("Press and release \"Stop\" and \"Reset\" buttons at the same time. "
                                       "Ensure logger resets"),
                        this);
        ShowMiscTestBox(QStringLiteral("Test Complete"), this);
    } else if (step == kPanelFailedStep) {
        QApplication::beep();
        RunSteps({{kMiscPanelFailurePauseMs, [this] {
                       ShowMiscTestBox(QStringLiteral("An Error Occurred During Front Panel Test."), this);
                       QApplication::beep();
                   }},
                  {kMiscPanelFailurePauseMs, [this] {
                       ShowMiscTestBox(QStringLiteral("Test Failed."), this);
                       QApplication::beep();
                   }}});
    }
}

void CEngineMiscTestPage::OnSupplyLine(const std::string& line)
{
    if (!m_bSupplyTestTaken)
        return;
    if (line.find("Vunreg") != std::string::npos) {
        m_sSupplyReading = BracketValue(line);
        return;
    }
    if (line.find("2.5 V") == std::string::npos)
        return;
    m_sReferenceReading = BracketValue(line);
    const float logger = LoggerSupplyVoltage(m_nReferenceWord, m_sReferenceReading, m_sSupplyReading);
    // Done before the meter is read: a line that comes while one of its
    // boxes is shown does not measure again.
    m_nTraceTest = kTraceNone;

    // A meter of its own for this measurement; the first reading settles it.
    // A set-up that failed and said so leaves the meter unread: reading it
    // would only say so again.
    CGpibMeter meter;
    meter.SetOwner(this, &m_Window);
    const bool setUp = meter.SetupMeterVolts() == 0;
    if (meter.GivenUp())
        return;
    const bool read = setUp || !meter.FailureTold();
    const double meterVolts = read ? meter.ReadMeterTwice(QStringLiteral("VBatt Accuracy Test")) : 0;
    if (meter.GivenUp())
        return;
    // The operator judges the error; the test is done once both sides read.
    SetTestBox(IDC_VBATT_TESTED, read && !meter.ReadingFailed() && SupplyErrorPercent(logger, meterVolts).has_value());
    ShowMiscTestBox(SupplyReport(meterVolts, logger), this);
}

void CEngineMiscTestPage::OnCardLine(const std::string& line)
{
    const CardLineOutcome outcome = ReadCardLine(m_nCardStep, line);
    if (outcome.error)
        plat::ui::messageBox(FromLoggerText(LoggerText::FromLoggersOwnBytes(line)), QStringLiteral("CF Card Error"), plat::ui::Buttons::Ok,
                             plat::ui::Icon::Error, this);
    if (outcome.nextStep) {
        m_nCardStep = *outcome.nextStep;
        RunCardStep();
    }
}

void CEngineMiscTestPage::RunCardStep()
{
    const std::optional<CardStepAction> action = CardStepOnEntry(m_nCardStep);
    if (!action) {
        ShowMiscTestBox(QStringLiteral("Error Unknown Case"), this);
        return;
    }
    if (m_nCardStep == kCardCompleteStep)
        SetTestBox(IDC_CF_CARD_TESTED, true);
    if (action->promptFirst && !action->prompt.empty())
        ShowMiscTestBox(action->prompt, this);
    m_nCardStep = action->nextStep;
    if (!action->promptFirst && !action->prompt.empty())
        ShowMiscTestBox(action->prompt, this);
    if (action->startCardTest && !SendTest(kMiscCardTest, kTraceCard))
        EndTraceTest();
}
