// ambrel-layout: lays out a page for Ambrel's browser view, off its window
// (BrowserLayout.h). It shows nothing: the offscreen platform, whatever the
// desktop.

#include "BrowserLayout.h"

#include <QGuiApplication>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return RunBrowserLayout();
}
