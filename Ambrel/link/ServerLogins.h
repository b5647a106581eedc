#pragma once
// The names and passwords of the session, one for each web server (scheme,
// host and port), in memory alone and never written or shown: the one
// memory of every road that asks a web server (HttpGet.h), the browser
// view's pages, links, pictures and redirects and the comms window's
// settings, pages and pictures alike. A login given with an address (typed,
// a link's own, handed to the comms window with its server) goes with that
// address's requests, and is kept once its server answers one of them with
// anything but a refusal (Answered: the one rule of every road); a login
// kept is set, as each request to its server starts, on one that carries
// none of its own. A 401 to a request that carried the login kept lets it
// go, unless another has been kept for that server since, so that no later
// request sends a login its server has refused; a given login refused
// leaves the one kept as it was.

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

    // Keeps the login url carries (its user information, as its request
    // sent it) for its server; nothing for an address without one.
    void Keep(const QUrl& url);
    // url as its request starts: an http or https address without a login
    // of its own takes the one kept for its server.
    QUrl Asking(QUrl url) const;
    // A 401 answered a request of url, which carried its login: that login
    // is let go where it is still the one kept for the server.
    void Refused(const QUrl& url);
    // The final reply's status came to a request of url, which carried its
    // login, one given with the address where `given`: a 401 refused it
    // (Refused); any other status keeps a given login for the server.
    void Answered(const QUrl& url, int status, bool given);

private:
    std::map<QString, QString> m_Logins;
};
