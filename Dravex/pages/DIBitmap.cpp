/*
 * Grabs a widget's picture and prints it scaled to the page width.
 */
#include "DIBitmap.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

bool CDIBitmap::CopyFromScreen(QWidget& window, const QRect& rect)
{
    // Cleared first, so a failed grab leaves no earlier picture behind.
    m_Image = QImage();
    m_Width = 0;
    m_Height = 0;
    const QRect area = rect.isEmpty() ? window.rect() : rect;
    QPixmap grabbed = window.grab(area);
    if (grabbed.isNull())
        return false;
    // In the window's own pixels, whatever the screen's scaling.
    grabbed.setDevicePixelRatio(1);
    m_Image = grabbed.toImage().scaled(area.size());
    m_Width = area.width();
    m_Height = area.height();
    return true;
}

QRect CDIBitmap::PrintStretched(QPainter& printer) const
{
    const QPaintDevice* device = printer.device();
    if (m_Image.isNull() || m_Width <= 0 || !device)
        return {};
    const int marginX = device->logicalDpiX() / 4;
    const int marginY = device->logicalDpiY() / 4;
    const int width = device->width() - 2 * marginX;
    // Divides as double to keep the proportion: a page 5100 pixels wide at 600 dpi leaves 4800, so
    // an 800 x 600 capture prints 3600 high.
    const int height = static_cast<int>(static_cast<double>(width) / m_Width * m_Height);
    const QRect target(marginX, marginY, width, height);
    printer.save();
    // The target is in device pixels, so the caller's transform must not apply.
    printer.resetTransform();
    printer.drawImage(target, m_Image);
    printer.restore();
    return target;
}
