#pragma once
// One HTTP GET into a local file, on a TCP socket of Qt Network while the
// GUI thread goes on. The request goes out exactly once: Qt's HTTP layer
// sends a GET again by itself when the server closes early, and offers no
// way to forbid it, so the downloader sends its one request itself
// ("Connection: close") and has the reply read by CHttpReplyReader
// (HttpReplyReader.h). The body is written as it arrives under a temporary
// name in the file's folder and renamed to the file's name when it is
// complete, so a refused, failed or cut transfer leaves nothing under that
// name. No redirect is followed. A transfer that receives nothing for 30
// seconds on the platform clock ends as a transport failure (the silence
// and the time limit below are time-outs on the clock, which a test's move
// of timers alone never passes); so does one
// that a socket error or a reset by the server ends: only the server's
// orderly close ends a body that runs up to the close. However the server
// sends it, a download is bounded: a body larger than kSizeLimitBytes (or
// announced so) and a transfer still under way after kTimeLimitMs fail
// too, their temporary file gone, so that a broken or hostile server can
// neither fill the disk nor hold a download for ever by trickling; their
// results name the limit passed.
// "loopback" is dialled as this machine (DialledHost.h). The URL's path and
// query are written in ASCII, escapes and all, and go on the request as
// written: the sender says what bytes a name is (a logger's, in its code
// page: LoggerAddress.h). Its host may be written in any script: it is
// dialled and named by its ASCII form (IDNA).

#include "HttpReplyReader.h"

#include <QAbstractSocket>
#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QTcpSocket;
class QTemporaryFile;

namespace plat::ui {
class ClockTimer;
}

// Results of a download.
constexpr int kDownloadWritten = 0;
// Not an HTTP URL whose path and query are written in ASCII, 401, or any
// status but 200 and 404 (redirects included).
constexpr int kDownloadRefused = 4;
constexpr int kDownloadNotFound = 6;
// The transfer failed: no connection, cut, silent too long, a reply that is
// not HTTP/1.x or whose body cannot be read, or the file could not be
// written. A refusal or 404 whose body could not be read still tells its
// status.
constexpr int kDownloadBroken = -1;
// The body passed CHttpDownload::kSizeLimitBytes (or was announced past
// it); the transfer was still under way after CHttpDownload::kTimeLimitMs.
constexpr int kDownloadPastSizeLimit = -2;
constexpr int kDownloadPastTimeLimit = -3;

// The limit a result past one names, as a clause for the user ("it is
// larger than 16 MB, the most a download may take"); empty for any other.
std::string DownloadLimitPassed(int result);

class CHttpDownload {
public:
    static constexpr std::uint32_t kSilenceLimitMs = 30000;
    // The largest body a download takes, and the longest it may run (on
    // the platform clock). A logger serves page files, pictures and its
    // "/settings.cgi" of kilobytes; the pictures of a net together stay
    // below 1.5 MB. Ten minutes bring such a picture even at 2.6 KB/s.
    static constexpr std::int64_t kSizeLimitBytes = 16 * 1024 * 1024;
    static constexpr std::uint32_t kTimeLimitMs = 10 * 60 * 1000;
    // Body bytes the socket may hold before they are written out: the
    // memory a transfer takes, whatever the size of the file.
    static constexpr std::int64_t kReadBufferBytes = 256 * 1024;

    using Done = std::function<void(int result)>;

    // Starts the GET; done gets the result once, later, on this thread (not
    // from inside the constructor). Destroying the object first abandons the
    // transfer without calling done.
    CHttpDownload(const std::string& url, const std::string& localPath, Done done);
    ~CHttpDownload();
    CHttpDownload(const CHttpDownload&) = delete;
    CHttpDownload& operator=(const CHttpDownload&) = delete;

    // Body bytes written so far.
    std::int64_t GetWritten() const { return m_Written; }

private:
    void OnConnected();
    void OnReadyRead();
    void OnClosed();
    void OnSocketError(QAbstractSocket::SocketError error);
    // The server closed the connection with its FIN, not a reset.
    bool ClosedInOrder() const;
    void LetGoOfConnection();
    void OnSilence();
    void OnTimeLimit();
    // Acts on what the reader holds: a refusal told by its status, body
    // bytes written, the end of the reply.
    void FollowReply();
    // kDownloadWritten, or why the bytes could not be.
    int WriteBody(const std::string& bytes);
    bool OpenFile();
    // The temporary file under the file's name; false when it cannot be.
    bool CommitFile();
    void Finish(int result);

    std::string m_LocalPath;
    Done m_Done;
    QByteArray m_Request;
    std::unique_ptr<QTcpSocket> m_Socket;
    // Our own descriptor of the connection, once it is made; -1 before and after.
    int m_Connection = -1;
    std::unique_ptr<QTemporaryFile> m_File;
    std::unique_ptr<plat::ui::ClockTimer> m_Silence;
    std::unique_ptr<plat::ui::ClockTimer> m_TimeLimit;
    CHttpReplyReader m_Reply;
    std::int64_t m_Written = 0;
    bool m_Finished = false;
    // Expires with the object: a result still on its way is then dropped.
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};
