// Saving and opening a program net of n icons as a .nt2 file: a global
// settings icon, a sample-rate clock, and AND gates each fed by the one
// before. Items are icons and bytes are file bytes, so the rate per icon
// and the MB/s can be compared across sizes ten times apart.

#include "DravexIcon.h"
#include "GlobalIcon.h"
#include "IconKindRegistry.h"
#include "IconKinds.h"
#include "IconNumberAllocator.h"
#include "LogicIcons.h"
#include "MathIcon.h"
#include "NetDoc.h"
#include "SampleRateClockIcon.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Every kind of the program, registered once, as the program does.
const IconKindRegistry& NetFileBenchKinds()
{
    static const IconKindRegistry kinds = [] {
        IconKindRegistry all;
        RegisterIconKinds(all);
        return all;
    }();
    return kinds;
}

// A private folder for the files and the program's temporary folder.
const std::string& Folder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "net-file-bench-XXXXXX").string();
        const std::string made = mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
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
    CNetDoc net(NetServices{.kinds = &NetFileBenchKinds()});
    for (auto _ : state) {
        std::string opened = path;
        if (!net.OpenNet(false, true, opened) || net.GetObjectCount() != n)
            state.SkipWithError("open failed");
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

// 1,000 math icons with 100-character equations (each compiled again as
// it is written) beside 1,000 AND gates, saved in turn in the same run:
// "ratio" is the math net's time per icon over the gates'; the goal is at most 8.
void BM_SaveMathNetAgainstGates(benchmark::State& state)
{
    constexpr int kIcons = 1000;
    const std::string equation = "sqrt(abs(w*x - y*z)) + (w + x + y + z) / 4 - max(w, x) * min(y, z) + "
                                 "pow(w, 2) - exp(x / 100) + ln(1 + abs(y))";
    CNetDoc gates;
    BuildNet(gates, kIcons);
    CNetDoc maths;
    CIconNumberAllocator::UpdateIconNumberMax({});
    maths.AddObject(std::make_unique<CGlobalIcon>(0, 0, 0));
    for (int i = 1; i < kIcons; ++i) {
        auto math = std::make_unique<CMathIcon>((i % 100) * 60, (i / 100) * 60);
        math->SetEquation(LoggerText::FromLoggersOwnBytes(equation.substr(0, CMathIcon::kMaxEquationChars)));
        maths.AddObject(std::move(math));
    }
    const std::string gatePath = Folder() + "/gates.nt2";
    const std::string mathPath = Folder() + "/maths.nt2";
    using Clock = std::chrono::steady_clock;
    Clock::duration gateTime{};
    Clock::duration mathTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool gatesSaved = gates.SaveNet(true, gatePath);
        const auto middle = Clock::now();
        const bool mathsSaved = maths.SaveNet(true, mathPath);
        const auto end = Clock::now();
        if (!gatesSaved || !mathsSaved)
            state.SkipWithError("save failed");
        gateTime += middle - start;
        mathTime += end - middle;
    }
    state.counters["ratio"] = gateTime.count() > 0 ? static_cast<double>(mathTime.count()) /
                                                         static_cast<double>(gateTime.count())
                                                   : 0.0;
    state.SetItemsProcessed(state.iterations() * 2 * kIcons);
}

BENCHMARK(BM_SaveMathNetAgainstGates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveNet)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenNet)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
