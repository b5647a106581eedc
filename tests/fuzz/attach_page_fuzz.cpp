// Any bytes as the page "Boiler.xml" fetched from the logger for the web
// icon "Boiler" (with a background picture): attached by the net document
// to the icon and the web design window on the real display library. The
// pictures it asks for are safe names in the logger's custom folder, the
// icon's pictures point into the net cache, and it holds at most 20.

#include "FuzzFiles.h"

#include "CommsWindow.h"
#include "ControlHandlingFrm.h"
#include "WebDoc.h"
#include "WebView.h"

#include "ControlLibrary.h"
#include "FileFunctions.h"
#include "NetDoc.h"
#include "WebIcon.h"

#include "Comweave.h"

#include "plat/ui/DocTemplate.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// One instance serves every input, so page state, icon and queue carry over unless the target
// resets them. Members are destroyed in reverse order: the net document and the template go before
// the control library, and the application outlives them all. The service callbacks capture this,
// so the object must stay where it was built.
struct Fixture {
    // QApplication keeps referring to argc and argv for its whole life, so they are members
    // declared ahead of it.
    int argc = 1;
    char name[16] = "attach_page";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    plat::ui::MessageBoxRecorder boxes;
    CControlLibrary library;
    CWebIconUnderEdit underEdit;
    bool busy = true;
    std::unique_ptr<plat::ui::DocTemplate> tmpl;
    CWebView* view = nullptr;
    std::unique_ptr<CNetDoc> net;
    CWebIcon* icon = nullptr;
    std::string cache;

    Fixture()
    {
        const std::string temp = fuzzfiles::MakePrivateFolder("attach-page-fuzz-XXXXXX");
        setenv("DRAVEX_TEMP_DIR", temp.c_str(), 1);
        // Qt chooses its platform plugin while the application is constructed, so this has to come
        // first; offscreen needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        if (library.Load() != 0)
            std::abort();
        cache = GetNetCachePath();
        std::filesystem::create_directories(cache);
        PageServices services;
        services.webIconUnderEdit = [this] { return underEdit.Get(); };
        // An icon of another class turns into null in the cast, and null is what gets set.
        services.setWebIconUnderEdit = [this](CDravexIcon* i) { underEdit.Set(dynamic_cast<CWebIcon*>(i)); };
        services.webTransferBusy = [this] { return busy; };
        services.setWebTransferBusy = [this](bool b) { busy = b; };
        tmpl = std::make_unique<plat::ui::DocTemplate>(
            276, QStringLiteral("\nDravWeb\nDravWeb Document"),
            [this, services] {
                auto doc = std::make_unique<CWebDoc>(services);
                doc->SetControlLibrary(&library);
                return doc;
            },
            [] { return new CControlHandlingFrm(CControlLibrary::kLibraryFile); }, [] { return new CWebView; });
        view = static_cast<CWebView*>(tmpl->openDocumentFile(QString(), nullptr, false)->firstView());
        NetServices netServices;
        // The view is read at call time through this, not copied.
        netServices.webPageDesign = [this]() -> IWebPageDesign* { return view; };
        net = std::make_unique<CNetDoc>(netServices);
        auto owned = std::make_unique<CWebIcon>(10, 10);
        // The raw pointer is taken before ownership moves to the net document; it is valid as long
        // as net keeps the object.
        icon = owned.get();
        icon->SetName(LoggerText::FromLoggersOwnBytes("Boiler"));
        net->AddObject(std::move(owned));
    }
};

Fixture& TheFixture()
{
    // Built on the first input and then reused, since a process can hold only one QApplication.
    static Fixture fixture;
    return fixture;
}

// Accepts exactly one path component below the folder: "/custom/a.jpg" passes, while "/custom/",
// "/custom/.." and "/custom/a/b" fail. A backslash counts as a separator too.
bool IsSafeCustomPath(const std::string& path)
{
    constexpr std::string_view folder = "/custom/";
    if (path.compare(0, folder.size(), folder) != 0)
        return false;
    const std::string name = path.substr(folder.size());
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fixture& f = TheFixture();
    // The temporary stream closes at the end of this statement, so the whole page is on disk
    // before it is attached. Truncation drops the tail of a longer earlier input.
    std::ofstream(f.cache + "Boiler.xml", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Odd sizes run with a background picture and even sizes without one.
    f.icon->SetPagePath(size % 2 ? "C:\\pictures\\back.jpg" : "");
    f.busy = true;
    const int result = f.net->AttachDownloadedPage("/custom/Boiler.xml");
    if (result != 0 && result != 1)
        std::abort();
    if (f.icon->GetImageCount() > CWebIcon::kMaxImages)
        std::abort();
    for (int i = 0; i < f.icon->GetImageCount(); ++i) {
        std::string path;
        std::string shortName;
        f.icon->GetImage(i, path, shortName);
        if (path != f.cache + shortName || shortName.find_first_of("/\\") != std::string::npos)
            std::abort();
    }
    // Delivers the events posted during the attach before the queue is inspected.
    QCoreApplication::sendPostedEvents();
    if (CCommsWindow* comms = f.view->GetCommsWindow()) {
        for (const std::string& path : comms->GetQueue())
            if (!IsSafeCustomPath(path))
                std::abort();
        // A result of 1 has to come with at least one queued picture.
        if (result == 1 && comms->GetQueue().empty())
            std::abort();
        comms->OnLoggerTimeout(TSM_RTGET);  // the queue is emptied for the next input
    }
    f.boxes.clear();
    return 0;
}
