#pragma once
// The main window of a single-document program: one document, shown by one
// view at a time in the window's one place. Other views of the document wait
// there hidden, to be swapped in. Commands go to the active view, its
// document, the frame, then the application; the window has a handle of the
// message layer whose messages arrive at windowProc.

#include "plat/Message.h"
#include "plat/ui/CommandRouting.h"
#include "plat/ui/CommandTarget.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QStackedWidget;

namespace plat::ui {

class Document;
class QtWindow;
class View;

class SdiFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    explicit SdiFrame(QWidget* parent = nullptr);
    ~SdiFrame() override;

    WindowHandle handle() const;

    // The one document (null before the template gives it).
    Document* document() const { return m_document; }
    void setDocument(Document* document) { m_document = document; }

    // The parent of views made for the place, so that they never show as
    // windows of their own.
    QWidget* viewPlace() const;
    View* activeView() const;
    // Shows view in the place instead of the active view, which is hidden
    // and kept; commands go to view from then on. Which views belong to the
    // document is the caller's (Document::attachView and detachView).
    void setActiveView(View* view);

    // The last target of the routing (the application).
    void setAppTarget(CommandTarget* target) { m_appTarget = target; }

    // An action that sends command id through the routing when triggered;
    // the action carries the id as its control id.
    QAction* commandAction(int id, const QString& text);
    QAction* findCommand(int id) const;
    // Offers the command to the view, its document, the frame and the application.
    bool routeCommand(int id);
    // Whether some target handles command id now.
    bool isCommandHandled(int id) const;
    CommandMark currentCommandMark(int id) const;
    // Enables each command action that some target handles now, and gives
    // it that target's mark; also whenever the program goes idle.
    void updateCommandStates();

protected:
    virtual void windowProc(Message& m) { (void)m; }

private:
    QStackedWidget* m_place;
    QtWindow* m_window;
    Document* m_document = nullptr;
    QPointer<View> m_active;
    CommandTarget* m_appTarget = nullptr;
    CommandRouting m_routing;
};

}  // namespace plat::ui
