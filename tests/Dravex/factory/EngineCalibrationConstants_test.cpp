// The engine calibration page's constants offscreen, against the logger
// peer (over loopback TCP, and once over a pseudo-terminal) and the meter
// peer, on the manual clock: the shunts, DACs and reference read on the
// meter and sent as a chain of items 18, 21 and 15, and the cold-junction
// offset measured from the logger's trace lines and sent as item 38; the
// faults: values that do not fit their items, a chain that stops partway,
// no temperature, no reference line, a DAC driven before the measurement
// (and one whose command the logger refused, which drove nothing),
// a logger that sends no trace lines, writes that would overlap, failed
// meter readings (never sent, nor an offset worked out from one), and a
// meter that cannot be set up (one box for a press); the texts read as
// every number field reads them.

#include "CalibrationConstants.h"
#include "EngineCalibrationFixture.h"
#include "EnterTemperatureDialog.h"
#include "NumberEdit.h"

#include "Screenshot.h"
#include "TypedNumberCases.h"
#include "UserLocale.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <optional>

namespace {

// A button of the page and the test command it sends.
struct TestPress {
    int button;
    std::uint16_t command;
};
// The two that drive a DAC.
const TestPress kDacPresses[] = {{Page::IDC_MANUALLY_SET_DACS, 0x0F7F}, {Page::IDC_CALIBRATE_DAC, 0x0FE5}};

// The constants' texts, each of them sendable.
class EngineConstantsTest : public EngineCalibrationTest {
protected:
    explicit EngineConstantsTest(bool overPty = false, bool connect = true) : EngineCalibrationTest(overPty, connect)
    {
    }

    void FillConstants()
    {
        const std::pair<int, const char*> texts[] = {
            {Page::IDC_R1, "10.5"},
            {Page::IDC_R2, "1.0"},
            {Page::IDC_R3, "100.0"},
            {Page::IDC_DAC1_TEST_POINT, "5.0"},
            {Page::IDC_DAC1_TERMINAL_STRIP, "4.99"},
            {Page::IDC_DAC2_TEST_POINT, "5"},
            {Page::IDC_DAC2_TERMINAL_STRIP, "5"},
            {Page::IDC_2_5V_REF, "2.5"},
        };
        for (const auto& [id, text] : texts)
            Control<QLineEdit>(id)->setText(text);
    }
    QString Text(int id) { return Control<QLineEdit>(id)->text(); }
    // The operator's keys: the text selected and typed over.
    void KeyIn(int id, const QString& text)
    {
        auto* edit = Control<QLineEdit>(id);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // The items written, in order, each with its value as it came.
    std::vector<std::pair<int, std::vector<std::uint8_t>>> ItemWrites() const
    {
        std::vector<std::pair<int, std::vector<std::uint8_t>>> writes;
        for (const auto& r : FirstSent(loggersim::TSM_CFSET)) {
            EXPECT_EQ(r.payload.at(0), 1) << "flag";
            writes.emplace_back(r.payload.at(1), std::vector<std::uint8_t>(r.payload.begin() + 2, r.payload.end()));
        }
        return writes;
    }
    std::vector<int> ItemsWritten() const
    {
        std::vector<int> items;
        for (const auto& [item, value] : ItemWrites())
            items.push_back(item);
        return items;
    }
    std::vector<std::vector<std::uint8_t>> HardwareTests() const
    {
        std::vector<std::vector<std::uint8_t>> tests;
        for (const auto& r : FirstSent(loggersim::TSM_HTEST))
            tests.push_back(r.payload);
        return tests;
    }
    QStringList Log() { return LogLines(); }
    // The meter's readings so far, once it has dealt with all it was sent.
    std::size_t MeterReadings()
    {
        EXPECT_TRUE(driver.AllHandled());
        const std::vector<std::string> lines = meter.Lines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "READ?\n"));
    }
    // The constants' texts as FillConstants typed them.
    void ExpectConstantsAsFilled()
    {
        const std::pair<int, const char*> texts[] = {
            {Page::IDC_DAC1_TEST_POINT, "5.0"}, {Page::IDC_DAC1_TERMINAL_STRIP, "4.99"},
            {Page::IDC_DAC2_TEST_POINT, "5"},   {Page::IDC_DAC2_TERMINAL_STRIP, "5"},
            {Page::IDC_2_5V_REF, "2.5"},
        };
        for (const auto& [id, text] : texts)
            EXPECT_EQ(Text(id), text) << id;
    }

    // Answers "Enter Temperature" when it opens: the text typed and OK, or
    // closed without OK for an empty text; a screenshot when named.
    void AnswerTemperature(const QString& text, const QString& screenshot = {})
    {
        QTimer::singleShot(0, [this, text, screenshot] {
            auto* dialog = dynamic_cast<CEnterTemperatureDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            temperatureAsked = dialog->windowTitle();
            if (!screenshot.isEmpty()) {
                qobject_cast<QLineEdit*>(plat::ui::findControl(dialog, CEnterTemperatureDialog::IDC_TEMPERATURE))
                    ->setText(text);
                EXPECT_FALSE(SaveScreenshot(*dialog, screenshot).isEmpty());
            }
            if (text.isEmpty()) {
                dialog->reject();
                return;
            }
            qobject_cast<QLineEdit*>(plat::ui::findControl(dialog, CEnterTemperatureDialog::IDC_TEMPERATURE))
                ->setText(text);
            qobject_cast<QAbstractButton*>(plat::ui::findControl(dialog, 1))->click();
        });
    }
    // "Measure Offset" pressed, its temperature answered 25.0, after any
    // box or question before.
    void MeasureOffset()
    {
        boxes.clear();
        temperatureAsked.clear();
        AnswerTemperature("25.0");
        Click(Page::IDC_MEASURE_OFFSET);
    }
    // With no DAC driven, "Measure Offset" measures the offset (the logger
    // takes the test commands again, with retries retries) and sends it 12 s
    // on.
    void OffsetIsMeasuredAndSent(std::uint16_t retries)
    {
        ASSERT_TRUE(peertest::RefuseTests(peer, clock, true, {}, retries));
        MeasureOffset();
        EXPECT_EQ(temperatureAsked, "Enter Temperature");
        ASSERT_TRUE(PumpUntil([&] { return !Text(Page::IDC_CJC_OFFSET).isEmpty(); }));
        ASSERT_NO_FATAL_FAILURE(Settle());
        EXPECT_EQ(Text(Page::IDC_CJC_OFFSET), "-5.000000");
        EXPECT_TRUE(boxes.boxes().empty());
        clock.advance(12000);
        ASSERT_TRUE(WaitForBoxes(1));
        EXPECT_EQ(boxes.boxes()[0].text, "CJC Offset Sent");
    }
    // A press whose one test command the logger refused (answers) or left
    // unanswered until it timed out: one box, which says which.
    void RefusedInOneBox(bool answers)
    {
        if (answers) {
            ASSERT_TRUE(WaitForBoxes(1));
        } else {
            ASSERT_TRUE(PumpUntil([&] { return HardwareTests().size() == 1; }));
            ASSERT_TRUE(peertest::TimeOutUnanswered(peer, clock, [&] { return !boxes.boxes().empty(); }));
        }
        ASSERT_NO_FATAL_FAILURE(Settle());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, answers ? "Communication Error" : "Communication Timeout");
    }
    void ScriptColdJunction(std::vector<std::string> lines)
    {
        peer.WithModel([&](LoggerModel& m) { m.hardwareTestTraces[0x0600] = std::move(lines); });
    }
    // Everything the peer sent so far handled, twice over: the trace text,
    // which the comms thread relays behind the answers, too.
    void Settle()
    {
        ASSERT_TRUE(peertest::LinkUp());
        ASSERT_TRUE(peertest::Settle(peer, clock, {}, peertest::Relays::MessageThreads));
        ASSERT_TRUE(peertest::RoundTrip());
        ASSERT_TRUE(peertest::RoundTrip());
    }

    QString temperatureAsked;
};

class EngineConstantsRoadTest : public EngineConstantsTest, public ::testing::WithParamInterface<bool> {
protected:
    EngineConstantsRoadTest() : EngineConstantsTest(GetParam()) {}
};

