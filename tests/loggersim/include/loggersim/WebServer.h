#pragma once
// The logger's web server, beside its packet link: HTTP/1.1 on a loopback
// port, with sockets and HTTP code of its own (the peer links neither Qt nor
// the library). It serves the files of the peer's model by path, without
// regard to case, and "/settings.cgi", whose first line is the peer's TCP
// port unless a test sets another text; then, when it is given one, the
// files of a folder (WebFolder.h). Folders may ask for a login, as nginx's
// basic authentication does. A test scripts answers per path
// (a status, a redirect, a body that stalls or trickles as the test says, a
// body that never ends, a connection cut or reset mid-body), holds the
// answers to a path until it lets them go, and reads what came (each
// request's method, path and headers) and how many bytes it sent.
//
// One service thread waits on the connections with poll(); every method may
// be called from any thread. Each answer closes its connection.

#include "loggersim/WireBytes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace loggersim {

class LoggerPeer;

struct WebRequest {
    std::string method;
    std::string path;  // the request target as it came (percent escapes kept)
    std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
    // The first header of that name (case ignored); empty when none came.
    std::optional<std::string> Header(std::string_view name) const;
};

// A scripted answer to one path.
struct WebAnswer {
    enum class Body { Whole, Stall, Cut, Raw, Reset, Endless, Flood };
    int status = 200;
    std::string location;       // sent as Location when not empty
    Bytes body;
    Body mode = Body::Whole;
    std::size_t sentBytes = 0;  // Stall and Cut: body bytes sent before
    // The length announced when it is not the body's: a body longer than
    // the test holds.
    std::optional<std::uint64_t> claimedLength;
    std::uint64_t floodBytes = 0;  // Flood: the filler bytes after the head

    static WebAnswer Status(int status);
    static WebAnswer Redirect(int status, std::string location);
    // 200 with the whole body's length announced; after `sent` bytes of it
    // nothing more comes (the connection stays open) ...
    static WebAnswer Stall(Bytes body, std::size_t sent);
    // ... or the connection is closed.
    static WebAnswer Cut(Bytes body, std::size_t sent);
    // 200 announcing `claimed` bytes, of which `sent` come before the
    // connection is closed.
    static WebAnswer CutClaiming(std::uint64_t claimed, Bytes sent);
    // These bytes as the whole answer, status line and headers included,
    // then the connection closed: a reply the server would not make itself.
    static WebAnswer Raw(Bytes wire);
    // These bytes (a short reply's, which leave at once), then the
    // connection reset instead of closed: a server or a network that fails
    // under the reply.
    static WebAnswer Reset(Bytes wire);
    // These bytes (a reply's head), then filler bytes without end, as fast
    // as the client takes them: a body up to a close that never comes, or
    // one far longer than the test could hold.
    static WebAnswer Endless(Bytes head);
    // These bytes (a reply's head), then `bytes` filler bytes as fast as the
    // client takes them, then nothing more, the connection left open: a body
    // that passes a limit by what is sent, at whatever pace it is taken.
    static WebAnswer Flood(Bytes head, std::uint64_t bytes);
};

class WebServer {
public:
    using Duration = std::chrono::milliseconds;
    static constexpr Duration kDefaultWait{60000};  // only a guard against a hang

    // Serves peer's model; peer must outlive the server.
    explicit WebServer(LoggerPeer& peer);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Listens on 127.0.0.1 (port 0: an ephemeral port); false when it cannot.
    bool Listen(std::uint16_t port = 0);
    std::uint16_t Port() const;

