#include "BrowserPagePictures.h"

#include "BrowserPictures.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// A picture decoded within room bytes; null when it is none or would take more.
// Checked by its header's size before it is decoded (BrowserPictures.h), and
// by what it took after: Qt's allocation limit is the whole program's, which
// the page view's pictures share, and stays as it is.
QImage DecodePagePicture(const QByteArray& bytes, qint64 room)
{
    const QSize size = BrowserPictureSize(bytes);
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() * 4 > room)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    const QImage picture = reader.read();
    return picture.sizeInBytes() > room ? QImage() : picture;
}

}  // namespace

void CBrowserPagePictures::Ask(const QUrl& url)
{
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!web || m_Pictures.count(url.toString()) || !m_Asked.insert(url.toString()).second)
        return;
    m_Queue.push_back(url);
    StartWaiting();
}

void CBrowserPagePictures::StartWaiting()
{
    while (m_Transfers.size() < kConnections && !m_Queue.empty()) {
        const QUrl url = m_Queue.front();
        m_Queue.pop_front();
        // The page's pictures together keep within its memory.
        auto take = [this](qint64 bytes) {
            if (bytes > kMemoryBytes - m_Bytes)
                return false;
            m_Bytes += bytes;
            return true;
        };
        // Redirects only within the web and no less safe, never to a file
        // of this computer.
        auto transfer = std::make_unique<CBrowserTransfer>(
            url, CBrowserTransfer::kRedirectLimit, take,
            [this](CBrowserTransfer& done, CBrowserTransfer::End end) { OnReply(&done, end); }, m_Logins);
        CBrowserTransfer* const started = transfer.get();
        m_Transfers[started] = {std::move(transfer), url.toString()};
    }
}

void CBrowserPagePictures::Keep(const QString& name, const QByteArray& bytes)
{
    const QImage picture = DecodePagePicture(bytes, kMemoryBytes - m_Bytes);
    if (picture.isNull())
        return;
    m_Bytes += picture.sizeInBytes();
    m_Pictures[name] = picture;
}

void CBrowserPagePictures::Stop()
{
    for (const auto& [transfer, picture] : m_Transfers)
        m_Bytes -= transfer->Held();
    m_Transfers.clear();
    m_Queue.clear();
}

QImage CBrowserPagePictures::LaidOut(const QString& name) const
{
    const auto it = m_Pictures.find(name);
    return it != m_Pictures.end() && m_LaidOut.count(name) ? it->second : QImage();
}

std::vector<std::pair<QString, QSize>> CBrowserPagePictures::NotLaidOut() const
{
    std::vector<std::pair<QString, QSize>> sizes;
    for (const auto& [name, picture] : m_Pictures)
        if (!m_LaidOut.count(name))
            sizes.emplace_back(name, picture.deviceIndependentSize().toSize());
    return sizes;
}

void CBrowserPagePictures::OnReply(CBrowserTransfer* transfer, CBrowserTransfer::End end)
{
    const auto it = m_Transfers.find(transfer);
    if (it == m_Transfers.end())
        return;
    const std::unique_ptr<CBrowserTransfer> owned = std::move(it->second.transfer);
    const QString name = it->second.name;
    m_Transfers.erase(it);
    // The bytes as they came give way to the picture they make.
    m_Bytes -= owned->Held();
    if (end == CBrowserTransfer::End::Done)
        Keep(name, owned->TakeBody());
    StartWaiting();
    // Last: the owner may end the page, and this with it.
    const Ended ended = m_Ended;
    ended(*this);
}