TEST_P(EngineConstantsRoadTest, TheConstantsGoAsItems18_21And15InTurn)
{
    FillConstants();
    Click(Page::IDC_SEND);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].text, "Calibration Parameters Sent");
    EXPECT_EQ(boxes.boxes()[0].title, QGuiApplication::applicationDisplayName());

    // Most significant byte first on the wire: 1050, 100, 10000; 9980,
    // 10000; 25000.
    using B = std::vector<std::uint8_t>;
    const std::vector<std::pair<int, B>> expected = {
        {18, B{0x04, 0x1A, 0x00, 0x64, 0x27, 0x10}},
        {21, B{0x26, 0xFC, 0x27, 0x10}},
        {15, B{0x61, 0xA8}},
    };
    EXPECT_EQ(ItemWrites(), expected);
    EXPECT_EQ(peer.Model().ConfigU16(18, 0), 1050u);
    EXPECT_EQ(peer.Model().ConfigU16(21, 0), 9980u);
    EXPECT_EQ(peer.Model().ConfigU16(15), 25000u);
    EXPECT_EQ(LogLinesStarting("Calibration constants stopped"), 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, EngineConstantsRoadTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Pty" : "Tcp"; });

TEST_F(EngineConstantsTest, AnEmptyReplyAcknowledgesItsItem)
{
    peer.WithModel([](LoggerModel& m) { m.configSetFaults = {{21, LoggerModel::ConfigFault::Empty}}; });
    FillConstants();
    Click(Page::IDC_SEND);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].text, "Calibration Parameters Sent");
    EXPECT_EQ(ItemsWritten(), (std::vector<int>{18, 21, 15}));
}

TEST_F(EngineConstantsTest, AChainThatStopsNamesTheItemsWrittenAndNot)
{
    FillConstants();
    // An error reply to item 21.
    peer.WithModel([](LoggerModel& m) { m.configSetFaults = {{21, LoggerModel::ConfigFault::Refuse}}; });
    Click(Page::IDC_SEND);
    ASSERT_TRUE(PumpUntil([&] { return LogLinesStarting("Calibration constants stopped") == 1; }));
    EXPECT_TRUE(Log().contains("Error (0001) writing item 21: Item refused")) << Log().join('|').toStdString();
    EXPECT_TRUE(Log().contains("Calibration constants stopped: item 21 was refused. Items written: 18; "
                               "not written: 21, 15"));
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_EQ(ItemsWritten(), (std::vector<int>{18, 21}));
    EXPECT_TRUE(boxes.boxes().empty());

    // Item 15 never answered.
    peer.ClearRequests();
    peer.WithModel([](LoggerModel& m) { m.configSetFaults = {{15, LoggerModel::ConfigFault::Silent}}; });
    Click(Page::IDC_SEND);
    ASSERT_TRUE(AdvanceUntilBox());
    EXPECT_EQ(boxes.boxes()[0].text, "** TIMEOUT **");
    EXPECT_TRUE(Log().contains("Calibration constants stopped: item 15 was not answered. Items written: 18, 21; "
                               "not written: 15"))
        << Log().join('|').toStdString();
    EXPECT_EQ(ItemsWritten(), (std::vector<int>{18, 21, 15}));
}

class EngineConstantsUnconnectedTest : public EngineConstantsTest {
protected:
    EngineConstantsUnconnectedTest() : EngineConstantsTest(false, false) {}
};

TEST_F(EngineConstantsUnconnectedTest, ARequestTheLinkDoesNotSendStopsTheChain)
{
    FillConstants();
    Click(Page::IDC_SEND);
    EXPECT_TRUE(Log().contains(QString::asprintf("Calibration constants stopped: item 18 could not be sent (%d). "
                                                 "Items written: none; not written: 18, 21, 15",
                                                 TS_COMM_UNINITIALIZED)))
        << Log().join('|').toStdString();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Error (0001) while processing request.\n\nPlease connect to the logger first");
    EXPECT_EQ(CxGetCommsStatus(), TS_LINK_NOT_STARTED);
    EXPECT_TRUE(peer.Requests().empty());
}

// Without a link (never started, or up while the session says no logger is
// connected, as after a serial boot road): every press is refused at once
// with one box, asks the operator nothing, reads nothing and changes
// nothing; nothing reaches the logger and nothing is waited for.
class EngineConstantsLinkDownTest : public EngineConstantsTest, public ::testing::WithParamInterface<bool> {
protected:
    EngineConstantsLinkDownTest() : EngineConstantsTest(false, GetParam()) {}
};

TEST_P(EngineConstantsLinkDownTest, EveryPressIsRefusedAtOnceWithOneBoxAndAsksNothing)
{
    if (GetParam())
        session.SetConnected(false);
    FillConstants();
    const std::size_t readings = MeterReadings();
    const int presses[] = {Page::IDC_RUN_CALIBRATION, Page::IDC_READ_CAL_ARRAY,   Page::IDC_SEND,
                           Page::IDC_MANUALLY_SET_DACS, Page::IDC_CALIBRATE_DAC, Page::IDC_MEASURE_REFERENCE,
                           Page::IDC_MEASURE_OFFSET};
    for (int press : presses) {
        SCOPED_TRACE(press);
        boxes.clear();
        AnswerTemperature("25.0");
        Click(press);
        // Whatever the page would wait for comes within 35 s on the clock.
        ASSERT_TRUE(peertest::PassTime(peer, clock, 35000));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Communication Error");
        EXPECT_EQ(boxes.boxes()[0].text, "Error (0001) while processing request.\n\nPlease connect to the logger first");
        EXPECT_TRUE(prompts.Prompts().empty());
        EXPECT_TRUE(temperatureAsked.isEmpty());
        EXPECT_EQ(Calibration().Step(), Page::kStepIdle);
        EXPECT_FALSE(Calibration().IsMeasuringOffset());
        ExpectConstantsAsFilled();
    }
    EXPECT_FALSE(Calibration().DacUsed()) << "no DAC was driven";
    EXPECT_EQ(MeterReadings(), readings);
    EXPECT_EQ(peertest::ProgramRequests(peer), 0u);
    EXPECT_TRUE(traceWindows.empty());
}

INSTANTIATE_TEST_SUITE_P(Roads, EngineConstantsLinkDownTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "NoLoggerConnected" : "LinkNotStarted"; });

