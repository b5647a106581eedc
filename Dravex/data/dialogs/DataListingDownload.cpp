// The download half of the data listing dialog: the save dialog, the files
// of each selected session block by block into its work folder, the
// translation into the output file, and the erase after a success.

#include "DataListingDialog.h"

#include "DownloadTexts.h"
#include "FileChildDialog.h"
#include "FilteredDownloadDialog.h"
#include "SessionRecords.h"
#include "SessionTranslation.h"
#include "TransferBlock.h"

#include "AppFolders.h"
#include "FileFunctions.h"
#include "FolderSettings.h"
#include "LoggerString.h"
#include "RecentFiles.h"
#include "ShellMessages.h"
#include "StatusBar.h"
#include "Utf8Fit.h"

#include "Comweave.h"
#include "RegistryKey.h"
#include "plat/ui/MessageBox.h"

#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cerrno>
#include <cstring>

using plat::ui::Buttons;
using plat::ui::Icon;

namespace {

// Descriptions and patterns alternate between the bars, and a double bar ends the list. The first
// pair is CSV, matching the ending and pattern the save dialog starts with.
const char kListingDownloadFilter[] =
    "Comma separated (*.csv)|*.csv|Tab separated (*.tsv)|*.tsv|Space justified (*.txt)|*.txt|Raw data (*.xid)|*.xid||";

QString ToQt(const std::string& s)
{
    return QString::fromStdString(s);
}

// A file name as the logger gives it, as it is shown.
QString ShownLoggerFile(const std::string& name)
{
    return FromLoggerText(LoggerText::FromLoggersOwnBytes(name));
}

// A file name as the logger gives it, in a notice (UTF-8).
std::string NoticeLoggerFile(const std::string& name)
{
    return LoggerText::FromLoggersOwnBytes(name).ToUtf8();
}

// Without folder settings the pattern has no folder in front of it.
std::string DownloadPattern(const DataListingHost& host)
{
    return host.folders ? host.folders->GetDownloadPath("*.csv") : std::string("*.csv");
}

// The download's save dialog, which takes only a name the download writes
// under a path where it can be written: any other would be fetched for
// nothing. It checks the chosen path itself unless told otherwise.
CFileChildDialog* NewDownloadSaveDialog(bool showNaming, bool showErase, SessionListEntry& entry,
                                        const DataListingHost& host, QWidget* parent)
{
    auto* dialog = new CFileChildDialog(showNaming, showErase, &entry, QStringLiteral(".csv"),
                                        ToQt(DownloadPattern(host)), QString::fromLatin1(kListingDownloadFilter), parent);
    dialog->setWindowTitle(QStringLiteral("Download File Save"));
    dialog->SetEndingCheck([](const QString& ending) { return IsSessionOutputEnding(ending.toStdString()); });
    dialog->SetOutputCheck([](const QString& path) { return std::vector<std::string>{path.toStdString()}; });
    return dialog;
}

// The program's settings remember the download; without them nothing is kept.
void RememberDownload(const DataListingHost& host, const std::string& path)
{
    if (!host.folders)
        return;
    host.folders->SetDownloadFolder(path);
    CRegistryKey key(CRegistryKey::kCreate);
    if (key.Open(FrameworkProfileKey("Settings"), HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE))
        (void)key["LastDownloadFile"].SetString(path);  // a path within the settings' bound; a convenience
    if (host.recentFiles)
        host.recentFiles->AddToRecentFiles(IRecentFiles::List::Data, path);
}

}  // namespace

// The save dialog is opened without blocking, so this returns before a name is chosen and the
// download starts from the callback. Naming mode -1 means the chosen path is used as it stands; 0
// and 1 make TranslateEntry derive a path for each session.
void CDataListingDialog::OnDownloadSelected()
{
    const int selected = CollectSelection();
    if (selected == 0)
        return;
    SessionListEntry& entry = *m_pCurrent;
    entry.outputPath = "*.csv";
    entry.extension = "csv";
    entry.namingMode = selected > 1 ? 0 : -1;
    entry.eraseAfter = 0;
    auto* dialog = NewDownloadSaveDialog(selected > 1, true, entry, m_Host, this);
    // This replaces the single-path check set by NewDownloadSaveDialog, because one chosen name
    // can stand for several outputs. The naming is read from the dialog when the check runs, so a
    // change made there before accepting is taken into account.
    dialog->SetOutputCheck([this, dialog, selected](const QString& path) {
        return OutputPathsOf(path.toStdString(), selected, dialog->m_naming);
    });
    m_pSaveDialog = dialog;
    dialog->Open([this, dialog, selected](bool ok) {
        OnSaveDialogDone(ok, selected);
        dialog->deleteLater();
        m_List->clearSelection();
        UpdateControls();
    });
}

