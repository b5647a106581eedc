/*
 * Shows a chart's columns as a three-column list and lets the user add, delete, edit and reorder
 * them. The list model keeps no copy of the data: the chart holds the columns, and the model reads
 * them from it when the view asks. Every command therefore runs in the same order, first changing
 * the chart and then telling the model what changed so that the view reads again. Commands other
 * than adding work on the single selected row and do nothing without one. Changes reach the chart
 * at once, not when the dialog closes.
 */
#include "ScrollingChartProperties.h"

#include "ChartColumnProperties.h"
#include "ScrollingChart.h"

#include "plat/ui/ControlId.h"

#include <QAbstractTableModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

namespace tsc {
namespace {

// The list asks the chart for each row as it draws it.
class ChartColumnsModel : public QAbstractTableModel {
public:
    explicit ChartColumnsModel(CScrollingChart& chart, QObject* parent)
        : QAbstractTableModel(parent), m_chart(chart)
    {
    }

    // A valid parent means the children of a cell; answering 0 there keeps the table flat for the
    // tree view.
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : m_chart.GetColumnCount();
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        std::string name;
        int width = 0;
        // A nonzero result means there is no such column, and the cell stays empty. The null
        // arguments are the fields the list doesn't show.
        if (m_chart.GetColumnInfo(index.row(), nullptr, &name, nullptr, &width, nullptr) != 0)
            return {};
        switch (index.column()) {
        case 0:
            // Numbers the position, not the column: row 0 shows 1, and a moved column takes the
            // number of its new place.
            return QString::number(index.row() + 1);
        case 1:
            return QString::fromStdString(name);
        default:
            return QString::number(width);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char* const kTitles[] = {"Column", "ProbePoint", "Width"};
        return section >= 0 && section < 3 ? QString::fromLatin1(kTitles[section]) : QVariant();
    }

    // For a changed row count. The chart has already changed when this runs, so nothing stands
    // between the two calls; the view drops its selection and asks for the count again.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    // For changed contents with the same row count, which keeps the selection. Needs first <=
    // last.
    void RowsChanged(int first, int last) { emit dataChanged(index(first, 0), index(last, 2)); }

private:
    CScrollingChart& m_chart;
};

// The cast holds only because the constructor stores a ChartColumnsModel in m_pModel.
ChartColumnsModel& model(QAbstractTableModel* m)
{
    return *static_cast<ChartColumnsModel*>(m);
}

}  // namespace

CScrollingChartProperties::CScrollingChartProperties(QWidget* parent, CScrollingChart& chart, CControlsApp& app)
    : CPropertyDialog(parent, IDD, app), m_chart(chart)
{
    setWindowTitle(QStringLiteral("Scrolling Chart Properties"));
    // "Done" and "Help" only.
    static_cast<QPushButton*>(plat::ui::findControl(this, IDOK))->setText(QStringLiteral("Done"));
    plat::ui::findControl(this, IDCANCEL)->hide();

    Body()->addWidget(new QLabel(QStringLiteral("Chart Columns:"), this), 0, 0);
    // The dialog is the parent and deletes the model; setModel does not take ownership.
    m_pModel = new ChartColumnsModel(chart, this);
    m_pList = new QTreeView(this);
    plat::ui::setControlId(m_pList, IDC_COLUMNS);
    m_pList->setModel(m_pModel);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setColumnWidth(0, 50);
    m_pList->setColumnWidth(1, 150);
    m_pList->setColumnWidth(2, 50);
    m_pList->header()->setDefaultAlignment(Qt::AlignLeft);
    m_pList->header()->setStretchLastSection(false);
    m_pList->setMinimumSize(270, 160);
    Body()->addWidget(m_pList, 1, 0);

    auto* buttons = new QVBoxLayout;
    struct Row {
        const char* text;
        int id;
        void (CScrollingChartProperties::*handler)();
    };
    const Row rows[] = {{"Add Column", IDC_ADD, &CScrollingChartProperties::onAdd},
                        {"Delete", IDC_DELETE, &CScrollingChartProperties::onDelete},
                        {"Edit", IDC_EDIT, &CScrollingChartProperties::onEdit}};
    for (const Row& row : rows) {
        auto* b = new QPushButton(QString::fromLatin1(row.text), this);
        plat::ui::setControlId(b, row.id);
        // Keeps Enter from pressing this button through the dialog's automatic default.
        b->setAutoDefault(false);
        // The handler is copied into the lambda because the rows array ends with the constructor.
        connect(b, &QPushButton::clicked, this, [this, h = row.handler] { (this->*h)(); });
        buttons->addWidget(b);
    }
    for (const bool up : {true, false}) {
        auto* b = new QPushButton(up ? QStringLiteral("Move Up") : QStringLiteral("Move Down"), this);
        plat::ui::setControlId(b, up ? IDC_MOVE_UP : IDC_MOVE_DOWN);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, up] { onMove(up); });
        buttons->addWidget(b);
    }
    buttons->addStretch();
    Body()->addLayout(buttons, 1, 1);
    connect(m_pList, &QTreeView::doubleClicked, this, [this] { onEdit(); });
}

