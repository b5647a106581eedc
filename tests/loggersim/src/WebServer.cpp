/*
 * Serves HTTP on loopback from one thread, with answers that tests can script, hold back, cut or
 * stretch. Run polls the wake descriptor, the listener and the connections; for each connection
 * ReadFrom collects one request head, Answer fills the output and WriteTo sends it. Callers on
 * other threads change the settings under m_Mutex and, where the thread must act, call Wake. While
 * it runs, m_Connections is the service thread's own, so what others may ask about it is copied
 * into counts under the lock, and the waiting methods sleep on m_RequestCame until these fit.
 */
#include "loggersim/WebServer.h"
#include "AsciiLetters.h"
#include "LoopbackListener.h"

#include "loggersim/LoggerModel.h"
#include "loggersim/LoggerPeer.h"
#include "loggersim/WebFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace loggersim {

namespace {

constexpr std::size_t kWebReadChunk = 16384;
// A request's head: twice the longest libcurl sends (1 MiB), a test's
// longest address every byte escaped among them.
constexpr std::size_t kWebHeaderLimit = 2 * 1024 * 1024;
// An endless or flooding body goes out in stretches of this many bytes, one
// per pass of the service thread, so that the other connections are served
// meanwhile.
constexpr std::size_t kEndlessStretch = 65536;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The path a target names: without its query, percent escapes decoded.
std::string TargetPath(std::string_view target)
{
    // Cut before decoding, so an escaped ? (%3F) stays part of the path.
    target = target.substr(0, target.find('?'));
    std::string path;
    for (std::size_t i = 0; i < target.size(); ++i) {
        // An escape counts when two hex digits follow; otherwise its % is copied as it stands.
        // /a%20b?x=1 gives /a b, and /a%zz stays /a%zz.
        const int high = target[i] == '%' && i + 2 < target.size() ? HexDigit(target[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(target[i + 2]) : -1;
        if (low >= 0) {
            path += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            path += target[i];
        }
    }
    return path;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// "METHOD target HTTP/1.x" and its header lines; false when it is not one.
bool ParseWebRequest(std::string_view head, WebRequest& request)
{
    std::size_t end = head.find("\r\n");
    const std::string_view line = head.substr(0, end);
    const std::size_t first = line.find(' ');
    // Without a first space there is no second; both are needed to tell method, target and version
    // apart.
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos || line.substr(second + 1).rfind("HTTP/1.", 0) != 0)
        return false;
    request.method = std::string(line.substr(0, first));
    request.path = std::string(line.substr(first + 1, second - first - 1));
    // Here end is the line break before the next header. The piece after the last break is empty,
    // has no colon and is skipped.
    while (end != std::string_view::npos) {
        const std::size_t start = end + 2;
        end = head.find("\r\n", start);
        const std::string_view header = head.substr(start, end == std::string_view::npos ? end : end - start);
        const std::size_t colon = header.find(':');
        if (colon == std::string_view::npos || colon == 0)
            continue;
        request.headers.emplace_back(std::string(header.substr(0, colon)),
                                     std::string(Trimmed(header.substr(colon + 1))));
    }
    return !request.method.empty() && !request.path.empty();
}

const char* ReasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// An Authorization header's value for a login ("name:password").
std::string BasicCredentials(const std::string& login)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text = "Basic ";
    for (std::size_t i = 0; i < login.size(); i += 3) {
        // Through unsigned char, or a byte over 0x7F would spread its sign over the group. The
        // login a: gives YTo= after the word Basic.
        std::uint32_t bits = static_cast<std::uint32_t>(static_cast<unsigned char>(login[i])) << 16;
        if (i + 1 < login.size())
            bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(login[i + 1])) << 8;
        if (i + 2 < login.size())
            bits |= static_cast<unsigned char>(login[i + 2]);
        text += alphabet[(bits >> 18) & 63];
        text += alphabet[(bits >> 12) & 63];
        text += i + 1 < login.size() ? alphabet[(bits >> 6) & 63] : '=';
        text += i + 2 < login.size() ? alphabet[bits & 63] : '=';
    }
    return text;
}

// nginx's refusal of a request without the login its folder asks for.
std::string LoginRefusal(const std::string& realm)
{
    const std::string body = "<html><head><title>401 Authorization Required</title></head><body><center><h1>401 "
                              "Authorization Required</h1></center><hr><center>nginx</center></body></html>\r\n";
    return "HTTP/1.1 401 Unauthorized\r\nServer: nginx\r\nContent-Type: text/html\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nWWW-Authenticate: Basic realm=\"" + realm +
           "\"\r\nConnection: close\r\n\r\n" + body;
}

std::string ResponseHead(int status, std::uint64_t length, const std::string& location)
{
    char line[96];
    std::snprintf(line, sizeof line, "HTTP/1.1 %d %s\r\n", status, ReasonOf(status));
    std::string head = line;
    if (!location.empty())
        head += "Location: " + location + "\r\n";
    // Each connection carries one request, so the head announces the close.
    head += "Content-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
    return head;
}

}  // namespace

