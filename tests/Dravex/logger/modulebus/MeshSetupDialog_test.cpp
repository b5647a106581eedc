// The wireless mesh node setup against the logger peer over loopback TCP
// (once over a pseudo-terminal), offscreen on the manual clock with the box
// recorder: the table on opening, the three sequences with the bytes the
// peer received and their pauses on the clock, the node records shown and
// stored, error replies and time-outs, and the "Setup" buttons' reports.

#include "MeshSetupDialog.h"

#include "CommsThreadTestSupport.h"
#include "EventWait.h"
#include "PeerConnection.h"
#include "Screenshot.h"
#include "SerialTestSupport.h"
#include "ShellTestSupport.h"

#include "MeshInfoStorage.h"
#include "StatusBar.h"
#include "TableGridColors.h"

#include "loggersim/LoggerPeer.h"

#include "plat/Clock.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using loggersim::Bytes;
using plat::ui::MessageBoxRecorder;

// The wireless module sits at slot 5; slot 1 holds a module of another kind,
// which must hear nothing.
constexpr std::uint8_t kMeshModule = 5;
constexpr std::uint8_t kOtherModule = 1;

class MeshStatusFrame : public IStatusFrame {
public:
    QString statusText;
    void SetMessagePaneText(const QString&) override {}
    void SetStatusPaneText(const QString& text) override { statusText = text; }
    void AnimateProgress(bool) override {}
    void SetProgressPos(int) override {}
    void SetProgressRange(int) override {}
};

struct MeshNodeFields {
    std::uint8_t node = 0;
    std::string name;
    std::array<std::uint8_t, 4> firmware{1, 2, 3, 4};
    std::array<std::uint8_t, 8> address{0x00, 0x13, 0xA2, 0x00, 0x40, 0x53, 0x88, 0xF2};
    std::uint8_t meshId = 7;
    std::uint8_t secondId = 9;
};

Bytes MeshNodeBytes(const MeshNodeFields& s)
{
    Bytes r(MeshNodeInfo::kSize, 0);
    r[0] = s.node;
    std::copy(s.address.begin(), s.address.end(), r.begin() + 2);
    std::copy(s.firmware.begin(), s.firmware.end(), r.begin() + 10);
    r[28] = s.meshId;
    r[29] = s.secondId;
    std::copy_n(s.name.begin(), std::min<std::size_t>(s.name.size(), 21), r.begin() + 30);
    return r;
}

// An enumeration request as the peer receives it: module, operation, the
// two data bytes, Comweave's zero and the frame's pad.
Bytes EnumRequest(std::uint8_t node, std::uint8_t second)
{
    return {kMeshModule, 18, node, second, 0, 0};
}

// The ping: 11 data bytes and Comweave's zero make the payload even.
Bytes PingRequest(std::uint8_t step)
{
    return {kMeshModule, 21, 0xFF, 0x00, 0x13, 0xA2, 0x00, 0x40, 0x53, 0x88, 0xF2, step, 0, 0};
}

// A left button press or release on a cell-area point, as the platform sends it.
void SendMeshMouse(QWidget* area, QEvent::Type type, QPoint point)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(point), QPointF(area->mapToGlobal(point)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(area, &event);
}

void SendMeshKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

CMeshWaitDialog* FindMeshWaitDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* wait = dynamic_cast<CMeshWaitDialog*>(w))
            return wait;
    return nullptr;
}

class MeshSetupDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shellTestApp();
        SetStatusFrame(&m_Status);
        m_Peer.WithModel([](loggersim::LoggerModel& m) {
            m.AddModule(kOtherModule, 0, {1, 5, 2}, 11, "Inputs");
            m.AddModule(kMeshModule, 2, {1, 2, 0}, 22, "Mesh");
        });
    }

    void TearDown() override
    {
        SetStatusFrame(nullptr);
        // Whatever went to the peer went to the wireless module.
        for (const Bytes& t : m_Peer.Model().moduleTransactions) {
            ASSERT_FALSE(t.empty());
            EXPECT_EQ(t[0], kMeshModule);
        }
    }

    void ConnectOverTcp()
    {
        ASSERT_TRUE(m_Peer.ListenTcp());
        ASSERT_NO_FATAL_FAILURE(peertest::ConnectToPeer(m_Peer, m_Clock));
    }

    void ConnectOverPty()
    {
        ASSERT_TRUE(m_Peer.OpenPty());
        m_Ports = std::make_unique<serialtest::ScopedPortMap>("COM5=" + m_Peer.PtyPath() + "\n");
        ASSERT_EQ(CxInitComweave(), TS_COMM_OK);
        ASSERT_EQ(CxSetEndian(1), TS_COMM_OK);
        ASSERT_EQ(CxSetCommunicationType(0), TS_COMM_OK);
        ASSERT_EQ(CxSetComPort(5), TS_COMM_OK);
        ASSERT_EQ(CxStartupComms(), TS_COMM_OK);
        ASSERT_EQ(CxGetCommsStatus(), TS_LINK_SERIAL_OPEN);
    }

    void SetNodes(const std::vector<MeshNodeFields>& nodes)
    {
        m_Peer.WithModel([&](loggersim::LoggerModel& m) {
            for (const MeshNodeFields& n : nodes)
                m.SetMeshNode(kMeshModule, MeshNodeBytes(n));
        });
    }

    std::unique_ptr<CMeshSetupDialog> Open(unsigned waitNumber = 0)
    {
        auto dialog = std::make_unique<CMeshSetupDialog>(kMeshModule, m_Store);
        dialog->SetWaitRandomSource([waitNumber] { return waitNumber; });
        dialog->show();
        return dialog;
    }

    static QPushButton* Button(QWidget& d, int id)
    {
        auto* b = qobject_cast<QPushButton*>(plat::ui::findControl(&d, id));
        EXPECT_NE(b, nullptr) << "control " << id;
        return b;
    }

    static QString Cell(CMeshSetupDialog& d, int column, int row)
    {
        QString text;
        d.GetNodeGrid().GetCellText(column, row, text);
        return text;
    }

    // The payloads of the module-bus transactions the peer received, in order.
    std::vector<Bytes> Transactions() const
    {
        std::vector<Bytes> out;
        for (const auto& r : m_Peer.Requests())
            if (r.code == loggersim::TSM_TBTRAN)
                out.push_back(r.payload);
        return out;
    }

    // Handles events until the peer has received count transactions and
    // their answers have been handled.
    bool WaitForTransactions(std::size_t count)
    {
        return processEventsUntil([&] { return Transactions().size() >= count; }, std::chrono::seconds(60)) &&
               peertest::Quiet(m_Peer);
    }

    // "Read Ordered Enum": inside the wait's modal run, whileWaiting gets the
    // wait dialog; the click returns once the wait has ended.
    void RunOrderedEnum(CMeshSetupDialog& d, const std::function<void(CMeshWaitDialog&)>& whileWaiting)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            CMeshWaitDialog* wait = FindMeshWaitDialog();
            ASSERT_NE(wait, nullptr);
            // Nothing goes out while the network wakes.
            EXPECT_TRUE(peertest::Quiet(m_Peer));
            EXPECT_TRUE(Transactions().empty());
            EXPECT_FALSE(Button(d, CMeshSetupDialog::IDC_READ_ORDERED_ENUM)->isEnabled());
            whileWaiting(*wait);
            ran = true;
        });
        Button(d, CMeshSetupDialog::IDC_READ_ORDERED_ENUM)->click();
        EXPECT_TRUE(ran);
        EXPECT_EQ(FindMeshWaitDialog(), nullptr);
    }

    // Steps the clock a second at a time until the wait ends itself.
    void RunCountdown(CMeshWaitDialog& wait)
    {
        for (int tick = 1; wait.GetSecondsRemaining() >= 0; ++tick) {
            m_Clock.advance(CMeshWaitDialog::kTickMs);
            ASSERT_TRUE(processEventsUntil([&] { return wait.GetTickCount() >= tick; }, std::chrono::seconds(60)));
        }
    }

    plat::ManualClock m_Clock;
    plat::ScopedClock m_ClockScope{m_Clock};
    loggersim::LoggerPeer m_Peer;
    commstest::ComweaveInstance m_Comweave;
    std::unique_ptr<serialtest::ScopedPortMap> m_Ports;
    MessageBoxRecorder m_Boxes;
    MeshStatusFrame m_Status;
    CMeshInfoStorage m_Store;
};

