#pragma once
// "Engine Calibration Page", the third page of the factory sheet: the
// operator calibrates the gain and offset of both analog input channels
// range by range, with the fixture's divider switches and calibration
// source ("JBox"), and reads and writes the logger's gain and offset table
// (item 37). The run advances on the logger's replies and the operator's
// answers; its waits are timers on the platform clock. It also measures
// and sends the shunts, DAC outputs and 2.5 V reference (items 18, 21, 15,
// one after the other) and the cold-junction offset (item 38) measured from
// the logger's trace lines. The page writes one item at a time, so that a
// reply (whose error form names no item) answers the one write awaiting it.
// A box is left checked only by a step that did what it says. No failed
// meter reading reaches the logger: a run stops at one, and a text that
// holds the 0 of one is not sent until it is measured again or typed. A
// value typed or measured into a text is read as every number field reads
// it and a reading shown as a number field shows it (NumberEdit.h). A
// reading is taken only once the logger has acknowledged the test command
// that puts the signal on the meter's terminals; a request that cannot go
// out is told at once, before the operator is asked anything.

#include "FactoryPageWindow.h"
#include "FactoryServices.h"
#include "GainOffsetTable.h"
#include "GpibMeter.h"
#include "HardwareTestRequest.h"
#include "ProductionPages.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CReplyMessage;
class QCheckBox;
class QPlainTextEdit;

namespace plat::ui {
class ClockTimer;
}

class CEngineCalibrationPage final : public CFactoryWizardPage {
public:
    enum ControlId {
        IDC_2_5V_REF = 1001,
        IDC_LOGGER_TEMPERATURE = 1002,
        IDC_ACTUAL_TEMPERATURE = 1003,
        IDC_SEND = 1036,
        IDC_LOG = 1148,
        IDC_READ_CAL_ARRAY = 1256,
        IDC_WRITE_CAL_ARRAY = 1257,
        IDC_SETUP_METER_VOLTS = 1258,
        IDC_NULL_METER = 1259,
        IDC_RUN_CALIBRATION = 1458,
        IDC_CAL_ARRAY_SENT = 1459,
        IDC_DAC1_TEST_POINT = 1462,
        IDC_DAC1_TERMINAL_STRIP = 1463,
        IDC_DAC2_TEST_POINT = 1464,
        IDC_DAC2_TERMINAL_STRIP = 1465,
        IDC_CAL_CONSTANTS_SENT = 1466,
        IDC_DAC_TESTED = 1468,
        IDC_MANUALLY_SET_DACS = 1469,
        IDC_CALIBRATE_DAC = 1475,
        IDC_MEASURE_REFERENCE = 1476,
        IDC_MEASURE_OFFSET = 1477,
        IDC_MEASURE_SHUNTS = 1478,
        IDC_R1 = 11057,
        IDC_R2 = 11058,
        IDC_R3 = 11059,
        IDC_DAC_VOLTS = 11060,
        IDC_CJC_OFFSET = 11062,
    };
    static constexpr int kTemplateId = 140;

    // The calibration steps: idle, then per range the shorted readings of
    // channels A and B, their full-scale readings, and the constants.
    enum CalibrationStep { kStepIdle = 0, kStepShortedA, kStepShortedB, kStepFullScaleA, kStepFullScaleB,
                           kStepConstants };
    // The range index once every range is calibrated.
    static constexpr int kRangesDone = kGainOffsetRanges;

    explicit CEngineCalibrationPage(const FactoryServices& services);
    ~CEngineCalibrationPage() override;

    int WizardFlags() const override;
    void OnSetActive() override;

    void OnRunCalibration();
    void OnReadCalArray();
    void OnWriteCalArray();
    void OnSetupMeterVolts();
    void OnNullMeter();
    void OnSend();
    void OnManuallySetDacs();
    void OnCalibrateDac();
    void OnMeasureReference();
    void OnMeasureShunts();
    void OnMeasureOffset();

    int Step() const { return m_nStep; }
    int Range() const { return m_nRange; }
    // A timed wait of the run is under way.
    bool IsWaiting() const;
    const GainOffsetTable& Table() const { return m_Table; }
    // The wait before the cold-junction offset is sent is under way.
    bool IsOffsetWaiting() const;
    // The offset measurement waits for the logger's trace lines.
    bool IsMeasuringOffset() const { return m_bMeasuringOffset; }
    // The value of the last "2.5 V" line the measurement took.
    const std::string& ReferenceReading() const { return m_ReferenceReading; }
    bool DacUsed() const { return m_bDacUsed; }
    // The item whose write awaits its reply (0: none), and the writes
    // waiting their turn.
    std::uint8_t WriteAwaiting() const { return m_WriteAwaiting; }
    std::size_t WritesWaiting() const { return m_Writes.size(); }

