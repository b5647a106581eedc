#pragma once
// One HTTP GET through libcurl while the GUI thread goes on (WebRoad.h,
// curl's multi interface run from Qt's event loop), the road of every byte
// Ambrel takes from a web server: the comms window's downloads
// (HttpDownload.h) and the browser view's pages and pictures. The owner is
// told the final reply's head once, and says whether its body is wanted;
// then gets the body as it comes, decoded (gzip, deflate, whatever curl
// decodes: the request offers them). No redirect is followed.
//
// curl brings what a web client needs: the environment's proxies
// ("http_proxy", "https_proxy", "no_proxy", as curl reads them; one that
// fails is told as the proxy's, IsProxyFailure), cookies
// kept in memory for the session and sent back (one share for every
// transfer), credentials set on the address (user:password@, escaped by
// QUrl's setters: LoginUrl.h) sent with
// that request alone, or else those the session keeps for its server, where
// the owner gives the session's logins (ServerLogins.h: taken as the request
// starts, let go as a 401 to it is read, the one it replaced given back
// where it was kept on trial; a login given with the address kept as any
// other status is read, on trial where it replaces another; one the owner
// does not say was given, a redirect's, never kept), header lines
// ended by LF alone, and connections kept for the next page. A transfer
// that must never be sent twice (Asking::own, a logger's download, which it
// counts: curl sends a request again on a reused connection found dead)
// takes a connection of its own, closed once it ends.
//
// However the server sends, a transfer is bounded: a body past
// kSizeLimitBytes as it is decoded (or a length announced past it), a
// transfer still under way after kTimeLimitMs or one that receives nothing
// for kSilenceLimitMs ends, the two times time-outs on the platform clock
// (which a test's move of timers alone never passes). Only http and https
// are spoken, HTTP/1.1 alone. A socket error, a reply curl cannot read (a
// line of its head past curl's CURL_MAX_HTTP_HEADER, 100 KB, among them,
// told as such) and a body cut short end it too. Destroying the object ends the transfer and
// closes its connection at once, never to be used again.
//
// "loopback" is dialled as this machine (DialledHost.h). The URL's path and
// query are written in ASCII, escapes and all, and go on the request as
// written: the sender says what bytes a name is (a logger's, in its code
// page: LoggerAddress.h). Its host may be written in any script: it is
// dialled and named by its ASCII form (IDNA).
//
// An https address, where the owner asks for one (the browser view; a
// logger serves http alone), goes over TLS, the server's certificate
// verified against this computer's trusted authorities (or the file or
// folder that "SSL_CERT_FILE" or "SSL_CERT_DIR" names, as OpenSSL's tools
// read them) for the host the address names: a certificate that fails ends
// the transfer Broken, naming why, before the request is sent.

#include <curl/curl.h>

