#include "DataListingDialog.h"

#include "AsciiCase.h"
#include "DialogHelpers.h"
#include "FileChildDialog.h"
#include "FilteredDownloadDialog.h"
#include "LoggerReply.h"
#include "TabStopDelegate.h"

#include "AppFolders.h"
#include "FileFunctions.h"
#include "LoggerString.h"
#include "MainWindowHandle.h"
#include "StatusBar.h"
#include "Utf8Fit.h"

#include "Comweave.h"
#include "plat/ui/ClockTimer.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <span>

using plat::ui::Answer;
using plat::ui::Buttons;
using plat::ui::ButtonsIn;
using plat::ui::CloseButton;
using plat::ui::HelpButton;
using plat::ui::Icon;
using plat::ui::MakeDialogButtons;
using plat::ui::withControlId;

namespace {

// Where the columns of a row start, in characters of the list's font: the
// row's tabs go to columns 1, 2, 4 and 5; the stop time follows the start
// time after two blanks.
constexpr int kColumnStarts[] = {0, 9, 21, 39, 61, 71};
constexpr int kTabColumns[] = {1, 2, 4, 5};

qreal ColumnX(const QFontMetrics& metrics, int column)
{
    return kColumnStarts[column] * metrics.horizontalAdvance(QLatin1Char('0')) + 2;
}

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

void Box(QWidget* parent, const QString& text, const char* title, Icon icon = Icon::Warning)
{
    plat::ui::messageBox(text, QString::fromLatin1(title), Buttons::Ok, icon, parent);
}

}  // namespace

CDataListingDialog::CDataListingDialog(DataListingHost host, QWidget* parent)
    : CInitOnceDialog(parent, InitAt::kAfterShow), m_Host(std::move(host)), m_Sessions(kSessionTableSize), m_Selection(kSessionTableSize, -1),
      m_CurrentDataTimer(new plat::ui::ClockTimer(this, plat::ClockWait::kTimeOut))
{
    m_pCurrent = &m_Sessions[0];
    setWindowTitle(QStringLiteral("Logged Data Listing "));
    setWindowModality(Qt::WindowModal);

    m_List = withControlId(new QListWidget, IDC_SESSION_LIST);
    m_List->setSelectionMode(QAbstractItemView::MultiSelection);
    // Every row is one line in one font. Without this the view measured all
    // of its rows again for each row added and selected: a listing of a
    // thousand sessions spent seconds shaping the same texts.
    m_List->setUniformItemSizes(true);
    auto* columns = new CTabStopDelegate(m_List);
    QList<qreal> stops;
    for (int column : kTabColumns)
        stops << ColumnX(m_List->fontMetrics(), column) - 2;
    columns->SetStops(stops);
    m_List->setItemDelegate(columns);
    m_List->setMinimumSize(740, 220);
    m_SelectAll = withControlId(new QPushButton(QStringLiteral("Select ALL")), IDC_SELECT_ALL);
    m_DeselectAll = withControlId(new QPushButton(QStringLiteral("Deselect ALL")), IDC_DESELECT_ALL);
    m_Download = withControlId(new QPushButton(QStringLiteral("Download Selected Data")), IDC_DOWNLOAD);
    m_Filter = withControlId(new QPushButton(QStringLiteral("Filter Download")), IDC_FILTER);
    m_Erase = withControlId(new QPushButton(QStringLiteral("Erase Selected Data")), IDC_ERASE);
    const auto [close, help] = MakeDialogButtons(
        this,
        {CloseButton(1, [this] { EndDownload(true); }),
         HelpButton(IDHELP, [this] { OpenHelpFile(this, 0, windowTitle()); }).AutoDefault(true)},
        ButtonsIn::kLayout);
    m_Close = close;
    auto* sort = withControlId(new QComboBox, IDC_SORT);
    m_Sort = sort;
    sort->setVisible(false);

    // The captions sit over the columns the tab stops make.
    auto* captions = new QWidget;
    const char* const captionTexts[] = {"Rotary / Continuous", "Data Type", "Enabled Date/Time",
                                        "Stopped Date/Time", "Size (KB)", "Session or Icon Name"};
    const QFontMetrics metrics = m_List->fontMetrics();
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(QString::fromLatin1(captionTexts[i]), captions);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        const int x = static_cast<int>(ColumnX(metrics, i)) + m_List->frameWidth();
        const int width = i < 5 ? static_cast<int>(ColumnX(metrics, i + 1) - ColumnX(metrics, i)) - 4 : 160;
        label->setGeometry(x, 0, width, 2 * fontMetrics().height() + 2);
    }
    captions->setMinimumHeight(2 * fontMetrics().height() + 4);

    auto* side = new QVBoxLayout;
    side->addWidget(m_SelectAll);
    side->addWidget(m_DeselectAll);
    side->addWidget(sort);
    side->addStretch(1);
    auto* top = new QGridLayout;
    top->addWidget(captions, 0, 0);
    top->addWidget(m_List, 1, 0);
    top->addLayout(side, 1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_Download);
    bottom->addWidget(m_Filter);
    bottom->addWidget(m_Erase);
    bottom->addStretch(1);
    bottom->addWidget(m_Close);
    bottom->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);

    connect(m_SelectAll, &QPushButton::clicked, this, [this] { SelectAllRows(true); });
    connect(m_DeselectAll, &QPushButton::clicked, this, [this] { SelectAllRows(false); });
    connect(m_Download, &QPushButton::clicked, this, [this] { OnDownloadSelected(); });
    connect(m_Filter, &QPushButton::clicked, this, [this] { OnFilterDownload(); });
    connect(m_Erase, &QPushButton::clicked, this, [this] { OnEraseSelected(); });
    connect(m_List, &QListWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    m_CurrentDataTimer->setSingleShot(true);
    connect(m_CurrentDataTimer, &plat::ui::ClockTimer::timeout, this, [this] {
        if (m_CurrentData) {
            m_CurrentDataFailed = true;
            SetCurrentDataDownload(false);
        }
    });
}