bool StoredName(const CMeshInfoStorage& store, int node, const std::string& name)
{
    MeshNodeInfo record;
    return store.GetNode(node, record) && record.NodeNumber() == node && record.Name().Bytes() == name;
}

bool SlotIsZero(const CMeshInfoStorage& store, int node)
{
    MeshNodeInfo record;
    record.bytes.fill(0xAA);
    return store.GetNode(node, record) &&
           std::all_of(record.bytes.begin(), record.bytes.end(), [](std::uint8_t b) { return b == 0; });
}

TEST_F(MeshSetupDialogTest, OpensOnAnEmptyTableWithItsHeadingsAndSetupButtons)
{
    // Slots kept from an earlier opening are not shown.
    MeshNodeInfo kept;
    kept.bytes[0] = 2;
    kept.bytes[MeshNodeInfo::kNameOffset] = 'K';
    m_Store.StoreNode(kept);

    const auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Dialog"));
    CMeshNodeGrid& grid = dialog->GetNodeGrid();
    EXPECT_EQ(plat::ui::findControl(dialog.get(), CMeshSetupDialog::IDC_NODE_TABLE), &grid);
    EXPECT_TRUE(grid.isVisible());
    EXPECT_EQ(grid.GetRowCount(), 10);
    EXPECT_EQ(grid.GetColCount(), 20);
    EXPECT_EQ(grid.GetTopHeadingHeight(), 40);
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(grid.GetRowHeight(row), 30) << row;

    const char* const headings[] = {" Node Setup ", " Mesh ID ", " Node ID ", "Module Type",
                                    "Node\nName", "Firmware\nVersion", "Modem\nAddress", " Node ID2 ",
                                    "Radio\nSerial Number", "Assembly\nVersion"};
    for (int column = 0; column < 10; ++column) {
        CTableCell cell;
        grid.GetCell(column, -1, cell);
        QString text;
        cell.GetText(text);
        EXPECT_EQ(text, QString::fromLatin1(headings[column])) << column;
        // Wrapped at the line break, centred.
        EXPECT_EQ(cell.GetCellTypeEx(), CELLTYPEEX_MULTILINE) << column;
        EXPECT_EQ(cell.GetAlignment(), CELLALIGN_CENTER) << column;
    }
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(Cell(*dialog, -1, row), QString::number(row + 1)) << row;

    for (int column = 0; column < 20; ++column) {
        for (int row = 0; row < 10; ++row) {
            SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
            CTableCell cell;
            grid.GetCell(column, row, cell);
            QString text;
            cell.GetText(text);
            EXPECT_EQ(cell.GetAlignment(), CELLALIGN_CENTER);
            const bool setup = column == 0 && row >= 1 && row <= 3;
            EXPECT_EQ(text, setup ? QStringLiteral("Setup") : QString());
            EXPECT_EQ(cell.GetCellType(), setup ? grid.GetButtonTypeIndex() : 0);
            if (setup) {
                EXPECT_EQ(cell.GetCellTypeEx(), BUTTON_NOFOCUSRECT);
                EXPECT_EQ(cell.GetBackColor(), GetTableGridSysColor(COLOR_BTNFACE));
            }
        }
    }
    EXPECT_GT(grid.GetButtonTypeIndex(), 3);
    EXPECT_TRUE(StoredName(m_Store, 2, "K"));
}

