// Any bytes as a page file in "FileCache", opened by Ambrel's page document
// and shown by its page view up to hint 5, once with the binding unbound (a
// library file that does not exist) and once bound to the recording
// stand-in. The trailer decides: a bad one shows exactly the corrupted-file
// message and reads nothing; a good one shows no such message, and every
// picture request names a file directly under "/custom/".

#include "FuzzFiles.h"

#include "AmbrelContext.h"
#include "AmbrelDoc.h"
#include "AmbrelFrame.h"
#include "AmbrelView.h"
#include "CommsMessages.h"
#include "PageFile.h"
#include "TestPaths.h"

#include "plat/ui/MessageBox.h"
#include "plat/ui/QtWindow.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The main frame's part: the comms window that receives picture requests.
class FuzzFrame final : public IAmbrelFrame {
public:
    explicit FuzzFrame(plat::WindowHandle comms) : m_Comms(comms) {}
    void SetAddressText(const std::string&) override {}
    void StartGlobe() override {}
    void AddToAddressHistory(const std::string&) override {}
    void SetCurrentDocument(CAmbrelDoc*) override {}
    void SetPageView(CAmbrelView*) override {}
    std::string GetCurrentUrl() override { return "http://127.0.0.1/custom/page.xml"; }
    void Navigate(const std::string&, bool, bool) override {}
    void ActivateCurrentView() override {}
    plat::ui::View* GetActiveView() override { return nullptr; }
    void SetActiveView(plat::ui::View*) override {}
    QWidget* GetWindow() override { return nullptr; }
    plat::WindowHandle GetMainWindow() override { return 0; }
    plat::WindowHandle GetCommsWindow() override { return m_Comms; }
    bool IsDownloading() override { return false; }
    void OnPageStopped() override {}

private:
    plat::WindowHandle m_Comms;
};

struct PageUnderTest {
    std::unique_ptr<CAmbrelDoc> doc;
    CAmbrelView* view = nullptr;
};

struct Fixture {
    int argc = 1;
    char name[16] = "ambrel_page";
    char* argv[2] = {name, nullptr};
    std::string temp;
    std::unique_ptr<QApplication> app;
    plat::ui::MessageBoxRecorder boxes;
    AmbrelContext context;
    std::vector<std::string> requests;
    std::unique_ptr<plat::ui::QtWindow> comms;
    std::unique_ptr<FuzzFrame> frame;
    PageUnderTest pages[2];

    Fixture()
    {
        temp = fuzzfiles::MakePrivateFolder("ambrel-page-fuzz-XXXXXX");
        std::filesystem::create_directories(temp + "/FileCache");
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        context.workFolder = temp;
        comms = std::make_unique<plat::ui::QtWindow>([this](plat::Message& m) {
            if (m.message == WM_COMMS_QUEUE_FILE && m.lParam)
                requests.push_back(*m.take<std::string>());
        });
        frame = std::make_unique<FuzzFrame>(comms->handle());
        const std::string files[2] = {temp + "/no-such-library.so", testpaths::kRecordingStub};
        for (int i = 0; i < 2; ++i) {
            pages[i].doc = std::make_unique<CAmbrelDoc>(files[i]);
            pages[i].doc->SetApp(&context);
            pages[i].doc->SetFrame(frame.get());
            pages[i].view = new CAmbrelView;
            pages[i].doc->attachView(pages[i].view);
            pages[i].view->onInitialUpdate();
            pages[i].doc->SetWindowKey(pages[i].view->GetWindowKey());
        }
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fixture& f = TheFixture();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string text = PageTextFromBytes(bytes);
    const bool good = VerifyChecksum(text) == kPageChecksumGood;
    const std::string path = f.temp + "/FileCache/page.xml";
    for (PageUnderTest& page : f.pages) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        f.boxes.clear();
        f.requests.clear();
        if (!page.doc->onOpenDocument(QString::fromStdString(path)))
            std::abort();
        page.view->OnUpdate(CAmbrelDoc::kHintPageOpened);
        QCoreApplication::processEvents();
        int corrupted = 0;
        for (const auto& box : f.boxes.boxes())
            corrupted += box.text == QStringLiteral("Selected file appears to be corrupted");
        if (corrupted != (good ? 0 : 1))
            std::abort();
        if (!good && !page.doc->GetTrackers().empty())
            std::abort();
        for (const std::string& request : f.requests)
            if (request.rfind("/custom/", 0) != 0 || request.find('/', 8) != std::string::npos ||
                request.find('\\') != std::string::npos)
                std::abort();
    }
    return 0;
}
