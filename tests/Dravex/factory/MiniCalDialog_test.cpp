// "VU-Vaze Calibration" offscreen against the logger peer over loopback TCP
// and the meter peer, on the manual clock: the reference and the reference
// calibration sent and read back, values refused before anything is sent,
// short and refused answers, the meter's reading, a time-out and the log.

#include "MiniCalDialog.h"

#include "FactoryDialogFixture.h"
#include "Screenshot.h"

#include "ShellMessages.h"

#include "loggersim/MessageCodes.h"
#include "loggersim/Reply.h"

#include <gtest/gtest.h>

#include <cstring>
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
        dialog = std::make_unique<MiniDlg>();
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

TEST_F(MiniCalDialogTest, ShortItemsShowTheErrorBoxAndRefusalsTheLoggersCode)
{
    // Item 15 without its bytes, item 43 with ten of its twelve: answers of
    // 2 and 12 bytes. (An answer of odd length comes with the frame's pad
    // byte: 3 bytes arrive as 4, 13 as 14.)
    peer.WithModel([](LoggerModel& m) {
        m.configGetFaults = {{15, LoggerModel::ConfigFault::Short}};
        m.configItems[43] = loggersim::Bytes(10, 0);
    });
    Press(*dialog, MiniDlg::IDC_READ_LOGGER);
    ASSERT_TRUE(WaitForBoxes(2));
    for (const auto& box : boxes.boxes()) {
        EXPECT_EQ(box.text, "Error");
        EXPECT_EQ(box.title, "Error Retrieving Serial Number");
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
    {
        MeterClockMover mover(clock);
        Press(*dialog, MiniDlg::IDC_READ_REFERENCE_METER);
    }
    EXPECT_EQ(Text(*dialog, MiniDlg::IDC_REFERENCE), "2.501230");
    ASSERT_TRUE(meter.WaitForLines(3, 5s));
    EXPECT_EQ(meter.Lines(), (std::vector<std::string>{"*RST\n", "CONF:VOLT:DC\n", "READ?\n"}));
    ASSERT_TRUE(PumpUntil([&] { return !peer.Model().hardwareTests.empty(); }));
    EXPECT_EQ(peer.Model().hardwareTests.front(), 0x1401);

    // Nobody listening: 0.
    meter.RefuseConnections(true);
    {
        MeterClockMover mover(clock);
        Press(*dialog, MiniDlg::IDC_READ_REFERENCE_METER);
    }
    EXPECT_EQ(Text(*dialog, MiniDlg::IDC_REFERENCE), "0.000000");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes().back().text,
              QStringLiteral("2.5V Reference, Read Meter: no reading from the bench meter; the step goes on with 0.\n\n"
                             "ERROR: Meter Not Found: nothing answers at 127.0.0.1:%1.")
                  .arg(meter.TcpPort()));
}

TEST_F(MiniCalDialogTest, ATimeOutShowsTheWorkspaceTheStatusAndTheBox)
{
    peer.WithModel([](LoggerModel& m) { m.configSetFaults = {{15, LoggerModel::ConfigFault::Silent}}; });
    mainWindow.take();
    Type(*dialog, MiniDlg::IDC_REFERENCE, "2.5");
    Press(*dialog, MiniDlg::IDC_SEND_REFERENCE);
    ASSERT_TRUE(AdvanceUntilBoxCount(1));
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

}  // namespace
