/*
 * Finds the widget for a window key by comparing addresses over the application's widgets, so the
 * key itself is never dereferenced.
 */
#include "WidgetKey.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

namespace tsc {

QWidget* WidgetOfKey(std::intptr_t key)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!key || !app || QThread::currentThread() != app->thread())
        return nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (reinterpret_cast<std::intptr_t>(w) == key)
            return w;
    return nullptr;
}

}  // namespace tsc