// The first header of that name wins; nullopt differs from an empty value.
std::optional<std::string> WebRequest::Header(std::string_view name) const
{
    for (const auto& [key, value] : headers)
        if (SameIgnoringAsciiCase(key, name))
            return value;
    return std::nullopt;
}

WebAnswer WebAnswer::Status(int status)
{
    WebAnswer a;
    a.status = status;
    return a;
}

WebAnswer WebAnswer::Redirect(int status, std::string location)
{
    WebAnswer a = Status(status);
    a.location = std::move(location);
    return a;
}

// The sent count is limited to the body's size, because Answer takes the unsent rest as size minus
// sentBytes.
WebAnswer WebAnswer::Stall(Bytes body, std::size_t sent)
{
    WebAnswer a;
    a.body = std::move(body);
    a.mode = Body::Stall;
    a.sentBytes = std::min(sent, a.body.size());
    return a;
}

WebAnswer WebAnswer::Cut(Bytes body, std::size_t sent)
{
    // As Stall, but the connection closes after the part: a 100-byte body with sent 40 still
    // claims Content-Length 100.
    WebAnswer a = Stall(std::move(body), sent);
    a.mode = Body::Cut;
    return a;
}

WebAnswer WebAnswer::Raw(Bytes wire)
{
    // The bytes go out as given: status line and headers are the caller's, since Answer adds none.
    WebAnswer a;
    a.body = std::move(wire);
    a.mode = Body::Raw;
    return a;
}

WebAnswer WebAnswer::Reset(Bytes wire)
{
    WebAnswer a = Raw(std::move(wire));
    a.mode = Body::Reset;
    return a;
}

WebAnswer WebAnswer::Endless(Bytes head)
{
    WebAnswer a = Raw(std::move(head));
    a.mode = Body::Endless;
    return a;
}

WebAnswer WebAnswer::Flood(Bytes head, std::uint64_t bytes)
{
    WebAnswer a = Raw(std::move(head));
    a.mode = Body::Flood;
    a.floodBytes = bytes;
    return a;
}

WebAnswer WebAnswer::CutClaiming(std::uint64_t claimed, Bytes sent)
{
    // Read before the move leaves sent without its bytes.
    const std::size_t size = sent.size();
    WebAnswer a = Cut(std::move(sent), size);
    a.claimedLength = claimed;
    return a;
}

// One accepted socket and its progress from reading to writing. It owns fd, so dropping it from
// m_Connections closes the socket.
struct WebServer::Connection {
    int fd = -1;
    std::string in;
    // Where the search for the end of the head goes on: it is not in
    // what came before.
    std::size_t headSearched = 0;
    std::string out;
    std::size_t written = 0;
    // Set as soon as a head is complete or refused, also for a held request; later input is
    // discarded.
    bool answered = false;
    bool closeWhenWritten = false;  // false once answered: a stall keeps it open
    bool resetWhenWritten = false;  // the close is a reset
    std::optional<WebRequest> held;  // a request whose answer waits for Release
    // A stalled answer: its path (lower case) and the body bytes not sent yet.
    std::string stallPath;
    std::string rest;
    // A body without end, or filler bytes still to send after what out holds.
    bool endless = false;
    // Without the stretch already placed in out.
    std::uint64_t floodLeft = 0;

    // Filler bytes come after what out holds.
    bool Filling() const { return endless || floodLeft > 0; }