// Copies the dialog's answers into each selected session, since the translations run later, one by
// one, from the entries alone. A cancelled or closing dialog leaves before any transfer state is
// touched.
void CDataListingDialog::OnSaveDialogDone(bool ok, int selected)
{
    if (!ok || !m_pSaveDialog || m_Closing)
        return;
    const std::string path = m_pSaveDialog->GetPathName().toStdString();
    const std::string extension = m_pSaveDialog->GetFileExt().toStdString();
    SetStatusProgressRange(100);
    ShowStatusProgress(1);
    SetStatus(1, "Downloading Selected Data");
    SessionListEntry* logging = nullptr;
    // The loop runs backwards, so if several entries had stop time 0, the one earliest in the
    // selection would be flushed.
    for (int i = selected - 1; i >= 0; --i) {
        const int index = m_Selection[static_cast<std::size_t>(i)];
        if (index < 0 || index >= kSessionTableSize)
            continue;
        SessionListEntry& entry = m_Sessions[static_cast<std::size_t>(index)];
        entry.eraseAfter = m_pSaveDialog->m_eraseAfter;
        if (entry.stopTime == 0)
            logging = &entry;
        entry.extension = extension;
        entry.outputPath = path;
        if (selected > 1)
            entry.namingMode = m_pSaveDialog->m_naming;
    }
    // The logger lists the session it is writing once more, up to its newest file.
    if (logging)
        FlushCurrentData(*logging);
    m_SelectionCursor = 0;
    m_SessionCursor = 0;
    BeginDownload();
}

// Lists the files a choice would lead to, so that they can be checked before anything is fetched.
// It has to derive them as TranslateEntry does, from the same naming, table index and session
// name; otherwise the check would cover other files than those written. With one session, or a
// naming other than 0 or 1, the chosen path is the whole answer.
std::vector<std::string> CDataListingDialog::OutputPathsOf(const std::string& chosen, int selected, int naming) const
{
    if (selected <= 1 || (naming != 0 && naming != 1))
        return {chosen};
    std::vector<std::string> paths;
    for (int i = 0; i < selected; ++i) {
        const int index = m_Selection[static_cast<std::size_t>(i)];
        if (index >= 0 && index < kSessionTableSize)
            paths.push_back(SessionOutputPath(chosen, naming, index, m_Sessions[static_cast<std::size_t>(index)].name));
    }
    return paths;
}

void CDataListingDialog::BeginDownload()
{
    // While m_CurrentData is set the start is only noted in m_StartPending, and neither the
    // cursors nor the work folder are touched yet.
    if (m_CurrentData) {
        m_StartPending = true;
        return;
    }
    if (StartDownload() == 0) {
        plat::ui::messageBox(QStringLiteral("Unable to download data"), QStringLiteral("Data Download"), Buttons::Ok,
                             Icon::Warning, this);
        EndDownload(false);
    }
}

// Sets up the first selected session and asks for its first file. It returns 1 once that request
// is out, and 0 otherwise, which BeginDownload turns into a notice and the end of the download.
int CDataListingDialog::StartDownload()
{
    m_SelectionCursor = 0;
    m_SessionCursor = m_Selection[0];
    if (m_SessionCursor < 0 || m_SessionCursor >= kSessionTableSize) {
        m_SessionCursor = 0;
        // m_pCurrent is left on a real table entry even when the selection is unusable, because
        // other methods dereference it without a check.
        m_pCurrent = &m_Sessions[0];
        return 0;
    }
    m_pCurrent = &m_Sessions[static_cast<std::size_t>(m_SessionCursor)];
    m_Busy = true;
    // The name also travels in a field of kSessionNameWidth, so it is cut before the folder is
    // made from it. Folder and request then stand for the same name.
    m_pCurrent->name = m_pCurrent->name.Left(kSessionNameWidth);
    const std::string safe = SafeSessionFolderName(m_pCurrent->name);
    if (safe.empty() || !CreateTempSubfolder(safe.c_str())) {
        plat::ui::messageBox(QStringLiteral("Unable to create directory %1").arg(FromLoggerText(m_pCurrent->name)),
                             QStringLiteral("Converting Data"), Buttons::Ok, Icon::None, this);
        return 0;
    }
    return RequestFirstFile();
}

