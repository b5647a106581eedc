/*
 * Lists the sessions on a card and turns the user's choice into queued downloads and deletions,
 * whose results come back as window messages. A download goes from OnDownloadData through the save
 * dialog to OnSaveDialogDone, which queues one request per selected session under a common run
 * number. windowProc then handles the answers: each session that ends lowers m_RunLeft, and EndRun
 * reports the outcome once that is 0 and no erase is awaited. The counters and flags of the run
 * are members without a lock, changed from the dialog's own handlers.
 */
#include "CardDownloadDialog.h"

#include "CardDownloadNames.h"
#include "CardManagerWorkerThread.h"
#include "DownloadTexts.h"
#include "FileChildDialog.h"

#include "DialogHelpers.h"
#include "FolderSettings.h"

#include "plat/ErrorText.h"
#include "plat/ui/ClockTimer.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/QtWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

using plat::ui::Answer;
using plat::ui::Buttons;
using plat::ui::ButtonsIn;
using plat::ui::CloseButton;
using plat::ui::HelpButton;
using plat::ui::Icon;
using plat::ui::MakeDialogButtons;
using plat::ui::withControlId;

namespace {

// Label and pattern alternate between the bars. An extension offered here must also be known to
// CardOutputKindOf, or OnSaveDialogDone refuses the chosen file.
constexpr const char kDownloadFilter[] =
    "Comma Separated (*.csv)|*.csv|Text (*.txt)|*.txt|Raw Data (*.xid)|*.xid||";
constexpr const char kEraseQuestion[] =
    "Continuing will delete all logged data contained in the selected sessions.\n Are you sure you want to proceed "
    "with memory download and clear?";

struct Column {
    const char* title;
    int width;
};
// In the order of the texts from CardFolderRow, which fill the columns by position; kNameColumn
// and kSizeColumn are indexes into the same order. The widths add up to 723.
constexpr Column kColumns[kCardColumnCount] = {
    {"Rotary/Log To Full", 125}, {"Data Type", 80},  {"Enabled Date/Time", 130},
    {"Stopped Data/Time", 130},  {"Size (KB)", 80}, {"Session or Icon Name", 178},
};
constexpr int kNameColumn = 5;
constexpr int kSizeColumn = 4;

// The name a row keeps of its session: the folder's own bytes, which a
// shown text need not give back.
constexpr int kNameRole = Qt::UserRole;

// The session name a message points to through lParam. A null pointer gives an empty text, so the
// status line then merely lacks the name.
QString NameOf(const plat::Message& m)
{
    const auto* name = reinterpret_cast<const CardSessionName*>(m.lParam);
    return name ? QString::fromStdString(CardSessionNameText(name->text)) : QString();
}

// Each kind of failure with a text of its own returns from the switch; kRead leaves it for the
// last line, which also serves a value outside the enumeration.
QString WhyNotWritten(const CardSessionFailure& failure)
{
    const QString path = QString::fromStdString(failure.path);
    switch (failure.failure) {
    case CardFailure::kOutput: return OutputRefusalText(failure.path, failure.output);
    case CardFailure::kWrite:
        return QStringLiteral("Unable to write to %1:\n%2")
            .arg(path, QString::fromStdString(plat::errorText(failure.error)));
    case CardFailure::kLeftOut:
        return QStringLiteral("%1 was written without the files dated after this computer's clock.").arg(path);
    case CardFailure::kRead: break;
    }
    return QStringLiteral("Its data on the card could not be read.");
}

void SelectSession()
{
    plat::ui::messageBox(QStringLiteral("Please select at least one session"), QString(), Buttons::Ok, Icon::None);
}

}  // namespace

