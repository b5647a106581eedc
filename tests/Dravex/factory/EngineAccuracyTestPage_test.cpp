// The engine accuracy test page offscreen, in the production sheet, against
// the logger peer (over loopback TCP, and once over a pseudo-terminal) and
// the meter peer, on the manual clock, with the operator's answers
// scripted: whole positive, negative and 3.2 V runs, the Retry rules, a
// single test, Cancel at each kind of prompt, and the faults: a run that
// would not end after the last range, error replies, a gain of 0, a meter
// reading that failed, and a signal the logger does not drive or a request
// that cannot go out (the run stops there, uncounted).

#include "EngineAccuracyTestPage.h"

#include "MeterClockDriver.h"
#include "MeterTestSupport.h"
#include "PasswordDialogTestSupport.h"
#include "ProductionPropertySheet.h"
#include "RetryMessageBoxDialog.h"
#include "Screenshot.h"
#include "TypedNumberCases.h"
#include "UserLocale.h"

#include "loggersim/MessageCodes.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using AccuracyTestPage = CEngineAccuracyTestPage;
using loggersim::LoggerModel;
using metersim::MeterFunction;
using plat::ui::kWizardBack;
using plat::ui::kWizardNext;
using ChannelRange = LoggerModel::ChannelRange;

const QString kAiA = QStringLiteral("Set Analog Channel to Input to AI_A");
const QString kAiB = QStringLiteral("Set Analog Channel to Input to AI_B");
const QString kAiC = QStringLiteral("Set Analog Channel to Input to AI_C");
const QString kTwoMillivolts = QStringLiteral("Set Negative input voltage to 2mV and click ok");
const QString kSecondDivider = QStringLiteral("*********************************************\n"
                                              "Set the 8K and the second 3Kdivider switches to IN\n"
                                              " Set the 0k and the first 3K switches to OUT");
const QString kAccuracyFailed = QStringLiteral("************* Error - Test Failed! **********");

QString NegativeVoltage(int range)
{
    const char* const volts[] = {"1.2VDC", "600mV", "300mV", "120mV", "60mV", "45mV", "35mV", "10mV"};
    return QStringLiteral("Set Negative input voltage to %1 and click ok").arg(QLatin1String(volts[range]));
}

// A table whose channel A gain is 2 (the logger reads twice the meter) and
// channel B gain 1, offsets 0: every adjusted value is exact in binary.
GainOffsetTable ExactTable()
{
    GainOffsetTable table;
    for (int r = 0; r < 8; ++r) {
        table.SetEntry(0, r, {1000, 0});
        table.SetEntry(1, r, {500, 0});
    }
    return table;
}

class EngineAccuracyTest : public logintest::PasswordDialogTest {
protected:
    // Without connecting, the link is never started.
    explicit EngineAccuracyTest(bool overPty = false, bool connect = true) : m_OverPty(overPty), m_Connect(connect) {}

    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        if (!m_Connect) {
        } else if (m_OverPty) {
            ASSERT_NO_FATAL_FAILURE(ConnectOverPty());
        } else {
            ASSERT_NO_FATAL_FAILURE(Connect());
        }
        ASSERT_TRUE(meter.ListenTcp());
        ASSERT_TRUE(meterFolder.UsePeerTcp(meter));
        SetLoggerTable(ExactTable());
        ExactReadings(0.5f);
        m_Sheet = std::make_unique<CProductionPropertySheet>(FactoryServices{&session});
        m_Sheet->show();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(m_Sheet->Next());
        ASSERT_EQ(m_Sheet->Sheet()->ActivePage(), &Accuracy());
        peer.ClearRequests();
        peer.SetRequestObserver([this](const loggersim::ReceivedRequest& r) {
            if (r.attempt != 1 || (r.code != loggersim::TSM_HTEST && r.code != loggersim::TSM_READCAL))
                return;
            const std::lock_guard lock(m_StampMutex);
            m_Stamps.emplace_back(r.code, clock.nowMs());
        });
    }
    void TearDown() override
    {
        peer.SetRequestObserver({});
        m_Sheet.reset();
        PasswordDialogTest::TearDown();
    }

    AccuracyTestPage& Accuracy() { return *m_Sheet->EngineAccuracy(); }
    template <class T = QWidget>
    T* Control(int id)
    {
        auto* c = qobject_cast<T*>(plat::ui::findControl(&Accuracy(), id));
        EXPECT_NE(c, nullptr) << "control " << id;
        return c;
    }
    void Click(int id) { Control<QAbstractButton>(id)->click(); }
    QString LogText() { return Control<QPlainTextEdit>(AccuracyTestPage::IDC_LOG)->toPlainText(); }
    QStringList LogLines() { return LogText().split(QLatin1Char('\n')); }
    int CountLines(const QString& text)
    {
        int n = 0;
        for (const QString& line : LogLines())
            n += line == text ? 1 : 0;
        return n;
    }
    int CountLinesStarting(const QString& start)
    {
        int n = 0;
        for (const QString& line : LogLines())
            n += line.startsWith(start) ? 1 : 0;
        return n;
    }
    // The log's lines from the last one that is text, backwards.
    QStringList LastLines(int count)
    {
        QStringList lines = LogLines();
        while (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines.mid(std::max<qsizetype>(0, lines.size() - count));
    }

    void SetLoggerTable(const GainOffsetTable& table)
    {
        const auto bytes = table.Bytes();
        peer.WithModel([&](LoggerModel& m) { m.SetConfigBytes(37, {bytes.begin(), bytes.end()}); });
    }
    // Every input reads value on the meter; the logger's channel A twice
    // that, channels B and C the value itself.
    void ExactReadings(float value)
    {
        meter.SetReading(MeterFunction::VoltsDc, value);
        peer.WithModel([value](LoggerModel& m) {
            m.calibratedReadings.clear();
            for (std::uint8_t r = 0; r < 8; ++r) {
                m.calibratedReadings[{0, r}] = {2 * value};
                m.calibratedReadings[{1, r}] = {value};
            }
            m.calibratedReadings[{2, 9}] = {value};
        });
    }

    // Events until done() holds, the page's settling waits passed on the
    // clock as they come: each once the peer has seen what was sent before
    // it (a round trip behind it), so that the peer sees the wait. The limit
    // only guards against a hang of a whole run (up to 15 s of real time in
    // the sanitizers' build among eight tests on two busy cores).
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 4min)
    {
        return PumpUntil(
            [&] {
                if (Accuracy().IsWaiting()) {
                    EXPECT_TRUE(peertest::RoundTrip());
                    clock.advance(1000);
                }
                return done();
            },
            limit);
    }
    // Until the log holds count lines of text, and no reply is on its way.
    bool RunUntilLines(const QString& text, int count = 1)
    {
        return RunUntil([&] { return CountLines(text) >= count; }) && peertest::RoundTrip();
    }

    // The requests of a code the peer received, each once.
    std::vector<loggersim::ReceivedRequest> FirstSent(std::uint16_t code) const
    {
        std::vector<loggersim::ReceivedRequest> sent;
        for (const auto& r : peer.Requests())
            if (r.code == code && r.attempt == 1)
                sent.push_back(r);
        return sent;
    }
    std::vector<ChannelRange> Readings() const
    {
        std::vector<ChannelRange> readings;
        for (const auto& r : FirstSent(loggersim::TSM_READCAL))
            readings.emplace_back(r.payload.at(0), r.payload.at(1));
        return readings;
    }
    std::vector<std::uint16_t> TestCommands() const
    {
        std::vector<std::uint16_t> commands;
        for (const auto& r : FirstSent(loggersim::TSM_HTEST))
            commands.push_back(static_cast<std::uint16_t>(r.payload.at(0) << 8 | r.payload.at(1)));
        return commands;
    }
    std::vector<std::pair<std::uint16_t, std::int64_t>> Stamps()
    {
        const std::lock_guard lock(m_StampMutex);
        return m_Stamps;
    }

    // The prompts since index from, as their texts.
    QStringList PromptTexts(std::size_t from = 0) const
    {
        QStringList texts;
        for (std::size_t i = from; i < prompts.Prompts().size(); ++i)
            texts << prompts.Prompts()[i].message;
        return texts;
    }
    void Script(std::initializer_list<int> answers)
    {
        for (int a : answers)
            prompts.ScriptAnswer(a);
    }
    void SingleTest(const QString& range, const QString& input)
    {
        Control<QLineEdit>(AccuracyTestPage::IDC_RANGE)->setText(range);
        Control<QLineEdit>(AccuracyTestPage::IDC_INPUT_TYPE)->setText(input);
        Click(AccuracyTestPage::IDC_RUN_SINGLE_TEST);
    }

    // Presses each way a run starts (a single test of range 2 from input 1).
    void StartEachRun(const std::function<void()>& check)
    {
        for (int button : {AccuracyTestPage::IDC_TEST_POSITIVE, AccuracyTestPage::IDC_TEST_NEGATIVE,
                           AccuracyTestPage::IDC_TEST_3V_POSITIVE, AccuracyTestPage::IDC_RUN_SINGLE_TEST}) {
            SCOPED_TRACE(button);
            boxes.clear();
            if (button == AccuracyTestPage::IDC_RUN_SINGLE_TEST)
                SingleTest("2", "1");
            else
                Click(button);
            check();
        }
    }
    std::size_t MeterReadings()
    {
        EXPECT_TRUE(driver.AllHandled());
        const std::vector<std::string> lines = meter.Lines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "READ?\n"));
    }
    void ExpectBoxesAllChecked()
    {
        for (int id : {AccuracyTestPage::IDC_POSITIVE_COMPLETE, AccuracyTestPage::IDC_NEGATIVE_COMPLETE,
                       AccuracyTestPage::IDC_3V_POSITIVE_COMPLETE})
            EXPECT_TRUE(Control<QCheckBox>(id)->isChecked()) << id;
    }

    const bool m_OverPty;
    const bool m_Connect;
    MeterSettingsFolder meterFolder;
    metersim::MeterPeer meter;
    MeterClockDriver driver{clock, meter};
    OperatorPromptRecorder prompts;
    std::unique_ptr<CProductionPropertySheet> m_Sheet;
    std::mutex m_StampMutex;
    std::vector<std::pair<std::uint16_t, std::int64_t>> m_Stamps;
};

