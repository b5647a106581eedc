#pragma once
// An https server of the browser tests' own on loopback: Qt's TCP server
// with a TLS socket on each connection, presenting the committed test
// certificate (tls/peer-cert.pem, self-signed for 127.0.0.1, ::1 and
// localhost, valid from 2000 to 2099, with its key tls/peer-key.pem; made
// once with `openssl genpkey` and `openssl ca -selfsign` with those dates).
// It answers each GET with what the test set for its path (404 otherwise):
// bytes and a close (its TLS close_notify and then its TCP close, or the
// close_notify alone, the TCP connection left open behind it as a server
// that waits for the client's close_notify leaves it), or a head and filler
// bytes after it, a given number of them or without end, with the
// connection then held open. It runs on the
// thread that makes it, in the event loop the tests' waits turn, and hands
// the socket a piece only while less than kWindowBytes wait in it, so that
// a flood goes no faster than the client takes it and what the server sent
// is what a client was given.

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QSslSocket;

namespace browsertest {

class TlsWebPeer final : public QTcpServer {
public:
    // The most a connection's socket holds of what the server hands it,
    // before and after encryption.
    static constexpr std::int64_t kWindowBytes = 256 * 1024;

    struct Answer {
        std::string bytes;          // a whole reply, or a head
        std::uint64_t flood = 0;    // filler bytes after it, then the connection held open
        bool endless = false;       // filler without end
        bool tlsCloseAlone = false;  // a whole reply: its TCP connection left open after the close_notify
        // A whole reply closes its connection once sent; a flood holds it.
        static Answer Page(const std::string& type, const std::string& body);
        // A body up to the close.
        static Answer PageToTheClose(const std::string& type, const std::string& body, bool tlsCloseAlone);
        static Answer Redirect(const std::string& location);
        static Answer Flood(std::string head, std::uint64_t bytes);
        static Answer Endless(std::string head);
    };

    ~TlsWebPeer() override;

    // The certificate and key it presents; false, with why, when they cannot be read.
    bool LoadIdentity(const QString& certificateFile, const QString& keyFile, QString& why);
    const QSslCertificate& Certificate() const { return m_Certificate; }
    // Listens on 127.0.0.1 at an ephemeral port.
    bool Listen();
    std::uint16_t Port() const { return serverPort(); }
    std::string Url(const std::string& path) const;

    void SetAnswer(const std::string& path, Answer answer);
    // The paths asked for, in order.
    const std::vector<std::string>& Requests() const { return m_Requests; }
    // The bytes handed to the connections' sockets, heads and bodies.
    std::uint64_t SentBytes() const { return m_Sent; }
    // Connections accepted and not yet closed, by either end.
    std::size_t OpenConnections() const { return m_Connections.size(); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Connection {
        std::unique_ptr<QSslSocket> socket;
        QByteArray request;
        bool answered = false;
        std::string pending;  // of the answer's bytes, those not yet handed on
        std::uint64_t floodLeft = 0;
        bool endless = false;
        bool closeWhenSent = false;
        bool tlsCloseAlone = false;
    };

    void ReadRequest(Connection& c);
    // Hands the socket what fits its window; closes a whole reply once sent.
    void Pump(Connection& c);
    void Drop(QSslSocket* socket);

    QSslCertificate m_Certificate;
    QSslKey m_Key;
    std::map<std::string, Answer> m_Answers;
    std::vector<std::string> m_Requests;
    std::uint64_t m_Sent = 0;
    std::map<QSslSocket*, std::unique_ptr<Connection>> m_Connections;
    // Descriptors of our own that keep closed sessions' TCP connections open.
    std::vector<int> m_HeldOpen;
};

}  // namespace browsertest