#include <QPointer>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CServerLogins;
class CWebRoad;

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
    // curl's receive buffer: with the piece it decodes, the memory a
    // transfer takes besides the body its owner keeps.
    static constexpr std::int64_t kReadBufferBytes = 64 * 1024;
    // The most of a body taken as sent at one turn of the event loop; one
    // that curl decodes is taken whole, up to the size limit.
    static constexpr std::int64_t kTurnBytes = 4 * kReadBufferBytes;

    enum class End {
        Whole,          // the reply is whole, or its head was all its owner wanted
        Broken,         // no connection, cut, reset, or a reply that cannot be read: GetError says why
        BadAddress,     // not an http URL (nor https, where asked) whose path and query are in ASCII;
                        // nothing was sent
        PastSizeLimit,  // a body past kSizeLimitBytes, or announced so
        PastTimeLimit,  // still under way after kTimeLimitMs
        Silent,         // nothing came for kSilenceLimitMs
        NotTaken,       // the owner would take no more of the body
    };

    // The request's media types (its Accept field), the program's name (its
    // User-Agent), whether an https address may be asked for, whether
    // the request goes on a connection of its own, the session's logins
    // (null: the address's own alone), and whether a login of the address's
    // own was given with it (a typed address's, a link's, one handed to the
    // comms window), to be kept once its server answers (ServerLogins.h).
    struct Asking {
        std::string_view accept;
        std::string_view agent;
        bool https = false;
        bool own = false;
        std::shared_ptr<CServerLogins> logins;
        bool loginGiven = false;
    };
    // Told once the final reply's head is read: true to read its body,
    // false to end the transfer there, Whole.
    using Head = std::function<bool(const CHttpGet& get)>;
    // The next bytes of the body; false to end the transfer, NotTaken.
    using Body = std::function<bool(std::string_view bytes)>;
    using Done = std::function<void(End end)>;

    // Starts the GET; done gets the end once, later, on this thread (not
    // from inside a call of this object), and may destroy the object.
    // Destroying it first abandons the transfer without calling done. The
    // head and body calls come from curl's callbacks: they must not
    // destroy it.
    CHttpGet(const std::string& url, Asking asking, Head head, Body body, Done done);
    ~CHttpGet();
    CHttpGet(const CHttpGet&) = delete;
    CHttpGet& operator=(const CHttpGet&) = delete;

    // The final reply's status, 0 before its head.
    int GetStatus() const { return m_Status; }
    // Its first header field of that name (any case); none without.
    std::optional<std::string> GetField(std::string_view name) const;
    // Why a transfer Broken ended, for the user, a sentence from its
    // capital (curl's words too); empty for any other.
    const std::string& GetError() const { return m_Error; }
    // It ended Broken at the environment's proxy: its name could not be
    // resolved, no connection to it could be made, or it refused the
    // tunnel. GetError names the variable that names it, and why.
    bool IsProxyFailure() const { return m_ProxyFailed; }
    // Body bytes taken by the owner so far.
    std::int64_t GetBodyBytes() const { return m_BodyBytes; }
    // The request carried a login, its address's own or the session's.
    bool SentLogin() const { return !m_Asked.userInfo().isEmpty(); }
    // It carried a login given with an address: its own (Asking::loginGiven),
    // or the one kept for its server on trial (ServerLogins.h).
    bool SentGivenLogin() const { return m_LoginGiven || m_LoginOnTrial; }
    // Its 401 gave back the login the server took before the one it
    // refused: the requests after carry that (ServerLogins.h).
    bool GaveLoginBack() const { return m_LoginBack; }

private:
    friend class CWebRoad;
    // From the road: bytes came on the transfer's connection; the transfer ended.
    void OnReceiving();
    void OnEnded(CURLcode code);
    static std::size_t OnHeaderLine(char* bytes, std::size_t size, std::size_t count, void* get);
    static std::size_t OnBodyBytes(char* bytes, std::size_t size, std::size_t count, void* get);
    static int OnCurlText(CURL* easy, curl_infotype type, char* text, std::size_t size, void* get);
    bool TakeHeaderLine(std::string_view line);
    // The bytes taken, 0 to end the transfer, or curl's word for a pause.
    std::size_t TakeBody(std::string_view bytes);
    // Goes on after a pause of the body.
    void Resume();
    void Break(std::string why);
    void Finish(End end);
    void LetGoOfTransfer();

    Head m_Head;
    Body m_Body;
    Done m_Done;
    // The session's logins, and the address as asked, with the login it carried.
    std::shared_ptr<CServerLogins> m_Logins;
    QUrl m_Asked;
    bool m_LoginGiven = false;
    bool m_LoginOnTrial = false;
    bool m_LoginBack = false;
    CURL* m_Easy = nullptr;
    QPointer<CWebRoad> m_Road;
    curl_slist* m_Fields = nullptr;
    char m_CurlError[CURL_ERROR_SIZE] = {};
    std::unique_ptr<plat::ui::ClockTimer> m_Silence;
    std::unique_ptr<plat::ui::ClockTimer> m_TimeLimit;
    // The reply's head as its lines come; a reply before the final one
    // (1xx) is passed over.
    int m_Status = 0;
    std::vector<std::pair<std::string, std::string>> m_HeadFields;
    // How the transfer ends where a callback of ours ended it.
    std::optional<End> m_EndedBy;
    std::string m_Error;
    // The environment's variable that named the proxy curl took; empty for
    // a transfer that takes none.
    std::string m_ProxyVariable;
    bool m_ProxyFailed = false;
    std::int64_t m_BodyBytes = 0;
    std::int64_t m_TakenThisTurn = 0;
    bool m_Paused = false;
    // The body comes decoded (its head names a content coding): never paused.
    bool m_Decoded = false;
    bool m_HeadTold = false;
    bool m_Finished = false;
    // Expires with the object: an end still on its way is then dropped.
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};
