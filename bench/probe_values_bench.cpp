// Rebuilding the probe values dialog's list after a polling cycle, on the
// offscreen platform: every row's value and time new, the scroll position
// kept half-way down, and the view's next paint.
//
// Goals, all measured in one run: the time per row at 10,000 rows at most
// 1.5 times that at 100 ("per_row_vs_100" of the 10,000 case), and at 1,000
// rows at most 1.5 times filling a bare list widget with the same rows
// ("ratio_to_bare" of the 1,000 case).

#include "BenchApp.h"

#include "LoggerString.h"
#include "PictureBitmaps.h"
#include "ProbeValueList.h"
#include "ProbeValueReplies.h"

#include <benchmark/benchmark.h>

#include <QHeaderView>
#include <QTreeWidget>

#include <map>
#include <string>
#include <vector>

namespace {

std::map<int, double> g_PerRowSeconds;  // the list's rebuild, by rows
double g_BarePerRowSeconds = 0;         // the bare widget, 1,000 rows

// The rows of a polling cycle; the cycles differ in every value and time.
std::vector<ProbeValueEntry> Entries(int n, std::uint32_t cycle = 0)
{
    std::vector<ProbeValueEntry> entries(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ProbeValueEntry& e = entries[static_cast<std::size_t>(i)];
        e.id = static_cast<std::uint16_t>(i);
        e.type = 2;
        e.name = LoggerText::FromLoggersOwnBytes("Probe point " + std::to_string(i));
        e.units = LoggerText::FromLoggersOwnBytes("litres");
        SetProbeValue(e, {1721046896u + static_cast<std::uint32_t>(i) + cycle, 0x40200000u + cycle});
    }
    return entries;
}

QString Text(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

template <class List>
void Show(List& list)
{
    list.resize(640, 400);
    list.show();
    QCoreApplication::processEvents();
}

double PerRow(bench::Clock::time_point start, benchmark::State& state, int rows)
{
    return std::chrono::duration<double>(bench::Clock::now() - start).count() /
           static_cast<double>(state.iterations()) / rows;
}

// The same rows in a plain list widget: cleared, then a row at a time.
void BM_BareFill(benchmark::State& state)
{
    bench::App();
    const int n = static_cast<int>(state.range(0));
    const std::vector<ProbeValueEntry> entries = Entries(n);
    const QIcon icon = PictureBitmapIcon(510);
    QTreeWidget bare;
    bare.setColumnCount(4);
    bare.setRootIsDecorated(false);
    bare.setIconSize(QSize(20, 20));
    Show(bare);
    const auto start = bench::Clock::now();
    for (auto _ : state) {
        bare.clear();
        for (const ProbeValueEntry& e : entries) {
            auto* row = new QTreeWidgetItem(
                &bare,
                QStringList{FromLoggerText(e.name), Text(e.valueText), FromLoggerText(e.units), Text(e.timeText)});
            row->setIcon(0, icon);
        }
        QCoreApplication::processEvents();
    }
    g_BarePerRowSeconds = PerRow(start, state, n);
    state.counters["per_row_us"] = g_BarePerRowSeconds * 1e6;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BareFill)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Rebuild(benchmark::State& state)
{
    bench::App();
    const int n = static_cast<int>(state.range(0));
    const std::vector<ProbeValueEntry> cycles[] = {Entries(n, 0), Entries(n, 1)};
    CProbeValueList list;
    Show(list);
    list.Rebuild(cycles[0]);
    // A reader half-way down the list.
    list.scrollToItem(list.topLevelItem(n / 2), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    const auto start = bench::Clock::now();
    std::size_t cycle = 0;
    for (auto _ : state) {
        list.Rebuild(cycles[++cycle % 2]);
        QCoreApplication::processEvents();
    }
    const double perRow = PerRow(start, state, n);
    g_PerRowSeconds[n] = perRow;
    state.counters["per_row_us"] = perRow * 1e6;
    if (n != 100 && g_PerRowSeconds.count(100))
        state.counters["per_row_vs_100"] = perRow / g_PerRowSeconds[100];
    if (n == 1000 && g_BarePerRowSeconds > 0)
        state.counters["ratio_to_bare"] = perRow / g_BarePerRowSeconds;
    state.counters["top_row"] = list.TopRow();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Rebuild)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