// A logger that refuses a test command, or never answers it: what the
// command would have switched is not measured, and the press says so in
// one box. A text the press would have filled with a reading holds none
// that Send would send.
TEST_F(EngineConstantsTest, NothingIsMeasuredForATestCommandTheLoggerDidNotTake)
{
    // A DAC command the logger did not take drives nothing: the offset is
    // measured after it as before it.
    const TestPress presses[] = {
        {Page::IDC_MEASURE_OFFSET, 0x0600},  {Page::IDC_MEASURE_REFERENCE, 0x1401},
        {Page::IDC_CALIBRATE_DAC, 0x0FE5},   {Page::IDC_RUN_CALIBRATION, 0x0C00},
        {Page::IDC_MANUALLY_SET_DACS, 0x0F7F},
    };
    ScriptColdJunction({"2.5 V [1.25]", "Cjc [0.4]"});
    std::uint16_t retries = 0;
    ASSERT_EQ(CxGetMaxRetries(&retries), TS_COMM_OK);
    for (const bool answers : {true, false}) {
        ASSERT_NO_FATAL_FAILURE(OpenSheet());
        for (const TestPress& p : presses) {
            SCOPED_TRACE((answers ? "refused " : "never answered ") + std::to_string(p.command));
            FillConstants();
            if (Control<QCheckBox>(Page::IDC_DAC_TESTED)->isChecked())
                Click(Page::IDC_DAC_TESTED);
            ASSERT_TRUE(peertest::RefuseTests(peer, clock, answers, {p.command}, retries));
            const std::size_t readings = MeterReadings();
            const std::size_t asked = prompts.Prompts().size();
            boxes.clear();
            AnswerTemperature("25.0");
            Click(p.button);
            ASSERT_NO_FATAL_FAILURE(RefusedInOneBox(answers));
            EXPECT_EQ(MeterReadings(), readings);
            EXPECT_TRUE(Readings().empty()) << "no calibrated reading asked for";
            // The run asks for its divider setting and no more.
            EXPECT_EQ(prompts.Prompts().size(), asked + (p.button == Page::IDC_RUN_CALIBRATION ? 1 : 0));
            EXPECT_EQ(Calibration().Step(), Page::kStepIdle);
            EXPECT_FALSE(Calibration().IsMeasuringOffset());
            EXPECT_FALSE(Calibration().DacUsed()) << "no DAC was driven";
            EXPECT_FALSE(Control<QCheckBox>(Page::IDC_DAC_TESTED)->isChecked());
            if (p.button == Page::IDC_MEASURE_REFERENCE) {
                EXPECT_EQ(Text(Page::IDC_2_5V_REF), "");
                Control<QLineEdit>(Page::IDC_2_5V_REF)->setText("2.5");
            }
            ExpectConstantsAsFilled();
            if (p.button == Page::IDC_RUN_CALIBRATION) {
                EXPECT_TRUE(Log().contains(
                    "Calibration stopped at range 0: the logger did not take the calibration test command"))
                    << Log().join('|').toStdString();
            }
            // Lines that come anyway measure no offset.
            ASSERT_TRUE(peer.SendTraceText("2.5 V [1.25]"));
            ASSERT_TRUE(peer.SendTraceText("Cjc [0.4]"));
            ASSERT_NO_FATAL_FAILURE(Settle());
            clock.advance(13000);
            ASSERT_TRUE(clock.waitUntilIdle(peertest::kGuard));
            ASSERT_NO_FATAL_FAILURE(Settle());
            EXPECT_EQ(Text(Page::IDC_CJC_OFFSET), "");
            EXPECT_TRUE(ItemWrites().empty());
            EXPECT_EQ(boxes.boxes().size(), 1u);
            peer.ClearRequests();
        }
    }
}

TEST_F(EngineConstantsTest, AValueThatDoesNotFitItsItemIsRefusedAndNothingSent)
{
    struct Case {
        int id;
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {Page::IDC_R1, "abc", "R1 (Ohm)"},
        {Page::IDC_R3, "655.36", "R3 (Ohm)"},
        {Page::IDC_DAC1_TEST_POINT, "0", "DAC 1 Terminal Strip / DAC 1 Test Point"},
        {Page::IDC_DAC2_TERMINAL_STRIP, "-1", "DAC 2 Terminal Strip / DAC 2 Test Point"},
        {Page::IDC_2_5V_REF, "6.5536", "2.5V Ref"},
        {Page::IDC_2_5V_REF, "", "2.5V Ref"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        boxes.clear();
        FillConstants();
        Control<QLineEdit>(c.id)->setText(c.text);
        Click(Page::IDC_SEND);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Calibration");
        EXPECT_TRUE(boxes.boxes()[0].text.startsWith(c.named)) << boxes.boxes()[0].text.toStdString();
        EXPECT_TRUE(boxes.boxes()[0].text.endsWith("Nothing was sent."));
    }
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_TRUE(ItemWrites().empty());

    // The edge that fits.
    boxes.clear();
    FillConstants();
    Control<QLineEdit>(Page::IDC_2_5V_REF)->setText("6.5535");
    Click(Page::IDC_SEND);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].text, "Calibration Parameters Sent");
    EXPECT_EQ(peer.Model().ConfigU16(15), 65535u);
}

// What is typed into the page is read as every number field reads it,
// under a user's locale of a decimal point and two of a decimal comma and a
// thousands point: each typed number of the table as R1 (hundredths of an
// ohm), as DAC 1 Terminal Strip (over a test point of 5, in ten-thousandths)
// and as 2.5V Ref (ten-thousandths of a volt), the logger given the item of
// the number the fields' reader makes of the text where it fits 16 bits
// (never "1.500" as 1.5 where the locale writes fifteen hundred so), and a
// text the reader refuses refused in its words, naming the text, nothing
// sent; then as the DAC voltage set by hand, the level of the same number
// driven where the DAC's 0 to 10 V hold it, else a box naming the span and
// nothing.
TEST_F(EngineConstantsTest, AValueIsReadAsEveryNumberFieldReadsIt)
{
    struct Field {
        int id;
        const char* name;
        int item;
        std::function<double(double)> scaled;
    };
    const Field fields[] = {
        {Page::IDC_R1, "R1 (Ohm)", 18, [](double ohms) { return std::trunc(ohms * 100); }},
        {Page::IDC_DAC1_TERMINAL_STRIP, "DAC 1 Terminal Strip", 21,
         [](double volts) { return std::trunc(volts / 5 * 10000); }},
        {Page::IDC_2_5V_REF, "2.5V Ref", 15, [](double volts) { return std::trunc(volts * 10000); }},
    };
    for (const char* locale : typednumber::kLocales) {
        const ScopedUserLocale user(locale);
        for (const typednumber::TypedNumber& row : typednumber::kTypedNumbers) {
            const QString text = QString::fromUtf8(row.text);
            QString refusal;
            const std::optional<double> number = ReadNumberText(text, &refusal);
            ASSERT_EQ(number, DecimalCommaLocale() ? row.comma : row.point) << locale << ' ' << row.text;
            for (const Field& field : fields) {
                SCOPED_TRACE(testing::Message() << locale << ' ' << field.name << " \"" << row.text << '"');
                boxes.clear();
                peer.ClearRequests();
                FillConstants();
                Control<QLineEdit>(Page::IDC_DAC1_TEST_POINT)->setText("5");
                Control<QLineEdit>(field.id)->setText(text);
                Click(Page::IDC_SEND);
                if (!number) {
                    ASSERT_EQ(boxes.boxes().size(), 1u);
                    EXPECT_EQ(boxes.boxes()[0].title, "Calibration");
                    EXPECT_EQ(boxes.boxes()[0].text,
                              QStringLiteral("%1 was not taken: \"%2\".\n\n%3\n\nNothing was sent.")
                                  .arg(QString::fromLatin1(field.name), text, refusal));
                    ASSERT_TRUE(peertest::RoundTrip());
                    EXPECT_TRUE(ItemWrites().empty());
                    continue;
                }
                const double scaled = field.scaled(*number);
                if (!(*number >= 0 && scaled <= 65535)) {
                    ASSERT_EQ(boxes.boxes().size(), 1u);
                    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QString::fromLatin1(field.name)));
                    EXPECT_TRUE(boxes.boxes()[0].text.contains("is not a number that fits its item once scaled"))
                        << boxes.boxes()[0].text.toStdString();
                    ASSERT_TRUE(peertest::RoundTrip());
                    EXPECT_TRUE(ItemWrites().empty());
                    continue;
                }
                ASSERT_TRUE(WaitForBoxes(1));
                EXPECT_EQ(boxes.boxes()[0].text, "Calibration Parameters Sent");
                const auto units = static_cast<std::uint16_t>(scaled);
                bool written = false;
                for (const auto& [item, value] : ItemWrites()) {
                    if (item != field.item)
                        continue;
                    written = true;
                    ASSERT_GE(value.size(), 2u);
                    EXPECT_EQ(value[0] << 8 | value[1], units);
                }
                EXPECT_TRUE(written);
            }

            SCOPED_TRACE(testing::Message() << locale << " DAC voltage \"" << row.text << '"');
            boxes.clear();
            peer.ClearRequests();
            Control<QLineEdit>(Page::IDC_DAC_VOLTS)->setText(text);
            ASSERT_TRUE(ClickTaken(Page::IDC_MANUALLY_SET_DACS));
            // The DAC spans 0 to 10 V; past it the voltage is refused,
            // naming the span, never driven as a level of its low bits.
            if (number && !(*number >= 0 && *number <= 10))
                refusal = QStringLiteral("Please enter a voltage from 0 to 10 V.");
            if (!number || !(*number >= 0 && *number <= 10)) {
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_EQ(boxes.boxes()[0].text,
                          QStringLiteral("The DAC voltage was not taken: \"%1\".\n\n%2").arg(text, refusal));
                ASSERT_TRUE(peertest::RoundTrip());
                EXPECT_TRUE(HardwareTests().empty());
                continue;
            }
            const std::optional<std::uint8_t> level = ManualDacLevel(*number);
            ASSERT_TRUE(level);
            EXPECT_EQ(static_cast<int>(*level), static_cast<int>(std::trunc(*number / 10 * 255)));
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_EQ(HardwareTests(), (std::vector<std::vector<std::uint8_t>>{{0x0F, *level}}));
        }
    }
}

