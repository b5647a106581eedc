// Converting a session of 50 floating-point channels logged at 10 scans a
// second to CSV, in pieces of 32766 bytes as the download paths ask for them:
// MB/s of output. Beside it, a bare writer formats the same numbers with
// std::to_chars into the same row layout in the same run. Sizes ten times
// apart show whether the converter's memory stays flat: it reports the
// largest resident size and the heap allocations made while converting.

#include "SessionReader.h"
#include "loggersim/SessionWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// Raised by the replaced operator new forms below from whichever thread allocates, hence atomic.
// Its constant initialiser makes it ready for allocations that run before main.
std::atomic<long> g_Allocations {0};

constexpr int kChannels = 50;
constexpr int kPiece = 32766;

loggersim::SessionDescription Description(std::uint32_t scans)
{
    loggersim::SessionDescription d;
    d.ticks = true;
    // 20 ticks of 5 ms are 100 ms, which gives the 10 scans a second.
    d.interval = 20;
    d.scans = scans;
    // The last two numbers differ by channel, so the columns do not repeat each other: c = 2 gives
    // 13.0 and 0.03.
    for (int c = 0; c < kChannels; ++c)
        d.channels.push_back({static_cast<std::uint16_t>(c + 1), 0, "Channel " + std::to_string(c + 1), "degC",
                              loggersim::SessionValueKind::Float, 10.0 + 1.5 * c, 0.01 * (c + 1)});
    return d;
}

