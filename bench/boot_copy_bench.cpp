// Programming the controller through its serial boot loader against the
// controller peer on a pseudo-terminal, on the real clock: a full image
// (14 sectors, every page written) beside the same image with its second
// half blank, in the same run. Blank pages are not sent, so the half-blank
// image sends half the write commands (counted by the peer) and its copy,
// from the first "- Write VFS2 sector" line to "- External flash copy
// complete", should take at most 0.6 times as long.
//
// Counters: writes_full and writes_half, the peer's write commands;
// write_ratio, their ratio; copy_ratio, the copy times' ratio (half over
// full); copy_full_ms and copy_half_ms.

#include "BootLoader.h"
#include "SerialPort.h"

#include "BootRunSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace boottest;
using Clock = std::chrono::steady_clock;

struct CopyRun {
    double copyMs = 0;
    int writes = 0;
    bool ok = false;
};

CopyRun ProgramOnce(const std::string& path)
{
    PeerOnCom1 com1;
    CopyRun run;
    if (!com1.opened)
        return run;
    CSerialPort port;
    if (port.Open("COM1", 19200, false))
        return run;
    Clock::time_point copyStart{};
    Clock::time_point copyEnd{};
    CBootLoader boot(
        [&](const std::string& line) {
            if (line.rfind("- Write VFS2 sector", 0) == 0 && copyStart == Clock::time_point{})
                copyStart = Clock::now();
            if (line == "- External flash copy complete")
                copyEnd = Clock::now();
        },
        TestLoader(), BootTimings{0, 0, 1000, 8000});
    run.ok = !boot.Program(path, port);
    run.copyMs = std::chrono::duration<double, std::milli>(copyEnd - copyStart).count();
    run.writes = com1.peer.WithModel([](const bootsim::ControllerModel& m) { return m.CountOf('w'); });
    return run;
}

void BM_BootCopyHalfBlank(benchmark::State& state)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "boot_copy_bench";
    std::filesystem::create_directories(dir);
    BootBytes full = BlankImage(0, 0x100000, 14);
    WritePages(full, 0, 14 * 256);
    BootBytes half = full;
    std::fill(half.begin() + kImageBytes / 2, half.end(), std::uint8_t{0xFF});
    const std::string fullPath = WriteImageFile(dir / "full.bin", full);
    const std::string halfPath = WriteImageFile(dir / "half.bin", half);

    double fullMs = 0;
    double halfMs = 0;
    int fullWrites = 0;
    int halfWrites = 0;
    for (auto _ : state) {
        const CopyRun f = ProgramOnce(fullPath);
        const CopyRun h = ProgramOnce(halfPath);
        if (!f.ok || !h.ok) {
            state.SkipWithError("a programming run failed");
            break;
        }
        fullMs += f.copyMs;
        halfMs += h.copyMs;
        fullWrites = f.writes;
        halfWrites = h.writes;
    }
    std::filesystem::remove_all(dir);
    if (fullWrites == 0 || fullMs <= 0)
        return;
    const auto n = static_cast<double>(state.iterations());
    state.counters["writes_full"] = fullWrites;
    state.counters["writes_half"] = halfWrites;
    state.counters["write_ratio"] = static_cast<double>(halfWrites) / fullWrites;
    state.counters["copy_full_ms"] = fullMs / n;
    state.counters["copy_half_ms"] = halfMs / n;
    state.counters["copy_ratio"] = halfMs / fullMs;
    // The counters do not show beside an error: the message carries them.
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, " (full: %d writes, %.0f ms; half-blank: %d writes, %.0f ms)", fullWrites,
                  fullMs / n, halfWrites, halfMs / n);
    if (2 * halfWrites != fullWrites)
        state.SkipWithError(("the half-blank image did not send half the write commands" + std::string(numbers)).c_str());
    else if (halfMs > 0.6 * fullMs)
        state.SkipWithError(("the half-blank image's copy took more than 0.6 times as long" + std::string(numbers)).c_str());
}
BENCHMARK(BM_BootCopyHalfBlank)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
