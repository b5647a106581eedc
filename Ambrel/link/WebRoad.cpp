/*
 * Runs curl's transfers on the Qt event loop, without a thread of its own. curl says through
 * OnSocket and OnTimer which sockets and what timeout it wants watched; socket notifiers and one
 * timer do the watching and come back through Act, which lets curl work and then tells the ended
 * transfers' owners. m_Gets leads from a curl handle to its owner, m_Sockets from a socket to its
 * notifiers and the handle last using it.
 */
#include "WebRoad.h"

#include "HttpGet.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>

namespace {

// A notifier may be the one whose signal is being handled: it goes once
// that is over.
void LetGo(std::unique_ptr<QSocketNotifier>& notifier)
{
    if (!notifier)
        return;
    // Deletion waits for the event loop; disabled at once, the notifier cannot signal for the
    // socket in the meantime.
    notifier->setEnabled(false);
    notifier.release()->deleteLater();
}

}  // namespace

CWebRoad& CWebRoad::Instance()
{
    // The road is the application object's child and is deleted with it; the QPointer then turns
    // null instead of dangling.
    static QPointer<CWebRoad> road;
    if (!road)
        road = new CWebRoad;
    return *road;
}

CWebRoad::CWebRoad() : QObject(QCoreApplication::instance()), m_Timer(new QTimer(this))
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_Multi = curl_multi_init();
    m_Share = curl_share_init();
    // One thread uses it: no locks are needed.
    curl_share_setopt(m_Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_multi_setopt(m_Multi, CURLMOPT_SOCKETFUNCTION, &CWebRoad::OnSocket);
    curl_multi_setopt(m_Multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_Multi, CURLMOPT_TIMERFUNCTION, &CWebRoad::OnTimer);
    curl_multi_setopt(m_Multi, CURLMOPT_TIMERDATA, this);
    m_Timer->setSingleShot(true);
    m_Timer->setTimerType(Qt::PreciseTimer);
    connect(m_Timer, &QTimer::timeout, this, [this] { Act(CURL_SOCKET_TIMEOUT, 0); });
}

CWebRoad::~CWebRoad()
{
    for (auto& [easy, get] : m_Gets)
        curl_multi_remove_handle(m_Multi, easy);
    m_Gets.clear();
    // The cleanup closes connections kept for reuse and may call OnSocket for them, so m_Sockets
    // is emptied only afterwards.
    curl_multi_cleanup(m_Multi);
    m_Sockets.clear();
    curl_share_cleanup(m_Share);
}

void CWebRoad::Add(CURL* easy, CHttpGet* get)
{
    m_Gets[easy] = get;
    curl_easy_setopt(easy, CURLOPT_SHARE, m_Share);
    // curl sets its timer to start the transfer.
    curl_multi_add_handle(m_Multi, easy);
}

void CWebRoad::Remove(CURL* easy)
{
    // A handle not entered, or already removed, is left alone, so a second call does nothing.
    if (m_Gets.erase(easy) == 0)
        return;
    // A transfer ended before its end closes its connection; one that ended
    // with its reply whole, its connection too when it was asked to.
    curl_multi_remove_handle(m_Multi, easy);
    // The connection may stay open for reuse, and its entry with it; the entry must not go on
    // naming a handle that has left.
    for (auto& [socket, watched] : m_Sockets)
        if (watched.easy == easy)
            watched.easy = nullptr;
}

int CWebRoad::OnSocket(CURL* easy, curl_socket_t socket, int what, void* road, void*)
{
    auto& self = *static_cast<CWebRoad*>(road);
    if (what == CURL_POLL_REMOVE) {
        const auto it = self.m_Sockets.find(socket);
        if (it != self.m_Sockets.end()) {
            LetGo(it->second.read);
            LetGo(it->second.write);
            self.m_Sockets.erase(it);
        }
        return 0;
    }
    // A reused connection comes with another transfer's handle, so the newest one is noted each
    // time.
    self.m_Sockets[socket].easy = easy;
    self.Watch(socket, what);
    return 0;
}

void CWebRoad::Watch(curl_socket_t socket, int what)
{
    Watched& watched = m_Sockets[socket];
    const auto watch = [&](std::unique_ptr<QSocketNotifier>& notifier, QSocketNotifier::Type type, int event,
                           bool wanted) {
        if (!wanted) {
            LetGo(notifier);
            return;
        }
        // A notifier already there watches the same socket for the same event, so it stays.
        if (notifier)
            return;
        notifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(socket), type);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this, socket, event] { Act(socket, event); });
    };
    watch(watched.read, QSocketNotifier::Read, CURL_CSELECT_IN, what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    watch(watched.write, QSocketNotifier::Write, CURL_CSELECT_OUT, what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

int CWebRoad::OnTimer(CURLM*, long timeoutMs, void* road)
{
    auto& self = *static_cast<CWebRoad*>(road);
    // A negative timeout means no timer is wanted. Zero still goes through the event loop, so curl
    // is not entered again from inside its own callback. The cap of one day, 86400000 ms, fits an
    // int.
    if (timeoutMs < 0)
        self.m_Timer->stop();
    else
        self.m_Timer->start(static_cast<int>(std::min<long>(timeoutMs, 24L * 3600 * 1000)));
    return 0;
}

void CWebRoad::Act(curl_socket_t socket, int events)
{
    // Bytes came for a transfer: it is not silent.
    if (events & CURL_CSELECT_IN) {
        // Done before curl acts, since its work may drop the socket's entry or end the transfer. A
        // timer call passes no events and skips this.
        const auto watched = m_Sockets.find(socket);
        if (watched != m_Sockets.end() && watched->second.easy) {
            const auto get = m_Gets.find(watched->second.easy);
            if (get != m_Gets.end())
                get->second->OnReceiving();
        }
    }
    int running = 0;
    curl_multi_socket_action(m_Multi, socket, events, &running);
    TellEnded();
}

void CWebRoad::TellEnded()
{
    int left = 0;
    // Each handle is looked up afresh, and the iterator is not used after OnEnded, so an owner may
    // remove its transfer from there.
    while (CURLMsg* message = curl_multi_info_read(m_Multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        const auto it = m_Gets.find(message->easy_handle);
        if (it != m_Gets.end())
            it->second->OnEnded(message->data.result);
    }
}
