#include "plat/ui/SdiDocTemplate.h"

#include "plat/ui/Document.h"
#include "plat/ui/SdiFrame.h"
#include "plat/ui/View.h"

namespace plat::ui {

SdiDocTemplate::SdiDocTemplate(int resourceId, const QString& docString, DocumentFactory document,
                               FrameFactory frame, ViewFactory view)
    : DocTemplateBase(resourceId, docString),
      m_makeDocument(std::move(document)),
      m_makeFrame(std::move(frame)),
      m_makeView(std::move(view))
{
}

SdiDocTemplate::~SdiDocTemplate()
{
    m_frame.reset();
    m_document.reset();
}

Document* SdiDocTemplate::openDocumentFile(const QString& path)
{
    if (!m_document) {
        if (!newDocument())
            return nullptr;
    } else if (!m_document->saveModified()) {
        return nullptr;
    }
    if (!m_document->onOpenDocument(path))
        return nullptr;
    m_document->setPathName(path);
    const std::vector<View*> views = m_document->views();
    for (View* view : views)
        view->onInitialUpdate();
    m_frame->updateCommandStates();
    return m_document.get();
}

Document* SdiDocTemplate::newDocument()
{
    const bool made = !m_document;
    if (made) {
        m_document = m_makeDocument();
        if (!m_document)
            return nullptr;
        m_frame = m_makeFrame(*m_document);
        m_frame->setDocument(m_document.get());
        View* view = m_makeView(m_frame->viewPlace());
        m_document->attachView(view);
        m_frame->setActiveView(view);
    } else if (!m_document->saveModified()) {
        return nullptr;
    }
    if (!m_document->onNewDocument()) {
        if (made) {
            m_frame.reset();
            m_document.reset();
        }
        return nullptr;
    }
    const QString name = docString(DocName);
    m_document->setTitle(name.isEmpty() ? QStringLiteral("Untitled") : name);
    // A view may leave the document during its update.
    const std::vector<View*> views = m_document->views();
    for (View* view : views)
        view->onInitialUpdate();
    m_frame->updateCommandStates();
    return m_document.get();
}

}  // namespace plat::ui