TEST_F(MeshSetupDialogTest, TheIdleButtonsDoNothingAndDoOrderedEnumIsNotYetImplemented)
{
    ConnectOverTcp();
    const auto dialog = Open();
    std::vector<int> idle{CMeshSetupDialog::IDC_GENERIC_TEST};
    for (int id = CMeshSetupDialog::IDC_BUTTON1_FIRST; id <= CMeshSetupDialog::IDC_BUTTON1_LAST; ++id)
        idle.push_back(id);
    for (int id : idle) {
        EXPECT_EQ(Button(*dialog, id)->text(), id == CMeshSetupDialog::IDC_GENERIC_TEST ? "Generic Test" : "Button1");
        Button(*dialog, id)->click();
    }
    EXPECT_TRUE(m_Boxes.boxes().empty());

    Button(*dialog, CMeshSetupDialog::IDC_DO_ORDERED_ENUM)->click();
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes()[0].text, QStringLiteral("Not yet implemented"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(peertest::Quiet(m_Peer));
    EXPECT_TRUE(Transactions().empty());
}

TEST_F(MeshSetupDialogTest, OrderedEnumerationAsksForFourNodesOnlyOnceTheWaitHasEnded)
{
    ConnectOverTcp();
    SetNodes({{.node = 0, .name = "Gateway"}, {.node = 1, .name = "North"}, {.node = 2, .name = "South"},
              {.node = 3, .name = "East"}});
    const struct {
        const char* how;
        std::function<void(CMeshWaitDialog&)> end;
    } endings[] = {
        {"OK", [](CMeshWaitDialog& w) { Button(w, CMeshWaitDialog::IDC_OK)->click(); }},
        {"Cancel", [](CMeshWaitDialog& w) { Button(w, CMeshWaitDialog::IDC_CANCEL)->click(); }},
        {"countdown", [this](CMeshWaitDialog& w) { RunCountdown(w); }},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.how);
        m_Peer.ClearRequests();
        const auto dialog = Open(52);  // a wait of 2 seconds
        RunOrderedEnum(*dialog, e.end);
        EXPECT_TRUE(Button(*dialog, CMeshSetupDialog::IDC_READ_ORDERED_ENUM)->isEnabled());
        ASSERT_TRUE(WaitForTransactions(4));
        EXPECT_EQ(Transactions(), (std::vector<Bytes>{EnumRequest(0, 0), EnumRequest(1, 0), EnumRequest(2, 0),
                                                     EnumRequest(3, 0)}));
        const char* const names[] = {"Gateway", "North", "South", "East"};
        for (int node = 0; node < 4; ++node) {
            EXPECT_EQ(Cell(*dialog, CMeshNodeGrid::kColName, node), QString::fromLatin1(names[node]));
            EXPECT_EQ(Cell(*dialog, CMeshNodeGrid::kColNodeId, node), QString::number(node));
            EXPECT_TRUE(StoredName(m_Store, node, names[node])) << node;
        }
        EXPECT_TRUE(m_Boxes.boxes().empty());
    }
}

