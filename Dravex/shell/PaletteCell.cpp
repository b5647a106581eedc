#include "PaletteCell.h"

#include <QPainter>

#include <utility>

CPaletteCell::CPaletteCell(QWidget* parent, PaintPicture picture) : QWidget(parent), m_Picture(std::move(picture))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CPaletteCell::SetPicture(PaintPicture picture)
{
    m_Picture = std::move(picture);
    update();
}

void CPaletteCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().button());
    if (m_Picture)
        m_Picture(painter, r);
    if (!isEnabled())
        painter.fillRect(r, QColor(255, 255, 255, 128));
    painter.setPen(palette().light().color());
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette().dark().color());
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}
