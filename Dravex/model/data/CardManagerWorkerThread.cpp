/*
 * Runs card session downloads and erases on a worker thread and reports to a target window through
 * posted messages. onMessage hands a request to OnDownload or OnDelete; a download goes to
 * ConvertSession for text or to CopyRawSession for a raw copy, and DeleteSession may follow it. A
 * nonzero result from either download function means the abort message is already out, so
 * OnDownload simply stops. m_Request and m_LastProgress belong to the worker, while the atomic
 * m_Stop and the mutex-guarded m_Cancelled are how other threads reach it. The target window has
 * to be set first, since reports without one are dropped.
 */
#include "CardManagerWorkerThread.h"

#include "CardFolders.h"
#include "SessionReader.h"
#include "SessionTranslation.h"

#include "AppSettings.h"
#include "FileFunctions.h"

#include "Cp1252.h"

#include "plat/PrivateProfile.h"
#include "plat/Window.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct SessionFile {
    std::string path;
    std::int64_t time;   // last write, seconds since 1970
};

std::int64_t WallSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// When stat fails the caller's fallback is used. AppendSessionFiles passes the current time, so
// such a file is not taken for one dated ahead of the clock.
std::int64_t LastWriteSeconds(const fs::path& path, std::int64_t fallback)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_mtime) : fallback;
}

// size counts the terminating null, so 4 leaves room for three characters. strtol gives 0 for text
// without a leading number, so a missing key and a garbled value both read as 0.
long ProfileNumber(const char* key, std::uint32_t size)
{
    char text[16] = {};
    plat::GetPrivateProfileString("CFCard", key, "0", text, std::min<std::uint32_t>(size, sizeof text),
                                  kDravexSettingsFile);
    return std::strtol(text, nullptr, 10);
}

// Closes the reader on whichever path ConvertSession leaves by, but only after SetOpen: a reader
// whose opening failed is freed without being closed. The destructor body runs before m_Reader is
// destroyed, so the close still gets a live object.
class ReaderGuard {
public:
    ReaderGuard() : m_Reader(std::make_unique<SessionReader>()) {}
    ~ReaderGuard()
    {
        if (m_Open)
            closeSessionReader(m_Reader.get());
    }
    SessionReader* get() { return m_Reader.get(); }
    void SetOpen() { m_Open = true; }

private:
    std::unique_ptr<SessionReader> m_Reader;
    bool m_Open = false;
};

// A failure once the output was open: its write, or else the card's data.
CardSessionFailure WriteOrReadFailure(const SessionOutputFile& out)
{
    // The default failure is kRead, so an output without an error of its own puts the cause on the
    // card. Callers may have run Discard already, so this relies on Error() outlasting it.
    CardSessionFailure failure;
    if (out.Error() != 0) {
        failure.failure = CardFailure::kWrite;
        failure.path = out.Path();
        failure.error = out.Error();
    }
    return failure;
}

CardSessionFailure OutputFailure(const SessionOutputFile& out, const std::string& path)
{
    CardSessionFailure failure;
    failure.failure = CardFailure::kOutput;
    failure.path = path;
    failure.output = out.Refusal();
    return failure;
}

}  // namespace

CCardManagerWorkerThread::~CCardManagerWorkerThread()
{
    // The wait has to end here, while the members still exist: the worker uses m_Request and
    // m_Stop until its loop is over.
    RequestStop();
    waitForExit(std::numeric_limits<std::int32_t>::max());
}

void CCardManagerWorkerThread::RequestStop()
{
    // The flag goes first, because a conversion or copy in progress looks at it and not at the
    // message queue.
    m_Stop.store(true);
    postQuit();
}

void CCardManagerWorkerThread::CancelRun(CardRun run)
{
    const std::lock_guard lock(m_CancelledMutex);
    m_Cancelled.push_back(run);
}

bool CCardManagerWorkerThread::IsCancelled() const
{
    if (m_Stop.load())
        return true;
    // Only the list needs the lock. m_Request is written in OnDownload, on the same thread that
    // makes this test.
    const std::lock_guard lock(m_CancelledMutex);
    return std::find(m_Cancelled.begin(), m_Cancelled.end(), m_Request.run) != m_Cancelled.end();
}

void CCardManagerWorkerThread::onMessage(plat::Message& m)
{
    switch (m.message) {
    case WM_CARD_SET_TARGET:
        OnSetTarget(static_cast<plat::WindowHandle>(m.lParam));
        break;
    case WM_CARD_DOWNLOAD:
        if (auto request = m.take<CardDownloadRequest>())
            OnDownload(*request, m.wParam != 0);
        break;
    case WM_CARD_DELETE:
        if (auto name = m.take<CardSessionName>())
            OnDelete(static_cast<int>(static_cast<plat::LPARAM>(m.wParam)), name->text);
        break;
    default:
        break;
    }
}