// Steps the clock short of the pause: nothing more goes out.
TEST_F(MeshSetupDialogTest, UnorderedEnumerationPausesFiveSecondsOnTheClock)
{
    ConnectOverTcp();
    SetNodes({{.node = 1, .name = "North"}, {.node = 2, .name = "South"}, {.node = 3, .name = "East"}});
    const auto dialog = Open();
    // The answer to the first request is a node record, shown during the pause.
    Bytes early{kMeshModule, 18};
    const Bytes gateway = MeshNodeBytes({.node = 0, .name = "Gateway"});
    early.insert(early.end(), gateway.begin(), gateway.end());
    m_Peer.QueueReply(loggersim::TSM_TBTRAN, loggersim::Reply::Data(early));

    Button(*dialog, CMeshSetupDialog::IDC_DO_UNORDERED_ENUM)->click();
    ASSERT_TRUE(WaitForTransactions(1));
    EXPECT_EQ(Transactions(), std::vector<Bytes>{EnumRequest(0, 3)});
    EXPECT_EQ(Cell(*dialog, CMeshNodeGrid::kColName, 0), QStringLiteral("Gateway"));
    for (int id : {CMeshSetupDialog::IDC_READ_ORDERED_ENUM, CMeshSetupDialog::IDC_DO_UNORDERED_ENUM,
                   CMeshSetupDialog::IDC_PING_NODE})
        EXPECT_FALSE(Button(*dialog, id)->isEnabled()) << id;

    m_Clock.advance(CMeshSetupDialog::kPauseMs - 1);
    EXPECT_TRUE(WaitForTransactions(1));
    EXPECT_EQ(Transactions().size(), 1u);
    EXPECT_TRUE(dialog->IsPausing());

    m_Clock.advance(1);
    ASSERT_TRUE(WaitForTransactions(4));
    EXPECT_EQ(Transactions(),
              (std::vector<Bytes>{EnumRequest(0, 3), EnumRequest(1, 0), EnumRequest(2, 0), EnumRequest(3, 0)}));
    EXPECT_FALSE(dialog->IsPausing());
    for (int id : {CMeshSetupDialog::IDC_READ_ORDERED_ENUM, CMeshSetupDialog::IDC_DO_UNORDERED_ENUM,
                   CMeshSetupDialog::IDC_PING_NODE})
        EXPECT_TRUE(Button(*dialog, id)->isEnabled()) << id;
    EXPECT_EQ(Cell(*dialog, CMeshNodeGrid::kColName, 3), QStringLiteral("East"));
    EXPECT_TRUE(m_Boxes.boxes().empty());

    // Ended during a pause, the sequence sends nothing more.
    const auto second = Open();
    m_Peer.ClearRequests();
    Button(*second, CMeshSetupDialog::IDC_DO_UNORDERED_ENUM)->click();
    ASSERT_TRUE(WaitForTransactions(1));
    Button(*second, CMeshSetupDialog::IDC_CANCEL)->click();
    m_Clock.advance(CMeshSetupDialog::kPauseMs);
    EXPECT_TRUE(WaitForTransactions(1));
    EXPECT_EQ(Transactions().size(), 1u);
}

TEST_F(MeshSetupDialogTest, PingSendsStepOneThenStepTwoAfterThePauseThenSaysDone)
{
    ConnectOverTcp();
    const auto dialog = Open();
    Button(*dialog, CMeshSetupDialog::IDC_PING_NODE)->click();
    ASSERT_TRUE(WaitForTransactions(1));
    EXPECT_EQ(Transactions(), std::vector<Bytes>{PingRequest(1)});
    EXPECT_TRUE(m_Boxes.boxes().empty());

    m_Clock.advance(CMeshSetupDialog::kPauseMs - 1);
    EXPECT_TRUE(WaitForTransactions(1));
    EXPECT_EQ(Transactions().size(), 1u);
    m_Clock.advance(1);
    ASSERT_TRUE(WaitForTransactions(2));
    EXPECT_EQ(Transactions(), (std::vector<Bytes>{PingRequest(1), PingRequest(2)}));
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes()[0].text, QStringLiteral("Done"));
    EXPECT_EQ(m_Boxes.boxes()[0].title, QString());
    EXPECT_TRUE(Button(*dialog, CMeshSetupDialog::IDC_PING_NODE)->isEnabled());
    // The echoes show nothing.
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(Cell(*dialog, CMeshNodeGrid::kColNodeId, row), QString()) << row;
}

