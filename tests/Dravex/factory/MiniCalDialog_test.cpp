// "VU-Vaze Calibration" offscreen against the logger peer over loopback TCP
// and the meter peer, on the manual clock: the reference and the reference
// calibration sent and read back, values refused before anything is sent,
// short and refused answers, the meter's reading (a failed one never sent,
// one box for a press without a meter), requests that cannot go out, a
// time-out and the log; the values read as every number field reads them.

#include "MiniCalDialog.h"

#include "FactoryDialogFixture.h"
#include "NumberEdit.h"
#include "Screenshot.h"
#include "TypedNumberCases.h"
#include "UserLocale.h"

#include "ShellMessages.h"

#include "loggersim/MessageCodes.h"
#include "loggersim/Reply.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using factorytest::LoggerRoad;
using loggersim::LoggerModel;
using MiniDlg = CMiniCalDialog;
using MiniBytes = std::vector<std::uint8_t>;

class MiniCalDialogTest : public factorytest::FactoryDialogTest {
protected:
    void SetUp() override
    {
        FactoryDialogTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartLogger(LoggerRoad::Tcp));
        dialog = std::make_unique<MiniDlg>(&session);
        dialog->show();
    }
    void TearDown() override
    {
        dialog.reset();
        FactoryDialogTest::TearDown();
    }

    // The item writes the peer received: flag, item and value.
    std::vector<MiniBytes> ItemWrites() const
    {
        std::vector<MiniBytes> writes;
        for (const auto& r : peer.Requests())
            if (r.code == loggersim::TSM_CFSET)
                writes.push_back(r.payload);
        return writes;
    }
    QStringList Log() { return LogLines(*dialog, MiniDlg::IDC_LOG); }
    bool LogHas(int lines)
    {
        return PumpUntil([&] { return Log().size() >= lines; });
    }
    void TypeRefCal(const QString& low, const QString& med, const QString& high)
    {
        Type(*dialog, MiniDlg::IDC_CAL_REF_LOW, low);
        Type(*dialog, MiniDlg::IDC_CAL_REF_MED, med);
        Type(*dialog, MiniDlg::IDC_CAL_REF_HIGH, high);
    }
    // "Read Meter" pressed, and what it set off done: the reading, once the
    // logger has connected its reference.
    void ReadMeter(MiniDlg& mini)
    {
        Press(mini, MiniDlg::IDC_READ_REFERENCE_METER);
        ASSERT_TRUE(peertest::Quiet(peer));
    }
    // The operator's keys: the edit's text selected and typed over.
    void KeyIn(int id, const QString& text)
    {
        auto* edit = Control<QLineEdit>(*dialog, id);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    std::vector<MiniBytes> ReferenceWrites() const
    {
        std::vector<MiniBytes> writes;
        for (const MiniBytes& w : ItemWrites())
            if (w.size() > 1 && w[1] == 15)
                writes.push_back(w);
        return writes;
    }

    std::unique_ptr<MiniDlg> dialog;
};

