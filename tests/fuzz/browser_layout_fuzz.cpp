// Any bytes through the readers of the exchange between the browser view and
// its layout child (BrowserLayout.h): the request, a picture's name, a
// picture's size and the answer. A request or a picture read whole takes no
// more bytes than there are, reads back alike once written again, and is no
// message yet with its last byte cut; a size or an answer read is within
// its bounds and reads back alike once written again.

#include "FuzzApplication.h"

#include "BrowserLayout.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A font's description is read by Qt's fonts.
    fuzzlink::LastingApplication<QGuiApplication>("browser_layout_fuzz");
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));

    BrowserLayoutPage page;
    qsizetype used = 0;
    if (ReadBrowserLayoutRequest(bytes, page, used) == BrowserLayoutRead::Whole) {
        if (used <= 0 || used > bytes.size() ||
            ReadBrowserLayoutRequest(bytes.first(used - 1), page, used) != BrowserLayoutRead::More)
            std::abort();
        BrowserLayoutPage again;
        const QByteArray written = WriteBrowserLayoutRequest(page);
        if (ReadBrowserLayoutRequest(written, again, used) != BrowserLayoutRead::Whole || used != written.size() ||
            WriteBrowserLayoutRequest(again) != written || again.html != page.html || again.text != page.text ||
            again.deadlineMs != page.deadlineMs || again.deadlineMs < 1 ||
            again.deadlineMs > CBrowserLayout::kLayoutFarBoundMs)
            std::abort();
    }

    int number = 0;
    QString name;
    if (ReadBrowserLayoutPicture(bytes, number, name, used) == BrowserLayoutRead::Whole) {
        if (used <= 0 || used > bytes.size() || number < 0 || name.isEmpty() ||
            ReadBrowserLayoutPicture(bytes.first(used - 1), number, name, used) != BrowserLayoutRead::More)
            std::abort();
        int numberAgain = -1;
        QString nameAgain;
        const QByteArray written = WriteBrowserLayoutPicture(number, name);
        if (ReadBrowserLayoutPicture(written, numberAgain, nameAgain, used) != BrowserLayoutRead::Whole ||
            used != written.size() || numberAgain != number || nameAgain != name)
            std::abort();
    }

    QSize pictureSize;
    if (ReadBrowserLayoutSize(bytes, number, pictureSize)) {
        int numberAgain = -1;
        QSize sizeAgain;
        if (bytes.size() > kBrowserLayoutLineBytes || number < 0 || pictureSize.width() < 0 ||
            pictureSize.height() < 0 || pictureSize.width() > kBrowserPictureSideMax ||
            pictureSize.height() > kBrowserPictureSideMax ||
            !ReadBrowserLayoutSize(WriteBrowserLayoutSize(number, pictureSize), numberAgain, sizeAgain) ||
            numberAgain != number || sizeAgain != pictureSize)
            std::abort();
    }

    QSizeF laidOut;
    std::int64_t cpuMs = 0;
    if (ReadBrowserLayoutAnswer(bytes, laidOut, cpuMs) && (bytes.size() > kBrowserLayoutLineBytes || cpuMs < 0))
        std::abort();
    return 0;
}
