#pragma once
// Fixtures of the shell tests: the test program's QApplication, and a stand-in
// main window that collects what is posted to it.

#include "MainWindowStandIn.h"
#include "ProgramLocale.h"

#include <QApplication>

inline QApplication& shellTestApp()
{
    static int argc = 1;
    static char name[] = "dravex_shell_tests";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    // Never destroyed: Qt's own globals may be gone by the time static
    // objects die at exit.
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        // As the program starts: the C library's numbers stay the C locale's.
        decimal::KeepProgramNumbersInTheCLocale();
        return made;
    }();
    return *app;
}
