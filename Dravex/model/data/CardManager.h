#pragma once
// The Compact Flash card of the communications document: the card drive
// from the settings ([CFCard] DriveLetter), the checks of the drive, the
// list of session folders on the card, and the worker thread that converts,
// copies and erases sessions without holding up the user interface.
//
// The manager shows nothing itself: what the user must be told ("Drive not
// Specified", "Card not installed") goes to the notice sink the screen
// gives it.

#include "CardFolderEntry.h"
#include "CardMessages.h"

#include "plat/Message.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCardManagerWorkerThread;

class CCardManager {
public:
    using NoticeSink = std::function<void(const std::string& text, const std::string& title)>;
    static constexpr std::int64_t kStopWaitMs = 3000;

    // startWorker false leaves the worker unstarted, for a caller that runs
    // its messages itself (Worker()->pumpPending()).
    explicit CCardManager(bool startWorker = true);
    ~CCardManager();
    CCardManager(const CCardManager&) = delete;
    CCardManager& operator=(const CCardManager&) = delete;

    void SetNoticeSink(NoticeSink sink) { m_Notice = std::move(sink); }

    // The checks of the card drive; each tells the user why it answers false.
    bool IsDriveRemovable();
    bool IsCardInstalled();
    // 0 with the log folder of the drive; 1 without a drive (the log folder
    // is then the default drive's, and the user has been told).
    int GetLogFolder();
    // The log folder as messages name it.
    const std::string& GetLogFolderText() const { return m_LogFolderText; }
    // How a card folder is set for the drive, for messages that found none.
    const std::string& GetLogFolderHint() const { return m_LogFolderHint; }

    int CountLoggerFolders();
    int ListLoggerFolders();
    bool HasLoggerFolders() { return CountLoggerFolders() > 0; }
    bool IsBusy() const { return false; }
    int GetFolderCount() const { return static_cast<int>(m_Folders.size()); }
    // 0 with the listed entry copied; 1 for an index out of the list.
    int GetFolderEntry(int index, CCardFolderEntry& entry) const;

    plat::ThreadId GetWorkerThreadId() const;
    CCardManagerWorkerThread* Worker() const { return m_Worker.get(); }

    // A new run, for the requests of one Download.
    CardRun BeginRun() { return ++m_LastRun; }
    // 0 when queued; 1 without a drive or with a session name that cannot
    // address a folder of the card.
    int QueueDownload(CardDownloadRequest request, int erase);
    int QueueDelete(int expected, const std::string& sessionName);
    // The session of run in hand stops at the worker's next check, and every
    // later request of run is answered with WM_CARD_ABORTED (0), whatever
    // runs are begun meanwhile; other runs go on.
    void CancelRun(CardRun run);
    // Ends the worker: it stops at its next check and is joined.
    int StopWorker();

private:
    // The drive letter, or empty after telling the user it is missing.
    std::string DriveLetter();
    void Notice(const char* text);

    std::unique_ptr<CCardManagerWorkerThread> m_Worker;
    CardRun m_LastRun = 0;
    std::vector<CCardFolderEntry> m_Folders;
    std::string m_LogFolder;       // empty when the drive stands for no folder
    std::string m_LogFolderText;
    std::string m_LogFolderHint;
    NoticeSink m_Notice;
};
