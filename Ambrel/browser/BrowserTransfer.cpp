#include "BrowserTransfer.h"

#include "AsciiCase.h"

#include <utility>

CBrowserTransfer::CBrowserTransfer(const QUrl& url, int redirects, Take take, Finished finished)
    : m_Url(url), m_RedirectsLeft(redirects), m_Take(std::move(take)), m_Finished(std::move(finished))
{
    Start();
}

// The connection closes with the GET.
CBrowserTransfer::~CBrowserTransfer() = default;

void CBrowserTransfer::Start()
{
    m_Get = std::make_unique<CHttpGet>(
        m_Url.toString(QUrl::FullyEncoded | QUrl::RemoveFragment).toStdString(),
        CHttpGet::Asking{.accept = "*/*", .agent = "Ambrel"},
        [this](const CHttpReplyReader&) { return TakeHead(); },
        [this](std::string_view bytes) { return Keep(bytes); }, [this](CHttpGet::End end) { OnEnd(end); });
}

int CBrowserTransfer::Status() const
{
    return m_Get->GetReply().GetStatus();
}

QByteArray CBrowserTransfer::Field(std::string_view name) const
{
    for (const HttpField& field : m_Get->GetReply().GetFields())
        if (EqualsAsciiNoCase(field.name, name))
            return QByteArray(field.value.data(), static_cast<qsizetype>(field.value.size()));
    return {};
}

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
    if (m_Take && !m_Take(size))
        return false;
    m_Body.emplace_back(bytes.data(), size);
    m_Held += size;
    return true;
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
    End told = End::Failed;
    switch (end) {
    case CHttpGet::End::Whole:
        if (Status() >= 400) {
            m_Error = QStringLiteral("The server answered with status %1.").arg(Status());
            break;
        }
        // A redirect to another http address, taken here while the owner
        // lets it; any other is the owner's answer.
        if (const QUrl next = RedirectTarget(); m_RedirectsLeft > 0 && next.scheme() == QLatin1String("http")) {
            --m_RedirectsLeft;
            m_Url = next;
            Start();
            return;
        }
        told = End::Done;
        break;
    case CHttpGet::End::Broken: m_Error = QString::fromStdString(m_Get->GetError()); break;
    case CHttpGet::End::BadAddress:
        m_Error = QStringLiteral("It is not an http address that can be asked for.");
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