// Resets the state kept per session, then asks for the file the session starts with. m_FileCursor
// must match the name requested here: OnFileGetReply works out from the cursor which file a block
// belongs to. No work file is opened yet; WriteBlock does that when the first block arrives.
int CDataListingDialog::RequestFirstFile()
{
    m_SessionIncomplete = false;
    m_FirstRawFile = 1;
    m_BlockOffset = 0;
    std::string file = "HEADER";
    // A histogram session starts at the file WrapRotaryFile gives instead of at HEADER.
    if (m_pCurrent->kind & kSessionHistogram) {
        m_FileCursor = WrapRotaryFile();
        file = GetCurrentSessionFileName(m_FileCursor);
    } else {
        m_FileCursor = 0;
    }
    return RequestDownload(file) ? 1 : 0;
}

bool CDataListingDialog::RequestDownload(const std::string& file)
{
    // The index comes from pointer arithmetic, so m_pCurrent must point into m_Sessions. From here
    // until it is set back to -1, m_DownloadSession tells whose work folder is in use, which
    // DropWorkFolder and the end of the filtered dialog rely on.
    m_DownloadSession = static_cast<int>(m_pCurrent - m_Sessions.data());
    return RequestLoggerFile(true, m_pCurrent->name, file);
}

// Closes the work file before deleting the folder that holds it. Calling it again does no harm,
// since the handle and m_DownloadSession are cleared.
void CDataListingDialog::DropWorkFolder()
{
    if (m_DownloadFile) {
        std::fclose(m_DownloadFile);
        m_DownloadFile = nullptr;
    }
    if (m_DownloadSession >= 0 && m_DownloadSession < kSessionTableSize) {
        const std::string folder = WorkFolder(m_Sessions[static_cast<std::size_t>(m_DownloadSession)].name);
        if (!folder.empty())
            DeleteTempFolder(folder);
    }
    m_DownloadSession = -1;
}

// Starts a work file from empty and returns 0 or an error number. Binary mode keeps the logger's
// bytes unchanged. m_DownloadPath is updated only on success, so it describes the current file
// only while m_DownloadFile is open; those who remove a partial file test the handle first.
int CDataListingDialog::OpenOutputFile(const std::string& path)
{
    if (m_DownloadFile) {
        std::fclose(m_DownloadFile);
        m_DownloadFile = nullptr;
    }
    m_DownloadFile = std::fopen(path.c_str(), "w+b");
    // A failure that left errno at 0 is given as EIO, since 0 would be read as success.
    if (!m_DownloadFile)
        return errno != 0 ? errno : EIO;
    m_DownloadPath = path;
    m_BlockOffset = 0;
    m_FileBytes = 0;
    return 0;
}

// Reason 0 is a plain close, 1 reports a file that could not be opened and 2 one that could not be
// written. Any failure marks the session incomplete, and FinishTranslation then keeps it on the
// logger. With no file open the result is true, so a second close after a failed write is
// harmless.
bool CDataListingDialog::CloseDownloadFile(const std::string& name, int reason)
{
    const std::string shown(FitUtf8(name, 260).text);
    if (reason == 1) {
        ShowNotice("File " + shown + " Could Not be Opened", static_cast<int>(kNoticeOpenFile));
        m_SessionIncomplete = true;
    } else if (reason == 2) {
        ShowNotice("Failed to Write to File " + shown, -1);
        m_SessionIncomplete = true;
    }
    if (!m_DownloadFile)
        return true;
    // Buffered bytes may reach the disk only here, so a failed close counts as lost data even when
    // every fwrite succeeded.
    const bool closed = std::fclose(m_DownloadFile) == 0;
    m_DownloadFile = nullptr;
    if (!closed) {
        ShowNotice("File " + shown + " Could Not be Saved", static_cast<int>(kNoticeSaveFile));
        m_SessionIncomplete = true;
        return false;
    }
    return true;
}

