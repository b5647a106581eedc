#include "HttpGet.h"

#include "AsciiCase.h"
#include "DialledHost.h"
#include "ServerLogins.h"
#include "WebRoad.h"

#include "plat/ui/ClockTimer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace {

// What follows the host and port of a URL: its path, query and fragment.
std::string_view AfterHost(std::string_view url)
{
    const std::size_t scheme = url.find("://");
    const std::size_t at = url.find_first_of("/?#", scheme == std::string_view::npos ? 0 : scheme + 3);
    return at == std::string_view::npos ? std::string_view() : url.substr(at);
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// The status of a status line "HTTP/x nnn reason"; 0 when it holds none.
int StatusOf(std::string_view line)
{
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return 0;
    const std::string_view code = Trimmed(line.substr(blank + 1)).substr(0, 3);
    int status = 0;
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), status);
    return error == std::errc() && end == code.data() + code.size() && code.size() == 3 ? status : 0;
}

// Why curl could not bring the reply, for the user.
std::string CurlWhy(CURLcode code, const char* told)
{
    std::string why = *told ? told : curl_easy_strerror(code);
    if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE) {
        constexpr std::string_view kProblem = "SSL certificate problem: ";
        if (why.starts_with(kProblem))
            why.erase(0, kProblem.size());
        return "The server's certificate is not trusted: " + why + ".";
    }
    // The scheme is checked before: what curl does not speak is the reply.
    if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_WEIRD_SERVER_REPLY)
        return "The server's reply is not HTTP/1.x.";
    // curl's words, as every failure is told: a sentence from its capital.
    if (!why.empty())
        why.front() = AsciiUpper(why.front());
    if (!why.empty() && why.back() != '.')
        why += '.';
    return why;
}

// How curl ends a transfer whose reply's head holds a line longer than it
// reads: as out of memory up to 8.5, as too large (CURLE_TOO_LARGE, 100)
// from 8.6 on; the curl the program runs with may be newer than its headers.
bool IsCurlLineRefusal(CURLcode code)
{
    return code == CURLE_OUT_OF_MEMORY || static_cast<int>(code) == 100;
}

}  // namespace

