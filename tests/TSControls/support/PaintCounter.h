/*
 * Sits as an event filter on the watched windows, adding one to a common count at each paint event
 * and letting the event pass on.
 */
#pragma once
// Counts the paint events of the windows it watches.

#include <QEvent>
#include <QObject>
#include <QWidget>

class PaintCounter : public QObject {
public:
    PaintCounter() = default;
    explicit PaintCounter(QWidget* window) { Watch(window); }
    void Watch(QWidget* window) { window->installEventFilter(this); }

    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
