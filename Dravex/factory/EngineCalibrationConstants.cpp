// The calibration page's constants: the shunts, DAC outputs and 2.5 V
// reference measured on the bench meter and sent as items 18, 21 and 15,
// and the cold-junction offset measured from the logger's trace lines and
// sent as item 38; and the page's item writes, one at a time.

#include "EngineCalibrationPage.h"

#include "CalibrationConstants.h"
#include "EnterTemperatureDialog.h"
#include "FactoryLog.h"
#include "FactoryReplies.h"
#include "NumberEdit.h"
#include "ReplyError.h"
#include "RetryMessageBoxDialog.h"
#include "ScaledDecimal.h"

#include "Comweave.h"
#include "plat/ui/ClockTimer.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QGuiApplication>
#include <QLineEdit>

#include <algorithm>
#include <cstring>
#include <span>

namespace {

// The hardware test commands of the constants: the DACs to their
// calibration level, the reference switched to the test point, the logger's
// readings of its reference and cold-junction sensor.
constexpr std::uint16_t kDacCalibrationTest = 0x0FE5;
constexpr std::uint16_t kReferenceTest = 0x1401;
constexpr std::uint16_t kColdJunctionTest = 0x0600;
// How long the cold-junction offset waits before it goes to the logger.
constexpr std::uint32_t kOffsetSendDelayMs = 12000;

const QString kCalibrationTitle = QStringLiteral("Calibration");

// The texts that the bench meter's readings go into, by their labels.
struct MeterReadingText {
    int id;
    const char* name;
};
constexpr MeterReadingText kMeterReadingTexts[] = {
    {CEngineCalibrationPage::IDC_DAC1_TEST_POINT, "DAC 1 Test Point"},
    {CEngineCalibrationPage::IDC_DAC1_TERMINAL_STRIP, "DAC 1 Terminal Strip"},
    {CEngineCalibrationPage::IDC_DAC2_TEST_POINT, "DAC 2 Test Point"},
    {CEngineCalibrationPage::IDC_DAC2_TERMINAL_STRIP, "DAC 2 Terminal Strip"},
    {CEngineCalibrationPage::IDC_R1, "R1 (Ohm)"},
    {CEngineCalibrationPage::IDC_R2, "R2 (Ohm)"},
    {CEngineCalibrationPage::IDC_R3, "R3 (Ohm)"},
    {CEngineCalibrationPage::IDC_2_5V_REF, "2.5V Ref"},
};

QString ReadingTextName(int id)
{
    for (const MeterReadingText& text : kMeterReadingTexts)
        if (text.id == id)
            return QString::fromLatin1(text.name);
    return {};
}

// What the box says of a voltage past the DACs' span.
QString DacVoltsRangeMessage()
{
    return QStringLiteral("Please enter a voltage from %1 to %2 V.")
        .arg(DoubleFieldText(kDacLeastVolts), DoubleFieldText(kDacGreatestVolts));
}

QString ConstantItemList(const std::vector<std::uint8_t>& items)
{
    QStringList names;
    for (std::uint8_t item : items)
        names << QString::number(item);
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

}  // namespace

// --- the calibration constants

QString CEngineCalibrationPage::Text(int id) const
{
    auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(this, id));
    return edit ? edit->text() : QString();
}

void CEngineCalibrationPage::SetText(int id, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(this, id)))
        edit->setText(text);
}

