#include "TableGridMirror.h"

#include <QPaintDevice>
#include <QPainter>
#include <QString>
#include <QTransform>

namespace {

// Qt draws a 1-pixel line on the pixels right of its x but fills the
// pixels inside a rectangle: mirroring about the width less half a device
// pixel puts both on the mirror of their pixels.
qreal mirrorHalfPixel(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    const qreal ratio = device != nullptr ? device->devicePixelRatio() : 1.0;
    return 0.5 / (ratio > 0 ? ratio : 1.0);
}

// The text between left and left + width drawn unmirrored where the
// painter's mirror puts that span: a plain shift by whole pixels.
void drawUnmirrored(QPainter& painter, int left, int width, const auto& draw)
{
    const QTransform before = painter.worldTransform();
    painter.setWorldTransform(QTransform(-1, 0, 0, 1, 2.0 * left + width - mirrorHalfPixel(painter), 0), true);
    draw();
    painter.setWorldTransform(before);
}

}  // namespace

QRect CTableGridMirror::ToWindow(const QRect& rect) const
{
    if (!m_RightToLeft)
        return rect;
    return QRect(m_Width - rect.left() - rect.width(), rect.top(), rect.width(), rect.height());
}

QRegion CTableGridMirror::ToLogical(const QRegion& region) const
{
    if (!m_RightToLeft)
        return region;
    QRegion mapped;
    for (const QRect& rect : region)
        mapped += ToLogical(rect);
    return mapped;
}

void CTableGridMirror::Apply(QPainter& painter) const
{
    // A painter on a right-to-left widget would lay texts out right to
    // left: "-5" would read "5-".
    painter.setLayoutDirection(Qt::LeftToRight);
    if (m_RightToLeft)
        painter.setWorldTransform(QTransform(-1, 0, 0, 1, m_Width - mirrorHalfPixel(painter), 0), true);
}

bool CTableGridMirror::IsMirrored(const QPainter& painter)
{
    return painter.worldTransform().m11() < 0;
}

void CTableGridMirror::DrawText(QPainter& painter, const QRect& box, int flags, const QString& text)
{
    if (!IsMirrored(painter)) {
        painter.drawText(box, flags, text);
        return;
    }
    int swapped = flags & ~(Qt::AlignLeft | Qt::AlignRight);
    if ((flags & Qt::AlignRight) != 0)
        swapped |= Qt::AlignLeft;
    else if ((flags & (Qt::AlignHCenter | Qt::AlignJustify)) == 0)
        swapped |= Qt::AlignRight;
    drawUnmirrored(painter, box.left(), box.width(), [&] { painter.drawText(box, swapped, text); });
}

void CTableGridMirror::DrawText(QPainter& painter, const QPoint& start, int advance, const QString& text)
{
    if (!IsMirrored(painter)) {
        painter.drawText(start, text);
        return;
    }
    drawUnmirrored(painter, start.x(), advance, [&] { painter.drawText(start, text); });
}