TEST_F(MeshSetupDialogTest, NodeRecordsFillTheirRowsAndTheStore)
{
    ConnectOverTcp();
    MeshNodeFields second{.node = 2, .name = "South"};
    MeshNodeFields third{.node = 3, .name = "East"};
    third.firmware = {200, 0, 17, 255};
    third.address = {0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89};
    third.meshId = 255;
    third.secondId = 0;
    SetNodes({second, third});
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        // Node 1's request is answered with a record of node 12 (kept, not
        // shown), node 0's with one of node 16 (neither kept nor shown).
        m.meshNodes[kMeshModule][0] = MeshNodeBytes({.node = 16, .name = "Sixteen"});
        m.meshNodes[kMeshModule][1] = MeshNodeBytes({.node = 12, .name = "Twelve"});
    });
    const auto dialog = Open();
    RunOrderedEnum(*dialog, [](CMeshWaitDialog& w) { Button(w, CMeshWaitDialog::IDC_OK)->click(); });
    ASSERT_TRUE(WaitForTransactions(4));

    struct Expected {
        int row;
        int column;
        const char* text;
    };
    const Expected shown[] = {
        {2, CMeshNodeGrid::kColModemAddress, " 00 13 a2 00 40 53 88 f2"},
        {2, CMeshNodeGrid::kColFirmware, "1.2.3.4"},
        {2, CMeshNodeGrid::kColModuleType, "1"},
        {2, CMeshNodeGrid::kColName, "South"},
        {2, CMeshNodeGrid::kColMeshId, "7"},
        {2, CMeshNodeGrid::kColNodeId, "2"},
        {2, CMeshNodeGrid::kColSecondNodeId, "9"},
        {2, CMeshNodeGrid::kColSetup, "Setup"},
        {2, CMeshNodeGrid::kColSerialNumber, ""},
        {2, CMeshNodeGrid::kColAssembly, ""},
        {3, CMeshNodeGrid::kColModemAddress, " ab cd ef 01 23 45 67 89"},
        {3, CMeshNodeGrid::kColFirmware, "200.0.17.255"},
        {3, CMeshNodeGrid::kColModuleType, "200"},
        {3, CMeshNodeGrid::kColMeshId, "255"},
        {3, CMeshNodeGrid::kColSecondNodeId, "0"},
    };
    for (const Expected& e : shown)
        EXPECT_EQ(Cell(*dialog, e.column, e.row), QString::fromLatin1(e.text)) << e.row << "," << e.column;
    for (int row : {0, 1, 4, 5, 6, 7, 8, 9})
        for (int column = 1; column < 20; ++column)
            EXPECT_EQ(Cell(*dialog, column, row), QString()) << row << "," << column;

    EXPECT_TRUE(StoredName(m_Store, 2, "South"));
    EXPECT_TRUE(StoredName(m_Store, 3, "East"));
    EXPECT_TRUE(StoredName(m_Store, 12, "Twelve"));
    for (int node : {0, 1, 4, 9, 10, 11, 13, 14, 15})
        EXPECT_TRUE(SlotIsZero(m_Store, node)) << node;

    // A second record for node 2 overwrites its row and its slot; a record
    // cut short is neither shown nor stored.
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.SetMeshNode(kMeshModule, MeshNodeBytes({.node = 2, .name = "Renamed", .firmware = {5, 6, 7, 8}}));
        Bytes shortRecord = MeshNodeBytes({.node = 3, .name = "Cut"});
        shortRecord.resize(MeshNodeInfo::kSize - 1);
        m.meshNodes[kMeshModule][3] = shortRecord;
    });
    m_Peer.ClearRequests();
    RunOrderedEnum(*dialog, [](CMeshWaitDialog& w) { Button(w, CMeshWaitDialog::IDC_CANCEL)->click(); });
    ASSERT_TRUE(WaitForTransactions(4));
    EXPECT_EQ(Cell(*dialog, CMeshNodeGrid::kColName, 2), QStringLiteral("Renamed"));
    EXPECT_EQ(Cell(*dialog, CMeshNodeGrid::kColFirmware, 2), QStringLiteral("5.6.7.8"));
    EXPECT_TRUE(StoredName(m_Store, 2, "Renamed"));
    EXPECT_EQ(Cell(*dialog, CMeshNodeGrid::kColName, 3), QStringLiteral("East"));
    EXPECT_TRUE(StoredName(m_Store, 3, "East"));
    EXPECT_EQ(dialog->GetNodeGrid().GetRowCount(), 10);
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

TEST_F(MeshSetupDialogTest, AnErrorReplyShowsTheLoggersCodeAndLeavesTheTable)
{
    ConnectOverTcp();
    SetNodes({{.node = 1, .name = "North"}});
    const auto dialog = Open();
    m_Peer.QueueReply(loggersim::TSM_TBTRAN, loggersim::Reply::Error(0x0123, "Module busy"));
    Button(*dialog, CMeshSetupDialog::IDC_DO_UNORDERED_ENUM)->click();
    ASSERT_TRUE(WaitForTransactions(1));
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    const auto box = m_Boxes.boxes()[0];
    EXPECT_EQ(box.title, QStringLiteral("Communication Error"));
    EXPECT_EQ(box.text, QStringLiteral("Error (0123) while processing request.\n\nModule busy"));
    EXPECT_TRUE(dialog->isVisible());
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(Cell(*dialog, CMeshNodeGrid::kColNodeId, row), QString()) << row;
}

