#pragma once
// What the benchmarks of windows and links share: the offscreen Qt
// application, a wait that runs the GUI thread's events, and private start,
// temporary, settings and registry folders for the run.

#include <QApplication>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs the GUI thread's events, sleeping between them, until done() or the
// limit; false when the limit came first.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit)
{
    QTimer wake;  // a bound on each sleep, so that the limit is seen
    wake.start(50);
    const Clock::time_point end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The program's application object, made once, offscreen unless a platform is set.
inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

struct PrivateFolders {
    explicit PrivateFolders(const std::string& prefix)
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        root = ::mkdtemp(tmpl.data()) ? tmpl : std::filesystem::temp_directory_path().string();
        std::filesystem::create_directories(root + "/start");
        ::setenv("DRAVEX_START_DIR", (root + "/start").c_str(), 1);
        ::setenv("DRAVEX_TEMP_DIR", (root + "/tmp").c_str(), 1);
        ::setenv("BRACKWEN_PROFILE_DIR", (root + "/config").c_str(), 1);
        // The program's per-user data, its communication log among them.
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(root + "/registry"));
    }
    ~PrivateFolders()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    PrivateFolders(const PrivateFolders&) = delete;
    PrivateFolders& operator=(const PrivateFolders&) = delete;

    std::string root;
};

// The middle value of several runs: a window's first paint or another
// program's burst falls into a short transfer now and then.
inline double MedianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace bench
