#pragma once
// Draws a list row's tab-separated fields at tab stops, as a list box with
// tab stops did: each tab goes to the first stop after the text before it.

#include <QList>
#include <QStyledItemDelegate>

class CTabStopDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Pixels from the text's left edge, in increasing order.
    void SetStops(QList<qreal> stops) { m_Stops = std::move(stops); }
    const QList<qreal>& Stops() const { return m_Stops; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QList<qreal> m_Stops;
};