// Builds the controls but leaves the list empty: the first listing waits for OnInitDialog and the
// fill timer. Messages sent to m_Window end up in windowProc.
CCardDownloadDialog::CCardDownloadDialog(CCardManager& manager, CFolderSettings* folders, QWidget* parent)
    : CInitOnceDialog(parent, InitAt::kAfterShow), m_Manager(manager), m_Folders(folders), m_FillTimer(new plat::ui::ClockTimer(this)),
      m_Window(new plat::ui::QtWindow([this](plat::Message& m) { windowProc(m); }, this))
{
    setWindowTitle(QStringLiteral("Compact Flash Card DownloadDialog"));
    m_List = withControlId(new QTreeWidget, IDC_SESSION_LIST);
    m_List->setColumnCount(kCardColumnCount);
    m_List->setRootIsDecorated(false);
    m_List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_List->setAllColumnsShowFocus(true);
    m_List->setUniformRowHeights(true);
    QStringList titles;
    int listWidth = 0;
    for (const Column& c : kColumns) {
        titles << QString::fromLatin1(c.title);
        listWidth += c.width;
    }
    m_List->setHeaderLabels(titles);
    m_List->header()->setStretchLastSection(false);
    for (int i = 0; i < kCardColumnCount; ++i)
        m_List->header()->resizeSection(i, kColumns[i].width);
    // Wide enough for all columns without scrolling sideways: with a frame of 1 pixel, 723 + 2 + 4
    // = 729.
    m_List->setMinimumSize(listWidth + 2 * m_List->frameWidth() + 4, 200);

    m_Progress = withControlId(new QProgressBar, IDC_PROGRESS);
    m_Progress->setRange(0, 100);
    m_Progress->setValue(0);
    m_Progress->setTextVisible(false);
    m_Status = withControlId(new QLabel, IDC_STATUS);
    m_Download = withControlId(new QPushButton(QStringLiteral("Download Data")), IDC_DOWNLOAD);
    m_CancelDownload = withControlId(new QPushButton(QStringLiteral("Cancel Download")), IDC_CANCEL_DOWNLOAD);
    m_Erase = withControlId(new QPushButton(QStringLiteral("Erase Selected")), IDC_ERASE);
    // Shared by the Help button and the help key, so both open the same page.
    const auto openHelp = [this] { OpenHelpFile(this, kHelpContext, windowTitle()); };
    const auto [close, help] = MakeDialogButtons(
        this, {CloseButton(IDOK, [this] { accept(); }).Default(), HelpButton(IDHELP, openHelp).AutoDefault(true)},
        ButtonsIn::kLayout);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_Download);
    buttons->addWidget(m_CancelDownload);
    buttons->addWidget(m_Erase);
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_List);
    layout->addWidget(m_Progress);
    layout->addWidget(m_Status);
    layout->addLayout(buttons);

    connect(m_Download, &QPushButton::clicked, this, [this] { OnDownloadData(); });
    connect(m_CancelDownload, &QPushButton::clicked, this, [this] { OnCancelDownload(); });
    connect(m_Erase, &QPushButton::clicked, this, [this] { OnEraseSelected(); });
    plat::ui::InstallHelpKey(this, openHelp);
    // One tick only: it moves the bar from 5 to 6 and then fills the list, which sets the bar back
    // to 0. The flag is cleared before RefreshList, so the timer can't fill the list twice.
    m_FillTimer->setSingleShot(true);
    connect(m_FillTimer, &plat::ui::ClockTimer::timeout, this, [this] {
        m_Progress->setValue(m_Progress->value() + 1);
        if (m_FillOnTick) {
            m_FillOnTick = false;
            RefreshList();
        }
    });
}

CCardDownloadDialog::~CCardDownloadDialog() = default;

plat::WindowHandle CCardDownloadDialog::GetWindowHandle() const
{
    return m_Window->handle();
}

QString CCardDownloadDialog::GetStatusText() const
{
    return m_Status->text();
}

int CCardDownloadDialog::GetProgress() const
{
    return m_Progress->value();
}

// The worker learns here where to post its messages, so this has to come before anything is
// queued. Without a worker there is nobody to tell, and the list is still filled.
void CCardDownloadDialog::OnInitDialog()
{
    SetDownloadRunning(false);
    if (CCardManagerWorkerThread* worker = m_Manager.Worker())
        worker->postThreadMessage(WM_CARD_SET_TARGET, 0, static_cast<plat::LPARAM>(m_Window->handle()));
    m_Progress->setValue(5);
    // Listing the folders runs in this thread and holds up the window, so it is put off by 50 ms
    // instead of being done here.
    m_FillTimer->start(kFillDelayMs);
}

// Exactly one of the two buttons shows at a time. This is display only: whether a run is active is
// decided by m_RunLeft.
void CCardDownloadDialog::SetDownloadRunning(bool running)
{
    m_Download->setVisible(!running);
    m_CancelDownload->setVisible(running);
}

