#pragma once
// A forward proxy of the tests' own on loopback, as a desktop's
// "http_proxy" names one: it takes a GET in absolute form ("GET
// http://host:port/path HTTP/1.1") and forwards it to that server in origin
// form, or a CONNECT ("CONNECT host:port") and tunnels the bytes both ways,
// then relays until either end closes. It records each request's method and
// target, so that a test sees what went through it. Plain sockets, a thread
// for each connection; any thread may ask.

#include "ScopedEnvironment.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ambreltest {

// A socket listening on 127.0.0.1 at an ephemeral port, and the port; -1
// when it cannot be.
inline int ListenOnLoopback(std::uint16_t& port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (listener >= 0)
            ::close(listener);
        return -1;
    }
    port = ntohs(address.sin_port);
    return listener;
}

class ForwardProxy {
public:
    ForwardProxy() = default;
    ~ForwardProxy()
    {
        m_Stop = true;
        if (m_Accepting.joinable())
            m_Accepting.join();
        std::vector<std::thread> serving;
        {
            const std::lock_guard lock(m_Mutex);
            serving.swap(m_Serving);
        }
        for (std::thread& thread : serving)
            thread.join();
        if (m_Listener >= 0)
            ::close(m_Listener);
    }
    ForwardProxy(const ForwardProxy&) = delete;
    ForwardProxy& operator=(const ForwardProxy&) = delete;

    // Listens on 127.0.0.1 at an ephemeral port; false when it cannot.
    bool Listen()
    {
        m_Listener = ListenOnLoopback(m_Port);
        if (m_Listener < 0)
            return false;
        m_Accepting = std::thread([this] { Accept(); });
        return true;
    }
    // The address a client names it by, as "http_proxy" takes it.
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_Port); }

    // Each request's method and target, in order ("GET http://127.0.0.1:80/a.htm").
    std::vector<std::string> Requests() const
    {
        const std::lock_guard lock(m_Mutex);
        return m_Requests;
    }

private:
    void Accept()
    {
        while (!m_Stop) {
            pollfd wait{m_Listener, POLLIN, 0};
            if (::poll(&wait, 1, 50) <= 0)
                continue;
            const int client = ::accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const std::lock_guard lock(m_Mutex);
            m_Serving.emplace_back([this, client] { Serve(client); });
        }
    }

    // Bytes up to the end of a request's head; false when the client went first.
    bool ReadHead(int client, std::string& head)
    {
        char piece[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            pollfd wait{client, POLLIN, 0};
            if (m_Stop)
                return false;
            if (::poll(&wait, 1, 50) <= 0)
                continue;
            const ssize_t got = ::recv(client, piece, sizeof piece, 0);
            if (got <= 0 || head.size() > 65536)
                return false;
            head.append(piece, static_cast<std::size_t>(got));
        }
        return true;
    }

    static int Dial(const std::string& hostPort)
    {
        const std::size_t colon = hostPort.rfind(':');
        if (colon == std::string::npos)
            return -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(hostPort.substr(colon + 1))));
        if (::inet_pton(AF_INET, hostPort.substr(0, colon).c_str(), &address.sin_addr) != 1)
            return -1;
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (server >= 0 && ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(server);
            return -1;
        }
        return server;
    }

    static bool SendAll(int to, const char* bytes, std::size_t size)
    {
        while (size > 0) {
            const ssize_t sent = ::send(to, bytes, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes += sent;
            size -= static_cast<std::size_t>(sent);
        }
        return true;
    }

    // Until either end closes.
    void Relay(int client, int server)
    {
        char piece[65536];
        while (!m_Stop) {
            pollfd waits[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(waits, 2, 50) <= 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                if (!(waits[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t got = ::recv(waits[i].fd, piece, sizeof piece, 0);
                if (got <= 0 || !SendAll(waits[1 - i].fd, piece, static_cast<std::size_t>(got)))
                    return;
            }
        }
    }

    void Serve(int client)
    {
        std::string head;
        if (ReadHead(client, head)) {
            const std::size_t lineEnd = head.find("\r\n");
            const std::string line = head.substr(0, lineEnd);
            const std::size_t first = line.find(' ');
            const std::size_t second = line.find(' ', first + 1);
            const std::string method = line.substr(0, first);
            const std::string target = line.substr(first + 1, second - first - 1);
            {
                const std::lock_guard lock(m_Mutex);
                m_Requests.push_back(method + " " + target);
            }
            if (method == "CONNECT") {
                const int server = Dial(target);
                const std::string answer = server >= 0 ? "HTTP/1.1 200 Connection established\r\n\r\n"
                                                       : "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
                if (SendAll(client, answer.data(), answer.size()) && server >= 0) {
                    // What came after the head already belongs to the tunnel.
                    const std::string rest = head.substr(head.find("\r\n\r\n") + 4);
                    if (SendAll(server, rest.data(), rest.size()))
                        Relay(client, server);
                }
                if (server >= 0)
                    ::close(server);
            } else if (target.starts_with("http://")) {
                const std::size_t pathAt = target.find('/', 7);
                const std::string hostPort = target.substr(7, pathAt - 7);
                const std::string path = pathAt == std::string::npos ? "/" : target.substr(pathAt);
                const int server = Dial(hostPort.find(':') == std::string::npos ? hostPort + ":80" : hostPort);
                if (server >= 0) {
                    const std::string forwarded =
                        method + " " + path + line.substr(second) + head.substr(lineEnd);
                    if (SendAll(server, forwarded.data(), forwarded.size()))
                        Relay(client, server);
                    ::close(server);
                }
            }
        }
        ::close(client);
    }

    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Requests;
    std::vector<std::thread> m_Serving;
    std::thread m_Accepting;
    std::atomic<bool> m_Stop{false};
    int m_Listener = -1;
    std::uint16_t m_Port = 0;
};

// The environment of a desktop behind a proxy, for the object's life:
// `variable` ("http_proxy", "https_proxy") names the proxy (the tests' own,
// or an address where none answers), "no_proxy" is as given, and every
// other proxy variable is unset.
class ProxyEnvironment {
public:
    ProxyEnvironment(const std::string& variable, const ForwardProxy& proxy, const std::optional<std::string>& noProxy)
        : ProxyEnvironment(variable, proxy.Address(), noProxy)
    {
    }
    // A proxy of that address, none where it is none.
    ProxyEnvironment(const std::string& variable, const std::optional<std::string>& address,
                     const std::optional<std::string>& noProxy)
        : m_Proxy(variable, address), m_NoProxy("no_proxy", noProxy)
    {
    }

private:
    ScopedEnvironment m_Proxy;
    ScopedEnvironment m_NoProxy;
    ScopedEnvironment m_Others[5] = {{"HTTP_PROXY", std::nullopt},
                                     {"HTTPS_PROXY", std::nullopt},
                                     {"ALL_PROXY", std::nullopt},
                                     {"all_proxy", std::nullopt},
                                     {"NO_PROXY", std::nullopt}};
};

// What "no_proxy" may say of a server on 127.0.0.1, and whether its
// requests then go through the proxy.
struct NoProxyCase {
    const char* name;
    std::optional<std::string> noProxy;
    bool proxied;
};
inline const NoProxyCase kNoProxyCases[] = {
    {"no no_proxy", std::nullopt, true},
    {"no_proxy naming another address", "127.0.0.2", true},
    {"no_proxy naming the server", "127.0.0.2,127.0.0.1", false},
};

}  // namespace ambreltest
