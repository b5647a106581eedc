#include "DiagnosticFilesDialog.h"

#include "AppFolders.h"
#include "DiagnosticLogViewer.h"
#include "DialogHelpers.h"
#include "FileFunctions.h"
#include "FolderSettings.h"
#include "LoggerReply.h"
#include "StatusBar.h"
#include "ReplyErrors.h"

#include "plat/Clock.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Diagnostic Files");
const QString kFilter = QStringLiteral("Diagnostic Log Files (*.DLF)");

constexpr std::int64_t kProgressIntervalMs = 50;

const QString kQueryProblem = QStringLiteral("Problem Querying Logger\nUnable to continue...");
const QString kDownloadProblem = QStringLiteral("Problem downloading data");
const QString kRestartProblem = QStringLiteral("Problem restarting logging");

using plat::ui::Buttons;
using plat::ui::Icon;

}  // namespace

CDiagnosticFilesDialog::CDiagnosticFilesDialog(QWidget* parent, CFolderSettings* folders)
    : CCommsDialog(parent), m_Folders(folders)
{
    plat::ui::InstallHelpKey(this, [this] { OpenHelpFile(this, kHelpTopic, kTitle); });
    setWindowTitle(kTitle);

    m_Status = plat::ui::withControlId(new QLabel(this), IDC_STATUS);
    m_Status->setAlignment(Qt::AlignCenter);
    m_Status->setMinimumSize(320, 64);
    m_Status->setWordWrap(true);
    m_Progress = plat::ui::withControlId(new QProgressBar(this), IDC_PROGRESS);
    m_Progress->setTextVisible(false);
    m_Progress->hide();

    auto* download = plat::ui::withControlId(
        new QPushButton(QStringLiteral("Download Current Diagnostic\nFile From Logger"), this), IDC_DOWNLOAD);
    auto* view = plat::ui::withControlId(
        new QPushButton(QStringLiteral("View a Previouly Saved\nDiagnostic File"), this), IDC_VIEW);
    const auto [close, help] = plat::ui::MakeDialogButtons(
        this, {plat::ui::CloseButton(IDC_CLOSE),
               plat::ui::HelpButton(IDC_HELP, [this] { OpenHelpFile(this, kHelpTopic, kTitle); })});
    for (QPushButton* b : {download, view}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(b->sizeHint().height() + 8);
    }
    connect(download, &QPushButton::clicked, this, [this] { OnDownload(); });
    connect(view, &QPushButton::clicked, this, [this] { OnView(); });

    auto* actions = new QHBoxLayout;
    actions->addWidget(download);
    actions->addWidget(view);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Status);
    layout->addWidget(m_Progress);
    layout->addLayout(actions);
    layout->addLayout(buttons);
}

CDiagnosticFilesDialog::~CDiagnosticFilesDialog()
{
    // A download still running leaves nothing behind.
    if (m_Output)
        m_Output->cancelWriting();
}

QString CDiagnosticFilesDialog::GetStatusText() const
{
    return m_Status->text();
}

void CDiagnosticFilesDialog::SetStatusText(const QString& text)
{
    m_Status->setText(text);
}

std::string CDiagnosticFilesDialog::DiagnosticLogPath(const char* pattern)
{
    return m_Folders ? m_Folders->GetDiagnosticLogPath(pattern) : std::string(pattern);
}

void CDiagnosticFilesDialog::StoreDiagnosticLogFolder(const QString& path)
{
    if (m_Folders)
        m_Folders->SetDiagnosticLogFolder(path.toStdString());
}

void CDiagnosticFilesDialog::OnDownload()
{
    // One download at a time, from its query to its resume.
    if (m_Busy || m_Step != kStepIdle)
        return;
    m_Rolling = false;
    m_Switched = false;
    m_LogSize = 0;
    m_Step = kStepQuerySent;
    if (CxDbFCtl(GetCommsWindow(), 0, kDiagnosticLogQuery) != TS_COMM_OK) {
        SetStatusText(kQueryProblem);
        m_Step = kStepIdle;
    }
}

void CDiagnosticFilesDialog::OnCommsReply(const CReplyMessage& reply)
{
    if (IsEnded())
        return;
    if (reply.m_MessageCode == TSM_DBFCTL) {
        if (m_Step == kStepQuerySent) {
            OnQueryReply(reply);
        } else if (m_Step == kStepResumeSent) {
            OnResumeReply(reply);
        }
        // The flush's answer comes while the blocks are read: nothing waits for it.
    } else if (reply.m_MessageCode == TSM_DBFGET && m_Busy) {
        OnBlock(reply);
    }
}