// Opens the work file on demand, which serves the first file of a session; NextFile opens the
// later ones itself. A count of 0 still creates the file, so an empty file on the logger becomes
// an empty file in the work folder.
bool CDataListingDialog::WriteBlock(const std::string& fileName, std::size_t count, const std::uint8_t* bytes,
                                    const LoggerText& sessionName)
{
    if (!m_DownloadFile) {
        const std::string path = WorkFilePath(WorkFolder(sessionName), fileName);
        if (path.empty() || OpenOutputFile(path) != 0) {
            CloseDownloadFile(path.empty() ? NoticeLoggerFile(fileName) : path, 1);
            return false;
        }
    }
    if (count > 0 && std::fwrite(bytes, 1, count, m_DownloadFile) != count) {
        CloseDownloadFile(NoticeLoggerFile(fileName), 2);
        return false;
    }
    return true;
}

// Takes one block and decides the next step: another block of the same file, the next file, the
// translation, or the next session. It returns 0 if the selection has no session for the block or
// nothing is left to fetch, and 1 if a request is out, a dialog or erase answer is awaited, or the
// transfer has already been ended.
int CDataListingDialog::OnFileGetReply(const TransferBlock& block)
{
    if (m_SelectionCursor < 0 || m_SelectionCursor >= kSessionTableSize)
        return 0;
    const int index = m_Selection[static_cast<std::size_t>(m_SelectionCursor)];
    if (index < 0 || index >= kSessionTableSize)
        return 0;
    m_pCurrent = &m_Sessions[static_cast<std::size_t>(index)];
    SessionListEntry& entry = *m_pCurrent;
    const std::string fileName = GetCurrentSessionFileName(m_FileCursor);
    const std::uint32_t next = block.nextOffset;
    const std::size_t received = block.data.size();
    const std::uint32_t listed = m_FileCursor >= 0 && m_FileCursor < static_cast<int>(entry.files.size())
                                     ? entry.files[static_cast<std::size_t>(m_FileCursor)].size
                                     : 0;
    const std::size_t length =
        FileBlockLength(m_BlockOffset, next, received, listed, received > 0 ? block.data.back() : 0);
    // A next offset of 0 marks the last block. No usable bytes with more announced means the
    // transfer cannot go on, while no bytes in a last block is accepted.
    if (length == 0 && next != 0)
        return FailDownload(fileName);
    const bool wrote = WriteBlock(fileName, length, block.data.data(), entry.name);
    m_FileBytes += wrote ? length : 0;
    // A file that ends below its listed size is cut short: with 4096 bytes listed and 3000 written
    // at the last block, the download fails. A listed size of 0 gives nothing to compare with, so
    // the test is skipped.
    if (wrote && next == 0 && listed != 0 && m_FileBytes < listed)
        return FailDownload(fileName);
    if (wrote && next != 0) {
        // WriteBlock may just have opened the file, which sets the offset to 0, so the new offset
        // has to be stored after the write.
        m_BlockOffset = next;
        const auto session = FixedWidthField<kSessionNameWidth>(entry.name);
        const auto file = FixedWidthField<kLoggerFileNameWidth>(fileName);
        if (CxFileGet(m_Host.requester, next, session.data(), file.data()) != TS_COMM_OK)
            return FailRequest(fileName);
        m_Busy = true;
        return 1;
    }
    // This is reached after the last block and also after a failed write. In the second case the
    // file is already closed and its remaining blocks are not requested; the session goes on with
    // its next file but is marked incomplete.
    if (!CloseDownloadFile(NoticeLoggerFile(fileName), 0))
        plat::ui::messageBox(QStringLiteral("Unable to close file %1").arg(ShownLoggerFile(fileName)),
                             QStringLiteral("Data Download"), Buttons::Ok, Icon::Warning, this);
    if (NextFile(WorkFolder(entry.name), entry.name) == 1)
        return 1;
    SetStatus(1, "Translating data");
    if (!TranslateEntry(entry, true))
        return 1;  // the user is choosing another output file
    if (m_AfterErase == AfterErase::Download)
        return 1;  // the erase answer goes on
    return NextSession();
}

// Ends the whole transfer, not just this session. The file is closed and the session marked
// incomplete before the work folder goes. The result is 1 because the end has been dealt with
// here; a 0 would make ContinueDownload end the transfer a second time, as a success.
int CDataListingDialog::FailDownload(const std::string& fileName)
{
    CloseDownloadFile(NoticeLoggerFile(fileName), 0);
    m_SessionIncomplete = true;
    DropWorkFolder();
    EndTransfer(false);
    return 1;  // the step is ended
}

