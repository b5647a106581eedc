#pragma once
// The lines of the communication log as the log dialog's list shows them:
// time stamp, event data and character column, with an icon and a colour
// for received (green) and sent (red) lines. Continuation lines of a hex
// dump carry their entry's colour but no icon, so a dump reads as one entry.

#include "dialogs/CommLogReader.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QIcon>

#include <array>
#include <vector>

namespace comweave {

class CommLogModel final : public QAbstractTableModel {
public:
    enum Column { TimeColumn, DataColumn, AsciiColumn, ColumnCount };
    // The line's CommLogKind as an unsigned number.
    static constexpr int KindRole = Qt::UserRole;
    // True on the further groups of a hex dump.
    static constexpr int ContinuationRole = Qt::UserRole + 1;

    explicit CommLogModel(QObject* parent = nullptr);

    void setLines(std::vector<CommLogLine> lines);
    const std::vector<CommLogLine>& lines() const { return m_Lines; }

    // The list's image for a kind.
    QIcon kindIcon(CommLogKind kind) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<CommLogLine> m_Lines;
    std::array<QIcon, 3> m_Icons;  // by kind
    QFont m_FixedFont;             // hex and characters line up under each other
};

}  // namespace comweave