CDataListingDialog::~CDataListingDialog()
{
    if (m_DownloadFile)
        std::fclose(m_DownloadFile);
}

void CDataListingDialog::reject()
{
    EndDownload(true);
}

std::string CDataListingDialog::WorkFolder(const LoggerText& sessionName) const
{
    std::string temp;
    const std::string safe = SafeSessionFolderName(sessionName);
    if (safe.empty() || !GetTempFolder(temp))
        return {};
    return temp + "BKW/" + safe;
}

void CDataListingDialog::OnInitDialog()
{
    if (!CreateTempSubfolder()) {
        Box(this, QStringLiteral("Unable to access temporary directory"), "Data Download");
        EndDownload(true);
    }
    m_CurrentDataFile.clear();
    m_Close->setEnabled(false);
    auto* sort = static_cast<QComboBox*>(m_Sort);
    sort->addItems({QStringLiteral("R/C"), QStringLiteral("Data Type"), QStringLiteral("Enabled"),
                    QStringLiteral("Stopped"), QStringLiteral("Size"), QStringLiteral("Special Icon Name")});
    sort->setCurrentIndex(0);
    for (QWidget* w : {static_cast<QWidget*>(m_SelectAll), static_cast<QWidget*>(m_DeselectAll),
                       static_cast<QWidget*>(m_Download), static_cast<QWidget*>(m_Erase), m_Sort,
                       static_cast<QWidget*>(m_Filter), static_cast<QWidget*>(m_List)})
        w->setEnabled(false);
    m_List->clear();
    m_RowEntries.clear();
    for (SessionListEntry& entry : m_Sessions)
        entry.Reset();
    m_Erased.assign(kSessionTableSize, false);
    m_SessionCount = 0;
    m_SessionCursor = 0;
    m_pCurrent = &m_Sessions[0];
    m_FileCursor = 1;
    m_OpenEntry = -1;

    m_Sessions[0].File(0).name = "HEADER";
    m_Busy = false;
    const std::uint8_t key[kListKeyLength] = {};
    const int result = CxListSessions(m_Host.requester, key);
    if (result == TS_COMM_OK) {
        SetStatus(1, "Downloading Session List");
        m_Busy = true;
        return;
    }
    Box(this,
        result == TS_COMM_UNINITIALIZED ? QStringLiteral("Connect to Logger first")
                                        : QStringLiteral("Communications Error %1 when listing sessions").arg(result),
        "Data Download");
    SetDownloadActive(false);
}

// --- the session list

