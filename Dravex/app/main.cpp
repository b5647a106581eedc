// Dravex: the logger configuration program.

#include "DravexApp.h"
#include "MainFrame.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminate(int)
{
    const char byte = 1;
    (void)!::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT close the main window as the user would, so that the
// settings and recent files are saved; the handler only wakes the GUI thread.
// It is armed before anything else, so that a signal that comes while the
// program starts (after its service is up, say) is not taken by the default
// action, which would end it unsaved: the byte waits in the pipe until the
// main window is there to be closed.
void armTerminateSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void closeOnTerminate(CDravexApp& app)
{
    if (g_signalPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [&app] {
        char byte;
        (void)!::read(g_signalPipe[0], &byte, 1);
        if (CMainFrame* frame = app.GetMainFrame())
            frame->close();
        else
            QCoreApplication::quit();
    });
}

}  // namespace

int main(int argc, char** argv)
{
    const auto started = std::chrono::steady_clock::now();
    armTerminateSignals();
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dravex"));
    // The launcher entry, whose icon the desktop shows for the windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("dravex"));

    CDravexApp app;
    if (!app.InitInstance(QApplication::arguments().mid(1))) {
        const int code = app.ExitInstance();
        return app.IsSecondInstance() ? code : 1;
    }
    closeOnTerminate(app);

    if (app.GetCommandLine().m_bMeasureStartup) {
        // Once the shown window has been through the event loop.
        QTimer::singleShot(0, &qt, [started] {
            const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
            std::printf("main window shown after %.1f ms\n", ms.count());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }
    const int code = qt.exec();
    const int exitCode = app.ExitInstance();
    return code ? code : exitCode;
}