void CCardManagerWorkerThread::Post(std::uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    if (m_Target && plat::isWindow(m_Target))
        plat::postMessage(m_Target, message, wParam, lParam);
}

void CCardManagerWorkerThread::PostProgress(int percent)
{
    if (percent == m_LastProgress)
        return;
    m_LastProgress = percent;
    Post(WM_CARD_PROGRESS, 0, percent);
}

void CCardManagerWorkerThread::PostName(std::uint32_t message, const char* name)
{
    if (!m_Target || !plat::isWindow(m_Target))
        return;
    auto copy = std::make_unique<CardSessionName>();
    std::snprintf(copy->text, sizeof copy->text, "%s", name);
    // The message layer frees the copy when the window is gone by now.
    plat::postMessage(m_Target, message, 0, reinterpret_cast<plat::LPARAM>(copy.release()),
                      plat::deleteObject<CardSessionName>);
}

void CCardManagerWorkerThread::PostAbort(CardAbortReason reason, CardSessionFailure failure)
{
    if (!m_Target || !plat::isWindow(m_Target))
        return;
    auto copy = std::make_unique<CardSessionFailure>(std::move(failure));
    // The name comes from m_Request, so an abort must be posted while its request is still in
    // hand. For the cancel reasons callers pass an empty failure, whose kRead then means nothing.
    std::snprintf(copy->session.text, sizeof copy->session.text, "%s", m_Request.sessionName);
    plat::postMessage(m_Target, WM_CARD_ABORTED, reason, reinterpret_cast<plat::LPARAM>(copy.release()),
                      plat::deleteObject<CardSessionFailure>);
}

void CCardManagerWorkerThread::OnDownload(const CardDownloadRequest& request, bool erase)
{
    m_Request = request;
    {
        const std::lock_guard lock(m_CancelledMutex);
        // With cancels of runs 3 and 5 listed and a request of run 5 arriving, 3 is dropped and 5
        // stays, as more requests of run 5 may be queued behind this one.
        std::erase_if(m_Cancelled, [&](CardRun run) { return run < request.run; });
    }
    // Tested after m_Request is set, because both the test and the name in the abort are taken
    // from it.
    if (IsCancelled()) {
        PostAbort(kCardCancelledBeforeStart, {});
        return;
    }
    PostName(WM_CARD_DOWNLOADING, m_Request.sessionName);
    // No percentage equals -1, so the first progress of the new job goes out even if the last job
    // ended on the same figure.
    m_LastProgress = -1;
    const int result = m_Request.outputKind == kCardOutputRaw ? CopyRawSession() : ConvertSession();
    if (result != 0)
        return;
    Post(WM_CARD_DOWNLOAD_DONE, erase ? 1 : 0);
    // Reached only with a committed output, since both functions return 0 only after Commit
    // succeeded. The request carries no file count, so -1 goes in its place.
    if (erase)
        DeleteSession(-1, m_Request.sessionName);
}

void CCardManagerWorkerThread::OnDelete(int expected, const std::string& name)
{
    DeleteSession(expected, name);
}

std::string CCardManagerWorkerThread::PartFileName(const std::string& outputPath, int part)
{
    // A path shorter than 4 characters is not split: the number goes in front of it, "ab" with
    // part 2 giving "-000002ab".
    const std::size_t split = outputPath.size() >= 4 ? outputPath.size() - 4 : 0;
    char number[16];
    std::snprintf(number, sizeof number, "-%06d", part);
    return outputPath.substr(0, split) + number + outputPath.substr(split);
}

bool CCardManagerWorkerThread::ExtractHeaderLines(std::string& header, const char* block, std::size_t length)
{
    // Counting the line ends already held lets the header build up over several blocks. With 16
    // lines in, a block "x\ny\nz" adds just "x\n" and the answer is true.
    int lines = static_cast<int>(std::count(header.begin(), header.end(), '\n'));
    for (std::size_t i = 0; i < length && lines < kHeaderLines; ++i) {
        header += block[i];
        if (block[i] == '\n')
            ++lines;
    }
    return lines >= kHeaderLines;
}

std::size_t CCardManagerWorkerThread::SplitAtLastLineEnd(const char* block, std::size_t length)
{
    // For "a\nbc" the result is 2. An LF byte is never part of a longer UTF-8 character, so a cut
    // here leaves characters whole.
    for (std::size_t i = length; i > 0; --i)
        if (block[i - 1] == '\n')
            return i;
    return 0;
}

