#include "plat/ui/Document.h"

#include "plat/ui/MessageBox.h"
#include "plat/ui/View.h"

#include <QFileInfo>

#include <algorithm>

namespace plat::ui {

Document::Document() = default;

Document::~Document()
{
    for (View* view : m_views)
        view->m_document = nullptr;
}

void Document::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged(title);
}

void Document::setPathName(const QString& path)
{
    m_pathName = path;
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
    if (!info.isFile() || !info.isReadable()) {
        messageBox(QStringLiteral("%1\nCannot open this file.").arg(path), QStringLiteral("Open File"), Buttons::Ok,
                   Icon::Warning);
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

bool Document::saveModified()
{
    if (!isModified())
        return true;
    const QString name = m_title.isEmpty() ? QStringLiteral("Untitled") : m_title;
    switch (messageBox(QStringLiteral("Save changes to %1?").arg(name), QString(), Buttons::YesNoCancel,
                       Icon::Warning)) {
    case Answer::Cancel: return false;
    case Answer::No: return true;
    default: return doFileSave();
    }
}

bool Document::doFileSave()
{
    return !m_pathName.isEmpty() && onSaveDocument(m_pathName);
}

void Document::updateAllViews(View* sender)
{
    for (View* view : m_views)
        if (view != sender)
            view->onUpdate(sender);
}

void Document::addView(View* view)
{
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
    view->m_document = this;
}

void Document::removeView(View* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

}  // namespace plat::ui