int CDataListingDialog::OnListSessionsReply(const CReplyMessage& reply)
{
    const std::span<const std::uint8_t> payload = ReplyPayload(reply);
    const std::size_t recordLength = SessionRecordLength(m_Host.interfaceVersion);
    for (const SessionRecord& record : ParseSessionRecords(payload, recordLength)) {
        if (m_SessionCursor < 0 || m_SessionCursor >= kSessionTableSize)
            break;
        SessionListEntry& entry = m_Sessions[static_cast<std::size_t>(m_SessionCursor)];
        entry.startTime = record.startTime;
        entry.stopTime = record.stopTime;
        if (recordLength == 26) {
            entry.size = record.size;
            entry.specialSize = record.specialSize;
        }
        entry.kind = record.kind;
        entry.name = record.name.Left(kSessionNameWidth);
        if (entry.stopTime == 0)
            m_OpenEntry = m_SessionCursor;
        if (recordLength == 26 && !(entry.kind & kSessionHistogram))
            AddSessionRow(m_SessionCursor, entry.kind, false, entry.startTime, entry.stopTime, entry.size, entry.name);
        ++m_SessionCursor;
    }
    // A short answer carries no key: the list ends with what came.
    if (payload.size() >= kListKeyLength && !SessionListEnded(payload) && m_SessionCursor < kSessionTableSize) {
        m_Busy = true;
        if (CxListSessions(m_Host.requester, payload.data()) == TS_COMM_OK)
            return 1;
    }
    if (m_SessionCursor <= 0) {
        // No session at all: no file pass follows, and the end of the listing closes the dialog.
        plat::ui::messageBox(QStringLiteral("No data to download"), QStringLiteral("Data Download"), Buttons::Ok,
                             Icon::None, this);
        m_SessionCount = 0;
        m_SessionCursor = -1;
        return 0;
    }
    m_SessionCount = m_SessionCursor;
    m_SessionCursor = 0;
    std::fill(m_Selection.begin(), m_Selection.end(), -1);
    return 0;
}

int CDataListingDialog::RequestSessionFiles(int special)
{
    if (m_SessionCursor < 0 || m_SessionCursor >= kSessionTableSize)
        return 0;
    m_FileCursor = 1;
    m_ListedSize = 0;
    m_pCurrent = &m_Sessions[static_cast<std::size_t>(m_SessionCursor)];
    m_pCurrent->File(1);
    SessionFileEntry& header = m_pCurrent->File(0);
    header.name = "HEADER";
    header.time = m_pCurrent->startTime;
    const std::uint8_t key[kListKeyLength] = {};
    const auto name = FixedWidthField<kSessionNameWidth>(m_pCurrent->name);
    const int result = special ? CxListSpecialIcon(m_Host.requester, key, name.data())
                               : CxListSequential(m_Host.requester, key, name.data());
    if (result == TS_COMM_OK) {
        m_Busy = true;
        return 1;
    }
    m_Busy = false;
    Box(this, QStringLiteral("Communication Error"), "Data Download");
    return 0;
}

int CDataListingDialog::OnListFilesReply(const CReplyMessage& reply, bool special)
{
    if (m_SessionCursor < 0 || m_SessionCursor >= kSessionTableSize) {
        Box(this, QStringLiteral("Selection invalid"), "Data Download", Icon::None);
        return 0;
    }
    const std::span<const std::uint8_t> payload = ReplyPayload(reply);
    if (payload.size() < kListKeyLength) {
        // An answer too short for its key: the listing ends with what came.
        Box(this, QStringLiteral("Communication Error"), "Data Download");
        return 0;
    }
    const std::vector<SessionFileEntry> records = ParseFileRecords(payload, special);
    if (special && records.empty())
        return 0;
    if (StoreFileRecords(records, special) == 0)
        return 0;
    const auto name = FixedWidthField<kSessionNameWidth>(m_pCurrent->name);
    if (FileListEnded(payload)) {
        ListSessionRow(special);
        ++m_SessionCursor;
        int result = 0;
        if (m_SessionCursor < m_SessionCount) {
            result = RequestSessionFiles(special ? 1 : 0);
        } else if (!special) {
            m_SessionCursor = 0;
            result = RequestSessionFiles(1);
        } else {
            m_SessionCursor = 0;
            m_FileCursor = 0;
            return 0;
        }
        if (result == 0) {
            m_SessionCursor = 0;
            m_FileCursor = 0;
            return 0;
        }
        return m_Busy ? 1 : 0;
    }
    const int result = special ? CxListSpecialIcon(m_Host.requester, payload.data(), name.data())
                               : CxListSequential(m_Host.requester, payload.data(), name.data());
    m_Busy = result == TS_COMM_OK;
    return m_Busy ? 1 : 0;
}