int CCardManagerWorkerThread::ConvertSession()
{
    const bool limitOn = ProfileNumber("LimitOutputFileSize", 4) != 0;
    const long limitKb = ProfileNumber("OutputFileSizeLimit", 16);
    const std::uint64_t limit = limitKb > 0 ? static_cast<std::uint64_t>(limitKb) * 1024u : 0;
    // Used for the progress percentage alone: 1000 data bytes are taken as 5400 bytes of text.
    const auto estimate = static_cast<std::uint64_t>(m_Request.dataSize * kTextPerDataByte);
    const char separator = m_Request.outputKind == kCardOutputText ? '\t' : ',';

    const auto fail = [this](SessionOutputFile& out) {
        out.Discard();
        PostAbort(kCardFailed, WriteOrReadFailure(out));
        return 1;
    };
    const auto refused = [this](const SessionOutputFile& out, const std::string& path) {
        PostAbort(kCardFailed, OutputFailure(out, path));
        return 1;
    };
    SessionOutputFile out;
    ReaderGuard reader;
    // The session is opened before the output, so one that cannot be read leaves no new output
    // file behind.
    if (openSessionRange(reader.get(), m_Request.folderPath.c_str(), 0, 0, 0x7FFFFFFF, 0, separator, nullptr) != 0)
        return fail(out);
    reader.SetOpen();
    int part = 0;
    // The number is there even without a size limit: "Jan.csv" is written as "Jan-000000.csv".
    if (const std::string first = PartFileName(m_Request.outputPath, part); !out.Open(first))
        return refused(out, first);

    // Later parts open with the first 17 lines; until they are all in, no
    // part is split, so that every later part gets the whole header.
    std::string header;
    bool headerDone = !limitOn;
    double total = 0;
    std::uint64_t partBytes = 0;
    char block[kBlockSize];
    for (;;) {
        const std::int16_t n = readSessionOutput(reader.get(), block, kBlockSize);
        if (n == 0)
            break;
        if (n < 0)
            return fail(out);
        total += n;
        // The converter's text is the logger's (a byte a character); the
        // file is UTF-8, and its parts are measured and split as written.
        const std::string text = Cp1252ToUtf8({block, static_cast<std::size_t>(n)});
        const char* data = text.data();
        std::size_t length = text.size();
        if (limitOn) {
            if (!headerDone)
                headerDone = ExtractHeaderLines(header, data, length);
            // Counting the header in ends a part early. With a limit of 102400, a header of 900
            // and a block of 1024 bytes, the split comes once partBytes reaches 100476.
            if (headerDone && partBytes + length + header.size() >= limit) {
                // If the last line end is at byte 900 of 1024, the old part gets 900 bytes and the
                // new one its header and the other 124. Without a line end head is 0 and the whole
                // block moves to the new part.
                const std::size_t head = SplitAtLastLineEnd(data, length);
                if (!out.Write(data, head) || !out.Commit())
                    return fail(out);
                ++part;
                if (const std::string next = PartFileName(m_Request.outputPath, part); !out.Open(next))
                    return refused(out, next);
                if (!out.Write(header.data(), header.size()))
                    return fail(out);
                // Only the header so far; the rest of the block is written and counted below, on
                // the same path as an unsplit block.
                partBytes = header.size();
                data += head;
                length -= head;
            }
        }
        if (length > 0 && !out.Write(data, length))
            return fail(out);
        partBytes += length;
        if (IsCancelled()) {
            // The parts written so far stay, the one in hand with them.
            if (!out.Commit())
                out.Discard();
            PostAbort(kCardCancelledConversion, {});
            return 1;
        }
        PostProgress(CardPercent(total, static_cast<double>(estimate)));
    }
    if (!out.Commit())
        return fail(out);
    return 0;
}

int CCardManagerWorkerThread::CopyRawSession()
{
    // AppendFile adds to this over all files, so the percentage is that of the session and not of
    // one file.
    m_BytesCopied = 0;
    SessionOutputFile out;
    if (!out.Open(m_Request.outputPath)) {
        PostAbort(kCardFailed, OutputFailure(out, m_Request.outputPath));
        return 1;
    }
    const int result = AppendSessionFiles(out);
    if (result == 2) {
        // A cancel keeps the files appended so far; a stop may have come
        // in the middle of one, so nothing is kept then.
        if (m_Stop.load() || !out.Commit())
            out.Discard();
        PostAbort(kCardCancelledCopy, {});
        return 1;
    }
    // Files left out for their dates are still on the card: the copy is kept
    // but counts as failed, so that no erase follows.
    const bool kept = (result == 0 || result == 3) && out.Commit();
    if (!kept)
        out.Discard();
    // A copy that was kept gets here only with result 3 and is reported as kLeftOut. Otherwise the
    // output was discarded and its error decides between a write and a read failure.
    if (result != 0 || !kept) {
        CardSessionFailure failure = WriteOrReadFailure(out);
        if (kept) {
            failure.failure = CardFailure::kLeftOut;
            failure.path = m_Request.outputPath;
        }
        PostAbort(kCardFailed, std::move(failure));
        return 1;
    }
    return 0;
}

