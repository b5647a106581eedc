/*
 * A main window around an MDI area, with commands sent through m_routing to the active view, its
 * document, the frame and the application target. When the active child changes, the frame's hook
 * runs first and the command states are refreshed after it. A QtWindow supplies the handle and
 * timers and hands its messages to windowProc.
 */
#include "plat/ui/MdiFrame.h"

#include "plat/ui/Document.h"
#include "plat/ui/MdiChildFrame.h"
#include "plat/ui/QtWindow.h"
#include "plat/ui/View.h"

#include <QMdiArea>

namespace plat::ui {

MdiFrame::MdiFrame(QWidget* parent)
    : QMainWindow(parent),
      m_area(new QMdiArea(this)),
      m_window(new QtWindow([this](Message& m) { windowProc(m); }, this)),
      m_routing(this, [this]() -> CommandRouting::Targets {
          // Looked up at each call, so the targets follow the active child; without one, the view
          // and document entries are null.
          View* view = activeView();
          return {view, view ? view->document() : nullptr, this, m_appTarget};
      })
{
    setCentralWidget(m_area);
    // The area reports null when no child is active, and the cast passes that null on to the hook.
    connect(m_area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        onActiveChildChanged(qobject_cast<MdiChildFrame*>(w));
        updateCommandStates();
    });
}

MdiFrame::~MdiFrame()
{
    // Child frames go with the area; their activation must not reach a
    // frame that is being destroyed.
    disconnect(m_area, nullptr, this, nullptr);
    // Ended here, while the members windowProc may use still exist.
    m_window->destroyWindow();
}

WindowHandle MdiFrame::handle() const
{
    return m_window->handle();
}

void MdiFrame::setWindowTimer(std::uintptr_t id, std::uint32_t periodMs)
{
    m_window->setTimer(id, periodMs);
}

bool MdiFrame::killWindowTimer(std::uintptr_t id)
{
    return m_window->killTimer(id);
}

MdiChildFrame* MdiFrame::activeChild() const
{
    return qobject_cast<MdiChildFrame*>(m_area->activeSubWindow());
}

View* MdiFrame::activeView() const
{
    MdiChildFrame* child = activeChild();
    return child ? child->view() : nullptr;
}

Document* MdiFrame::activeDocument() const
{
    View* view = activeView();
    return view ? view->document() : nullptr;
}

void MdiFrame::activateChild(MdiChildFrame* child)
{
    if (!child)
        return;
    // The area does not activate a hidden sub-window, so the child must be shown first.
    if (!child->isVisible())
        child->show();
    m_area->setActiveSubWindow(child);
}

QAction* MdiFrame::commandAction(int id, const QString& text)
{
    return m_routing.commandAction(id, text);
}

QAction* MdiFrame::findCommand(int id) const
{
    return m_routing.findCommand(id);
}

bool MdiFrame::routeCommand(int id)
{
    return m_routing.routeCommand(id);
}

CommandMark MdiFrame::currentCommandMark(int id) const
{
    return m_routing.currentCommandMark(id);
}

void MdiFrame::updateCommandStates()
{
    m_routing.updateCommandStates();
}

}  // namespace plat::ui
