#pragma once
// The names and passwords of the session, one for each web server (scheme,
// host and port), in memory alone and never written or shown: the one
// memory of every road that asks a web server (HttpGet.h), the browser
// view's pages, links, pictures and redirects and the comms window's
// settings, pages and pictures alike. A login kept is set, as each request
// to its server starts, on one that carries none of its own.
//
// A login given with an address (typed, a link's own, handed to the comms
// window with its server) goes with that address's requests, and is kept
// once its server answers one of them with anything but a refusal
// (Answered: the one rule of every road). Such an answer does not judge
// it: a server answers a page it does not guard, one it does not have or a
// redirect alike whatever login comes. So a login kept in place of another
// is kept on trial, the one it replaced beside it: the newest login the
// server answered without refusing, so that a login mistyped with such a
// page costs nothing that was taken, however many were given before it. A
// 401 to a request that carried the one on trial gives the one beside back,
// and the requests after carry that. Only a refusal judges a login: the
// trial lasts until either is refused, or the one beside is given again
// and answered. A login replaced and never refused is held beside the one
// that replaced it alone: once that is replaced in turn, it is let go,
// never sent again in place of a later one.
//
// A login that a redirect names is no login given: it goes with that
// request alone, and is never kept (the owner asks with none given).
//
// A 401 to a request that carried a login lets it go wherever it is kept
// (a refused one on trial gives the one beside back), so that no later
// request sends a login its server has refused; a login given and refused
// at once leaves what is kept as it was.

#include <QString>
#include <QUrl>

#include <map>

// An http or https address: one a web server is asked by (QUrl keeps the
// scheme in lower case).
bool IsWebAddress(const QUrl& url);

class CServerLogins {
public:
    // The web server of an address: scheme, host and port, the scheme's own
    // port written out ("http://10.0.0.5:80").
    static QString ServerOf(const QUrl& url);

    // A login given with url (its user information, as its request sent
    // it) is kept for its server, as an answer that does not refuse it
    // keeps it; nothing for an address without one.
    void Keep(const QUrl& url);
    // url as its request starts: an http or https address without a login
    // of its own takes the one kept for its server.
    QUrl Asking(QUrl url) const;
    // The login url carries is the one kept for its server on trial: given
    // with an address, kept in place of another, and not refused yet; a
    // refusal of it is told as of a login given with the address.
    bool IsOnTrial(const QUrl& url) const;
    // A 401 answered a request of url, which carried its login: that login
    // is let go wherever it is kept for the server. True where that gave
    // back the login beside it, which the server took before: the requests
    // after carry it.
    bool Refused(const QUrl& url);
    // The final reply's status came to a request of url, which carried its
    // login, one given with the address where `given`: a 401 refused it
    // (Refused, whose answer it gives); any other status keeps a given login
    // for the server (Keep).
    bool Answered(const QUrl& url, int status, bool given);

private:
    struct Logins {
        QString kept;
        // The login the one kept replaced (the newest the server answered
        // without refusing), while that one is on trial.
        QString before;
    };
    std::map<QString, Logins> m_Logins;
};
