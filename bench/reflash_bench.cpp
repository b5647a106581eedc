// "Reflash Logger Firmware" sending a 917,504-byte file to the logger peer on
// loopback TCP, timed from the first flash data request to the reprogramming
// request as the peer saw them, beside as many bare flash data round trips
// through the library in the same iteration, timed the same way from the
// first block to the request after the last reply. The goal: at most 1.2
// times the bare round trips.
//
// Counters: "ratio", dialog over bare; "dialog_ms" and "bare_ms"; and
// "extra_us_per_block", what the dialog adds to each block's round trip.
// What it adds is drawing: the progress bar, which Qt repaints at once
// whenever its fill grows, and the log, laid out and painted again for the
// line of bytes remaining every sixth block. The block goes out before
// them, so a logger works on it meanwhile; on a loaded machine, where the
// peer and the dialog share the processors, the drawing still shows.

#include "FirmwareImage.h"
#include "LoggerSession.h"
#include "ReflashLoggerDialog.h"

#include "FreshComweave.h"
#include "loggersim/LoggerPeer.h"
#include "loggersim/MessageCodes.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/QtWindow.h"

#include "BenchApp.h"
#include "LoopbackLink.h"
#include "RequestArrivals.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <vector>

namespace {

using namespace bench;

constexpr std::size_t kReflashFileSize = 917504;

std::vector<std::uint8_t> FirmwareFile()
{
    std::vector<std::uint8_t> bytes(kReflashFileSize);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 1014);
    bytes[kLoggerTypeOffset] = 1;  // logger type 0
    return bytes;
}

// The dialog's run, from opening to its end; false when it did not complete.
bool ReflashRun(CLoggerSession& session, const std::string& path)
{
    plat::ui::FileDialogRecorder files;
    files.scriptAnswer({QString::fromStdString(path)});
    CReflashLoggerDialog dialog(CReflashLoggerDialog::kModeComms, session, [] {});
    dialog.open();
    // Commence once the outputs item read on opening is in.
    auto* commence = plat::ui::findControl(&dialog, CReflashLoggerDialog::IDC_COMMENCE);
    if (!commence || !WaitFor([&] { return commence->isEnabled(); }, std::chrono::seconds(10)))
        return false;
    dialog.OnCommence();
    return WaitFor(
               [&] {
                   return dialog.GetState() == CReflashLoggerDialog::kComplete ||
                          dialog.GetState() == CReflashLoggerDialog::kFailed;
               },
               std::chrono::seconds(120)) &&
           dialog.GetState() == CReflashLoggerDialog::kComplete;
}

// count flash data round trips, each sent when the last was answered.
bool BareRoundTrips(plat::WindowHandle w, int& replies, const std::vector<std::uint8_t>& image, int count)
{
    for (int i = 0; i < count; ++i) {
        const FirmwareBlock block = FirmwareBlockAt(image, i % FirmwareBlockCount(image.size()));
        const int before = replies;
        if (CxFlashData(w, block.address, block.bytes.data(), static_cast<std::uint16_t>(block.bytes.size())) !=
                TS_COMM_OK ||
            !WaitFor([&] { return replies > before; }, std::chrono::seconds(5)))
            return false;
    }
    return true;
}

void BM_Reflash(benchmark::State& state)
{
    App();
    PrivateFolders folders("reflash-bench");
    plat::ui::MessageBoxRecorder boxes;
    loggersim::LoggerPeer peer;
    peer.ListenTcp();
    comweavetest::FreshComweave comweave;
    StartLoopbackLink(folders.root, peer.TcpPort());

    const std::vector<std::uint8_t> image = FirmwareFile();
    const std::string path = folders.root + "/firmware.bin";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    const int blocks = FirmwareBlockCount(image.size());

    CLoggerSession session;
    session.SetConnected(true);
    session.SetLoggerType(0);
    session.SetPasswordsEnabled(false);
    session.SetOpenAccess(true);

    int replies = 0;
    plat::ui::QtWindow window([&](plat::Message& m) { replies += m.message == WM_COMMS_REPLY; });
    RequestArrivals arrivals(peer, loggersim::TSM_FLASHDATA);

    double dialogMs = 0, bareMs = 0;
    for (auto _ : state) {
        boxes.scriptAnswer(plat::ui::Answer::Yes);
        arrivals.Watch({loggersim::TSM_FLASHDATA, loggersim::TSM_FLASHEXEC});
        if (!ReflashRun(session, path)) {
            state.SkipWithError("the reflash did not complete");
            break;
        }
        const auto [dialogSpan, dialogCount] = arrivals.Span();
        if (dialogCount != static_cast<std::size_t>(blocks) + 1) {
            state.SkipWithError("the reflash sent another number of requests");
            break;
        }
        dialogMs += dialogSpan;
        // The blocks' round trips and the request after the last answer.
        arrivals.Watch(loggersim::TSM_FLASHDATA);
        if (!BareRoundTrips(window.handle(), replies, image, blocks + 1)) {
            state.SkipWithError("a bare request had no reply");
            break;
        }
        bareMs += arrivals.Span().first;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["blocks"] = blocks;
    state.counters["dialog_ms"] = dialogMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ratio"] = bareMs > 0 ? dialogMs / bareMs : 0;
    state.counters["extra_us_per_block"] = (dialogMs - bareMs) / n / blocks * 1000.0;
    CxInitComweave();
}
BENCHMARK(BM_Reflash)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
