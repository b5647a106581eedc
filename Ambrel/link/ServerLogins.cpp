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
    const QString login = url.userInfo(QUrl::FullyEncoded);
    if (login.isEmpty() || !IsWebAddress(url))
        return;
    Logins& logins = m_Logins[ServerOf(url)];
    if (logins.kept == login)
        return;
    // The one beside given back ends the trial; else the one kept, which the
    // server answered last without refusing, goes beside the new one, in
    // place of any older one.
    logins.before = logins.before == login ? QString() : logins.kept;
    logins.kept = login;
}

QUrl CServerLogins::Asking(QUrl url) const
{
    if (!IsWebAddress(url) || !url.userInfo().isEmpty())
        return url;
    if (const auto kept = m_Logins.find(ServerOf(url)); kept != m_Logins.end())
        url.setUserInfo(kept->second.kept, QUrl::StrictMode);
    return url;
}

bool CServerLogins::IsOnTrial(const QUrl& url) const
{
    const QString login = url.userInfo(QUrl::FullyEncoded);
    const auto kept = IsWebAddress(url) ? m_Logins.find(ServerOf(url)) : m_Logins.end();
    return !login.isEmpty() && kept != m_Logins.end() && kept->second.kept == login && !kept->second.before.isEmpty();
}

bool CServerLogins::Refused(const QUrl& url)
{
    const QString login = url.userInfo(QUrl::FullyEncoded);
    const auto logins = m_Logins.find(ServerOf(url));
    if (login.isEmpty() || logins == m_Logins.end())
        return false;
    // Refused beside the one on trial (a late answer to an earlier request),
    // it goes alone; refused as the one kept, the one beside comes back.
    bool back = false;
    if (logins->second.before == login) {
        logins->second.before.clear();
    } else if (logins->second.kept == login) {
        back = !logins->second.before.isEmpty();
        logins->second.kept = logins->second.before;
        logins->second.before.clear();
    }
    if (logins->second.kept.isEmpty())
        m_Logins.erase(logins);
    return back;
}

bool CServerLogins::Answered(const QUrl& url, int status, bool given)
{
    if (status == 401)
        return Refused(url);
    if (given)
        Keep(url);
    return false;
}
