// The engine calibration page offscreen, in the production sheet, against
// the logger peer (over loopback TCP, and once over a pseudo-terminal) and
// the meter peer, on the manual clock, with the operator's answers
// scripted: the gain and offset calibration range by range, the table read
// and written, and the faults: a cancelled run, a meter reading of 0, a meter
// that dies (the run stops, one box at a time, no "nan"), the logger's
// refusals, a table that would make the logger divide by zero, a sheet
// closed while the meter is waited for.

#include "EngineCalibrationFixture.h"

#include "Screenshot.h"

#include <QMetaObject>

#include <algorithm>
#include <cstring>
#include <future>
#include <limits>

namespace {

// The table's gain of channel A, × 500 and truncated: 500, 562, 625, ...
std::uint16_t TableGainA(int range)
{
    return static_cast<std::uint16_t>(500 + 125 * range / 2);
}

class EngineCalibrationRoadTest : public EngineCalibrationTest, public ::testing::WithParamInterface<bool> {
protected:
    EngineCalibrationRoadTest() : EngineCalibrationTest(GetParam()) {}
};

TEST_P(EngineCalibrationRoadTest, EightRangesAreCalibratedAndTheTableGoesToTheLogger)
{
    ASSERT_TRUE(RunCalibration());
    EXPECT_EQ(Calibration().Range(), 0);
    EXPECT_TRUE(boxes.boxes().empty());

    // The prompts: the divider setup, then per range the shorted inputs,
    // channel A and its source, channel B; the divider change before range 6.
    const auto& asked = prompts.Prompts();
    ASSERT_EQ(asked.size(), 1u + 8 * 4 + 1 + 1);
    EXPECT_EQ(asked[0].message, "Set both 3k divider switches to IN\n Set the 0k and 8k switches to OUT");
    EXPECT_EQ(asked[0].caption, "Divider Setup");
    const char* const jbox[] = {"2V", "1V", "500mV", "200mV", "100mV", "80mV", "60mV", "20mV"};
    std::size_t at = 1;
    for (int r = 0; r < 8; ++r) {
        SCOPED_TRACE(r);
        if (r == 6) {
            EXPECT_EQ(asked[at].message, "********************************\n"
                                         "Set the first 3k divider switches to OUT\n Set the 8k switches to IN");
            EXPECT_EQ(asked[at++].caption, "Engine Calibration");
        }
        EXPECT_EQ(asked[at++].message, "Short Input A & B by turning switch AI-A, and AI_B to 'Short'");
        EXPECT_EQ(asked[at++].message, "Select Analog Channel A\nUnshort Input by turning switch AI-A to 'Norm'");
        EXPECT_EQ(asked[at].message, QStringLiteral("Set JBox to %1").arg(jbox[r]));
        EXPECT_EQ(asked[at++].caption, "Engine Calibration");
        EXPECT_EQ(asked[at++].message, "Select Analog Channel B\nUnshort Input by turning switch AI-B to 'Norm'");
    }
    EXPECT_EQ(asked[at].message, "Set all divider switches to OUT");
    EXPECT_EQ(asked[at].caption, "Test Complete");
    for (const auto& p : asked)
        EXPECT_FALSE(p.retry) << p.message.toStdString();

    // The logger was asked for each range's four readings in turn, after the
    // calibration test command and a ping each time.
    std::vector<LoggerModel::ChannelRange> expected;
    for (std::uint8_t r = 0; r < 8; ++r)
        for (std::uint8_t c : {0, 1, 0, 1})
            expected.push_back({c, r});
    EXPECT_EQ(Readings(), expected);
    const auto tests = FirstSent(loggersim::TSM_HTEST);
    ASSERT_EQ(tests.size(), 8u);
    for (const auto& t : tests)
        EXPECT_EQ(t.payload, (std::vector<std::uint8_t>{0x0C, 0x00}));
    const auto pings = FirstSent(loggersim::TSM_PING);
    EXPECT_EQ(pings.size(), 8u);

    // Eight constants lines, then the end.
    const QStringList log = LogLines();
    EXPECT_EQ(LogLinesStarting("MeterA = "), 8);
    EXPECT_TRUE(log.contains("MeterA = 2.000000 MeterB = 2.000000  GainA =1.000000  GainB=1.001250"));
    EXPECT_TRUE(log.contains("MeterA = 2.000000 MeterB = 2.000000  GainA =1.875000  GainB=1.001250"));
    qsizetype lastConstants = -1;
    for (qsizetype i = 0; i < log.size(); ++i)
        if (log[i].startsWith("MeterA = "))
            lastConstants = i;
    EXPECT_EQ(log.indexOf("Calibration Complete"), lastConstants + 1);
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(Calibration().Table().Entry(0, r), (GainOffsetEntry{TableGainA(r), 62})) << r;
        EXPECT_EQ(Calibration().Table().Entry(1, r), (GainOffsetEntry{500, -2})) << r;
    }

