#pragma once
// The one QApplication of a test program, made on first use.

#include <QApplication>

inline QApplication& qtTestApp()
{
    static int argc = 1;
    static char name[] = "common_picture_tests";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    static QApplication app(argc, argv);
    return app;
}
