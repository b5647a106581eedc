// Ambrel, the page viewer: shows a logger's custom pages live.

#include "AmbrelApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ambrel"));
    QApplication::setOrganizationName(QStringLiteral("Brackwen Applications"));
    CAmbrelApp app(CAmbrelApp::DefaultWorkFolder());
    if (!app.InitInstance())
        return 1;
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