TEST_F(MiniCalDialogTest, TheReferenceAndItsCalibrationAreSentAndReadBackInOrder)
{
    EXPECT_EQ(dialog->windowTitle(), "VU-Vaze Calibration");
    Type(*dialog, MiniDlg::IDC_REFERENCE, "2.5");
    Press(*dialog, MiniDlg::IDC_SEND_REFERENCE);
    ASSERT_TRUE(LogHas(1));
    TypeRefCal("2.5", "1.0", "0.5");
    Press(*dialog, MiniDlg::IDC_SEND_REF_CAL);
    ASSERT_TRUE(LogHas(2));

    const auto writes = ItemWrites();
    ASSERT_EQ(writes.size(), 2u);
    // 25000 on the wire, most significant byte first.
    EXPECT_EQ(writes[0], (MiniBytes{1, 15, 0x61, 0xA8}));
    // Three floats as the host keeps them, passed as they are.
    MiniBytes refCal{1, 43};
    for (const float value : {2.5f, 1.0f, 0.5f}) {
        std::uint8_t bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        refCal.insert(refCal.end(), bytes, bytes + sizeof value);
    }
    EXPECT_EQ(writes[1], refCal);
    EXPECT_EQ(peer.Model().ConfigU16(15), 25000u);

    Press(*dialog, MiniDlg::IDC_READ_LOGGER);
    ASSERT_TRUE(LogHas(4));
    EXPECT_EQ(Log(), (QStringList{"Cal Info Sent", "Cal Info Sent", "2.5vCal Reference  = 2.500000",
                                  "low=2.500000  med=1.000000  hi=0.500000"}));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("factory-mini-calibration")).isEmpty());

    Press(*dialog, MiniDlg::IDC_CLEAR_TRACE);
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(MiniCalDialogTest, ValuesThatAreNoNumberOrDoNotFitAreRefusedAndNothingIsSent)
{
    struct Case {
        int send;
        QString reference;
        QStringList refCal;
        const char* names;  // the field the box names
    };
    const Case cases[] = {
        {MiniDlg::IDC_SEND_REFERENCE, "6.5536", {}, "2.5v Ref"},
        {MiniDlg::IDC_SEND_REFERENCE, "abc", {}, "2.5v Ref"},
        {MiniDlg::IDC_SEND_REFERENCE, "-0.1", {}, "2.5v Ref"},
        {MiniDlg::IDC_SEND_REFERENCE, "", {}, "2.5v Ref"},
        {MiniDlg::IDC_SEND_REF_CAL, "", {"2.5", "", "0.5"}, "Cal Ref med"},
        {MiniDlg::IDC_SEND_REF_CAL, "", {"abc", "1", "0.5"}, "Cal Ref low"},
        {MiniDlg::IDC_SEND_REF_CAL, "", {"1", "2", "1e39"}, "Cal Ref high"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        Type(*dialog, MiniDlg::IDC_REFERENCE, c.reference);
        if (!c.refCal.isEmpty())
            TypeRefCal(c.refCal[0], c.refCal[1], c.refCal[2]);
        Press(*dialog, c.send);
        ASSERT_EQ(boxes.boxes().size(), 1u) << c.names;
        EXPECT_EQ(boxes.boxes()[0].title, "Calibration");
        EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Error);
        EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QLatin1String(c.names))) << boxes.boxes()[0].text.toStdString();
    }
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_TRUE(ItemWrites().empty());
    EXPECT_TRUE(Log().isEmpty());

    // The largest reference that fits goes.
    Type(*dialog, MiniDlg::IDC_REFERENCE, "6.5535");
    Press(*dialog, MiniDlg::IDC_SEND_REFERENCE);
    ASSERT_TRUE(LogHas(1));
    ASSERT_EQ(ItemWrites().size(), 1u);
    EXPECT_EQ(ItemWrites()[0], (MiniBytes{1, 15, 0xFF, 0xFF}));
}

// A value is read as every number field reads it, under a user's locale of
// a decimal point and two of a decimal comma and a thousands point: each
// typed number of the table sent as 2.5v Ref (ten-thousandths of a volt,
// where they fit 16 bits) and as Cal Ref low (a float), the logger given
// the bytes of the number the fields' reader makes of the text (never
// "1.500" as 1.5 where the locale writes fifteen hundred so), and a text
// the reader refuses refused in its words, nothing sent.
TEST_F(MiniCalDialogTest, AValueIsReadAsEveryNumberFieldReadsIt)
{
    const auto floatBytes = [](std::initializer_list<float> values) {
        MiniBytes bytes{1, 43};
        for (const float value : values) {
            std::uint8_t b[sizeof value];
            std::memcpy(b, &value, sizeof value);
            bytes.insert(bytes.end(), b, b + sizeof value);
        }
        return bytes;
    };
    for (const char* locale : typednumber::kLocales) {
        const ScopedUserLocale user(locale);
        for (const typednumber::TypedNumber& row : typednumber::kTypedNumbers) {
            SCOPED_TRACE(testing::Message() << locale << " \"" << row.text << '"');
            const QString text = QString::fromUtf8(row.text);
            QString refusal;
            const std::optional<double> volts = ReadNumberText(text, &refusal);
            ASSERT_EQ(volts, DecimalCommaLocale() ? row.comma : row.point);

            boxes.clear();
            peer.ClearRequests();
            Type(*dialog, MiniDlg::IDC_REFERENCE, text);
            Press(*dialog, MiniDlg::IDC_SEND_REFERENCE);
            const double scaled = volts ? std::trunc(*volts * 10000) : -1;
            if (!volts) {
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_EQ(boxes.boxes()[0].text,
                          QStringLiteral("2.5v Ref was not taken: \"%1\".\n\n%2\n\nNothing was sent.").arg(text, refusal));
                ASSERT_TRUE(peertest::RoundTrip());
                EXPECT_TRUE(ItemWrites().empty());
            } else if (*volts < 0 || scaled > 65535) {
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_EQ(boxes.boxes()[0].text, "2.5v Ref must be a number of volts from 0 to 6.5535; nothing was sent.");
                ASSERT_TRUE(peertest::RoundTrip());
                EXPECT_TRUE(ItemWrites().empty());
            } else {
                ASSERT_TRUE(PumpUntil([&] { return !ItemWrites().empty(); }));
                ASSERT_TRUE(peertest::Quiet(peer));
                EXPECT_TRUE(boxes.boxes().empty());
                const auto units = static_cast<std::uint16_t>(scaled);
                EXPECT_EQ(ItemWrites(), std::vector<MiniBytes>{MiniBytes(
                                            {1, 15, static_cast<std::uint8_t>(units >> 8), static_cast<std::uint8_t>(units)})});
            }

            boxes.clear();
            peer.ClearRequests();
            const std::optional<float> low = ReadFloatText(text, &refusal);
            TypeRefCal(text, "1", "0.5");
            Press(*dialog, MiniDlg::IDC_SEND_REF_CAL);
            if (!low) {
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_EQ(boxes.boxes()[0].text,
                          QStringLiteral("Cal Ref low was not taken: \"%1\".\n\n%2\n\nNothing was sent.").arg(text, refusal));
                ASSERT_TRUE(peertest::RoundTrip());
                EXPECT_TRUE(ItemWrites().empty());
                continue;
            }
            ASSERT_TRUE(PumpUntil([&] { return !ItemWrites().empty(); }));
            ASSERT_TRUE(peertest::Quiet(peer));
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_TRUE(std::isfinite(*low));
            EXPECT_EQ(ItemWrites(), std::vector<MiniBytes>{floatBytes({*low, 1.0f, 0.5f})});
        }
    }
}

