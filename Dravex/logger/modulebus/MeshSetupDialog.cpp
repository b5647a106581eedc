/*
 * Builds the node table and the dialog around it, and turns button presses into module-bus
 * requests and replies into table rows. The sequence buttons end in Send, at once or after a pause
 * kept by PauseThen and one single-shot timer, and none of them waits for an answer. Replies come
 * in separately through OnCommsReply, which passes node records to ShowNodeInfo, so a row can fill
 * during a pause too. The timer, the stored continuation and the button states belong together: a
 * pause disables the buttons, and its end or the dialog's end enables them again.
 */
#include "MeshSetupDialog.h"

#include "LoggerReply.h"
#include "LoggerString.h"
#include "MeshInfoStorage.h"
#include "MeshNodeInfo.h"
#include "ReplyErrors.h"
#include "StatusBar.h"
#include "TableGridColors.h"

#include "Comweave.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace {

// The node table's column widths before fitting, in the order they are set.
struct MeshColumnWidth {
    int column;
    int width;
};
constexpr MeshColumnWidth kMeshColumnWidths[] = {
    {0, 80}, {1, 60}, {2, 60}, {7, 60}, {3, 100}, {4, 200}, {5, 150}, {8, 150}, {9, 150}, {6, 150},
};

// Indexed by column number, so the order must follow the Column enum, and there must be an entry
// for every column up to kColAssembly.
const char* const kMeshColumnHeadings[] = {
    " Node Setup ",  " Mesh ID ",       " Node ID ",        "Module Type",           "Node\nName",
    "Firmware\nVersion", "Modem\nAddress", " Node ID2 ", "Radio\nSerial Number", "Assembly\nVersion",
};

// The rows of the first column that hold a "Setup" button.
constexpr int kMeshFirstSetupRow = 1;
constexpr int kMeshLastSetupRow = 3;

// The dialog's placeholder for the table, the size it has in the template.
constexpr int kMeshTableWidth = 1096;
constexpr int kMeshTableHeight = 531;

}  // namespace

// --- the node table

CMeshNodeGrid::CMeshNodeGrid()
    : m_UnregisteredButtonType(std::make_unique<CTableButtonType>()), m_ButtonType(m_UnregisteredButtonType.get())
{
}

// While the index is -1 the grid has never taken the button type, and the unique_ptr frees it
// instead.
CMeshNodeGrid::~CMeshNodeGrid()
{
    // The grid deletes a type it removes.
    if (m_ButtonTypeIndex >= 0)
        RemoveCellType(m_ButtonTypeIndex);
}

void CMeshNodeGrid::OnPrepareGrid()
{
    SetRowCount(kRowCount, 1);
    SetColCount(kColCount, 1);
    SetVScrollPolicy(1);
    SetHScrollPolicy(1);
    SetTopHeadingHeight(kTopHeadingHeight);

    for (const MeshColumnWidth& c : kMeshColumnWidths)
        SetColWidth(c.column, c.width);
    for (int row = 0; row < kRowCount; ++row)
        SetRowHeight(row, kRowHeight);

    // The pointer is given up only after the grid has accepted the type; releasing it on a failure
    // would leak it, and keeping it after a success would delete it twice. Once released it is
    // null, so a second set-up does not register the type again.
    if (m_UnregisteredButtonType) {
        m_ButtonTypeIndex = AddCellType(m_ButtonType);
        if (m_ButtonTypeIndex >= 0)
            m_UnregisteredButtonType.release();
    }

    // One blank cell is the pattern for the whole table. The headings below reuse the same object
    // and so keep its centring.
    CTableCell cell;
    cell.SetText(QString());
    cell.SetAlignment(CELLALIGN_CENTER);
    for (int column = 0; column < kColCount; ++column)
        for (int row = 0; row < kRowCount; ++row)
            SetCell(column, row, cell);

    // The headings need the multi-line style for their line breaks, as in "Node\nName". Index -1
    // addresses the heading row or heading column. Row headings count from 1 while rows count from
    // 0, so node 3 stands in the row headed 4.
    cell.SetCellTypeEx(CELLTYPEEX_MULTILINE);
    for (int column = 0; column <= kColAssembly; ++column) {
        cell.SetText(QString::fromLatin1(kMeshColumnHeadings[column]));
        SetCell(column, -1, cell);
    }
    for (int row = 0; row < kRowCount; ++row) {
        cell.SetText(QString::number(row + 1));
        SetCell(-1, row, cell);
    }

    for (int row = kMeshFirstSetupRow; row <= kMeshLastSetupRow; ++row) {
        CTableCell button;
        // The cell is read back first so that the button keeps the centring set above.
        GetCell(kColSetup, row, button);
        button.SetText(QStringLiteral("Setup"));
        button.SetCellType(m_ButtonTypeIndex);
        button.SetCellTypeEx(BUTTON_NOFOCUSRECT);
        button.SetBackColor(GetTableGridSysColor(COLOR_BTNFACE));
        SetCell(kColSetup, row, button);
    }

    // Fitted only now, when headings and buttons are in place; the widths set earlier are just
    // starting values.
    FitNodeColumns();
    AdjustLayout();
}