CHttpGet::CHttpGet(const std::string& url, Asking asking, Head head, Body body, Done done)
    : m_Head(std::move(head)),
      m_Body(std::move(body)),
      m_Done(std::move(done)),
      m_Logins(std::move(asking.logins)),
      // Both give up on what the server brings: time-outs on the clock.
      m_Silence(std::make_unique<plat::ui::ClockTimer>(nullptr, plat::ClockWait::kTimeOut)),
      m_TimeLimit(std::make_unique<plat::ui::ClockTimer>(nullptr, plat::ClockWait::kTimeOut))
{
    // The request names the path and query as the address writes them,
    // escapes as they stand: a character beyond ASCII there would go as
    // UTF-8, which is no logger's name (the sender escapes the logger's
    // bytes). A host's name may be written in any script: its ASCII form
    // (IDNA) is dialled and named.
    const std::string_view request = AfterHost(url);
    const bool written = std::all_of(request.begin(), request.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b > 0x20 && b < 0x7F;
    });
    QUrl target(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::TolerantMode);
    const bool https = asking.https && target.scheme() == QLatin1String("https");
    if (!written || !target.isValid() || (target.scheme() != QLatin1String("http") && !https) ||
        target.host().isEmpty()) {
        // Told from the event loop, as every other end.
        Finish(End::BadAddress);
        return;
    }
    // The session's login for its server, as it is now: one refused since
    // an earlier request goes no more.
    m_LoginGiven = asking.loginGiven && !target.userInfo().isEmpty();
    if (m_Logins) {
        target = m_Logins->Asking(target);
        m_LoginOnTrial = !m_LoginGiven && m_Logins->IsOnTrial(target);
    }
    m_Asked = target;
    target.setHost(QString::fromStdString(DialledHost(target.host(QUrl::FullyEncoded).toStdString())));
    const std::string address = target.toString(QUrl::FullyEncoded | QUrl::RemoveFragment).toStdString();

    m_Easy = curl_easy_init();
    const char* const protocols = asking.https ? "http,https" : "http";
    curl_easy_setopt(m_Easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(m_Easy, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(m_Easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(m_Easy, CURLOPT_FOLLOWLOCATION, 0L);
    // One request on one connection at a time: Stop ends a transfer by
    // closing its connection.
    curl_easy_setopt(m_Easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(m_Easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_Easy, CURLOPT_ERRORBUFFER, m_CurlError);
    curl_easy_setopt(m_Easy, CURLOPT_USERAGENT, std::string(asking.agent).c_str());
    m_Fields = curl_slist_append(nullptr, ("Accept: " + std::string(asking.accept)).c_str());
    curl_easy_setopt(m_Easy, CURLOPT_HTTPHEADER, m_Fields);
    // Every encoding curl decodes is offered.
    curl_easy_setopt(m_Easy, CURLOPT_ACCEPT_ENCODING, "");
    // The cookie engine, with nothing read from a file: the session's cookies.
    curl_easy_setopt(m_Easy, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(m_Easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(m_Easy, CURLOPT_BUFFERSIZE, static_cast<long>(kReadBufferBytes));
    curl_easy_setopt(m_Easy, CURLOPT_HEADERFUNCTION, &CHttpGet::OnHeaderLine);
    curl_easy_setopt(m_Easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_Easy, CURLOPT_WRITEFUNCTION, &CHttpGet::OnBodyBytes);
    curl_easy_setopt(m_Easy, CURLOPT_WRITEDATA, this);
    // curl tells which proxy of the environment it takes only in its own
    // words, to a transfer that asks for them.
    curl_easy_setopt(m_Easy, CURLOPT_DEBUGFUNCTION, &CHttpGet::OnCurlText);
    curl_easy_setopt(m_Easy, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(m_Easy, CURLOPT_VERBOSE, 1L);
    if (const char* file = std::getenv("SSL_CERT_FILE"); file && *file) {
        curl_easy_setopt(m_Easy, CURLOPT_CAINFO, file);
        curl_easy_setopt(m_Easy, CURLOPT_CAPATH, nullptr);
    }
    if (const char* folder = std::getenv("SSL_CERT_DIR"); folder && *folder)
        curl_easy_setopt(m_Easy, CURLOPT_CAPATH, folder);
    if (asking.own) {
        curl_easy_setopt(m_Easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(m_Easy, CURLOPT_FORBID_REUSE, 1L);
    }

    m_Silence->setSingleShot(true);
    QObject::connect(m_Silence.get(), &plat::ui::ClockTimer::timeout, m_Silence.get(), [this] {
        if (!m_Finished)
            Finish(End::Silent);
    });
    m_Silence->start(kSilenceLimitMs);
    // Bytes that keep coming restart the silence, never this.
    m_TimeLimit->setSingleShot(true);
    QObject::connect(m_TimeLimit.get(), &plat::ui::ClockTimer::timeout, m_TimeLimit.get(), [this] {
        if (!m_Finished)
            Finish(End::PastTimeLimit);
    });
    m_TimeLimit->start(kTimeLimitMs);
    m_Road = &CWebRoad::Instance();
    m_Road->Add(m_Easy, this);
}

CHttpGet::~CHttpGet()
{
    m_Finished = true;
    LetGoOfTransfer();
}

std::optional<std::string> CHttpGet::GetField(std::string_view name) const
{
    for (const auto& [fieldName, value] : m_HeadFields)
        if (EqualsAsciiNoCase(fieldName, name))
            return value;
    return std::nullopt;
}

void CHttpGet::OnReceiving()
{
    if (m_Finished)
        return;
    m_Silence->start(kSilenceLimitMs);
    m_TakenThisTurn = 0;
}

void CHttpGet::Resume()
{
    if (m_Finished || !m_Easy)
        return;
    m_TakenThisTurn = 0;
    m_Paused = false;
    // The piece held back comes first, from inside this call.
    if (const CURLcode code = curl_easy_pause(m_Easy, CURLPAUSE_CONT); code != CURLE_OK)
        OnEnded(code);
}

std::size_t CHttpGet::OnHeaderLine(char* bytes, std::size_t size, std::size_t count, void* get)
{
    const std::size_t length = size * count;
    return static_cast<CHttpGet*>(get)->TakeHeaderLine(std::string_view(bytes, length)) ? length : 0;
}

std::size_t CHttpGet::OnBodyBytes(char* bytes, std::size_t size, std::size_t count, void* get)
{
    return static_cast<CHttpGet*>(get)->TakeBody(std::string_view(bytes, size * count));
}

int CHttpGet::OnCurlText(CURL*, curl_infotype type, char* text, std::size_t size, void* get)
{
    // "Uses proxy env variable http_proxy == '...'": the proxy's own address
    // (which may hold its login) is no part of what is kept.
    constexpr std::string_view kUses = "Uses proxy env variable ";
    const std::string_view line(text, size);
    if (type != CURLINFO_TEXT || !line.starts_with(kUses))
        return 0;
    const std::string_view variable = line.substr(kUses.size(), line.find(' ', kUses.size()) - kUses.size());
    if (!EqualsAsciiNoCase(variable, "no_proxy"))
        static_cast<CHttpGet*>(get)->m_ProxyVariable = std::string(variable);
    return 0;
}

bool CHttpGet::TakeHeaderLine(std::string_view line)
{
    // A chunked body's trailer comes after the head: the head stands as told.
    if (m_HeadTold)
        return true;
    if (line.starts_with("HTTP/")) {
        m_Status = StatusOf(line);
        m_HeadFields.clear();
        return true;
    }
    // A folded line continues the field before it (none that is read here):
    // it names no field of its own.
    if (line.starts_with(' ') || line.starts_with('\t'))
        return true;
    line = Trimmed(line);
    if (!line.empty()) {
        if (const std::size_t colon = line.find(':'); colon != std::string_view::npos)
            m_HeadFields.emplace_back(std::string(Trimmed(line.substr(0, colon))),
                                      std::string(Trimmed(line.substr(colon + 1))));
        return true;
    }
    // An interim reply's head is passed over.
    if (m_Status < 200)
        return true;
    m_HeadTold = true;
    // The login is kept, or let go when refused, before anyone hears of the
    // answer, so that no request started after a refusal sends it again.
    if (m_Logins && SentLogin())
        m_LoginBack = m_Logins->Answered(m_Asked, m_Status, m_LoginGiven);
    // A refusal's body, or a redirect's, is not read when its status is the answer.
    if (!m_Head(*this)) {
        m_EndedBy = End::Whole;
        return false;
    }
    // A body whose length is told two ways, or not as a number, cannot be
    // delimited; one announced past the limit is not begun.
    std::optional<std::uint64_t> announced;
    for (const auto& [name, value] : m_HeadFields) {
        if (!EqualsAsciiNoCase(name, "Content-Length"))
            continue;
        for (std::string_view rest = value; !rest.empty();) {
            const std::size_t comma = rest.find(',');
            const std::string_view piece = Trimmed(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            std::uint64_t length = 0;
            const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), length);
            if (piece.empty() || error != std::errc() || end != piece.data() + piece.size() ||
                (announced && *announced != length)) {
                m_Error = "The server's reply does not tell its length as one number.";
                m_EndedBy = End::Broken;
                return false;
            }
            announced = length;
        }
    }
    if (announced.value_or(0) > static_cast<std::uint64_t>(kSizeLimitBytes)) {
        m_EndedBy = End::PastSizeLimit;
        return false;
    }
    // curl decodes a body of any content coding but "identity" (or fails it).
    for (const auto& [name, value] : m_HeadFields)
        if (EqualsAsciiNoCase(name, "Content-Encoding") && !EqualsAsciiNoCase(Trimmed(value), "identity") &&
            !Trimmed(value).empty())
            m_Decoded = true;
    return true;
}

std::size_t CHttpGet::TakeBody(std::string_view bytes)
{
    // curl reads on while bytes wait: the window's events get their turn
    // (Stop among them) after every kTurnBytes, the piece held back by curl
    // until the transfer resumes from the event loop. A body curl decodes is
    // never paused: curl would hold all that its read decodes to (a
    // thousand times the read, for gzip), and copy it again at each
    // resume; the size limit, counted as it is decoded, bounds its turn.
    if (!m_Decoded && m_TakenThisTurn >= kTurnBytes) {
        if (!m_Paused) {
            m_Paused = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, alive = std::weak_ptr<int>(m_Alive)] {
                    if (alive.lock())
                        Resume();
                },
                Qt::QueuedConnection);
        }
        return CURL_WRITEFUNC_PAUSE;
    }
    // Counted as it is decoded.
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (size > kSizeLimitBytes - m_BodyBytes) {
        m_EndedBy = End::PastSizeLimit;
        return 0;
    }
    if (!m_Body(bytes)) {
        m_EndedBy = End::NotTaken;
        return 0;
    }
    m_BodyBytes += size;
    m_TakenThisTurn += size;
    return bytes.size();
}

void CHttpGet::OnEnded(CURLcode code)
{
    if (m_Finished)
        return;
    if (m_EndedBy)
        return Finish(*m_EndedBy);
    if (code != CURLE_OK) {
        // A proxy that fails is named: no server was asked.
        long tunnel = 0;
        curl_easy_getinfo(m_Easy, CURLINFO_HTTP_CONNECTCODE, &tunnel);
        const std::string proxy = "The proxy that " + m_ProxyVariable + " names";
        if (!m_ProxyVariable.empty() && (code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_CONNECT)) {
            m_ProxyFailed = true;
            return Break(proxy + " could not be reached: " + CurlWhy(code, m_CurlError));
        }
        if (!m_ProxyVariable.empty() && tunnel >= 300) {
            m_ProxyFailed = true;
            return Break(proxy + " refused the tunnel: " + CurlWhy(code, m_CurlError));
        }
        // curl refuses a line of a reply's head longer than it reads saying
        // nothing of its own; besides that line, reading a head takes curl
        // only pieces far smaller.
        if (IsCurlLineRefusal(code) && !m_HeadTold && !*m_CurlError)
            return Break("The server's reply holds a line longer than " +
                         std::to_string(CURL_MAX_HTTP_HEADER / 1024) + " KB, the longest line this program reads.");
        return Break(CurlWhy(code, m_CurlError));
    }
    if (!m_HeadTold)
        return Break("The server's reply has no head.");
    Finish(End::Whole);
}

void CHttpGet::Break(std::string why)
{
    m_Error = std::move(why);
    Finish(End::Broken);
}

void CHttpGet::LetGoOfTransfer()
{
    if (!m_Easy)
        return;
    // Its connection is closed, whatever the server still sends.
    curl_easy_setopt(m_Easy, CURLOPT_FORBID_REUSE, 1L);
    if (m_Road)
        m_Road->Remove(m_Easy);
    curl_easy_cleanup(m_Easy);
    m_Easy = nullptr;
    curl_slist_free_all(m_Fields);
    m_Fields = nullptr;
}

void CHttpGet::Finish(End end)
{
    m_Finished = true;
    m_Silence->stop();
    m_TimeLimit->stop();
    LetGoOfTransfer();
    // Through the event loop, so that the receiver may destroy this object;
    // not once it is destroyed.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [alive = std::weak_ptr<int>(m_Alive), done = m_Done, end] {
            if (alive.lock())
                done(end);
        },
        Qt::QueuedConnection);
}