int CDataListingDialog::FailRequest(const std::string& fileName)
{
    plat::ui::messageBox(QStringLiteral("Unable to download data"), QStringLiteral("Data Download"), Buttons::Ok,
                         Icon::Warning, this);
    // The partial file is removed while the handle still shows that m_DownloadPath belongs to it.
    // FailDownload then finds no open file and goes straight on to the folder.
    if (m_DownloadFile && !m_DownloadPath.empty()) {
        std::fclose(m_DownloadFile);
        m_DownloadFile = nullptr;
        std::remove(m_DownloadPath.c_str());
    }
    return FailDownload(fileName);
}

// Moves the cursor to the next file whose time span touches the session, opens its work file and
// requests its first block. It returns 0 when the session has no further file to fetch, or its
// work file cannot be opened, and translation follows. A 1 means a request is out or FailRequest
// has ended the transfer.
int CDataListingDialog::NextFile(const std::string& folder, const LoggerText& sessionName)
{
    SessionListEntry& entry = *m_pCurrent;
    // The work folder's own header is read again after every file, and its value replaces the
    // listing's kind.
    const std::uint16_t id = static_cast<std::uint16_t>(getSessionID(folder.c_str()));
    // A HEADER that cannot be read leaves the listing's flags.
    if (id < 0xF000)
        entry.kind = id;
    StepRotaryFile();
    // The bound ends the search even if stepping the cursor never meets one of the end conditions
    // below.
    const int limit = static_cast<int>(entry.files.size()) + 2;
    bool taken = false;
    for (int step = 0; step < limit; ++step) {
        // A rotary session is finished when the cursor falls below 1, any other when it passes
        // fileCount.
        if (IsRotarySession() ? m_FileCursor < 1 : m_FileCursor > static_cast<int>(entry.fileCount))
            break;
        if (m_FileCursor < 0 || m_FileCursor >= static_cast<int>(entry.files.size()))
            break;
        const SessionFileEntry& f = entry.files[static_cast<std::size_t>(m_FileCursor)];
        if (f.name.empty()) {
            StepRotaryFile();
            continue;
        }
        const std::uint32_t s = f.time & 0x7FFFFFFFu;
        // A file is taken to end where the file after it begins. The one at fileCount, or one with
        // no named successor, ends with the session.
        std::uint32_t e = entry.stopTime;
        if (m_FileCursor != static_cast<int>(entry.fileCount) &&
            m_FileCursor + 1 < static_cast<int>(entry.files.size()) &&
            !entry.files[static_cast<std::size_t>(m_FileCursor) + 1].name.empty())
            e = entry.files[static_cast<std::size_t>(m_FileCursor) + 1].time & 0x7FFFFFFFu;
        // With a session from 1000 to 2000, a file from 500 to 900 is skipped because it ends
        // before 1000. One from 900 to 1500 is taken, and one starting at 2100 is skipped. For a
        // session without a stop time an end of 0 is open and passes, but the file must have a
        // start time.
        const bool endsAfterStart = e >= entry.startTime || e == 0;
        const bool startsBeforeStop = entry.stopTime == 0 ? s != 0 : s <= entry.stopTime;
        if (endsAfterStart && startsBeforeStop) {
            taken = true;
            break;
        }
        StepRotaryFile();
    }
    if (!taken)
        return 0;
    const std::string name = entry.files[static_cast<std::size_t>(m_FileCursor)].name;
    if (IsEndTimeName(name))
        return 0;
    const std::string path = WorkFilePath(folder, name);
    if (path.empty() || OpenOutputFile(path) != 0) {
        // The notice also marks the session incomplete, so what was fetched so far is still
        // translated but the session is not erased.
        CloseDownloadFile(path.empty() ? NoticeLoggerFile(name) : path, 1);
        return 0;
    }
    m_Busy = true;
    m_StatusText =
        QStringLiteral("%1 Downloading %2").arg(FromLoggerText(sessionName), ShownLoggerFile(ShownFileName(name)));
    SetStatusText(m_StatusText);
    SetStatusProgressRange(100);
    // Five files or fewer get no percentage. With 20 files, cursor 5 shows 25 percent; a rotary
    // session counts down, so there cursor 15 gives 20 - 15 = 5 files done and the same 25
    // percent.
    if (entry.fileCount > 5) {
        SetStatusProgressPos(0);
        const int done = IsRotarySession() ? static_cast<int>(entry.fileCount) - m_FileCursor : m_FileCursor;
        ShowStatusProgress(done * 100 / static_cast<int>(entry.fileCount));
    }
    m_BlockOffset = 0;
    m_FileBytes = 0;
    const auto session = FixedWidthField<kSessionNameWidth>(sessionName);
    const auto file = FixedWidthField<kLoggerFileNameWidth>(name);
    if (CxFileGet(m_Host.requester, 0, session.data(), file.data()) != TS_COMM_OK)
        return FailRequest(name);
    return 1;
}

