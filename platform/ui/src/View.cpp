#include "plat/ui/View.h"

#include "plat/ui/Document.h"
#include "plat/ui/MdiChildFrame.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/QtWindow.h"

namespace plat::ui {

View::View(QWidget* parent)
    : QWidget(parent), m_window(new QtWindow([this](Message& m) { windowProc(m); }, this))
{
    installMessageBoxPrompts();
}

View::~View()
{
    // Messages must not reach a half-destroyed view.
    m_window->destroyWindow();
    if (m_document)
        m_document->removeView(this);
}

void View::attachTo(Document* document)
{
    m_document = document;
    document->addView(this, this);
}

void Document::attachView(View* view)
{
    if (!view || view->m_document == this)
        return;
    if (view->m_document)
        view->m_document->detachView(view);
    view->attachTo(this);
}

void Document::detachView(View* view)
{
    if (!view || view->m_document != this)
        return;
    removeView(view);
    view->m_document = nullptr;
}

MdiChildFrame* View::parentFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<MdiChildFrame*>(w))
            return frame;
    return nullptr;
}

WindowHandle View::handle() const
{
    return m_window->handle();
}

}  // namespace plat::ui
