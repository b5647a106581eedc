/*
 * Reads a saved diagnostic log block by block, so that the window stays responsive, and lists its
 * events. Showing the dialog queues StartReading, which opens m_FilePath; that path has to be set
 * by then. ReadNextPiece parses one block into m_Rows, has AddRows list the new rows and restarts
 * the timer that calls it again, until EndReading reveals the list and the export buttons. Copy
 * and save both write out m_Rows, not the list items.
 */
#include "DiagnosticLogViewer.h"

#include "DialogHelpers.h"
#include "FolderSettings.h"
#include "LoggerString.h"

#include "plat/ui/ClockTimer.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

const QString kDiagnosticLogViewerTitle = QStringLiteral("Diagnostic Log Viewer");

}  // namespace

CDiagnosticLogViewer::CDiagnosticLogViewer(QWidget* parent, CFolderSettings* folders)
    : QDialog(parent), m_Timer(new plat::ui::ClockTimer(this)), m_Folders(folders)
{
    plat::ui::InstallHelpKey(this, [this] { OpenHelpFile(this, kHelpTopic, kDiagnosticLogViewerTitle); });
    setWindowTitle(kDiagnosticLogViewerTitle);

    m_List = plat::ui::withControlId(new QTreeWidget(this), IDC_EVENT_LIST);
    m_List->setColumnCount(2);
    m_List->setHeaderLabels({QStringLiteral("Event Time"), QStringLiteral("Description")});
    m_List->setColumnWidth(0, 220);
    m_List->setColumnWidth(1, 300);
    m_List->setRootIsDecorated(false);
    m_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_List->setIconSize(QSize(22, 22));
    m_List->setMinimumSize(560, 300);

    m_Progress = plat::ui::withControlId(new QProgressBar(this), IDC_PROGRESS);
    m_Progress->setTextVisible(false);
    m_Progress->hide();

    m_Copy = plat::ui::withControlId(new QPushButton(QStringLiteral("Copy to Clipboard"), this), IDC_COPY_TO_CLIPBOARD);
    m_Save = plat::ui::withControlId(new QPushButton(QStringLiteral("Save To File"), this), IDC_SAVE_TO_FILE);
    const auto [close, help] = plat::ui::MakeDialogButtons(
        this, {plat::ui::CloseButton(IDC_CLOSE), plat::ui::HelpButton(IDC_HELP, [this] {
                   OpenHelpFile(this, kHelpTopic, kDiagnosticLogViewerTitle);
               })});
    for (QPushButton* button : {m_Copy, m_Save})
        button->setAutoDefault(false);
    // Both stay hidden until EndReading, so a half-read log cannot be exported; after a failed
    // open they do not appear.
    m_Copy->hide();
    m_Save->hide();
    connect(m_Copy, &QPushButton::clicked, this, [this] { OnCopyToClipboard(); });
    connect(m_Save, &QPushButton::clicked, this, [this] { OnSaveToFile(); });
    connect(m_Timer, &plat::ui::ClockTimer::timeout, this, [this] { ReadNextPiece(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_Copy);
    buttons->addWidget(m_Save);
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_List);
    layout->addWidget(m_Progress);
    layout->addLayout(buttons);
}

CDiagnosticLogViewer::~CDiagnosticLogViewer() = default;

void CDiagnosticLogViewer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Reading starts once the dialog is on the screen.
    if (!m_ReadingStarted) {
        m_ReadingStarted = true;
        QMetaObject::invokeMethod(this, [this] { StartReading(); }, Qt::QueuedConnection);
    }
}

