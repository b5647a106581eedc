#include "ProbeValueList.h"

#include "LoggerString.h"
#include "PictureBitmaps.h"

#include <QHeaderView>

#include <algorithm>

namespace {

constexpr int kRowPicture = 510;

QString ProbeValueListText(const std::string& text)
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
    const auto count = static_cast<int>(entries.size());
    if (count == topLevelItemCount()) {
        // The same probes as last cycle: the rows take the new texts where
        // they stand, so the scroll position and the selection stay as they are.
        for (int i = 0; i < count; ++i)
            SetRow(*topLevelItem(i), entries[static_cast<std::size_t>(i)]);
        return;
    }
    // An empty list counts as shown from its first row.
    const int top = std::max(TopRow(), 0);
    setUpdatesEnabled(false);
    clear();
    // One insertion of all rows: the view lays them out once.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(count);
    for (const ProbeValueEntry& entry : entries) {
        auto* row = new QTreeWidgetItem;
        SetRow(*row, entry);
        row->setIcon(0, m_RowIcon);
        rows.append(row);
    }
    addTopLevelItems(rows);
    // The remembered row back at the top, as far as the list reaches: where
    // the last row and then that row made visible would leave it.
    if (!rows.isEmpty())
        scrollToItem(rows[std::min(top, count - 1)], QAbstractItemView::PositionAtTop);
    setUpdatesEnabled(true);
}

void CProbeValueList::SetRow(QTreeWidgetItem& row, const ProbeValueEntry& entry)
{
    const QString texts[] = {FromLoggerText(entry.name), ProbeValueListText(entry.valueText),
                             FromLoggerText(entry.units), ProbeValueListText(entry.timeText)};
    for (int column = 0; column < 4; ++column)
        if (row.text(column) != texts[column])
            row.setText(column, texts[column]);
}
