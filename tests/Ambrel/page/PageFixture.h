#pragma once
// The page's world in a test: the one QApplication, a private working
// folder holding "FileCache" and the settings, the real libTSControls bound
// by the document, a test frame standing in for the main frame (it records
// what it is told and what is posted to it and to its comms window), and the
// page view in that frame, activated.

#include "AmbrelDoc.h"
#include "AmbrelFrame.h"
#include "AmbrelView.h"

#include "AmbrelContext.h"
#include "CommsMessages.h"
#include "EventWait.h"
#include "PageFile.h"
#include "ProbeDataStore.h"
#include "ProgramLocale.h"

#include "plat/ui/QtWindow.h"
#include "plat/ui/View.h"

#include <QApplication>
#include <QSettings>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pagetest {

inline QApplication& PageTestApp()
{
    static int argc = 1;
    static char name[] = "ambrel_page_tests";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    // Never destroyed: Qt's own globals may be gone by the time static
    // objects die at exit.
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        // As the program starts: the C library's numbers stay the C locale's.
        decimal::KeepProgramNumbersInTheCLocale();
        return made;
    }();
    return *app;
}

// A message posted to a window of the frame: its number, wParam and the
// text of its block (empty without one).
struct Posted {
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::string text;
    bool operator==(const Posted&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Posted& p)
{
    return out << "0x" << std::hex << p.message << std::dec << " " << p.wParam << " " << p.text;
}

class TestFrame final : public IAmbrelFrame {
public:
    TestFrame()
    {
        m_Window.resize(640, 480);
        new QVBoxLayout(&m_Window);
        m_Window.layout()->setContentsMargins(0, 0, 0, 0);
    }

    void SetAddressText(const std::string& text) override { m_AddressTexts.push_back(text); }
    void StartGlobe() override { ++m_GlobeStarts; }
    void AddToAddressHistory(const std::string& text) override { m_AddressHistory.push_back(text); }
    void SetCurrentDocument(CAmbrelDoc* document) override { m_Document = document; }
    void SetPageView(CAmbrelView* view) override { m_PageView = view; }
    std::string GetCurrentUrl() override { return m_CurrentUrl; }
    void Navigate(const std::string& url, bool record, bool queue) override
    {
        m_Navigations.push_back({url, record, queue});
    }
    void ActivateCurrentView() override { ++m_Activations; }
    plat::ui::View* GetActiveView() override { return m_Active; }
    void SetActiveView(plat::ui::View* view) override
    {
        if (view && view->parentWidget() != &m_Window)
            m_Window.layout()->addWidget(view);
        m_Active = view;
    }
    QWidget* GetWindow() override { return &m_Window; }
    plat::WindowHandle GetMainWindow() override { return m_MainWindow ? m_MainWindow : m_Main.handle(); }
    plat::WindowHandle GetCommsWindow() override { return m_CommsWindow ? m_CommsWindow : m_Comms.handle(); }
    bool IsDownloading() override { return m_Downloading; }
    void OnPageStopped() override { ++m_Stops; }
    // Real windows in place of the recording ones (a real comms window).
    void UseWindows(plat::WindowHandle main, plat::WindowHandle comms)
    {
        m_MainWindow = main;
        m_CommsWindow = comms;
    }

    struct Navigation {
        std::string url;
        bool record;
        bool queue;
        bool operator==(const Navigation&) const = default;
    };

    QWidget m_Window;
    std::vector<std::string> m_AddressTexts;
    int m_GlobeStarts = 0;
    std::vector<std::string> m_AddressHistory;
    CAmbrelDoc* m_Document = nullptr;
    CAmbrelView* m_PageView = nullptr;
    std::string m_CurrentUrl;
    std::vector<Navigation> m_Navigations;
    int m_Activations = 0;
    plat::ui::View* m_Active = nullptr;
    std::vector<Posted> m_ToMain;
    std::vector<Posted> m_ToComms;
    bool m_Downloading = false;
    int m_Stops = 0;

private:
    plat::WindowHandle m_MainWindow = 0;
    plat::WindowHandle m_CommsWindow = 0;
    static Posted Record(const plat::Message& m)
    {
        // An address to open and a file to queue come whole as a text.
        const bool text = m.message == WM_NAVIGATE_CUSTOM_PAGE || m.message == WM_COMMS_QUEUE_FILE;
        return {m.message, static_cast<std::uintptr_t>(m.wParam),
                text && m.lParam ? *reinterpret_cast<const std::string*>(m.lParam) : std::string()};
    }
    plat::ui::QtWindow m_Main{[this](plat::Message& m) { m_ToMain.push_back(Record(m)); }};
    plat::ui::QtWindow m_Comms{[this](plat::Message& m) { m_ToComms.push_back(Record(m)); }};
};

// A page file's bytes: the text with its trailer.
inline std::string PageFileBytes(const std::vector<PageControl>& controls, const PageSetup& setup)
{
    std::string text = WritePageText(controls, setup);
    AppendChecksum(text);
    return text;
}

inline PageControl Control(int type, int x, int y, int width, int height, std::string settings = {})
{
    PageControl c;
    c.type = type;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    c.settings = std::move(settings);
    return c;
}

// Widgets need the application made before the fixture's members.
struct PageAppFirst {
    PageAppFirst() { PageTestApp(); }
};

class PageFixture : public ::testing::Test, private PageAppFirst {
protected:
    PageFixture()
    {
        std::string folder = (std::filesystem::temp_directory_path() / "ambrel-page-XXXXXX").string();
        EXPECT_NE(nullptr, mkdtemp(folder.data()));
        m_Folder = folder;
        std::filesystem::create_directories(Cache());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((m_Folder / "registry").string()));
        m_App.workFolder = (m_Folder / "work").string();
        m_App.store = &m_Store;
        m_App.debugLog = [this](std::string_view line) { m_Log.emplace_back(line); };
        m_Doc = std::make_unique<CAmbrelDoc>();
        m_Doc->SetFrame(&m_Frame);
        m_Doc->SetApp(&m_App);
        m_View = new CAmbrelView;
        m_Frame.SetActiveView(m_View);
        m_Doc->attachView(m_View);
        m_View->onInitialUpdate();
        m_View->OnActivateView(true);
        m_Frame.m_Window.show();
    }
    ~PageFixture() override
    {
        m_Store.ForgetLibrary(&m_Doc->GetControlLibrary());
        // The document first: it releases the page's controls while their window lives.
        m_Doc.reset();
        delete m_View;
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }

    std::filesystem::path Cache() const { return m_Folder / "work" / "FileCache"; }

    // Writes a page file into the cache and opens it as the frame does.
    bool OpenPage(const std::string& bytes, const std::string& name = "page1.xml")
    {
        WriteFile(Cache() / name, bytes);
        return m_Doc->onOpenDocument(QString::fromStdString((Cache() / name).string()));
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    // Handles what is posted now.
    static void Settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    CControlLibrary& Library() { return m_Doc->GetControlLibrary(); }
    std::intptr_t Key() const { return m_View->GetWindowKey(); }
    int ControlCount()
    {
        int count = -1;
        Library().GetNumberOfWindowControls(Key(), &count);
        return count;
    }
    int ControlType(int index)
    {
        int type = -1;
        Library().GetWindowControlType(Key(), index, &type);
        return type;
    }

    std::filesystem::path m_Folder;
    CProbeDataStore m_Store;
    AmbrelContext m_App;
    std::vector<std::string> m_Log;
    TestFrame m_Frame;
    std::unique_ptr<CAmbrelDoc> m_Doc;
    CAmbrelView* m_View = nullptr;
};

}  // namespace pagetest