void CDiagnosticFilesDialog::OnResumeReply(const CReplyMessage& reply)
{
    // The file is complete either way; a refused or garbled resume is told,
    // and the dialog is ready for the next download.
    m_Progress->hide();
    m_Step = kStepIdle;
    if (reply.IsErrorReply()) {
        QApplication::beep();
        SetStatusText(ReadReplyError(reply).text);
    } else if (!ReadDiagnosticControlReply(ReplyPayload(reply))) {
        SetStatusText(kRestartProblem);
    } else {
        SetStatusText(QStringLiteral("Diagnostic Log downloaded"));
    }
}

void CDiagnosticFilesDialog::OnQueryReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        QApplication::beep();
        SetStatusText(ReadReplyError(reply).text);
        m_Busy = 0;
        m_Step = kStepIdle;
        return;
    }
    const std::optional<DiagnosticControlReply> control = ReadDiagnosticControlReply(ReplyPayload(reply));
    if (!control) {
        SetStatusText(QStringLiteral("Problem downloading data from Logger\nUnable to continue"));
        m_Busy = 0;
        m_Step = kStepIdle;
        return;
    }
    m_LogSize = kLogSize;
    m_RollOffset = control->RollOffset();
    if (m_RollOffset > 0) {
        // Held-back blocks wait in the user's private temporary folder.
        std::string folder;
        if (GetTempFolder(folder)) {
            auto roll = std::make_unique<QTemporaryFile>(QString::fromStdString(folder) + QStringLiteral("RollXXXXXX"));
            // Asking for its name gives the file one (Qt may open it unnamed).
            if (roll->open() && !roll->fileName().isEmpty()) {
                m_RollFile = std::move(roll);
                m_Rolling = true;
            }
        }
    }
    StartDownload();
}

void CDiagnosticFilesDialog::StartDownload()
{
    plat::ui::FileDialogRequest request;
    request.mode = plat::ui::FileDialogRequest::Mode::Save;
    request.title = QStringLiteral("Save As");
    request.folder = QFileInfo(QString::fromStdString(DiagnosticLogPath("*.dlf"))).path();
    request.selected = QStringLiteral("*.dlf");
    request.filter = kFilter;
    request.defaultSuffix = QStringLiteral("dlf");
    const QStringList chosen = plat::ui::fileDialog(request, this);
    if (chosen.isEmpty()) {
        Abandon(QString());
        return;
    }
    const QString path = chosen.front();
    StoreDiagnosticLogFolder(path);
    // Written beside the chosen name and renamed over it when complete.
    m_Output = std::make_unique<QSaveFile>(path);
    if (!m_Output->open(QIODevice::WriteOnly)) {
        Abandon(QStringLiteral("Problem opening file"));
        return;
    }
    if (CxDbFCtl(GetCommsWindow(), 0, kDiagnosticLogFlush) != TS_COMM_OK) {
        Abandon(QStringLiteral("Problem flushing buffer"));
        return;
    }
    m_Step = kStepFlushSent;

    SetStatusText(QStringLiteral("Downloading Diagnostic Log File from Logger\n\nPlease Wait..."));
    m_Progress->setRange(0, m_LogSize);
    m_ProgressPos = 0;
    m_Progress->setValue(0);
    m_ProgressShownMs = plat::clock().nowMs();
    m_Progress->show();
    m_Busy = 1;
    m_Offset = 0;
    // The first block is asked for at once: the flush's answer is not needed.
    if (CxDbFGet(GetCommsWindow(), 0) != TS_COMM_OK) {
        Abandon(kQueryProblem);
        return;
    }
    m_Step = kStepDownloading;
}