class EngineAccuracyRoadTest : public EngineAccuracyTest, public ::testing::WithParamInterface<bool> {
protected:
    EngineAccuracyRoadTest() : EngineAccuracyTest(GetParam()) {}
};

TEST_P(EngineAccuracyRoadTest, APositiveRunMeasuresEveryRangeAndEndsAfterTheLast)
{
    // Each range's high signal 2^-r V and low signal (r + 1) / 256 V; the
    // meter reads a discarded value first each time.
    auto high = [](int r) { return 1.0f / static_cast<float>(1 << r); };
    auto low = [](int r) { return static_cast<float>(r + 1) / 256; };
    peer.WithModel([&](LoggerModel& m) {
        for (std::uint8_t r = 0; r < 8; ++r) {
            m.calibratedReadings[{0, r}] = {2 * high(r), 2 * low(r)};
            m.calibratedReadings[{1, r}] = {high(r), low(r)};
        }
    });
    for (int r = 0; r < 8; ++r)
        for (float v : {high(r), low(r), high(r), low(r)}) {
            meter.QueueReading(MeterFunction::VoltsDc, 9.0);
            meter.QueueReading(MeterFunction::VoltsDc, v);
        }

    Click(AccuracyTestPage::IDC_TEST_POSITIVE);
    ASSERT_TRUE(RunUntilLines("All Tests Complete"));
    EXPECT_EQ(Accuracy().Range(), kAccuracyRangeDone);
    EXPECT_EQ(LastLines(2), (QStringList{"All Tests Complete", "Zero Errors Found"}));
    EXPECT_TRUE(boxes.boxes().empty());

    // The prompts: the divider setup, then AI_A (Retry from the second on)
    // and AI_B for each range, the second divider setting before range 6.
    QStringList expected{"Set both 3k divider switches to IN\n Set the 0k and 8k switches to OUT\n"
                         " Set the Polarity to POS"};
    for (int r = 0; r < 8; ++r) {
        if (r == 6)
            expected << kSecondDivider;
        expected << kAiA << kAiB;
    }
    EXPECT_EQ(PromptTexts(), expected);
    for (const auto& p : prompts.Prompts()) {
        const bool retry = p.message == kAiB || (p.message == kAiA && &p != &prompts.Prompts()[1]);
        EXPECT_EQ(p.retry, retry) << p.message.toStdString();
        EXPECT_EQ(p.caption, p.message.startsWith("Set Analog") ? "Accuracy Test" : "Divider Setup");
    }

    // The logger: the table, then for each input its signal and, 1000 ms
    // later, its calibrated reading.
    const auto tableReads = FirstSent(loggersim::TSM_CFGET);
    ASSERT_EQ(tableReads.size(), 1u);
    EXPECT_EQ(tableReads[0].payload, (std::vector<std::uint8_t>{0, 37}));
    const std::uint16_t hi[] = {0x0F5F, 0x0F2D, 0x0F17, 0x0F09, 0x0F04, 0x0F03, 0x0F0D, 0x0F04};
    const std::uint16_t lo[] = {0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F01, 0x0F01};
    std::vector<std::uint16_t> commands;
    std::vector<ChannelRange> readings;
    for (std::uint8_t r = 0; r < 8; ++r) {
        commands.insert(commands.end(), {hi[r], lo[r], hi[r], lo[r]});
        readings.insert(readings.end(), {{0, r}, {0, r}, {1, r}, {1, r}});
    }
    EXPECT_EQ(TestCommands(), commands);
    EXPECT_EQ(Readings(), readings);
    const auto stamps = Stamps();
    ASSERT_EQ(stamps.size(), 64u);
    for (std::size_t i = 0; i < stamps.size(); i += 2) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stamps[i].first, loggersim::TSM_HTEST);
        EXPECT_EQ(stamps[i + 1].first, loggersim::TSM_READCAL);
        EXPECT_GE(stamps[i + 1].second - stamps[i].second, 1000);
    }

    // Every comparison exact, and logged in full.
    EXPECT_EQ(CountLines("Error= 0.000000%"), 32);
    EXPECT_EQ(CountLines("Test PASSES!"), 32);
    EXPECT_EQ(CountLines(kAccuracyFailed), 0);
    EXPECT_EQ(CountLines(QString(119, QLatin1Char('*'))), 32);
    EXPECT_EQ(CountLines("Zero Errors Found"), 9) << "after the start, after each range";
    const QString text = LogText();
    EXPECT_TRUE(text.contains("0 gain: 1000   1000   1000   1000   1000   1000   1000   1000   \n"
                              "0 offset: 0   0   0   0   0   0   0   0   \n\n"
                              "1 gain: 500   500   500   500   500   500   500   500   \n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\n\n" + QString(119, QLatin1Char('*')) +
                              "\nStarting Test:   Range= -1.2V to 2V       InputType=Ch A Hi      Test Type=AB Pos\n"
                              "Zero Errors Found\n"
                              "MeterVal =1.000000  Gain = 2.000000 Offset=0.000000 AdjustedLoggerValue = 1.000000\n"
                              "Error= 0.000000%\nTest PASSES!\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Starting Test:   Range= -10mV to 20mV       InputType=Ch B Lo      Test Type=AB Pos\n"
                              "MeterVal =0.031250  Gain = 1.000000 Offset=0.000000 AdjustedLoggerValue = 0.031250\n"))
        << text.toStdString();
    EXPECT_EQ(CountLinesStarting("Starting Test:   Range= -35 mV to 60mV       InputType=Ch B Hi"), 1);
    if (!m_OverPty) {
        EXPECT_FALSE(SaveScreenshot(*m_Sheet, QStringLiteral("factory-engine-accuracy")).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, EngineAccuracyRoadTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Pty" : "Tcp"; });

TEST_F(EngineAccuracyTest, ANegativeRunAsksForEachVoltageAndEndsAfterTheLastRange)
{
    Click(AccuracyTestPage::IDC_TEST_NEGATIVE);
    ASSERT_TRUE(RunUntilLines("All Tests Complete"));
    EXPECT_EQ(LastLines(2), (QStringList{"All Tests Complete", "Zero Errors Found"}));

    QStringList expected{"Set both 3k divider switches to IN\n Set the 0k and 8k switches to OUT\n"
                         " Set the Polarity to NEG"};
    for (int r = 0; r < 8; ++r) {
        if (r == 6)
            expected << kSecondDivider;
        expected << kAiA << NegativeVoltage(r) << kTwoMillivolts << kAiB << NegativeVoltage(r) << kTwoMillivolts;
    }
    EXPECT_EQ(PromptTexts(), expected);
    for (const auto& p : prompts.Prompts()) {
        if (p.message.startsWith("Set Negative")) {
            EXPECT_EQ(p.retry, p.message == kTwoMillivolts) << p.message.toStdString();
        }
    }
    EXPECT_TRUE(TestCommands().empty()) << "the operator applies the voltages";
    EXPECT_EQ(Readings().size(), 32u);
    EXPECT_EQ(CountLinesStarting("Starting Test:   Range= "), 32);
    EXPECT_EQ(CountLines("Test PASSES!"), 32);
    EXPECT_TRUE(LogLines().contains(
        "Starting Test:   Range= -45 to 80mV       InputType=Ch A Lo      Test Type=AB Neg"));
    EXPECT_TRUE(
        LogLines().contains("MeterVal =0.500000  Gain = 2.000000 Offset=0.000000 AdjustedLoggerValue = 0.500000"));
}

TEST_F(EngineAccuracyTest, The3VRunMeasuresChannelCHighAndLowAtThe3VRange)
{
    peer.WithModel([](LoggerModel& m) { m.calibratedReadings[{2, 9}] = {2.5f, 0.0625f}; });
    for (double v : {2.5, 0.0625}) {
        meter.QueueReading(MeterFunction::VoltsDc, 7.0);
        meter.QueueReading(MeterFunction::VoltsDc, v);
    }
    Click(AccuracyTestPage::IDC_TEST_3V_POSITIVE);
    ASSERT_TRUE(RunUntil([&] { return CountLines("Test PASSES!") == 2; }));
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_EQ(Accuracy().Range(), kAccuracyRangeDone);
    EXPECT_EQ(PromptTexts(), QStringList{"Set the 8K and the second 3Kdivider switches to IN\n"
                                         " Set the 0k and the first 3K switches to OUT\n Set the Polarity to POS"});
    EXPECT_EQ(prompts.Prompts()[0].caption, "Divider Setup");
    EXPECT_FALSE(prompts.Prompts()[0].retry);
    EXPECT_EQ(FirstSent(loggersim::TSM_CFGET).size(), 1u);
    EXPECT_EQ(TestCommands(), (std::vector<std::uint16_t>{0x0F4F, 0x0F03}));
    EXPECT_EQ(Readings(), (std::vector<ChannelRange>{{2, 9}, {2, 9}}));
    const QStringList log = LogLines();
    EXPECT_TRUE(log.contains("Starting Test:   Range= 3V       InputType=Ch C Hi      Test Type=C Pos"));
    EXPECT_TRUE(log.contains("Starting Test:   Range= 3V       InputType=Ch C Lo      Test Type=C Pos"));
    EXPECT_TRUE(log.contains("MeterVal =2.500000  Gain = 1.000000 Offset=0.000000 AdjustedLoggerValue = 2.500000"));
    EXPECT_TRUE(log.contains("MeterVal =0.062500  Gain = 1.000000 Offset=0.000000 AdjustedLoggerValue = 0.062500"));
    // The run ends with its last input; the count came after the first.
    EXPECT_EQ(LastLines(1), QStringList{"Test PASSES!"});
    EXPECT_EQ(CountLines("Zero Errors Found"), 1);
    EXPECT_EQ(CountLines("All Tests Complete"), 0);
}

TEST_F(EngineAccuracyTest, RetryOnAIAOfAPositiveRunMeasuresChannelBOfTheRangeBeforeAgain)
{
    // Ranges 0 to 2, then Retry on AI_A of range 3.
    Script({kOperatorOk, kOperatorOk, kOperatorOk, kOperatorOk, kOperatorOk, kOperatorOk, kOperatorOk,
            kOperatorRetry});
    Click(AccuracyTestPage::IDC_TEST_POSITIVE);
    ASSERT_TRUE(RunUntilLines("All Tests Complete"));

    // Ch B Hi and Ch B Lo of range 2 again, without AI_B, then range 3 from
    // its AI_A prompt.
    std::vector<ChannelRange> expected;
    for (std::uint8_t r = 0; r < 8; ++r) {
        expected.insert(expected.end(), {{0, r}, {0, r}, {1, r}, {1, r}});
        if (r == 2)
            expected.insert(expected.end(), {{1, 2}, {1, 2}});
    }
    EXPECT_EQ(Readings(), expected);
    const QStringList asked = PromptTexts(1);
    ASSERT_GE(asked.size(), 9);
    EXPECT_EQ(asked.mid(0, 9), (QStringList{kAiA, kAiB, kAiA, kAiB, kAiA, kAiB, kAiA, kAiA, kAiB}));
    EXPECT_TRUE(prompts.Prompts()[7].retry);
    EXPECT_EQ(CountLinesStarting("Starting Test:   Range= -300mV to 500mV       InputType=Ch B Hi"), 2);
    // No error count between range 2 again and range 3.
    EXPECT_EQ(CountLines("Zero Errors Found"), 9);
    EXPECT_EQ(LastLines(2), (QStringList{"All Tests Complete", "Zero Errors Found"}));
}

TEST_F(EngineAccuracyTest, RetryOnAIAOfTheLastRangeEndsTheRunAfterItsChannelB)
{
    // Ranges 0 to 6 (with the second divider setting), then Retry on AI_A
    // of range 7: channel B of range 7 is measured, and the run ends there
    // with its count, back step or not.
    for (int i = 0; i < 1 + 6 * 2 + 1 + 2; ++i)
        prompts.ScriptAnswer(kOperatorOk);
    prompts.ScriptAnswer(kOperatorRetry);
    Click(AccuracyTestPage::IDC_TEST_POSITIVE);
    ASSERT_TRUE(RunUntilLines("All Tests Complete"));
    EXPECT_EQ(PromptTexts().back(), kAiA);
    EXPECT_TRUE(prompts.Prompts().back().retry);
    std::vector<ChannelRange> expected;
    for (std::uint8_t r = 0; r < 7; ++r)
        expected.insert(expected.end(), {{0, r}, {0, r}, {1, r}, {1, r}});
    expected.insert(expected.end(), {{1, 7}, {1, 7}});
    EXPECT_EQ(Readings(), expected);
    EXPECT_EQ(LastLines(2), (QStringList{"All Tests Complete", "Zero Errors Found"}));
    EXPECT_EQ(Accuracy().Range(), kAccuracyRangeDone);
}

TEST_F(EngineAccuracyTest, RetryOnTheOtherPromptsStepsBack)
{
    // A positive run: Retry on AI_B of range 0 measures channel A again
    // without AI_A; Cancel on AI_A of range 1 ends it.
    Script({kOperatorOk, kOperatorOk, kOperatorRetry, kOperatorOk, kOperatorCancel});
    Click(AccuracyTestPage::IDC_TEST_POSITIVE);
    ASSERT_TRUE(RunUntilLines("Test canceled by user"));
    EXPECT_EQ(LastLines(3), (QStringList{"Test canceled by user", "0 Errors Found", "Zero Errors Found"}));
    EXPECT_EQ(PromptTexts(1), (QStringList{kAiA, kAiB, kAiB, kAiA}));
    EXPECT_EQ(Readings(), (std::vector<ChannelRange>{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}}));
    EXPECT_EQ(Accuracy().Range(), kAccuracyRangeDone);

    // A single (negative) test: Retry on the 2 mV of Ch A Lo measures Ch A
    // Hi at once; Retry on AI_B steps range and input back (to Ch A Lo of
    // range 1).
    peer.ClearRequests();
    const std::size_t before = prompts.Prompts().size();
    Script({kOperatorRetry, kOperatorOk, kOperatorRetry});
    SingleTest("2", "1");
    ASSERT_TRUE(RunUntilLines("All Tests Complete"));
    EXPECT_EQ(PromptTexts(before), (QStringList{kTwoMillivolts, kTwoMillivolts, kAiB, kTwoMillivolts, kAiB,
                                                NegativeVoltage(1), kTwoMillivolts}));
    EXPECT_EQ(Readings(), (std::vector<ChannelRange>{{0, 2}, {0, 2}, {0, 1}, {1, 1}, {1, 1}}));
    EXPECT_TRUE(LogLines().contains(
        "Starting Test:   Range= -300mV to 500mV       InputType=Ch A Hi      Test Type=AB Neg"));
    EXPECT_EQ(LastLines(2), (QStringList{"All Tests Complete", "Zero Errors Found"}));
}

TEST_F(EngineAccuracyTest, ASingleTestMeasuresFromItsInputToTheRangesEndAndKeepsTheCount)
{
    // The table comes with a run (here cancelled at once); a single test
    // reads none.
    Script({kOperatorOk, kOperatorCancel});
    Click(AccuracyTestPage::IDC_TEST_POSITIVE);
    ASSERT_TRUE(PumpUntil([&] { return Accuracy().Table() == ExactTable(); }));
    Click(AccuracyTestPage::IDC_CLEAR_LOG);
    peer.ClearRequests();
    const std::size_t first = prompts.Prompts().size();

    // Ch A Lo of range 2 reads 1/1024 V off (0.12207 % of 0.8 V passes),
    // Ch B Hi 1/64 V off (1.953125 %, fails).
    peer.WithModel([](LoggerModel& m) {
        m.calibratedReadings[{0, 2}] = {2 * (0.5f + 1.0f / 1024)};
        m.calibratedReadings[{1, 2}] = {0.5f + 1.0f / 64, 0.5f};
    });
    SingleTest("2", "1");
    ASSERT_TRUE(RunUntilLines("All Tests Complete"));
    EXPECT_EQ(PromptTexts(first), (QStringList{kTwoMillivolts, kAiB, NegativeVoltage(2), kTwoMillivolts}));
    EXPECT_EQ(Readings(), (std::vector<ChannelRange>{{0, 2}, {1, 2}, {1, 2}}));
    EXPECT_TRUE(TestCommands().empty());
    EXPECT_TRUE(FirstSent(loggersim::TSM_CFGET).empty()) << "the table is read by a run only";
    const QStringList log = LogLines();
    EXPECT_TRUE(log.contains("Starting Test:   Range= -300mV to 500mV       InputType=Ch A Lo      Test Type=AB Neg"));
    EXPECT_TRUE(log.contains("Error= 0.122070%"));
    EXPECT_TRUE(log.contains("Error= 1.953125%"));
    EXPECT_EQ(CountLines(kAccuracyFailed), 1);
    EXPECT_EQ(LastLines(2), (QStringList{"All Tests Complete", "1 Errors Found"}));

    // The count goes on from there; a single test of Ch C Hi ends with its
    // last input, without a count.
    SingleTest("0", "3");
    ASSERT_TRUE(RunUntilLines("All Tests Complete", 2));
    EXPECT_EQ(LastLines(2), (QStringList{"All Tests Complete", "1 Errors Found"}));
    EXPECT_EQ(Accuracy().ErrorCount(), 1);
    SingleTest("0", "4");
    ASSERT_TRUE(RunUntil([&] {
        return CountLinesStarting("Starting Test:   Range= -1.2V to 2V       InputType=Ch C Lo") == 1 &&
               LastLines(1) == QStringList{"Test PASSES!"};
    }));
    EXPECT_EQ(Accuracy().Range(), kAccuracyRangeDone);

    // That single test ended without its continuation; a run started
    // afterwards is a whole run all the same.
    peer.ClearRequests();
    Script({kOperatorOk, kOperatorOk, kOperatorOk, kOperatorOk, kOperatorCancel});
    Click(AccuracyTestPage::IDC_TEST_NEGATIVE);
    ASSERT_TRUE(RunUntilLines("Test canceled by user"));
    EXPECT_EQ(PromptTexts().back(), kAiB);
    EXPECT_EQ(Readings(), (std::vector<ChannelRange>{{0, 0}, {0, 0}}));
    EXPECT_EQ(CountLines("All Tests Complete"), 2);

    // Outside ranges 0 to 9 and inputs 0 to 6 nothing starts.
    ASSERT_TRUE(peertest::RoundTrip());
    peer.ClearRequests();
    const std::size_t asked = prompts.Prompts().size();
    for (auto [range, input] : {std::pair{"10", "0"}, {"0", "7"}, {"-1", "0"}, {"x", "1"}, {"", ""}, {"2", "1.5"}}) {
        SingleTest(range, input);
        EXPECT_EQ(LastLines(1), QStringList{"Run Single Test: Range must be 0 to 9 and InputType 0 to 6"})
            << range << " " << input;
    }
    // The range and input are read as every number field reads a whole
    // number: each typed number of the shared table under each user's
    // locale that is no range, or no input, starts nothing.
    for (const char* locale : typednumber::kLocales) {
        const ScopedUserLocale user(locale);
        for (const typednumber::TypedNumber& row : typednumber::kTypedNumbers) {
            const QString text = QString::fromUtf8(row.text);
            const struct {
                QString range;
                QString input;
                int last;  // of the typed text's place
            } tries[] = {{text, QStringLiteral("0"), 9}, {QStringLiteral("0"), text, 6}};
            for (const auto& t : tries) {
                if (row.whole && *row.whole >= 0 && *row.whole <= t.last)
                    continue;
                SingleTest(t.range, t.input);
                EXPECT_EQ(LastLines(1), QStringList{"Run Single Test: Range must be 0 to 9 and InputType 0 to 6"})
                    << locale << " \"" << t.range.toStdString() << "\" \"" << t.input.toStdString() << '"';
            }
        }
    }
    EXPECT_EQ(prompts.Prompts().size(), asked);
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_TRUE(Readings().empty());
    EXPECT_EQ(Accuracy().Range(), kAccuracyRangeDone);
}

TEST_F(EngineAccuracyTest, CancelEndsTheRunAtEachKindOfPrompt)
{
    auto fresh = [&] {
        Click(AccuracyTestPage::IDC_CLEAR_LOG);
        peer.ClearRequests();
        return prompts.Prompts().size();
    };

    // The divider setup: nothing at all.
    std::size_t at = fresh();
    Script({kOperatorCancel});
    Click(AccuracyTestPage::IDC_TEST_POSITIVE);
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_EQ(PromptTexts(at).size(), 1);
    EXPECT_EQ(LogText().trimmed(), "");
    EXPECT_TRUE(FirstSent(loggersim::TSM_CFGET).empty());

    // The first AI_A: the count told twice, once even when 0.
    at = fresh();
    Script({kOperatorOk, kOperatorCancel});
    Click(AccuracyTestPage::IDC_TEST_POSITIVE);
    EXPECT_FALSE(prompts.Prompts().back().retry);
    EXPECT_EQ(LastLines(3), (QStringList{"Test canceled by user", "0 Errors Found", "Zero Errors Found"}));
    EXPECT_EQ(Accuracy().Range(), kAccuracyRangeDone);
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_TRUE(TestCommands().empty());

    // AI_B, after channel A was measured.
    at = fresh();
    Script({kOperatorOk, kOperatorOk, kOperatorCancel});
    Click(AccuracyTestPage::IDC_TEST_POSITIVE);
    ASSERT_TRUE(RunUntil([&] { return LastLines(1) == QStringList{"Test canceled by user"}; }));
    EXPECT_EQ(PromptTexts(at).back(), kAiB);
    EXPECT_EQ(Readings(), (std::vector<ChannelRange>{{0, 0}, {0, 0}}));
    EXPECT_EQ(Accuracy().Range(), kAccuracyRangeDone);

    // A negative voltage: the step's heading still comes, at "DONE".
    at = fresh();
    Script({kOperatorOk, kOperatorOk, kOperatorCancel});
    Click(AccuracyTestPage::IDC_TEST_NEGATIVE);
    EXPECT_EQ(PromptTexts(at).back(), NegativeVoltage(0));
    EXPECT_EQ(LastLines(3), (QStringList{"Starting Test:   Range= DONE       InputType=Ch A Hi      Test Type=",
                                         "Test canceled by user", "Zero Errors Found"}));
    EXPECT_EQ(Accuracy().TestKind(), kAccuracyCancelled);
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_TRUE(Readings().empty());

    // AI_C of a single test at the 3.2 V range: Retry stops the step with
    // nothing sent, Cancel ends it.
    at = fresh();
    Script({kOperatorRetry});
    SingleTest("9", "0");
    EXPECT_EQ(PromptTexts(at), QStringList{kAiC});
    EXPECT_TRUE(prompts.Prompts().back().retry);
    EXPECT_EQ(prompts.Prompts().back().caption, "Accuracy Test");
    EXPECT_EQ(Accuracy().Range(), kAccuracyRange3V);
    EXPECT_EQ(LogText().trimmed(), "");
    Script({kOperatorCancel});
    SingleTest("9", "0");
    EXPECT_EQ(LastLines(1), QStringList{"Test canceled by user"});
    EXPECT_EQ(Accuracy().Range(), kAccuracyRangeDone);
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_TRUE(Readings().empty());
    EXPECT_TRUE(TestCommands().empty());

    // The second divider setting at range 6: its answer is not looked at,
    // AI_A follows.
    at = fresh();
    Script({kOperatorCancel});
    SingleTest("6", "0");
    ASSERT_TRUE(RunUntilLines("All Tests Complete"));
    EXPECT_EQ(PromptTexts(at), (QStringList{kSecondDivider, kAiA, NegativeVoltage(6), kTwoMillivolts, kAiB,
                                           NegativeVoltage(6), kTwoMillivolts}));
    EXPECT_EQ(Readings().size(), 4u);
    EXPECT_EQ(LastLines(2), (QStringList{"All Tests Complete", "Zero Errors Found"}));
}

TEST_F(EngineAccuracyTest, ErrorRepliesAndAGainOfZeroFail)
{
    // A refused reading is a failed test and no reading; the run goes on.
    peer.WithModel([](LoggerModel& m) { m.refusedReadings = {{1, 0}}; });
    SingleTest("0", "2");
    ASSERT_TRUE(RunUntilLines("All Tests Complete"));
    EXPECT_EQ(CountLines("Error (0105) instead of the logger's reading: Reading refused"), 2);
    EXPECT_EQ(CountLines(kAccuracyFailed), 2);
    EXPECT_EQ(CountLinesStarting("MeterVal ="), 0);
    EXPECT_EQ(LastLines(2), (QStringList{"All Tests Complete", "2 Errors Found"}));

    // A table with a gain of 0 for channel A's range 0 and a reading equal
    // to its offset: 0 / 0 is no number, and fails.
    GainOffsetTable table = ExactTable();
    table.SetEntry(0, 0, {0, 500});
    SetLoggerTable(table);
    peer.WithModel([](LoggerModel& m) {
        m.refusedReadings.clear();
        m.calibratedReadings[{0, 0}] = {0.5f};
    });
    Click(AccuracyTestPage::IDC_CLEAR_LOG);
    Script({kOperatorOk, kOperatorOk, kOperatorCancel});
    Click(AccuracyTestPage::IDC_TEST_POSITIVE);
    ASSERT_TRUE(RunUntil([&] { return LastLines(1) == QStringList{"Test canceled by user"}; }));
    EXPECT_EQ(Accuracy().Table(), table);
    EXPECT_EQ(CountLines("Error= 100.000000%"), 2);
    EXPECT_EQ(CountLines(kAccuracyFailed), 2);
    EXPECT_EQ(CountLines("Test PASSES!"), 0);
    EXPECT_EQ(Accuracy().ErrorCount(), 2);

    // The table refused: told, the one read before kept; a short one is
    // ignored.
    peer.WithModel([](LoggerModel& m) { m.configGetFaults = {{37, LoggerModel::ConfigFault::Refuse}}; });
    Script({kOperatorOk, kOperatorCancel});
    Click(AccuracyTestPage::IDC_TEST_NEGATIVE);
    ASSERT_TRUE(
        RunUntil([&] { return LogLines().contains("Error (0001) reading the calibration array: Item refused"); }));
    EXPECT_EQ(Accuracy().Table(), table);
    peer.WithModel([](LoggerModel& m) { m.configGetFaults = {{37, LoggerModel::ConfigFault::Short}}; });
    Click(AccuracyTestPage::IDC_CLEAR_LOG);
    Script({kOperatorOk, kOperatorCancel});
    Click(AccuracyTestPage::IDC_TEST_NEGATIVE);
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_EQ(Accuracy().Table(), table);
    EXPECT_EQ(CountLinesStarting("0 gain:"), 0);
    EXPECT_TRUE(boxes.boxes().empty());

    // A request never answered: the time-out is told.
    peer.WithModel([](LoggerModel& m) { m.configGetFaults = {{37, LoggerModel::ConfigFault::Silent}}; });
    Script({kOperatorOk, kOperatorCancel});
    Click(AccuracyTestPage::IDC_TEST_NEGATIVE);
    ASSERT_TRUE(AdvanceUntilBox());
    EXPECT_EQ(boxes.boxes()[0].text, "** TIMEOUT **");
}

// Without a link (never started, or up while the session says no logger is
// connected, as after a serial boot road): a run is refused at once with
// one box, before the operator sets anything up; nothing is measured,
// nothing reaches the logger and no box is touched.
class EngineAccuracyLinkDownTest : public EngineAccuracyTest, public ::testing::WithParamInterface<bool> {
protected:
    EngineAccuracyLinkDownTest() : EngineAccuracyTest(false, GetParam()) {}
};

TEST_P(EngineAccuracyLinkDownTest, EveryRunIsRefusedAtOnceWithOneBoxAndAsksNothing)
{
    if (GetParam())
        session.SetConnected(false);
    const std::size_t readings = MeterReadings();
    StartEachRun([&] {
        ASSERT_TRUE(peertest::PassTime(peer, clock, 35000));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Communication Error");
        EXPECT_EQ(boxes.boxes()[0].text, "Error (0001) while processing request.\n\nPlease connect to the logger first");
        EXPECT_FALSE(Accuracy().IsWaiting());
    });
    EXPECT_TRUE(prompts.Prompts().empty());
    EXPECT_EQ(CountLinesStarting("Starting Test"), 0);
    EXPECT_EQ(MeterReadings(), readings);
    EXPECT_EQ(peertest::ProgramRequests(peer), 0u);
    ExpectBoxesAllChecked();
}

INSTANTIATE_TEST_SUITE_P(Roads, EngineAccuracyLinkDownTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "NoLoggerConnected" : "LinkNotStarted"; });

