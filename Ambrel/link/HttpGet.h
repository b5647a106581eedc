#pragma once
// One HTTP GET on a TCP socket of Qt Network while the GUI thread goes on,
// the road of every byte Ambrel takes from a web server: the comms
// window's downloads (HttpDownload.h) and the browser view's pages and
// pictures. The request goes out exactly once: Qt's HTTP layer sends a GET
// again by itself when the server closes early, and reads a chunk of a
// chunked body whole, however large its size line says it is, so the
// request is our own ("Connection: close") and the reply is read by
// CHttpReplyReader (HttpReplyReader.h) from the socket in pieces of at most
// kReadPieceBytes, each checked against the limits as it is read. The
// owner is told the final reply's head once, and says whether its body is
// wanted; then gets the body as it comes. No redirect is followed.
//
// However the server sends, a transfer is bounded: a body larger than
// kSizeLimitBytes (or announced so), a transfer still under way after
// kTimeLimitMs or one that receives nothing for kSilenceLimitMs ends, the
// two times time-outs on the platform clock (which a test's move of timers
// alone never passes). A socket error, a reply that cannot be read, and a
// reset by the server end it too: only the server's orderly close ends a
// body that runs up to the close. Destroying the object closes the
// connection at once.
//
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
#include <string_view>

class QTcpSocket;

namespace plat::ui {
class ClockTimer;
}

class CHttpGet {
public:
    static constexpr std::uint32_t kSilenceLimitMs = 30000;
    // The largest body a transfer takes, and the longest it may run (on
    // the platform clock). A logger serves page files, pictures and its
    // "/settings.cgi" of kilobytes; the pictures of a net together stay
    // below 1.5 MB. Ten minutes bring such a picture even at 2.6 KB/s.
    static constexpr std::int64_t kSizeLimitBytes = 16 * 1024 * 1024;
    static constexpr std::uint32_t kTimeLimitMs = 10 * 60 * 1000;
    // Bytes the socket may hold before they are read: with the piece being
    // read, the memory a transfer takes besides the body its owner keeps.
    static constexpr std::int64_t kReadBufferBytes = 256 * 1024;
    static constexpr std::int64_t kReadPieceBytes = 64 * 1024;

    enum class End {
        Whole,          // the reply is whole, or its head was all its owner wanted
        Broken,         // no connection, cut, reset, or a reply that cannot be read: GetError says why
        BadAddress,     // not an http URL whose path and query are written in ASCII; nothing was sent
        PastSizeLimit,  // a body past kSizeLimitBytes, or announced so
        PastTimeLimit,  // still under way after kTimeLimitMs
        Silent,         // nothing came for kSilenceLimitMs
        NotTaken,       // the owner would take no more of the body
    };

    // The request's media types (its Accept field) and the program's name
    // (its User-Agent).
    struct Asking {
        std::string_view accept;
        std::string_view agent;
    };
    // Told once the final reply's head is read (GetReply): true to read its
    // body, false to end the transfer there, Whole.
    using Head = std::function<bool(const CHttpReplyReader& reply)>;
    // The next bytes of the body; false to end the transfer, NotTaken.
    using Body = std::function<bool(std::string_view bytes)>;
    using Done = std::function<void(End end)>;

    // Starts the GET; done gets the end once, later, on this thread (not
    // from inside a call of this object), and may destroy the object.
    // Destroying it first abandons the transfer without calling done. The
    // head and body calls come from the socket's events: they must not
    // destroy it.
    CHttpGet(const std::string& url, Asking asking, Head head, Body body, Done done);
    ~CHttpGet();
    CHttpGet(const CHttpGet&) = delete;
    CHttpGet& operator=(const CHttpGet&) = delete;

    // The reply as read so far: its status and fields once it has a head.
    const CHttpReplyReader& GetReply() const { return m_Reply; }
    // Why a transfer Broken ended, for the user; empty for any other.
    const std::string& GetError() const { return m_Error; }
    // Body bytes taken by the owner so far.
    std::int64_t GetBodyBytes() const { return m_BodyBytes; }

private:
    void OnConnected();
    void OnReadyRead();
    void OnClosed();
    void OnSocketError(QAbstractSocket::SocketError error);
    // The server closed the connection with its FIN, not a reset.
    bool ClosedInOrder() const;
    void LetGoOfConnection();
    // Acts on what the reader holds: the head told, body bytes handed on,
    // the end of the reply.
    void FollowReply();
    void Break(std::string why);
    void Finish(End end);

    Head m_Head;
    Body m_Body;
    Done m_Done;
    QByteArray m_Request;
    std::unique_ptr<QTcpSocket> m_Socket;
    // Our own descriptor of the connection, once it is made; -1 before and after.
    int m_Connection = -1;
    std::unique_ptr<plat::ui::ClockTimer> m_Silence;
    std::unique_ptr<plat::ui::ClockTimer> m_TimeLimit;
    CHttpReplyReader m_Reply;
    QByteArray m_Piece;
    std::string m_Error;
    std::int64_t m_BodyBytes = 0;
    bool m_HeadTold = false;
    bool m_Finished = false;
    // Expires with the object: an end still on its way is then dropped.
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};
