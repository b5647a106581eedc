// Sending a 64 KB program net to the logger peer and reading it back, on
// loopback TCP and the real clock, beside the same number of bare block
// requests through the library in the same run; and a net that carries a
// web page with 1 MB of pictures, whose web bundle is timed from the peer's
// first file-system request to the verify request, beside the same number
// of bare file-system requests of 1000 bytes.
//
// The transfer is timed from the first block request the peer receives to
// the last one, for the dialogs and for the bare round trips alike, so that
// the ratio shows what the dialogs add per block (their own steps and
// progress), not their fixed steps before and after (the check, the halt and
// erase, the one-second pause after the halt, opening the net read back).
// The goal: ratio at most 1.2.

#include "Crc32.h"
#include "GlobalIcon.h"
#include "IconKindRegistry.h"
#include "IconKinds.h"
#include "IconNumberAllocator.h"
#include "LogicIcons.h"
#include "LoggerSession.h"
#include "MainWindowHandle.h"
#include "NetDoc.h"
#include "NetDownloadDialog.h"
#include "NetUploadDialog.h"
#include "SampleRateClockIcon.h"
#include "TbusEnumerator.h"
#include "WebIcon.h"

#include "FreshComweave.h"
#include "loggersim/LoggerPeer.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/QtWindow.h"

#include "BenchApp.h"
#include "LoopbackLink.h"
#include "TransferTally.h"
#include "RequestArrivals.h"

#include "plat/ui/ControlId.h"

#include <benchmark/benchmark.h>

#include <QPlainTextEdit>


#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <vector>

namespace {

// Every kind of the program, registered once, as the program does.
const IconKindRegistry& NetTransferBenchKinds()
{
    static const IconKindRegistry kinds = [] {
        IconKindRegistry all;
        RegisterIconKinds(all);
        return all;
    }();
    return kinds;
}

using namespace bench;

constexpr std::size_t kImageBytes = 64 * 1024;
constexpr std::uint16_t kNetBlock = 1014;
constexpr std::size_t kWebPictureBytes = 256 * 1024;
constexpr int kWebPictures = 4;
constexpr std::size_t kVfsBlock = 1000;

void Wire(CDravexIcon& source, CDravexIcon& consumer, int input)
{
    source.HitTestConnectors(source.GetOutput(0).GetBounds().CenterPoint());
    consumer.HitTestConnectors(consumer.InputAt(input)->GetBounds().CenterPoint());
    consumer.LinkFrom(&source);
}

// The settings, a clock and a chain of gates whose net image is at least
// 64 KB, ending in a second clock.
void BuildNet(CNetDoc& net)
{
    CIconNumberAllocator::UpdateIconNumberMax({});
    net.AddObject(std::make_unique<CGlobalIcon>(0, 0, 0));
    auto clock = std::make_unique<CSampleRateClockIcon>(0, 60);
    CDravexIcon* previous = clock.get();
    net.AddObject(std::move(clock));
    std::vector<std::uint8_t> buffer(0x10000);
    std::size_t bytes = 0;
    for (int i = 2; bytes < kImageBytes; ++i) {
        auto gate = std::make_unique<CAndIcon>((i % 100) * 60, (i / 100) * 60);
        CDravexIcon& listed = *gate;
        net.AddObject(std::move(gate));
        Wire(*previous, listed, 0);
        Wire(*previous, listed, 1);
        previous = &listed;
        bytes += static_cast<std::size_t>(listed.ExchangeRecord(false, buffer, false));
    }
    // The last gate sets a second clock's alternate rate, so that every
    // output is wired and the net passes its check.
    auto slow = std::make_unique<CSampleRateClockIcon>(0, 120);
    CDravexIcon& listed = *slow;
    net.AddObject(std::move(slow));
    Wire(*previous, listed, 0);
}

// A web icon whose page shows four pictures of 256 KB: a bundle of 1 MB.
void AddWebPage(CNetDoc& net, const std::string& folder)
{
    auto icon = std::make_unique<CWebIcon>(300, 0);
    icon->SetName(LoggerText::FromLoggersOwnBytes("Lobby"));
    icon->SetPageText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<WebtallyPage>\r\n</WebtallyPage>\r\n");
    for (int i = 0; i < kWebPictures; ++i) {
        const std::string path = folder + "/picture" + std::to_string(i) + ".gif";
        std::ofstream(path, std::ios::binary) << std::string(kWebPictureBytes, static_cast<char>('a' + i));
        icon->AddImage(path);
    }
    net.AddObject(std::move(icon));
}

// The peer, and when each block request of the code watched arrived.
struct Logger {
    Logger()
    {
        peer.ListenTcp();
        peer.WithModel([](loggersim::LoggerModel& m) { m.netBlockLength = kNetBlock; });
    }