// The reference the cold-junction offset is worked out from is read as
// every number field reads it, the table's typed numbers under each
// locale: the offset of the number the fields' reader makes of the text,
// or, for a text it refuses, a box naming the text with its words and
// nothing sent.
TEST_F(EngineConstantsTest, TheOffsetsReferenceIsReadAsEveryNumberFieldReadsIt)
{
    for (const char* locale : typednumber::kLocales) {
        const ScopedUserLocale user(locale);
        for (const typednumber::TypedNumber& row : typednumber::kTypedNumbers) {
            SCOPED_TRACE(testing::Message() << locale << " \"" << row.text << '"');
            const QString text = QString::fromUtf8(row.text);
            QString refusal;
            const std::optional<double> reference = ReadNumberText(text, &refusal);
            boxes.clear();
            peer.ClearRequests();
            Control<QLineEdit>(Page::IDC_CJC_OFFSET)->clear();
            Control<QLineEdit>(Page::IDC_2_5V_REF)->setText(text);
            ScriptColdJunction({"2.5 V [1.25]", "Cjc [0.4]"});
            AnswerTemperature("25");
            Click(Page::IDC_MEASURE_OFFSET);
            ASSERT_TRUE(PumpUntil([&] { return !Calibration().IsMeasuringOffset(); }));
            ASSERT_NO_FATAL_FAILURE(Settle());
            const std::optional<ColdJunction> expected =
                reference ? ComputeColdJunction(*reference, 1.25, 0.4, 25) : std::nullopt;
            if (!expected) {
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_TRUE(boxes.boxes()[0].text.startsWith(
                    QStringLiteral("The CJC offset cannot be computed from 2.5V Ref \"%1\"").arg(text)));
                if (!reference) {
                    EXPECT_TRUE(boxes.boxes()[0].text.endsWith(
                        QStringLiteral("\n\n2.5V Ref: %1\n\nNothing was sent.").arg(refusal)))
                        << boxes.boxes()[0].text.toStdString();
                }
                EXPECT_FALSE(Calibration().IsOffsetWaiting());
                continue;
            }
            EXPECT_EQ(Text(Page::IDC_CJC_OFFSET), QString::asprintf("%f", expected->offset));
            const std::optional<std::int16_t> item = CjcOffsetValue(Text(Page::IDC_CJC_OFFSET).toStdString());
            if (!item) {
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_TRUE(boxes.boxes()[0].text.startsWith("Offset"));
                continue;
            }
            EXPECT_TRUE(boxes.boxes().empty());
            clock.advance(12000);
            ASSERT_TRUE(WaitForBoxes(1));
            EXPECT_EQ(boxes.boxes()[0].text, "CJC Offset Sent");
            EXPECT_EQ(peer.Model().ConfigU16(38), static_cast<std::uint16_t>(*item));
            ASSERT_NO_FATAL_FAILURE(Settle());
        }
    }
}

TEST_F(EngineConstantsTest, TheDacsAreSetByHandAndCalibratedOnTheMeter)
{
    ASSERT_TRUE(ClickTaken(Page::IDC_MANUALLY_SET_DACS));
    EXPECT_TRUE(Calibration().DacUsed());
    Control<QLineEdit>(Page::IDC_DAC_VOLTS)->setText("volts");
    Click(Page::IDC_MANUALLY_SET_DACS);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Calibration");
    ASSERT_TRUE(peertest::RoundTrip());
    using B = std::vector<std::uint8_t>;
    EXPECT_EQ(HardwareTests(), (std::vector<B>{{0x0F, 0x7F}}));
    Control<QLineEdit>(Page::IDC_DAC_VOLTS)->setText("5.0");

    peer.ClearRequests();
    for (double v : {5.0, 4.99, 5.01, 4.98})
        meter.QueueReading(MeterFunction::VoltsDc, v);
    ASSERT_TRUE(driver.AllHandled());
    const std::size_t meterLines = meter.Lines().size();
    boxes.clear();
    ASSERT_TRUE(ClickTaken(Page::IDC_CALIBRATE_DAC));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(Control<QCheckBox>(Page::IDC_DAC_TESTED)->isChecked());
    EXPECT_EQ(Text(Page::IDC_DAC1_TEST_POINT), DoubleFieldText(5.0));
    EXPECT_EQ(Text(Page::IDC_DAC1_TERMINAL_STRIP), DoubleFieldText(4.99));
    EXPECT_EQ(Text(Page::IDC_DAC2_TEST_POINT), DoubleFieldText(5.01));
    EXPECT_EQ(Text(Page::IDC_DAC2_TERMINAL_STRIP), DoubleFieldText(4.98));
    const char* const asked[] = {"Connect meter to  DAC A Test Point and click Ok",
                                 "Connect meter to  DAC A Terminal Strip and click Ok",
                                 "Connect meter to  DAC B Test Point and click Ok",
                                 "Connect meter to  DAC B Terminal Strip and click Ok"};
    ASSERT_EQ(prompts.Prompts().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(prompts.Prompts()[i].message, asked[i]);
        EXPECT_EQ(prompts.Prompts()[i].caption, "Calibration");
        EXPECT_FALSE(prompts.Prompts()[i].retry);
    }
    ASSERT_TRUE(driver.AllHandled());
    const std::vector<std::string> read = meter.Lines();
    EXPECT_EQ(std::vector<std::string>(read.begin() + static_cast<std::ptrdiff_t>(meterLines), read.end()),
              std::vector<std::string>(4, "READ?\n"));
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_EQ(HardwareTests(), (std::vector<B>{{0x0F, 0xE5}}));
    EXPECT_FALSE(SaveScreenshot(*m_Sheet, QStringLiteral("factory-engine-calibration-dac")).isEmpty());

    // With a DAC driven the page takes no trace lines: the offset cannot
    // be measured, which is said before anything is asked or sent.
    Control<QLineEdit>(Page::IDC_2_5V_REF)->setText("2.5");
    ScriptColdJunction({"2.5 V [1.25]", "Cjc [0.4]"});
    AnswerTemperature("25.0");
    const std::size_t subscriptions = traceWindows.size();
    Click(Page::IDC_MEASURE_OFFSET);
    EXPECT_TRUE(temperatureAsked.isEmpty());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Measure Offset");
    EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Warning);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith("The offset cannot be measured: a DAC has been driven on this page"))
        << boxes.boxes()[0].text.toStdString();
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_FALSE(Calibration().IsMeasuringOffset());
    EXPECT_EQ(traceWindows.size(), subscriptions);
    EXPECT_EQ(Text(Page::IDC_CJC_OFFSET), "");
    EXPECT_TRUE(ItemWrites().empty());
    EXPECT_EQ(HardwareTests().back(), (B{0x0F, 0xE5}));
}

