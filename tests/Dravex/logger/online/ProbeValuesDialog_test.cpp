// "Probe Point Values" against the logger peer over loopback TCP, its ticks
// on the manual clock: the list and values read in parts, the polling
// cadence, a logger that stops, pausing, refusals and time-outs.

#include "DialogHelpers.h"
#include "ProbeValueList.h"
#include "ProbeValuesDialog.h"

#include "PasswordDialogTestSupport.h"
#include "PeerConnection.h"
#include "Screenshot.h"

#include "loggersim/WireBytes.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

#include <bit>

using namespace logintest;
using ValuesDlg = CProbeValuesDialog;
using plat::ui::Icon;
using Probe = loggersim::LoggerModel::ProbePoint;

namespace {

std::uint32_t FloatBits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

class ProbeValuesDialogTest : public PasswordDialogTest {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        SetRunning(true);
        peer.WithModel([](loggersim::LoggerModel& m) { m.probePartSize = 2; });
    }

    void SetRunning(bool running)
    {
        peer.WithModel([&](loggersim::LoggerModel& m) {
            m.state.status = running ? loggersim::LoggerStateRecord::kEnabledBit : 0;
        });
    }
    void SetProbes(std::vector<Probe> probes)
    {
        peer.WithModel([&](loggersim::LoggerModel& m) { m.probes = std::move(probes); });
    }
    static std::vector<Probe> Numbered(int count)
    {
        std::vector<Probe> probes;
        for (int i = 0; i < count; ++i)
            probes.push_back({static_cast<std::uint16_t>(i + 1), "Probe " + std::to_string(i), "V", 0, 1,
                              1721046896u, static_cast<std::uint32_t>(i)});
        return probes;
    }

    std::unique_ptr<ValuesDlg> OpenDialog()
    {
        auto dialog = std::make_unique<ValuesDlg>();
        dialog->open();
        return dialog;
    }
    // The dialog, open with its first cycle of values listed.
    std::unique_ptr<ValuesDlg> OpenWithValues(int rows)
    {
        auto dialog = OpenDialog();
        EXPECT_TRUE(PumpUntil([&] { return List(*dialog).topLevelItemCount() == rows; }));
        Settle();
        return dialog;
    }
    static CProbeValueList& List(ValuesDlg& dialog)
    {
        return *dynamic_cast<CProbeValueList*>(Control<QTreeWidget>(dialog, ValuesDlg::IDC_LIST));
    }
    static QStringList Row(ValuesDlg& dialog, int row)
    {
        QStringList texts;
        for (int column = 0; column < 4; ++column)
            texts << List(dialog).topLevelItem(row)->text(column);
        return texts;
    }
    static bool Shown(ValuesDlg& dialog, int id) { return Control(dialog, id)->isVisible(); }
    static QString PauseLabel(ValuesDlg& dialog) { return Control<QPushButton>(dialog, ValuesDlg::IDC_PAUSE)->text(); }

    // Requests the dialog made with code, from "from" when given (the test's
    // round trips and the link's retransmissions left out).
    int Requests(std::uint16_t code, std::optional<std::uint32_t> from = std::nullopt) const
    {
        int n = 0;
        for (const auto& r : peer.Requests()) {
            if (r.code != code || r.attempt != 1 || peertest::IsRoundTrip(r))
                continue;
            if (from && (r.payload.size() < 4 || loggersim::WireReader(r.payload, true).U32(0) != *from))
                continue;
            ++n;
        }
        return n;
    }
    void Settle()
    {
        ASSERT_TRUE(peertest::Quiet(peer));
        QCoreApplication::processEvents();
    }
    // A tick of the dialog's timer, and everything it sets off answered.
    void Tick()
    {
        clock.advance(ValuesDlg::kTickMs);
        QCoreApplication::processEvents();
        Settle();
    }
    // Ticks until a box shows. Each tick's answers are handled before the
    // next: a clock run ahead of the peer would time out requests it answers.
    bool TickUntilBox(std::size_t count = 1)
    {
        for (int tick = 0; tick < 200 && boxes.boxes().size() < count && !HasFatalFailure(); ++tick)
            Tick();
        return boxes.boxes().size() >= count;
    }
};

