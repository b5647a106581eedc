#pragma once
// A view: the widget that shows a document inside a child frame. A view has
// a window handle of the message layer, so that other threads and parts can
// post messages to it (replies of the logger link, refresh notices); they
// arrive at windowProc on the GUI thread.

#include "plat/Message.h"
#include "plat/ui/CommandTarget.h"
#include "plat/ui/Document.h"

#include <QWidget>

namespace plat::ui {

class MdiChildFrame;
class QtWindow;

class View : public QWidget, public CommandTarget, public DocumentView {
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);
    ~View() override;

    Document* document() const { return m_document; }
    // The child frame the view sits in; null before it is placed in one.
    MdiChildFrame* parentFrame() const;

    WindowHandle handle() const;

    // Called once the view is in its frame and attached to its document,
    // and again when the document is reset or opened.
    virtual void onInitialUpdate() { onUpdate(nullptr); }
    // The document changed (sender: the view that changed it, or null).
    virtual void onUpdate(View* sender) { (void)sender; update(); }

    void onDocumentChanged(View* sender) override { onUpdate(sender); }
    void onDocumentGone() override { m_document = nullptr; }

protected:
    virtual void windowProc(Message& m) { (void)m; }

private:
    friend class DocTemplate;
    friend class Document;
    // Shows document; the view is then one of its views.
    void attachTo(Document* document);

    Document* m_document = nullptr;  // the document clears it when it goes first
    QtWindow* m_window;
};

}  // namespace plat::ui