TEST_F(MiniCalDialogTest, ShortItemsShowTheErrorBoxAndRefusalsTheLoggersCode)
{
    // Item 15 without its bytes, item 43 with ten of its twelve: answers of
    // 2 and 12 bytes. (An answer of odd length comes with the frame's pad
    // byte: 3 bytes arrive as 4, 13 as 14.)
    peer.WithModel([](LoggerModel& m) {
        m.configGetFaults = {{15, LoggerModel::ConfigFault::Short}};
        m.configItems[43] = loggersim::Bytes(10, 0);
    });
    // Both answers unusable: one box for the press, and one for the next.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        boxes.clear();
        Press(*dialog, MiniDlg::IDC_READ_LOGGER);
        ASSERT_TRUE(WaitForBoxes(1));
        ASSERT_TRUE(peertest::Quiet(peer));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Error");
        EXPECT_EQ(boxes.boxes()[0].title, "Error Retrieving Serial Number");
    }
    EXPECT_TRUE(Log().isEmpty());

    boxes.clear();
    peer.WithModel([](LoggerModel& m) { m.configSetFaults = {{15, LoggerModel::ConfigFault::Refuse}}; });
    Type(*dialog, MiniDlg::IDC_REFERENCE, "2.5");
    Press(*dialog, MiniDlg::IDC_SEND_REFERENCE);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].title, "Communication Error");
    EXPECT_EQ(boxes.boxes()[0].text, QString::asprintf("Error (%04X) while processing request.\n\nItem refused",
                                                       unsigned{loggersim::kErrorNotFound}));

    boxes.clear();
    peer.WithModel([](LoggerModel& m) {
        m.configGetFaults = {{15, LoggerModel::ConfigFault::Short}, {43, LoggerModel::ConfigFault::Refuse}};
    });
    Press(*dialog, MiniDlg::IDC_READ_LOGGER);
    ASSERT_TRUE(WaitForBoxes(2));
    ASSERT_TRUE(peertest::RoundTrip());
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "Error") << "item 15 still short";
    EXPECT_EQ(boxes.boxes()[1].title, "Communication Error");
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(MiniCalDialogTest, ReadMeterConnectsTheReferenceAndWritesTheReading)
{
    meter.QueueReading(metersim::MeterFunction::VoltsDc, 2.50123);
    ReadMeter(*dialog);
    EXPECT_EQ(Text(*dialog, MiniDlg::IDC_REFERENCE), DoubleFieldText(2.50123));
    ASSERT_TRUE(meterClock.AllHandled());
    EXPECT_EQ(meter.Lines(), (std::vector<std::string>{"*RST\n", "CONF:VOLT:DC\n", "READ?\n"}));
    ASSERT_TRUE(PumpUntil([&] { return !peer.Model().hardwareTests.empty(); }));
    EXPECT_EQ(peer.Model().hardwareTests.front(), 0x1401);

    // Nobody listening: 0.
    meter.RefuseConnections(true);
    ReadMeter(*dialog);
    EXPECT_EQ(Text(*dialog, MiniDlg::IDC_REFERENCE), DoubleFieldText(0.0));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes().back().text,
              QStringLiteral("2.5V Reference, Read Meter: no reading from the bench meter; the step goes on with 0.\n\n"
                             "ERROR: Meter Not Found: nothing answers at 127.0.0.1:%1.")
                  .arg(meter.TcpPort()));
}