int CDataListingDialog::StoreFileRecords(const std::vector<SessionFileEntry>& records, bool special)
{
    if (records.empty())
        return 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i >= kMaxFilesPerAnswer) {
            Box(this, QStringLiteral("DataFile Array is limited to %1 files total").arg(kInitialFileSlots),
                "Data Download");
            continue;
        }
        if (static_cast<std::uint32_t>(m_FileCursor) + 1 > kMaxSessionFiles) {
            m_pCurrent->fileCount = static_cast<std::uint32_t>(std::max(m_FileCursor - 1, 0));
            Box(this,
                QStringLiteral("Session %1 is limited to %2 files")
                    .arg(FromLoggerText(m_pCurrent->name))
                    .arg(m_pCurrent->fileCount),
                "Data Download");
            return 2;
        }
        m_pCurrent->File(static_cast<std::size_t>(m_FileCursor) + 1);
        if (StoreFileRecord(records[i], special) == 1)
            StepRotaryFile();
        if (!m_CurrentDataFile.empty() &&
            EqualsAsciiNoCase(std::string_view(records[i].name).substr(0, kLoggerFileNameWidth),
                              std::string_view(m_CurrentDataFile).substr(0, kLoggerFileNameWidth)))
            return 0;
    }
    return 1;
}

int CDataListingDialog::StoreFileRecord(const SessionFileEntry& record, bool special)
{
    const bool header = IsHeaderName(record.name);
    if (header)
        m_FileCursor = 0;
    if (m_FileCursor < 0)
        return 0;
    SessionFileEntry& slot = m_pCurrent->File(static_cast<std::size_t>(m_FileCursor));
    slot.name = record.name;
    slot.time = record.time;
    slot.size = record.size;
    if (special)
        slot.iconName = record.iconName;
    if (header) {
        m_FileCursor = 1;
        return 0;
    }
    m_ListedSize += record.size;
    return IsEndTimeName(record.name) ? 0 : 1;
}

bool CDataListingDialog::IsRotarySession() const
{
    if (!(m_pCurrent->kind & kSessionRotary))
        return false;
    if (m_pCurrent->stopTime == 0)
        return true;
    return m_pFiltered && m_FilteredWasLogging;
}

void CDataListingDialog::StepRotaryFile()
{
    if (IsRotarySession() && m_pCurrent->fileCount != 0)
        m_FileCursor = m_FileCursor == 0 ? WrapRotaryFile() : m_FileCursor - 1;
    else
        ++m_FileCursor;
}

int CDataListingDialog::WrapRotaryFile() const
{
    if (!IsRotarySession())
        return 0;
    const int count = static_cast<int>(m_pCurrent->fileCount);
    const auto& files = m_pCurrent->files;
    if (count < static_cast<int>(files.size()) && IsEndTimeName(files[static_cast<std::size_t>(count)].name))
        return count - 1;
    return count;
}

void CDataListingDialog::ListSessionRow(bool special)
{
    SessionListEntry& entry = *m_pCurrent;
    if (m_FileCursor <= 1 && entry.stopTime != 0)
        return;
    entry.fileCount = static_cast<std::uint32_t>(m_FileCursor);
    if (special || (entry.kind & kSessionHistogram))
        AddSessionRow(m_SessionCursor, entry.kind, special, entry.startTime, entry.stopTime, entry.specialSize,
                      entry.name);
    else if (m_Host.interfaceVersion <= 2)
        AddSessionRow(m_SessionCursor, entry.kind, false, entry.startTime, entry.stopTime, m_ListedSize, entry.name);
}

void CDataListingDialog::AddSessionRow(int entry, std::uint32_t kind, bool histogram, std::uint32_t start,
                                       std::uint32_t stop, std::uint32_t size, const LoggerText& name)
{
    m_List->addItem(Q(SessionRowText(kind, histogram, start, stop, size, name)));
    m_RowEntries.push_back(entry);
    m_List->selectAll();
}