int CCardManagerWorkerThread::AppendSessionFiles(SessionOutputFile& out)
{
    const std::int64_t now = WallSeconds();
    std::vector<SessionFile> files;
    std::error_code ec;
    for (fs::directory_iterator it(m_Request.folderPath, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (MakeSafeBaseName(name) != name || !it->is_regular_file(typeError))
            continue;
        files.push_back({it->path().string(), LastWriteSeconds(it->path(), now)});
    }
    // A folder that cannot be opened also ends here, as the iterator is then at its end from the
    // start.
    if (files.empty())
        return 1;
    // Files with equal times stay in the order the directory listed them.
    std::stable_sort(files.begin(), files.end(),
                     [](const SessionFile& a, const SessionFile& b) { return a.time < b.time; });
    bool leftOut = false;
    for (const SessionFile& file : files) {
        // With now at 10000, a file stamped 13599 is copied and one stamped 13600 is left out.
        if (file.time >= now + kFutureSlackSeconds) {
            leftOut = true;
            continue;
        }
        if (IsCancelled())
            return 2;
        // AppendFile also returns false when a stop interrupts it, so the flag decides between
        // cancelled and failed.
        if (!AppendFile(file.path, out))
            return m_Stop.load() ? 2 : 1;
    }
    return leftOut ? 3 : 0;
}

bool CCardManagerWorkerThread::AppendFile(const std::string& path, SessionOutputFile& out)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // The card is read in large pieces; the copy still goes block by block.
    std::vector<char> buffer(kReadBufferSize);
    // This must come before the first read, and the buffer must outlive the stream; it does, since
    // the file is closed before the function returns.
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    char block[kBlockSize];
    bool ok = true;
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, file);
        if (got > 0 && !out.Write(block, got)) {
            ok = false;
            break;
        }
        m_BytesCopied += static_cast<double>(got);
        // A short read is the end of the file or an error, and ferror tells which. A file of
        // exactly 2048 bytes takes a third read that returns 0, and an empty file succeeds.
        if (got < sizeof block) {
            ok = std::ferror(file) == 0;
            break;
        }
        if (m_Stop.load()) {
            ok = false;
            break;
        }
        PostProgress(CardPercent(m_BytesCopied, m_Request.dataSize));
    }
    std::fclose(file);
    if (ok)
        PostProgress(CardPercent(m_BytesCopied, m_Request.dataSize));
    return ok;
}

void CCardManagerWorkerThread::DeleteSession(int expected, const std::string& name)
{
    const std::string logFolder = ResolveCardLogFolder(ReadCardDriveLetter()).path;
    PostName(WM_CARD_DELETING, name.c_str());
    m_LastProgress = -1;
    // Stays true when the checks below refuse the folder, so that the window is told the session
    // is still on the card.
    bool incomplete = true;
    std::error_code ec;
    const fs::path folder = fs::path(logFolder) / name;
    // A link is not followed: only what lies in the card's own folder goes.
    if (!logFolder.empty() && IsCardEntryName(name) && !fs::is_symlink(folder, ec)) {
        incomplete = false;
        // The entries are collected before any is removed, because what an iterator shows of a
        // directory changing under it is unspecified.
        std::vector<fs::path> files;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string file = it->path().filename().string();
            if (file.empty() || file[0] == '.')
                incomplete = true;
            else
                files.push_back(it->path());
        }
        int handled = 0;
        for (const fs::path& file : files) {
            // Only a stop ends an erase early; the cancelled runs are not consulted here.
            if (m_Stop.load()) {
                incomplete = true;
                break;
            }
            std::error_code removeError;
            // remove is not recursive, so a subfolder with content stays and marks the erase
            // incomplete.
            if (!fs::remove(file, removeError) || removeError)
                incomplete = true;
            PostProgress(CardPercent(handled, expected));
            ++handled;
        }
        // rmdir, not remove: an entry that is a plain file is not a session
        // folder to take away.
        if (::rmdir(folder.c_str()) != 0)
            incomplete = true;
    }
    Post(WM_CARD_DELETE_DONE, incomplete ? 1 : 0);
}