// Removes the file that was still arriving and adjusts what a raw output will start from. With 8
// files and the cursor at 5, m_FirstRawFile becomes 6: in a rotary session, which is fetched
// downwards, the files above the cursor are those already complete. With the cursor at 8 there is
// none above it, so the file count becomes 0.
void CDataListingDialog::DiscardPartialFile()
{
    if (m_SessionCursor >= 0 && m_SessionCursor < kSessionTableSize)
        m_pCurrent = &m_Sessions[static_cast<std::size_t>(m_SessionCursor)];
    if (m_DownloadFile) {
        std::fclose(m_DownloadFile);
        m_DownloadFile = nullptr;
        if (!m_DownloadPath.empty())
            std::remove(m_DownloadPath.c_str());
    }
    if (m_FileCursor < static_cast<int>(m_pCurrent->fileCount)) {
        m_FirstRawFile = m_FileCursor + 1;
    } else {
        m_pCurrent->fileCount = 0;
        m_FirstRawFile = m_FileCursor;
    }
}

// Translates the current session alone, with no step to a next one afterwards.
void CDataListingDialog::TranslateSession()
{
    TranslateEntry(*m_pCurrent, false);
}

// Writes the session's output from its work folder and hands over to FinishTranslation. False
// means only that the output could not be opened and another name is being asked for; the work
// folder is kept for that second try. A failed write still returns true, so the remaining sessions
// are downloaded.
bool CDataListingDialog::TranslateEntry(SessionListEntry& entry, bool continueDownload)
{
    if (entry.namingMode == 0 || entry.namingMode == 1) {
        entry.outputPath = SessionOutputPath(entry.outputPath, entry.namingMode,
                                             static_cast<int>(&entry - m_Sessions.data()), entry.name);
        // The derived path replaces the chosen one, so the mode is switched off. Otherwise a
        // second try with a newly chosen name would have the naming applied to it again.
        entry.namingMode = -1;
    }
    m_LastOutput.reset();
    SessionOutputFile out;
    if (!out.Open(entry.outputPath)) {
        plat::ui::messageBox(QStringLiteral("Unable to open %1.\n\n").arg(ToQt(entry.outputPath)) +
                                 OutputRefusalText(entry.outputPath, out.Refusal()),
                             QStringLiteral("Writing Translated File"), Buttons::Ok, Icon::Warning, this);
        AskForOutputFile(entry, continueDownload);
        return false;
    }
    const std::string folder = WorkFolder(entry.name);
    ::SetStatus(QStringLiteral("Converting"), 1);
    m_StatusText = QStringLiteral("Converting");
    const SessionOutput kind = SessionOutputOf(entry.extension);
    bool failed = false;
    std::string failedPath = entry.outputPath;
    std::optional<std::size_t> rows;
    if (kind.kind == SessionOutputKind::Raw) {
        // kNoCurrentDataTime is passed on as 0, and a result of 0 from the writer is a failure.
        failed = WriteRawSession(entry, folder, m_FirstRawFile,
                                 m_CurrentDataTime == kNoCurrentDataTime ? 0 : m_CurrentDataTime, out, failedPath) == 0;
        if (failed && entry.fileCount < 1)
            failedPath = entry.outputPath;
    } else if (kind.kind == SessionOutputKind::Text) {
        rows = WriteTextSession(entry, folder, kind.mode, out);
        // An absent row count means failure; a count of 0 rows is still a success.
        failed = !rows;
    }
    // The output counts as written only after Commit succeeds, so this has to come before the
    // erase is decided and the path remembered.
    if (!out.Commit()) {
        failed = true;
        failedPath = entry.outputPath;
    }
    if (failed) {
        const QString text = entry.eraseAfter ? QStringLiteral("Unable to write to %1. Will NOT delete session %2.")
                                                    .arg(ToQt(failedPath), FromLoggerText(entry.name))
                                              : QStringLiteral("Unable to write to %1.").arg(ToQt(failedPath));
        plat::ui::messageBox(text, QStringLiteral("Writing Translated File"), Buttons::Ok, Icon::Warning, this);
        entry.eraseAfter = 0;
        m_ConversionFailed = true;
        // The end names it, also where a later session's erase closes the dialog.
        m_Unsaved.push_back(entry.name);
    }
    // An output of no kind holds nothing: the session stays on the logger.
    if (kind.kind == SessionOutputKind::None)
        entry.eraseAfter = 0;
    else if (!failed) {
        m_LastOutput = WrittenOutput{entry.outputPath, rows};
        RememberDownload(m_Host, entry.outputPath);
    }
    FinishTranslation(entry, continueDownload, false, failed);
    return true;
}