TEST_F(ProbeValuesDialogTest, ListsTheProbesWithTheirValuesInParts)
{
    Connect();
    SetProbes({
        {1, "Tank Level", "metres", 3, 2, 1721046896u, FloatBits(2.5f)},
        {2, "Pump Running", "", 1, 0, 1721046896u, 5},
        {3, "Valve Open", "", 1, 0, 1721046896u, 0},
        // The logger's texts are Windows-1252.
        {4, "K\xFChler \x96 Nord", "\x80/h", 0, 1, 1721046896u, static_cast<std::uint32_t>(-3)},
        {5, "Not Yet Read", "bar", 0, 2, 0, FloatBits(9.0f)},
        // Name and units that fill their fields with no zero after them.
        {6, "ABCDEFGHIJKLMNOPQRSTUV", "0123456789", 7, 2, 1721046896u, FloatBits(-0.125f)},
    });
    auto dialog = OpenDialog();
    EXPECT_EQ(dialog->windowTitle(), "Probe Point Values");
    EXPECT_EQ(Control<QLabel>(*dialog, ValuesDlg::IDC_LAST_POLLED)->text(), "[ Unknown Time/Date ]");
    // The list is asked at once, before the first tick.
    ASSERT_TRUE(PumpUntil([&] { return List(*dialog).topLevelItemCount() == 6; }));
    Settle();

    const QStringList expected[] = {
        {"Tank Level", "2.500000", "metres", "Mon Jul 15 12:34:56 2024"},
        {"Pump Running", "HI", "", "Mon Jul 15 12:34:56 2024"},
        {"Valve Open", "LOW", "", "Mon Jul 15 12:34:56 2024"},
        {"K\xC3\xBChler \xE2\x80\x93 Nord", "-3", "\xE2\x82\xAC/h", "Mon Jul 15 12:34:56 2024"},
        {"Not Yet Read", "---", "bar", "No Reading Yet"},
        {"ABCDEFGHIJKLMNOPQRSTUV", "-0.125000", "0123456789", "Mon Jul 15 12:34:56 2024"},
    };
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(Row(*dialog, row), expected[row]) << row;
    EXPECT_EQ(Control<QLabel>(*dialog, ValuesDlg::IDC_LAST_POLLED)->text().toStdString(),
              LastPolledText(std::chrono::system_clock::to_time_t(clock.wallNow())));

    // Three parts of two each way, each asked from where the last one ended.
    for (std::uint32_t from : {0u, 2u, 4u}) {
        EXPECT_EQ(Requests(TSM_RTTID, from), 1) << from;
        EXPECT_EQ(Requests(TSM_RTGET, from), 1) << from;
    }
    EXPECT_EQ(Requests(TSM_RTTID), 3);

    CProbeValueList& list = List(*dialog);
    const char* headers[] = {"Probe Name", "Value", "Units", "Time of last reading"};
    const int widths[] = {260, 100, 110, 144};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(list.headerItem()->text(column), headers[column]);
        EXPECT_EQ(list.columnWidth(column), widths[column]);
    }
    EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(list.topLevelItem(0)->icon(0).isNull());
    EXPECT_TRUE(Shown(*dialog, ValuesDlg::IDC_PAUSE));
    EXPECT_EQ(PauseLabel(*dialog), "Pause");
    for (int id : {ValuesDlg::IDC_STOPPED_NOTE, ValuesDlg::IDC_STOPPED_ICON, ValuesDlg::IDC_PAUSED_NOTE, ValuesDlg::IDC_PAUSED_ICON})
        EXPECT_FALSE(Shown(*dialog, id)) << id;
    EXPECT_TRUE(boxes.boxes().empty());
    dialog->resize(720, 300);
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("ProbeValuesDialog")).isEmpty());
}

