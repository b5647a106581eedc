/*
 * Runs one GET at a time for its owner and turns what came of it into one end. Start hands
 * CHttpGet three callbacks: TakeHead judges the head, Keep stores the body in pieces, OnEnd
 * settles the result. A followed redirect loops from OnEnd back to Start with a new address, so
 * Status and Field tell of the latest GET. The body pieces wait in m_Body, with m_Held as their
 * sum, until TakeBody joins them.
 */
#include "BrowserTransfer.h"

#include <utility>

namespace {

// An empty address has no scheme and gives false, so OnEnd can pass RedirectTarget's answer here
// without first asking whether the reply is a redirect.
bool NoLessSafe(const QUrl& from, const QUrl& to)
{
    const QString scheme = to.scheme();
    return scheme == QLatin1String("https") ||
           (scheme == QLatin1String("http") && from.scheme() == QLatin1String("http"));
}

}  // namespace

CBrowserTransfer::CBrowserTransfer(const QUrl& url, int redirects, Take take, Finished finished,
                                   std::shared_ptr<CServerLogins> logins, bool loginGiven)
    : m_Url(url),
      m_RedirectsLeft(redirects),
      m_Logins(std::move(logins)),
      m_LoginGiven(loginGiven),
      m_Take(std::move(take)),
      m_Finished(std::move(finished))
{
    Start();
}

// The connection closes with the GET.
CBrowserTransfer::~CBrowserTransfer() = default;

void CBrowserTransfer::Start()
{
    // The fragment is for the reader of the page, not the server, so it is left out of the
    // request; m_Url keeps it. The callbacks hold this object's bare pointer: m_Get is the last
    // member declared and so the first destroyed, before anything they use.
    m_Get = std::make_unique<CHttpGet>(
        m_Url.toString(QUrl::FullyEncoded | QUrl::RemoveFragment).toStdString(),
        CHttpGet::Asking{
            .accept = "*/*", .agent = "Ambrel", .https = true, .logins = m_Logins, .loginGiven = m_LoginGiven},
        [this](const CHttpGet&) { return TakeHead(); },
        [this](std::string_view bytes) { return Keep(bytes); }, [this](CHttpGet::End end) { OnEnd(end); });
}

int CBrowserTransfer::Status() const
{
    return m_Get->GetStatus();
}

QByteArray CBrowserTransfer::Field(std::string_view name) const
{
    const std::optional<std::string> value = m_Get->GetField(name);
    return value ? QByteArray::fromStdString(*value) : QByteArray();
}

// Hands the body over: a second call gives an empty array, and Held() falls to 0.
QByteArray CBrowserTransfer::TakeBody()
{
    QByteArray body;
    body.reserve(m_Held);
    for (const QByteArray& piece : m_Body)
        body += piece;
    m_Body.clear();
    m_Held = 0;
    return body;
}

bool CBrowserTransfer::TakeHead() const
{
    // A refusal's body is not shown, nor a redirect's.
    return Status() < 400 && RedirectTarget().isEmpty();
}

bool CBrowserTransfer::Keep(std::string_view bytes)
{
    const auto size = static_cast<qint64>(bytes.size());
    // Asked before the piece is stored, so m_Held counts kept bytes alone. False ends the GET as
    // NotTaken, which OnEnd tells as OverMemory.
    if (m_Take && !m_Take(size))
        return false;
    m_Body.emplace_back(bytes.data(), size);
    m_Held += size;
    return true;
}

QString CBrowserTransfer::LoginAsked() const
{
    // The realm of the server's challenge ("Basic realm=\"Plant\""), as the user knows it.
    const QByteArray challenge = Field("WWW-Authenticate");
    // Lowered for the search alone; the positions stay the same, so the realm is cut from the
    // challenge in its own case. For Basic realm="Plant", at is 6 and the value starts at 12, with
    // its quote. A value without its closing quote is taken to the end.
    const qsizetype at = challenge.toLower().indexOf("realm=");
    QString realm;
    if (at >= 0) {
        QByteArray value = challenge.mid(at + 6).trimmed();
        if (value.startsWith('"'))
            value = value.mid(1, value.indexOf('"', 1) < 0 ? -1 : value.indexOf('"', 1) - 1);
        else
            value = value.left(value.indexOf(',') < 0 ? value.size() : value.indexOf(','));
        realm = QString::fromUtf8(value);
    }
    const QString where = realm.isEmpty() ? QString() : QStringLiteral(" for \u201C%1\u201D").arg(realm);
    // A login on trial refused gives back the one the server took before.
    if (m_Get->GaveLoginBack())
        return QStringLiteral("The server refused the user name and password given%1; those it took before are sent "
                              "again: load the page again as it is.")
            .arg(where);
    if (m_Get->SentLogin())
        return QStringLiteral("The server refused the user name and password given%1.").arg(where);
    // A port below 0 means the address names none, and the example address then shows the host
    // alone.
    const QString server = m_Url.port() < 0 ? m_Url.host() : m_Url.host() + QLatin1Char(':') + QString::number(m_Url.port());
    return QStringLiteral("This page needs a login: the server asks for a user name and password%1. Give them in "
                          "the address, as %2://name:password@%3/.")
        .arg(where, m_Url.scheme(), server);
}

QUrl CBrowserTransfer::RedirectTarget() const
{
    const QByteArray location = Field("Location");
    const int status = Status();
    if (status < 300 || status >= 400 || location.isEmpty())
        return {};
    return m_Url.resolved(QUrl::fromEncoded(location));
}

void CBrowserTransfer::OnEnd(CHttpGet::End end)
{
    // Failed unless a case below says otherwise; those that leave it so set m_Error.
    End told = End::Failed;
    switch (end) {
    case CHttpGet::End::Whole:
        if (Status() == 401) {
            m_Error = LoginAsked();
            break;
        }
        if (Status() >= 400) {
            m_Error = QStringLiteral("The server answered with status %1.").arg(Status());
            break;
        }
        // A redirect within the web that is no less safe (http to http or
        // https, https to https), taken here while the owner lets it; any
        // other is the owner's answer.
        if (const QUrl next = RedirectTarget(); m_RedirectsLeft > 0 && NoLessSafe(m_Url, next)) {
            // No body needs clearing before the next GET, as TakeHead declined the redirect's.
            // With none left, the next redirect ends as Done with its 3xx status, which the owner
            // must look at.
            --m_RedirectsLeft;
            m_Url = next;
            Start();
            return;
        }
        told = End::Done;
        break;
    case CHttpGet::End::Broken: m_Error = QString::fromStdString(m_Get->GetError()); break;
    case CHttpGet::End::BadAddress:
        m_Error = QStringLiteral("It is not an http or https address that can be asked for.");
        break;
    case CHttpGet::End::PastSizeLimit: told = End::PastSizeLimit; break;
    case CHttpGet::End::PastTimeLimit: told = End::PastTimeLimit; break;
    case CHttpGet::End::Silent: told = End::Silent; break;
    case CHttpGet::End::NotTaken: told = End::OverMemory; break;
    }
    // Told from the GET's end, through the event loop. A copy: the receiver
    // may destroy this object, and its own with it.
    const Finished finished = m_Finished;
    finished(*this, told);
}
