/*
 * Both entry points first check that widgets may be used here, then build their dialog on the
 * stack and block in exec() until the user closes it.
 */
#include "dialogs/CommDialogs.h"

#include "dialogs/CommLogDialog.h"
#include "dialogs/CommSettingsDialog.h"

#include <QApplication>
#include <QThread>

#include <cstdio>

namespace comweave {
namespace {

bool canShowDialogs(const char* title)
{
    // The cast gives null both when there is no application object and when the host has only a
    // QCoreApplication, which cannot carry widgets.
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app && QThread::currentThread() == app->thread())
        return true;
    std::fprintf(stderr, "Comweave: \"%s\" needs the program's Qt user interface thread; not shown\n", title);
    return false;
}

}  // namespace

int ShowCommSettingsDialog(std::uintptr_t, CLinkManager& link)
{
    if (!canShowDialogs("Communication Settings..."))
        return 0;
    CCommSettingsDialog dialog(link, QApplication::activeWindow());
    dialog.exec();
    return 0;
}

int ShowCommLogDialog(std::uintptr_t, CCommLog& log)
{
    if (!canShowDialogs("Communication Log"))
        return 0;
    CCommLogDialog dialog(log, QApplication::activeWindow());
    dialog.exec();
    return 0;
}

}  // namespace comweave
