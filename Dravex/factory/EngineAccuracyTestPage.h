#pragma once
// "Engine Accuracy Test", the fourth page of the factory sheet: once the
// logger is calibrated, every range and input is measured by the logger
// (its calibrated reading, corrected with its gain and offset table) and by
// the bench meter, and each comparison is logged as passed or failed within
// 0.3 % of full scale. The logger drives the positive test signals; the
// operator applies the negative ones and moves the fixture's switches when
// asked. A run advances on the logger's replies and the operator's answers;
// the settling wait after each test signal is a timer on the platform clock.
// A run clears its box when it starts and checks it when it has measured
// every input without a failure; an input whose meter reading failed has
// failed. A signal the logger drives is measured only once the logger has
// acknowledged its test command; without that, or without a link, the run
// stops there with one box, and its log ends with where it stopped: a
// stopped run has no count of errors.

#include "EngineAccuracy.h"
#include "FactoryPageWindow.h"
#include "FactoryServices.h"
#include "GainOffsetTable.h"
#include "GpibMeter.h"
#include "HardwareTestRequest.h"
#include "ProductionPages.h"

#include <cstdint>

class CReplyMessage;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace plat::ui {
class ClockTimer;
}

class CEngineAccuracyTestPage final : public CFactoryWizardPage {
public:
    enum ControlId {
        IDC_INPUT_TYPE = 1002,
        IDC_RUN_SINGLE_TEST = 1036,
        IDC_TEST_NEGATIVE = 1037,
        IDC_TEST_3V_POSITIVE = 1038,
        IDC_LOG = 1148,
        IDC_CLEAR_LOG = 1256,
        IDC_POSITIVE_COMPLETE = 1455,
        IDC_NEGATIVE_COMPLETE = 1456,
        IDC_3V_POSITIVE_COMPLETE = 1457,
        IDC_TEST_POSITIVE = 1461,
        IDC_RANGE = 1517,
    };
    static constexpr int kTemplateId = 492;

    explicit CEngineAccuracyTestPage(const FactoryServices& services);
    ~CEngineAccuracyTestPage() override;

    int WizardFlags() const override;
    void OnSetActive() override;

    void OnTestPositive();
    void OnTestNegative();
    void OnTest3VPositive();
    void OnRunSingleTest();
    void OnClearLog();

    int Range() const { return m_nRange; }
    int Input() const { return m_nInput; }
    int TestKind() const { return m_nTestKind; }
    int ErrorCount() const { return m_nErrorCount; }
    // The test signal is awaited (the logger's acknowledgement, then the
    // settling wait).
    bool IsWaiting() const;
    const GainOffsetTable& Table() const { return m_Table; }

    int m_bPositiveComplete = 1;
    int m_bNegativeComplete = 1;
    int m_b3VPositiveComplete = 1;

private:
    void ReadBoxes() override;
    // The box of the run that starts (cleared now), null for none; and
    // the run's end, which checks it when nothing failed.
    void DecideRunBox(QCheckBox* box);
    void FinishRun();
    // A run of one kind from its divider prompt; false when cancelled or
    // when neither link nor meter is there (told).
    bool StartRun(const QString& dividerPrompt);
    // False, told, when the request could not go out.
    bool RequestTable();
    // After a start, and after the last input of a range: the next step, or
    // the end of the run; then the error count.
    void Continue();
    void LogErrorCount();
    // One range and input: the operator's prompts, the test signal, then
    // (after the settling wait when the logger drives it) the measurement.
    void RunStep();
    // The prompts before the signal; false when the step stops there.
    bool AskChannelPrompts();
    void AskNegativeVoltage();
    void Measure();
    void Cancelled();
    // The run ends where it is, with why in the log and no count of errors
    // or "All Tests Complete" after.
    void Stopped(const QString& why);

    void OnReply(const CReplyMessage& reply);
    void OnReading(const CReplyMessage& reply);
    void OnTableRead(const CReplyMessage& reply);
    // A reading or a failure to read was counted: on to the next input.
    void Advance();
    void OnTimeout(std::uint16_t code);
    void Log(const QString& text);

    const CLoggerSession* m_pSession;
    CGpibMeter m_Meter;
    int m_nRange = 0;
    int m_nInput = 0;
    int m_nTestKind = kAccuracyCancelled;
    int m_nErrorCount = 0;
    float m_MeterValue = 0;
    // The meter's reading of the step failed: its 0 is compared with nothing.
    bool m_bMeterFailed = false;
    float m_LoggerValue = 0;
    bool m_bFirstPrompt = true;
    bool m_bSkipPrompt = false;
    bool m_bSingleTest = false;
    bool m_bBackStep = false;
    // The error count is due once the step that a continuation began has
    // measured (its settling wait having been on the timer).
    bool m_bErrorCountDue = false;
    // The run stopped short (Stopped): what began the step counts nothing.
    bool m_bStopped = false;
    GainOffsetTable m_Table;

    QLineEdit* m_RangeEdit;
    QLineEdit* m_InputEdit;
    QPlainTextEdit* m_Log;
    QCheckBox* m_PositiveComplete;
    QCheckBox* m_NegativeComplete;
    QCheckBox* m_3VPositiveComplete;
    QCheckBox* m_RunBox = nullptr;
    plat::ui::ClockTimer* m_Wait;
    CFactoryPageWindow m_Window;
    HardwareTestRequest m_Test;
};