// A DAC is driven once the logger has taken its command. One refused or
// never answered drove nothing: "Measure Offset" then measures and sends the
// offset as on a page where no DAC was asked for. Taken, the offset is
// refused as before; taken after a new run left the command unawaited, it
// counts all the same.
TEST_F(EngineConstantsTest, ADacCountsAsDrivenOnlyOnceTheLoggerTookItsCommand)
{
    std::uint16_t retries = 0;
    ASSERT_EQ(CxGetMaxRetries(&retries), TS_COMM_OK);
    ScriptColdJunction({"2.5 V [1.25]", "Cjc [0.4]"});
    for (const TestPress& p : kDacPresses) {
        for (const bool answers : {true, false}) {
            SCOPED_TRACE((answers ? "refused " : "never answered ") + std::to_string(p.command));
            ASSERT_NO_FATAL_FAILURE(OpenSheet());
            Control<QLineEdit>(Page::IDC_2_5V_REF)->setText("2.5");
            ASSERT_TRUE(peertest::RefuseTests(peer, clock, answers, {p.command}, retries));
            boxes.clear();
            Click(p.button);
            ASSERT_NO_FATAL_FAILURE(RefusedInOneBox(answers));
            EXPECT_FALSE(Calibration().DacUsed());

            // The offset: measured, and sent 12 s on.
            ASSERT_NO_FATAL_FAILURE(OffsetIsMeasuredAndSent(retries));
            EXPECT_EQ(ItemsWritten(), std::vector<int>{38});

            // Taken: driven, and the offset refused before anything is asked.
            ASSERT_TRUE(ClickTaken(p.button));
            EXPECT_TRUE(Calibration().DacUsed());
            peer.ClearRequests();
            MeasureOffset();
            EXPECT_TRUE(temperatureAsked.isEmpty());
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, "Measure Offset");
            EXPECT_TRUE(
                boxes.boxes()[0].text.startsWith("The offset cannot be measured: a DAC has been driven on this page"))
                << boxes.boxes()[0].text.toStdString();
            ASSERT_NO_FATAL_FAILURE(Settle());
            EXPECT_TRUE(HardwareTests().empty());
        }
    }

    // Taken after "Run Calibration" began again (it awaits none of the
    // commands sent before it): the logger's reply still counts.
    ASSERT_NO_FATAL_FAILURE(OpenSheet());
    ASSERT_TRUE(peertest::RefuseTests(peer, clock, true, {}, retries));
    peer.HoldReplies(true);
    Click(Page::IDC_MANUALLY_SET_DACS);
    ASSERT_TRUE(meterFolder.SetAddress(nullptr));
    boxes.clear();
    Click(Page::IDC_RUN_CALIBRATION);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Bench Meter");
    EXPECT_FALSE(Calibration().DacUsed());
    peer.HoldReplies(false);
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(HardwareTests(), (std::vector<std::vector<std::uint8_t>>{{0x0F, 0x7F}}));
    EXPECT_TRUE(Calibration().DacUsed());
}

// A DAC command the logger has not answered yet may drive a DAC while the
// offset's lines are awaited: "Measure Offset" refuses, asks and sends
// nothing, until the answer. Taken, the DAC counts as driven; refused or
// timed out, it does not, and the offset is measured.
TEST_F(EngineConstantsTest, TheOffsetWaitsForTheAnswerOfADacCommand)
{
    enum class Answer { Taken, Refused, TimedOut };
    std::uint16_t retries = 0;
    ASSERT_EQ(CxGetMaxRetries(&retries), TS_COMM_OK);
    ScriptColdJunction({"2.5 V [1.25]", "Cjc [0.4]"});
    for (const TestPress& p : kDacPresses) {
        for (const Answer answer : {Answer::Taken, Answer::Refused, Answer::TimedOut}) {
            SCOPED_TRACE(std::to_string(p.command) + " answer " + std::to_string(static_cast<int>(answer)));
            ASSERT_NO_FATAL_FAILURE(OpenSheet());
            Control<QLineEdit>(Page::IDC_2_5V_REF)->setText("2.5");
            ASSERT_TRUE(peertest::RefuseTests(peer, clock, answer != Answer::TimedOut,
                                              answer == Answer::Taken ? std::set<std::uint16_t>{}
                                                                      : std::set<std::uint16_t>{p.command},
                                              retries));
            peer.HoldReplies(answer != Answer::TimedOut);
            boxes.clear();
            Click(p.button);
            ASSERT_TRUE(PumpUntil([&] { return HardwareTests().size() == 1; }));

            // Awaiting the answer: refused before anything is asked or sent.
            MeasureOffset();
            EXPECT_TRUE(temperatureAsked.isEmpty());
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, "Measure Offset");
            EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Warning);
            EXPECT_TRUE(boxes.boxes()[0].text.startsWith("The offset cannot be measured yet: the logger has not "
                                                          "answered a DAC command"))
                << boxes.boxes()[0].text.toStdString();
            EXPECT_FALSE(Calibration().IsMeasuringOffset());
            EXPECT_EQ(HardwareTests().size(), 1u);
            EXPECT_FALSE(Calibration().DacUsed());

            boxes.clear();
            if (answer == Answer::TimedOut) {
                ASSERT_TRUE(peertest::TimeOutUnanswered(peer, clock, [&] { return !boxes.boxes().empty(); }));
            } else {
                peer.HoldReplies(false);
                if (answer == Answer::Refused) {
                    ASSERT_TRUE(WaitForBoxes(1));
                }
            }
            ASSERT_NO_FATAL_FAILURE(Settle());
            if (answer == Answer::Taken) {
                EXPECT_TRUE(Calibration().DacUsed());
                MeasureOffset();
                EXPECT_TRUE(temperatureAsked.isEmpty());
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_TRUE(boxes.boxes()[0].text.startsWith(
                    "The offset cannot be measured: a DAC has been driven on this page"))
                    << boxes.boxes()[0].text.toStdString();
                continue;
            }
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, answer == Answer::Refused ? "Communication Error" : "Communication Timeout");
            EXPECT_FALSE(Calibration().DacUsed());

            // Answered, and nothing driven: the offset is measured, and sent
            // 12 s on.
            ASSERT_NO_FATAL_FAILURE(OffsetIsMeasuredAndSent(retries));
        }
    }
}

TEST_F(EngineConstantsTest, TheReferenceAndTheShuntsAreReadOnTheMeter)
{
    ASSERT_TRUE(driver.AllHandled());
    meter.QueueReading(MeterFunction::VoltsDc, 2.5012);
    std::size_t from = meter.Lines().size();
    ASSERT_TRUE(ClickTaken(Page::IDC_MEASURE_REFERENCE));
    EXPECT_EQ(Text(Page::IDC_2_5V_REF), DoubleFieldText(2.5012));
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].message, "Connect meter to  2.5V Reference  and click Ok");
    EXPECT_EQ(prompts.Prompts()[0].caption, "Calibration");
    auto linesFrom = [&](std::size_t at) {
        const std::vector<std::string> all = meter.Lines();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(at), all.end());
    };
    EXPECT_EQ(linesFrom(from), (std::vector<std::string>{"*RST\n", "CONF:VOLT:DC\n", "READ?\n"}));
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_EQ(HardwareTests(), (std::vector<std::vector<std::uint8_t>>{{0x14, 0x01}}));

    // The button is disabled in the page's template; its handler reads on.
    for (double v : {10.5, 1.0, 100.25})
        meter.QueueReading(MeterFunction::VoltsDc, v);
    from = meter.Lines().size();
    Calibration().OnMeasureShunts();
    ASSERT_TRUE(driver.AllHandled());
    EXPECT_EQ(Text(Page::IDC_R1), DoubleFieldText(10.5));
    EXPECT_EQ(Text(Page::IDC_R2), DoubleFieldText(1.0));
    EXPECT_EQ(Text(Page::IDC_R3), DoubleFieldText(100.25));
    ASSERT_EQ(prompts.Prompts().size(), 4u);
    EXPECT_EQ(prompts.Prompts()[1].message, "Connect meter to  R1 and click Ok");
    EXPECT_EQ(prompts.Prompts()[2].message, "Connect meter to  R2t and click Ok");
    EXPECT_EQ(prompts.Prompts()[3].message, "Connect meter to R3 and click Ok");
    EXPECT_EQ(linesFrom(from), (std::vector<std::string>{"CONF:VOLT:DC\n", "READ?\n", "READ?\n", "READ?\n", "*RST\n",
                                                         "CONF:VOLT:DC\n"}));
}

