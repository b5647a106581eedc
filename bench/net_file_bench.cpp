// Saving and opening a program net of n icons as a .nt2 file: a global
// settings icon, a sample-rate clock, and AND gates each fed by the one
// before. Items are icons and bytes are file bytes, so the rate per icon
// and the MB/s can be compared across sizes ten times apart.

#include "DravexIcon.h"
#include "GlobalIcon.h"
#include "IconNumberAllocator.h"
#include "LogicIcons.h"
#include "NetDoc.h"
#include "SampleRateClockIcon.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A private folder for the files and the program's temporary folder.
const std::string& Folder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/net-file-bench-XXXXXX";
        const std::string made = mkdtemp(pattern) ? pattern : "/tmp";
        setenv("DRAVEX_TEMP_DIR", (made + "/tmp").c_str(), 1);
        return made;
    }();
    return folder;
}

void Wire(CDravexIcon& source, CDravexIcon& consumer, int input)
{
    source.HitTestConnectors(source.GetOutput(0).GetBounds().CenterPoint());
    consumer.HitTestConnectors(consumer.InputAt(input)->GetBounds().CenterPoint());
    consumer.LinkFrom(&source);
}

void BuildNet(CNetDoc& net, int n)
{
    CIconNumberAllocator::UpdateIconNumberMax({});
    net.AddObject(std::make_unique<CGlobalIcon>(0, 0, 0));
    auto clock = std::make_unique<CSampleRateClockIcon>(0, 60);
    CDravexIcon* previous = clock.get();
    net.AddObject(std::move(clock));
    for (int i = 2; i < n; ++i) {
        auto gate = std::make_unique<CAndIcon>((i % 100) * 60, (i / 100) * 60);
        CDravexIcon& listed = *gate;
        net.AddObject(std::move(gate));
        Wire(*previous, listed, 0);
        previous = &listed;
    }
}

void BM_SaveNet(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string path = Folder() + "/save-" + std::to_string(n) + ".nt2";
    CNetDoc net;
    BuildNet(net, n);
    for (auto _ : state)
        if (!net.SaveNet(true, path))
            state.SkipWithError("save failed");
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_OpenNet(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string path = Folder() + "/open-" + std::to_string(n) + ".nt2";
    {
        CNetDoc built;
        BuildNet(built, n);
        built.SaveNet(true, path);
    }
    CNetDoc net;
    for (auto _ : state) {
        std::string opened = path;
        if (!net.OpenNet(false, true, opened) || net.GetObjectCount() != n)
            state.SkipWithError("open failed");
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

BENCHMARK(BM_SaveNet)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenNet)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
