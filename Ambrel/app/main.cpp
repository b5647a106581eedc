// Ambrel, the page viewer: shows a logger's custom pages live.

#include "AmbrelApp.h"
#include "AmbrelCommandLine.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ambrel"));
    QApplication::setOrganizationName(QStringLiteral("Brackwen Applications"));
    // Qt's own options are gone from the arguments by now.
    const AmbrelCommandLine commandLine =
        ParseAmbrelCommandLine(QApplication::arguments().mid(1), QDir::currentPath());
    if (!commandLine.error.isEmpty()) {
        std::fprintf(stderr, "Ambrel: %s; %s\n", qPrintable(commandLine.error), kAmbrelUsage);
        return 2;
    }
    CAmbrelApp app(CAmbrelApp::DefaultWorkFolder());
    if (!app.InitInstance(commandLine))
        return 1;
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
