#pragma once
// The mouse on a page of display controls. The controls are widgets that the
// display library makes below the page widget, each with widgets of its
// own; the host sees their presses through one event filter installed on
// the page and on every widget added below it. A press that a control's
// widget leaves unhandled goes up to its parent, where the filter sees it
// again: the watcher takes each event once, in page coordinates.

#include <QPoint>
#include <QPointF>

#include <cstdint>

class QEvent;
class QObject;
class QWidget;

class CControlWatcher {
public:
    // filter: the object whose eventFilter hears the page and its controls.
    CControlWatcher(QWidget* page, QObject* filter) : m_Page(page), m_Filter(filter) {}
    CControlWatcher(const CControlWatcher&) = delete;
    CControlWatcher& operator=(const CControlWatcher&) = delete;

    QWidget* Page() const { return m_Page; }
    // True for the page and every widget below it.
    bool Watches(const QObject* watched) const;
    // Watches a widget and all below it: the page at the start, then each
    // child the filter hears added (QEvent::ChildAdded).
    void WatchControl(QObject* child);
    // A mouse event of the page or a control, in page coordinates; false
    // when the same event was seen already on its way up to the page.
    bool TakeMouseEvent(QObject* watched, QEvent* e, QPoint& p);

private:
    QWidget* m_Page;
    QObject* m_Filter;
    // The last mouse event taken.
    int m_SeenType = 0;
    std::uint64_t m_SeenTime = 0;
    QPointF m_SeenGlobal;
};