TEST_F(EngineAccuracyTest, WithoutAMeterAddressARunSaysSoBeforeItAsksAnything)
{
    ASSERT_TRUE(meterFolder.SetAddress(nullptr));
    const std::size_t readings = MeterReadings();
    StartEachRun([&] {
        ASSERT_TRUE(peertest::Quiet(peer));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Bench Meter");
        EXPECT_TRUE(boxes.boxes()[0].text.startsWith("Bench meter not set up: BKW.ini [BenchMeter] Address"))
            << boxes.boxes()[0].text.toStdString();
    });
    EXPECT_TRUE(prompts.Prompts().empty());
    EXPECT_EQ(MeterReadings(), readings);
    EXPECT_EQ(peertest::ProgramRequests(peer), 0u);
    ExpectBoxesAllChecked();
}

// A signal the logger refuses to drive, or never answers for, is not
// measured and ends the run there: the log says where it stopped and ends
// with that, with no count of errors and no "All Tests Complete" (either
// would read as the run's result), and the run's box stays cleared.
TEST_F(EngineAccuracyTest, ASignalTheLoggerDidNotDriveIsNotMeasuredAndStopsTheRunUncounted)
{
    struct Case {
        const char* name;
        int button;
        int box;
        std::uint16_t command;           // the signal the logger does not take
        std::set<ChannelRange> refused;  // readings refused before it: failures counted
        const char* range;               // where the run stops
        const char* input;
        std::size_t measured;  // inputs measured before the stop
        int asked;             // prompts of the run
    };
    const Case cases[] = {
        {"positive, range 0's first signal", AccuracyTestPage::IDC_TEST_POSITIVE,
         AccuracyTestPage::IDC_POSITIVE_COMPLETE, 0x0F5F, {}, "-1.2V to 2V", "Ch A Hi", 0, 2},
        {"positive, range 0's second signal", AccuracyTestPage::IDC_TEST_POSITIVE,
         AccuracyTestPage::IDC_POSITIVE_COMPLETE, 0x0F00, {}, "-1.2V to 2V", "Ch A Lo", 1, 2},
        {"positive, range 2's first signal after two failures", AccuracyTestPage::IDC_TEST_POSITIVE,
         AccuracyTestPage::IDC_POSITIVE_COMPLETE, 0x0F17, {{1, 1}}, "-300mV to 500mV", "Ch A Hi", 8, 6},
        {"3.2 V, Ch C Hi", AccuracyTestPage::IDC_TEST_3V_POSITIVE, AccuracyTestPage::IDC_3V_POSITIVE_COMPLETE,
         0x0F4F, {}, "3V", "Ch C Hi", 0, 1},
        {"3.2 V, Ch C Lo", AccuracyTestPage::IDC_TEST_3V_POSITIVE, AccuracyTestPage::IDC_3V_POSITIVE_COMPLETE,
         0x0F03, {}, "3V", "Ch C Lo", 1, 1},
    };
    auto sent = [&](std::uint16_t command) {
        const auto commands = TestCommands();
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    };
    for (const Case& c : cases) {
        for (const bool answers : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (answers ? ", refused" : ", never answered"));
            // The link keeps its retries: a reading asked for before the
            // signal may be sent again while the meter is read, never given
            // up; the signal never answered times out tick by tick.
            peer.WithModel([&](LoggerModel& m) {
                m.refusedTests.clear();
                m.silentTests.clear();
                (answers ? m.refusedTests : m.silentTests).insert(c.command);
                m.refusedReadings = c.refused;
            });
            // The box stands checked before the run.
            if (!Control<QCheckBox>(c.box)->isChecked())
                Click(c.box);
            Click(AccuracyTestPage::IDC_CLEAR_LOG);
            boxes.clear();
            const std::size_t readings = MeterReadings();
            const std::size_t asked = prompts.Prompts().size();
            peer.ClearRequests();
            Click(c.button);
            // The inputs before it measured, each after its settling wait,
            // until the peer has the signal it does not take.
            ASSERT_TRUE(PumpUntil([&] {
                if (!sent(c.command) && Accuracy().IsWaiting()) {
                    EXPECT_TRUE(peertest::RoundTrip());
                    if (!sent(c.command))
                        clock.advance(1000);
                }
                return sent(c.command);
            }));
            if (answers) {
                ASSERT_TRUE(WaitForBoxes(1));
            } else {
                ASSERT_TRUE(AdvanceUntilBox());
            }
            ASSERT_TRUE(peertest::Quiet(peer));
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, answers ? "Communication Error" : "Communication Timeout");
            EXPECT_FALSE(Accuracy().IsWaiting());
            // Its settling time passes: nothing is measured.
            clock.advance(1000);
            ASSERT_TRUE(clock.waitUntilIdle(peertest::kGuard));
            ASSERT_TRUE(peertest::Quiet(peer));
            EXPECT_EQ(Readings().size(), c.measured);
            EXPECT_EQ(MeterReadings(), readings + 2 * c.measured);
            EXPECT_EQ(PromptTexts(asked).size(), c.asked) << PromptTexts(asked).join('|').toStdString();
            EXPECT_EQ(static_cast<std::size_t>(CountLinesStarting("Starting Test")), c.measured);
            EXPECT_EQ(CountLines(kAccuracyFailed), static_cast<int>(2 * c.refused.size()));
            const QString stopped = QString::asprintf("Test stopped at Range= %s, InputType=%s: the logger did not "
                                                      "drive the test signal",
                                                      c.range, c.input);
            EXPECT_EQ(LastLines(1), QStringList{stopped}) << LogText().toStdString();
            EXPECT_EQ(CountLines(stopped), 1);
            EXPECT_EQ(CountLines("All Tests Complete"), 0);
            EXPECT_EQ(LogLines().mid(LogLines().indexOf(stopped) + 1).join(QString()).trimmed(), "");
            EXPECT_FALSE(Control<QCheckBox>(c.box)->isChecked());
            EXPECT_EQ(m_Sheet->WizardButtons(), kWizardBack);
            EXPECT_EQ(Accuracy().Range(), kAccuracyRangeDone);
            if (answers && !c.refused.empty()) {
                EXPECT_FALSE(SaveScreenshot(*m_Sheet, QStringLiteral("factory-engine-accuracy-stopped")).isEmpty());
            }
        }
    }
}