    Click(Page::IDC_WRITE_CAL_ARRAY);
    ASSERT_TRUE(PumpUntil([&] { return !TableWrites().empty(); }));
    ASSERT_TRUE(peertest::RoundTrip());
    const auto written = TableWrites();
    ASSERT_EQ(written.size(), 1u);
    ASSERT_EQ(written[0].size(), 64u);
    // On the wire, most significant byte first: range 0 of channel A is a
    // gain of 500 and an offset of 62, of channel B 500 and -2.
    using B = std::vector<std::uint8_t>;
    EXPECT_EQ(B(written[0].begin(), written[0].begin() + 4), (B{0x01, 0xF4, 0x00, 0x3E}));
    EXPECT_EQ(B(written[0].begin() + 4, written[0].begin() + 8), (B{0x02, 0x32, 0x00, 0x3E}));
    EXPECT_EQ(B(written[0].begin() + 32, written[0].begin() + 36), (B{0x01, 0xF4, 0xFF, 0xFE}));
    EXPECT_EQ(peer.Model().ConfigU16(37, 28), TableGainA(7));

    const QString text = Control<QPlainTextEdit>(Page::IDC_LOG)->toPlainText();
    EXPECT_TRUE(text.contains("**************    Sending.....    ******************************\n"
                              "0 gain: 500   562   625   687   750   812   875   937   \n"
                              "0 offset: 62   62   62   62   62   62   62   62   \n\n"
                              "1 gain: 500   500   500   500   500   500   500   500   \n"
                              "1 offset: -2   -2   -2   -2   -2   -2   -2   -2   \n" +
                              QString(65, QLatin1Char('*')) + "\n"))
        << text.toStdString();
    EXPECT_TRUE(boxes.boxes().empty());
    if (!m_OverPty) {
        EXPECT_FALSE(SaveScreenshot(*m_Sheet, QStringLiteral("factory-engine-calibration")).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, EngineCalibrationRoadTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Pty" : "Tcp"; });

TEST_F(EngineCalibrationTest, ACancelledRunResumesAtItsRange)
{
    // The divider setup and ranges 0 to 2, then Cancel on the shorted
    // inputs of range 3.
    for (int i = 0; i < 1 + 3 * 4; ++i)
        prompts.ScriptAnswer(kOperatorOk);
    prompts.ScriptAnswer(kOperatorCancel);
    ASSERT_TRUE(RunCalibration());
    EXPECT_EQ(Calibration().Range(), 3);
    EXPECT_EQ(LogLinesStarting("MeterA = "), 3);
    EXPECT_EQ(Readings().size(), 12u);
    EXPECT_EQ(Calibration().Table().Entry(0, 2), (GainOffsetEntry{TableGainA(2), 62}));
    EXPECT_EQ(Calibration().Table().Entry(0, 3), GainOffsetEntry{});

    // Cancel on the divider setup keeps the range too.
    prompts.ScriptAnswer(kOperatorCancel);
    ASSERT_TRUE(RunCalibration());
    EXPECT_EQ(Calibration().Range(), 3);
    EXPECT_EQ(Readings().size(), 12u);

    ASSERT_TRUE(RunCalibration());
    EXPECT_EQ(LogLinesStarting("MeterA = "), 8);
    EXPECT_EQ(LogLinesStarting("Calibration Complete"), 1);
    ASSERT_EQ(Readings().size(), 32u);
    EXPECT_EQ(Readings()[12], (LoggerModel::ChannelRange{0, 3}));
    EXPECT_EQ(Calibration().Range(), 0);
    EXPECT_EQ(Calibration().Table().Entry(0, 7), (GainOffsetEntry{TableGainA(7), 62}));
}

TEST_F(EngineCalibrationTest, AMeterReadingOfZeroStopsTheRunAtItsRange)
{
    // A meter that reads 0, as a failed reading does: the gain would be
    // infinite.
    meter.SetReading(MeterFunction::VoltsDc, 0.0);
    ASSERT_TRUE(RunCalibration());
    EXPECT_EQ(Calibration().Range(), 0);
    EXPECT_EQ(Calibration().Table(), GainOffsetTable());
    const QStringList log = LogLines();
    EXPECT_TRUE(log.contains("MeterA = 0.000000 MeterB = 0.000000  GainA =inf  GainB=inf"));
    EXPECT_TRUE(log.contains("Calibration stopped at range 0: channel A gain inf is not within 1 to 65535"))
        << log.join('|').toStdString();
    EXPECT_EQ(LogLinesStarting("Calibration Complete"), 0);
    EXPECT_EQ(Readings().size(), 4u);

    // Equal readings of channel B at range 1: a gain of 0.
    meter.SetReading(MeterFunction::VoltsDc, 2.0);
    peer.WithModel([](LoggerModel& m) {
        m.calibratedReadings[{0, 0}] = {kShortedA, FullScaleA(0)};
        m.calibratedReadings[{1, 0}] = {kShortedB, kFullScaleB};
        m.calibratedReadings[{1, 1}] = {0.5f, 0.5f};
    });
    ASSERT_TRUE(RunCalibration());
    EXPECT_EQ(Calibration().Range(), 1);
    EXPECT_TRUE(
        LogLines().contains("Calibration stopped at range 1: channel B gain 0.000000 is not within 1 to 65535"));
    EXPECT_EQ(Calibration().Table().Entry(0, 0), (GainOffsetEntry{500, 62}));
    EXPECT_EQ(Calibration().Table().Entry(0, 1), GainOffsetEntry{});
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(EngineCalibrationTest, AMeterThatDiesStopsTheRunAtItsFailedReading)
{
    // The logger reads the same shorted and at full scale, the meter dies
    // before channel A's full-scale reading: a gain of 0 / 0 if the run went
    // on with the failed reading's 0.
    peer.WithModel([](LoggerModel& m) { m.calibratedReadings[{0, 0}] = {0.5f, 0.5f}; });
    meter.SetAnswer(metersim::Answer::Garbage);
    ASSERT_TRUE(RunCalibration());
    ASSERT_TRUE(peertest::RoundTrip());

    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Bench Meter");
    // The box says what the run does: it stops, it does not go on with 0.
    EXPECT_EQ(boxes.boxes()[0].text, "Run Calibration, range 0, channel A: no reading from the bench meter; the "
                                     "calibration stops at this range.\n\nIts answer is no number: \"ABC?!\".");
    // Channel B is not asked for: the run stopped at the failed reading.
    QStringList asked;
    for (const auto& p : prompts.Prompts())
        asked << p.message;
    EXPECT_EQ(asked, (QStringList{"Set both 3k divider switches to IN\n Set the 0k and 8k switches to OUT",
                                  "Short Input A & B by turning switch AI-A, and AI_B to 'Short'",
                                  "Select Analog Channel A\nUnshort Input by turning switch AI-A to 'Norm'",
                                  "Set JBox to 2V"}));
    EXPECT_TRUE(LogLines().contains("Calibration stopped at range 0: no reading from the bench meter for channel A"))
        << LogLines().join('|').toStdString();
    EXPECT_EQ(LogLinesStarting("MeterA = "), 0);
    EXPECT_FALSE(Control<QPlainTextEdit>(Page::IDC_LOG)->toPlainText().contains("nan"));
    EXPECT_EQ(Calibration().Step(), Page::kStepIdle);
    EXPECT_EQ(Calibration().Range(), 0);
    EXPECT_EQ(Calibration().Table(), GainOffsetTable());
    EXPECT_EQ(Readings(), (std::vector<LoggerModel::ChannelRange>{{0, 0}, {1, 0}, {0, 0}}));
    EXPECT_TRUE(TableWrites().empty());
    EXPECT_FALSE(SaveScreenshot(*m_Sheet, QStringLiteral("factory-engine-calibration-meter-died")).isEmpty());
}

TEST_F(EngineCalibrationTest, AGainThatIsNoNumberStopsTheRunWithoutANan)
{
    // A meter that reads 0 and a logger that reads the same shorted and at
    // full scale: 0 / 0. And a logger whose reading is itself no number.
    struct Case {
        const char* name;
        float shortedA;
        float fullScaleA;
        const char* stop;
    };
    const Case cases[] = {
        {"0 / 0", 0.5f, 0.5f,
         "Calibration stopped at range 0: channel A has no gain (its full-scale and shorted readings are equal and "
         "the meter read 0)"},
        {"a reading that is no number", kShortedA, std::numeric_limits<float>::quiet_NaN(),
         "Calibration stopped at range 0: the logger's reading of channel A is no number"},
    };
    meter.SetReading(MeterFunction::VoltsDc, 0.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.WithModel([&](LoggerModel& m) { m.calibratedReadings[{0, 0}] = {c.shortedA, c.fullScaleA}; });
        Control<QPlainTextEdit>(Page::IDC_LOG)->clear();
        ASSERT_TRUE(RunCalibration());
        EXPECT_TRUE(LogLines().contains(c.stop)) << LogLines().join('|').toStdString();
        EXPECT_FALSE(Control<QPlainTextEdit>(Page::IDC_LOG)->toPlainText().contains("nan"));
        EXPECT_EQ(Calibration().Range(), 0);
        EXPECT_EQ(Calibration().Table(), GainOffsetTable());
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(EngineCalibrationTest, AnErrorReplyToAReadingStopsTheRunAndIsNoReading)
{
    peer.WithModel([](LoggerModel& m) { m.refusedReadings = {{1, 0}}; });
    ASSERT_TRUE(RunCalibration());
    EXPECT_EQ(Calibration().Range(), 0);
    EXPECT_EQ(Readings(), (std::vector<LoggerModel::ChannelRange>{{0, 0}, {1, 0}}));
    EXPECT_TRUE(LogLines().contains("Calibration stopped at range 0: error (0105) reading channel B: Reading refused"))
        << LogLines().join('|').toStdString();
    EXPECT_EQ(LogLinesStarting("MeterA = "), 0);
    EXPECT_EQ(Calibration().Table(), GainOffsetTable());
}

TEST_F(EngineCalibrationTest, ATableWithAGainOfZeroIsNeverSent)
{
    Click(Page::IDC_WRITE_CAL_ARRAY);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Calibration");
    EXPECT_TRUE(
        boxes.boxes()[0].text.endsWith("\nChannel A: 0, 1, 2, 3, 4, 5, 6, 7\nChannel B: 0, 1, 2, 3, 4, 5, 6, 7"))
        << boxes.boxes()[0].text.toStdString();
    EXPECT_EQ(Control<QPlainTextEdit>(Page::IDC_LOG)->toPlainText().trimmed(), "");

    // The logger's table, with channel B's range 5 never calibrated.
    GainOffsetTable logger;
    for (int r = 0; r < 8; ++r) {
        logger.SetEntry(0, r, {static_cast<std::uint16_t>(480 + r), static_cast<std::int16_t>(-r)});
        logger.SetEntry(1, r, {static_cast<std::uint16_t>(r == 5 ? 0 : 510), 3});
    }
    const auto bytes = logger.Bytes();
    peer.WithModel([&](LoggerModel& m) { m.SetConfigBytes(37, {bytes.begin(), bytes.end()}); });
    Click(Page::IDC_READ_CAL_ARRAY);
    ASSERT_TRUE(PumpUntil([&] { return Calibration().Table() == logger; }));
    EXPECT_TRUE(Control<QPlainTextEdit>(Page::IDC_LOG)->toPlainText().contains(
        "0 gain: 480   481   482   483   484   485   486   487   \n"
        "0 offset: 0   -1   -2   -3   -4   -5   -6   -7   \n\n"
        "1 gain: 510   510   510   510   510   0   510   510   \n"
        "1 offset: 3   3   3   3   3   3   3   3   \n"));
    boxes.clear();
    Click(Page::IDC_WRITE_CAL_ARRAY);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.endsWith("\nChannel B: 5")) << boxes.boxes()[0].text.toStdString();
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_TRUE(TableWrites().empty());

    // Calibrated ranges fill the gap; then the table is sent as it stands.
    boxes.clear();
    logger.SetEntry(1, 5, {510, 3});
    const auto whole = logger.Bytes();
    peer.WithModel([&](LoggerModel& m) { m.SetConfigBytes(37, {whole.begin(), whole.end()}); });
    Click(Page::IDC_READ_CAL_ARRAY);
    ASSERT_TRUE(PumpUntil([&] { return Calibration().Table() == logger; }));
    Click(Page::IDC_WRITE_CAL_ARRAY);
    ASSERT_TRUE(PumpUntil([&] { return !TableWrites().empty(); }));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(TableWrites()[0][0], 480 >> 8);
    EXPECT_EQ(TableWrites()[0][1], 480 & 0xFF);
    EXPECT_EQ(peer.Model().configItems.at(37), std::vector<std::uint8_t>(whole.begin(), whole.end()));
}

TEST_F(EngineCalibrationTest, TheLoggersRefusalsAndAShortTableAreTold)
{
    peer.WithModel([](LoggerModel& m) { m.configGetFaults = {{37, LoggerModel::ConfigFault::Refuse}}; });
    Click(Page::IDC_READ_CAL_ARRAY);
    ASSERT_TRUE(PumpUntil([&] { return LogLinesStarting("Error (") == 1; }));
    EXPECT_TRUE(LogLines().contains("Error (0001) reading the calibration array: Item refused"));
    EXPECT_EQ(Calibration().Table(), GainOffsetTable());

    peer.WithModel([](LoggerModel& m) { m.configGetFaults = {{37, LoggerModel::ConfigFault::Short}}; });
    Click(Page::IDC_READ_CAL_ARRAY);
    ASSERT_TRUE(PumpUntil([&] { return !prompts.Prompts().empty(); }));
    EXPECT_EQ(prompts.Prompts()[0].message, "error");
    EXPECT_EQ(prompts.Prompts()[0].caption, "Calibration");
    EXPECT_FALSE(prompts.Prompts()[0].retry);
    EXPECT_EQ(Calibration().Table(), GainOffsetTable());

    // A calibrated table that the logger refuses.
    ASSERT_TRUE(RunCalibration());
    peer.WithModel([](LoggerModel& m) { m.configSetFaults = {{37, LoggerModel::ConfigFault::Refuse}}; });
    Click(Page::IDC_WRITE_CAL_ARRAY);
    ASSERT_TRUE(PumpUntil([&] { return LogLinesStarting("Error (") == 2; }));
    EXPECT_TRUE(LogLines().contains("Error (0001) writing the calibration array: Item refused"));

    // A request that is never answered: the time-out is told.
    peer.WithModel([](LoggerModel& m) { m.configGetFaults = {{37, LoggerModel::ConfigFault::Silent}}; });
    Click(Page::IDC_READ_CAL_ARRAY);
    ASSERT_TRUE(AdvanceUntilBox());
    EXPECT_EQ(boxes.boxes()[0].text, "** TIMEOUT **");
    EXPECT_EQ(boxes.boxes()[0].title, "Communication Timeout");
}

TEST_F(EngineCalibrationTest, ThePageSetsUpTheMeterAndItsBoxesDecideTheWizardButtons)
{
    // Made active: the meter set up for volts.
    ASSERT_TRUE(driver.AllHandled());
    EXPECT_EQ(meter.Lines(), (std::vector<std::string>{"*RST\n", "CONF:VOLT:DC\n"}));
    EXPECT_EQ(m_Sheet->WizardButtons(), kWizardBack | kWizardNext);
    for (int id : {Page::IDC_CAL_CONSTANTS_SENT, Page::IDC_CAL_ARRAY_SENT, Page::IDC_DAC_TESTED}) {
        EXPECT_TRUE(Control<QCheckBox>(id)->isChecked()) << id;
        Click(id);
        EXPECT_EQ(m_Sheet->WizardButtons(), kWizardBack) << id;
        Click(id);
        EXPECT_EQ(m_Sheet->WizardButtons(), kWizardBack | kWizardNext) << id;
    }
    EXPECT_EQ(Control<QLineEdit>(Page::IDC_DAC_VOLTS)->text(), "5.0");
    EXPECT_FALSE(Control<QPushButton>(Page::IDC_MEASURE_SHUNTS)->isEnabled());

    Click(Page::IDC_SETUP_METER_VOLTS);
    Click(Page::IDC_NULL_METER);
    ASSERT_TRUE(driver.AllHandled());
    EXPECT_EQ(meter.Lines(), (std::vector<std::string>{"*RST\n", "CONF:VOLT:DC\n", "*RST\n", "CONF:VOLT:DC\n",
                                                       "READ?\n", "CALC:STAT ON\n"}));
    EXPECT_EQ(LogLines().join("").trimmed(), "") << "the reading is not shown";
}

TEST_F(EngineCalibrationTest, WhileTheMeterIsWaitedForThePageIsOffAndClosingTheSheetEndsTheRunCleanly)
{
    // The meter answers the set-up but never a reading: the wait ends with
    // the sheet closed, the clock never near its 30 s.
    meter.SetAnswer(metersim::Answer::Silent);
    driver.SetAnswers(MeterClockDriver::Answers::Wait);
    // Once the page waits for the reading, its pauses over, the sheet is
    // closed from inside that wait.
    bool offWhileWaiting = false;
    auto closer = std::async(std::launch::async, [&] {
        const bool awaited = driver.AnswerAwaited();
        QMetaObject::invokeMethod(
            m_Sheet.get(),
            [&] {
                offWhileWaiting = !Calibration().isEnabled() && m_Sheet->WizardButtons() == 0 &&
                                  Control<QPushButton>(Page::IDC_RUN_CALIBRATION)->isEnabled() == false;
                m_Sheet->reject();
            },
            Qt::QueuedConnection);
        return awaited;
    });
    const std::int64_t start = clock.nowMs();
    Click(Page::IDC_RUN_CALIBRATION);
    ASSERT_TRUE(RunUntil([&] { return !m_Sheet->isVisible(); }));
    ASSERT_TRUE(closer.get()) << "the reading was never awaited";
    ASSERT_TRUE(driver.AllHandled());
    const std::vector<std::string> lines = meter.Lines();
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "READ?\n") != lines.end());
    ASSERT_TRUE(peertest::RoundTrip());
    ASSERT_TRUE(peertest::RoundTrip());

    EXPECT_TRUE(offWhileWaiting);
    EXPECT_LT(clock.nowMs() - start, 30000);
    EXPECT_EQ(Calibration().Step(), Page::kStepIdle);
    EXPECT_TRUE(boxes.boxes().empty());
    // Channel A's full-scale reading, asked for before the meter, is the
    // last thing the logger was asked.
    EXPECT_EQ(Readings(), (std::vector<LoggerModel::ChannelRange>{{0, 0}, {1, 0}, {0, 0}}));
    EXPECT_EQ(LogLinesStarting("MeterA = "), 0);
    EXPECT_TRUE(Calibration().isEnabled());
    // As the page had them: the run cleared "Calibration Array Sent".
    EXPECT_EQ(m_Sheet->WizardButtons(), kWizardBack);
}

}  // namespace
