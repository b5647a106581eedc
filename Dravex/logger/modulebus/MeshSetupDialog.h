#pragma once
// The wireless mesh node setup of a TSIM-3 module: a ten-row table of the
// nodes of the mesh behind the module, filled from the node records the
// module sends back; an ordered enumeration after a countdown while the
// network wakes, an unordered one and a node ping, each sent as module-bus
// transactions to the module at the address the dialog was made with. Each
// record that comes back is shown in its node's row and kept in the store
// the dialog was given, which outlives the dialog: every opening starts
// with an empty table.
//
// The pauses of the unordered enumeration and of the ping run on the
// platform clock; the dialog keeps handling replies meanwhile, and the
// sequence buttons stay disabled until the sequence is over, so no two
// sequences overlap.

#include "CommsDialog.h"
#include "MeshWaitDialog.h"
#include "TableGrid.h"
#include "TbusModuleRecord.h"

#include "plat/ui/ClockTimer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class CMeshInfoStorage;
class QPushButton;
struct MeshNodeInfo;

// The node table: one row per node number 0 to 9, "Setup" buttons in rows
// 1 to 3 of the first column.
class CMeshNodeGrid final : public CTableGrid {
public:
    static constexpr int kRowCount = 10;
    static constexpr int kColCount = 20;
    static constexpr int kTopHeadingHeight = 40;
    static constexpr int kRowHeight = 30;
    // The columns and rows FitNodeColumns fits to their contents.
    static constexpr int kFitLastCol = 10;
    static constexpr int kFitRows = 10;

    enum Column {
        kColSetup = 0,
        kColMeshId = 1,
        kColNodeId = 2,
        kColModuleType = 3,
        kColName = 4,
        kColFirmware = 5,
        kColModemAddress = 6,
        kColSecondNodeId = 7,
        kColSerialNumber = 8,
        kColAssembly = 9,
    };

    CMeshNodeGrid();
    ~CMeshNodeGrid() override;

    void OnPrepareGrid() override;
    int OnCellTypeEvent(int cellType, int column, int row, int message, std::intptr_t param) override;

    // The index the button type was registered under; -1 before set-up.
    int GetButtonTypeIndex() const { return m_ButtonTypeIndex; }
    // Columns 0 to 10 fitted to their headings and first ten rows.
    void FitNodeColumns();

private:
    // Ours until set-up registers it; the grid's from then on, released
    // when the table goes.
    std::unique_ptr<CTableButtonType> m_UnregisteredButtonType;
    CTableButtonType* m_ButtonType;
    int m_ButtonTypeIndex = -1;
};

class CMeshSetupDialog final : public CCommsDialog {
public:
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_NODE_TABLE = 1000,
        IDC_GENERIC_TEST = 1036,
        IDC_READ_ORDERED_ENUM = 1042,
        IDC_DO_ORDERED_ENUM = 1044,
        IDC_BUTTON1_FIRST = 1046,
        IDC_BUTTON1_LAST = 1051,
        IDC_PING_NODE = 1256,
        IDC_DO_UNORDERED_ENUM = 1577,
    };
    static constexpr int kTemplateId = 575;
    // The pause of the unordered enumeration and of the ping.
    static constexpr std::uint32_t kPauseMs = 5000;
    // The nodes the enumerations ask for one by one.
    static constexpr int kEnumeratedNodes = 4;
    // The radio address the ping goes to.
    static constexpr std::uint8_t kPingAddress[8] = {0x00, 0x13, 0xA2, 0x00, 0x40, 0x53, 0x88, 0xF2};

    // module: the bus address of the wireless module every transaction goes to.
    CMeshSetupDialog(std::uint8_t module, CMeshInfoStorage& store, QWidget* parent = nullptr);
    ~CMeshSetupDialog() override;

    // The numbers the wait before an ordered enumeration is drawn from.
    void SetWaitRandomSource(CMeshWaitDialog::RandomSource source) { m_WaitRandom = std::move(source); }

    CMeshNodeGrid& GetNodeGrid() { return *m_NodeGrid; }
    std::uint8_t GetModuleAddress() const { return m_ModuleAddress; }
    // A pause of a sequence is running.
    bool IsPausing() const { return m_PauseTimer.isActive(); }

    void done(int result) override;

    // Replies to the module-bus transactions: an error reply's box, a node
    // record shown, the rest dropped.
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;
    // Keeps the record in the store and shows it in its node's row: node
    // numbers 10 to 15 are kept and not shown, 16 and above neither.
    void ShowNodeInfo(const MeshNodeInfo& record);

private:
    void OnInitDialog() override;
    void OnReadOrderedEnum();
    void OnDoOrderedEnum();
    void OnDoUnorderedEnum();
    void OnPingNode();
    void SendNodeEnum(std::uint8_t node, std::uint8_t second);
    void SendPing(std::uint8_t step);
    void Send(TbusModuleCommand operation, std::span<const std::uint8_t> data);
    void EnableSequenceButtons(bool enable);
    // Runs then after the pause, the sequence buttons disabled until it has run.
    void PauseThen(std::function<void()> then);
    void OnPauseEnded();

    std::uint8_t m_ModuleAddress;
    CMeshInfoStorage& m_Store;
    CMeshNodeGrid* m_NodeGrid;
    QPushButton* m_ReadOrderedEnum;
    QPushButton* m_DoUnorderedEnum;
    QPushButton* m_PingNode;
    CMeshWaitDialog::RandomSource m_WaitRandom;
    plat::ui::ClockTimer m_PauseTimer;
    std::function<void()> m_AfterPause;
};
