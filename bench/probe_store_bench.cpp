// Blocks of 100 entries pushed into libTSControls.so: through the probe data
// store (copy, time conversion, the push's calls through the binding) and,
// in the same run, the same TSC_ calls made directly on the library. The
// store should cost at most 1.2 times the direct calls.

#include "ControlLibrary.h"
#include "ProbeDataStore.h"
#include "TSControls.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kEntries = 100;
constexpr std::uint32_t kStart = 1'700'000'000;

// The library as the store sees it: 100 probe points, half of them floats.
CControlLibrary& Library()
{
    static CControlLibrary library;
    static const bool ready = [] {
        if (library.Load() != 0)
            return false;
        for (int probe = 1; probe <= kEntries; ++probe)
            library.AddProbePoint(probe, "Probe", "u", probe % 2 ? 2 : 3, 0);
        return true;
    }();
    if (!ready)
        std::abort();
    return library;
}

// The functions found by name in the same loaded library.
template <class F>
F Function(const char* name)
{
    void* module = ::dlopen(CControlLibrary::kLibraryFile, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    void* f = module ? ::dlsym(module, name) : nullptr;
    if (!f)
        std::abort();
    return reinterpret_cast<F>(f);
}

// Block `number` of the stream: 100 entries {probe, raw}.
void FillBlock(std::vector<std::uint8_t>& block, std::uint32_t number)
{
    const std::uint32_t stream = 1;
    const std::uint32_t time = kStart + number;
    const auto n = static_cast<std::uint16_t>(number);
    std::memcpy(block.data(), &stream, 4);
    std::memcpy(block.data() + 4, &time, 4);
    std::memcpy(block.data() + 8, &n, 2);
    for (int i = 0; i < kEntries; ++i) {
        const auto probe = static_cast<std::uint16_t>(i + 1);
        const std::uint32_t raw = number * 7 + static_cast<std::uint32_t>(i);
        std::memcpy(block.data() + kProbeHeaderSize + i * kProbeEntrySize, &probe, 2);
        std::memcpy(block.data() + kProbeHeaderSize + i * kProbeEntrySize + 2, &raw, 4);
    }
}

void BM_PushThroughStore(benchmark::State& state)
{
    CProbeDataStore store;
    store.SetLibrary(&Library());
    store.Start();
    store.Release();
    store.SetBlockCapacity(kEntries);
    std::vector<std::uint8_t> block(kProbeHeaderSize + kEntries * kProbeEntrySize);
    std::uint32_t number = 0;
    for (auto _ : state) {
        FillBlock(block, number++);
        benchmark::DoNotOptimize(store.AddValues(block.data(), block.size(), kEntries));
    }
    store.ForgetLibrary(&Library());
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_DirectCalls(benchmark::State& state)
{
    Library();
    static const auto start = Function<decltype(&TSC_StartOfProbeData)>("TSC_StartOfProbeData");
    static const auto add = Function<decltype(&TSC_AddProbeData)>("TSC_AddProbeData");
    static const auto info = Function<decltype(&TSC_GetProbePointInfoByIconNo)>("TSC_GetProbePointInfoByIconNo");
    static const auto latest = Function<decltype(&TSC_UpdateLatestValueForProbe)>("TSC_UpdateLatestValueForProbe");
    static const auto end = Function<decltype(&TSC_EndOfProbeData)>("TSC_EndOfProbeData");
    static const auto update = Function<decltype(&TSC_UpdateControlValues)>("TSC_UpdateControlValues");
    std::vector<std::uint8_t> block(kProbeHeaderSize + kEntries * kProbeEntrySize);
    std::uint32_t number = 0;
    for (auto _ : state) {
        FillBlock(block, number);
        const std::int64_t time = kStart + number++;
        start(kStart, time, kEntries);
        for (int i = 0; i < kEntries; ++i) {
            const ProbeEntry e = ReadProbeEntry(block.data(), static_cast<std::size_t>(i));
            const int raw = static_cast<int>(e.value);
            add(e.probe, raw);
            char name[50];
            unsigned type = 0;
            info(e.probe, name, sizeof name, &type);
            latest(e.probe, raw, static_cast<int>(type));
        }
        end(20000);
        benchmark::DoNotOptimize(update(time));
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

}  // namespace

BENCHMARK(BM_DirectCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushThroughStore)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