void CDiagnosticLogViewer::StartReading()
{
    m_File.setFileName(m_FilePath);
    if (!m_File.open(QIODevice::ReadOnly)) {
        plat::ui::messageBox(QStringLiteral("Problem opening selected file"), QStringLiteral("File open problem"),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        // A file that cannot be opened also counts as done; the dialog stays open with an empty
        // list.
        m_ReadingDone = true;
        return;
    }
    m_FileLength = m_File.size();
    m_Consumed = 0;
    m_Progress->setRange(0, static_cast<int>(std::min<qint64>(m_FileLength, INT_MAX)));
    m_Progress->setValue(0);
    m_Progress->show();
    // The list is hidden while it fills, so the rows are not laid out and painted after every
    // piece.
    m_List->hide();
    ReadNextPiece();
}

void CDiagnosticLogViewer::ReadNextPiece()
{
    // Bytes past the end of a short piece read as zero.
    std::vector<std::uint8_t> piece(kDiagnosticBlockSize, 0);
    const qint64 read = m_File.read(reinterpret_cast<char*>(piece.data()), static_cast<qint64>(piece.size()));
    // Covers an empty file, whose first read gives 0, and a read error, which gives -1. Rows
    // already parsed are kept and shown.
    if (read <= 0) {
        EndReading();
        return;
    }
    // A whole block is counted even when the piece was short. A file of two and a half blocks
    // takes three pieces and ends at three blocks, which satisfies the end test below; the minimum
    // keeps the bar at the file's length.
    m_Consumed += static_cast<qint64>(kDiagnosticBlockSize);
    m_Progress->setValue(static_cast<int>(std::min(m_Consumed, m_FileLength)));
    // Marks where this piece's rows begin: with 40 rows before and 46 after, AddRows appends rows
    // 40 to 45.
    const std::size_t before = m_Rows.size();
    const bool whole = ParseDiagnosticLogBlock(piece, m_Rows);
    AddRows(before);
    // A piece that does not parse whole brings up a message but does not end the reading. Its rows
    // so far are already listed, and the next piece follows.
    if (!whole)
        plat::ui::messageBox(QStringLiteral("Error"), QString(), plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
    if (m_Consumed >= m_FileLength) {
        EndReading();
        return;
    }
    // A single shot, started again after each piece, keeps a slow piece from being overtaken by
    // the next timeout and lets the event loop paint in between.
    m_Timer->setSingleShot(true);
    m_Timer->start(kPieceIntervalMs);
}

void CDiagnosticLogViewer::AddRows(std::size_t from)
{
    const QIcon icon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    for (std::size_t i = from; i < m_Rows.size(); ++i) {
        // The list given as parent owns the item and appends it, so item i stays in step with
        // m_Rows[i].
        auto* item = new QTreeWidgetItem(
            m_List, {QString::fromStdString(m_Rows[i].time), FromLoggerText(m_Rows[i].description)});
        item->setIcon(0, icon);
    }
}

void CDiagnosticLogViewer::EndReading()
{
    m_File.close();
    m_Progress->hide();
    // The times in full, however wide the font draws them.
    m_List->resizeColumnToContents(0);
    // Fitting to the contents can also narrow the column: 180 goes back to 220, while 260 stays.
    m_List->setColumnWidth(0, std::max(m_List->columnWidth(0), 220));
    m_List->show();
    m_Copy->show();
    m_Save->show();
    m_ReadingDone = true;
}

void CDiagnosticLogViewer::OnCopyToClipboard()
{
    QApplication::clipboard()->setText(QString::fromStdString(ExportDiagnosticLog(m_Rows)));
}

void CDiagnosticLogViewer::OnSaveToFile()
{
    plat::ui::FileDialogRequest request;
    request.mode = plat::ui::FileDialogRequest::Mode::Save;
    request.title = QStringLiteral("Save As");
    // The path is asked for with a pattern as its file name, and path() cuts that off to leave the
    // folder.
    request.folder =
        m_Folders ? QFileInfo(QString::fromStdString(m_Folders->GetDiagnosticLogPath("*.txt"))).path() : QString();
    request.filter = QStringLiteral("Text Files (*.TXT)");
    request.defaultSuffix = QStringLiteral("txt");
    const QStringList chosen = plat::ui::fileDialog(request, this);
    if (chosen.isEmpty())
        return;
    const std::string text = ExportDiagnosticLog(m_Rows);
    // Written whole or not at all: an old file of that name survives a failure.
    QSaveFile file(chosen.front());
    // The tests run in order and stop at the first failure, so commit, which puts the new file in
    // place, is reached after a complete write. Without the Text flag the bytes go out exactly as
    // exported, with no line ends translated.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) !=
                                                 static_cast<qint64>(text.size()) ||
        !file.commit()) {
        plat::ui::messageBox(QStringLiteral("Problem Opening File"), QStringLiteral("File Error"), plat::ui::Buttons::Ok,
                             plat::ui::Icon::Warning, this);
    }
}
