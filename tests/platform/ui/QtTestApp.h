#pragma once
// The one QApplication of a test program, made on first use and kept to the end.

#include <QApplication>

inline QApplication& qtTestApp()
{
    static int argc = 1;
    static char name[] = "plat_ui_tests";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    // Never destroyed: Qt's own globals may be gone by the time static
    // objects die at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