// Asks for another output name after a refused one. The answer comes later through the callback,
// which finds the session by its table index. Accepting translates again, and a further refusal
// opens a further dialog; cancelling gives the session up and goes on with the rest.
void CDataListingDialog::AskForOutputFile(SessionListEntry& entry, bool continueDownload)
{
    // A filtered download's output is held to the formats it was chosen from.
    CFileChildDialog* dialog = m_pFiltered
                                   ? CFilteredDownloadDialog::NewSaveDialog(&entry, ToQt(DownloadPattern(m_Host)), this)
                                   : NewDownloadSaveDialog(false, false, entry, m_Host, this);
    m_pSaveDialog = dialog;
    const int index = static_cast<int>(&entry - m_Sessions.data());
    dialog->Open([this, dialog, index, continueDownload](bool ok) {
        dialog->deleteLater();
        if (m_Closing)
            return;
        SessionListEntry& e = m_Sessions[static_cast<std::size_t>(index)];
        if (ok) {
            e.extension = dialog->GetFileExt().toStdString();
            e.outputPath = dialog->GetPathName().toStdString();
            // If TranslateEntry returns false, a newer dialog is open and will continue the
            // download itself. If an erase is awaited, its answer does so. Continuing here in
            // either case would step to the next session twice.
            if (TranslateEntry(e, continueDownload) && continueDownload && m_AfterErase != AfterErase::Download)
                ContinueDownload();
            return;
        }
        if (e.eraseAfter) {
            plat::ui::messageBox(QStringLiteral("Will NOT delete session %1.").arg(FromLoggerText(e.name)),
                                 QStringLiteral("Writing Translated File"), Buttons::Ok, Icon::None, this);
            e.eraseAfter = 0;
        }
        // Giving up lists the session as unsaved, and FinishTranslation then deletes its fetched
        // files.
        m_Unsaved.push_back(e.name);
        FinishTranslation(e, continueDownload, true, false);
        if (continueDownload && m_AfterErase != AfterErase::Download)
            ContinueDownload();
    });
}

// Settles a session after its translation, whether written, failed or given up. The erase flag is
// cleared for incomplete data before it is copied to m_LastTranslatedErase, which NextSession
// consults at the end of the selection. The work folder goes in every case.
void CDataListingDialog::FinishTranslation(SessionListEntry& entry, bool continueDownload, bool givenUp, bool failed)
{
    // Data that did not come whole is never erased from the logger.
    if (m_SessionIncomplete)
        entry.eraseAfter = 0;
    m_LastTranslatedErase = entry.eraseAfter != 0;
    const std::string folder = WorkFolder(entry.name);
    if (!folder.empty())
        DeleteTempFolder(folder);
    m_DownloadSession = -1;
    if (!givenUp && !failed && entry.eraseAfter) {
        // Only a true result from EraseSession holds the download back; otherwise the caller moves
        // to the next session at once.
        if (EraseSession(entry) && continueDownload)
            m_AfterErase = AfterErase::Download;
    }
}

void CDataListingDialog::ContinueDownload()
{
    if (m_Closing)
        return;
    // Also when the download closed the dialog: a filtered one is told then.
    if (NextSession() == 0)
        EndTransfer(true);
}