    // The text of "/settings.cgi" from now on; unset, it is the peer's TCP
    // port and a line end.
    void SetSettingsText(std::string text);
    // Serves the files of `folder` (WebFolder.h) for the paths that neither
    // a script, "/settings.cgi" nor a file of the model answers.
    void ServeFolder(std::filesystem::path folder);
    // The answer to a path (matched without regard to case, without its query).
    void SetAnswer(std::string path, WebAnswer answer);
    void ClearAnswers();
    // Every path that starts with `folder` (a folder's path ending in '/', or
    // a file's; without regard to case) is answered as nginx's basic
    // authentication answers it, before anything else: a 401 asking for a
    // login for `realm`, unless the request carries `login` ("name:password")
    // in its Authorization header. Set again, another login takes its place:
    // the password changed on the server.
    void RequireLogin(std::string folder, std::string login, std::string realm);
    // Requests for a path (matched as SetAnswer's) are taken and recorded
    // but not answered until Release, which answers those waiting as they
    // would have been, and the later ones at once. A connection whose answer
    // is held counts as idle: it waits for the test.
    void Hold(std::string path);
    void Release(const std::string& path);
    // Each stalled answer to path (WebAnswer::Stall) under way sends the next
    // `bytes` bytes of its body, at the server's own pace: a trickle as slow
    // as the test moves. Once its body is all sent, the answer is whole and
    // its connection closes.
    void SendMore(const std::string& path, std::size_t bytes);

    std::vector<WebRequest> Requests() const;
    std::size_t RequestCount() const;
    // The bytes the server has sent over all its connections, heads and
    // bodies: what a client took of it.
    std::uint64_t SentBytes() const;
    // Waits until `count` requests have come; false when they did not in time.
    bool WaitForRequests(std::size_t count, Duration timeout = kDefaultWait) const;
    // Until no connection is open or waiting to be taken: every answer
    // written and its connection closed (a client that keeps its connection
    // open keeps the server from idling), save stalled answers written as far
    // as they go and endless ones whose client takes no more for now. False
    // when not within timeout.
    bool WaitForIdle(Duration timeout = kDefaultWait) const;
    void ClearRequests();
    // The connections open now, answered or not: one that its client has
    // closed counts until the server has seen the close.
    std::size_t OpenConnections() const;
    // Until no connection is open or waiting to be taken: each one closed,
    // by the server or by its client (the server has seen the close). False
    // when not within timeout.
    bool WaitForConnectionsClosed(Duration timeout = kDefaultWait) const;

private:
    struct Connection;

    void Run();
    void Wake();
    void Accept();
    // False when the connection is done with.
    bool ReadFrom(Connection& c);
    bool WriteTo(Connection& c);
    void Answer(Connection& c, const WebRequest& request);
    // Answers the held requests whose path has been let go.
    void AnswerReleased();
    // Sends the bytes SendMore asked for.
    void SendAsked();
    std::size_t BusyConnections() const;

    LoggerPeer& m_Peer;
    mutable std::mutex m_Mutex;
    mutable std::condition_variable m_RequestCame;
    std::vector<WebRequest> m_Requests;
    std::map<std::string, WebAnswer> m_Answers;  // lower-case path
    // Folders asking for a login (lower case): the login and its realm.
    std::map<std::string, std::pair<std::string, std::string>> m_LoginsAsked;
    std::set<std::string> m_Held;                 // lower-case path
    // Releases asked for, and those the service thread has answered.
    std::uint64_t m_Releases = 0;
    std::uint64_t m_ReleasesDone = 0;
    // SendMore's asks not yet sent (lower-case path, bytes), and how many
    // were asked for and sent.
    std::vector<std::pair<std::string, std::size_t>> m_MoreAsked;
    std::uint64_t m_Mores = 0;
    std::uint64_t m_MoresDone = 0;
    std::optional<std::string> m_SettingsText;
    std::filesystem::path m_Folder;  // empty: none served
    int m_Listener = -1;
    std::uint16_t m_Port = 0;
    std::size_t m_Open = 0;  // connections with work left, as the service thread last counted them
    std::size_t m_Connected = 0;  // connections open, as the service thread last counted them
    std::atomic<std::uint64_t> m_Sent{0};
    int m_WakeFd = -1;
    bool m_Stop = false;
    std::vector<std::unique_ptr<Connection>> m_Connections;  // the service thread's
    std::thread m_Thread;
};

}  // namespace loggersim
