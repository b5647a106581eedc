#pragma once
// The factory sheet's last page: the logger's remaining hardware exercised
// one test at a time (outputs, display, memory, the serial port and
// module-bus loopbacks, the front-panel buttons, the supply voltage against
// the bench meter, the memory card). The logger reports on its display or
// in its trace text, which the page reads by the test running; the page has
// no log and reports in message boxes. A test that reads trace text ends
// after 30 s without its next line, and while it waits the page says so
// under its tests. The operator checks the boxes; a test
// the page can judge clears its box as it starts and checks it only when it
// passes. A test goes on from a hardware test command only once the logger
// has acknowledged it: a command that could not go out (no link), was
// refused or timed out ends the test with one box, and the operator is
// asked nothing more for it.

#include "FactoryPageWindow.h"
#include "FactoryServices.h"
#include "GpibMeter.h"
#include "HardwareTestRequest.h"
#include "ProductionPages.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CReplyMessage;
class QCheckBox;
class QLabel;
class QPushButton;

namespace plat::ui {
class ClockTimer;
}

class CEngineMiscTestPage final : public CFactoryWizardPage {
public:
    enum ControlId {
        IDC_ETHERNET_TESTED = 34,
        IDC_TOGGLE_OUTPUTS = 1036,
        IDC_RUN_LCD_TEST = 1039,
        IDC_LOOPBACK_TEST = 1256,
        IDC_MEMORY_TEST = 1257,
        IDC_FRONT_PANEL_TEST = 1258,
        IDC_DIGITAL_INPUTS_TESTED = 1471,
        IDC_VBATT_TESTED = 1472,
        IDC_LITHIUM_TESTED = 1473,
        IDC_OUTPUTS_TESTED = 1474,
        IDC_LCD_TESTED = 1475,
        IDC_MEMORY_TESTED = 1476,
        IDC_PORTS_TESTED = 1477,
        IDC_FRONT_PANEL_TESTED = 1478,
        IDC_CF_CARD_TESTED = 1479,
        IDC_VBATT_TEST = 1481,
        IDC_LITHIUM_TEST = 1482,
        IDC_CF_CARD_TEST = 1483,
        IDC_DIGITAL_INPUTS_TEST = 1484,
        // What the page waits for, under the tests.
        IDC_WAITING = 1485,
    };
    static constexpr int kTemplateId = 501;

    // How trace lines are read: by the test running.
    enum TraceTest {
        kTraceFrontPanel = 0,
        kTraceSupply = 1,
        kTraceCard = 2,
        kTraceDigitalInputs = 3,
        kTraceSerialLoopback = 4,
        kTraceModuleBusLoopback = 5,
        kTraceNone = 6,
    };

    explicit CEngineMiscTestPage(const FactoryServices& services);
    ~CEngineMiscTestPage() override;

    int WizardFlags() const override;
    void OnSetActive() override;

    void OnToggleOutputs();
    void OnRunLcdTest();
    void OnMemoryTest();
    void OnLoopbackTest();
    void OnFrontPanelTest();
    void OnVBattTest();
    void OnLithiumTest();
    void OnCfCardTest();
    void OnDigitalInputsTest();

    // A timed sequence waits for its next step (a wait on the clock, or the
    // logger's acknowledgement of its command): the page's buttons are off
    // meanwhile.
    bool IsWaiting() const;
    // The trace test under way waits for its next line.
    bool AwaitsTraceLine() const;
    // When that wait ends, on the platform clock (ms); each line that moves
    // the test on sets it anew.
    std::int64_t TraceLineDeadline() const { return m_LineDeadline; }

    int m_bOutputsTested = 1;
    int m_bLcdTested = 1;
    int m_bMemoryTested = 1;
    int m_bPortsTested = 1;
    int m_bFrontPanelTested = 1;
    int m_bVBattTested = 1;
    int m_bLithiumTested = 1;
    int m_bDigitalInputsTested = 1;

    int m_nTraceTest = kTraceNone;
    int m_nFrontPanelStep = 0;
    int m_nCardStep = 0;
    // Configuration item 15 as last read: the 2.5 V reference × 10000.
    std::uint16_t m_nReferenceWord = 0;
    // The last "Vunreg" and "2.5 V" trace values.
    std::string m_sSupplyReading;
    std::string m_sReferenceReading;

private:
    // One step of a timed sequence: a wait on the platform clock (ms), then
    // what is done; or a hardware test command, after which the sequence
    // goes on once the logger has acknowledged it (and ends without that).
    struct TimedStep {
        std::uint32_t waitMs;
        std::function<void()> action;
        std::optional<std::uint16_t> command = std::nullopt;
    };
    static TimedStep Command(std::uint32_t waitMs, std::uint16_t command) { return {waitMs, {}, command}; }

    void ReadBoxes() override;
    // SetBox for the test's box of id.
    void SetTestBox(int id, bool checked);
    void OnReply(const CReplyMessage& reply);
    void OnTraceLine(const std::string& line);
    void HandleTraceLine(const std::string& line);
    void OnFrontPanelLine(const std::string& line);
    void OnSupplyLine(const std::string& line);
    void OnCardLine(const std::string& line);

    void EnterFrontPanelStep(int step);
    void RunCardStep();
    void Subscribe();
    // The command of the trace test traceTest: false (told) when it did not
    // go out. A refusal or time-out ends that test if it is still the one
    // under way.
    bool SendTest(std::uint16_t command, int traceTest, std::function<void()> acknowledged = {});
    // The trace test under way has ended without its result.
    void EndTraceTest();

    // The wait for the trace test's next line: stopped while a line or a
    // button is handled (its boxes wait for the operator), then 30 s
    // afresh when the test moved on, else what was left of them.
    void PauseLineWait();
    void AwaitNextLine(bool afresh);
    void OnTraceLineMissing();
    // Says under the tests whether the page waits for the logger's line.
    void ShowWaiting();
    // What says whether a line moved the test on.
    struct TraceProgress {
        int test;
        int panelStep;
        int cardStep;
        std::string supply;
        bool loopbackEnded;
        bool operator==(const TraceProgress&) const = default;
    };
    TraceProgress Progress() const;

    // Runs steps in order, each after its wait; the buttons are off until
    // the last has run.
    void RunSteps(std::deque<TimedStep> steps);
    void RunDueSteps();
    // The sequence ends where it is: its command was not taken.
    void EndSteps();
    void EnableButtons(bool enable);

    CFactoryPageWindow m_Window;
    FactoryServices m_Services;
    TraceSubscription m_Trace;
    HardwareTestRequest m_Test;
    CGpibMeter m_Meter;
    plat::ui::ClockTimer* m_StepTimer;
    plat::ui::ClockTimer* m_LineWait;
    std::int64_t m_LineDeadline = 0;
    QLabel* m_Waiting;
    // The loopback test has its result (or gave up).
    bool m_bLoopbackEnded = true;
    // The logger has taken the supply test's command: its lines are the
    // test's from then on.
    bool m_bSupplyTestTaken = false;
    std::deque<TimedStep> m_Steps;
    bool m_bRunningSteps = false;
    // A step's command awaits the logger's acknowledgement.
    bool m_bStepAwaitsCommand = false;
    std::vector<QPushButton*> m_Buttons;
    std::vector<std::pair<QCheckBox*, int CEngineMiscTestPage::*>> m_Boxes;
};
