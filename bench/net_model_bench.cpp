// Wiring, renaming and ordering a net of n icons, each fed by the one
// before it. Items are icons, so the rate per icon can be compared across
// sizes ten times apart: a flat rate means no walk over the whole net per
// icon.
//
// Counters: "growth", the time per icon over the time per icon at a tenth
// of the size in the same run (goal: at most 1.3 from 1,000 to 10,000 for
// the execution order and the wiring); "icon_bytes", the size of one icon,
// which is why the compile's ordering walks a compact table of the icons
// rather than the icons: 10,000 of them do not fit the caches.

#include "DravexIcon.h"
#include "NetDoc.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <memory>
#include <string>

namespace {

class ChainIcon : public CDravexIcon {
public:
    ChainIcon(int x, int y, const std::string& name)
    {
        SetupIcon(x, y, 1, 1, m_In.data(), m_Out.data(), 0x7F0, false, false, false, name);
    }
    void InitRecord() override
    {
        CDravexIcon::InitRecord();
        CreateConnectors();
    }
    void CreateConnectors() override
    {
        m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, {-9, 2}, 0, this);
        m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, {33, 2}, 0, this);
    }
    InputEntry* GetInputEntries() override { return m_In.data(); }
    OutputEntry* GetOutputEntries() override { return m_Out.data(); }
    int ConvertRecordHeader(RecordIo&) override { return 70; }

private:
    std::array<InputEntry, IconRecord::kMaxInputs> m_In{};
    std::array<OutputEntry, IconRecord::kMaxOutputs> m_Out{};
};

// n icons in a row, not yet wired.
std::vector<ChainIcon*> AddIcons(CNetDoc& net, int n)
{
    std::vector<ChainIcon*> icons;
    for (int i = 0; i < n; ++i) {
        auto icon = std::make_unique<ChainIcon>((i % 100) * 60, (i / 100) * 60, "Memory");
        icons.push_back(icon.get());
        net.AddObject(std::move(icon));
    }
    return icons;
}

void Wire(ChainIcon& source, ChainIcon& consumer)
{
    source.HitTestConnectors(source.GetOutput(0).GetBounds().CenterPoint());
    consumer.HitTestConnectors(consumer.GetDataInput(0).GetBounds().CenterPoint());
    consumer.LinkFrom(&source);
}

std::vector<ChainIcon*> Chain(CNetDoc& net, int n)
{
    std::vector<ChainIcon*> icons = AddIcons(net, n);
    for (int i = 1; i < n; ++i)
        Wire(*icons[static_cast<std::size_t>(i - 1)], *icons[static_cast<std::size_t>(i)]);
    return icons;
}

// CPU seconds per icon of each benchmark at each size.
std::map<std::string, std::map<int, double>> g_PerIcon;

void ReportGrowth(benchmark::State& state, const char* name, int n, std::clock_t cpu)
{
    const double perIcon = static_cast<double>(cpu) / CLOCKS_PER_SEC / static_cast<double>(state.iterations()) / n;
    auto& sizes = g_PerIcon[name];
    sizes[n] = perIcon;
    if (const auto smaller = sizes.find(n / 10); smaller != sizes.end() && smaller->second > 0)
        state.counters["growth"] = perIcon / smaller->second;
    state.counters["icon_bytes"] = static_cast<double>(sizeof(ChainIcon));
}

void BM_WireChain(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::clock_t wiring = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto net = std::make_unique<CNetDoc>();
        std::vector<ChainIcon*> icons = AddIcons(*net, n);
        state.ResumeTiming();
        const std::clock_t start = std::clock();
        for (int i = 1; i < n; ++i)
            Wire(*icons[static_cast<std::size_t>(i - 1)], *icons[static_cast<std::size_t>(i)]);
        wiring += std::clock() - start;
        state.PauseTiming();
        net.reset();
        state.ResumeTiming();
    }
    ReportGrowth(state, "wire", n, wiring);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RenameChain(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CNetDoc net;
    std::vector<ChainIcon*> icons = Chain(net, n);
    int round = 0;
    for (auto _ : state) {
        // Every icon after the first carries the first one's name, so a
        // rename runs down the whole chain.
        icons.front()->SetName(LoggerText::FromLoggersOwnBytes("Sensor " + std::to_string(++round % 2)));
        benchmark::DoNotOptimize(icons.back()->GetName().Bytes());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ExecutionOrder(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CNetDoc net;
    std::vector<ChainIcon*> icons = Chain(net, n);
    // Listed from the end of the chain, the compile's ordering meets the
    // last icon first and walks down the whole chain from it.
    std::vector<std::unique_ptr<CDravexObj>> listed;
    for (ChainIcon* icon : icons)
        listed.push_back(net.RemoveObject(icon));
    for (auto& icon : listed)
        net.AddObjectAtHead(std::move(icon));
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        net.OrderIcons();
        benchmark::DoNotOptimize(icons.back()->GetExecutionOrder());
    }
    ReportGrowth(state, "order", n, std::clock() - start);
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_WireChain)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenameChain)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExecutionOrder)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
