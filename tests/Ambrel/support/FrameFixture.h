#pragma once
// Ambrel started as the program starts it, in a private working folder with
// private settings, on the manual clock, with the logger peer's link and web
// sides on loopback, and the logger's default port a port of the test's
// own, held closed.

#include "AddressCombo.h"
#include "AmbrelApp.h"
#include "BrowserLayout.h"
#include "MainFrame.h"

#include "AmbrelDoc.h"
#include "AmbrelView.h"
#include "ChildProcesses.h"
#include "ClosedPort.h"
#include "CommsWindow.h"
#include "EventWait.h"
#include "Settle.h"
#include "PageFile.h"
#include "ProgramLocale.h"
#include "WholeFile.h"

#include "Comweave.h"
#include "FreshComweave.h"
#include "loggersim/LoggerPeer.h"
#include "loggersim/WebServer.h"

#include "plat/Clock.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace frametest {

inline QApplication& FrameTestApp()
{
    static int argc = 1;
    static char name[] = "ambrel_frame_tests";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        // As the program starts: the C library's numbers stay the C locale's.
        decimal::KeepProgramNumbersInTheCLocale();
        return made;
    }();
    return *app;
}

// A private folder with the settings' files in it.
class PrivateFolder : public ::testing::Test {
protected:
    PrivateFolder()
    {
        FrameTestApp();
        std::string folder = (std::filesystem::temp_directory_path() / "ambrel-frame-XXXXXX").string();
        EXPECT_NE(nullptr, mkdtemp(folder.data()));
        m_Folder = folder;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((m_Folder / "registry").string()));
    }
    ~PrivateFolder() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }
    std::filesystem::path Work() const { return m_Folder / "work"; }

    std::filesystem::path m_Folder;
};

class FrameFixture : public PrivateFolder {
protected:
    FrameFixture()
    {
        ambreltest::OffClockWorkDone() = [] { return CBrowserLayout::UnderWay() == 0; };
        m_Comweave = std::make_unique<comweavetest::FreshComweave>();
        CxSetLogPrefixString((m_Folder / "Serial").c_str());
        EXPECT_TRUE(m_Peer.ListenTcp());
        EXPECT_TRUE(m_Web.Listen());
        EXPECT_NE(m_DefaultPort.Port(), 0);
    }
    ~FrameFixture() override
    {
        m_App.reset();
        m_Comweave.reset();
        ambreltest::OffClockWorkDone() = nullptr;
        // The browser view's layout processes end with the application.
        EXPECT_EQ(ambreltest::ChildProcesses(), std::vector<long>{});
    }

    // Starts Ambrel; the Home command it posts has run on return.
    void Start()
    {
        m_App = std::make_unique<CAmbrelApp>(Work().string(), m_DefaultPort.Port());
        ASSERT_TRUE(m_App->InitInstance());
        CxSetSocketConnectTimeout(65535);
        CxSetRetryTime(100);
        Settle();
    }

    CMainFrame& Frame() { return *m_App->GetMainFrame(); }
    CAmbrelDoc& Doc() { return *m_App->GetDocument(); }
    CCommsWindow& Comms() { return *Frame().GetCommsWindowObject(); }

    std::string PageUrl(const std::string& name) const
    {
        return "http://127.0.0.1:" + std::to_string(m_Web.Port()) + "/custom/" + name;
    }
    void ServeFile(const std::string& path, const std::string& text)
    {
        m_Peer.WithModel([&](loggersim::LoggerModel& m) { m.files[path] = loggersim::Bytes(text.begin(), text.end()); });
    }
    static std::string PageBytes(int controls)
    {
        PageSetup setup;
        setup.width = 320;
        setup.height = 200;
        std::vector<PageControl> list;
        for (int i = 0; i < controls; ++i) {
            PageControl c;
            c.type = 2;
            c.x = 10 + 40 * i;
            c.y = 10;
            c.width = 30;
            c.height = 30;
            list.push_back(c);
        }
        std::string text = WritePageText(list, setup);
        AppendChecksum(text);
        return text;
    }

    // Types an address into the address bar and presses Enter.
    void TypeAddress(const std::string& url)
    {
        Frame().GetAddressBar().setEditText(QString::fromStdString(url));
        Frame().OnAddressEnter();
        Settle();
    }

    // The events of the GUI thread, and the browser view's layout's answer.
    static void Settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(processEventsUntil(ambreltest::OffClockWorkDone(), ambreltest::kGuard));
    }
    // Steps the clock until done holds (the link's retries and the comms
    // window's ticks run on it), each step once the program has settled
    // (ambreltest::Settle): no retry or tick overtakes an answer on its way.
    bool StepUntil(const std::function<bool()>& done)
    {
        return ambreltest::StepUntil(Sides(), m_Clock, done, 50, 400);
    }
    // Another logger or web server the test's pages reach, settled with the
    // fixture's own before the clock moves; it must outlive the steps.
    void AlsoSettle(loggersim::LoggerPeer& peer, const loggersim::WebServer& web)
    {
        m_OtherSides.push_back({&peer, &web});
    }
    std::vector<ambreltest::Side> Sides()
    {
        std::vector<ambreltest::Side> sides{{&m_Peer, &m_Web}};
        sides.insert(sides.end(), m_OtherSides.begin(), m_OtherSides.end());
        return sides;
    }
    int PageControls()
    {
        CAmbrelView* view = Doc().GetPageView();
        int count = -1;
        if (view)
            Doc().GetControlLibrary().GetNumberOfWindowControls(view->GetWindowKey(), &count);
        return count;
    }
    // The first control of the page of that type; -1 for none.
    int ControlOfType(int type)
    {
        const std::intptr_t key = Doc().GetPageView()->GetWindowKey();
        for (int i = 0; i < PageControls(); ++i) {
            int t = -1;
            if (Doc().GetControlLibrary().GetWindowControlType(key, i, &t) == 0 && t == type)
                return i;
        }
        return -1;
    }
    // A user's press on the middle of the page's control index.
    void PressControl(int index)
    {
        int x = 0, y = 0, w = 0, h = 0;
        const std::intptr_t key = Doc().GetPageView()->GetWindowKey();
        ASSERT_EQ(Doc().GetControlLibrary().GetWindowControlLocationAndSize(key, index, &x, &y, &w, &h), 0);
        QWidget* page = Doc().GetPageView()->GetPageWidget();
        const QPoint at(x + w / 2, y + h / 2);
        QWidget* target = page->childAt(at);
        ASSERT_NE(target, nullptr);
        const QPoint local = target->mapFrom(page, at);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(target->mapToGlobal(local)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        Settle();
    }
    std::vector<std::string> RequestedPaths() const
    {
        std::vector<std::string> paths;
        for (const auto& r : m_Web.Requests())
            paths.push_back(r.path);
        return paths;
    }
    std::string Log() const { return ReadWholeFile(Work() / "amdebuglog.txt"); }

    plat::ManualClock m_Clock;
    plat::ScopedClock m_ClockScope{m_Clock};
    std::unique_ptr<comweavetest::FreshComweave> m_Comweave;
    loggersim::LoggerPeer m_Peer;
    loggersim::WebServer m_Web{m_Peer};
    // Where the link goes when no settings name a port ("loopback" at
    // start too): nothing listens there until a test has it listen.
    ambreltest::ClosedLoopbackPort m_DefaultPort;
    std::vector<ambreltest::Side> m_OtherSides;
    plat::ui::MessageBoxRecorder m_Boxes;
    std::unique_ptr<CAmbrelApp> m_App;
};

}  // namespace frametest