void CDiagnosticFilesDialog::OnBlock(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        QApplication::beep();
        Abandon(ReadReplyError(reply).text);
        return;
    }
    const std::span<const std::uint8_t> payload = ReplyPayload(reply);
    const DiagnosticBlock block = ReadDiagnosticBlock(payload);
    if (block == DiagnosticBlock::End) {
        EndDownload();
        return;
    }
    const qint64 length = static_cast<qint64>(payload.size());
    m_ProgressPos = std::min(m_ProgressPos + static_cast<int>(length), m_LogSize);
    const int blockOffset = m_Offset;
    const bool pastEnd = block == DiagnosticBlock::PastEnd;
    if (pastEnd) {
        m_Offset = m_LogSize + 1;
    } else {
        QIODevice& target = m_Rolling ? static_cast<QIODevice&>(*m_RollFile) : *m_Output;
        if (target.write(reinterpret_cast<const char*>(payload.data()), length) != length) {
            Abandon(kDownloadProblem);
            return;
        }
    }
    if (m_Rolling && blockOffset >= m_RollOffset + kBlockSize) {
        m_Rolling = false;
        m_Switched = true;
        m_RollFile->seek(0);
    }
    if (!pastEnd)
        m_Offset += kBlockSize;

    if (m_Offset >= m_LogSize) {
        EndDownload();
        return;
    }
    if (CxDbFGet(GetCommsWindow(), static_cast<std::uint32_t>(m_Offset)) != TS_COMM_OK) {
        Abandon(kDownloadProblem);
        return;
    }
    ShowProgress();
}

void CDiagnosticFilesDialog::ShowProgress()
{
    // The bar repaints at once when its value changes: on a fast link that
    // would cost more than the block, so it follows at most every 50 ms.
    const std::int64_t now = plat::clock().nowMs();
    if (now - m_ProgressShownMs < kProgressIntervalMs)
        return;
    m_ProgressShownMs = now;
    m_Progress->setValue(m_ProgressPos);
}

void CDiagnosticFilesDialog::EndDownload()
{
    if (m_RollFile) {
        // The held-back blocks go last.
        m_RollFile->seek(0);
        const QByteArray held = m_RollFile->readAll();
        if (m_Output->write(held) != held.size()) {
            Abandon(kDownloadProblem);
            return;
        }
        CloseRollFile();
    }
    if (!m_Output->commit()) {
        m_Output.reset();
        Abandon(kDownloadProblem);
        return;
    }
    m_Output.reset();
    m_Busy = 0;
    m_Progress->hide();
    if (CxDbFCtl(GetCommsWindow(), 0, kDiagnosticLogResume) != TS_COMM_OK) {
        SetStatusText(kRestartProblem);
        m_Step = kStepIdle;
        return;
    }
    m_Step = kStepResumeSent;
}

void CDiagnosticFilesDialog::CloseRollFile()
{
    // The temporary file deletes itself.
    m_RollFile.reset();
    m_Rolling = false;
    m_Switched = false;
}

void CDiagnosticFilesDialog::Abandon(const QString& status)
{
    if (m_Output) {
        m_Output->cancelWriting();
        m_Output.reset();
    }
    CloseRollFile();
    m_Busy = 0;
    m_Progress->hide();
    SetStatusText(status);
    m_Step = kStepIdle;
}

void CDiagnosticFilesDialog::OnCommsTimeout(std::uint16_t, std::uint16_t code)
{
    if (IsEnded())
        return;
    SetStatus(QStringLiteral("Timeout"), 0);
    // Nothing more will come for this download: it ends here, leaving no
    // half file, and the next one may start.
    if ((code == TSM_DBFCTL || code == TSM_DBFGET) && (m_Busy || m_Step != kStepIdle))
        Abandon(QStringLiteral("Timeout"));
    plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"), Buttons::Ok,
                         Icon::Error, this);
}

void CDiagnosticFilesDialog::OnView()
{
    plat::ui::FileDialogRequest request;
    request.mode = plat::ui::FileDialogRequest::Mode::Open;
    request.title = QStringLiteral("Open");
    request.folder = QFileInfo(QString::fromStdString(DiagnosticLogPath("*.dlf"))).path();
    request.selected = QStringLiteral("*.dlf");
    request.filter = kFilter;
    const QStringList chosen = plat::ui::fileDialog(request, this);
    if (chosen.isEmpty())
        return;
    StoreDiagnosticLogFolder(chosen.front());
    auto* viewer = new CDiagnosticLogViewer(this, m_Folders);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->SetFilePath(chosen.front());
    viewer->open();
}

void CDiagnosticFilesDialog::done(int result)
{
    if (m_Busy || m_Step != kStepIdle)
        Abandon(QString());
    CCommsDialog::done(result);
}
