#pragma once
// "Logged Data Listing ": the sessions the connected logger has logged, in
// rows the user selects to download, filter or erase. The dialog never owns
// the link: its requests go out under the communications view's window,
// which hands each reply and time-out on to the dialog once; the dialog
// runs every step of the transfer from them (and the clock), so the window
// always responds.
//
// Rows are not one to one with sessions (a closed session without data gets
// none, a histogram session may get two): m_RowEntries maps each row to its
// entry, and every command acts on the entries the selected rows map to.

#include "FileChildDialog.h"
#include "FilteredDownloadDialog.h"
#include "SessionList.h"

#include "plat/Window.h"

#include "DialogChores.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

class CFolderSettings;
class CReplyMessage;
class IRecentFiles;
class QListWidget;
class QPushButton;
struct TransferBlock;
namespace plat::ui {
class ClockTimer;
}

// What the dialog needs of the communications view.
struct DataListingHost {
    plat::WindowHandle requester = 0;   // receives every answer of the dialog's requests
    std::uint8_t interfaceVersion = 0;  // bits 16-23 of the logger's interface version
    // The folder the save dialogs start in and remember; none: the current folder.
    CFolderSettings* folders = nullptr;
    // Where a downloaded file is listed as recent data; none: not listed.
    IRecentFiles* recentFiles = nullptr;
};

class CDataListingDialog : public CInitOnceDialog {
public:
    static constexpr int IDD = 390;
    static constexpr int IDC_SESSION_LIST = 11037;
    static constexpr int IDC_SELECT_ALL = 1037;
    static constexpr int IDC_DESELECT_ALL = 1038;
    static constexpr int IDC_DOWNLOAD = 1039;
    static constexpr int IDC_FILTER = 1040;
    static constexpr int IDC_ERASE = 1036;
    static constexpr int IDC_SORT = 1368;
    static constexpr int IDHELP = 57670;
    // No answer of the current-data step in this long: it has failed.
    static constexpr std::uint32_t kCurrentDataLimitMs = 120000;
    // A session's files beyond this many are refused.
    static constexpr std::uint32_t kMaxSessionFiles = 65535;

    CDataListingDialog(DataListingHost host, QWidget* parent);
    ~CDataListingDialog() override;

    // The transfer's steps (GetTransferMode).
    static constexpr int kDataIdle = 0;
    static constexpr int kDataSessionList = 1;
    static constexpr int kDataFileLists = 2;
    static constexpr int kDataFilteredFile = 3;
    static constexpr int kDataSelectedFile = 4;

    // --- the link, through the requester
    // Every reply that reaches the requester while the dialog is open,
    // once; the dialog takes those of its own requests.
    void OnTransferReply(const CReplyMessage& reply);
    // A request sent under the requester had no reply in time; true when it
    // was one of the transfer's, which the dialog has ended.
    bool OnTransferTimeout(std::uint16_t code);
    // Asks the logger for a file of session into the work folder (singleFile:
    // this dialog's download; false: the filtered download's header); false
    // when the request did not go out.
    bool RequestLoggerFile(bool singleFile, const LoggerText& session, const std::string& fileName);
    int GetTransferMode() const { return m_TransferMode; }
    // The name of file entry index of the current session.
    std::string GetCurrentSessionFileName(int index) const;

    // --- commands
    void SelectAllRows(bool select);
    void OnEraseSelected();
    void OnDownloadSelected();
    void OnFilterDownload();

    // --- used by the filtered download
    // Appends bytes to the download file, opening name in the session's work
    // folder first when none is open; false when that fails (reported).
    bool WriteBlock(const std::string& fileName, std::size_t count, const std::uint8_t* bytes,
                    const LoggerText& sessionName);
    // Reason 0 nothing to report, 1 could not be opened, 2 writing failed;
    // name is what the notice names (UTF-8: a local path, or a logger's file
    // name converted). False when closing the download file failed.
    bool CloseDownloadFile(const std::string& name, int reason);
    int& FileCursor() { return m_FileCursor; }
    // Starts this dialog's download of the current entry with file.
    bool RequestDownload(const std::string& file);
    std::uint32_t GetCurrentDataTime() const { return m_CurrentDataTime; }
    std::string WorkFolder(const LoggerText& sessionName) const;

    // --- for tests
    QString GetStatusText() const { return m_StatusText; }
    bool IsBusy() const { return m_Busy; }
    const SessionListEntry& Entry(int index) const { return m_Sessions[static_cast<std::size_t>(index)]; }
    int SessionCount() const { return m_SessionCount; }
    int RowEntry(int row) const;
    CFileChildDialog* GetSaveDialog() const { return m_pSaveDialog; }
    CFilteredDownloadDialog* GetFilteredDialog() const { return m_pFiltered; }

protected:
    void reject() override;

private:
    void OnInitDialog() override;
    void AddSessionRow(int entry, std::uint32_t kind, bool histogram, std::uint32_t start, std::uint32_t stop,
                       std::uint32_t size, const LoggerText& name);
    void ListSessionRow(bool special);
    int StoreFileRecords(const std::vector<SessionFileEntry>& records, bool special);
    int StoreFileRecord(const SessionFileEntry& record, bool special);
    int WrapRotaryFile() const;
    int CollectSelection();
    void EraseNext();
    bool EraseSession(SessionListEntry& entry);
    void RemoveErasedRows();
    void FlushCurrentData(SessionListEntry& entry);
    void CurrentDataStepEnded();
    void UpdateControls();
    int SelectedRowCount() const;