    loggersim::LoggerPeer peer;
    RequestArrivals arrivals{peer, 0};
};

class Environment final : public ISessionEnvironment {
public:
    bool OpenSettingsKey() override { return true; }
    std::optional<std::uint32_t> ReadRetryTime() override { return 2000; }
    bool WriteRetryTime(std::uint32_t) override { return true; }
    void CloseSettingsKey() override {}
    std::string GetFileVersionText() override { return "2, 0, 0, 1"; }
};

// n block requests of the codes watched, each sent when the reply to the one before is in.
double BareRoundTrips(Logger& logger, std::vector<std::uint16_t> codes, std::size_t n,
                      const std::function<int(plat::WindowHandle)>& send)
{
    int replies = 0;
    plat::ui::QtWindow window([&](plat::Message& m) { replies += m.message == WM_COMMS_REPLY; });
    logger.arrivals.Watch(std::move(codes));
    for (std::size_t i = 0; i < n; ++i) {
        const int before = replies;
        if (send(window.handle()) != TS_COMM_OK ||
            !WaitFor([&] { return replies > before; }, std::chrono::seconds(5)))
            return -1;
    }
    return logger.arrivals.Span().first;
}

struct Link {
    Link(Logger& logger, const std::string& logFolder)
    {
        StartLoopbackLink(logFolder, logger.peer.TcpPort());
        session.SetEnvironment(&environment);
        session.SetConnected(true);
    }
    ~Link() { CxInitComweave(); }

    Environment environment;
    CLoggerSession session;
};

// What every transfer measured here runs over: private folders, the peer,
// recorded boxes, the library connected to the peer and a net on the
// session that polls the module bus.
struct Bench {
    explicit Bench(const char* folderName) : folders((App(), std::string(folderName)))
    {
        net.SetLoggerSession(&link.session);
        net.SetModulePollMaker(MakeTbusEnumerator);
    }

