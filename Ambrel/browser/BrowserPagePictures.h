#pragma once
// The pictures of one page of the browser view: those asked for, on their
// way and arrived, by their resolved addresses, and which of them the page's
// layout child has laid out. Every transfer belongs to the page that asked
// for it: it ends with this object, and what it brings comes to this page
// alone. The memory the page's pictures take, their bytes as they come and
// once decoded, is counted here, for this page alone, and bounded by
// kMemoryBytes: a picture that would pass it is not kept. A picture's
// address holds no login but the one its page wrote in it: each request
// takes the session's login for its server as it starts (ServerLogins.h),
// whether the page named it relatively or in full, and a 401 to it lets
// that go.

#include "BrowserTransfer.h"

#include "HttpDownload.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class CBrowserPagePictures {
public:
    // Four downloads' worth.
    static constexpr qint64 kMemoryBytes = 4 * CHttpDownload::kSizeLimitBytes;
    // On their way at once, each on a connection of its own, as browsers ask
    // a server; the others wait their turn.
    static constexpr std::size_t kConnections = 6;
    // Told once a transfer has ended, its picture kept or not; may destroy
    // this object.
    using Ended = std::function<void(CBrowserPagePictures& pictures)>;
    // logins: the session's; null: a picture's own alone.
    CBrowserPagePictures(std::shared_ptr<CServerLogins> logins, Ended ended)
        : m_Logins(std::move(logins)), m_Ended(std::move(ended))
    {
    }
    CBrowserPagePictures(const CBrowserPagePictures&) = delete;
    CBrowserPagePictures& operator=(const CBrowserPagePictures&) = delete;

    // Asks for a picture of the web (http or https), once.
    void Ask(const QUrl& url);
    // Decodes a picture for name (its resolved address), kept when the
    // page's memory holds it.
    void Keep(const QString& name, const QByteArray& bytes);
    // Ends the transfers and those waiting, their bytes given back; the
    // pictures that came stay.
    void Stop();

    // A picture is on its way or waits its turn.
    bool Coming() const { return !m_Transfers.empty() || !m_Queue.empty(); }
    // Asked for or come.
    bool Known(const QString& name) const { return m_Asked.count(name) || m_Pictures.count(name); }
    // The picture for name once the page's child has laid it out; null else.
    QImage LaidOut(const QString& name) const;
    // The pictures come and not laid out yet, by name, with their sizes.
    std::vector<std::pair<QString, QSize>> NotLaidOut() const;
    void MarkLaidOut(const QString& name) { m_LaidOut.insert(name); }
    qint64 Bytes() const { return m_Bytes; }

private:
    void StartWaiting();
    void OnReply(CBrowserTransfer* transfer, CBrowserTransfer::End end);

    std::shared_ptr<CServerLogins> m_Logins;
    Ended m_Ended;
    struct Transfer {
        std::unique_ptr<CBrowserTransfer> transfer;
        QString name;
    };
    std::map<CBrowserTransfer*, Transfer> m_Transfers;
    std::deque<QUrl> m_Queue;
    std::set<QString> m_Asked;
    std::map<QString, QImage> m_Pictures;
    std::set<QString> m_LaidOut;
    qint64 m_Bytes = 0;
};
