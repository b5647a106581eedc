#pragma once
// "Scrolling Chart Properties": the chart's columns, added, deleted, edited
// and moved one at a time; every change reaches the chart at once. "Done"
// ends it with OK, after which the chart builds its header again; closing
// it another way keeps the columns without a new header.

#include "PropertyDialog.h"

class QAbstractTableModel;
class QTreeView;

namespace tsc {

class CScrollingChart;

class CScrollingChartProperties : public CPropertyDialog {
public:
    static constexpr int IDD = 2156;
    static constexpr int IDC_COLUMNS = 2044;
    static constexpr int IDC_ADD = 2080;
    static constexpr int IDC_DELETE = 2076;
    static constexpr int IDC_EDIT = 2077;
    static constexpr int IDC_MOVE_UP = 2078;
    static constexpr int IDC_MOVE_DOWN = 2079;

    CScrollingChartProperties(QWidget* parent, CScrollingChart& chart, CControlsApp& app);

    CScrollingChart& Chart() const { return m_chart; }
    QTreeView* ColumnList() const { return m_pList; }

private:
    void onAdd();
    void onDelete();
    void onEdit();
    void onMove(bool up);
    // The selected row; -1 without one.
    int selectedRow() const;
    void select(int row);

    CScrollingChart& m_chart;
    QTreeView* m_pList;
    QAbstractTableModel* m_pModel;
};

}  // namespace tsc
