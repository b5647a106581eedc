// A 50 MB packed session file (.xid) of 20 floating-point channels:
// - unpacked by "Data Processing", its 5 ms ticks fired back to back (the
//   pacing is the dialog's own and not measured), beside a plain copy of
//   the same file in 300,000-byte pieces in the same run;
// - the unpacked session verified by the dialog's ticks, beside the
//   converter alone pulling the same session in pieces of 32766 bytes.
// The ratio counters are the medians of the runs.

#include "BenchApp.h"
#include "DataProcessingDialog.h"
#include "FolderSettings.h"
#include "PackedSessionSupport.h"

#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace bench;

namespace {

constexpr int kChannels = 20;
constexpr std::uint32_t kScans = 400000;  // about 50 MB

loggersim::SessionDescription Description()
{
    loggersim::SessionDescription d;
    d.ticks = true;
    d.interval = 20;
    d.scans = kScans;
    d.blocksPerFile = 256;
    for (int c = 0; c < kChannels; ++c)
        d.channels.push_back({static_cast<std::uint16_t>(c + 1), 0, "Channel " + std::to_string(c + 1), "degC",
                              loggersim::SessionValueKind::Float, 10.0 + 1.5 * c, 0.01 * (c + 1)});
    return d;
}

double PlainCopy(const std::string& from, const std::string& to)
{
    const auto start = Clock::now();
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = std::fopen(to.c_str(), "wb");
    std::vector<char> chunk(kPackedChunkSize);
    for (std::size_t n; in && out && (n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0;)
        std::fwrite(chunk.data(), 1, n, out);
    if (in)
        std::fclose(in);
    if (out)
        std::fclose(out);
    return Ms(Clock::now() - start);
}

double ConverterAlone(const std::string& folder)
{
    auto reader = std::make_unique<SessionReader>();
    std::memset(reader.get(), 0, sizeof(SessionReader));
    static char buffer[SessionTextPull::kPieceCapacity + 1];
    const auto start = Clock::now();
    if (openSessionRange(reader.get(), folder.c_str(), 0, 0, 0x7FFFFFFF, 0, '\t', nullptr) == kSessionOk)
        while (readSessionOutput(reader.get(), buffer, SessionTextPull::kPieceCapacity) > 0)
            benchmark::DoNotOptimize(buffer[0]);
    closeSessionReader(reader.get());
    return Ms(Clock::now() - start);
}

// Fires the dialog's ticks until it leaves the states it is in.
template <class Done>
double Ticks(CDataProcessingDialog& dialog, Done done)
{
    const auto start = Clock::now();
    while (!done())
        dialog.OnTimer(CDataProcessingDialog::kStepTimer);
    return Ms(Clock::now() - start);
}

void BM_PackedSession(benchmark::State& state)
{
    App();
    PrivateFolders folders("packed-session-bench");
    const std::string xid = folders.root + "/session.xid";
    sessiontest::WritePackedSession(folders.root + "/logged", Description(), 0, xid);
    plat::ui::MessageBoxRecorder boxes;
    plat::ui::FileDialogRecorder files;
    CFolderSettings settings;

    std::vector<double> unpackRatios, verifyRatios;
    double unpack = 0, copy = 0, verify = 0, converter = 0;
    for (auto _ : state) {
        files.scriptAnswer({QString::fromStdString(xid)});
        CDataProcessingDialog dialog(CDataProcessingDialog::kVerify, &settings, {});
        if (dialog.SelectPackedFile() != 0) {
            state.SkipWithError("the file was not chosen");
            break;
        }
        const double u = Ticks(dialog, [&] { return dialog.GetState() >= 5; });
        const double c = PlainCopy(xid, folders.root + "/copy.xid");
        const double v = Ticks(dialog, [&] { return dialog.GetState() >= CDataProcessingDialog::kStateDone; });
        if (dialog.GetState() != CDataProcessingDialog::kStateDone) {
            state.SkipWithError("the session did not verify");
            break;
        }
        const double a = ConverterAlone(dialog.GetWorkFolder().toStdString());
        unpack += u;
        copy += c;
        verify += v;
        converter += a;
        unpackRatios.push_back(u / c);
        verifyRatios.push_back(v / a);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(xid)) / 1e6;
    state.counters["unpack_ms"] = unpack / n;
    state.counters["plain_copy_ms"] = copy / n;
    state.counters["unpack_ratio"] = MedianOf(unpackRatios);
    state.counters["verify_ms"] = verify / n;
    state.counters["converter_ms"] = converter / n;
    state.counters["verify_ratio"] = MedianOf(verifyRatios);
}
BENCHMARK(BM_PackedSession)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
