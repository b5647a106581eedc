#pragma once
// The document of the document/view layer: the data behind one or more
// views, with its path, title and modified flag. A document belongs to the
// template that made it; its views belong to their frames.

#include "plat/ui/CommandTarget.h"

#include <QObject>
#include <QString>

#include <vector>

namespace plat::ui {

class DocTemplate;
class View;

class Document : public QObject, public CommandTarget {
    Q_OBJECT
public:
    Document();
    ~Document() override;

    DocTemplate* docTemplate() const { return m_template; }

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString pathName() const { return m_pathName; }
    // Also makes the file name the title.
    void setPathName(const QString& path);

    bool isModified() const { return m_modified; }
    void setModified(bool modified = true) { m_modified = modified; }

    const std::vector<View*>& views() const { return m_views; }
    View* firstView() const { return m_views.empty() ? nullptr : m_views.front(); }

    // Resets the document as a new, empty one: deleteContents, no path,
    // not modified. False when the document refuses.
    virtual bool onNewDocument();
    // Reads path into the document (after deleteContents); false on failure,
    // after telling the user why.
    virtual bool onOpenDocument(const QString& path);
    // Writes the document to path; false on failure.
    virtual bool onSaveDocument(const QString& path);
    virtual void deleteContents() {}

    // Before the document's data may be dropped: when modified, asks whether
    // to save ("Save changes to <title>?"); false when the user cancels or
    // the save fails.
    virtual bool saveModified();
    // The save that the prompt's Yes runs: to the document's path; false
    // without one. A document that can ask for a file overrides it.
    virtual bool doFileSave();

    // Tells every view but sender that the document changed.
    void updateAllViews(View* sender = nullptr);

signals:
    void titleChanged(const QString& title);

private:
    friend class DocTemplate;
    friend class View;
    void addView(View* view);
    void removeView(View* view);

    DocTemplate* m_template = nullptr;
    QString m_title;
    QString m_pathName;
    bool m_modified = false;
    std::vector<View*> m_views;
};

}  // namespace plat::ui