// A reading is shown as a number field shows it, the user's decimal comma
// where the locale writes one, and sent as that very number, also once the
// operator has taken its last digit off: under de_DE and tr_TR "2,5012" and
// "2,501", where a reading shown as "2.501200" and cut to "2.501" would be
// refused as a number the locale writes grouped.
TEST_F(MiniCalDialogTest, AReadingIsShownAsANumberFieldShowsItAndSentAsItsNumber)
{
    const std::pair<const char*, const char*> shown[] = {{"de_DE", "2,5012"}, {"tr_TR", "2,5012"}, {"C", "2.5012"}};
    for (const auto& [locale, text] : shown) {
        SCOPED_TRACE(locale);
        const ScopedUserLocale user(locale);
        meter.QueueReading(metersim::MeterFunction::VoltsDc, 2.5012);
        ReadMeter(*dialog);
        EXPECT_EQ(Text(*dialog, MiniDlg::IDC_REFERENCE), text);
        for (const std::uint8_t low : {0xB4, 0xB2}) {  // 25012, 25010
            peer.ClearRequests();
            Press(*dialog, MiniDlg::IDC_SEND_REFERENCE);
            ASSERT_TRUE(PumpUntil([&] { return !ReferenceWrites().empty(); }));
            ASSERT_TRUE(peertest::Quiet(peer));
            EXPECT_EQ(ReferenceWrites()[0], (MiniBytes{1, 15, 0x61, low}));
            auto* edit = Control<QLineEdit>(*dialog, MiniDlg::IDC_REFERENCE);
            edit->end(false);
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MiniCalDialogTest, AFailedReadingIsNeverSentButAValueTypedOverItIs)
{
    meter.QueueReading(metersim::MeterFunction::VoltsDc, 2.5012);
    ReadMeter(*dialog);
    EXPECT_EQ(Text(*dialog, MiniDlg::IDC_REFERENCE), DoubleFieldText(2.5012));

    // The meter dies: its box, and the 0 the step goes on with.
    meter.SetAnswer(metersim::Answer::Garbage);
    ReadMeter(*dialog);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Bench Meter");
    EXPECT_EQ(Text(*dialog, MiniDlg::IDC_REFERENCE), DoubleFieldText(0.0));

    boxes.clear();
    Press(*dialog, MiniDlg::IDC_SEND_REFERENCE);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Calibration");
    EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Error);
    EXPECT_EQ(boxes.boxes()[0].text, "Nothing was sent: the 0 of a failed meter reading stands in 2.5v Ref.\n\n"
                                     "Read the meter again, or type the value.");
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_TRUE(ReferenceWrites().empty());
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("factory-mini-failed-reading")).isEmpty());

    // The operator's own value goes as typed, 0 too.
    for (const char* typed : {"2.4", "0.000000"}) {
        SCOPED_TRACE(typed);
        boxes.clear();
        KeyIn(MiniDlg::IDC_REFERENCE, typed);
        Press(*dialog, MiniDlg::IDC_SEND_REFERENCE);
        ASSERT_TRUE(PumpUntil([&] { return !ReferenceWrites().empty(); }));
        EXPECT_TRUE(boxes.boxes().empty());
        peer.ClearRequests();
        // A reading that fails again is refused again.
        ReadMeter(*dialog);
        boxes.clear();
        Press(*dialog, MiniDlg::IDC_SEND_REFERENCE);
        EXPECT_EQ(boxes.boxes().size(), 1u);
    }
    meter.SetAnswer(metersim::Answer::Reading);
    meter.QueueReading(metersim::MeterFunction::VoltsDc, 2.5);
    ReadMeter(*dialog);
    boxes.clear();
    Press(*dialog, MiniDlg::IDC_SEND_REFERENCE);
    ASSERT_TRUE(PumpUntil([&] { return !ReferenceWrites().empty(); }));
    EXPECT_EQ(ReferenceWrites()[0], (MiniBytes{1, 15, 0x61, 0xA8}));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MiniCalDialogTest, WithoutAMeterEachPressOfReadMeterIsOneBox)
{
    // No address in the settings, and a serial port the map does not know:
    // each press says so once; without an address before the logger is
    // asked for its reference.
    const QString notSetUp = QStringLiteral("Bench meter not set up: BKW.ini [BenchMeter] Address\n\n"
                                            "Set Address in section [BenchMeter] of\n%1\n"
                                            "to the meter's \"host\", \"host:port\" or \"COMn\" "
                                            "(and Baud for a serial line).")
                                 .arg(QString::fromStdString(plat::profileFolder() + "/BKW.ini"));
    struct Case {
        const char* address;
        QStringList pressBoxes[2];  // the first press's box, the second's
        bool loggerAsked;           // for its reference
    };
    const Case cases[] = {
        {nullptr, {{notSetUp}, {notSetUp}}, false},
        {"COM200",
         {{"Error Initializing Meter - SetupMeterVolts()"}, {"Error Initializing Meter - SetupMeterVolts()"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address ? c.address : "no address");
        ASSERT_TRUE(meterFolder.SetAddress(c.address));
        peer.WithModel([](LoggerModel& m) { m.hardwareTests.clear(); });
        MiniDlg mini(&session);
        mini.show();
        for (const QStringList& expected : c.pressBoxes) {
            boxes.clear();
            Type(mini, MiniDlg::IDC_REFERENCE, "2.5");
            ReadMeter(mini);
            QStringList shown;
            for (const auto& box : boxes.boxes())
                shown << box.text;
            EXPECT_EQ(shown, expected);
            EXPECT_EQ(Text(mini, MiniDlg::IDC_REFERENCE), DoubleFieldText(0.0));
            // A reading that never came is never sent either.
            boxes.clear();
            Press(mini, MiniDlg::IDC_SEND_REFERENCE);
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_TRUE(boxes.boxes()[0].text.startsWith("Nothing was sent"));
        }
        ASSERT_TRUE(peertest::RoundTrip());
        EXPECT_EQ(peer.Model().hardwareTests.size(), c.loggerAsked ? 2u : 0u);
    }
    EXPECT_TRUE(meter.Lines().empty());
}

TEST_F(MiniCalDialogTest, TheMeterReadsOnlyOnceTheLoggerHasTakenTheReferenceCommand)
{
    // A logger that refuses the command and one that never answers it: the
    // meter would read whatever is on its terminals. No reading, one box,
    // and nothing in 2.5v Ref that Send would send; what it held before
    // (a reading, here) is not this press's.
    struct Case {
        const char* name;
        bool answers;
        const char* title;
    };
    const Case cases[] = {{"refused", true, "Communication Error"}, {"never answered", false, "Communication Timeout"}};
    std::uint16_t retries = 0;
    ASSERT_EQ(CxGetMaxRetries(&retries), TS_COMM_OK);
    meter.SetReading(metersim::MeterFunction::VoltsDc, 2.5012);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(peertest::RefuseTests(peer, clock, true, {}, retries));
        ReadMeter(*dialog);
        ASSERT_EQ(Text(*dialog, MiniDlg::IDC_REFERENCE), DoubleFieldText(2.5012));
        ASSERT_TRUE(meterClock.AllHandled());
        const std::size_t meterLines = meter.Lines().size();
        ASSERT_TRUE(peertest::RefuseTests(peer, clock, c.answers, {0x1401}, retries));
        boxes.clear();
        Press(*dialog, MiniDlg::IDC_READ_REFERENCE_METER);
        if (c.answers) {
            ASSERT_TRUE(WaitForBoxes(1));
        } else {
            ASSERT_TRUE(TimeOutRequest(1));
        }
        ASSERT_TRUE(peertest::Quiet(peer));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, c.title);
        if (c.answers) {
            EXPECT_EQ(boxes.boxes()[0].text, QString::asprintf("Error (%04X) while processing request.\n\nTest refused",
                                                               unsigned{loggersim::kErrorTestRefused}));
        }
        EXPECT_EQ(Text(*dialog, MiniDlg::IDC_REFERENCE), "");
        ASSERT_TRUE(meterClock.AllHandled());
        EXPECT_EQ(meter.Lines().size(), meterLines) << "the meter was not asked";

        boxes.clear();
        Press(*dialog, MiniDlg::IDC_SEND_REFERENCE);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Calibration");
        ASSERT_TRUE(peertest::RoundTrip());
        EXPECT_TRUE(ReferenceWrites().empty());
    }
}