// The generated sessions (hundreds of MB at the largest size) go when the
// program ends.
struct BenchFolder {
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "session-bench-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the writable data() of a
        // non-const string.
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~BenchFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

const std::string& Folder()
{
    static const BenchFolder folder;
    return folder.path;
}

// Writes a session of this size on the first request and hands out the same folder afterwards, so
// repeated runs of one size do not generate it again. The returned reference stays valid while
// further sizes are added, since std::map does not move its elements.
const std::string& Session(std::uint32_t scans)
{
    static std::map<std::uint32_t, std::string> made;
    auto it = made.find(scans);
    if (it == made.end()) {
        const std::string path = Folder() + "/s" + std::to_string(scans);
        loggersim::WriteSessionFolder(path, Description(scans));
        it = made.emplace(scans, path).first;
    }
    return it->second;
}

// This is the high-water mark of the whole process, in kilobytes on Linux. It never falls, so it
// also holds the peak of generating the sessions and of earlier runs; that is why the sizes are
// best run in ascending order.
long MaxResidentKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// CPU seconds per output byte of the converter at each size; the bare
// writer's run reports "converter_share", its rate over the bare one
// (goal: at least 0.8).
std::map<std::uint32_t, double> g_ConverterSecondsPerByte;

double CpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

void BM_ConvertToCsv(benchmark::State& state)
{
    const auto scans = static_cast<std::uint32_t>(state.range(0));
    // The session is generated here, before cpuStart is taken, so writing it does not count as
    // conversion time.
    const std::string& folder = Session(scans);
    static char buffer[kPiece + 1];
    auto* reader = new SessionReader {};
    const double cpuStart = CpuSeconds();
    std::int64_t bytes = 0;
    long allocations = 0;
    for (auto _ : state) {
        // The count runs from before the open to after the close, so it takes in what the reader
        // allocates for its whole life.
        const long before = g_Allocations.load();
        if (openSessionRange(reader, folder.c_str(), 0, 0, 0x7FFFFFFF, 0, ',', nullptr) != kSessionOk) {
            state.SkipWithError("open failed");
            break;
        }
        for (;;) {
            // Zero and negative results both end the pass; only bytes really delivered are added
            // up.
            const int n = readSessionOutput(reader, buffer, kPiece);
            if (n <= 0)
                break;
            bytes += n;
            benchmark::DoNotOptimize(buffer[0]);
        }
        closeSessionReader(reader);
        allocations += g_Allocations.load() - before;
    }
    delete reader;
    state.SetBytesProcessed(bytes);
    // Without output there is nothing to divide by and no entry is made. When the library calls
    // this function again with more iterations, the later figure replaces the earlier one.
    if (bytes > 0)
        g_ConverterSecondsPerByte[scans] = (CpuSeconds() - cpuStart) / static_cast<double>(bytes);
    state.counters["MB_out"] = static_cast<double>(bytes) / state.iterations() / 1e6;
    state.counters["maxrss_MB"] = MaxResidentKb() / 1024.0;
    state.counters["allocs_per_run"] = static_cast<double>(allocations) / state.iterations();
}

// The same rows from the same numbers, with nothing read and nothing checked.
void BM_BareWriter(benchmark::State& state)
{
    const double cpuStart = CpuSeconds();
    const auto scans = static_cast<std::uint32_t>(state.range(0));
    const loggersim::SessionDescription d = Description(scans);
    // Fullness is checked once per row, so a row may start just below kPiece; the 4096 spare bytes
    // take the rest of it.
    static char buffer[kPiece + 4096];
    std::int64_t bytes = 0;
    for (auto _ : state) {
        char* out = buffer;
        const loggersim::SessionScanTime first = loggersim::SessionScanAt(d, 0);
        for (std::uint32_t scan = 0; scan < scans; ++scan) {
            const loggersim::SessionScanTime t = loggersim::SessionScanAt(d, scan);
            const std::time_t seconds = t.seconds;
            std::tm f {};
            gmtime_r(&seconds, &f);
            // Writes exactly two digits and works only for 0 to 99: 7 becomes 07.
            auto two = [&](int v) {
                *out++ = static_cast<char>('0' + v / 10);
                *out++ = static_cast<char>('0' + v % 10);
            };
            two(f.tm_mon + 1);
            *out++ = '/';
            two(f.tm_mday);
            *out++ = '/';
            out = std::to_chars(out, out + 8, f.tm_year + 1900).ptr;
            *out++ = ',';
            two(f.tm_hour);
            *out++ = ':';
            two(f.tm_min);
            *out++ = ':';
            two(f.tm_sec);
            // A tick is 5 ms and the fraction has three digits: 123 ticks are 615 ms, written as 6
            // and then 15.
            const int ms = static_cast<int>(t.ticks) * 5;
            *out++ = '.';
            *out++ = static_cast<char>('0' + ms / 100);
            two(ms % 100);
            *out++ = ',';
            std::int64_t elapsed = t.seconds - first.seconds;
            int tickDiff = static_cast<int>(t.ticks) - static_cast<int>(first.ticks);
            // Borrows a second of 200 ticks. From tick 150 to tick 50 of the next second the
            // difference is -100, which becomes 100 ticks with elapsed lowered from 1 to 0,
            // written as 0.500.
            if (tickDiff < 0) {
                tickDiff += 200;
                --elapsed;
            }
            out = std::to_chars(out, out + 24, elapsed).ptr;
            *out++ = '.';
            *out++ = static_cast<char>('0' + tickDiff * 5 / 100);
            two(tickDiff * 5 % 100);
            *out++ = ',';
            for (const auto& c : d.channels) {
                // Going through float gives the value the precision of a Float channel before it
                // is cut to six significant digits.
                const double v = static_cast<float>(loggersim::SessionValueAt(c, scan));
                out = std::to_chars(out, out + 32, v, std::chars_format::general, 6).ptr;
                *out++ = ',';
            }
            *out++ = '\r';
            *out++ = '\n';
            // Emptying happens between rows, so out always restarts at the front with a whole row
            // to come.
            if (out - buffer >= kPiece) {
                bytes += out - buffer;
                benchmark::DoNotOptimize(buffer[0]);
                out = buffer;
            }
        }
        bytes += out - buffer;
    }
    // Looking up a size the converter has not run adds a zero, and the check then leaves the
    // counter out. With 2 ns per byte here and 2.5 ns for the converter, the share is 0.8.
    if (const double converter = g_ConverterSecondsPerByte[scans]; converter > 0 && bytes > 0)
        state.counters["converter_share"] = (CpuSeconds() - cpuStart) / static_cast<double>(bytes) / converter;
    state.SetBytesProcessed(bytes);
    state.counters["MB_out"] = static_cast<double>(bytes) / state.iterations() / 1e6;
}

}  // namespace

// Every form is replaced, so that whatever one form allocates its own
// matching form frees.
namespace {

// malloc(0) may return null, which would look like exhausted memory, so a request for nothing asks
// for one byte. Relaxed order is enough because the counter guards no other data.
void* countedAllocation(std::size_t size)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* countedAlignedAllocation(std::size_t size, std::align_val_t alignment)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    // Raised to at least the size of a pointer. For 100 bytes aligned to 64 the rounding below
    // gives 163 / 64 * 64 = 128.
    const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = ((size ? size : 1) + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size)
{
    return countedAllocation(size);
}
void* operator new[](std::size_t size)
{
    return countedAllocation(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return countedAlignedAllocation(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return countedAlignedAllocation(size, alignment);
}
// Memory from malloc and from aligned_alloc is both released with free, so the delete forms need
// neither the size nor the alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

// Registered ahead of the bare writer, which needs the seconds per byte stored by this run. Rates
// use wall time, while the share is worked out from CPU time.
BENCHMARK(BM_ConvertToCsv)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareWriter)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