    PrivateFolders folders;
    Logger logger;
    plat::ui::MessageBoxRecorder boxes;
    comweavetest::FreshComweave comweave;
    Link link{logger, folders.root};
    CNetDoc net{NetServices{.kinds = &NetTransferBenchKinds()}};
};

void BM_NetUpload(benchmark::State& state)
{
    Bench bench("net-transfer-bench");
    Logger& logger = bench.logger;
    plat::ui::MessageBoxRecorder& boxes = bench.boxes;
    CNetDoc& net = bench.net;
    BuildNet(net);

    TransferTally tally;
    const std::vector<std::uint8_t> block(kNetBlock, 0x5A);
    for (auto _ : state) {
        logger.arrivals.Watch(TSM_NETSET);
        boxes.scriptAnswer(plat::ui::Answer::Yes);
        CNetUploadDialog dialog(&net, bench.link.session);
        dialog.show();
        const bool ended = WaitFor(
            [&] { return dialog.GetStep() == CNetUploadDialog::kStepError || dialog.GetStatus().startsWith("Program"); },
            std::chrono::seconds(60));
        if (!ended || dialog.GetStep() == CNetUploadDialog::kStepError) {
            state.SkipWithError(("the upload did not complete: " + dialog.GetStatus().toStdString()).c_str());
            break;
        }
        const auto [ms, count] = logger.arrivals.Span();
        tally.blocks = count;
        dialog.accept();
        std::uint32_t offset = 0;
        const double bare = BareRoundTrips(logger, {TSM_NETSET}, count, [&](plat::WindowHandle w) {
            const int sent = CxNetSet(w, offset, block.data(), kNetBlock);
            offset += kNetBlock;
            return sent;
        });
        tally.Add(ms, bare);
    }
    tally.Report(state);
}
BENCHMARK(BM_NetUpload)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

void BM_NetDownload(benchmark::State& state)
{
    Bench bench("net-transfer-bench");
    Logger& logger = bench.logger;
    CNetDoc& net = bench.net;
    std::vector<std::uint8_t> image;
    {
        CNetDoc built;
        BuildNet(built);
        std::vector<CDravexIcon*> icons;
        for (const auto& object : built.GetObjects())
            icons.push_back(static_cast<CDravexIcon*>(object.get()));
        image = CNetDoc::WriteNetImage(icons);
    }
    logger.peer.WithModel([&](loggersim::LoggerModel& m) { m.netImage = image; });

    TransferTally tally;
    for (auto _ : state) {
        logger.arrivals.Watch(TSM_NETGET);
        net.setModified(false);
        CNetDownloadDialog dialog(&net);
        dialog.show();
        const bool ended = WaitFor(
            [&] {
                return dialog.GetStep() == CNetDownloadDialog::kStepError ||
                       dialog.GetStep() == CNetDownloadDialog::kStepDone;
            },
            std::chrono::seconds(60));
        if (!ended || dialog.GetStep() != CNetDownloadDialog::kStepDone) {
            state.SkipWithError("the download did not complete");
            break;
        }
        const auto [ms, count] = logger.arrivals.Span();
        tally.blocks = count;
        dialog.accept();
        std::uint32_t offset = 0;
        const double bare = BareRoundTrips(logger, {TSM_NETGET}, count, [&](plat::WindowHandle w) {
            const int sent = CxNetGet(w, offset);
            offset += kNetBlock;
            return sent;
        });
        tally.Add(ms, bare);
    }
    tally.Report(state);
}
BENCHMARK(BM_NetDownload)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

void BM_WebBundleUpload(benchmark::State& state)
{
    Bench bench("web-upload-bench");
    Logger& logger = bench.logger;
    plat::ui::MessageBoxRecorder& boxes = bench.boxes;
    CNetDoc& net = bench.net;
    BuildNet(net);
    AddWebPage(net, bench.folders.root);

    // The notices of a compile that failed say why.
    std::string notices;
    plat::ui::QtWindow mainWindow([&](plat::Message& m) { notices += TakeNoticeText(m) + "\n"; });
    SetMainWindowHandle(mainWindow.handle());
    const std::vector<std::uint16_t> fileSystem{TSM_VFSINIT, TSM_VFSDATA, TSM_VFSVERIFY};
    TransferTally tally;
    const std::vector<std::uint8_t> block(kVfsBlock, 0x5A);
    for (auto _ : state) {
        logger.arrivals.Watch(fileSystem);
        boxes.scriptAnswer(plat::ui::Answer::Yes);
        CNetUploadDialog dialog(&net, bench.link.session);
        dialog.show();
        const bool ended = WaitFor(
            [&] { return dialog.GetStep() == CNetUploadDialog::kStepError || dialog.GetStatus().startsWith("Program"); },
            std::chrono::seconds(120));
        bool verified = false;
        logger.peer.WithModel([&](loggersim::LoggerModel& m) { verified = m.vfsVerified.value_or(false); });
        if (!ended || dialog.GetStep() == CNetUploadDialog::kStepError || !verified) {
            QCoreApplication::processEvents();
            const auto* details =
                qobject_cast<QPlainTextEdit*>(plat::ui::findControl(&dialog, CNetUploadDialog::IDC_DETAILS));
            state.SkipWithError(("the web bundle did not arrive: " + dialog.GetStatus().toStdString() + "\n" +
                                 (details ? details->toPlainText().toStdString() : std::string()) + notices)
                                    .c_str());
            break;
        }
        const auto [ms, count] = logger.arrivals.Span();
        tally.blocks = count;
        dialog.accept();
        // The open request, blocks of 1000 bytes and the verify request of an image as long.
        std::vector<std::uint8_t> image;
        std::size_t sent = 0;
        const double bare = BareRoundTrips(logger, fileSystem, count, [&](plat::WindowHandle w) {
            if (sent++ == 0)
                return CxVfsInit(w, 1, "BENCHVFS");
            if (sent == count)
                return CxVfsVerify(w, 1, static_cast<std::uint32_t>(image.size()),
                                   ComputeCrc32(image.data(), image.size()));
            const auto offset = static_cast<std::uint32_t>(image.size());
            image.insert(image.end(), block.begin(), block.end());
            return CxVfsData(w, 1, offset, block.data(), static_cast<int>(block.size()));
        });
        tally.Add(ms, bare);
    }
    SetMainWindowHandle(0);
    tally.Report(state);
}
BENCHMARK(BM_WebBundleUpload)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
