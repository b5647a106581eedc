// The yardstick of Dravex's start-up: a Qt program that shows one empty main
// window, says so once the window has been through the event loop, and ends.

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.showMaximized();
    QTimer::singleShot(0, &app, [] {
        std::printf("main window shown\n");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}
