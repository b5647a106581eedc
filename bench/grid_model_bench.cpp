// The grid's memory data source against Qt's QStandardItemModel, both
// holding 100,000 rows of 20 columns of distinct 8-character texts in a
// shuffled order, in the same run. Each goal is a "ratio" counter, the
// source's figure over the Qt model's:
//
// BM_GridSort / BM_QtSort: sorting on column 3 (the default compare hook of
// a stand-in grid; a QSortFilterProxyModel over the Qt model, sort(3)); at
// most 1.25. QStandardItemModel::sort itself is no baseline at this size: in
// Qt 6.4 its cost leaps past quadratic between 40,000 rows (0.3 s) and
// 60,000 (over a minute), so a run would not end. Between timed sorts each
// is sorted on column 7 untimed, so that every timed sort starts from a
// shuffled column 3.
//
// BM_GridFind / BM_QtFind, before the sorts, on the rows as filled: the
// text that only the last row holds in column 3, found down that column
// (FindFirst with flags 0; findItems with Qt::MatchExactly in column 3); at
// most 1.25.
//
// BM_GridFindAllColumns / BM_QtFindAllColumns, also before the sorts, on the
// first 100 to 100,000 rows (the argument): the find dialog's default, the
// upper-cased text that only the last row's last cell holds, anywhere in a
// cell's text in any case, in every column (FindFirst with flags 1, 2 and
// 8, row by row; QStandardItemModel::match with Qt::MatchContains down each
// column in turn until a hit); at most 1.0 at every size.
//
// BM_GridHeap / BM_QtHeap: the heap in use per cell after filling each
// model alone (glibc's mallinfo2 before and after); at most 1.0.

#include "TableCell.h"
#include "TableGridHost.h"
#include "TableGridRedrawList.h"
#include "TableMemDataSource.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include <malloc.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 100000;
constexpr int kCols = 20;
constexpr int kSortCol = 3;
constexpr int kShuffleCol = 7;

// Distinct texts: a shuffled numbering of every cell, written in 8 letters.
const std::vector<QString>& Texts()
{
    static const std::vector<QString> texts = [] {
        std::vector<int> ids(static_cast<std::size_t>(kRows) * kCols);
        std::iota(ids.begin(), ids.end(), 0);
        std::shuffle(ids.begin(), ids.end(), std::mt19937(77));
        std::vector<QString> out;
        out.reserve(ids.size());
        for (int id : ids) {
            QString text(8, u'a');
            for (int i = 7; i >= 0; --i, id /= 26)
                text[i] = QChar(u'a' + id % 26);
            out.push_back(text);
        }
        return out;
    }();
    return texts;
}

const QString& TextAt(int col, int row)
{
    return Texts()[static_cast<std::size_t>(row) * kCols + static_cast<std::size_t>(col)];
}

class StandInGrid : public ITableGridHost {
public:
    explicit StandInGrid(int rows = kRows) : m_Rows(rows) {}
    int GetColCount() const override { return kCols; }
    int GetRowCount() const override { return m_Rows; }
    int GetColTranslation(int column) const override { return column; }
    int SetColTranslation(int, int) override { return 0; }
    int GetCurrentCol() const override { return 0; }
    int GetCurrentRow() const override { return 0; }
    CTableGridRedrawList& GetAreaRedrawList() override { return m_Redraw; }
    bool IsShiftHeld() const override { return false; }
    bool IsCtrlHeld() const override { return false; }

private:
    int m_Rows;
    CTableGridRedrawList m_Redraw;
};

std::unique_ptr<CTableMemDataSource> FilledSource(StandInGrid& grid)
{
    auto source = std::make_unique<CTableMemDataSource>();
    source->SetGrid(&grid);
    CTableCell cell;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        for (int col = 0; col < kCols; ++col) {
            cell.SetText(TextAt(col, row));
            source->SetCell(col, row, cell);
        }
    return source;
}

std::unique_ptr<QStandardItemModel> FilledModel(int rows = kRows)
{
    auto model = std::make_unique<QStandardItemModel>(rows, kCols);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < kCols; ++col)
            model->setItem(row, col, new QStandardItem(TextAt(col, row)));
    return model;
}

std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

StandInGrid g_Grid;
double g_QtHeapPerCell = 0;
double g_QtSortSeconds = 0;
double g_QtFindSeconds = 0;

void BM_QtHeap(benchmark::State& state)
{
    Texts();
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        auto model = FilledModel();
        g_QtHeapPerCell = static_cast<double>(HeapInUse() - before) / (static_cast<double>(kRows) * kCols);
        benchmark::DoNotOptimize(model.get());
    }
    state.counters["bytes_per_cell"] = g_QtHeapPerCell;
}
BENCHMARK(BM_QtHeap)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GridHeap(benchmark::State& state)
{
    Texts();
    double perCell = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        auto source = FilledSource(g_Grid);
        perCell = static_cast<double>(HeapInUse() - before) / (static_cast<double>(kRows) * kCols);
        benchmark::DoNotOptimize(source.get());
    }
    state.counters["bytes_per_cell"] = perCell;
    if (g_QtHeapPerCell > 0)
        state.counters["ratio"] = perCell / g_QtHeapPerCell;
}
BENCHMARK(BM_GridHeap)->Iterations(1)->Unit(benchmark::kMillisecond);

