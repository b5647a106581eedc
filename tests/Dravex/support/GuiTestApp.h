#pragma once
// The application of a test program that draws but opens no window: Qt's
// GUI library alone, as the program's models paint their pictures.

#include "ProgramLocale.h"

#include <QCoreApplication>
#include <QGuiApplication>

inline QGuiApplication& guiTestApp()
{
    static int argc = 1;
    static char name[] = "dravex_model_tests";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return *app;
    // Never destroyed: Qt's own globals may be gone by the time static
    // objects die at exit.
    static QGuiApplication* app = [] {
        auto* made = new QGuiApplication(argc, argv);
        // As the program starts: the C library's numbers stay the C locale's.
        decimal::KeepProgramNumbersInTheCLocale();
        return made;
    }();
    return *app;
}
