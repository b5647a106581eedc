#pragma once
// One GET of the browser view (a page or a picture), on the road of every
// byte Ambrel takes from a web server (HttpGet.h: libcurl, its connections
// kept for the next page), bounded as the comms window's downloads are: a body past CHttpDownload::kSizeLimitBytes
// (or announced so), a transfer still under way after
// CHttpDownload::kTimeLimitMs, or silent for CHttpDownload::kSilenceLimitMs,
// ends it. Destroying it closes the connection at once. The body is kept
// here as it comes; an owner that bounds the memory of several transfers
// together is asked before each piece is kept. A refusal (a status of 400
// and more) fails, its body unread; a 401 says a login is needed, naming
// the server's realm. A redirect (a 3xx with a Location) ends
// the transfer at its head, for its owner to follow, unless the owner lets
// it follow redirects itself: then each step within the web that is no less
// safe (http to http or https, https to https) is taken, up to that many.
// An https address goes over TLS, its server's certificate verified
// (HttpGet.h). Each request, each step of a redirect too, carries the
// address's own login, or else the one the session keeps for its server as
// it starts; a 401 to it lets that go (ServerLogins.h).

#include "HttpGet.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class CServerLogins;

class CBrowserTransfer {
public:
    enum class End {
        Done,           // the reply is whole, or its head is the answer (a redirect)
        Failed,         // Error() says why
        PastSizeLimit,  // more than CHttpDownload::kSizeLimitBytes, or announced so
        PastTimeLimit,  // still under way after CHttpDownload::kTimeLimitMs
        Silent,         // nothing for CHttpDownload::kSilenceLimitMs
        OverMemory,     // the owner would not keep more
    };
    // The redirects followed for one address, a page's or a picture's.
    static constexpr int kRedirectLimit = 20;
    // May the transfer keep `bytes` more? Null: it may, up to the size limit.
    using Take = std::function<bool(qint64 bytes)>;
    using Finished = std::function<void(CBrowserTransfer& transfer, End end)>;

    // Starts the GET of an http or https address, following at most
    // `redirects` redirects itself; finished gets the end once, later, on
    // this thread (never from inside a call of this object), and may destroy it.
    // Destroying it first abandons the transfer without calling finished.
    // logins: the session's; null: the address's own alone. loginGiven: the
    // address's own login was given with it (typed, a link's), kept for its
    // server once the server answers it with anything but a refusal.
    CBrowserTransfer(const QUrl& url, int redirects, Take take, Finished finished,
                     std::shared_ptr<CServerLogins> logins, bool loginGiven = false);
    ~CBrowserTransfer();
    CBrowserTransfer(const CBrowserTransfer&) = delete;
    CBrowserTransfer& operator=(const CBrowserTransfer&) = delete;

    // The address the reply came from (the last redirect's), with its own
    // login and never the session's.
    const QUrl& Url() const { return m_Url; }
    // The reply's status; 0 without one.
    int Status() const;
    // The reply's first header field of that name (any case); empty without.
    QByteArray Field(std::string_view name) const;
    // Why a transfer Failed.
    const QString& Error() const { return m_Error; }
    // The body bytes kept so far.
    qint64 Held() const { return m_Held; }
    QByteArray TakeBody();

private:
    void Start();
    // What the reply's head says: read its body or not.
    bool TakeHead() const;
    bool Keep(std::string_view bytes);
    void OnEnd(CHttpGet::End end);
    // What a 401 asks of the user, naming the server's realm.
    QString LoginAsked() const;
    // The address a redirect sends on to; empty when the reply is none.
    QUrl RedirectTarget() const;

    QUrl m_Url;
    int m_RedirectsLeft = 0;
    std::shared_ptr<CServerLogins> m_Logins;
    bool m_LoginGiven = false;
    Take m_Take;
    Finished m_Finished;
    // The body in the pieces it came in, joined once it is taken: a body
    // grown piece by piece would be copied whole at each.
    std::vector<QByteArray> m_Body;
    qint64 m_Held = 0;
    QString m_Error;
    std::unique_ptr<CHttpGet> m_Get;
};