// Callers that pass no progress also set the bar back to 0, as each new session's status text
// does.
void CCardDownloadDialog::SetStatus(const QString& text, int progress)
{
    m_Status->setText(text);
    m_Progress->setValue(progress);
}

// Rebuilds the rows from a fresh listing of the card, which also drops the user's selection. Since
// it runs after every finished download or deletion, work in progress must keep its own copy of
// the session names.
void CCardDownloadDialog::RefreshList()
{
    m_List->clear();
    m_Manager.ListLoggerFolders();
    for (int i = 0; i < m_Manager.GetFolderCount(); ++i) {
        CCardFolderEntry entry;
        // The first entry that can't be read ends the list; the rows before it stay.
        if (m_Manager.GetFolderEntry(i, entry) != 0)
            break;
        QStringList texts;
        for (const std::string& text : CardFolderRow(entry))
            texts << QString::fromStdString(text);
        auto* item = new QTreeWidgetItem(texts);
        // strnlen stops at the capacity, so a name that fills the whole array needs no terminating
        // zero. SelectedSessions reads these bytes back, not the shown text.
        item->setData(kNameColumn, kNameRole,
                      QByteArray(entry.m_Name, static_cast<qsizetype>(
                                                   strnlen(entry.m_Name, CCardFolderEntry::kNameCapacity))));
        m_List->addTopLevelItem(item);
    }
    // A refresh that comes before the first tick makes that tick needless.
    m_FillTimer->stop();
    m_Progress->setValue(0);
}

// Goes through the rows from top to bottom, as SelectedSessions does, so the same index in both
// results means the same row. OnEraseSelected depends on that.
QStringList CCardDownloadDialog::SelectedColumn(int column) const
{
    QStringList texts;
    for (int i = 0; i < m_List->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = m_List->topLevelItem(i); item->isSelected())
            texts << item->text(column);
    return texts;
}

std::vector<std::string> CCardDownloadDialog::SelectedSessions() const
{
    std::vector<std::string> names;
    for (int i = 0; i < m_List->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = m_List->topLevelItem(i); item->isSelected())
            names.push_back(item->data(kNameColumn, kNameRole).toByteArray().toStdString());
    return names;
}

void CCardDownloadDialog::OnDownloadData()
{
    // The dialog follows one run: the next begins once this one has ended.
    if (m_RunLeft > 0)
        return;
    // Copied now and handed on to the callbacks below, so a refresh or a new selection while the
    // save dialog is open doesn't change what is downloaded.
    const std::vector<std::string> sessions = SelectedSessions();
    if (sessions.empty()) {
        SelectSession();
        return;
    }
    const QString initial =
        QString::fromStdString(m_Folders ? m_Folders->GetDownloadPath("*.csv") : std::string("*.csv"));
    auto* dialog = new CFileChildDialog(sessions.size() > 1, true, nullptr, QStringLiteral("csv"), initial,
                                        QString::fromLatin1(kDownloadFilter), this);
    dialog->setWindowTitle(QStringLiteral("Download File Save"));
    // The naming is read from the dialog at each check, not captured here, so the files checked
    // follow the user's current choice.
    dialog->SetOutputCheck([dialog, sessions](const QString& path) {
        return OutputFilesOf(path.toStdString(), sessions, dialog->m_naming);
    });
    // Set before Open because OnSaveDialogDone reads the answers through this pointer, and cleared
    // only after it has returned.
    m_pSaveDialog = dialog;
    dialog->Open([this, dialog, sessions](bool ok) {
        OnSaveDialogDone(ok, sessions);
        m_pSaveDialog = nullptr;
        // Deferred, as the dialog's own code may still be running when it calls back.
        dialog->deleteLater();
    });
}

