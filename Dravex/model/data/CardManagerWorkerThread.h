#pragma once
// The card worker: converts card sessions to text, copies them raw and
// erases them, one request at a time in the order queued, reporting to its
// target window by posted messages (CardMessages.h); progress goes out after
// a block only when its percentage has changed. The user-interface
// thread touches only the runs cancelled and the stop flag; the worker tests
// them after every 1024-byte block and before every file, so a stop is
// prompt and no file is ever left half written by a killed thread.

#include "CardMessages.h"

#include "plat/MessageThread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class SessionOutputFile;

class CCardManagerWorkerThread : public plat::MessageThread {
public:
    static constexpr int kBlockSize = 1024;
    static constexpr std::size_t kReadBufferSize = 65536;
    static constexpr int kHeaderLines = 17;         // the converter's 15 header lines and 2 heading rows
    static constexpr double kTextPerDataByte = 5.4;  // text bytes expected per data byte
    static constexpr std::int64_t kFutureSlackSeconds = 3600;

    CCardManagerWorkerThread() = default;
    ~CCardManagerWorkerThread() override;

    // Every request of run is answered as cancelled from the next check on.
    void CancelRun(CardRun run);
    // Cancels what runs, refuses what is queued and ends the message loop.
    void RequestStop();

    // "Jan.csv", 3 → "Jan-000003.csv": the last 4 characters are the extension.
    static std::string PartFileName(const std::string& outputPath, int part);
    // Appends to header the lines of block up to its kHeaderLines-th line end;
    // true once header holds them all.
    static bool ExtractHeaderLines(std::string& header, const char* block, std::size_t length);
    // The length of block up to and with its last LF; 0 without one.
    static std::size_t SplitAtLastLineEnd(const char* block, std::size_t length);

protected:
    void onMessage(plat::Message& m) override;

private:
    void OnSetTarget(plat::WindowHandle target) { m_Target = target; }
    // The run of the request in hand cancelled, or the worker stopping.
    bool IsCancelled() const;
    void OnDownload(const CardDownloadRequest& request, bool erase);
    void OnDelete(int expected, const std::string& name);

    // 0 when the session was written whole; otherwise the abort has been posted.
    int ConvertSession();
    int CopyRawSession();
    // Appends the session folder's files, oldest first; 0 when all were
    // copied, 1 on a failure, 2 when cancelled, 3 when files dated ahead of
    // the clock were left out.
    int AppendSessionFiles(SessionOutputFile& out);
    bool AppendFile(const std::string& path, SessionOutputFile& out);
    void DeleteSession(int expected, const std::string& name);

    void Post(std::uint32_t message, plat::WPARAM wParam = 0, plat::LPARAM lParam = 0);
    void PostName(std::uint32_t message, const char* name);
    // WM_CARD_ABORTED for the request in hand, with why.
    void PostAbort(CardAbortReason reason, CardSessionFailure failure);
    // A progress message per block, unless the percentage shown is the same.
    void PostProgress(int percent);

    // Runs are queued in the order they begin, so a cancel of a run older
    // than the request in hand has nothing left to refuse and is dropped.
    mutable std::mutex m_CancelledMutex;
    std::vector<CardRun> m_Cancelled;
    std::atomic<bool> m_Stop{false};
    plat::WindowHandle m_Target = 0;
    CardDownloadRequest m_Request;
    double m_BytesCopied = 0;
    int m_LastProgress = -1;
};
