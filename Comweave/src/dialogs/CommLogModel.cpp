/*
 * Holds the parsed log lines and answers the view's queries about them, one role at a time.
 * setLines() replaces the whole list inside a model reset, and rowCount() and data() read from
 * that list. The icons are painted once, in the constructor, and shared by all rows; painting on
 * pixmaps needs a running GUI application, so one must exist before a model is made.
 */
#include "dialogs/CommLogModel.h"

#include <QColor>
#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace comweave {
namespace {

constexpr int kIconSize = 16;

// Received lines point left (into the computer), sent lines right; other
// lines get a plain dot.
QIcon drawKindIcon(CommLogKind kind)
{
    QPixmap pixmap(kIconSize, kIconSize);
    // A new pixmap's content is undefined, so it is cleared before the shape is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    switch (kind) {
    case CommLogKind::Received:
        p.setBrush(QColor(0, 128, 0));
        p.drawPolygon(QPolygonF({{2, 8}, {8, 2}, {8, 5}, {14, 5}, {14, 11}, {8, 11}, {8, 14}}));
        break;
    case CommLogKind::Sent:
        p.setBrush(QColor(255, 0, 0));
        // The received arrow mirrored, each x becoming 16 - x: the tip at (2, 8) moves to (14, 8).
        p.drawPolygon(QPolygonF({{14, 8}, {8, 2}, {8, 5}, {2, 5}, {2, 11}, {8, 11}, {8, 14}}));
        break;
    case CommLogKind::Other:
        p.setBrush(QColor(128, 128, 128));
        p.drawEllipse(QRectF(5, 5, 6, 6));
        break;
    }
    // Painting has to end before the icon takes its copy of the pixmap.
    p.end();
    return QIcon(pixmap);
}

}  // namespace

// The icons stand in the order of the CommLogKind numbers (0, 1, 2), because kindIcon() uses the
// kind as the index.
CommLogModel::CommLogModel(QObject* parent)
    : QAbstractTableModel(parent),
      m_Icons{drawKindIcon(CommLogKind::Other), drawKindIcon(CommLogKind::Received), drawKindIcon(CommLogKind::Sent)},
      m_FixedFont(QFontDatabase::systemFont(QFontDatabase::FixedFont))
{
}

void CommLogModel::setLines(std::vector<CommLogLine> lines)
{
    // The reset makes attached views drop their old indexes and ask for the row count again, so
    // the swap must stay between the two calls.
    beginResetModel();
    m_Lines = std::move(lines);
    endResetModel();
}

QIcon CommLogModel::kindIcon(CommLogKind kind) const
{
    const auto k = static_cast<std::size_t>(kind);
    // A number outside the enum gets the dot of Other instead of reading past the array.
    return k < m_Icons.size() ? m_Icons[k] : m_Icons[0];
}

int CommLogModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_Lines.size());
}

int CommLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CommLogModel::data(const QModelIndex& index, int role) const
{
    // An index kept from before setLines() may lie past the end of a shorter list.
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= m_Lines.size())
        return {};
    const CommLogLine& line = m_Lines[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case TimeColumn: return QString::fromStdString(line.time);
        case DataColumn: return QString::fromStdString(line.data);
        case AsciiColumn: return QString::fromStdString(line.ascii);
        default: return {};
        }
    case Qt::DecorationRole:
        if (index.column() == TimeColumn && !line.continuation)
            return kindIcon(line.kind);
        return {};
    case Qt::ForegroundRole:
        switch (line.kind) {
        case CommLogKind::Received: return QColor(0, 128, 0);
        case CommLogKind::Sent: return QColor(255, 0, 0);
        // An empty answer leaves the view's own text colour in force.
        case CommLogKind::Other: return {};
        }
        return {};
    case Qt::FontRole:
        if (index.column() != TimeColumn)
            return m_FixedFont;
        return {};
    case KindRole: return static_cast<unsigned>(line.kind);
    case ContinuationRole: return line.continuation;
    default: return {};
    }
}

QVariant CommLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case TimeColumn: return QStringLiteral("Time of Event");
    case DataColumn: return QStringLiteral("Event Data");
    case AsciiColumn: return QStringLiteral("ASCII");
    default: return {};
    }
}

}  // namespace comweave
