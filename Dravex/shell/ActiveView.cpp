#include "ActiveView.h"

#include "MainWindowHandle.h"

#include "plat/ui/MdiFrame.h"
#include "plat/ui/View.h"

#include <QApplication>

plat::ui::View* GetActiveChildView()
{
    // The main window is the top-level window whose handle is registered as
    // the main window's (MainWindowHandle.h).
    const plat::WindowHandle main = GetMainWindowHandle();
    if (main == 0)
        return nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<plat::ui::MdiFrame*>(window); frame && frame->handle() == main)
            return frame->activeView();
    return nullptr;
}

plat::ui::Document* GetActiveChildDocument()
{
    plat::ui::View* view = GetActiveChildView();
    return view ? view->document() : nullptr;
}
