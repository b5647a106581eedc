#pragma once
// The document of the document/view layer: the data behind one or more
// views, with its path, title and modified flag. A document belongs to the
// template that made it; its views belong to their frames.
//
// The document itself needs no widget: it knows its views through the
// little DocumentView asks of them, and puts its questions to the user
// through the prompts the widget layer installs, so that a document's data
// and operations build and run without a display.

#include "plat/ui/CommandTarget.h"

#include <QObject>
#include <QString>

#include <vector>

namespace plat::ui {

class DocTemplate;
class View;

// A view as its document sees it; the widget layer's View is one.
class DocumentView {
public:
    // The document changed (sender: the view that changed it, or null).
    virtual void onDocumentChanged(View* sender) = 0;
    // The document goes before the view does.
    virtual void onDocumentGone() = 0;

protected:
    ~DocumentView() = default;
};

// The questions a document puts to its user. The widget layer answers them
// with message boxes; with none installed a document answers as when no
// user is there to ask: it keeps what it has.
class DocumentPrompts {
public:
    enum class SaveAnswer { Yes, No, Cancel };
    // "Save changes to <name>?"
    virtual SaveAnswer askSaveChanges(const QString& name) = 0;
    // path cannot be opened.
    virtual void tellCannotOpen(const QString& path) = 0;

protected:
    ~DocumentPrompts() = default;
};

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
    // A view shown outside a template (a frame that swaps its views in one
    // place): attached, it is one of the document's views and hears its
    // updates; detached, it is none and has no document, and its widget
    // stays. The widget layer's (plat_ui).
    void attachView(View* view);
    void detachView(View* view);
    // The same views as views(), as the document sees them.
    const std::vector<DocumentView*>& viewLinks() const { return m_viewLinks; }

    // The prompts every document asks; null: none installed.
    static DocumentPrompts* prompts();
    static void setPrompts(DocumentPrompts* prompts);

signals:
    void titleChanged(const QString& title);

private:
    friend class DocTemplate;
    friend class View;
    // view and link are one object, seen as a widget and as a view of this.
    void addView(View* view, DocumentView* link);
    void removeView(View* view);

    DocTemplate* m_template = nullptr;
    QString m_title;
    QString m_pathName;
    bool m_modified = false;
    std::vector<View*> m_views;
    std::vector<DocumentView*> m_viewLinks;  // m_views' links, in their order
};

}  // namespace plat::ui