TEST_F(MiniCalDialogTest, AMeterAddressSetAfterItsBoxCountsFromTheNextPress)
{
    // A dialog opened without an address; the operator sets one as the box
    // says and presses again, the dialog still open.
    ASSERT_TRUE(meterFolder.SetAddress(nullptr));
    MiniDlg mini(&session);
    mini.show();
    ReadMeter(mini);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith("Bench meter not set up")) << boxes.boxes()[0].text.toStdString();
    EXPECT_TRUE(peer.Model().hardwareTests.empty()) << "the logger is not asked for its reference without a meter";

    ASSERT_TRUE(meterFolder.UsePeerTcp(meter));
    meter.QueueReading(metersim::MeterFunction::VoltsDc, 2.5);
    boxes.clear();
    ReadMeter(mini);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(Text(mini, MiniDlg::IDC_REFERENCE), DoubleFieldText(2.5));
    EXPECT_EQ(peer.Model().hardwareTests, std::vector<std::uint16_t>{0x1401});
}

TEST_F(MiniCalDialogTest, ATimeOutShowsTheWorkspaceTheStatusAndTheBox)
{
    peer.WithModel([](LoggerModel& m) { m.configSetFaults = {{15, LoggerModel::ConfigFault::Silent}}; });
    mainWindow.take();
    GiveUpOnFirstTick();
    Type(*dialog, MiniDlg::IDC_REFERENCE, "2.5");
    Press(*dialog, MiniDlg::IDC_SEND_REFERENCE);
    ASSERT_TRUE(TimeOutRequest(1));
    EXPECT_EQ(boxes.boxes()[0].text, "** TIMEOUT **");
    EXPECT_EQ(boxes.boxes()[0].title, "Communication Timeout");
    EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Error);
    EXPECT_EQ(statusFrame.status, "Timeout");
    bool workspace = false;
    for (const auto& posted : mainWindow.take())
        workspace = workspace || (posted.message == WM_SHOW_WORKSPACE && posted.lParam == 0);
    EXPECT_TRUE(workspace);
    EXPECT_TRUE(Log().isEmpty());
    // Nothing is sent again.
    const auto writes = ItemWrites();
    EXPECT_EQ(std::count_if(writes.begin(), writes.end(), [](const MiniBytes& w) { return w.size() > 1 && w[1] == 15; }),
              static_cast<std::ptrdiff_t>(writes.size()));
}