TEST_F(ProbeValuesDialogTest, StateEveryOtherTickAndValuesEachCycle)
{
    Connect();
    SetProbes(Numbered(3));
    auto dialog = OpenWithValues(3);
    EXPECT_EQ(Requests(TSM_STATEGET), 0);
    EXPECT_EQ(Requests(TSM_RTGET, 0), 1);
    // The logger's values change; the next cycles show them.
    peer.WithModel([](loggersim::LoggerModel& m) { m.probes[1].value = 42; });
    for (int tick = 0; tick < 6; ++tick)
        Tick();
    EXPECT_EQ(Requests(TSM_STATEGET), 3);
    EXPECT_EQ(Requests(TSM_RTGET, 0), 4);
    EXPECT_EQ(Requests(TSM_RTTID), 2);  // the list once, in two parts
    EXPECT_EQ(Row(*dialog, 1)[1], "42");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ProbeValuesDialogTest, ANetWithoutProbePointsAsksForNoValues)
{
    Connect();
    auto dialog = OpenDialog();
    ASSERT_TRUE(peer.WaitForRequestWithCode(TSM_RTTID));
    for (int tick = 0; tick < 6; ++tick)
        Tick();
    EXPECT_EQ(List(*dialog).topLevelItemCount(), 0);
    EXPECT_EQ(Requests(TSM_RTTID), 1);
    EXPECT_EQ(Requests(TSM_RTGET), 0);
    EXPECT_EQ(Control<QLabel>(*dialog, ValuesDlg::IDC_LAST_POLLED)->text(), "[ Unknown Time/Date ]");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ProbeValuesDialogTest, ALoggerThatStopsKeepsItsValuesAndBlinksTheNote)
{
    Connect();
    SetProbes(Numbered(2));
    auto dialog = OpenWithValues(2);
    SetRunning(false);
    peer.WithModel([](loggersim::LoggerModel& m) { m.probes[0].value = 99; });
    Tick();  // the state is asked and answered: stopped
    ASSERT_TRUE(dialog->IsLoggerStopped());
    const int valueRequests = Requests(TSM_RTGET);
    std::vector<bool> icon;
    for (int tick = 0; tick < 6; ++tick) {
        Tick();
        EXPECT_TRUE(Shown(*dialog, ValuesDlg::IDC_STOPPED_NOTE));
        EXPECT_FALSE(Shown(*dialog, ValuesDlg::IDC_PAUSE));
        EXPECT_FALSE(Shown(*dialog, ValuesDlg::IDC_PAUSED_NOTE));
        icon.push_back(Shown(*dialog, ValuesDlg::IDC_STOPPED_ICON));
    }
    for (std::size_t i = 1; i < icon.size(); ++i)
        EXPECT_NE(icon[i], icon[i - 1]) << i;
    EXPECT_EQ(Requests(TSM_RTGET), valueRequests);
    EXPECT_EQ(Row(*dialog, 0)[1], "0");
    dialog->resize(720, 300);
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("ProbeValuesDialogStopped")).isEmpty());

    // Running again: values come, the note goes.
    SetRunning(true);
    for (int tick = 0; tick < 4; ++tick)
        Tick();
    EXPECT_FALSE(dialog->IsLoggerStopped());
    EXPECT_GT(Requests(TSM_RTGET), valueRequests);
    EXPECT_EQ(Row(*dialog, 0)[1], "99");
    EXPECT_FALSE(Shown(*dialog, ValuesDlg::IDC_STOPPED_NOTE));
    EXPECT_FALSE(Shown(*dialog, ValuesDlg::IDC_STOPPED_ICON));
    EXPECT_TRUE(Shown(*dialog, ValuesDlg::IDC_PAUSE));
}

