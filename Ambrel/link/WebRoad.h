#pragma once
// libcurl's multi interface run from Qt's event loop of the GUI thread, the
// one road of every web transfer of Ambrel (HttpGet.h): curl's sockets
// watched by socket notifiers, its own timer a real-time Qt timer, each
// transfer's end handed to its CHttpGet. The road keeps curl's connections
// for reuse, and one share of cookies for every transfer of the session,
// kept in memory alone.
//
// curl's timer is real time on purpose: it times curl's own steps (a
// connection attempt, a resolver's answer), never the program's limits,
// which run on the platform clock (HttpGet.h). It is no wait on that clock,
// so it neither holds a test's manual clock back nor is moved by it.

#include <QObject>

#include <curl/curl.h>

#include <map>
#include <memory>

class QSocketNotifier;
class QTimer;
class CHttpGet;

class CWebRoad final : public QObject {
public:
    // The road of the GUI thread, made on first use and gone with the
    // application.
    static CWebRoad& Instance();
    ~CWebRoad() override;

    // Starts a transfer set up on easy; its end is told to get.
    void Add(CURL* easy, CHttpGet* get);
    // Ends a transfer at once: its connection closes, never to be reused.
    void Remove(CURL* easy);
    // The session's cookies, shared by every transfer.
    CURLSH* Share() const { return m_Share; }

private:
    CWebRoad();
    static int OnSocket(CURL* easy, curl_socket_t socket, int what, void* road, void* watched);
    static int OnTimer(CURLM* multi, long timeoutMs, void* road);
    void Watch(curl_socket_t socket, int what);
    void Act(curl_socket_t socket, int events);
    // Hands each ended transfer its end.
    void TellEnded();

    struct Watched {
        CURL* easy = nullptr;
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    CURLM* m_Multi = nullptr;
    CURLSH* m_Share = nullptr;
    QTimer* m_Timer = nullptr;
    std::map<curl_socket_t, Watched> m_Sockets;
    std::map<CURL*, CHttpGet*> m_Gets;
};
