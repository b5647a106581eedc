// A page of 64 KB with two pictures of 64 KB fetched from the logger peer
// through the web design view's comms window, on loopback TCP and the real
// clock: the page attached to its web icon and the design window, then its
// picture and background fetched. Timed from the first block request the
// peer receives to the last, beside the same number of bare
// CxFullPathFileGet round trips through the library in the same run.
// The goal: ratio at most 1.2.

#include "CommsWindow.h"
#include "ControlHandlingFrm.h"
#include "WebDoc.h"
#include "WebView.h"

#include "ControlLibrary.h"
#include "FolderSettings.h"
#include "NetDoc.h"
#include "PageFile.h"
#include "WebIcon.h"

#include "FreshComweave.h"
#include "loggersim/LoggerPeer.h"
#include "plat/ui/DocTemplate.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/QtWindow.h"

#include "BenchApp.h"
#include "LoopbackLink.h"
#include "RequestArrivals.h"
#include "TransferTally.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kFileBytes = 64 * 1024;

// An image control showing the picture, and the background, in a page
// padded to 64 KB by a settings element the control does not read.
Bytes LargePage()
{
    PageControl image;
    image.style = "Image Control";
    image.type = CWebIcon::kImageControlType;
    image.x = 20;
    image.y = 30;
    image.width = 100;
    image.height = 80;
    image.settings = "<VALUES><Filename>logo.gif</Filename><Note>" + std::string(kFileBytes - 600, 'n') +
                     "</Note></VALUES>";
    PageSetup setup;
    setup.backgroundImage = "back.jpg";
    std::string text = WritePageText({image}, setup);
    AppendChecksum(text);
    return Bytes(text.begin(), text.end());
}

Bytes Picture(std::uint8_t seed)
{
    Bytes bytes(kFileBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

void BM_PageWithPicturesThroughTheCommsWindow(benchmark::State& state)
{
    App();
    PrivateFolders folders("page-comms-bench");
    plat::ui::MessageBoxRecorder boxes;
    loggersim::LoggerPeer peer;
    peer.ListenTcp();
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.files["/custom/Boiler.xml"] = LargePage();
        m.files["/custom/logo.gif"] = Picture(1);
        m.files["/custom/back.jpg"] = Picture(2);
    });
    RequestArrivals arrivals{peer, TSM_FULLPATHFILEGET};
    comweavetest::FreshComweave comweave;
    StartLoopbackLink(folders.root, peer.TcpPort());

    CFolderSettings folderSettings;
    folderSettings.Load(folders.root + "/start");
    CControlLibrary library;
    if (library.Load() != 0) {
        state.SkipWithError("libTSControls.so did not load");
        return;
    }
    CWebIconUnderEdit underEdit;
    bool busy = false;
    std::unique_ptr<CNetDoc> net;
    PageServices services;
    services.folders = &folderSettings;
    services.webIconUnderEdit = [&] { return underEdit.Get(); };
    services.setWebIconUnderEdit = [&](CDravexIcon* icon) { underEdit.Set(dynamic_cast<CWebIcon*>(icon)); };
    services.webTransferBusy = [&] { return busy; };
    services.setWebTransferBusy = [&](bool b) { busy = b; };
    services.attachDownloadedPage = [&](const std::string& path) { return net->AttachDownloadedPage(path); };
    plat::ui::DocTemplate tmpl(
        276, QStringLiteral("\nDravWeb\nDravWeb Document"),
        [&] {
            auto doc = std::make_unique<CWebDoc>(services);
            doc->SetControlLibrary(&library);
            return doc;
        },
        [] { return new CControlHandlingFrm(CControlLibrary::kLibraryFile); }, [] { return new CWebView; });
    auto* view = static_cast<CWebView*>(tmpl.openDocumentFile(QString(), nullptr, false)->firstView());
    NetServices netServices;
    netServices.webPageDesign = [&]() -> IWebPageDesign* { return view; };
    net = std::make_unique<CNetDoc>(netServices);
    auto icon = std::make_unique<CWebIcon>(10, 10);
    CWebIcon& web = *icon;
    web.SetName(LoggerText::FromLoggersOwnBytes("Boiler"));
    net->AddObject(std::move(icon));

    TransferTally tally;
    for (auto _ : state) {
        web.SetPagePath("back.jpg");
        arrivals.Watch(TSM_FULLPATHFILEGET);
        busy = true;
        view->RequestCustomFile("Boiler.xml");
        if (!WaitFor([&] { return !busy; }, std::chrono::seconds(60)) || web.GetImageCount() != 1) {
            state.SkipWithError("the page and its pictures did not come");
            break;
        }
        const auto [ms, count] = arrivals.Span();
        tally.blocks = count;
        int replies = 0;
        plat::ui::QtWindow window([&](plat::Message& m) { replies += m.message == WM_COMMS_REPLY; });
        arrivals.Watch(TSM_FULLPATHFILEGET);
        std::uint32_t offset = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const int before = replies;
            CxFullPathFileGet(window.handle(), offset, "/custom/logo.gif");
            offset = (offset + 1000) % kFileBytes;
            if (!WaitFor([&] { return replies > before; }, std::chrono::seconds(5)))
                break;
        }
        tally.Add(ms, arrivals.Span().first);
    }
    tally.Report(state);
    delete view->parentFrame();
}
BENCHMARK(BM_PageWithPicturesThroughTheCommsWindow)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
