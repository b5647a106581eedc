/*
 * Paints a list row in two passes: the style draws the item with its text taken out, then the text
 * goes on top, laid out at the stops in m_Stops.
 */
#include "TabStopDelegate.h"

#include <QPainter>
#include <QTextOption>

void CTabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QString text = o.text;
    // Left in place, the text would be painted twice, once without the stops.
    o.text.clear();
    o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
    QTextOption layout;
    layout.setTabArray(m_Stops);
    layout.setWrapMode(QTextOption::NoWrap);
    painter->save();
    painter->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(o.rect.adjusted(2, 0, 0, 0), text, layout);
    painter->restore();
}
