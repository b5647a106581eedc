#include "plat/ui/MdiFrame.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/Document.h"
#include "plat/ui/MdiChildFrame.h"
#include "plat/ui/QtWindow.h"
#include "plat/ui/View.h"

#include <QAction>
#include <QActionGroup>
#include <QMdiArea>

namespace plat::ui {

MdiFrame::MdiFrame(QWidget* parent)
    : QMainWindow(parent),
      m_area(new QMdiArea(this)),
      m_window(new QtWindow([this](Message& m) { windowProc(m); }, this))
{
    setCentralWidget(m_area);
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
    if (!child->isVisible())
        child->show();
    m_area->setActiveSubWindow(child);
}

QAction* MdiFrame::commandAction(int id, const QString& text)
{
    QAction*& action = m_commands[id];
    if (!action) {
        action = new QAction(text, this);
        setControlId(action, id);
        connect(action, &QAction::triggered, this, [this, id] { routeCommand(id); });
    }
    return action;
}

QAction* MdiFrame::findCommand(int id) const
{
    auto it = m_commands.find(id);
    return it == m_commands.end() ? nullptr : it->second;
}

bool MdiFrame::routeCommand(int id)
{
    View* view = activeView();
    Document* document = view ? view->document() : nullptr;
    for (CommandTarget* target : {static_cast<CommandTarget*>(view), static_cast<CommandTarget*>(document),
                                  static_cast<CommandTarget*>(this), m_appTarget})
        if (target && target->onCommand(id))
            return true;
    return false;
}

const CommandTarget* MdiFrame::commandHandler(int id) const
{
    View* view = activeView();
    Document* document = view ? view->document() : nullptr;
    for (const CommandTarget* target :
         {static_cast<const CommandTarget*>(view), static_cast<const CommandTarget*>(document),
          static_cast<const CommandTarget*>(this), static_cast<const CommandTarget*>(m_appTarget)})
        if (target && target->handlesCommand(id))
            return target;
    return nullptr;
}

CommandMark MdiFrame::currentCommandMark(int id) const
{
    const CommandTarget* target = commandHandler(id);
    return target ? target->commandMark(id) : CommandMark::None;
}

void MdiFrame::updateCommandStates()
{
    for (auto& [id, action] : m_commands) {
        const CommandTarget* target = commandHandler(id);
        action->setEnabled(target != nullptr);
        const CommandMark mark = target ? target->commandMark(id) : CommandMark::None;
        if (mark == CommandMark::Radio && !action->actionGroup()) {
            // In an exclusive group menus draw the round mark; a group of
            // its own lets the action be cleared again.
            auto* group = new QActionGroup(action);
            group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            group->addAction(action);
        }
        action->setCheckable(mark != CommandMark::None);
        action->setChecked(mark != CommandMark::None);
    }
}

}  // namespace plat::ui