    int m_bCalConstantsSent = 1;
    int m_bCalArraySent = 1;
    int m_bDacTested = 1;

private:
    void ReadBoxes() override;
    // The step the run has come to, for the current range.
    void RunNextStep();
    void RunShortedStep();
    // Step 1 once the input stage is in calibration.
    void ShortInputs();
    // The run stops at its range because the logger did not take the
    // calibration test command: why.
    void StopForTestCommand(const char* why);
    void RunFullScaleStep(int channel);
    void RunConstantsStep();
    // Back to idle with the range kept, as a Cancel does.
    void StopRun();
    // An operator prompt of the run; false (and the run stopped) on Cancel.
    bool AskToGoOn(const QString& message);
    // After a timed wait: the reading of channel A (step 1: shorted, step 3:
    // full scale, then the meter's reading).
    void OnWaitOver();
    bool SendReading(int channel);
    // The meter's reading of a full-scale step into kept; the run stopped
    // when the page's window closed meanwhile.
    void ReadFullScaleMeter(int channel, float& kept);

    void OnReply(const CReplyMessage& reply);
    void OnReading(const CReplyMessage& reply);
    void OnTableRead(const CReplyMessage& reply);
    void OnItemWritten(const CReplyMessage& reply);
    void LogItemError(int item, const CReplyMessage& reply);

    // The item writes, one at a time: queued, then each sent once the one
    // before has its reply or timed out.
    void WriteItem(std::uint8_t item, const void* data, std::size_t size);
    void SendNextWrite();
    // What a write came to: its reply (error or not), null when it timed
    // out; and a write the link did not send (result of CxCfSet).
    void OnWriteAnswered(std::uint8_t item, const CReplyMessage* reply);
    void OnWriteNotSent(std::uint8_t item, int result);

    // The constants chain: items 18, 21, 15 in turn.
    void SendChainItem(std::uint8_t item);
    void OnChainItemWritten(std::uint8_t item);
    void StopChain(const QString& why);
    // A reading of the meter after the operator's OK, written into a text:
    // true when it read; false, the text as it was, when the page's window
    // closed meanwhile.
    bool AskAndRead(const char* message, int id, const QString& step);
    // The DACs at their calibration level: the four readings.
    void ReadDacs();
    // Sends a DAC command; acknowledged as HardwareTestRequest::Send.
    void SendDacCommand(std::uint16_t command, std::function<void()> acknowledged);
    // The reference on the meter's terminals: its reading.
    void ReadReference();
    // A reading written into the text of id: the 0 of a failed one is kept
    // from being sent.
    void SetReading(int id, double reading, bool failed);
    // The names of the texts among ids that hold the 0 of a failed reading.
    QStringList FailedReadings(std::initializer_list<int> ids) const;
    QString Text(int id) const;
    void SetText(int id, const QString& text);
    void RefuseConstant(const QString& name, const QString& text, const QString& range);
    // The number in the text of id, read as every number field reads it;
    // none, told in a box naming the text with the fields' refusal, when
    // they refuse it.
    std::optional<double> ReadConstant(int id);

    void OnTraceLine(const std::string& line);
    // "Measure Offset" refused (its box shown) while "2.5V Ref" holds the 0
    // of a failed reading.
    bool RefuseOffsetWithoutReference();
    void OnOffsetLinesMissing();
    void CompleteOffset(const std::string& cjcReading);
    void EndOffsetMeasurement();
    void SendOffset();
    void OnTimeout(std::uint16_t code);
    void Log(const QString& text);

    const CLoggerSession* m_pSession;
    CGpibMeter m_Meter;
    int m_nStep = kStepIdle;
    int m_nRange = 0;
    float m_ShortedA = 0;
    float m_ShortedB = 0;
    float m_FullScaleA = 0;
    float m_FullScaleB = 0;
    float m_MeterA = 0;
    float m_MeterB = 0;
    GainOffsetTable m_Table;

    // Set once the logger has taken a DAC command (even one a new run left
    // unawaited); the offset measurement then takes no lines.
    bool m_bDacUsed = false;
    // The DAC commands sent and not yet answered.
    int m_DacCommandsUnanswered = 0;
    // The texts that hold the 0 of a failed meter reading, by control id;
    // typing into one takes it out.
    std::set<int> m_FailedReadings;
    std::uint8_t m_WriteAwaiting = 0;
    struct ItemWrite {
        std::uint8_t item;
        std::vector<std::uint8_t> bytes;
    };
    std::deque<ItemWrite> m_Writes;
    // The chain's item under way (0: none), the items written so far, and
    // the values of the items still to go.
    std::uint8_t m_ChainItem = 0;
    std::vector<std::uint8_t> m_ChainWritten;
    std::array<std::uint16_t, 2> m_DacValues{};
    std::uint16_t m_ReferenceValue = 0;
    // The offset measurement: the trace lines are taken, the last "2.5 V"
    // reading, the offset waiting to go and item 38 awaiting its reply.
    float m_ActualTemperature = 0;
    bool m_bMeasuringOffset = false;
    std::string m_ReferenceReading;
    std::int16_t m_OffsetValue = 0;

    QPlainTextEdit* m_Log;
    QCheckBox* m_CalConstantsSent;
    QCheckBox* m_CalArraySent;
    QCheckBox* m_DacTested;
    plat::ui::ClockTimer* m_Wait;
    plat::ui::ClockTimer* m_OffsetWait;
    // The offset measurement's wait for its next trace line.
    plat::ui::ClockTimer* m_OffsetLineWait;
    CFactoryPageWindow m_Window;
    TraceSubscription m_Trace;
    HardwareTestRequest m_Test;
};