// Gives -1 when nothing is selected, which callers must test before using the row.
int CScrollingChartProperties::selectedRow() const
{
    const QModelIndexList rows = m_pList->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.front().row() : -1;
}

void CScrollingChartProperties::select(int row)
{
    m_pList->selectionModel()->select(m_pModel->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_pList->setCurrentIndex(m_pModel->index(row, 0));
}

void CScrollingChartProperties::onAdd()
{
    CChartColumnProperties dialog(this, App());
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_chart.AddColumn(CChartColumn{dialog.m_nProbe, dialog.m_strName.toStdString(), dialog.m_nDataType,
                                   dialog.m_nColumnWidth, dialog.m_strUnits.toStdString()});
    model(m_pModel).Reset();
}

void CScrollingChartProperties::onDelete()
{
    const int row = selectedRow();
    if (row < 0 || m_chart.RemoveColumn(row) != 0)
        return;
    // The rows below move up by one and the selection is gone, so a second Delete needs a new
    // choice.
    model(m_pModel).Reset();
}

// What the column dialog holds when it ends goes back into the column,
// after Cancel too: then it is what it was given.
void CScrollingChartProperties::onEdit()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    int probe = 0, dataType = 0, width = 0;
    std::string name, units;
    if (m_chart.GetColumnInfo(row, &probe, &name, &dataType, &width, &units) != 0)
        return;
    CChartColumnProperties dialog(this, App());
    dialog.m_nProbe = probe;
    dialog.m_strName = QString::fromStdString(name);
    dialog.m_nDataType = dataType;
    dialog.m_nColumnWidth = width;
    dialog.m_strUnits = QString::fromStdString(units);
    dialog.exec();
    m_chart.SetColumnInfo(row, dialog.m_nProbe, dialog.m_strName.toStdString(), dialog.m_nDataType,
                          dialog.m_nColumnWidth, dialog.m_strUnits.toStdString());
    model(m_pModel).RowsChanged(row, row);
}

void CScrollingChartProperties::onMove(bool up)
{
    const int row = selectedRow();
    if (row < 0)
        return;
    if ((up ? m_chart.MoveColumnUp(row) : m_chart.MoveColumnDown(row)) != 0)
        return;
    // Moving row 2 up gives 1 and refreshes rows 1 to 2; moving it down gives 3 and refreshes rows
    // 2 to 3.
    const int to = up ? row - 1 : row + 1;
    model(m_pModel).RowsChanged(std::min(row, to), std::max(row, to));
    // The selection stays with the position, so it has to follow the column for repeated moves to
    // carry the same one.
    select(to);
}

}  // namespace tsc
