#pragma once
// The probe values dialog's list: a row per probe point (name, value, units,
// time of the last reading, each with the probe picture), rebuilt from the
// entries after every polling cycle without moving the rows the user has
// scrolled to. A cycle over the same probes changes the texts in place.

#include "ProbeValueReplies.h"

#include <QIcon>
#include <QTreeWidget>

#include <vector>

class CProbeValueList final : public QTreeWidget {
public:
    explicit CProbeValueList(QWidget* parent = nullptr);

    void Rebuild(const std::vector<ProbeValueEntry>& entries);
    // The row shown at the top; -1 when the list is empty.
    int TopRow() const;

private:
    static void SetRow(QTreeWidgetItem& row, const ProbeValueEntry& entry);

    QIcon m_RowIcon;
};