// A reading is shown as a number field shows it, the user's decimal comma
// where the locale writes one, and sent as that very number, also once the
// operator has taken its last digit off: under de_DE and tr_TR "2,5012" and
// "2,501", where a reading shown as "2.501200" and cut to "2.501" would be
// refused as a number the locale writes grouped.
TEST_F(EngineConstantsTest, AReadingIsShownAsANumberFieldShowsItAndSentAsItsNumber)
{
    const std::pair<const char*, const char*> shown[] = {{"de_DE", "2,5012"}, {"tr_TR", "2,5012"}, {"C", "2.5012"}};
    for (const auto& [locale, text] : shown) {
        SCOPED_TRACE(locale);
        const ScopedUserLocale user(locale);
        FillConstants();
        ASSERT_TRUE(driver.AllHandled());
        meter.QueueReading(MeterFunction::VoltsDc, 2.5012);
        ASSERT_TRUE(ClickTaken(Page::IDC_MEASURE_REFERENCE));
        EXPECT_EQ(Text(Page::IDC_2_5V_REF), text);
        for (const std::uint16_t sent : {25012, 25010}) {
            boxes.clear();
            peer.ClearRequests();
            Click(Page::IDC_SEND);
            ASSERT_TRUE(WaitForBoxes(1));
            EXPECT_EQ(boxes.boxes()[0].text, "Calibration Parameters Sent");
            EXPECT_EQ(peer.Model().ConfigU16(15), sent);
            ASSERT_TRUE(peertest::Quiet(peer));
            Control<QLineEdit>(Page::IDC_2_5V_REF)->setFocus();
            Control<QLineEdit>(Page::IDC_2_5V_REF)->end(false);
            QTest::keyClick(Control<QLineEdit>(Page::IDC_2_5V_REF), Qt::Key_Backspace);
        }
    }
}

TEST_F(EngineConstantsTest, TheColdJunctionOffsetIsMeasuredAndSentAfter12Seconds)
{
    Control<QLineEdit>(Page::IDC_2_5V_REF)->setText("2.5");
    // The line holding both names is the reference line; the line after the
    // completing one changes nothing.
    ScriptColdJunction({"Vbat [3.61]", "Cjc near 2.5 V [1.25]", "Cjc [0.4]", "2.5 V [2.0]", "Cjc [0.9]"});
    AnswerTemperature("25.0", QStringLiteral("factory-enter-temperature"));
    Click(Page::IDC_MEASURE_OFFSET);
    EXPECT_EQ(temperatureAsked, "Enter Temperature");
    EXPECT_EQ(Text(Page::IDC_ACTUAL_TEMPERATURE), "25.000000");
    ASSERT_TRUE(PumpUntil([&] { return !Text(Page::IDC_CJC_OFFSET).isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(Text(Page::IDC_CJC_OFFSET), "-5.000000");
    EXPECT_EQ(Text(Page::IDC_LOGGER_TEMPERATURE), "30.000000");
    ASSERT_EQ(traceWindows.size(), 1u);
    EXPECT_NE(traceWindows[0], 0u);
    const auto masks = FirstSent(loggersim::TSM_DBMSET);
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_EQ(masks[0].payload, (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(HardwareTests(), (std::vector<std::vector<std::uint8_t>>{{0x06, 0x00}}));

    // Not before 12,000 ms on the clock.
    EXPECT_TRUE(Calibration().IsOffsetWaiting());
    clock.advance(11999);
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_TRUE(ItemWrites().empty());
    clock.advance(1);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].text, "CJC Offset Sent");
    EXPECT_EQ(boxes.boxes()[0].title, QGuiApplication::applicationDisplayName());
    using B = std::vector<std::uint8_t>;
    EXPECT_EQ(ItemWrites(), (std::vector<std::pair<int, B>>{{38, B{0xFE, 0x0C}}}));
    EXPECT_EQ(peer.Model().ConfigU16(38), 0xFE0Cu);
    EXPECT_EQ(traceWindows.back(), 0u) << "the subscription ended";
}

TEST_F(EngineConstantsTest, AFailedReadingIsNeverSentNorTheOffsetWorkedOutFromIt)
{
    FillConstants();
    meter.SetAnswer(metersim::Answer::Garbage);

    // The reference: its box, its 0, and no offset measured from it.
    ASSERT_TRUE(ClickTaken(Page::IDC_MEASURE_REFERENCE));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Bench Meter");
    EXPECT_EQ(Text(Page::IDC_2_5V_REF), DoubleFieldText(0.0));
    boxes.clear();
    AnswerTemperature("25.0");
    Click(Page::IDC_MEASURE_OFFSET);
    EXPECT_TRUE(temperatureAsked.isEmpty());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Measure Offset");
    EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Warning);
    EXPECT_EQ(boxes.boxes()[0].text, "The offset cannot be measured: the 0 of a failed meter reading stands in "
                                     "2.5V Ref.\n\nNothing was sent. Measure the reference again, or type its value.");
    EXPECT_FALSE(Calibration().IsMeasuringOffset());

    // The shunts (their button disabled in the template): three boxes,
    // three 0s; "Send" names every text that holds one.
    boxes.clear();
    Calibration().OnMeasureShunts();
    EXPECT_EQ(boxes.boxes().size(), 3u);
    boxes.clear();
    Click(Page::IDC_SEND);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Calibration");
    EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Warning);
    EXPECT_EQ(boxes.boxes()[0].text,
              "Nothing was sent: the 0 of a failed meter reading stands in R1 (Ohm), R2 (Ohm), R3 (Ohm), "
              "2.5V Ref.\n\nMeasure again, or type the value.");
    EXPECT_FALSE(SaveScreenshot(*m_Sheet, QStringLiteral("factory-engine-calibration-failed-readings")).isEmpty());

    // Typed over, one by one: named until the last is typed, then sent.
    boxes.clear();
    const std::pair<int, const char*> typed[] = {
        {Page::IDC_R1, "10.5"}, {Page::IDC_R2, "1.0"}, {Page::IDC_R3, "100.0"}};
    for (const auto& [id, text] : typed)
        KeyIn(id, text);
    Click(Page::IDC_SEND);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.endsWith("stands in 2.5V Ref.\n\nMeasure again, or type the value."))
        << boxes.boxes()[0].text.toStdString();
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_TRUE(ItemWrites().empty());
    boxes.clear();
    KeyIn(Page::IDC_2_5V_REF, "2.5");
    Click(Page::IDC_SEND);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].text, "Calibration Parameters Sent");
    EXPECT_EQ(ItemsWritten(), (std::vector<int>{18, 21, 15}));
    EXPECT_EQ(peer.Model().ConfigU16(15), 25000u);
}

TEST_F(EngineConstantsTest, AReferenceThatFailsWhileTheOffsetIsMeasuredIsNotWorkedFrom)
{
    Control<QLineEdit>(Page::IDC_2_5V_REF)->setText("2.5");
    ScriptColdJunction({});
    AnswerTemperature("25.0");
    Click(Page::IDC_MEASURE_OFFSET);
    ASSERT_NO_FATAL_FAILURE(Settle());
    ASSERT_TRUE(Calibration().IsMeasuringOffset());

    meter.SetAnswer(metersim::Answer::Garbage);
    ASSERT_TRUE(ClickTaken(Page::IDC_MEASURE_REFERENCE));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(Text(Page::IDC_2_5V_REF), DoubleFieldText(0.0));
    ASSERT_TRUE(peer.SendTraceText("2.5 V [1.25]"));
    ASSERT_TRUE(peer.SendTraceText("Cjc [0.4]"));
    ASSERT_TRUE(PumpUntil([&] { return !Calibration().IsMeasuringOffset(); }));
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].title, "Measure Offset");
    EXPECT_TRUE(boxes.boxes()[1].text.startsWith("The offset cannot be measured: the 0 of a failed meter reading"));
    EXPECT_EQ(Text(Page::IDC_CJC_OFFSET), "");
    EXPECT_EQ(traceWindows.back(), 0u) << "the subscription ended";
    clock.advance(13000);
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_TRUE(ItemWrites().empty());
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