QStandardItemModel& Model()
{
    static const std::unique_ptr<QStandardItemModel> model = FilledModel();
    return *model;
}

CTableMemDataSource& Source()
{
    static const std::unique_ptr<CTableMemDataSource> source = FilledSource(g_Grid);
    return *source;
}

void BM_QtFind(benchmark::State& state)
{
    QStandardItemModel& model = Model();
    const QString text = model.item(kRows - 1, kSortCol)->text();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        const QList<QStandardItem*> found = model.findItems(text, Qt::MatchExactly, kSortCol);
        if (found.size() != 1 || found.front()->row() != kRows - 1)
            state.SkipWithError("the Qt model found the wrong cell");
        benchmark::DoNotOptimize(found.data());
    }
    g_QtFindSeconds =
        std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_QtFind)->Unit(benchmark::kMillisecond);

void BM_GridFind(benchmark::State& state)
{
    CTableMemDataSource& source = Source();
    CTableCell last;
    source.GetCell(kSortCol, kRows - 1, last);
    const QString text = *last.GetDisplayText();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        QString asked = text;
        int col = kSortCol;
        int row = 0;
        if (source.FindFirst(asked, col, row, 0) != 0 || row != kRows - 1 || col != kSortCol)
            state.SkipWithError("the source found the wrong cell");
    }
    const double seconds =
        std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
    if (g_QtFindSeconds > 0)
        state.counters["ratio"] = seconds / g_QtFindSeconds;
}
BENCHMARK(BM_GridFind)->Unit(benchmark::kMillisecond);

// The first rows of the table, each side filled alone: the full table is the
// one the other cases use.
struct SizedTable {
    StandInGrid grid;
    std::unique_ptr<CTableMemDataSource> source;
    std::unique_ptr<QStandardItemModel> model;

    explicit SizedTable(int rows) : grid(rows)
    {
        if (rows == kRows)
            return;
        source = FilledSource(grid);
        model = FilledModel(rows);
    }
    CTableMemDataSource& GetSource() { return source ? *source : Source(); }
    QStandardItemModel& GetModel() { return model ? *model : Model(); }
};

SizedTable& TableOf(int rows)
{
    static std::map<int, std::unique_ptr<SizedTable>> tables;
    std::unique_ptr<SizedTable>& table = tables[rows];
    if (!table)
        table = std::make_unique<SizedTable>(rows);
    return *table;
}

std::map<int, double> g_QtFindAllSeconds;

void BM_QtFindAllColumns(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    QStandardItemModel& model = TableOf(rows).GetModel();
    const QString text = model.item(rows - 1, kCols - 1)->text().toUpper();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        QModelIndexList found;
        for (int col = 0; col < kCols && found.isEmpty(); ++col)
            found = model.match(model.index(0, col), Qt::DisplayRole, text, 1, Qt::MatchContains);
        if (found.size() != 1 || found.front().row() != rows - 1 || found.front().column() != kCols - 1)
            state.SkipWithError("the Qt model found the wrong cell");
        benchmark::DoNotOptimize(found.data());
    }
    g_QtFindAllSeconds[rows] =
        std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_QtFindAllColumns)->RangeMultiplier(10)->Range(100, kRows)->Unit(benchmark::kMillisecond);

void BM_GridFindAllColumns(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    CTableMemDataSource& source = TableOf(rows).GetSource();
    CTableCell last;
    source.GetCell(kCols - 1, rows - 1, last);
    const QString text = last.GetDisplayText()->toUpper();
    const int flags = FIND_ANYWHERE | FIND_IGNORE_CASE | FIND_ALL_COLUMNS;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        QString asked = text;
        int col = 0;
        int row = 0;
        if (source.FindFirst(asked, col, row, flags) != 0 || row != rows - 1 || col != kCols - 1)
            state.SkipWithError("the source found the wrong cell");
    }
    const double seconds =
        std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
    if (g_QtFindAllSeconds[rows] > 0)
        state.counters["ratio"] = seconds / g_QtFindAllSeconds[rows];
}
BENCHMARK(BM_GridFindAllColumns)->RangeMultiplier(10)->Range(100, kRows)->Unit(benchmark::kMillisecond);

void BM_QtSort(benchmark::State& state)
{
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&Model());
    double total = 0;
    for (auto _ : state) {
        proxy.sort(kShuffleCol);
        const Clock::time_point start = Clock::now();
        proxy.sort(kSortCol);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        total += seconds;
        state.SetIterationTime(seconds);
    }
    g_QtSortSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_QtSort)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GridSort(benchmark::State& state)
{
    CTableMemDataSource& source = Source();
    double total = 0;
    for (auto _ : state) {
        source.SortByColumn(kShuffleCol, 0);
        const Clock::time_point start = Clock::now();
        source.SortByColumn(kSortCol, 0);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        total += seconds;
        state.SetIterationTime(seconds);
    }
    if (g_QtSortSeconds > 0)
        state.counters["ratio"] = total / static_cast<double>(state.iterations()) / g_QtSortSeconds;
}
BENCHMARK(BM_GridSort)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);


}  // namespace

BENCHMARK_MAIN();
