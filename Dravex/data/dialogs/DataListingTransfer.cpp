// The transfer half of the data listing dialog: the replies and time-outs of
// its requests, which the communications view hands on once, and the file
// requests into the work folder. Every step ends through EndTransfer.

#include "DataListingDialog.h"

#include "AsciiCase.h"
#include "DownloadTexts.h"
#include "LoggerReply.h"
#include "LoggerState.h"
#include "ReplyError.h"
#include "TransferBlock.h"

#include "AppFolders.h"
#include "FileFunctions.h"
#include "LoggerString.h"
#include "ReplyErrors.h"
#include "StatusBar.h"

#include "Comweave.h"
#include "plat/ui/MessageBox.h"

#include <QListWidget>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

using plat::ui::Buttons;
using plat::ui::Icon;

namespace {

void Warn(QWidget* parent, const QString& text, const QString& title, Icon icon = Icon::Warning)
{
    plat::ui::messageBox(text, title, Buttons::Ok, icon, parent);
}

}  // namespace

void CDataListingDialog::OnTransferReply(const CReplyMessage& reply)
{
    if (!reply.m_pData)
        return;
    const bool error = reply.IsErrorReply();
    const ReplyError failure = error ? ReadReplyError(reply, true) : ReplyError{};
    switch (reply.m_MessageCode & 0x0FFF) {
    case TSM_STATEGET:
        // The view has shown an error; the current-data step ends with it.
        if (error)
            EndCurrentDataStep();
        else
            OnStateReply(reply);
        break;
    case TSM_LISTSESSIONS:
        if (error) {
            ShowRequestError(this, failure.code, failure.text);
            EndTransfer();
        } else {
            OnSessionListReply(reply);
        }
        break;
    case TSM_LISTSEQUENTIAL:
        if (error) {
            ShowRequestError(this, failure.code, failure.text);
            // The rows listed so far stay, and the dialog gets its controls back.
            if (m_CurrentData)
                EndCurrentDataStep();
            else
                EndFileListing();
        } else if (m_CurrentData) {
            if (OnCurrentFilesReply(reply) == 0) {
                EndTransfer();
                SetCurrentDataDownload(false);
            }
        } else if (OnListFilesReply(reply, false) == 0) {
            EndFileListing();
        }
        break;
    case TSM_LISTSPECIALICON:
        if (error) {
            ShowRequestError(this, failure.code, failure.text);
            EndFileListing();
        } else if (OnListFilesReply(reply, true) == 0) {
            EndFileListing();
        }
        break;
    case TSM_LOGCURRENTDATA:
        if (m_CurrentData && OnLogCurrentDataReply(reply) == 0) {
            SetCurrentDataDownload(false);
            EndTransfer();
        }
        break;
    case TSM_FILEGET:
        if (error)
            OnFileErrorReply(failure.code, failure.text);
        else
            OnFileReply(reply);
        break;
    case TSM_ERASEALL:
    case TSM_ERASESESSION:
    case TSM_ERASEFILE:
        // The view has told the user of an error.
        SetErasePending(false);
        if (error)
            EndDownload(true);
        break;
    default: break;
    }
}

bool CDataListingDialog::OnTransferTimeout(std::uint16_t code)
{
    SetStatus(0, "Data DL Timeout");
    switch (code) {
    case TSM_LISTSESSIONS:
    case TSM_LISTFILES:
    case TSM_LISTSEQUENTIAL:
    case TSM_LISTSPECIALICON:
    case TSM_FILEGET:
        Warn(this, QStringLiteral("Unable to complete data download"), QStringLiteral("Communication error"),
             Icon::Error);
        EndDownload(true);
        return true;
    case TSM_ERASEALL:
    case TSM_ERASESESSION:
    case TSM_ERASEFILE:
        Warn(this, QStringLiteral("Unable to complete requested command"), QStringLiteral("Communication error"),
             Icon::Error);
        SetErasePending(false);
        EndDownload(true);
        return true;
    default: return false;
    }
}

