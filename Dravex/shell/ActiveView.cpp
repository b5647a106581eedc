#include "ActiveView.h"

#include "DravexApp.h"
#include "MainFrame.h"

#include "plat/ui/View.h"

plat::ui::View* GetActiveChildView()
{
    const CDravexApp* app = GetDravexApp();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    return frame ? frame->activeView() : nullptr;
}

plat::ui::Document* GetActiveChildDocument()
{
    plat::ui::View* view = GetActiveChildView();
    return view ? view->document() : nullptr;
}
