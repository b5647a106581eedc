/*
 * Builds a document together with its frame and view from three factories, and keeps the opened
 * documents. The base splits one newline-separated string into fields that supply the default
 * title, the file filter and the extension. openDocumentFile wires the three objects first, then
 * lets the document start empty or load a path, and stores it only if that succeeds.
 */
#include "plat/ui/DocTemplate.h"

#include "plat/ui/Document.h"
#include "plat/ui/MdiChildFrame.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/View.h"

#include <QMdiArea>

#include <algorithm>

namespace plat::ui {

DocTemplateBase::DocTemplateBase(int resourceId, const QString& docString)
    : m_resourceId(resourceId), m_fields(docString.split(QLatin1Char('\n')))
{
    installMessageBoxPrompts();
}

QString DocTemplateBase::docString(int index) const
{
    return index >= 0 && index < m_fields.size() ? m_fields[index] : QString();
}

DocTemplate::DocTemplate(int resourceId, const QString& docString, DocumentFactory document, FrameFactory frame,
                         ViewFactory view)
    : DocTemplateBase(resourceId, docString),
      m_makeDocument(std::move(document)),
      m_makeFrame(std::move(frame)),
      m_makeView(std::move(view))
{
}

DocTemplate::~DocTemplate() = default;

bool DocTemplate::matchesExtension(const QString& path) const
{
    const QString ext = docString(FilterExt);
    // An empty extension has to be ruled out first, because every path ends with an empty string.
    return !ext.isEmpty() && path.endsWith(ext, Qt::CaseInsensitive);
}

QString DocTemplate::fileDialogFilter() const
{
    return docString(FilterName);
}

void DocTemplate::setDefaultTitle(Document* document)
{
    // Numbered by the document's place among the template's documents.
    std::size_t number = m_documents.size() + 1;
    // A document not yet in the list gets the next number: with two stored, the new one is number
    // 3.
    for (std::size_t i = 0; i < m_documents.size(); ++i)
        if (m_documents[i].get() == document)
            number = i + 1;
    document->setTitle(docString(DocName) + QString::number(number));
}

Document* DocTemplate::openDocumentFile(const QString& path, QMdiArea* area, bool makeVisible)
{
    // Held locally until the end, so a failed opening also destroys the document.
    std::unique_ptr<Document> document = m_makeDocument();
    if (!document)
        return nullptr;
    document->m_template = this;

    MdiChildFrame* frame = m_makeFrame ? m_makeFrame() : new MdiChildFrame;
    View* view = m_makeView();
    view->attachTo(document.get());
    frame->setView(view);
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    // Connected before any title is set below, so the frame follows the changes made while
    // opening.
    QObject::connect(document.get(), &Document::titleChanged, frame, &QWidget::setWindowTitle);
    if (area)
        area->addSubWindow(frame);

    // The default title comes first: a document's own new-document step may
    // give it a title of its own.
    if (path.isEmpty())
        setDefaultTitle(document.get());
    const bool ok = path.isEmpty() ? document->onNewDocument() : document->onOpenDocument(path);
    if (!ok) {
        // The frame goes while the document still exists; the document itself is destroyed on
        // return.
        delete frame;
        return nullptr;
    }
    if (!path.isEmpty())
        document->setPathName(path);
    // titleChanged is emitted only when a title differs, so the frame is given the current one
    // explicitly.
    frame->setWindowTitle(document->title());
    view->onInitialUpdate();
    if (makeVisible)
        frame->show();

    // The template owns the document from here on; the caller gets a borrowed pointer.
    m_documents.push_back(std::move(document));
    return m_documents.back().get();
}

}  // namespace plat::ui