int CDataListingDialog::RowEntry(int row) const
{
    return row >= 0 && row < static_cast<int>(m_RowEntries.size()) ? m_RowEntries[static_cast<std::size_t>(row)] : -1;
}

std::string CDataListingDialog::GetCurrentSessionFileName(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_pCurrent->files.size()))
        return {};
    return m_pCurrent->files[static_cast<std::size_t>(index)].name;
}

// --- the current-data step

void CDataListingDialog::FlushCurrentData(SessionListEntry& entry)
{
    m_CurrentDataTime = kNoCurrentDataTime;
    m_CurrentDataFile.clear();
    m_CurrentDataEntry = static_cast<int>(&entry - m_Sessions.data());
    m_CurrentDataFailed = false;
    m_CurrentDataListed = false;
    m_FilesBeforeCurrentData = 0;
    if (CxStateGet(m_Host.requester) == TS_COMM_OK) {
        m_CurrentData = true;
        m_CurrentDataTimer->start(kCurrentDataLimitMs);
        return;
    }
    Box(this, QStringLiteral("Unable to flush working file"), "Data Download");
    entry.eraseAfter = 0;
    if (m_pSaveDialog)
        m_pSaveDialog->m_eraseAfter = 0;
}

void CDataListingDialog::SetCurrentDataDownload(bool on)
{
    const bool ended = m_CurrentData && !on;
    m_CurrentData = on;
    if (ended) {
        m_CurrentDataTimer->stop();
        // The reply handler is still running: the waiting command goes on after it.
        QMetaObject::invokeMethod(this, [this] { CurrentDataStepEnded(); }, Qt::QueuedConnection);
    }
}

void CDataListingDialog::CurrentDataStepEnded()
{
    if (m_Closing)
        return;
    // Without the logger's own list of the session being written, what is
    // downloaded may lack its newest data: the session is not erased. Every
    // way the step can end other than its list coming whole counts as failed.
    // The files listed before stay to be downloaded.
    if ((m_CurrentDataFailed || !m_CurrentDataListed) && m_CurrentDataEntry >= 0 &&
        m_CurrentDataEntry < kSessionTableSize) {
        m_Sessions[static_cast<std::size_t>(m_CurrentDataEntry)].eraseAfter = 0;
        if (m_OpenEntry >= 0 && m_OpenEntry < kSessionTableSize) {
            SessionListEntry& listed = m_Sessions[static_cast<std::size_t>(m_OpenEntry)];
            listed.fileCount = std::max(listed.fileCount, m_FilesBeforeCurrentData);
        }
    }
    if (m_StartPending) {
        m_StartPending = false;
        BeginDownload();
    } else if (m_FilterPending) {
        m_FilterPending = false;
        RunFilteredDownload();
    }
}

int CDataListingDialog::OnLogCurrentDataReply(const CReplyMessage& reply)
{
    // An error answer names no file: the step has failed.
    const std::optional<std::string> file =
        reply.IsErrorReply() ? std::nullopt : ReadCurrentDataReply(ReplyPayload(reply));
    if (!file) {
        m_CurrentDataFile.clear();
        m_CurrentDataFailed = true;
        return 0;
    }
    m_CurrentDataFile = *file;
    if (m_OpenEntry < 0) {
        m_CurrentDataListed = true;
        return 0;
    }
    m_SessionCursor = m_OpenEntry;
    m_pCurrent = &m_Sessions[static_cast<std::size_t>(m_OpenEntry)];
    m_FileCursor = 1;
    m_FilesBeforeCurrentData = m_pCurrent->fileCount;
    m_pCurrent->fileCount = 0;
    const std::uint8_t key[kListKeyLength] = {};
    const auto name = FixedWidthField<kSessionNameWidth>(m_pCurrent->name);
    if (CxListSequential(m_Host.requester, key, name.data()) == TS_COMM_OK)
        return 1;
    m_CurrentDataFailed = true;
    return 0;
}

