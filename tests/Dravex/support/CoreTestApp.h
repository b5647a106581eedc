#pragma once
// The application of a test program without Qt's GUI libraries: an event
// loop for the code that waits on it.

#include "ProgramLocale.h"

#include <QCoreApplication>

inline QCoreApplication& coreTestApp()
{
    static int argc = 1;
    static char name[] = "dravex_base_tests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication* app = QCoreApplication::instance())
        return *app;
    // Never destroyed: Qt's own globals may be gone by the time static
    // objects die at exit.
    static QCoreApplication* app = [] {
        auto* made = new QCoreApplication(argc, argv);
        // As the program starts: the C library's numbers stay the C locale's.
        decimal::KeepProgramNumbersInTheCLocale();
        return made;
    }();
    return *app;
}
