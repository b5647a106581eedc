#pragma once
// A captured picture of a window, printed across the printable width of a
// page (a quarter inch from the left and top edges), its height in
// proportion.

#include <QImage>
#include <QRect>

class QPainter;
class QWidget;

class CDIBitmap {
public:
    // The area rect of window as it is drawn now (an empty rect: all of it);
    // an earlier capture is dropped. False when nothing could be captured.
    bool CopyFromScreen(QWidget& window, const QRect& rect = {});
    // Draws the capture on printer; answers where (device pixels), empty
    // without a capture.
    QRect PrintStretched(QPainter& printer) const;

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    const QImage& GetImage() const { return m_Image; }

private:
    int m_Width = 0;
    int m_Height = 0;
    QImage m_Image;
};