int CDataListingDialog::OnCurrentFilesReply(const CReplyMessage& reply)
{
    const std::span<const std::uint8_t> payload = ReplyPayload(reply);
    if (payload.size() < kListKeyLength) {
        m_CurrentDataFailed = true;
        m_pCurrent->fileCount = static_cast<std::uint32_t>(std::max(m_FileCursor, 0));
        m_FileCursor = 0;
        return 0;
    }
    const int stored = StoreFileRecords(ParseFileRecords(payload, false), false);
    if (stored != 1 || FileListEnded(payload)) {
        m_pCurrent->fileCount = static_cast<std::uint32_t>(std::max(m_FileCursor, 0));
        m_FileCursor = 0;
        m_CurrentDataListed = true;
        return 0;
    }
    const auto name = FixedWidthField<kSessionNameWidth>(m_pCurrent->name);
    if (CxListSequential(m_Host.requester, payload.data(), name.data()) == TS_COMM_OK)
        return 1;
    m_CurrentDataFailed = true;
    m_pCurrent->fileCount = static_cast<std::uint32_t>(std::max(m_FileCursor, 0));
    m_FileCursor = 0;
    return 0;
}

// --- selection

int CDataListingDialog::SelectedRowCount() const
{
    return static_cast<int>(m_List->selectionModel()->selectedRows().size());
}

void CDataListingDialog::SelectAllRows(bool select)
{
    if (m_List->count() == 0)
        return;
    if (select)
        m_List->selectAll();
    else
        m_List->clearSelection();
    UpdateControls();
}

void CDataListingDialog::UpdateControls()
{
    const bool idle = !m_Busy;
    m_Filter->setEnabled(idle && SelectedRowCount() == 1 && !m_pFiltered);
}

int CDataListingDialog::CollectSelection()
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_List->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    auto reset = [this] {
        m_SelectionCursor = -1;
        m_SessionCursor = 0;
        m_pCurrent = &m_Sessions[0];
    };
    if (rows.empty()) {
        Box(this, QStringLiteral("Nothing selected"), "Download Data", Icon::None);
        reset();
        return 0;
    }
    if (rows.size() > static_cast<std::size_t>(kMaxSelectedSessions)) {
        Box(this, QStringLiteral("Doing only the first %1 at one time").arg(kMaxSelectedSessions), "Data Download");
        rows.resize(kMaxSelectedSessions);
    }
    // Rows map to entries; two rows of one session select it once.
    std::vector<int> entries;
    for (int row : rows) {
        const int entry = RowEntry(row);
        if (std::find(entries.begin(), entries.end(), entry) == entries.end())
            entries.push_back(entry);
    }
    std::fill(m_Selection.begin(), m_Selection.end(), -1);
    std::copy(entries.begin(), entries.end(), m_Selection.begin());
    m_SelectionCursor = 0;
    m_SessionCursor = m_Selection[0];
    if (m_SessionCursor < 0 || m_SessionCursor >= kSessionTableSize) {
        Box(this, QStringLiteral("Invalid Selection"), "Download Data", Icon::None);
        reset();
        return 0;
    }
    m_pCurrent = &m_Sessions[static_cast<std::size_t>(m_SessionCursor)];
    return static_cast<int>(entries.size());
}

// --- erase

void CDataListingDialog::OnEraseSelected()
{
    m_SessionCursor = 0;
    const int count = CollectSelection();
    if (count == 0)
        return;
    if (plat::ui::messageBox(QStringLiteral("Are you absolutely certain you want to permanently remove all data "
                                            "from all selected sessions on the logger?"),
                             QStringLiteral("WARNING:"), Buttons::OkCancel, Icon::Warning, this) != Answer::Ok)
        return;
    SetStatus(1, "Erasing Data");
    m_EraseQueue.clear();
    for (int i = count - 1; i >= 0; --i) {
        const int index = m_Selection[static_cast<std::size_t>(i)];
        if (index >= 0 && index < kSessionTableSize - 1)
            m_EraseQueue.push_back(index);
    }
    m_AfterErase = AfterErase::EraseCommand;
    EraseNext();
}

void CDataListingDialog::EraseNext()
{
    while (!m_EraseQueue.empty()) {
        SessionListEntry& entry = m_Sessions[static_cast<std::size_t>(m_EraseQueue.front())];
        m_EraseQueue.pop_front();
        entry.eraseAfter = 1;
        if (EraseSession(entry))
            return;  // the answer continues
        if (m_Closing)
            return;
    }
    m_AfterErase = AfterErase::None;
    m_SessionCursor = 0;
    RemoveErasedRows();
    if (!m_Closing)
        SetStatus(0, "Erasure Complete");
}