TEST_F(EngineConstantsTest, AMeterThatCannotBeSetUpIsOneBoxForAPress)
{
    // A page of its own whose meter is on a serial port the map does not
    // know: the set-up's box is the press's one box, and the reference it
    // did not read is a failed reading.
    ASSERT_TRUE(meterFolder.SetAddress("COM200"));
    Page page(FactoryServices{&session, nullptr, SetTraceWindow()});
    page.show();
    auto click = [&](int id) { qobject_cast<QAbstractButton*>(plat::ui::findControl(&page, id))->click(); };
    auto text = [&](int id) { return qobject_cast<QLineEdit*>(plat::ui::findControl(&page, id))->text(); };
    for (int button : {Page::IDC_SETUP_METER_VOLTS, Page::IDC_MEASURE_REFERENCE}) {
        SCOPED_TRACE(button);
        boxes.clear();
        click(button);
        ASSERT_TRUE(peertest::Quiet(peer));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Error Initializing Meter - SetupMeterVolts()");
    }
    // The shunts (their button disabled in the template): the same.
    boxes.clear();
    page.OnMeasureShunts();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Error Initializing Meter 2");
    EXPECT_TRUE(prompts.Prompts().empty()) << "nothing to connect the meter to";
    for (int id : {Page::IDC_R1, Page::IDC_R2, Page::IDC_R3, Page::IDC_2_5V_REF})
        EXPECT_EQ(text(id), DoubleFieldText(0.0)) << id;
    boxes.clear();
    click(Page::IDC_SEND);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith("Nothing was sent: the 0 of a failed meter reading stands in"))
        << boxes.boxes()[0].text.toStdString();
}

TEST_F(EngineConstantsTest, CalibrateDacWithoutAMeterIsOneBoxAndKeepsTheTypedValues)
{
    struct Case {
        const char* name;
        std::function<void()> meterGone;
        bool asked;  // to connect the meter, before the reading failed
    };
    const Case cases[] = {
        {"no address", [&] { EXPECT_TRUE(meterFolder.SetAddress(nullptr)); }, false},
        {"nobody listening", [&] { meter.RefuseConnections(true); }, true},
        {"an answer that is no number", [&] { meter.SetAnswer(metersim::Answer::Garbage); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(meterFolder.UsePeerTcp(meter));
        meter.RefuseConnections(false);
        meter.SetAnswer(metersim::Answer::Reading);
        c.meterGone();
        FillConstants();
        boxes.clear();
        peer.ClearRequests();
        const std::size_t asked = prompts.Prompts().size();
        ASSERT_TRUE(ClickTaken(Page::IDC_CALIBRATE_DAC));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_TRUE(boxes.boxes()[0].text.startsWith(
            c.asked ? "Calibrate DAC, DAC A Test Point: no reading from the bench meter; nothing is measured further "
                      "and the DAC texts stay as they were."
                    : "Bench meter not set up"))
            << boxes.boxes()[0].text.toStdString();
        ExpectConstantsAsFilled();
        // A press refused before it began leaves the box as it was; one
        // that began clears it.
        EXPECT_EQ(Control<QCheckBox>(Page::IDC_DAC_TESTED)->isChecked(), !c.asked);
        if (!Control<QCheckBox>(Page::IDC_DAC_TESTED)->isChecked())
            Click(Page::IDC_DAC_TESTED);
        EXPECT_EQ(prompts.Prompts().size(), asked + (c.asked ? 1 : 0));
        // Without a meter the logger's DACs are not driven either.
        EXPECT_EQ(HardwareTests().size(), c.asked ? 1u : 0u);
    }

    // The typed values go as they are.
    ASSERT_TRUE(meterFolder.UsePeerTcp(meter));
    meter.RefuseConnections(false);
    boxes.clear();
    Click(Page::IDC_SEND);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].text, "Calibration Parameters Sent");
    using B = std::vector<std::uint8_t>;
    const auto writes = ItemWrites();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[1], (std::pair<int, B>{21, B{0x26, 0xFC, 0x27, 0x10}}));
}

TEST_F(EngineConstantsTest, TheMeterAddressIsReadAtEachPressAndItsAbsenceToldBeforeAnythingIsAsked)
{
    // A page made without an address says nothing as it becomes active.
    ASSERT_TRUE(meterFolder.SetAddress(nullptr));
    ASSERT_TRUE(driver.AllHandled());
    const std::size_t meterLines = meter.Lines().size();
    boxes.clear();
    Page page(FactoryServices{&session, nullptr, SetTraceWindow()});
    page.show();
    page.OnSetActive();
    EXPECT_TRUE(boxes.boxes().empty());
    auto click = [&](int id) { qobject_cast<QAbstractButton*>(plat::ui::findControl(&page, id))->click(); };
    const QString notSetUp = QStringLiteral("Bench meter not set up: BKW.ini [BenchMeter] Address\n\n"
                                            "Set Address in section [BenchMeter] of\n%1\n"
                                            "to the meter's \"host\", \"host:port\" or \"COMn\" "
                                            "(and Baud for a serial line).")
                                 .arg(QString::fromStdString(plat::profileFolder() + "/BKW.ini"));
    // Each press that needs the meter says so, once, before it asks the
    // operator to connect anything or the logger to switch anything.
    for (int button : {Page::IDC_MEASURE_REFERENCE, Page::IDC_CALIBRATE_DAC, Page::IDC_RUN_CALIBRATION,
                       Page::IDC_SETUP_METER_VOLTS, Page::IDC_NULL_METER, Page::IDC_MEASURE_REFERENCE}) {
        SCOPED_TRACE(button);
        boxes.clear();
        click(button);
        ASSERT_TRUE(peertest::Quiet(peer));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, notSetUp);
        EXPECT_EQ(boxes.boxes()[0].title, "Bench Meter");
    }
    EXPECT_TRUE(prompts.Prompts().empty());
    EXPECT_TRUE(HardwareTests().empty());
    ASSERT_TRUE(driver.AllHandled());
    EXPECT_EQ(meter.Lines().size(), meterLines);

    // Set as the box says, with the page still open: the next press reads.
    ASSERT_TRUE(meterFolder.UsePeerTcp(meter));
    meter.QueueReading(MeterFunction::VoltsDc, 2.5012);
    boxes.clear();
    click(Page::IDC_MEASURE_REFERENCE);
    ASSERT_TRUE(peertest::Quiet(peer));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(qobject_cast<QLineEdit*>(plat::ui::findControl(&page, Page::IDC_2_5V_REF))->text(), DoubleFieldText(2.5012));
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].message, "Connect meter to  2.5V Reference  and click Ok");
}

TEST_F(EngineConstantsTest, NoTemperatureOrNoReferenceLineSendsNothing)
{
    Control<QLineEdit>(Page::IDC_2_5V_REF)->setText("2.5");
    ScriptColdJunction({"Cjc [0.4]", "2.5 V [1.25]", "Cjc [0.4]"});
    // "Enter Temperature" closed without OK: nothing asked of the logger.
    AnswerTemperature("");
    Click(Page::IDC_MEASURE_OFFSET);
    EXPECT_EQ(temperatureAsked, "Enter Temperature");
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_TRUE(traceWindows.empty());
    EXPECT_TRUE(FirstSent(loggersim::TSM_DBMSET).empty());
    EXPECT_TRUE(HardwareTests().empty());
    EXPECT_EQ(Text(Page::IDC_ACTUAL_TEMPERATURE), "");

    // A "Cjc" line before any "2.5 V" line: refused, the subscription ended.
    AnswerTemperature("25.0");
    Click(Page::IDC_MEASURE_OFFSET);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].title, "Calibration");
    EXPECT_TRUE(boxes.boxes()[0].text.endsWith("Nothing was sent.")) << boxes.boxes()[0].text.toStdString();
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_FALSE(Calibration().IsOffsetWaiting());
    clock.advance(13000);
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_TRUE(ItemWrites().empty());
    EXPECT_EQ(Text(Page::IDC_CJC_OFFSET), "");
    ASSERT_EQ(traceWindows.size(), 2u);
    EXPECT_EQ(traceWindows.back(), 0u);
}