void CMeshNodeGrid::FitNodeColumns()
{
    FitColsToContent(0, kFitLastCol, kFitRows, 1);
}

int CMeshNodeGrid::OnCellTypeEvent(int, int column, int row, int message, std::intptr_t)
{
    CTableCell cell;
    GetCell(column, row, cell);
    if (message == CELLTYPEMSG_CLICKED)
        plat::ui::messageBox(QStringLiteral("The button was clicked"), QStringLiteral("Cell Type Notification"),
                             plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
    plat::ui::messageBox(QString::asprintf(" Button clicked. Row %d Column %d", row, column), QString(),
                         plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
    return 1;
}

// --- the dialog

CMeshSetupDialog::CMeshSetupDialog(std::uint8_t module, CMeshInfoStorage& store, QWidget* parent)
    : CCommsDialog(parent), m_ModuleAddress(module), m_Store(store)
{
    setWindowTitle(QStringLiteral("Dialog"));
    m_NodeGrid = new CMeshNodeGrid;
    m_NodeGrid->setParent(this);
    m_NodeGrid->hide();

    auto* placeholder = plat::ui::withControlId(new QLabel(QStringLiteral("TODO: Place dialog controls here."), this),
                                                IDC_NODE_TABLE);
    // The layout sizes the dialog around this label, so its minimum size reserves the room for the
    // table that OnInitDialog attaches to the label's control id.
    placeholder->setMinimumSize(kMeshTableWidth, kMeshTableHeight);
    placeholder->setAlignment(Qt::AlignCenter);

    const auto button = [this](const QString& text, int id) {
        return plat::ui::withControlId(new QPushButton(text, this), id);
    };
    const auto [ok, cancel] =
        plat::ui::MakeDialogButtons(this, {plat::ui::OkButton(IDC_OK), plat::ui::CancelButton(IDC_CANCEL)});
    // "Generic Test" and the "Button1" buttons do nothing.
    auto* generic = button(QStringLiteral("Generic Test"), IDC_GENERIC_TEST);
    // This button and the two others kept as members are the ones EnableSequenceButtons switches.
    // "Do Ordered Enum" stays a local because its handler sends nothing and can be pressed during
    // a pause.
    m_ReadOrderedEnum = button(QStringLiteral("Read Ordered Enum"), IDC_READ_ORDERED_ENUM);
    connect(m_ReadOrderedEnum, &QPushButton::clicked, this, [this] { OnReadOrderedEnum(); });
    auto* doOrdered = button(QStringLiteral("Do Ordered Enum"), IDC_DO_ORDERED_ENUM);
    connect(doOrdered, &QPushButton::clicked, this, [this] { OnDoOrderedEnum(); });
    m_DoUnorderedEnum = button(QStringLiteral("Do Unordered Enum"), IDC_DO_UNORDERED_ENUM);
    connect(m_DoUnorderedEnum, &QPushButton::clicked, this, [this] { OnDoUnorderedEnum(); });
    m_PingNode = button(QStringLiteral("Ping Node"), IDC_PING_NODE);
    connect(m_PingNode, &QPushButton::clicked, this, [this] { OnPingNode(); });

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {ok, cancel, generic, m_ReadOrderedEnum, doOrdered, m_DoUnorderedEnum, m_PingNode})
        buttons->addWidget(b);
    for (int id = IDC_BUTTON1_FIRST; id <= IDC_BUTTON1_LAST; ++id)
        buttons->addWidget(button(QStringLiteral("Button1"), id));
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(placeholder, 1);
    layout->addLayout(buttons);

    m_PauseTimer.setSingleShot(true);
    connect(&m_PauseTimer, &plat::ui::ClockTimer::timeout, this, [this] { OnPauseEnded(); });
}

CMeshSetupDialog::~CMeshSetupDialog() = default;

void CMeshSetupDialog::OnInitDialog()
{
    m_NodeGrid->AttachToDialogItem(this, IDC_NODE_TABLE);
}

void CMeshSetupDialog::done(int result)
{
    // A sequence ends with the dialog: nothing more is sent.
    m_PauseTimer.stop();
    // The continuation captures this dialog, so it is dropped along with the timer. OnPauseEnded
    // will not run for the cancelled pause, which is why the buttons are enabled here.
    m_AfterPause = nullptr;
    EnableSequenceButtons(true);
    CCommsDialog::done(result);
}

void CMeshSetupDialog::Send(TbusModuleCommand operation, std::span<const std::uint8_t> data)
{
    // What comes of the request shows in its reply or in nothing.
    CxTbTran(GetCommsWindow(), m_ModuleAddress, static_cast<std::uint8_t>(operation), data.data(),
             static_cast<std::uint16_t>(data.size()));
}

void CMeshSetupDialog::SendNodeEnum(std::uint8_t node, std::uint8_t second)
{
    const std::array<std::uint8_t, 2> data{node, second};
    Send(TbusModuleCommand::MeshEnumerate, data);
}

void CMeshSetupDialog::SendPing(std::uint8_t step)
{
    // Eleven bytes: 0xFF at 0, the eight address bytes at 1 to 8, the step at 9 and zero at 10.
    // OnPingNode sends step 1 before the pause and step 2 after it.
    std::array<std::uint8_t, 11> data{};
    data[0] = 0xFF;
    std::copy(std::begin(kPingAddress), std::end(kPingAddress), data.begin() + 1);
    data[9] = step;
    data[10] = 0;
    Send(TbusModuleCommand::MeshPingNode, data);
}

void CMeshSetupDialog::EnableSequenceButtons(bool enable)
{
    for (QPushButton* b : {m_ReadOrderedEnum, m_DoUnorderedEnum, m_PingNode})
        b->setEnabled(enable);
}

void CMeshSetupDialog::OnReadOrderedEnum()
{
    // The wait below runs an event loop of its own, so this dialog can still get events; the
    // disabled buttons keep a second sequence from starting inside it.
    EnableSequenceButtons(false);
    {
        CMeshWaitDialog wait(m_WaitRandom);
        wait.exec();
    }
    EnableSequenceButtons(true);
    // However the wait ended; unless the dialog ended meanwhile.
    if (IsEnded())
        return;
    // Four requests, for nodes 0 to 3, go out one after another without waiting for the replies
    // between them.
    for (int node = 0; node < kEnumeratedNodes; ++node)
        SendNodeEnum(static_cast<std::uint8_t>(node), 0);
}

void CMeshSetupDialog::OnDoOrderedEnum()
{
    plat::ui::messageBox(QStringLiteral("Not yet implemented"), QString(), plat::ui::Buttons::Ok,
                         plat::ui::Icon::None, this);
}

void CMeshSetupDialog::OnDoUnorderedEnum()
{
    // Node 0 is asked first with second byte 3. Nodes 1 to 3 follow with 0 when the 5000 ms pause
    // is over; this handler has returned long before that.
    SendNodeEnum(0, 3);
    PauseThen([this] {
        for (int node = 1; node < kEnumeratedNodes; ++node)
            SendNodeEnum(static_cast<std::uint8_t>(node), 0);
    });
}

void CMeshSetupDialog::OnPingNode()
{
    SendPing(1);
    // "Done" means that the second request was handed over, not that the node answered. The
    // buttons stay disabled until the box is closed, because OnPauseEnded enables them after this
    // function returns.
    PauseThen([this] {
        SendPing(2);
        plat::ui::messageBox(QStringLiteral("Done"), QString(), plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
    });
}

void CMeshSetupDialog::PauseThen(std::function<void()> then)
{
    EnableSequenceButtons(false);
    // There is room for one continuation only, and a second call would replace the first. The
    // disabled buttons are what keeps that from happening.
    m_AfterPause = std::move(then);
    m_PauseTimer.start(kPauseMs);
}

void CMeshSetupDialog::OnPauseEnded()
{
    // Moved to a local before it runs: it may open a message box, and if the dialog ends
    // meanwhile, done clears the member, which would destroy a function still running from it. A
    // moved-from std::function has an unspecified value, hence the explicit reset.
    const std::function<void()> then = std::move(m_AfterPause);
    m_AfterPause = nullptr;
    if (then && !IsEnded())
        then();
    EnableSequenceButtons(true);
}

void CMeshSetupDialog::OnCommsReply(const CReplyMessage& reply)
{
    if (IsEnded() || reply.m_MessageCode != TSM_TBTRAN)
        return;
    if (reply.IsErrorReply()) {
        // The code comes in host order; the box shows it as the logger sent it.
        ShowReplyError(this, reply);
        return;
    }
    const std::span<const std::uint8_t> payload = ReplyPayload(reply);
    // The operation is read from byte 1, so a shorter payload cannot be told apart and is dropped.
    if (payload.size() < 2)
        return;
    // Byte 1 names the operation; the answers to 16 and 21 carry nothing used.
    if (payload[1] == static_cast<std::uint8_t>(TbusModuleCommand::MeshEnumerate))
        if (const std::optional<MeshNodeInfo> record = ReadMeshNodeReply(payload))
            ShowNodeInfo(*record);
}

void CMeshSetupDialog::OnCommsTimeout(std::uint16_t, std::uint16_t code)
{
    // A lost transaction leaves the table as it is.
    if (code == TSM_TBTRAN)
        return;
    SetStatus(QStringLiteral("Timeout"), 0);
    plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"),
                         plat::ui::Buttons::Ok, plat::ui::Icon::Error, this);
}

void CMeshSetupDialog::ShowNodeInfo(const MeshNodeInfo& record)
{
    // A record the store refuses is not shown either, so the table never holds a node that the
    // store lacks.
    if (!m_Store.StoreNode(record))
        return;
    const int row = record.NodeNumber();
    CMeshNodeGrid& grid = *m_NodeGrid;
    // The node number is the row index. A node 12 that was stored fails this test against the ten
    // rows and changes no cell.
    if (row < grid.GetRowCount()) {
        const std::array<std::uint8_t, 4> firmware = record.Firmware();
        QString address;
        // Each byte adds a space and two hex digits, so 0x00 0x13 gives " 00 13".
        for (const std::uint8_t b : record.ModemAddress())
            address += QString::asprintf(" %02x", unsigned{b});
        grid.SetCellText(CMeshNodeGrid::kColName, row, FromLoggerText(record.Name()));
        grid.SetCellText(CMeshNodeGrid::kColMeshId, row, QString::number(record.MeshId()));
        grid.SetCellText(CMeshNodeGrid::kColNodeId, row, QString::number(record.NodeNumber()));
        grid.SetCellText(CMeshNodeGrid::kColSecondNodeId, row, QString::number(record.SecondNodeId()));
        grid.SetCellText(CMeshNodeGrid::kColFirmware, row,
                         QString::asprintf("%d.%d.%d.%d", firmware[0], firmware[1], firmware[2], firmware[3]));
        grid.SetCellText(CMeshNodeGrid::kColModuleType, row, QString::asprintf("%d", record.ModuleType()));
        grid.SetCellText(CMeshNodeGrid::kColModemAddress, row, address);
    }
    // The new texts may be wider than the columns were fitted for, so the fit is repeated after
    // each stored record.
    grid.FitNodeColumns();
    update();
}
