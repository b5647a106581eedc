#pragma once
// The application of a test program without Qt's GUI libraries: an event
// loop for the code that waits on it.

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
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}
