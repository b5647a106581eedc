#include "OffscreenDC.h"

#include <QPagedPaintDevice>
#include <QTransform>

namespace {

bool IsPrinter(const QPaintDevice* device)
{
    // Printers and PDF writers alike: pages, not a window.
    return dynamic_cast<const QPagedPaintDevice*>(device) != nullptr;
}

}  // namespace

COffscreenDC::COffscreenDC(QPainter& target, const QRect& rect)
    : m_Target(target), m_Rect(rect), m_bOffscreen(!IsPrinter(target.device()))
{
    if (m_Rect.isEmpty()) {
        m_Rect = target.hasClipping() ? target.clipBoundingRect().toAlignedRect()
                                      : target.transform().inverted().mapRect(QRect(QPoint(0, 0), QSize(
                                            target.device()->width(), target.device()->height())));
    }
    const QColor background = target.background().color();
    if (!m_bOffscreen) {
        m_Target.fillRect(m_Rect, background);
        return;
    }
    m_DeviceRect = target.transform().mapRect(m_Rect);
    m_Bitmap = QPixmap(m_DeviceRect.size().expandedTo(QSize(1, 1)));
    m_Buffer.begin(&m_Bitmap);
    m_Buffer.setRenderHints(target.renderHints());
    m_Buffer.setFont(target.font());
    m_Buffer.setPen(target.pen());
    m_Buffer.setBrush(target.brush());
    m_Buffer.setBackground(target.background());
    // The target's coordinates, with the area's corner at the picture's origin.
    m_Buffer.setTransform(target.transform() * QTransform::fromTranslate(-m_DeviceRect.x(), -m_DeviceRect.y()));
    m_Buffer.fillRect(m_Rect, background);
}

COffscreenDC::~COffscreenDC()
{
    if (!m_bOffscreen)
        return;
    m_Buffer.end();
    m_Target.save();
    m_Target.resetTransform();
    m_Target.drawPixmap(m_DeviceRect.topLeft(), m_Bitmap);
    m_Target.restore();
}