// Nothing is queued and no state of the run changes until the answer, the erase question and the
// file type have all been accepted.
void CCardDownloadDialog::OnSaveDialogDone(bool ok, const std::vector<std::string>& sessions)
{
    if (!ok || !m_pSaveDialog)
        return;
    const std::string path = m_pSaveDialog->GetPathName().toStdString();
    const std::string extension = m_pSaveDialog->GetFileExt().toStdString();
    const int naming = m_pSaveDialog->m_naming;
    const int erase = m_pSaveDialog->m_eraseAfter;
    // Any answer but Yes gives up the whole download, not just the erase that would follow it.
    if (erase && plat::ui::messageBox(QString::fromLatin1(kEraseQuestion), QStringLiteral("Clearing Memory"),
                                      Buttons::YesNo, Icon::Question, this) != Answer::Yes)
        return;
    const int kind = CardOutputKindOf(extension);
    if (kind < 0) {
        plat::ui::messageBox(QStringLiteral("Invalid File Type"), QString(), Buttons::Ok, Icon::None, this);
        return;
    }
    // Every request carries this number, which is how OnCancelDownload later names these requests
    // and no others.
    m_Run = m_Manager.BeginRun();
    SetDownloadRunning(true);
    m_DownloadPath = path;
    for (std::size_t n = 0; n < sessions.size(); ++n) {
        const std::string& name = sessions[n];
        CardDownloadRequest request;
        // Cuts a name that is too long for the array and still ends it with a zero.
        std::snprintf(request.sessionName, sizeof request.sessionName, "%s", name.c_str());
        request.outputPath =
            CardOutputPath(path, extension, static_cast<int>(sessions.size()), static_cast<int>(n), naming, name);
        request.outputKind = kind;
        request.run = m_Run;
        // 0 means queued. A session that can't be queued is noted for the final report and the
        // rest go on: of three with the second not found, m_RunLeft becomes 2 and m_NotWritten
        // holds one entry. The worker's answers are posted, so they are handled only after this
        // loop has finished counting.
        if (m_Manager.QueueDownload(std::move(request), erase) == 0)
            ++m_RunLeft;
        else
            m_NotWritten.push_back({QString::fromStdString(CardSessionNameText(name)),
                                    QStringLiteral("Its folder on the card could not be found.")});
    }
    // Nothing queued means no message will come to end the run.
    if (m_RunLeft == 0)
        EndRun();
}

// The guard keeps the count from going below 0. When the last download is followed by an erase,
// the run stays open here and WM_CARD_DELETE_DONE ends it.
void CCardDownloadDialog::OnSessionEnded()
{
    if (m_RunLeft > 0)
        --m_RunLeft;
    if (m_RunLeft == 0 && !m_RunErasing)
        EndRun();
}

void CCardDownloadDialog::EndRun()
{
    SetDownloadRunning(false);
    // This and the exchanges below reset the run's results as they are read, so the next run
    // starts without them. All of it happens before the message box, during which further events
    // can be handled.
    const std::vector<NotWritten> notWritten = std::exchange(m_NotWritten, {});
    QStringList names;
    QStringList reasons;
    for (const NotWritten& n : notWritten) {
        names << n.session;
        reasons << n.session + QStringLiteral(": ") + n.why;
    }
    QStringList end;
    if (!names.isEmpty())
        end << NotWrittenText(names);
    if (std::exchange(m_RunCancelled, false))
        end << QStringLiteral("Data Download Aborted.");
    if (std::exchange(m_RunEraseIncomplete, false))
        end << QStringLiteral("Data Deletion Incomplete.");
    // Success is reported only if nothing else was: a run with a failed session and a cancel shows
    // those two sentences joined by a space.
    if (end.isEmpty())
        end << (m_RunErased ? QStringLiteral("Data Deletion Complete.") : QStringLiteral("Data Download Complete."));
    m_RunErased = false;
    SetStatus(end.join(QLatin1Char(' ')));
    if (!names.isEmpty())
        plat::ui::messageBox(NotWrittenText(names) + QStringLiteral("\n\n") + reasons.join(QStringLiteral("\n\n")),
                             QStringLiteral("Data Download"), Buttons::Ok, Icon::Warning, this);
}

// Foretells the files for the save dialog's check. It has to call CardOutputPath with the same
// arguments as OnSaveDialogDone, or the check would look at other files than those written.
std::vector<std::string> CCardDownloadDialog::OutputFilesOf(const std::string& chosen,
                                                            const std::vector<std::string>& sessions, int naming)
{
    // Only the part after the last dot counts: "run.1.csv" gives "csv". With an unknown extension
    // the chosen path itself is checked, and OnSaveDialogDone refuses it afterwards.
    const std::string extension = QFileInfo(QString::fromStdString(chosen)).suffix().toStdString();
    const int kind = CardOutputKindOf(extension);
    if (kind < 0)
        return {chosen};
    std::vector<std::string> files;
    for (std::size_t n = 0; n < sessions.size(); ++n) {
        const std::string output = CardOutputPath(chosen, extension, static_cast<int>(sessions.size()),
                                                  static_cast<int>(n), naming, sessions[n]);
        // A conversion writes its output in numbered parts, the first always.
        files.push_back(kind == kCardOutputRaw ? output : CCardManagerWorkerThread::PartFileName(output, 0));
    }
    return files;
}