void CDataListingDialog::OnStateReply(const CReplyMessage& reply)
{
    const std::optional<LoggerState> state = LoggerState::FromPayload(ReplyPayload(reply));
    if (!state) {
        EndCurrentDataStep();
        return;
    }
    if (m_CurrentDataTime != kNoCurrentDataTime || !m_CurrentData)
        return;
    // The logger closes the file it is writing, so that all of it can be read.
    if (CxLogCurrentData(m_Host.requester) != TS_COMM_OK) {
        Warn(this, QStringLiteral("Unable to flush buffer"), QStringLiteral("Data Download"));
        EndCurrentDataStep();
    } else {
        m_CurrentDataTime = state->Clock() & 0x7FFFFFFFu;
    }
}

void CDataListingDialog::EndCurrentDataStep()
{
    // A failed step of the current-data download ends its wait at once, as
    // the end of its file list does; the dialog sees that the list never came.
    if (m_Closing || !m_CurrentData)
        return;
    EndTransfer();
    if (!m_Closing)
        SetCurrentDataDownload(false);
}

void CDataListingDialog::OnSessionListReply(const CReplyMessage& reply)
{
    int more = OnListSessionsReply(reply);
    if (more != 0)
        return;
    // No session listed: the dialog has said so, and the listing ends here.
    const bool listed = m_SessionCursor >= 0;
    if (listed && m_TransferMode == kDataSessionList) {
        m_TransferMode = kDataFileLists;
        m_SessionCursor = 0;
        more = RequestSessionFiles(0);
    }
    if (more != 0)
        return;
    if (listed)
        EndFileListing();
    else
        EndTransfer();
}

void CDataListingDialog::OnFileReply(const CReplyMessage& reply)
{
    const std::optional<TransferBlock> block = ReadTransferBlock(ReplyPayload(reply));
    if (!block) {
        EndTransfer(false);
        return;
    }
    switch (m_TransferMode) {
    case kDataFilteredFile:
        if (m_pFiltered)
            m_pFiltered->OnFileGetReply(*block);
        break;
    case kDataSelectedFile:
        if (OnFileGetReply(*block) == 0) {
            if (m_pFiltered)
                m_pFiltered->EndWithOk();
            EndTransfer();
        }
        break;
    default: EndTransfer(); break;
    }
}

void CDataListingDialog::OnFileErrorReply(std::uint16_t code, const QString& text)
{
    if (IsRotarySession()) {
        // The logger refuses to read past the end of a rotary session: what
        // came is the whole session.
        DiscardPartialFile();
        TranslateSession();
        if (m_pFiltered) {
            m_FilteredEnded = true;
            m_pFiltered->EndWithOk();
        }
        EndTransfer();
        return;
    }
    Warn(this, QString::asprintf("Error (%04X) while getting file.\n\n", unsigned{code}) + text,
         QStringLiteral("Error transferring file"));
    EndTransfer(false);
}