TEST_F(ProbeValuesDialogTest, PauseHoldsTheValuesUntilStart)
{
    Connect();
    SetProbes(Numbered(2));
    auto dialog = OpenWithValues(2);
    Press(*dialog, ValuesDlg::IDC_PAUSE);
    EXPECT_EQ(PauseLabel(*dialog), "Start");
    EXPECT_TRUE(Shown(*dialog, ValuesDlg::IDC_PAUSED_NOTE));
    peer.WithModel([](loggersim::LoggerModel& m) { m.probes[0].value = 7; });
    const int valueRequests = Requests(TSM_RTGET);
    std::vector<bool> icon;
    for (int tick = 0; tick < 4; ++tick) {
        Tick();
        icon.push_back(Shown(*dialog, ValuesDlg::IDC_PAUSED_ICON));
        EXPECT_TRUE(Shown(*dialog, ValuesDlg::IDC_PAUSED_NOTE));
    }
    EXPECT_NE(icon[0], icon[1]);
    EXPECT_NE(icon[1], icon[2]);
    if (!Shown(*dialog, ValuesDlg::IDC_PAUSED_ICON))
        Tick();
    dialog->resize(720, 300);
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("ProbeValuesDialogPaused")).isEmpty());
    EXPECT_EQ(Requests(TSM_RTGET), valueRequests);
    EXPECT_EQ(Row(*dialog, 0)[1], "0");
    // The state is still watched while paused.
    EXPECT_GE(Requests(TSM_STATEGET), 2);

    Press(*dialog, ValuesDlg::IDC_PAUSE);
    EXPECT_EQ(PauseLabel(*dialog), "Pause");
    EXPECT_FALSE(Shown(*dialog, ValuesDlg::IDC_PAUSED_NOTE));
    EXPECT_FALSE(Shown(*dialog, ValuesDlg::IDC_PAUSED_ICON));
    for (int tick = 0; tick < 2; ++tick)
        Tick();
    EXPECT_EQ(Row(*dialog, 0)[1], "7");
}

TEST_F(ProbeValuesDialogTest, ATimeOutPausesUntilStartResumes)
{
    Connect();
    ASSERT_EQ(CxSetMaxRetries(1), TS_COMM_OK);
    SetProbes(Numbered(2));
    auto dialog = OpenWithValues(2);
    peer.SetReply(TSM_RTGET, loggersim::Reply::Silent());
    peer.WithModel([](loggersim::LoggerModel& m) { m.probes[1].value = 5; });
    ASSERT_TRUE(TickUntilBox());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "** TIMEOUT **");
    EXPECT_EQ(boxes.boxes()[0].title, "Communication Timeout");
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Error);
    EXPECT_EQ(statusFrame.status, "Timeout");
    // Paused, and the button says so.
    EXPECT_TRUE(dialog->IsPaused());
    EXPECT_EQ(PauseLabel(*dialog), "Start");
    EXPECT_TRUE(Shown(*dialog, ValuesDlg::IDC_PAUSED_NOTE));

    // The logger answers again; nothing is asked until "Start".
    peer.ResetReply(TSM_RTGET);
    Settle();
    const int valueRequests = Requests(TSM_RTGET);
    for (int tick = 0; tick < 4; ++tick)
        Tick();
    EXPECT_EQ(Requests(TSM_RTGET), valueRequests);
    Press(*dialog, ValuesDlg::IDC_PAUSE);
    EXPECT_EQ(PauseLabel(*dialog), "Pause");
    for (int tick = 0; tick < 2; ++tick)
        Tick();
    EXPECT_EQ(Requests(TSM_RTGET, 0), 2 + 1);  // the first cycle, the timed-out one, this one
    EXPECT_EQ(Row(*dialog, 1)[1], "5");
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(ProbeValuesDialogTest, OnlyTheFirstFailureAfterAGoodReplyShowsABox)
{
    Connect();
    ASSERT_EQ(CxSetMaxRetries(1), TS_COMM_OK);
    SetProbes(Numbered(2));
    auto dialog = OpenWithValues(2);
    // Paused, with no value request left in flight: a value reply or
    // time-out landing late under load would be a reply between the state's
    // failures, and rightly bring the box back.
    Press(*dialog, ValuesDlg::IDC_PAUSE);
    Settle();
    peer.SetReply(TSM_STATEGET, loggersim::Reply::Silent());
    ASSERT_TRUE(TickUntilBox());
    // The state is asked again after each time-out; those show no box.
    const int asked = Requests(TSM_STATEGET);
    for (int tick = 0; tick < 40 && Requests(TSM_STATEGET) < asked + 2; ++tick)
        Tick();
    EXPECT_GE(Requests(TSM_STATEGET), asked + 2);
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(statusFrame.status, "Timeout");

    // A good reply; the next failure shows its box again.
    peer.ResetReply(TSM_STATEGET);
    for (int tick = 0; tick < 40 && !dialog->IsLoggerStopped() && Requests(TSM_STATEGET) < asked + 4; ++tick)
        Tick();
    peer.SetReply(TSM_STATEGET, loggersim::Reply::Error(0x0A0B, "Busy"));
    ASSERT_TRUE(TickUntilBox(2));
    EXPECT_EQ(boxes.boxes()[1].text, "Error (0A0B) while processing request.\n\nBusy");
    for (int tick = 0; tick < 4; ++tick)
        Tick();
    EXPECT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(statusFrame.status, "Error (0x0A0B) encountered while processing request\n\nBusy");
}

