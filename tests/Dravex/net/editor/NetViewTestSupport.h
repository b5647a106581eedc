#pragma once
// A net document shown in a real net view, as the program makes them (a
// document template: document, frame and view), with a manual clock so
// that the view's auto-scroll timer fires only when a test steps it, in
// private folders. Mouse and keys reach the
// view as events.

#include "AllIconDialogs.h"
#include "AllIconKinds.h"
#include "DravexIcon.h"
#include "EditTool.h"
#include "IconNetTestSupport.h"
#include "NetDoc.h"
#include "NetView.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"

#include "plat/Clock.h"
#include "plat/ui/DocTemplate.h"
#include "plat/ui/MdiChildFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <functional>
#include <memory>

namespace viewtest {

class NetViewTest : public ShellTestFolders {
protected:
    // A test may make its own view class.
    virtual CNetView* MakeView() { return new CNetView; }

    void SetUp() override
    {
        ShellTestFolders::SetUp();
        shellTestApp();
        m_Template = std::make_unique<plat::ui::DocTemplate>(
            135, QStringLiteral("\nDravNet\nDravNet\nDravNet Files (*.nt2)\n.nt2\n\n"),
            [] {
                return std::make_unique<CNetDoc>(
                    NetServices{.kinds = &AllIconKinds(), .propertyDialogs = &AllIconDialogs()});
            },
            [] { return new plat::ui::MdiChildFrame; },
            [this] { return MakeView(); });
        m_Doc = dynamic_cast<CNetDoc*>(m_Template->openDocumentFile({}, nullptr, false));
        ASSERT_NE(m_Doc, nullptr);
        m_View = dynamic_cast<CNetView*>(m_Doc->firstView());
        ASSERT_NE(m_View, nullptr);
        // The frame shown alone: no workspace around it, so its view is the active one.
        plat::ui::MdiChildFrame* frame = m_View->parentFrame();
        ASSERT_NE(frame, nullptr);
        frame->show();
        m_View->setMinimumSize(640, 480);
        frame->resize(680, 540);
        QCoreApplication::processEvents();
        ASSERT_GE(m_View->width(), 640);
        CEditTool::SetCurrent(CEditTool::kSelectionTool);
    }
    void TearDown() override
    {
        CEditTool::SetCurrent(CEditTool::kSelectionTool);
        m_Template.reset();
        ShellTestFolders::TearDown();
    }

    template <typename Icon, typename... Args>
    Icon& Add(Args... args)
    {
        auto icon = std::make_unique<Icon>(args...);
        Icon& listed = *icon;
        m_Doc->AddObject(std::move(icon));
        return listed;
    }

    // Client points of the view.
    QPoint At(CPoint doc) const { return m_View->DocToClient(doc); }
    QPoint Body(const CDravexIcon& icon) const { return At(icon.GetPosition().CenterPoint()); }
    QPoint Connector(const CConnector& connector) const { return At(nettest::CentreOf(connector)); }

    void Mouse(QEvent::Type type, QPoint point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(point), QPointF(m_View->mapToGlobal(point)), button, buttons, modifiers);
        QApplication::sendEvent(m_View, &event);
    }
    void Press(QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        Mouse(QEvent::MouseButtonPress, point, Qt::LeftButton, modifiers);
    }
    void MoveTo(QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        Mouse(QEvent::MouseMove, point, Qt::LeftButton, modifiers);
    }
    void Release(QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        Mouse(QEvent::MouseButtonRelease, point, Qt::NoButton, modifiers);
    }
    void Click(QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        Press(point, modifiers);
        Release(point, modifiers);
    }
    // Press, a few moves on the way, release.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        Press(from, modifiers);
        for (int step = 1; step <= 4; ++step)
            MoveTo(from + (to - from) * step / 4, modifiers);
        Release(to, modifiers);
    }
    void DoubleClick(QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        Click(point, modifiers);
        Mouse(QEvent::MouseButtonDblClick, point, Qt::LeftButton, modifiers);
        Release(point, modifiers);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(m_View, &event);
    }
    // Paints the view as the screen would, so that wires take their ends.
    void Paint() { (void)m_View->grab(); }

    plat::ManualClock m_Clock;
    plat::ScopedClock m_ScopedClock{m_Clock};
    std::unique_ptr<plat::ui::DocTemplate> m_Template;
    CNetDoc* m_Doc = nullptr;
    CNetView* m_View = nullptr;
};

}  // namespace viewtest