bool CDataListingDialog::RequestLoggerFile(bool singleFile, const LoggerText& session, const std::string& fileName)
{
    if (m_Closing)
        return false;
    m_TransferMode = singleFile ? kDataSelectedFile : kDataFilteredFile;

    // Names from the logger become local names only when they keep the
    // logger's own rule (session codes of [0-9A-Za-z], 8.3 file names,
    // "HEADER", "ENDTIME..."), as everywhere else in the download; others
    // are refused. The request carries the logger's own names.
    std::string loggerName = fileName.substr(0, kLoggerFileNameWidth);
    const std::string sessionName = SafeSessionFolderName(session.Left(kSessionNameWidth));
    std::string name = SafeSessionFileName(loggerName);
    std::string temp;
    if (sessionName.empty() || name.empty() || !GetTempFolder(temp)) {
        CloseDownloadFile({}, 1);
        return false;
    }
    const std::string folder = temp + "BKW/" + sessionName;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string path = folder + "/" + name;
    int failure = OpenOutputFile(path);
    if (failure != 0 && StartsWithAsciiNoCase(name, "HEADER") &&
        (failure == EBUSY || failure == ETXTBSY || failure == EEXIST || failure == EACCES)) {
        // The HEADER is held by another program: move on to the session's next file.
        CloseDownloadFile(path, 0);
        StepRotaryFile();
        loggerName = GetCurrentSessionFileName(1).substr(0, kLoggerFileNameWidth);
        name = SafeSessionFileName(loggerName);
        path = folder + "/" + name;
        failure = name.empty() ? EINVAL : OpenOutputFile(path);
    }
    if (failure != 0) {
        CloseDownloadFile(path, 1);
        return false;
    }
    m_Busy = true;
    const auto wireSession = FixedWidthField<kSessionNameWidth>(session);
    const auto wireName = FixedWidthField<kLoggerFileNameWidth>(loggerName);
    const bool sent = CxFileGet(m_Host.requester, 0, wireSession.data(), wireName.data()) == TS_COMM_OK;
    SetDownloadActive(sent);
    return sent;
}

void CDataListingDialog::ReportFilteredDownload(const std::vector<LoggerText>& unsaved)
{
    if (!m_LastOutput) {
        // The translation has said why, unless the user gave the name up.
        SetStatus(0, "Download Failed");
        TellUnsaved(unsaved);
        return;
    }
    SetStatus(0, "Download Complete");
    ::SetStatus(CFilteredDownloadDialog::WrittenText(m_LastOutput->path, m_LastOutput->rows), 0);
    // This dialog has closed: the box belongs to the window that stays.
    plat::ui::messageBox(QStringLiteral("Selected data file download completed successfully"),
                         QStringLiteral("Data Download"), Buttons::Ok, Icon::None,
                         parentWidget() ? parentWidget() : this);
}

void CDataListingDialog::TellUnsaved(const std::vector<LoggerText>& unsaved)
{
    if (unsaved.empty())
        return;
    QStringList names;
    for (const LoggerText& name : unsaved)
        names << FromLoggerText(name);
    // A dialog that has closed leaves the box to the window that stays.
    Warn(m_Closing && parentWidget() ? parentWidget() : this, NotWrittenText(names), QStringLiteral("Data Download"));
}

// Sessions were listed but none kept a row (a session of only its HEADER
// has nothing to download): the user is told rather than left with an empty
// list.
void CDataListingDialog::EndFileListing()
{
    if (!m_Closing && m_List->count() == 0)
        Warn(this, QStringLiteral("There is no data to download"), QStringLiteral("Data Download"), Icon::Information);
    EndTransfer();
}

void CDataListingDialog::EndTransfer(bool completed)
{
    const bool conversionFailed = std::exchange(m_ConversionFailed, false);
    const std::vector<LoggerText> unsaved = std::exchange(m_Unsaved, {});
    if (m_Closing && std::exchange(m_FilteredEnded, false) && completed) {
        ReportFilteredDownload(unsaved);
    } else if (m_Closing) {
        ::SetStatus(unsaved.empty() ? QString() : QStringLiteral("Download Failed"), 0);
        TellUnsaved(unsaved);
    } else if (m_TransferMode == kDataSelectedFile && (!completed || conversionFailed || !unsaved.empty())) {
        SetDownloadActive(false);
        SetStatus(0, "Download Failed");
        TellUnsaved(unsaved);
    } else if (m_TransferMode == kDataSelectedFile) {
        SetStatus(0, "Download Complete");
        plat::ui::messageBox(QStringLiteral("Selected data file download completed successfully"),
                             QStringLiteral("Data Download"), Buttons::Ok, Icon::None, this);
    } else {
        SetDownloadActive(false);
        SetStatus(0, "Session List Retrieved");
    }
    m_TransferMode = kDataIdle;
}
