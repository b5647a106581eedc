#pragma once
// Flicker-free drawing: for one drawing pass, what is painted goes into a
// picture of the area first (filled with the target's background) and
// reaches the window in one copy when the pass ends. A printer is drawn on
// directly.
//
//     QPainter screen(this);
//     {
//         COffscreenDC dc(screen, event->rect());
//         drawPage(dc.painter());  // the target's own coordinates
//     }

#include <QPainter>
#include <QPixmap>
#include <QRect>

class COffscreenDC {
public:
    // rect: the area, in the target's coordinates; an empty one is the
    // target's clip region, else its whole device.
    explicit COffscreenDC(QPainter& target, const QRect& rect = {});
    ~COffscreenDC();
    COffscreenDC(const COffscreenDC&) = delete;
    COffscreenDC& operator=(const COffscreenDC&) = delete;

    QPainter& painter() { return m_bOffscreen ? m_Buffer : m_Target; }
    bool IsOffscreen() const { return m_bOffscreen; }
    QRect GetRect() const { return m_Rect; }

private:
    QPainter& m_Target;
    QRect m_Rect;        // in the target's coordinates
    QRect m_DeviceRect;  // the same in device pixels
    QPixmap m_Bitmap;
    QPainter m_Buffer;
    bool m_bOffscreen;
};
