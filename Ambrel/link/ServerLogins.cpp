#include "ServerLogins.h"

bool IsWebAddress(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

QString CServerLogins::ServerOf(const QUrl& url)
{
    return url.scheme() + QLatin1String("://") + url.host(QUrl::FullyEncoded) + QLatin1Char(':') +
           QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
}

void CServerLogins::Keep(const QUrl& url)
{
    if (const QString login = url.userInfo(QUrl::FullyEncoded); !login.isEmpty() && IsWebAddress(url))
        m_Logins[ServerOf(url)] = login;
}

QUrl CServerLogins::Asking(QUrl url) const
{
    if (!IsWebAddress(url) || !url.userInfo().isEmpty())
        return url;
    if (const auto kept = m_Logins.find(ServerOf(url)); kept != m_Logins.end())
        url.setUserInfo(kept->second, QUrl::StrictMode);
    return url;
}

void CServerLogins::Refused(const QUrl& url)
{
    // A login refused since replaced is not the one let go.
    const auto kept = m_Logins.find(ServerOf(url));
    if (kept != m_Logins.end() && kept->second == url.userInfo(QUrl::FullyEncoded))
        m_Logins.erase(kept);
}

void CServerLogins::Answered(const QUrl& url, int status, bool given)
{
    if (status == 401)
        Refused(url);
    else if (given)
        Keep(url);
}
