#pragma once
// Fixtures of the application tests: one QApplication for the program, and
// for each test its own folders (start, temporary, settings, registry,
// run-time), a fresh Comweave, a message-box recorder, a manual clock for
// the frame's timers, and an application object whose comms thread is a
// plain message thread unless the test asks for the program's own.

#include "CommsThread.h"
#include "DravexApp.h"
#include "MainFrame.h"
#include "PageFile.h"
#include "ProgramLocale.h"

#include "FreshComweave.h"
#include "ScopedEnvironment.h"
#include "plat/Clock.h"
#include "plat/MessageThread.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

inline QApplication& appTestQt()
{
    static int argc = 1;
    static char name[] = "dravex_app_tests";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    static QApplication* app = [] {  // kept to the end, as Qt needs
        auto* made = new QApplication(argc, argv);
        // As the program starts: the C library's numbers stay the C locale's.
        decimal::KeepProgramNumbersInTheCLocale();
        return made;
    }();
    return *app;
}

inline void pumpEvents()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        appTestQt();
        char cwd[PATH_MAX];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        m_cwd = cwd;
        std::string pattern = (std::filesystem::temp_directory_path() / "dravex-app-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        for (const char* sub : {"start", "tmp", "config", "registry", "run", "dev", "sys", "data"})
            std::filesystem::create_directories(m_root + "/" + sub);
        ::chmod((m_root + "/run").c_str(), 0700);
        setenv("DRAVEX_START_DIR", (m_root + "/start").c_str(), 1);
        setenv("DRAVEX_TEMP_DIR", (m_root + "/tmp").c_str(), 1);
        setenv("BRACKWEN_PROFILE_DIR", (m_root + "/config").c_str(), 1);
        // The program's per-user data (its communication log) stays in the
        // test's folder; the test program's own are back after it.
        m_dataHome.emplace("XDG_DATA_HOME", m_root + "/data");
        m_runtimeDir.emplace("XDG_RUNTIME_DIR", m_root + "/run");
        setenv("BRACKWEN_SERIAL_PORT_MAP", (m_root + "/ports.conf").c_str(), 1);
        setenv("BRACKWEN_DEV_ROOT", (m_root + "/dev").c_str(), 1);
        setenv("BRACKWEN_SYSFS_ROOT", (m_root + "/sys").c_str(), 1);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(m_root + "/registry"));
        m_comweave = std::make_unique<comweavetest::FreshComweave>();
        m_scopedClock.emplace(m_clock);
    }

    void TearDown() override
    {
        if (m_app && m_started)
            m_app->ExitInstance();
        m_app.reset();
        m_scopedClock.reset();
        m_comweave.reset();
        ::chdir(m_cwd.c_str());
        for (const char* v : {"DRAVEX_START_DIR", "DRAVEX_TEMP_DIR", "BRACKWEN_PROFILE_DIR", "BRACKWEN_SERIAL_PORT_MAP",
                              "BRACKWEN_DEV_ROOT", "BRACKWEN_SYSFS_ROOT"})
            unsetenv(v);
        m_runtimeDir.reset();
        m_dataHome.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    CDravexApp& makeApp()
    {
        m_app = std::make_unique<CDravexApp>([this]() -> std::unique_ptr<plat::MessageThread> {
            if (m_ownCommsThread)
                return CreateCommsThread(&m_app->GetSession());
            return std::make_unique<plat::MessageThread>();
        });
        return *m_app;
    }

    // A started application (the splash switched off unless asked for).
    CDravexApp& start(QStringList arguments = {"-nosplash"})
    {
        makeApp();
        m_started = m_app->InitInstance(arguments);
        EXPECT_TRUE(m_started);
        pumpEvents();
        return *m_app;
    }

    void advance(std::int64_t ms)
    {
        m_clock.advance(ms);
        pumpEvents();
    }

    void writeIni(const std::string& text) { std::ofstream(m_root + "/config/BKW.ini") << text; }
    // The program's folder of the communication log, below its per-user data.
    std::filesystem::path logFolder() const
    {
        return std::filesystem::path(m_root) / "data" / QCoreApplication::applicationName().toStdString() / "logs";
    }
    // A program net without icons: nothing but the check value of no records.
    std::string emptyNet(const std::string& name) { return file(name, std::string(4, '\xFF')); }
    // A page file without controls.
    std::string emptyPage(const std::string& name)
    {
        std::string text = WritePageText({}, PageSetup());
        AppendChecksum(text);
        return file(name, text);
    }
    std::string file(const std::string& name, const std::string& text = "x")
    {
        const std::string path = m_root + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

    std::string m_cwd;
    std::string m_root;
    plat::ManualClock m_clock;
    std::optional<plat::ScopedClock> m_scopedClock;
    std::optional<ScopedEnvironment> m_dataHome;
    std::optional<ScopedEnvironment> m_runtimeDir;
    std::unique_ptr<comweavetest::FreshComweave> m_comweave;
    plat::ui::MessageBoxRecorder m_boxes;
    std::unique_ptr<CDravexApp> m_app;
    bool m_started = false;
    // The program's own comms thread, which hands the logger's unasked
    // messages (the value stream among them) to the main window.
    bool m_ownCommsThread = false;
};
