#pragma once
// The browser view offscreen in the page tests' test frame, with a private
// working folder and settings, on the manual clock, loading from the logger
// peer's web server on loopback.

#include "BrowserView.h"

#include "ChildProcesses.h"
#include "HttpDownload.h"
#include "PageFixture.h"
#include "PictureBytes.h"

#include "loggersim/LoggerPeer.h"
#include "loggersim/WebServer.h"

#include "plat/Clock.h"
#include "plat/ui/MessageBox.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSettings>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace browsertest {

using namespace pagetest;

// The most that a loopback connection's buffers hold between the server's
// send and the view's read: the largest send and receive buffers the system
// lets a socket grow to.
inline std::uint64_t LoopbackBuffers()
{
    const auto largest = [](const char* file, std::uint64_t otherwise) {
        std::ifstream in(file);
        std::uint64_t least = 0, usual = 0, most = 0;
        return in >> least >> usual >> most ? most : otherwise;
    };
    return largest("/proc/sys/net/ipv4/tcp_rmem", 6u << 20) + largest("/proc/sys/net/ipv4/tcp_wmem", 4u << 20);
}

class BrowserView : public ::testing::Test, private PageAppFirst {
protected:
    explicit BrowserView(std::string library = CControlLibrary::kLibraryFile)
    {
        std::string folder = (std::filesystem::temp_directory_path() / "ambrel-browser-XXXXXX").string();
        EXPECT_NE(nullptr, mkdtemp(folder.data()));
        m_Folder = folder;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((m_Folder / "registry").string()));
        m_App.workFolder = (m_Folder / "work").string();
        m_App.debugLog = [this](std::string_view line) { m_Log.emplace_back(line); };
        m_Doc = std::make_unique<CAmbrelDoc>(std::move(library));
        m_Doc->SetFrame(&m_Frame);
        m_Doc->SetApp(&m_App);
        m_View = new CBrowserView;
        m_Frame.SetActiveView(m_View);
        m_Doc->attachView(m_View);
        m_View->onInitialUpdate();
        m_View->onUpdate(nullptr);
        m_Frame.m_Window.show();
        EXPECT_TRUE(m_Web.Listen());
    }
    ~BrowserView() override
    {
        m_Doc.reset();
        delete m_View;
        // The view's layout processes, the one started ahead among them,
        // end with it.
        EXPECT_EQ(ambreltest::ChildProcesses(), std::vector<long>{});
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }

    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_Web.Port()) + path;
    }
    void Serve(const std::string& path, const std::string& bytes)
    {
        m_Peer.WithModel([&](loggersim::LoggerModel& m) { m.files[path] = loggersim::Bytes(bytes.begin(), bytes.end()); });
    }
    static loggersim::Bytes BytesOf(const std::string& text) { return loggersim::Bytes(text.begin(), text.end()); }
    // A PNG of one colour, 16 by 8 unless a test needs another size.
    static std::string PictureBytes(QColor colour, int width = 16, int height = 8)
    {
        return OneColourPng(colour, QSize(width, height));
    }
    // guard: a hang's, far beyond what a page's layout process takes (its
    // deadline's CPU time) at eight tests at once on two busy cores of a
    // busy machine, where a page of a second's layout took more than a
    // minute: as long as the test command gives the whole program.
    bool LoadedAndShown(std::size_t shown, std::chrono::seconds guard = std::chrono::seconds(1800))
    {
        return processEventsUntil([&] { return !m_View->IsBusy() && m_Frame.m_AddressTexts.size() >= shown; },
                                  guard);
    }
    std::vector<std::string> Requested() const
    {
        std::vector<std::string> paths;
        for (const auto& r : m_Web.Requests())
            paths.push_back(r.path);
        return paths;
    }
    std::ptrdiff_t TimesRequested(const std::string& path) const
    {
        const auto paths = Requested();
        return std::count(paths.begin(), paths.end(), path);
    }
    bool WasRequested(const std::string& path) const
    {
        const auto paths = Requested();
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static void Settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    void PressExtraButton(Qt::MouseButton button)
    {
        QWidget* viewport = m_View->GetHtmlView()->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), button,
                          button, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &press);
    }
    // Some pixel of the view (or of one of its widgets) is of that colour.
    bool ShowsColour(QColor colour, QWidget* widget = nullptr) const
    {
        const QImage shot = (widget ? widget : m_View)->grab().toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == colour)
                    return true;
        return false;
    }
    QImage Picture(const QString& name) const
    {
        return m_View->GetHtmlView()->loadResource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    }

    // The view's time limits run on it; it moves only when a test moves it.
    plat::ManualClock m_Clock;
    plat::ScopedClock m_ClockScope{m_Clock};
    std::filesystem::path m_Folder;
    AmbrelContext m_App;
    std::vector<std::string> m_Log;
    plat::ui::MessageBoxRecorder m_Boxes;
    TestFrame m_Frame;
    std::unique_ptr<CAmbrelDoc> m_Doc;
    CBrowserView* m_View = nullptr;
    loggersim::LoggerPeer m_Peer;
    loggersim::WebServer m_Web{m_Peer};
};

}  // namespace browsertest
