#include "plat/ui/MdiChildFrame.h"

#include "plat/ui/QtWindow.h"
#include "plat/ui/View.h"

#include <QCloseEvent>

namespace plat::ui {

MdiChildFrame::MdiChildFrame(QWidget* parent)
    : QMdiSubWindow(parent), m_window(new QtWindow([this](Message& m) { windowProc(m); }, this))
{
}

MdiChildFrame::~MdiChildFrame()
{
    m_window->destroyWindow();
}

void MdiChildFrame::setView(View* view)
{
    m_view = view;
    setWidget(view);
}

WindowHandle MdiChildFrame::handle() const
{
    return m_window->handle();
}

void MdiChildFrame::setCloseable(bool closeable)
{
    m_closeable = closeable;
    Qt::WindowFlags flags = windowFlags();
    if (closeable) {
        flags &= ~Qt::CustomizeWindowHint;
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    } else {
        // As a window without a system menu: no close, minimise or restore
        // button, on its title bar or, maximised, on the menu bar.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        flags &= ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    }
    setWindowFlags(flags);
    // The sub-window's own system menu would still offer Close.
    if (!closeable)
        setSystemMenu(nullptr);
}

void MdiChildFrame::closeEvent(QCloseEvent* event)
{
    if (!m_closeable) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

}  // namespace plat::ui
