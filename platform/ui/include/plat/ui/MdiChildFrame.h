#pragma once
// A document window inside the main frame's MDI area. It holds one view,
// has a window handle of the message layer, and can be made uncloseable
// (no close button, a close request is ignored), as the Dravex document
// windows are.

#include "plat/Message.h"

#include <QMdiSubWindow>

namespace plat::ui {

class QtWindow;
class View;

class MdiChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit MdiChildFrame(QWidget* parent = nullptr);
    ~MdiChildFrame() override;

    View* view() const { return m_view; }
    void setView(View* view);

    WindowHandle handle() const;

    // Without the system menu the user can neither close the window nor
    // minimise or restore it.
    void setCloseable(bool closeable);
    bool isCloseable() const { return m_closeable; }

protected:
    virtual void windowProc(Message& m) { (void)m; }
    void closeEvent(QCloseEvent* event) override;

private:
    View* m_view = nullptr;
    QtWindow* m_window;
    bool m_closeable = true;
};

}  // namespace plat::ui
