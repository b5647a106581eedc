#pragma once
// The main window of a multiple-document program: a QMainWindow whose
// central widget is an MDI area of child frames, with command routing
// (active view, its document, the frame, then the application) and a window
// handle of the message layer whose messages arrive at windowProc.

#include "plat/Message.h"
#include "plat/ui/CommandRouting.h"
#include "plat/ui/CommandTarget.h"

#include <QMainWindow>

#include <cstdint>

class QAction;
class QMdiArea;

namespace plat::ui {

class Document;
class MdiChildFrame;
class QtWindow;
class View;

class MdiFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    explicit MdiFrame(QWidget* parent = nullptr);
    ~MdiFrame() override;

    QMdiArea* mdiArea() const { return m_area; }
    WindowHandle handle() const;
    // Window timers on plat::clock(): WM_TIMER with wParam id to windowProc.
    void setWindowTimer(std::uintptr_t id, std::uint32_t periodMs);
    bool killWindowTimer(std::uintptr_t id);

    MdiChildFrame* activeChild() const;
    View* activeView() const;
    Document* activeDocument() const;
    void activateChild(MdiChildFrame* child);

    // The last target of the routing (the application).
    void setAppTarget(CommandTarget* target) { m_appTarget = target; }

    // An action that sends command id through the routing when triggered;
    // the action carries the id as its control id.
    QAction* commandAction(int id, const QString& text);
    QAction* findCommand(int id) const;
    // Offers the command to the view, document, frame and application.
    bool routeCommand(int id);
    // The mark the first target that handles command id gives it now (the
    // frame, a target itself, gives its own in commandMark).
    CommandMark currentCommandMark(int id) const;
    // Enables each command action that some target handles now, and gives
    // it that target's mark.
    void updateCommandStates();

protected:
    virtual void windowProc(Message& m) { (void)m; }
    // The active child frame changed (null: none).
    virtual void onActiveChildChanged(MdiChildFrame* child) { (void)child; }

private:
    QMdiArea* m_area;
    QtWindow* m_window;
    CommandTarget* m_appTarget = nullptr;
    CommandRouting m_routing;
};

}  // namespace plat::ui
