#include "plat/ui/SdiFrame.h"

#include "plat/ui/Document.h"
#include "plat/ui/QtWindow.h"
#include "plat/ui/View.h"

#include <QAbstractEventDispatcher>
#include <QStackedWidget>

namespace plat::ui {

SdiFrame::SdiFrame(QWidget* parent)
    : QMainWindow(parent),
      m_place(new QStackedWidget(this)),
      m_window(new QtWindow([this](Message& m) { windowProc(m); }, this)),
      m_routing(this, [this]() -> CommandRouting::Targets {
          View* view = m_active;
          return {view, view ? view->document() : nullptr, this, m_appTarget};
      })
{
    setCentralWidget(m_place);
    // As the class library does at idle time: the bars follow what the
    // targets handle now (the history, the view on show) without each
    // change telling the frame.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &SdiFrame::updateCommandStates);
}

SdiFrame::~SdiFrame()
{
    // Messages must not reach a half-destroyed frame.
    m_window->destroyWindow();
}

WindowHandle SdiFrame::handle() const
{
    return m_window->handle();
}

QWidget* SdiFrame::viewPlace() const
{
    return m_place;
}

View* SdiFrame::activeView() const
{
    return m_active;
}

void SdiFrame::setActiveView(View* view)
{
    if (view && m_place->indexOf(view) < 0)
        m_place->addWidget(view);
    View* old = m_active;
    m_active = view;
    if (view)
        m_place->setCurrentWidget(view);
    if (old && old != view)
        old->hide();
    updateCommandStates();
}

QAction* SdiFrame::commandAction(int id, const QString& text)
{
    return m_routing.commandAction(id, text);
}

QAction* SdiFrame::findCommand(int id) const
{
    return m_routing.findCommand(id);
}

bool SdiFrame::routeCommand(int id)
{
    return m_routing.routeCommand(id);
}

bool SdiFrame::isCommandHandled(int id) const
{
    return m_routing.handler(id) != nullptr;
}

CommandMark SdiFrame::currentCommandMark(int id) const
{
    return m_routing.currentCommandMark(id);
}

void SdiFrame::updateCommandStates()
{
    m_routing.updateCommandStates();
}

}  // namespace plat::ui