    ~Connection()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

WebServer::WebServer(LoggerPeer& peer) : m_Peer(peer)
{
    // Made before the thread, which polls it from its first pass.
    m_WakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_Thread = std::thread([this] { Run(); });
}

WebServer::~WebServer()
{
    {
        std::lock_guard lock(m_Mutex);
        m_Stop = true;
    }
    // Wake ends a poll that has no timeout; after the join the service thread no longer uses the
    // connections or descriptors, so they can be closed.
    Wake();
    m_Thread.join();
    m_Connections.clear();
    if (m_Listener >= 0)
        ::close(m_Listener);
    ::close(m_WakeFd);
}

void WebServer::Wake()
{
    const std::uint64_t one = 1;
    // The eventfd adds up and stays readable until read, so a wake before the poll is not lost. A
    // write refused because the counter is full loses nothing, as a full counter is readable too.
    [[maybe_unused]] const ssize_t n = ::write(m_WakeFd, &one, sizeof one);
}

bool WebServer::Listen(std::uint16_t port)
{
    std::uint16_t bound = 0;
    const int fd = OpenLoopbackListener(port, bound, 16);
    if (fd < 0)
        return false;
    {
        std::lock_guard lock(m_Mutex);
        // One listener at most: a later call closes its own socket and returns false.
        if (m_Listener >= 0) {
            ::close(fd);
            return false;
        }
        m_Listener = fd;
        m_Port = bound;
    }
    Wake();
    return true;
}

std::uint16_t WebServer::Port() const
{
    std::lock_guard lock(m_Mutex);
    return m_Port;
}

void WebServer::SetSettingsText(std::string text)
{
    std::lock_guard lock(m_Mutex);
    m_SettingsText = std::move(text);
}

void WebServer::ServeFolder(std::filesystem::path folder)
{
    std::lock_guard lock(m_Mutex);
    m_Folder = std::move(folder);
}

void WebServer::SetAnswer(std::string path, WebAnswer answer)
{
    std::lock_guard lock(m_Mutex);
    // Keys are lower case and are compared with the decoded path without its query; a second
    // answer for a path replaces the first.
    m_Answers[LowerAsciiLetters(path)] = std::move(answer);
}

void WebServer::RequireLogin(std::string folder, std::string login, std::string realm)
{
    std::lock_guard lock(m_Mutex);
    // The folder is a prefix: /private/ covers /Private/a.htm.
    m_LoginsAsked[LowerAsciiLetters(folder)] = {std::move(login), std::move(realm)};
}

void WebServer::ClearAnswers()
{
    std::lock_guard lock(m_Mutex);
    // Logins, holds, the folder and the settings text stay.
    m_Answers.clear();
}

void WebServer::Hold(std::string path)
{
    std::lock_guard lock(m_Mutex);
    // Applies to requests read from now on; one already answered goes on.
    m_Held.insert(LowerAsciiLetters(path));
}

void WebServer::Release(const std::string& path)
{
    {
        std::lock_guard lock(m_Mutex);
        m_Held.erase(LowerAsciiLetters(path));
        // Counted, so that WaitForIdle can tell a release the thread has not handled yet.
        ++m_Releases;
    }
    Wake();
}

void WebServer::SendMore(const std::string& path, std::size_t bytes)
{
    {
        std::lock_guard lock(m_Mutex);
        // Serves the stalls present when the thread takes it up; with none on the path it is lost.
        m_MoreAsked.emplace_back(LowerAsciiLetters(path), bytes);
        ++m_Mores;
    }
    Wake();
}

void WebServer::SendAsked()
{
    std::vector<std::pair<std::string, std::size_t>> asked;
    std::uint64_t mores = 0;
    {
        std::lock_guard lock(m_Mutex);
        if (m_MoresDone == m_Mores)
            return;
        asked.swap(m_MoreAsked);
        // Taken together with the list: a SendMore during the work below leaves m_Mores ahead, and
        // the next pass handles it.
        mores = m_Mores;
    }
    std::vector<std::unique_ptr<Connection>> kept;
    for (auto& c : m_Connections) {
        bool more = false;
        for (const auto& [path, bytes] : asked) {
            if (c->stallPath != path || c->closeWhenWritten)
                continue;
            // With 10 bytes left, asking for 4 three times sends 4, 4 and 2; the last one empties
            // rest and lets the connection close.
            const std::size_t n = std::min(bytes, c->rest.size());
            c->out.append(c->rest, 0, n);
            c->rest.erase(0, n);
            c->closeWhenWritten = c->rest.empty();
            more = true;
        }
        // WriteTo runs only if a request for more matched; its false drops the connection and so
        // closes it.
        if (!more || WriteTo(*c))
            kept.push_back(std::move(c));
    }
    m_Connections = std::move(kept);
    {
        std::lock_guard lock(m_Mutex);
        m_Open = BusyConnections();
        m_Connected = m_Connections.size();
        m_MoresDone = mores;
    }
    m_RequestCame.notify_all();
}

void WebServer::AnswerReleased()
{
    std::set<std::string> held;
    std::uint64_t releases = 0;
    {
        std::lock_guard lock(m_Mutex);
        if (m_ReleasesDone == m_Releases)
            return;
        held = m_Held;
        releases = m_Releases;
    }
    std::vector<std::unique_ptr<Connection>> kept;
    for (auto& c : m_Connections) {
        bool keep = true;
        if (c->held && held.count(LowerAsciiLetters(TargetPath(c->held->path))) == 0) {
            // Taken out before held is emptied. The answer is chosen now, so one set while the
            // request was held applies.
            const WebRequest request = std::move(*c->held);
            c->held.reset();
            Answer(*c, request);
            keep = WriteTo(*c);
        }
        if (keep)
            kept.push_back(std::move(c));
    }
    m_Connections = std::move(kept);
    {
        std::lock_guard lock(m_Mutex);
        m_Open = BusyConnections();
        m_Connected = m_Connections.size();
        m_ReleasesDone = releases;
    }
    m_RequestCame.notify_all();
}

std::vector<WebRequest> WebServer::Requests() const
{
    std::lock_guard lock(m_Mutex);
    return m_Requests;
}

std::uint64_t WebServer::SentBytes() const
{
    return m_Sent;
}

std::size_t WebServer::RequestCount() const
{
    std::lock_guard lock(m_Mutex);
    return m_Requests.size();
}

bool WebServer::WaitForRequests(std::size_t count, Duration timeout) const
{
    std::unique_lock lock(m_Mutex);
    // True at once when enough have come already; ClearRequests starts the count again.
    return m_RequestCame.wait_for(lock, timeout, [&] { return m_Requests.size() >= count; });
}

void WebServer::ClearRequests()
{
    std::lock_guard lock(m_Mutex);
    m_Requests.clear();
}

void WebServer::Run()
{
    for (;;) {
        // The wake counter is read after poll and the work is looked up here on the next pass, so
        // work handed over between the two is seen.
        AnswerReleased();
        SendAsked();
        std::vector<pollfd> fds;
        fds.push_back({m_WakeFd, POLLIN, 0});
        {
            std::lock_guard lock(m_Mutex);
            if (m_Stop)
                return;
            if (m_Listener >= 0)
                fds.push_back({m_Listener, POLLIN, 0});
        }
        // Slot 0 is the wake descriptor, slot 1 the listener if there is one; the connections
        // follow in the order of m_Connections.
        const std::size_t firstConnection = fds.size();
        for (const auto& c : m_Connections) {
            // POLLOUT is asked for only with something to send, else an idle socket would end each
            // poll at once.
            const bool writing = c->written < c->out.size() || c->Filling();
            fds.push_back({c->fd, static_cast<short>(writing ? POLLIN | POLLOUT : POLLIN), 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(m_WakeFd, &count, sizeof count);
        }
        if (firstConnection == 2 && (fds[1].revents & POLLIN))
            Accept();
        // Connections accepted just now were not polled: they come after these.
        std::vector<std::unique_ptr<Connection>> kept;
        for (std::size_t i = 0; i < m_Connections.size(); ++i) {
            auto& c = m_Connections[i];
            const short events = firstConnection + i < fds.size() ? fds[firstConnection + i].revents : 0;
            bool keep = true;
            // A hang-up or error also goes to ReadFrom, whose read reports it in the end and drops
            // the connection.
            if (keep && (events & (POLLIN | POLLHUP | POLLERR)))
                keep = ReadFrom(*c);
            if (keep && (events & POLLOUT))
                keep = WriteTo(*c);
            if (keep)
                kept.push_back(std::move(c));
        }
        m_Connections = std::move(kept);
        {
            std::lock_guard lock(m_Mutex);
            m_Open = BusyConnections();
        m_Connected = m_Connections.size();
        }
        // A pass may have changed a count, so the waiting methods check again.
        m_RequestCame.notify_all();
    }
}

void WebServer::Accept()
{
    // Under the lock: a connection taken from the listener is counted open
    // before anyone can see the listener without it.
    std::lock_guard lock(m_Mutex);
    for (;;) {
        // Takes the whole queue; the listener must not block, or the last call would wait with the
        // lock held.
        const int fd = ::accept4(m_Listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            break;
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        m_Connections.push_back(std::move(c));
    }
    m_Open = BusyConnections();
    m_Connected = m_Connections.size();
}

std::size_t WebServer::BusyConnections() const
{
    // A stalled or flooding answer written as far as it goes leaves nothing
    // to do but wait for the client to close; so does an endless or flooding
    // one whose client takes no more for now (its connection cannot be
    // written).
    return static_cast<std::size_t>(std::count_if(m_Connections.begin(), m_Connections.end(), [](const auto& c) {
        // Asks without waiting whether the socket takes more now.
        pollfd p{c->fd, POLLOUT, 0};
        const bool waiting = c->Filling() ? ::poll(&p, 1, 0) == 0 : c->written == c->out.size();
        // A held request is idle too: answered, nothing to send and no close due.
        return !(c->answered && !c->closeWhenWritten && waiting);
    }));
}

bool WebServer::WaitForIdle(Duration timeout) const
{
    std::unique_lock lock(m_Mutex);
    return m_RequestCame.wait_for(lock, timeout, [&] {
        // Connections still in the listener's queue are in no count, so the listener is asked as
        // well.
        pollfd p{m_Listener, POLLIN, 0};
        return m_Open == 0 && m_ReleasesDone == m_Releases && m_MoresDone == m_Mores &&
               (m_Listener < 0 || ::poll(&p, 1, 0) == 0);
    });
}

std::size_t WebServer::OpenConnections() const
{
    std::lock_guard lock(m_Mutex);
    return m_Connected;
}

bool WebServer::WaitForConnectionsClosed(Duration timeout) const
{
    std::unique_lock lock(m_Mutex);
    // Unlike WaitForIdle, this also waits for stalled and held connections, which must be closed
    // first.
    return m_RequestCame.wait_for(lock, timeout, [&] {
        pollfd p{m_Listener, POLLIN, 0};
        return m_Connected == 0 && (m_Listener < 0 || ::poll(&p, 1, 0) == 0);
    });
}

bool WebServer::ReadFrom(Connection& c)
{
    char buffer[kWebReadChunk];
    const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
    // End of input or a real error drops the connection; EAGAIN and EINTR just mean try later.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
        return false;
    if (n < 0 || c.answered)
        return true;  // what comes after the one request is not read
    c.in.append(buffer, static_cast<std::size_t>(n));
    const std::size_t end = c.in.find("\r\n\r\n", c.headSearched);
    if (end == std::string::npos) {
        // Up to three bytes of the four-byte end may be here already: after 10 bytes the next
        // search starts at 7.
        c.headSearched = c.in.size() < 3 ? 0 : c.in.size() - 3;
        if (c.in.size() <= kWebHeaderLimit)
            return true;
        c.answered = true;
        c.out = ResponseHead(400, 0, {});
        c.closeWhenWritten = true;
        return WriteTo(c);
    }
    WebRequest request;
    c.answered = true;
    // A request that does not parse gets 400 and is not put in m_Requests.
    if (!ParseWebRequest(std::string_view(c.in).substr(0, end + 2), request)) {
        c.out = ResponseHead(400, 0, {});
        c.closeWhenWritten = true;
        return WriteTo(c);
    }
    bool hold = false;
    {
        std::lock_guard lock(m_Mutex);
        // A Release right after this check is not lost: it raises m_Releases, and the next pass
        // answers the request.
        hold = m_Held.count(LowerAsciiLetters(TargetPath(request.path))) != 0;
    }
    if (hold)
        c.held = request;
    else
        Answer(c, request);
    {
        // Recorded after the answer is chosen and before it is sent: once WaitForRequests returns,
        // new settings no longer touch this request unless it is held, and a client that has the
        // answer finds the request in Requests.
        std::lock_guard lock(m_Mutex);
        m_Requests.push_back(std::move(request));
    }
    m_RequestCame.notify_all();
    return hold || WriteTo(c);
}

void WebServer::Answer(Connection& c, const WebRequest& request)
{
    const std::string path = TargetPath(request.path);
    std::optional<WebAnswer> scripted;
    std::optional<std::string> settings;
    std::filesystem::path folder;
    std::optional<std::string> refusal;
    {
        // Copied under the lock, which is free again before the peer's model and files are read.
        std::lock_guard lock(m_Mutex);
        // Each prefix that covers the path must be met by the header; a missing header fails. The
        // last one that fails gives the realm.
        for (const auto& [asked, login] : m_LoginsAsked)
            if (LowerAsciiLetters(path).starts_with(asked) &&
                request.Header("Authorization") != std::optional<std::string>(BasicCredentials(login.first)))
                refusal = LoginRefusal(login.second);
        const auto it = m_Answers.find(LowerAsciiLetters(path));
        if (it != m_Answers.end())
            scripted = it->second;
        settings = m_SettingsText;
        folder = m_Folder;
    }
    c.closeWhenWritten = true;
    // The order decides: method, login, scripted answer, settings, the model's files, then the
    // folder.
    if (request.method != "GET") {
        c.out = ResponseHead(405, 0, {});
        return;
    }
    if (refusal) {
        c.out = *refusal;
        return;
    }
    if (scripted) {
        const WebAnswer& a = *scripted;
        const char* body = reinterpret_cast<const char*>(a.body.data());
        if (a.mode == WebAnswer::Body::Raw || a.mode == WebAnswer::Body::Reset ||
            a.mode == WebAnswer::Body::Endless || a.mode == WebAnswer::Body::Flood) {
            c.out.assign(body, a.body.size());
            c.resetWhenWritten = a.mode == WebAnswer::Body::Reset;
            c.endless = a.mode == WebAnswer::Body::Endless;
            c.floodLeft = a.mode == WebAnswer::Body::Flood ? a.floodBytes : 0;
            c.closeWhenWritten = a.mode != WebAnswer::Body::Endless && a.mode != WebAnswer::Body::Flood;
            return;
        }
        // The length is that of the full body or the claimed one, even when less is sent.
        c.out = ResponseHead(a.status, a.claimedLength.value_or(a.body.size()), a.location);
        const std::size_t sent = a.mode == WebAnswer::Body::Whole ? a.body.size() : a.sentBytes;
        c.out.append(body, sent);
        c.closeWhenWritten = a.mode != WebAnswer::Body::Stall;
        if (a.mode == WebAnswer::Body::Stall) {
            c.stallPath = LowerAsciiLetters(path);
            c.rest.assign(body + sent, a.body.size() - sent);
        }
        return;
    }
    std::string body;
    bool found = false;
    if (SameIgnoringAsciiCase(path, "/settings.cgi")) {
        body = settings ? *settings : std::to_string(m_Peer.TcpPort()) + "\r\n";
        found = true;
    } else {
        m_Peer.WithModel([&](LoggerModel& model) {
            if (const Bytes* file = model.FindFile(path)) {
                // Copied inside the callback, so no pointer into the model is kept.
                body.assign(file->begin(), file->end());
                found = true;
            }
        });
    }
    if (!found && !folder.empty()) {
        if (const std::optional<std::filesystem::path> file = FindWebFolderFile(folder, path)) {
            std::ifstream in(*file, std::ios::binary);
            if (in) {
                body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                found = !in.bad();
            }
        }
    }
    c.out = ResponseHead(found ? 200 : 404, body.size(), {});
    c.out += body;
}

bool WebServer::WriteTo(Connection& c)
{
    // An endless or flooding body's next stretch, once the last one has gone.
    if (c.Filling() && c.written == c.out.size()) {
        // A flood of 100000 bytes goes out as 65536 and then 34464.
        const std::size_t stretch =
            c.endless ? kEndlessStretch : static_cast<std::size_t>(std::min<std::uint64_t>(kEndlessStretch, c.floodLeft));
        c.out.assign(stretch, 'e');
        c.written = 0;
        if (!c.endless)
            c.floodLeft -= stretch;
    }
    while (c.written < c.out.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE.
        const ssize_t n = ::send(c.fd, c.out.data() + c.written, c.out.size() - c.written, MSG_NOSIGNAL);
        // A full socket buffer keeps the connection; POLLOUT brings it back here, with written as
        // the place to go on.
        if (n < 0)
            return errno == EAGAIN || errno == EINTR;
        c.written += static_cast<std::size_t>(n);
        // Counts heads and filler too.
        m_Sent += static_cast<std::uint64_t>(n);
    }
    // A stall stays open for SendMore, an endless or flooding body for its next stretch or the
    // client's close.
    if (!c.closeWhenWritten)
        return true;
    // Everything sent: the end of the answer (or the cut) is the close, or
    // the reset that closing with a zero linger time sends.
    if (c.resetWhenWritten) {
        // The socket itself closes when the caller drops the Connection; this makes that close
        // discard unsent data and send a reset.
        const linger now{1, 0};
        ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    } else {
        ::shutdown(c.fd, SHUT_WR);
    }
    return false;
}

}  // namespace loggersim
