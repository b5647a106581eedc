#pragma once
// How the HTML view draws a page's pictures: those the browser view gives,
// by the names the page writes, or nothing. Qt's own drawing of a picture
// reads a file of this computer by the picture's name whenever what its
// document holds under that name is no picture (a style sheet the page
// imports by the same name among them, which the document keeps by its
// name alone), whatever page named it and whatever the file is: a FIFO held
// the window for good. This one reads nothing.
//
// Sized as Qt sizes a picture: by its width and height attributes, the
// picture's own size for one not given (kept in proportion when the other
// is), scaled to a printer's resolution when the document is printed. An
// attribute that is no number of pixels, none or more (a percentage, a
// word, a negative number), counts as not given. The size, given or its
// own, is no longer than a layout takes (BrowserPictureLaidOutSize), so that
// a picture wider or taller, by its attributes too, is drawn scaled down to
// it and never takes its page's text away.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTextObjectInterface>

#include <functional>
#include <utility>

// The size a picture decodes to, as its header says, before it is decoded;
// invalid when it does not say. A GIF's is its screen, on which Qt's reader
// decodes its first frame whatever that frame's own size (which the reader
// gives as the picture's: a 315-byte GIF of a one-pixel frame on a 5000 by
// 5000 screen decodes to 100 MB).
QSize BrowserPictureSize(const QByteArray& bytes);

// The longest side a picture takes in a page's layout, the view's and its
// layout child's alike: the child reads no picture's size past it
// (BrowserLayout.h).
constexpr int kBrowserPictureSideMax = 32767;
// The size a picture of its own size takes in a page's layout: its own
// within kBrowserPictureSideMax a side; else scaled down in proportion until
// its longer side is that, a shorter one kept at a pixel or more. A side
// below none is none.
QSizeF BrowserPictureLaidOutSize(QSizeF own);

class CBrowserPictures final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // The picture the view has for a name the page writes.
    using Lookup = std::function<QImage(const QString& name)>;

    CBrowserPictures(Lookup lookup, QObject* parent);
    void SetLookup(Lookup lookup) { m_Lookup = std::move(lookup); }

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    Lookup m_Lookup;
};