TEST_F(EngineConstantsTest, AnOffsetBeyondItsItemIsRefused)
{
    // At 0 degrees actual, with 2.5 V read as 1.25: v = 2 × the "Cjc"
    // reading, and the offset (0.5 - v) / 0.01. -1.38835 gives 327.67.
    struct Case {
        const char* cjc;
        std::optional<std::uint16_t> sent;
    };
    const Case cases[] = {
        {"-1.38835", 32767}, {"-1.3884", std::nullopt}, {"1.8884", 0x8000}, {"1.88845", std::nullopt}};
    Control<QLineEdit>(Page::IDC_2_5V_REF)->setText("2.5");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cjc);
        boxes.clear();
        peer.ClearRequests();
        peer.WithModel([](LoggerModel& m) { m.configItems.erase(38); });
        ScriptColdJunction({"2.5 V [1.25]", std::string("Cjc [") + c.cjc + "]"});
        AnswerTemperature("0");
        Click(Page::IDC_MEASURE_OFFSET);
        ASSERT_TRUE(PumpUntil([&] { return Calibration().IsOffsetWaiting() || !boxes.boxes().empty(); }));
        clock.advance(12000);
        ASSERT_TRUE(WaitForBoxes(1));
        if (c.sent) {
            EXPECT_EQ(boxes.boxes()[0].text, "CJC Offset Sent");
            EXPECT_EQ(peer.Model().ConfigU16(38), *c.sent);
        } else {
            EXPECT_EQ(boxes.boxes()[0].title, "Calibration");
            EXPECT_TRUE(boxes.boxes()[0].text.startsWith("Offset")) << boxes.boxes()[0].text.toStdString();
            ASSERT_TRUE(peertest::RoundTrip());
            EXPECT_TRUE(ItemWrites().empty());
        }
    }
}

TEST_F(EngineConstantsTest, OneItemWriteAtATimeSoThatEachReplyAnswersItsOwn)
{
    // A table the logger refuses, written while the constants go: the
    // refusal, which names no item, is the table's, and the chain goes on.
    GainOffsetTable table;
    for (int r = 0; r < 8; ++r) {
        table.SetEntry(0, r, {500, 0});
        table.SetEntry(1, r, {500, 0});
    }
    const auto bytes = table.Bytes();
    peer.WithModel([&](LoggerModel& m) { m.SetConfigBytes(37, {bytes.begin(), bytes.end()}); });
    Click(Page::IDC_READ_CAL_ARRAY);
    ASSERT_TRUE(PumpUntil([&] { return Calibration().Table() == table; }));
    peer.WithModel([](LoggerModel& m) { m.configSetFaults = {{37, LoggerModel::ConfigFault::Refuse}}; });
    FillConstants();

    Click(Page::IDC_SEND);
    Click(Page::IDC_WRITE_CAL_ARRAY);
    EXPECT_EQ(Calibration().WriteAwaiting(), 18);
    EXPECT_EQ(Calibration().WritesWaiting(), 1u);
    ASSERT_TRUE(WaitForBoxes(1));
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(boxes.boxes()[0].text, "Calibration Parameters Sent");
    EXPECT_EQ(ItemsWritten(), (std::vector<int>{18, 37, 21, 15}));
    EXPECT_TRUE(Log().contains("Error (0001) writing the calibration array: Item refused"))
        << Log().join('|').toStdString();
    EXPECT_EQ(LogLinesStarting("Calibration constants stopped"), 0);
    EXPECT_TRUE(Control<QCheckBox>(Page::IDC_CAL_CONSTANTS_SENT)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(Page::IDC_CAL_ARRAY_SENT)->isChecked());
    EXPECT_EQ(Calibration().WriteAwaiting(), 0);
    EXPECT_EQ(Calibration().WritesWaiting(), 0u);
}

TEST_F(EngineConstantsTest, WithoutTheLoggersLinesFor30SecondsTheOffsetMeasurementEnds)
{
    // No line at all, and the reference line without the "Cjc" line.
    Control<QLineEdit>(Page::IDC_2_5V_REF)->setText("2.5");
    for (const std::vector<std::string>& lines : {std::vector<std::string>{}, std::vector<std::string>{"2.5 V [1.25]"}}) {
        SCOPED_TRACE(lines.size());
        boxes.clear();
        ScriptColdJunction(lines);
        AnswerTemperature("25.0");
        Click(Page::IDC_MEASURE_OFFSET);
        ASSERT_NO_FATAL_FAILURE(Settle());
        // The trace text comes by the comms thread, beside the peer's answers:
        // the 30 s count from the line once the page has taken it.
        ASSERT_TRUE(PumpUntil([&] { return Calibration().ReferenceReading() == (lines.empty() ? "" : "1.25"); }));
        EXPECT_TRUE(Calibration().IsMeasuringOffset());
        clock.advance(kTraceLineTimeoutMs - 1);
        ASSERT_NO_FATAL_FAILURE(Settle());
        EXPECT_TRUE(boxes.boxes().empty());

        clock.advance(1);
        ASSERT_TRUE(WaitForBoxes(1));
        EXPECT_EQ(boxes.boxes()[0].title, "Measure Offset");
        EXPECT_EQ(boxes.boxes()[0].text, "Measure Offset: no answer from the logger.\n\n"
                                         "Its trace text did not come within 30 s; the test has ended.");
        EXPECT_FALSE(Calibration().IsMeasuringOffset());
        EXPECT_EQ(traceWindows.back(), 0u) << "the subscription ended";
        ASSERT_TRUE(peer.SendTraceText("Cjc [0.4]"));
        clock.advance(13000);
        ASSERT_NO_FATAL_FAILURE(Settle());
        EXPECT_EQ(Text(Page::IDC_CJC_OFFSET), "");
        EXPECT_TRUE(ItemWrites().empty());
        EXPECT_EQ(boxes.boxes().size(), 1u);
    }
}

TEST_F(EngineConstantsTest, ABoxIsLeftCheckedOnlyByAStepThatDidWhatItSays)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int button;
        int box;
        bool checked;
    };
    const Case cases[] = {
        {"calibration stopped at range 0", [&] { meter.SetReading(MeterFunction::VoltsDc, 0.0); },
         Page::IDC_RUN_CALIBRATION, Page::IDC_CAL_ARRAY_SENT, false},
        {"calibrated",
         [&] {
             meter.SetReading(MeterFunction::VoltsDc, 2.0);
             peer.WithModel([](LoggerModel& m) {
                 for (std::uint8_t r = 0; r < 8; ++r) {
                     m.calibratedReadings[{0, r}] = {kShortedA, FullScaleA(r)};
                     m.calibratedReadings[{1, r}] = {kShortedB, kFullScaleB};
                 }
             });
         },
         Page::IDC_RUN_CALIBRATION, Page::IDC_CAL_ARRAY_SENT, false},
        {"array written", [] {}, Page::IDC_WRITE_CAL_ARRAY, Page::IDC_CAL_ARRAY_SENT, true},
        {"array refused",
         [&] { peer.WithModel([](LoggerModel& m) { m.configSetFaults = {{37, LoggerModel::ConfigFault::Refuse}}; }); },
         Page::IDC_WRITE_CAL_ARRAY, Page::IDC_CAL_ARRAY_SENT, false},
        {"constants sent", [&] { peer.WithModel([](LoggerModel& m) { m.configSetFaults.clear(); }); },
         Page::IDC_SEND, Page::IDC_CAL_CONSTANTS_SENT, true},
        {"constants refused",
         [&] { peer.WithModel([](LoggerModel& m) { m.configSetFaults = {{21, LoggerModel::ConfigFault::Refuse}}; }); },
         Page::IDC_SEND, Page::IDC_CAL_CONSTANTS_SENT, false},
        {"DACs read", [&] { meter.SetAnswer(metersim::Answer::Reading); }, Page::IDC_CALIBRATE_DAC,
         Page::IDC_DAC_TESTED, true},
        {"a DAC unread", [&] { meter.SetAnswer(metersim::Answer::Garbage); }, Page::IDC_CALIBRATE_DAC,
         Page::IDC_DAC_TESTED, false},
    };
    FillConstants();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // The box stands the other way before the step.
        if (Control<QCheckBox>(c.box)->isChecked() == c.checked)
            Click(c.box);
        Click(c.button);
        ASSERT_TRUE(RunUntil([&] {
            return Calibration().Step() == Page::kStepIdle && Calibration().WriteAwaiting() == 0 &&
                   Calibration().WritesWaiting() == 0;
        }));
        ASSERT_NO_FATAL_FAILURE(Settle());
        EXPECT_EQ(Control<QCheckBox>(c.box)->isChecked(), c.checked);
        EXPECT_EQ(m_Sheet->WizardButtons(), c.checked ? kWizardBack | kWizardNext : kWizardBack);
        // Back as the operator had it, for the next case.
        if (!Control<QCheckBox>(c.box)->isChecked())
            Click(c.box);
    }
}

}  // namespace