void CCardDownloadDialog::OnCancelDownload()
{
    // The run ends, and Download comes back, once the worker has answered
    // every request of it as cancelled.
    if (m_RunLeft > 0)
        m_Manager.CancelRun(m_Run);
}

void CCardDownloadDialog::OnEraseSelected()
{
    const std::vector<std::string> sessions = SelectedSessions();
    if (sessions.empty()) {
        SelectSession();
        return;
    }
    if (plat::ui::messageBox(QString::fromLatin1(kEraseQuestion), QStringLiteral("Clearing Memory"), Buttons::YesNo,
                             Icon::Question, this) != Answer::Yes)
        return;
    // The size text of each row gives the number of files to expect in its folder. These deletions
    // don't count in m_RunLeft; their result is shown as soon as it arrives.
    const QStringList sizes = SelectedColumn(kSizeColumn);
    for (std::size_t i = 0; i < sessions.size() && i < static_cast<std::size_t>(sizes.size()); ++i)
        m_Manager.QueueDelete(CardExpectedFiles(sizes[static_cast<qsizetype>(i)].toStdString()), sessions[i]);
}

// The cancel is only requested: the dialog closes without waiting for the worker's answers.
void CCardDownloadDialog::accept()
{
    OnCancelDownload();
    SetDownloadRunning(false);
    QDialog::accept();
}

// The meaning of wParam depends on the message: after a download, non-zero says an erase follows;
// after an abort, kCardFailed tells a failure from a cancel; after a deletion, non-zero says it is
// incomplete.
void CCardDownloadDialog::windowProc(plat::Message& m)
{
    switch (m.message) {
    case WM_CARD_DOWNLOADING:
        SetStatus(QStringLiteral("Downloading Session %1...").arg(NameOf(m)));
        break;
    case WM_CARD_PROGRESS:
        // Taken as a percentage, since the bar runs from 0 to 100; QProgressBar ignores values
        // outside its range.
        m_Progress->setValue(static_cast<int>(m.lParam));
        break;
    case WM_CARD_DOWNLOAD_DONE:
        // The folder is remembered once a file is written there.
        if (m_Folders && !m_DownloadPath.empty())
            m_Folders->SetDownloadFolder(m_DownloadPath);
        RefreshList();
        // Must be set before OnSessionEnded, which would otherwise end the run while its erase is
        // still to come.
        m_RunErasing = m.wParam != 0;
        OnSessionEnded();
        break;
    case WM_CARD_ABORTED:
        // The payload is taken before wParam is looked at, so this happens for a cancelled session
        // too.
        if (const auto failure = m.take<CardSessionFailure>(); m.wParam != kCardFailed)
            m_RunCancelled = true;
        else if (failure)
            m_NotWritten.push_back(
                {QString::fromStdString(CardSessionNameText(failure->session.text)), WhyNotWritten(*failure)});
        OnSessionEnded();
        break;
    case WM_CARD_DELETING:
        SetStatus(QStringLiteral("Deleting Session %1...").arg(NameOf(m)));
        break;
    case WM_CARD_DELETE_DONE:
        RefreshList();
        // Reading the flag also clears it, so a later deletion started with the Erase button is
        // reported by itself.
        if (std::exchange(m_RunErasing, false)) {
            // The erase after a download of the run: the run's end tells it.
            m_RunErased = true;
            // Once set, it stays set until the run ends: a first erase answering 1 and a second
            // answering 0 still report an incomplete deletion.
            m_RunEraseIncomplete = m_RunEraseIncomplete || m.wParam != 0;
            if (m_RunLeft == 0)
                EndRun();
        } else {
            SetStatus(m.wParam ? QStringLiteral("Data Deletion Incomplete.")
                               : QStringLiteral("Data Deletion Complete."));
        }
        break;
    default:
        break;
    }
}