TEST_F(MeshSetupDialogTest, OnlyTimeOutsOfOtherRequestsAreReported)
{
    const auto dialog = Open();
    dialog->OnCommsTimeout(1, TSM_TBTRAN);
    EXPECT_TRUE(m_Boxes.boxes().empty());
    EXPECT_EQ(m_Status.statusText, QString());

    dialog->OnCommsTimeout(2, TSM_PING);
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes()[0].text, QStringLiteral("** TIMEOUT **"));
    EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("Communication Timeout"));
    EXPECT_EQ(m_Boxes.boxes()[0].icon, plat::ui::Icon::Error);
    EXPECT_EQ(m_Status.statusText, QStringLiteral("Timeout"));
}

TEST_F(MeshSetupDialogTest, TheSetupButtonsReportEachPressReleaseAndClick)
{
    const auto dialog = Open();
    CMeshNodeGrid& grid = dialog->GetNodeGrid();
    QWidget* area = grid.GetCellArea();
    int column = 0;
    int row = 1;
    QRect rect;
    ASSERT_EQ(grid.GetCellRect(column, row, rect), 0);
    const QString report = QStringLiteral(" Button clicked. Row 1 Column 0");
    const QString clicked = QStringLiteral("The button was clicked");

    SendMeshMouse(area, QEvent::MouseButtonPress, rect.center());
    std::vector<QString> texts;
    for (const auto& b : m_Boxes.boxes())
        texts.push_back(b.text);
    EXPECT_EQ(texts, std::vector<QString>{report});

    SendMeshMouse(area, QEvent::MouseButtonRelease, rect.center());
    texts.clear();
    for (const auto& b : m_Boxes.boxes())
        texts.push_back(b.text);
    // Pressed, released, then clicked: both boxes for the click.
    EXPECT_EQ(texts, (std::vector<QString>{report, report, clicked, report}));
    EXPECT_EQ(m_Boxes.boxes()[2].title, QStringLiteral("Cell Type Notification"));

    // Enter on the current "Setup" cell is a click; the dialog stays open.
    m_Boxes.clear();
    ASSERT_EQ(grid.GotoCell(0, 2), 0);
    area->setFocus();
    SendMeshKey(area, Qt::Key_Return);
    texts.clear();
    for (const auto& b : m_Boxes.boxes())
        texts.push_back(b.text);
    EXPECT_EQ(texts, (std::vector<QString>{clicked, QStringLiteral(" Button clicked. Row 2 Column 0")}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 0);
}

TEST_F(MeshSetupDialogTest, UnorderedEnumerationOverASerialLine)
{
    ConnectOverPty();
    SetNodes({{.node = 1, .name = "North"}, {.node = 2, .name = "South"}, {.node = 3, .name = "East"}});
    const auto dialog = Open();
    Button(*dialog, CMeshSetupDialog::IDC_DO_UNORDERED_ENUM)->click();
    ASSERT_TRUE(WaitForTransactions(1));
    m_Clock.advance(CMeshSetupDialog::kPauseMs);
    ASSERT_TRUE(WaitForTransactions(4));
    EXPECT_EQ(Transactions(),
              (std::vector<Bytes>{EnumRequest(0, 3), EnumRequest(1, 0), EnumRequest(2, 0), EnumRequest(3, 0)}));
    EXPECT_EQ(m_Peer.Requests().front().channel, loggersim::Channel::Pty);
    for (int node = 1; node <= 3; ++node)
        EXPECT_EQ(Cell(*dialog, CMeshNodeGrid::kColNodeId, node), QString::number(node));

    // What the user sees: three nodes in the table.
    const QString shot = SaveScreenshot(*dialog, QStringLiteral("mesh_setup_three_nodes"));
    EXPECT_FALSE(shot.isEmpty());
}

}  // namespace