bool CDataListingDialog::CreateCurrentWorkFolder()
{
    const std::string safe = SafeSessionFolderName(m_pCurrent->name);
    if (!safe.empty() && CreateTempSubfolder(safe.c_str()))
        return true;
    std::string temp;
    GetTempFolder(temp);
    plat::ui::messageBox(QStringLiteral("Unable to create %1BKW/%2").arg(ToQt(temp), FromLoggerText(m_pCurrent->name)),
                         QStringLiteral("Filtered Data Download"), Buttons::Ok, Icon::None, this);
    return false;
}

// Steps to the next selected session and requests its first file. It returns 0 when nothing is
// left, and 1 when a request is out or a failure has already ended the transfer.
int CDataListingDialog::NextSession()
{
    if (m_Closing)
        return 0;
    ++m_SelectionCursor;
    if (m_SelectionCursor < 0 || m_SelectionCursor >= kSessionTableSize) {
        m_SessionCursor = -1;
        EndDownload(false);
        return 0;
    }
    const int index = m_Selection[static_cast<std::size_t>(m_SelectionCursor)];
    m_SessionCursor = index;
    m_FileCursor = 0;
    // A negative index ends the selection: with 3, 7, -1 the cursor moves from 3 to 7 and then
    // stops here. EndDownload is called at this point only after a session due for erasing or for
    // a filtered download; in other cases the caller learns of the end from the 0.
    if (index < 0) {
        m_FilteredEnded = m_pFiltered != nullptr;
        if (m_LastTranslatedErase || m_pFiltered)
            EndDownload(false);
        m_SessionCursor = -1;
        m_pCurrent = &m_Sessions[0];
        return 0;
    }
    if (index >= kSessionTableSize) {
        EndDownload(false);
        return 0;
    }
    m_pCurrent = &m_Sessions[static_cast<std::size_t>(index)];
    if (!CreateCurrentWorkFolder())
        return FailDownload({});
    if (RequestFirstFile() == 0)
        return FailRequest({});
    return 1;
}

// --- Filter Download

void CDataListingDialog::OnFilterDownload()
{
    if (CollectSelection() != 1)
        return;
    // The flush comes before the m_CurrentData test below, so that a wait it starts puts off the
    // dialog.
    if (m_pCurrent->stopTime == 0)
        FlushCurrentData(*m_pCurrent);
    m_pCurrent->name = m_pCurrent->name.Left(kSessionNameWidth);
    if (!CreateCurrentWorkFolder())
        return;
    m_Filter->setEnabled(false);
    if (m_pFiltered)
        return;
    // The dialog is put off while m_CurrentData is set; the work folder has already been made by
    // then.
    if (m_CurrentData) {
        m_FilterPending = true;
        return;
    }
    RunFilteredDownload();
}

// Opens the filtered dialog without blocking, at most one at a time. Leaving m_pFiltered set until
// it finishes also makes AskForOutputFile offer the filtered formats.
void CDataListingDialog::RunFilteredDownload()
{
    if (m_Closing || m_pFiltered)
        return;
    m_FilteredWasLogging = m_pCurrent->stopTime == 0;
    auto* dialog = new CFilteredDownloadDialog(m_CurrentDataTime == kNoCurrentDataTime ? 0 : m_CurrentDataTime,
                                               m_Host.requester, m_pCurrent, QString(), this, this, m_Host.folders);
    m_pFiltered = dialog;
    // The header fetched for the channel list is not kept, however the
    // dialog ends (no download of ours holds it).
    const std::string folder = WorkFolder(m_pCurrent->name);
    connect(dialog, &QDialog::finished, this, [this, dialog, folder](int result) {
        dialog->deleteLater();
        m_pFiltered = nullptr;
        m_FilteredWasLogging = false;
        // A download index of 0 or more means a download still needs its work folder, so it is
        // left alone unless this dialog is closing.
        if (m_Closing || m_DownloadSession < 0) {
            if (m_DownloadFile) {
                std::fclose(m_DownloadFile);
                m_DownloadFile = nullptr;
            }
            if (!folder.empty())
                DeleteTempFolder(folder);
        }
        if (m_Closing)
            return;
        m_Filter->setEnabled(!m_Busy && SelectedRowCount() == 1);
        // A rejected dialog leaves without calling EndDownload; any other result ends the download
        // here.
        if (result != QDialog::Rejected)
            EndDownload(false);
    });
    dialog->open();
}
