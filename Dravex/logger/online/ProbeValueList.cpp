#include "ProbeValueList.h"

#include "PictureBitmaps.h"

#include <QHeaderView>

namespace {

constexpr int kRowPicture = 510;

QString Text(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CProbeValueList::CProbeValueList(QWidget* parent) : QTreeWidget(parent), m_RowIcon(PictureBitmapIcon(kRowPicture))
{
    setColumnCount(4);
    header()->setStretchLastSection(false);
    setHeaderLabels({QStringLiteral("Probe Name"), QStringLiteral("Value"), QStringLiteral("Units"),
                     QStringLiteral("Time of last reading")});
    const int widths[] = {260, 100, 110, 144};
    for (int i = 0; i < 4; ++i)
        setColumnWidth(i, widths[i]);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(20, 20));
}

int CProbeValueList::TopRow() const
{
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : (topLevelItemCount() > 0 ? 0 : -1);
}

void CProbeValueList::Rebuild(const std::vector<ProbeValueEntry>& entries)
{
    const int top = TopRow();
    setUpdatesEnabled(false);
    clear();
    // One insertion of all rows: the view lays them out once.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(entries.size()));
    for (const ProbeValueEntry& entry : entries) {
        auto* row = new QTreeWidgetItem(
            QStringList{Text(entry.name), Text(entry.valueText), Text(entry.units), Text(entry.timeText)});
        row->setIcon(0, m_RowIcon);
        rows.append(row);
    }
    addTopLevelItems(rows);
    if (!rows.isEmpty()) {
        scrollToItem(rows.last());
        if (top >= 0 && top < rows.size())
            scrollToItem(rows[top], QAbstractItemView::PositionAtTop);
    }
    setUpdatesEnabled(true);
}
