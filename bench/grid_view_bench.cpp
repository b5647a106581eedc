// The grid window against Qt's QTableView over a QStandardItemModel, both
// offscreen in the same run, each 100,000 rows of 20 columns of 8-letter
// texts, showing 10 columns by 25 rows of 75 x 20 pixels (the view's
// sections and headers sized as the grid's). Each goal is a "ratio"
// counter, the grid's time over the view's, at most 1.25, with the view at
// the top (argument 0) and at row 50,000:
//
// BM_QtFullRepaint / BM_GridFullRepaint: a full repaint of the cells (the
// viewport; the grid's cell area).
// BM_QtScrollRow / BM_GridScrollRow: one row down (the view's bar stepped
// by one; MoveTopRow(1)) and the repaint that follows.
// BM_QtJump / BM_GridJump: from the argument's row to 50,000 rows further
// on, wrapping (the bar's value; SetTopRow) and the repaint.
//
// A repaint is what one pass of the event loop paints after the change.

#include "BenchApp.h"

#include "TableGrid.h"

#include <QClipboard>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 20;
constexpr int kAreaWidth = 750;
constexpr int kAreaHeight = 500;
constexpr int kHeadingWidth = 40;
constexpr int kHeadingHeight = 20;

double g_QtFull[2] = {0, 0};
double g_QtScroll[2] = {0, 0};
double g_QtJump[2] = {0, 0};

int Slot(const benchmark::State& state)
{
    return state.range(0) == 0 ? 0 : 1;
}

QString TextAt(int col, int row)
{
    QString text(8, u'a');
    unsigned id = static_cast<unsigned>(row) * kCols + static_cast<unsigned>(col);
    for (int i = 7; i >= 0; --i, id /= 26)
        text[i] = QChar(u'a' + id % 26);
    return text;
}

struct QtSide {
    QStandardItemModel model{kRows, kCols};
    QTableView view;

    QtSide()
    {
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col)
                model.setItem(row, col, new QStandardItem(TextAt(col, row)));
        view.setModel(&model);
        view.setFrameStyle(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.horizontalHeader()->setMinimumSectionSize(0);
        view.verticalHeader()->setMinimumSectionSize(0);
        view.horizontalHeader()->setDefaultSectionSize(75);
        view.verticalHeader()->setDefaultSectionSize(20);
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setFixedWidth(kHeadingWidth);
        view.horizontalHeader()->setFixedHeight(kHeadingHeight);
        view.resize(kAreaWidth + kHeadingWidth, kAreaHeight + kHeadingHeight);
        view.show();
        QCoreApplication::processEvents();
    }
    QScrollBar* bar() { return view.verticalScrollBar(); }
};

struct GridSide {
    QWidget host;
    CTableGrid* grid = new CTableGrid;

    GridSide()
    {
        host.resize(kAreaWidth + kHeadingWidth, kAreaHeight + kHeadingHeight);
        grid->SetVScrollWidth(0);
        grid->SetHScrollHeight(0);
        grid->CreateGrid(QRect(0, 0, kAreaWidth + kHeadingWidth, kAreaHeight + kHeadingHeight), &host, 1);
        grid->SetColCount(kCols);
        grid->SetRowCount(kRows);
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col)
                grid->SetCellText(col, row, TextAt(col, row));
        grid->AdjustLayout();
        host.show();
        QCoreApplication::processEvents();
    }
};

QtSide& QtView()
{
    bench::App();
    static QtSide* side = new QtSide;
    return *side;
}

GridSide& GridView()
{
    bench::App();
    static GridSide* side = new GridSide;
    return *side;
}

using Clock = std::chrono::steady_clock;

double SecondsEach(Clock::time_point start, const benchmark::State& state)
{
    return std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
}

void Ratio(benchmark::State& state, double seconds, double baseline)
{
    if (baseline > 0)
        state.counters["ratio"] = seconds / baseline;
}

// BM_QtCopyAll / BM_GridCopyAll: the first rows (the argument: 1,000 to
// 100,000, all of them) of every column selected and copied to the
// clipboard as tab- and line-separated text, then the selection cleared.
// Qt: the range selected in the view's selection model, each selected
// index's display text read through the model in row order,
// QClipboard::setText, clearSelection. The grid: SelectRange and
// CopySelection. The goal is a "ratio" at most 1.0 at every size.
std::map<int, double> g_QtCopy;

// Creating the Qt GUI application leaves the upper halves of the vector
// registers in use, and until an instruction clears them every SSE
// instruction pays for it (ten times the time for a string append here).
// Qt's item code happens to clear them, the grid's plain code does not: each
// timed pass starts clean on both sides.
void ClearVectorUpperHalves()
{
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx"))
        asm volatile("vzeroupper");
#endif
}