// Without a link to the logger: every request of the dialog is told at once,
// as Program Configuration tells it, and nothing waits for an answer.
class MiniCalUnlinkedTest : public factorytest::FactoryDialogTest {};

TEST_F(MiniCalUnlinkedTest, ARequestThatCannotGoOutIsToldAtOnceAndNothingIsLogged)
{
    struct Case {
        const char* name;
        bool connected;  // the session's word; the link is never started
    };
    for (const Case& c : {Case{"link not started", true}, Case{"no logger connected", false}}) {
        SCOPED_TRACE(c.name);
        session.SetConnected(c.connected);
        MiniDlg mini(&session);
        mini.show();
        Type(mini, MiniDlg::IDC_REFERENCE, "2.5");
        Type(mini, MiniDlg::IDC_CAL_REF_LOW, "1");
        Type(mini, MiniDlg::IDC_CAL_REF_MED, "2");
        Type(mini, MiniDlg::IDC_CAL_REF_HIGH, "3");
        for (int button : {MiniDlg::IDC_SEND_REFERENCE, MiniDlg::IDC_SEND_REF_CAL, MiniDlg::IDC_READ_LOGGER}) {
            SCOPED_TRACE(button);
            boxes.clear();
            Press(mini, button);
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, "Communication Error");
            EXPECT_EQ(boxes.boxes()[0].text,
                      "Error (0001) while processing request.\n\nPlease connect to the logger first");
        }
        EXPECT_TRUE(LogLines(mini, MiniDlg::IDC_LOG).isEmpty());
    }
    EXPECT_TRUE(peer.Requests().empty());
}

}  // namespace
