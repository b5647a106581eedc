/*
 * Holds a document's title, path and modified state, and keeps its views informed. m_views and
 * m_viewLinks run in parallel: the link at an index belongs to the view at the same index, so both
 * must change together. Questions to the user go through one process-wide DocumentPrompts pointer,
 * which may be null.
 */
#include "plat/ui/Document.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>

namespace plat::ui {

namespace {

// The release store pairs with the acquire load, so a thread that sees the pointer also sees the
// prompts object as it was set up before.
std::atomic<DocumentPrompts*> g_prompts{nullptr};

}  // namespace

DocumentPrompts* Document::prompts()
{
    return g_prompts.load(std::memory_order_acquire);
}

void Document::setPrompts(DocumentPrompts* prompts)
{
    g_prompts.store(prompts, std::memory_order_release);
}

Document::Document() = default;

Document::~Document()
{
    for (DocumentView* link : m_viewLinks)
        link->onDocumentGone();
}

void Document::setTitle(const QString& title)
{
    // An unchanged title emits nothing, so listeners hear only real changes.
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged(title);
}

void Document::setPathName(const QString& path)
{
    m_pathName = path;
    // The title is the bare file name: "/a/b/report.txt" gives "report.txt".
    setTitle(path.isEmpty() ? QString() : QFileInfo(path).fileName());
}

bool Document::onNewDocument()
{
    deleteContents();
    m_pathName.clear();
    setModified(false);
    return true;
}

bool Document::onOpenDocument(const QString& path)
{
    QFileInfo info(path);
    // Checked before deleteContents, so a file that cannot be opened leaves the present contents
    // alone.
    if (!info.isFile() || !info.isReadable()) {
        if (DocumentPrompts* ask = prompts())
            ask->tellCannotOpen(path);
        return false;
    }
    deleteContents();
    setModified(false);
    return true;
}

bool Document::onSaveDocument(const QString& path)
{
    (void)path;
    setModified(false);
    return true;
}

// True means the caller may go on and drop the document: it was unmodified, the user declined to
// save, or the save succeeded.
bool Document::saveModified()
{
    if (!isModified())
        return true;
    DocumentPrompts* ask = prompts();
    // With nobody to ask, the answer is the same as Cancel, so changes are not lost silently.
    if (!ask)
        return false;
    const QString name = m_title.isEmpty() ? QStringLiteral("Untitled") : m_title;
    switch (ask->askSaveChanges(name)) {
    case DocumentPrompts::SaveAnswer::Cancel: return false;
    case DocumentPrompts::SaveAnswer::No: return true;
    default: return doFileSave();
    }
}

bool Document::doFileSave()
{
    // A document without a path is not saved and yields false, which saveModified passes on.
    return !m_pathName.isEmpty() && onSaveDocument(m_pathName);
}

void Document::updateAllViews(View* sender)
{
    // The sender is skipped, as it made the change; a null sender lets every registered view be
    // told.
    for (std::size_t i = 0; i < m_views.size(); ++i)
        if (m_views[i] != sender)
            m_viewLinks[i]->onDocumentChanged(sender);
}

void Document::addView(View* view, DocumentView* link)
{
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) {
        m_views.push_back(view);
        m_viewLinks.push_back(link);
    }
}

void Document::removeView(View* view)
{
    const auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    // The link goes first, because its index is computed from the iterator that the next erase
    // invalidates.
    m_viewLinks.erase(m_viewLinks.begin() + (it - m_views.begin()));
    m_views.erase(it);
}

}  // namespace plat::ui