TEST_F(ProbeValuesDialogTest, RefusalsAndShortReplies)
{
    Connect();
    SetProbes(Numbered(3));
    // A refused list: the box, and the list asked again from the start with
    // nothing kept of the parts before.
    peer.QueueReply(TSM_RTTID, loggersim::Reply::Data([] {
                        loggersim::WireWriter w(true);
                        w.U32(2).U32(0);
                        w.U16(1).Text("First", 22).Text("V", 10).U8(0).U8(1);
                        w.U16(2).Text("Second", 22).Text("V", 10).U8(0).U8(1);
                        return w.Take();
                    }()));
    peer.QueueReply(TSM_RTTID, loggersim::Reply::Error(0x0102, "No net"));
    auto dialog = OpenDialog();
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].text, "Error (0102) while processing request.\n\nNo net");
    Tick();
    ASSERT_TRUE(PumpUntil([&] { return List(*dialog).topLevelItemCount() == 3; }));
    EXPECT_EQ(Row(*dialog, 0)[0], "Probe 0");
    EXPECT_EQ(Requests(TSM_RTTID, 0), 2);

    // A refused value request: its text in the status bar, no box, and the
    // next cycle asks from the first value again.
    boxes.clear();
    Settle();
    peer.QueueReply(TSM_RTGET, loggersim::Reply::Error(0x0203, "Net busy"));
    for (int tick = 0; tick < 4; ++tick)
        Tick();
    EXPECT_EQ(statusFrame.status, "Error (0x0203) encountered while processing request\n\nNet busy");
    EXPECT_TRUE(boxes.boxes().empty());
    const int before = Requests(TSM_RTGET, 0);
    for (int tick = 0; tick < 2; ++tick)
        Tick();
    EXPECT_EQ(Requests(TSM_RTGET, 0), before + 1);

    // A short state reply.
    peer.QueueReply(TSM_STATEGET, loggersim::Reply::Data(loggersim::Bytes(118, 0)));
    for (int tick = 0; tick < 4 && boxes.boxes().empty(); ++tick)
        Tick();

    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Reply with insufficient data received");
    EXPECT_EQ(boxes.boxes()[0].title, "Bad Reply From Logger");
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Error);
}

TEST_F(ProbeValuesDialogTest, TheListKeepsItsScrollPosition)
{
    Connect();
    peer.WithModel([](loggersim::LoggerModel& m) { m.probePartSize = 16; });
    SetProbes(Numbered(60));
    auto dialog = OpenWithValues(60);
    dialog->resize(720, 320);
    QCoreApplication::processEvents();
    CProbeValueList& list = List(*dialog);
    // The first fill shows the list from its first row.
    EXPECT_EQ(list.TopRow(), 0);
    list.scrollToItem(list.topLevelItem(20), QAbstractItemView::PositionAtTop);
    list.setCurrentItem(list.topLevelItem(22));
    ASSERT_EQ(list.TopRow(), 20);
    peer.WithModel([](loggersim::LoggerModel& m) { m.probes[20].value = 1234; });
    for (int tick = 0; tick < 2; ++tick)
        Tick();
    EXPECT_EQ(list.topLevelItem(20)->text(1), "1234");
    EXPECT_EQ(list.TopRow(), 20);
    EXPECT_EQ(list.currentItem(), list.topLevelItem(22));
}

TEST_F(ProbeValuesDialogTest, HelpAndClose)
{
    HelpRecorder help;
    ValuesDlg dialog;
    dialog.open();
    Press(dialog, ValuesDlg::IDC_HELP);
    EXPECT_EQ(help.Topics().size(), 1u);
    Press(dialog, ValuesDlg::IDC_CLOSE);
    EXPECT_FALSE(dialog.isVisible());
    // Closed: the clock runs on and nothing more is asked.
    const std::size_t before = peer.RequestCount();
    clock.advance(5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(peer.RequestCount(), before);
}

}  // namespace