    // The transfer's replies; each answers 0 when its step is complete.
    void OnStateReply(const CReplyMessage& reply);
    void OnSessionListReply(const CReplyMessage& reply);
    int OnListSessionsReply(const CReplyMessage& reply);
    int RequestSessionFiles(int special);
    int OnListFilesReply(const CReplyMessage& reply, bool special);
    int OnCurrentFilesReply(const CReplyMessage& reply);
    int OnLogCurrentDataReply(const CReplyMessage& reply);
    void OnFileReply(const CReplyMessage& reply);
    void OnFileErrorReply(std::uint16_t code, const QString& text);
    int OnFileGetReply(const TransferBlock& block);
    // Ends the current step; completed false for a file that did not come
    // whole, which is then not reported as downloaded.
    void EndTransfer(bool completed = true);
    // Sessions were listed: the user is told when no row is left.
    void EndFileListing();
    // Ends a current-data step that has failed.
    void EndCurrentDataStep();
    void SetCurrentDataDownload(bool on);
    void SetErasePending(bool pending);
    bool IsRotarySession() const;
    void StepRotaryFile();
    void SetDownloadActive(bool active);
    void SetStatus(int busy, const std::string& text);
    void EndDownload(bool cancel);
    // The end of a filtered download, told once both dialogs have closed:
    // the file written and its rows, or that the download failed.
    void ReportFilteredDownload(const std::vector<LoggerText>& unsaved);
    // Names the sessions the user gave up at the second name dialog.
    void TellUnsaved(const std::vector<LoggerText>& unsaved);

    // Download (DataListingDownload.cpp).
    void OnSaveDialogDone(bool ok, int selected);
    // The paths a download of the selected sessions writes for chosen: one
    // a session when several take a name each (naming 0 or 1).
    std::vector<std::string> OutputPathsOf(const std::string& chosen, int selected, int naming) const;
    void BeginDownload();
    int StartDownload();
    int NextSession();
    // Makes the current session's work folder; tells the user when it cannot.
    bool CreateCurrentWorkFolder();
    int NextFile(const std::string& folder, const LoggerText& sessionName);
    int RequestFirstFile();
    // The file being downloaded. OpenOutputFile answers 0 or the errno of the failure.
    int OpenOutputFile(const std::string& path);
    void DiscardPartialFile();
    void TranslateSession();
    // Translates the entry; false while the user is asked for another output file.
    bool TranslateEntry(SessionListEntry& entry, bool continueDownload);
    void FinishTranslation(SessionListEntry& entry, bool continueDownload, bool givenUp, bool failed);
    void ContinueDownload();
    void AskForOutputFile(SessionListEntry& entry, bool continueDownload);
    void RunFilteredDownload();
    void ShowNotice(const std::string& text, int title);

    DataListingHost m_Host;
    int m_TransferMode = kDataSessionList;
    std::vector<SessionListEntry> m_Sessions;
    int m_SessionCount = 0;
    int m_SessionCursor = 0;
    SessionListEntry* m_pCurrent;
    int m_OpenEntry = -1;
    std::vector<int> m_Selection;
    int m_SelectionCursor = -1;
    int m_FileCursor = 1;
    std::uint32_t m_ListedSize = 0;
    std::vector<int> m_RowEntries;
    std::vector<bool> m_Erased;

    bool m_CurrentData = false;
    bool m_CurrentDataFailed = false;
    bool m_CurrentDataListed = false;  // the logger's list of the session being written came whole
    std::uint32_t m_FilesBeforeCurrentData = 0;  // of the entry listed again, as the first listing left it
    std::string m_CurrentDataFile;
    std::uint32_t m_CurrentDataTime = kNoCurrentDataTime;
    int m_CurrentDataEntry = -1;
    bool m_EraseWait = false;
    bool m_Busy = true;
    bool m_Closing = false;

    // Continuations of the answer-driven steps.
    enum class AfterErase { None, EraseCommand, Download };
    AfterErase m_AfterErase = AfterErase::None;
    std::deque<int> m_EraseQueue;
    bool m_StartPending = false;
    bool m_FilterPending = false;

    std::FILE* m_DownloadFile = nullptr;
    std::string m_DownloadPath;
    std::uint32_t m_BlockOffset = 0;
    std::uint64_t m_FileBytes = 0;  // of the file coming in
    // A file answer that cannot be right (no data but more to come, or a
    // file shorter than the logger listed it): the download ends as failed.
    int FailDownload(const std::string& fileName);
    // A request of the download that did not go out: the download ends as failed.
    int FailRequest(const std::string& fileName);
    int m_FirstRawFile = 1;
    bool m_SessionIncomplete = false;
    bool m_LastTranslatedErase = false;
    bool m_FilteredWasLogging = false;
    bool m_FilteredEnded = false;  // a filtered download's translation has ended the dialog
    // What the last translation wrote whole; empty when it wrote nothing.
    struct WrittenOutput {
        std::string path;
        std::optional<std::size_t> rows;  // of values, in a text output
    };
    std::optional<WrittenOutput> m_LastOutput;
    // A conversion since the last transfer ended could not be written: the
    // download then ends failed, whatever came from the logger.
    bool m_ConversionFailed = false;
    // Sessions of the download given up at the second name dialog, or whose
    // conversion could not be written: nothing of theirs was kept.
    std::vector<LoggerText> m_Unsaved;
    int m_DownloadSession = -1;  // entry whose work folder holds a download
    void DropWorkFolder();

    QPointer<CFileChildDialog> m_pSaveDialog;
    QPointer<CFilteredDownloadDialog> m_pFiltered;
    QString m_StatusText;

    QListWidget* m_List;
    QPushButton* m_SelectAll;
    QPushButton* m_DeselectAll;
    QPushButton* m_Download;
    QPushButton* m_Filter;
    QPushButton* m_Erase;
    QPushButton* m_Close;
    QWidget* m_Sort;
    plat::ui::ClockTimer* m_CurrentDataTimer;
};
