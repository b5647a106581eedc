// How a net icon looks: its body with the picture of its kind, its name
// below (or the text it carries, a note's), its connectors with their
// wires, and the units of its outputs.

#include "DravexIcon.h"

#include "LoggerString.h"
#include "PictureBitmaps.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

QRect CDravexIcon::NoteTextRect() const
{
    const CRect body = BodyRect();
    return {body.left, body.bottom + 2, 300, 200};
}

void CDravexIcon::Draw(QPainter& painter)
{
    RefreshWireEnds();
    painter.save();

    m_Position = BodyRect();
    const QRect body(m_Position.left, m_Position.top, m_Position.Width(), m_Position.Height());

    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(0xF4, 0xF6, 0xF8));
    painter.drawRect(body.adjusted(-1, -1, 0, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(body.adjusted(-2, -2, 1, 1));
    if (PictureBitmapSize(GetDisplayTypeId()).isValid()) {
        DrawPictureBitmap(painter, GetDisplayTypeId(), body);
    } else {
        // A kind without a picture of its own shows the first letters of its name.
        painter.setFont(QFont(QStringLiteral("Arial"), 7));
        painter.drawText(body, Qt::AlignCenter | Qt::TextWrapAnywhere,
                         QString::fromStdString(m_KindName.substr(0, 6)));
    }

    // The name's and the units' font, made once for both.
    const QFont labelFont(QStringLiteral("Arial"), 8);
    painter.setPen(Qt::black);
    if (const LoggerText text = CopyText(); !text.empty()) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(8.7);
        painter.setFont(font);
        QString shown = FromLoggerText(text);
        shown.remove(QLatin1Char('\r'));
        painter.drawText(NoteTextRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, shown);
    } else {
        painter.setFont(labelFont);
        const QString name =
            FromLoggerText(m_Record.Name());
        painter.drawText(QPoint(m_Position.left - 2, m_Position.bottom + 6 + painter.fontMetrics().ascent()), name);
    }
    painter.setFont(labelFont);

    LayoutConnectors();
    m_EnableInput.Draw(painter);
    m_TriggerInput.Draw(painter);
    for (int i = 0; i < m_SelectInputCount + m_DataInputCount; ++i)
        m_Inputs[static_cast<std::size_t>(i)].Draw(painter);
    int ascent = -1;
    for (int i = 0; i < m_OutputCount; ++i) {
        const COutput& output = m_Outputs[static_cast<std::size_t>(i)];
        output.Draw(painter);
        if (!output.IsVisible())
            continue;
        painter.setPen(Qt::black);
        // Most outputs have no units: nothing to draw.
        const LoggerText units = GetUnits(i);
        if (units.empty())
            continue;
        if (ascent < 0)
            ascent = painter.fontMetrics().ascent();
        const CRect& mark = output.GetBounds();
        painter.drawText(QPoint(mark.right + 3, mark.top - 7 + ascent), FromLoggerText(units));
    }
    painter.restore();
}