bool CDataListingDialog::EraseSession(SessionListEntry& entry)
{
    if (!entry.eraseAfter)
        return false;
    m_EraseWait = true;
    const auto name = FixedWidthField<kSessionNameWidth>(entry.name);
    if (CxEraseSession(m_Host.requester, name.data()) == TS_COMM_OK) {
        m_Erased[static_cast<std::size_t>(&entry - m_Sessions.data())] = true;
        return true;
    }
    m_EraseWait = false;
    m_AfterErase = AfterErase::None;
    EndDownload(true);
    return false;
}

void CDataListingDialog::SetErasePending(bool pending)
{
    const bool answered = m_EraseWait && !pending;
    m_EraseWait = pending;
    if (!answered)
        return;
    SetStatusProgressPos(0);
    QMetaObject::invokeMethod(this, [this] {
        if (m_Closing)
            return;
        const AfterErase after = m_AfterErase;
        if (after == AfterErase::EraseCommand)
            EraseNext();
        else if (after == AfterErase::Download) {
            m_AfterErase = AfterErase::None;
            ContinueDownload();
        }
    }, Qt::QueuedConnection);
}

void CDataListingDialog::RemoveErasedRows()
{
    const int rows = std::min(m_List->count(), kMaxSelectedSessions);
    for (int row = rows - 1; row >= 0; --row) {
        const int entry = RowEntry(row);
        if (entry >= 0 && m_Erased[static_cast<std::size_t>(entry)]) {
            delete m_List->takeItem(row);
            m_RowEntries.erase(m_RowEntries.begin() + row);
        }
    }
    if (SelectedRowCount() == 0)
        EndDownload(false);
}

// --- status and closing

void CDataListingDialog::SetStatus(int busy, const std::string& text)
{
    m_StatusText = Q(text);
    if (busy)
        SetStatusText(m_StatusText);
    else
        ::SetStatus(m_StatusText, 0);
    // A time-out of the current-data step ends it.
    if (text == "Data DL Timeout" && m_CurrentData) {
        m_CurrentDataFailed = true;
        SetCurrentDataDownload(false);
    }
    const bool idle = busy == 0;
    for (QWidget* w : {static_cast<QWidget*>(m_SelectAll), static_cast<QWidget*>(m_DeselectAll),
                       static_cast<QWidget*>(m_Download), static_cast<QWidget*>(m_Erase), m_Sort,
                       static_cast<QWidget*>(m_List), static_cast<QWidget*>(m_Close)})
        w->setEnabled(idle);
    // Every idle status ends a step (a download, an erase, the listing):
    // the commands that wait for the dialog to be idle are offered again.
    m_Busy = !idle;
    m_Filter->setEnabled(idle && SelectedRowCount() == 1 && !m_pFiltered);
}

void CDataListingDialog::SetDownloadActive(bool active)
{
    m_Busy = active;
    // A download that ended without its translation leaves no work files.
    if (!active)
        DropWorkFolder();
    if (!active && m_List->count() == 0) {
        SetStatusProgressPos(0);
        EndDownload(true);
    }
}

void CDataListingDialog::EndDownload(bool cancel)
{
    if (m_Closing)
        return;
    m_Closing = true;
    CreateTempSubfolder();
    SetStatus(0, "End Data Download");
    m_CurrentDataTimer->stop();
    if (m_pFiltered)
        m_pFiltered->EndWithOk();
    if (m_pSaveDialog) {
        m_pSaveDialog->hide();
        m_pSaveDialog->deleteLater();
    }
    DropWorkFolder();
    for (SessionListEntry& entry : m_Sessions)
        entry.files.clear();
    m_EraseQueue.clear();
    m_AfterErase = AfterErase::None;
    m_StartPending = m_FilterPending = false;
    done(cancel ? QDialog::Rejected : QDialog::Accepted);
}

void CDataListingDialog::ShowNotice(const std::string& text, int title)
{
    PostNotice(std::string(FitUtf8(text, 260 + 40).text), static_cast<plat::WPARAM>(title));
}