// A request of the run that cannot go out (the session has lost its logger
// while the meter was set up for the run; the meter's waits handle events)
// ends the run there as a refusal does: told in one box and uncounted.
TEST_F(EngineAccuracyTest, ARunWhoseRequestCouldNotGoOutStopsUncounted)
{
    struct Case {
        int button;
        int box;
        QString why;
    };
    const Case cases[] = {
        {AccuracyTestPage::IDC_TEST_POSITIVE, AccuracyTestPage::IDC_POSITIVE_COMPLETE,
         QStringLiteral("the test signal could not be asked for")},
        {AccuracyTestPage::IDC_TEST_NEGATIVE, AccuracyTestPage::IDC_NEGATIVE_COMPLETE,
         QString::asprintf("the logger's reading could not be asked for (%d)", TS_COMM_UNINITIALIZED)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        session.SetConnected(true);
        if (!Control<QCheckBox>(c.box)->isChecked())
            Click(c.box);
        Click(AccuracyTestPage::IDC_CLEAR_LOG);
        boxes.clear();
        peer.ClearRequests();
        QTimer::singleShot(0, &Accuracy(), [this] { session.SetConnected(false); });
        Click(c.button);
        ASSERT_TRUE(peertest::Quiet(peer));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Error (0001) while processing request.\n\nPlease connect to the logger first");
        EXPECT_TRUE(TestCommands().empty());
        EXPECT_TRUE(Readings().empty());
        // The table, asked for before, may be logged after the stop.
        EXPECT_EQ(CountLines("Test stopped at Range= -1.2V to 2V, InputType=Ch A Hi: " + c.why), 1)
            << LogText().toStdString();
        EXPECT_EQ(LogLines().filter(QStringLiteral("Errors Found")), QStringList{}) << LogText().toStdString();
        EXPECT_EQ(CountLines("All Tests Complete"), 0);
        EXPECT_FALSE(Control<QCheckBox>(c.box)->isChecked());
        EXPECT_FALSE(Accuracy().IsWaiting());
        EXPECT_EQ(Accuracy().Range(), kAccuracyRangeDone);
    }
}

TEST_F(EngineAccuracyTest, AnInputWhoseMeterReadingFailedFails)
{
    // The table, read by a run cancelled at once.
    Script({kOperatorOk, kOperatorCancel});
    Click(AccuracyTestPage::IDC_TEST_POSITIVE);
    ASSERT_TRUE(PumpUntil([&] { return Accuracy().Table() == ExactTable(); }));
    Click(AccuracyTestPage::IDC_CLEAR_LOG);
    peer.ClearRequests();
    // Signals of 0 V: the 0 of a failed reading would pass each of them.
    peer.WithModel([](LoggerModel& m) {
        m.calibratedReadings[{0, 2}] = {0.0f};
        m.calibratedReadings[{1, 2}] = {0.0f};
    });
    meter.SetAnswer(metersim::Answer::Garbage);
    SingleTest("2", "1");
    ASSERT_TRUE(RunUntilLines("All Tests Complete"));
    EXPECT_EQ(Readings(), (std::vector<ChannelRange>{{0, 2}, {1, 2}, {1, 2}}));
    EXPECT_EQ(boxes.boxes().size(), 3u);
    for (const auto& box : boxes.boxes())
        EXPECT_EQ(box.title, "Bench Meter");
    EXPECT_EQ(CountLines("No reading from the bench meter: the input counts as failed"), 3);
    EXPECT_EQ(CountLines(kAccuracyFailed), 3);
    EXPECT_EQ(CountLines("Test PASSES!"), 0);
    EXPECT_EQ(CountLinesStarting("MeterVal ="), 0);
    EXPECT_EQ(LastLines(2), (QStringList{"All Tests Complete", "3 Errors Found"}));

    // The meter back: the same inputs pass.
    meter.SetAnswer(metersim::Answer::Reading);
    meter.SetReading(MeterFunction::VoltsDc, 0.0);
    boxes.clear();
    SingleTest("2", "1");
    ASSERT_TRUE(RunUntilLines("All Tests Complete", 2));
    EXPECT_EQ(CountLines("Test PASSES!"), 3);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(EngineAccuracyTest, ThePageSetsUpTheMeterAndItsBoxesDecideTheWizardButtons)
{
    // Made active: the meter set up for volts (after the calibration page).
    ASSERT_TRUE(driver.AllHandled());
    EXPECT_EQ(meter.Lines(), (std::vector<std::string>{"*RST\n", "CONF:VOLT:DC\n", "*RST\n", "CONF:VOLT:DC\n"}));
    EXPECT_EQ(m_Sheet->WizardButtons(), kWizardBack | kWizardNext);
    for (int id : {AccuracyTestPage::IDC_POSITIVE_COMPLETE, AccuracyTestPage::IDC_NEGATIVE_COMPLETE,
                   AccuracyTestPage::IDC_3V_POSITIVE_COMPLETE}) {
        EXPECT_TRUE(Control<QCheckBox>(id)->isChecked()) << id;
        Click(id);
        EXPECT_EQ(m_Sheet->WizardButtons(), kWizardBack) << id;
        Click(id);
        EXPECT_EQ(m_Sheet->WizardButtons(), kWizardBack | kWizardNext) << id;
    }
    // A single test leaves the boxes to the operator.
    SingleTest("0", "3");
    ASSERT_TRUE(RunUntilLines("All Tests Complete"));
    EXPECT_EQ(m_Sheet->WizardButtons(), kWizardBack | kWizardNext);
    EXPECT_EQ(Accuracy().m_bPositiveComplete + Accuracy().m_bNegativeComplete + Accuracy().m_b3VPositiveComplete, 3);
    Click(AccuracyTestPage::IDC_CLEAR_LOG);
    EXPECT_EQ(LogText(), "\n");
}

TEST_F(EngineAccuracyTest, ARunChecksItsBoxOnlyWhenEveryInputPassed)
{
    struct Case {
        const char* name;
        int button;
        int box;
        std::set<ChannelRange> refused;  // readings the logger refuses
        float channelC;                  // the 3.2 V range's reading; the meter reads 0.5
        bool cancelled;
        bool passed;
    };
    const Case cases[] = {
        {"positive, all passed", AccuracyTestPage::IDC_TEST_POSITIVE, AccuracyTestPage::IDC_POSITIVE_COMPLETE, {},
         0.5f, false, true},
        {"positive, one failed", AccuracyTestPage::IDC_TEST_POSITIVE, AccuracyTestPage::IDC_POSITIVE_COMPLETE,
         {{1, 4}}, 0.5f, false, false},
        {"positive, cancelled", AccuracyTestPage::IDC_TEST_POSITIVE, AccuracyTestPage::IDC_POSITIVE_COMPLETE, {},
         0.5f, true, false},
        {"negative, all passed", AccuracyTestPage::IDC_TEST_NEGATIVE, AccuracyTestPage::IDC_NEGATIVE_COMPLETE, {},
         0.5f, false, true},
        {"negative, one failed", AccuracyTestPage::IDC_TEST_NEGATIVE, AccuracyTestPage::IDC_NEGATIVE_COMPLETE,
         {{0, 7}}, 0.5f, false, false},
        {"3.2 V, both passed", AccuracyTestPage::IDC_TEST_3V_POSITIVE, AccuracyTestPage::IDC_3V_POSITIVE_COMPLETE,
         {}, 0.5f, false, true},
        {"3.2 V, out of limit", AccuracyTestPage::IDC_TEST_3V_POSITIVE,
         AccuracyTestPage::IDC_3V_POSITIVE_COMPLETE, {}, 1.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.WithModel([&](LoggerModel& m) {
            m.refusedReadings = c.refused;
            m.calibratedReadings[{2, 9}] = {c.channelC};
        });
        // The box stands the other way before the run.
        if (Control<QCheckBox>(c.box)->isChecked() == c.passed)
            Click(c.box);
        Click(AccuracyTestPage::IDC_CLEAR_LOG);
        if (c.cancelled)
            Script({kOperatorOk, kOperatorOk, kOperatorOk, kOperatorCancel});
        Click(c.button);
        ASSERT_TRUE(RunUntil([&] { return Accuracy().Range() == kAccuracyRangeDone && !Accuracy().IsWaiting(); }));
        ASSERT_TRUE(peertest::RoundTrip());
        EXPECT_EQ(Control<QCheckBox>(c.box)->isChecked(), c.passed);
        EXPECT_EQ(m_Sheet->WizardButtons(), c.passed ? kWizardBack | kWizardNext : kWizardBack);
        if (!Control<QCheckBox>(c.box)->isChecked())
            Click(c.box);
    }
}

}  // namespace