void BM_QtCopyAll(benchmark::State& state)
{
    QtSide& side = QtView();
    const int rows = static_cast<int>(state.range(0));
    const QItemSelection range(side.model.index(0, 0), side.model.index(rows - 1, kCols - 1));
    QString copied;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        ClearVectorUpperHalves();
        side.view.selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
        QString text;
        for (const QItemSelectionRange& block : side.view.selectionModel()->selection())
            for (int row = block.top(); row <= block.bottom(); ++row)
                for (int col = block.left(); col <= block.right(); ++col) {
                    if (col != block.left())
                        text += QLatin1Char('\t');
                    else if (row != block.top())
                        text += QLatin1Char('\n');
                    text += side.model.index(row, col).data().toString();
                }
        QGuiApplication::clipboard()->setText(text);
        side.view.clearSelection();
        copied = text;
    }
    g_QtCopy[rows] = SecondsEach(start, state);
    if (copied.size() != static_cast<qsizetype>(rows) * kCols * 9 - 1)
        state.SkipWithError("Qt copied other cells");
}
BENCHMARK(BM_QtCopyAll)->RangeMultiplier(10)->Range(1000, kRows)->Unit(benchmark::kMillisecond);

void BM_GridCopyAll(benchmark::State& state)
{
    GridSide& side = GridView();
    const int rows = static_cast<int>(state.range(0));
    side.grid->EnableMultiSelect(1);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        ClearVectorUpperHalves();
        side.grid->SelectRange(0, 0, kCols - 1, rows - 1);
        side.grid->CopySelection();
    }
    Ratio(state, SecondsEach(start, state), g_QtCopy[rows]);
    side.grid->EnableMultiSelect(0);
    if (QGuiApplication::clipboard()->text().size() != static_cast<qsizetype>(rows) * kCols * 9 - 1)
        state.SkipWithError("the grid copied other cells");
}
BENCHMARK(BM_GridCopyAll)->RangeMultiplier(10)->Range(1000, kRows)->Unit(benchmark::kMillisecond);

void BM_QtFullRepaint(benchmark::State& state)
{
    QtSide& side = QtView();
    side.bar()->setValue(static_cast<int>(state.range(0)));
    QCoreApplication::processEvents();
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        side.view.viewport()->repaint();
    g_QtFull[Slot(state)] = SecondsEach(start, state);
}

void BM_GridFullRepaint(benchmark::State& state)
{
    GridSide& side = GridView();
    side.grid->SetTopRow(static_cast<int>(state.range(0)));
    QCoreApplication::processEvents();
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        side.grid->GetCellArea()->repaint();
    Ratio(state, SecondsEach(start, state), g_QtFull[Slot(state)]);
}

// The same full repaint with the grid right to left, beside the repaint
// left to right of the same view, measured in turn in each iteration:
// "ratio" is the mirrored repaint's time over the plain one's, at most 1.1.
void BM_GridFullRepaintRightToLeft(benchmark::State& state)
{
    GridSide& side = GridView();
    side.grid->SetTopRow(static_cast<int>(state.range(0)));
    QWidget* area = side.grid->GetCellArea();
    double seconds[2] = {0, 0};
    for (auto _ : state) {
        for (int rightToLeft : {0, 1}) {
            state.PauseTiming();
            side.grid->SetRightToLeft(rightToLeft);
            QCoreApplication::processEvents();
            state.ResumeTiming();
            const Clock::time_point start = Clock::now();
            area->repaint();
            seconds[rightToLeft] += std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    side.grid->SetRightToLeft(0);
    QCoreApplication::processEvents();
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ltr_ms"] = seconds[0] / iterations * 1000;
    state.counters["rtl_ms"] = seconds[1] / iterations * 1000;
    if (seconds[0] > 0)
        state.counters["ratio"] = seconds[1] / seconds[0];
}

void BM_QtScrollRow(benchmark::State& state)
{
    QtSide& side = QtView();
    side.bar()->setValue(static_cast<int>(state.range(0)));
    QCoreApplication::processEvents();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        side.bar()->setValue(side.bar()->value() + 1);
        QCoreApplication::processEvents();
    }
    g_QtScroll[Slot(state)] = SecondsEach(start, state);
}

void BM_GridScrollRow(benchmark::State& state)
{
    GridSide& side = GridView();
    side.grid->SetTopRow(static_cast<int>(state.range(0)));
    QCoreApplication::processEvents();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        side.grid->MoveTopRow(1);
        QCoreApplication::processEvents();
    }
    Ratio(state, SecondsEach(start, state), g_QtScroll[Slot(state)]);
}

void BM_QtJump(benchmark::State& state)
{
    QtSide& side = QtView();
    const int from = static_cast<int>(state.range(0));
    side.bar()->setValue(from);
    QCoreApplication::processEvents();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        side.bar()->setValue(side.bar()->value() == from ? (from + 50000) % kRows : from);
        QCoreApplication::processEvents();
    }
    g_QtJump[Slot(state)] = SecondsEach(start, state);
}

void BM_GridJump(benchmark::State& state)
{
    GridSide& side = GridView();
    const int from = static_cast<int>(state.range(0));
    side.grid->SetTopRow(from);
    QCoreApplication::processEvents();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        side.grid->SetTopRow(side.grid->GetTopRow() == from ? (from + 50000) % kRows : from);
        QCoreApplication::processEvents();
    }
    Ratio(state, SecondsEach(start, state), g_QtJump[Slot(state)]);
}

BENCHMARK(BM_QtFullRepaint)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFullRepaint)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFullRepaintRightToLeft)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtScrollRow)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridScrollRow)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtJump)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridJump)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