void CEngineCalibrationPage::RefuseConstant(const QString& name, const QString& text, const QString& range)
{
    plat::ui::messageBox(QStringLiteral("%1 is not a number that fits its item once scaled (%2): \"%3\".\n"
                                        "Nothing was sent.")
                             .arg(name, range, text),
                         kCalibrationTitle, plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
}

std::optional<double> CEngineCalibrationPage::ReadConstant(int id)
{
    QString refusal;
    const std::optional<double> value = ReadNumberText(Text(id), &refusal);
    if (!value)
        plat::ui::messageBox(QStringLiteral("%1 was not taken: \"%2\".\n\n%3\n\nNothing was sent.")
                                 .arg(ReadingTextName(id), Text(id), refusal),
                             kCalibrationTitle, plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
    return value;
}

void CEngineCalibrationPage::OnSend()
{
    // Every value is checked before the first item goes: a chain never
    // stops on a value of its own. The 0 of a failed reading is no value.
    const QStringList failed = FailedReadings({IDC_R1, IDC_R2, IDC_R3, IDC_DAC1_TERMINAL_STRIP, IDC_DAC1_TEST_POINT,
                                               IDC_DAC2_TERMINAL_STRIP, IDC_DAC2_TEST_POINT, IDC_2_5V_REF});
    if (!failed.isEmpty()) {
        plat::ui::messageBox(QStringLiteral("Nothing was sent: the 0 of a failed meter reading stands in %1.\n\n"
                                            "Measure again, or type the value.")
                                 .arg(failed.join(QStringLiteral(", "))),
                             kCalibrationTitle, plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        return;
    }
    const QString u16Range = QStringLiteral("0 to 65535");
    std::array<std::uint16_t, 3> shunts{};
    const int shuntIds[] = {IDC_R1, IDC_R2, IDC_R3};
    const char* const shuntNames[] = {"R1 (Ohm)", "R2 (Ohm)", "R3 (Ohm)"};
    for (std::size_t i = 0; i < shunts.size(); ++i) {
        const std::optional<double> ohms = ReadConstant(shuntIds[i]);
        if (!ohms)
            return;
        const std::optional<std::uint16_t> value = ShuntValue(*ohms);
        if (!value) {
            RefuseConstant(QString::fromLatin1(shuntNames[i]), Text(shuntIds[i]), u16Range);
            return;
        }
        shunts[i] = *value;
    }
    struct DacTexts {
        int strip;
        int point;
        const char* name;
    };
    const DacTexts dacs[] = {{IDC_DAC1_TERMINAL_STRIP, IDC_DAC1_TEST_POINT, "DAC 1 Terminal Strip / DAC 1 Test Point"},
                             {IDC_DAC2_TERMINAL_STRIP, IDC_DAC2_TEST_POINT, "DAC 2 Terminal Strip / DAC 2 Test Point"}};
    std::array<std::uint16_t, 2> dacValues{};
    for (std::size_t i = 0; i < dacValues.size(); ++i) {
        const std::optional<double> strip = ReadConstant(dacs[i].strip);
        if (!strip)
            return;
        const std::optional<double> point = ReadConstant(dacs[i].point);
        if (!point)
            return;
        const std::optional<std::uint16_t> value = DacRatioValue(*strip, *point);
        if (!value) {
            RefuseConstant(QString::fromLatin1(dacs[i].name), Text(dacs[i].strip) + " / " + Text(dacs[i].point),
                           u16Range);
            return;
        }
        dacValues[i] = *value;
    }
    const std::optional<double> volts = ReadConstant(IDC_2_5V_REF);
    if (!volts)
        return;
    const std::optional<std::uint16_t> reference = ReferenceValue(*volts);
    if (!reference) {
        RefuseConstant(QStringLiteral("2.5V Ref"), Text(IDC_2_5V_REF), u16Range);
        return;
    }
    m_DacValues = dacValues;
    m_ReferenceValue = *reference;
    SetBox(m_CalConstantsSent, false);
    m_ChainWritten.clear();
    m_ChainItem = kShuntItem;
    WriteItem(kShuntItem, shunts.data(), sizeof shunts);
}

void CEngineCalibrationPage::SendChainItem(std::uint8_t item)
{
    m_ChainItem = item;
    if (item == kDacItem)
        WriteItem(item, m_DacValues.data(), sizeof m_DacValues);
    else
        WriteItem(item, &m_ReferenceValue, sizeof m_ReferenceValue);
}

void CEngineCalibrationPage::StopChain(const QString& why)
{
    std::vector<std::uint8_t> notWritten;
    bool pending = false;
    for (std::uint8_t item : {kShuntItem, kDacItem, kReferenceItem}) {
        pending = pending || item == m_ChainItem;
        if (pending)
            notWritten.push_back(item);
    }
    Log(QStringLiteral("Calibration constants stopped: %1. Items written: %2; not written: %3")
            .arg(why, ConstantItemList(m_ChainWritten), ConstantItemList(notWritten)));
    m_ChainItem = 0;
}

void CEngineCalibrationPage::OnChainItemWritten(std::uint8_t item)
{
    m_ChainWritten.push_back(item);
    switch (item) {
    case kShuntItem:
        SendChainItem(kDacItem);
        break;
    case kDacItem:
        SendChainItem(kReferenceItem);
        break;
    default:
        m_ChainItem = 0;
        SetBox(m_CalConstantsSent, true);
        plat::ui::messageBox(QStringLiteral("Calibration Parameters Sent"), QGuiApplication::applicationDisplayName(),
                             plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
        break;
    }
}

void CEngineCalibrationPage::LogItemError(int item, const CReplyMessage& reply)
{
    const ReplyError error = ReadReplyError(reply);
    if (item == kGainOffsetItem)
        Log(QString::asprintf("Error (%04X) writing the calibration array: ", unsigned{error.code}) + error.text);
    else
        Log(QString::asprintf("Error (%04X) writing item %d: ", unsigned{error.code}, item) + error.text);
}

// --- the item writes, one at a time

void CEngineCalibrationPage::WriteItem(std::uint8_t item, const void* data, std::size_t size)
{
    ItemWrite write{item, std::vector<std::uint8_t>(size)};
    std::memcpy(write.bytes.data(), data, size);
    m_Writes.push_back(std::move(write));
    SendNextWrite();
}

void CEngineCalibrationPage::SendNextWrite()
{
    while (m_WriteAwaiting == 0 && !m_Writes.empty()) {
        const ItemWrite write = std::move(m_Writes.front());
        m_Writes.pop_front();
        int result = TS_COMM_UNINITIALIZED;
        if (SendFactoryRequest(m_pSession, this, [&] {
                return result = CxCfSet(m_Window.Handle(), 1, write.item, write.bytes.data(),
                                        static_cast<int>(write.bytes.size()));
            }))
            m_WriteAwaiting = write.item;
        else
            OnWriteNotSent(write.item, result);
    }
}

void CEngineCalibrationPage::OnItemWritten(const CReplyMessage& reply)
{
    // No write awaits a reply: one that timed out answers late.
    if (m_WriteAwaiting == 0)
        return;
    // An error reply names no item, and an empty one acknowledges the item
    // just sent: either answers the one write awaiting its reply. A reply
    // that names another item answers none.
    if (!reply.IsErrorReply()) {
        const auto read = ReadFactoryItemReply(std::span<const std::uint8_t>(reply.m_pData, reply.m_DataSize));
        const bool answers = read ? read->item == m_WriteAwaiting : reply.m_DataSize == 0;
        if (!answers)
            return;
    }
    OnWriteAnswered(m_WriteAwaiting, &reply);
}

void CEngineCalibrationPage::OnWriteAnswered(std::uint8_t item, const CReplyMessage* reply)
{
    m_WriteAwaiting = 0;
    const bool refused = reply && reply->IsErrorReply();
    if (refused)
        LogItemError(item, *reply);
    switch (item) {
    case kGainOffsetItem:
        if (!reply)
            Log(QStringLiteral("The calibration array (item 37) was not answered: it may not be written"));
        SetBox(m_CalArraySent, reply && !refused);
        break;
    case kCjcOffsetItem:
        if (!reply)
            Log(QStringLiteral("The CJC offset (item 38) was not answered: it may not be written"));
        if (reply && !refused)
            plat::ui::messageBox(QStringLiteral("CJC Offset Sent"), QGuiApplication::applicationDisplayName(),
                                 plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
        break;
    default:
        if (item != m_ChainItem)
            break;
        if (!reply)
            StopChain(QString::asprintf("item %d was not answered", item));
        else if (refused)
            StopChain(QString::asprintf("item %d was refused", item));
        else
            OnChainItemWritten(item);
        break;
    }
    SendNextWrite();
}

void CEngineCalibrationPage::OnWriteNotSent(std::uint8_t item, int result)
{
    switch (item) {
    case kGainOffsetItem:
        Log(QString::asprintf("The calibration array could not be sent (%d)", result));
        break;
    case kCjcOffsetItem:
        Log(QString::asprintf("The CJC offset (item 38) could not be sent (%d)", result));
        break;
    default:
        if (item == m_ChainItem)
            StopChain(QString::asprintf("item %d could not be sent (%d)", item, result));
        break;
    }
}

// --- the DACs, the reference and the shunts on the bench meter

void CEngineCalibrationPage::OnManuallySetDacs()
{
    QString refusal;
    const std::optional<double> volts = ReadNumberText(Text(IDC_DAC_VOLTS), &refusal);
    const std::optional<std::uint8_t> level = volts ? ManualDacLevel(*volts) : std::nullopt;
    if (!level) {
        if (volts)
            refusal = DacVoltsRangeMessage();
        plat::ui::messageBox(QStringLiteral("The DAC voltage was not taken: \"%1\".\n\n%2")
                                 .arg(Text(IDC_DAC_VOLTS), refusal),
                             kCalibrationTitle, plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        return;
    }
    SendDacCommand(static_cast<std::uint16_t>(kDacLevelTest + *level), {});
}

void CEngineCalibrationPage::SendDacCommand(std::uint16_t command, std::function<void()> acknowledged)
{
    // Driven once the logger has taken the command: a refusal or time-out
    // (told in its box) drove nothing. Until its answer comes it may have.
    if (m_Test.Send(m_Window.Handle(), command, std::move(acknowledged), {}, [this](bool taken) {
            --m_DacCommandsUnanswered;
            m_bDacUsed = m_bDacUsed || taken;
        }))
        ++m_DacCommandsUnanswered;
}

void CEngineCalibrationPage::SetReading(int id, double reading, bool failed)
{
    SetText(id, DoubleFieldText(reading));
    if (failed)
        m_FailedReadings.insert(id);
    else
        m_FailedReadings.erase(id);
}

QStringList CEngineCalibrationPage::FailedReadings(std::initializer_list<int> ids) const
{
    QStringList names;
    for (const MeterReadingText& text : kMeterReadingTexts)
        if (m_FailedReadings.count(text.id) && std::find(ids.begin(), ids.end(), text.id) != ids.end())
            names << QString::fromLatin1(text.name);
    return names;
}

bool CEngineCalibrationPage::AskAndRead(const char* message, int id, const QString& step)
{
    // The answer says nothing more: the operator connects the meter.
    AskOperator(QString::fromLatin1(message), kCalibrationTitle, false);
    const double reading = m_Meter.ReadMeter(step);
    if (m_Meter.GivenUp())
        return false;
    SetReading(id, reading, m_Meter.ReadingFailed());
    return !m_Meter.ReadingFailed();
}

void CEngineCalibrationPage::OnCalibrateDac()
{
    // Without a meter nothing is driven, asked or written.
    if (!m_Meter.Ready())
        return;
    SetBox(m_DacTested, false);
    SendDacCommand(kDacCalibrationTest, [this] { ReadDacs(); });
}

void CEngineCalibrationPage::ReadDacs()
{
    struct DacPoint {
        const char* message;
        int id;
        const char* name;
    };
    static constexpr DacPoint kPoints[] = {
        {"Connect meter to  DAC A Test Point and click Ok", IDC_DAC1_TEST_POINT, "DAC A Test Point"},
        {"Connect meter to  DAC A Terminal Strip and click Ok", IDC_DAC1_TERMINAL_STRIP, "DAC A Terminal Strip"},
        {"Connect meter to  DAC B Test Point and click Ok", IDC_DAC2_TEST_POINT, "DAC B Test Point"},
        {"Connect meter to  DAC B Terminal Strip and click Ok", IDC_DAC2_TERMINAL_STRIP, "DAC B Terminal Strip"},
    };
    // The four go into their texts together: a ratio is never worked out
    // from one reading of this press and one of before.
    std::array<double, std::size(kPoints)> readings{};
    for (std::size_t i = 0; i < readings.size(); ++i) {
        // The answer says nothing more: the operator connects the meter.
        AskOperator(QString::fromLatin1(kPoints[i].message), kCalibrationTitle, false);
        readings[i] = m_Meter.ReadMeter(QStringLiteral("Calibrate DAC, %1").arg(kPoints[i].name),
                                        QStringLiteral("nothing is measured further and the DAC texts stay as they were"));
        if (m_Meter.GivenUp() || m_Meter.ReadingFailed())
            return;
    }
    for (std::size_t i = 0; i < readings.size(); ++i)
        SetReading(kPoints[i].id, readings[i], false);
    SetBox(m_DacTested, true);
}

void CEngineCalibrationPage::OnMeasureReference()
{
    // Without a meter the logger is not asked for its reference; the text
    // holds the 0 of a reading that could not be taken.
    if (!m_Meter.Ready()) {
        SetReading(IDC_2_5V_REF, 0, true);
        return;
    }
    // Not taken, the press has no reading: whatever the text held is not
    // this press's, and goes.
    m_Test.Send(m_Window.Handle(), kReferenceTest, [this] { ReadReference(); }, [this] {
        SetText(IDC_2_5V_REF, QString());
        m_FailedReadings.erase(IDC_2_5V_REF);
    });
}

void CEngineCalibrationPage::ReadReference()
{
    const bool setUp = m_Meter.SetupMeterVolts() == 0;
    if (m_Meter.GivenUp())
        return;
    // A set-up that failed and said so ends the step, with 0 as a failed
    // reading would: the reading would only say it again.
    if (!setUp && m_Meter.FailureTold()) {
        SetReading(IDC_2_5V_REF, 0, true);
        return;
    }
    AskAndRead("Connect meter to  2.5V Reference  and click Ok", IDC_2_5V_REF, QStringLiteral("Measure Reference"));
}

void CEngineCalibrationPage::OnMeasureShunts()
{
    struct Shunt {
        const char* message;
        int id;
        const char* name;
    };
    static constexpr Shunt kShunts[] = {
        {"Connect meter to  R1 and click Ok", IDC_R1, "R1"},
        {"Connect meter to  R2t and click Ok", IDC_R2, "R2"},
        {"Connect meter to R3 and click Ok", IDC_R3, "R3"},
    };
    if (!m_Meter.Ready())
        return;
    if (m_Meter.ConfigureVolts() != 0 && !m_Meter.GivenUp() && m_Meter.FailureTold()) {
        for (const Shunt& shunt : kShunts)
            SetReading(shunt.id, 0, true);
        return;
    }
    if (m_Meter.GivenUp())
        return;
    for (const Shunt& shunt : kShunts) {
        AskAndRead(shunt.message, shunt.id, QStringLiteral("Measure Shunts, %1").arg(shunt.name));
        if (m_Meter.GivenUp())
            return;
    }
    m_Meter.SetupMeterVolts();
}

// --- the cold-junction offset

bool CEngineCalibrationPage::IsOffsetWaiting() const
{
    return m_OffsetWait->isActive();
}

bool CEngineCalibrationPage::RefuseOffsetWithoutReference()
{
    if (FailedReadings({IDC_2_5V_REF}).isEmpty())
        return false;
    plat::ui::messageBox(QStringLiteral("The offset cannot be measured: the 0 of a failed meter reading stands in "
                                        "2.5V Ref.\n\n"
                                        "Nothing was sent. Measure the reference again, or type its value."),
                         QStringLiteral("Measure Offset"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
    return true;
}

void CEngineCalibrationPage::OnMeasureOffset()
{
    // The offset is worked out from the reference.
    if (RefuseOffsetWithoutReference())
        return;
    // The page takes no trace lines once a DAC has been driven: the
    // measurement could never end.
    if (m_bDacUsed) {
        plat::ui::messageBox(QStringLiteral("The offset cannot be measured: a DAC has been driven on this page "
                                            "(\"Calibrate DAC\" or \"Manually Set DACs\"), and from then on the "
                                            "page takes no trace lines from the logger.\n\n"
                                            "Nothing was sent. Open the production sheet again to measure the "
                                            "offset."),
                             QStringLiteral("Measure Offset"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        return;
    }
    // A DAC command the logger has not answered may drive a DAC while the
    // lines are awaited.
    if (m_DacCommandsUnanswered > 0) {
        plat::ui::messageBox(QStringLiteral("The offset cannot be measured yet: the logger has not answered a DAC "
                                            "command of this page (\"Calibrate DAC\" or \"Manually Set DACs\"), "
                                            "and a DAC it drives stops the page from taking trace lines.\n\n"
                                            "Nothing was sent. Measure the offset once the logger has answered."),
                             QStringLiteral("Measure Offset"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        return;
    }
    // No temperature is asked for a measurement the logger cannot make.
    if (!FactoryLinkReady(m_pSession, this))
        return;
    CEnterTemperatureDialog dialog(m_ActualTemperature, this);
    // Without a temperature there is nothing to measure against.
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetText(IDC_ACTUAL_TEMPERATURE, QString::asprintf("%f", double{m_ActualTemperature}));
    m_OffsetWait->stop();
    m_ReferenceReading.clear();
    if (!m_Trace.Start(m_Window.Handle(), this)) {
        Log(QStringLiteral("The logger's trace text could not be asked for: no offset measured"));
        return;
    }
    // The logger's readings are its cold-junction test's only once it has
    // taken the command: without it the measurement ends (its box said why).
    m_bMeasuringOffset = true;
    if (!m_Test.Send(m_Window.Handle(), kColdJunctionTest, {}, [this] { EndOffsetMeasurement(); })) {
        EndOffsetMeasurement();
        return;
    }
    m_OffsetLineWait->start(kTraceLineTimeoutMs);
}

void CEngineCalibrationPage::OnTraceLine(const std::string& line)
{
    if (!m_bMeasuringOffset || m_bDacUsed)
        return;
    const OffsetTraceLine read = ReadOffsetTraceLine(line);
    if (read.kind == OffsetTraceLine::Kind::Reference) {
        m_ReferenceReading = read.value;
        m_OffsetLineWait->start(kTraceLineTimeoutMs);
    } else if (read.kind == OffsetTraceLine::Kind::Cjc) {
        CompleteOffset(read.value);
    }
}

void CEngineCalibrationPage::OnOffsetLinesMissing()
{
    if (!m_bMeasuringOffset)
        return;
    EndOffsetMeasurement();
    ReportNoTraceAnswer(QStringLiteral("Measure Offset"), this);
}

void CEngineCalibrationPage::EndOffsetMeasurement()
{
    m_bMeasuringOffset = false;
    m_OffsetLineWait->stop();
    m_OffsetWait->stop();
    m_Trace.End();
}

void CEngineCalibrationPage::CompleteOffset(const std::string& cjcReading)
{
    // Lines after this one change nothing.
    m_bMeasuringOffset = false;
    m_OffsetLineWait->stop();
    // The reference may have been measured anew meanwhile, and failed.
    if (RefuseOffsetWithoutReference()) {
        EndOffsetMeasurement();
        return;
    }
    // The reference as typed or measured; the logger's readings as its
    // trace lines write them.
    QString refusal;
    const std::optional<double> reference = ReadNumberText(Text(IDC_2_5V_REF), &refusal);
    const std::optional<double> referenceReading = ParseFiniteDecimal(m_ReferenceReading);
    const std::optional<double> cjc = ParseFiniteDecimal(cjcReading);
    std::optional<ColdJunction> result;
    if (reference && referenceReading && cjc)
        result = ComputeColdJunction(*reference, *referenceReading, *cjc, m_ActualTemperature);
    if (!result) {
        EndOffsetMeasurement();
        plat::ui::messageBox(QStringLiteral("The CJC offset cannot be computed from 2.5V Ref \"%1\", the logger's "
                                            "\"2.5 V\" reading \"%2\" and its \"Cjc\" reading \"%3\".%4\n"
                                            "Nothing was sent.")
                                 .arg(Text(IDC_2_5V_REF), QString::fromStdString(m_ReferenceReading),
                                      QString::fromStdString(cjcReading),
                                      reference ? QString() : QStringLiteral("\n\n2.5V Ref: %1\n").arg(refusal)),
                             kCalibrationTitle, plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        return;
    }
    SetText(IDC_CJC_OFFSET, QString::asprintf("%f", result->offset));
    SetText(IDC_LOGGER_TEMPERATURE, QString::asprintf("%f", result->loggerTemperature));
    const std::optional<std::int16_t> value = CjcOffsetValue(Text(IDC_CJC_OFFSET).toStdString());
    if (!value) {
        EndOffsetMeasurement();
        RefuseConstant(QStringLiteral("Offset"), Text(IDC_CJC_OFFSET), QStringLiteral("-32768 to 32767"));
        return;
    }
    m_OffsetValue = *value;
    m_OffsetWait->start(kOffsetSendDelayMs);
}

void CEngineCalibrationPage::SendOffset()
{
    WriteItem(kCjcOffsetItem, &m_OffsetValue, sizeof m_OffsetValue);
    m_Trace.End();
}
