// The watcher of a page's controls with real widgets offscreen: widgets
// added below the page at any depth are watched, and a press that goes up
// from a control's inner widget to its parents is taken once, in page
// coordinates.

#include "ControlWatcher.h"

#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

QApplication& WatcherApp()
{
    static int argc = 1;
    static char name[] = "common_pageview_tests";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The host's filter: watches what is added, records each press taken.
class WatchingHost : public QObject {
public:
    explicit WatchingHost(QWidget* page) : m_Watcher(page, this) { m_Watcher.WatchControl(page); }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!m_Watcher.Watches(watched))
            return false;
        if (e->type() == QEvent::ChildAdded)
            m_Watcher.WatchControl(static_cast<QChildEvent*>(e)->child());
        QPoint p;
        if (e->type() == QEvent::MouseButtonPress && m_Watcher.TakeMouseEvent(watched, e, p))
            m_Taken.push_back(p);
        return false;
    }

    CControlWatcher m_Watcher;
    std::vector<QPoint> m_Taken;
};

TEST(ControlWatcher, APressGoingUpThroughAControlIsTakenOnceInPageCoordinates)
{
    WatcherApp();
    QWidget page;
    page.resize(400, 300);
    WatchingHost host(&page);
    // A control with an inner widget, as the display library makes them.
    auto* control = new QWidget(&page);
    control->setGeometry(100, 50, 80, 60);
    auto* inner = new QWidget(control);
    inner->setGeometry(10, 10, 40, 30);
    page.show();
    EXPECT_TRUE(host.m_Watcher.Watches(inner));
    EXPECT_TRUE(host.m_Watcher.Watches(&page));
    QWidget outside;
    EXPECT_FALSE(host.m_Watcher.Watches(&outside));

    // Unhandled, the press goes on from the inner widget to the control and the page.
    for (unsigned long time : {1ul, 2ul}) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(inner->mapToGlobal(QPoint(5, 5))),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        press.setTimestamp(time);
        QApplication::sendEvent(inner, &press);
    }
    EXPECT_EQ(host.m_Taken, (std::vector<QPoint>{QPoint(115, 65), QPoint(115, 65)}));

    // A widget added later, deep inside, is watched too.
    auto* later = new QWidget(inner);
    later->setGeometry(0, 0, 10, 10);
    EXPECT_TRUE(host.m_Watcher.Watches(later));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(later->mapToGlobal(QPoint(1, 1))),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    press.setTimestamp(3);
    QApplication::sendEvent(later, &press);
    EXPECT_EQ(host.m_Taken.back(), QPoint(111, 61));
    EXPECT_EQ(host.m_Taken.size(), 3u);
}

}  // namespace
