#include "WebView.h"

#include "ControlLibrary.h"
#include "DravexApp.h"
#include "FrameMessages.h"
#include "MainFrame.h"
#include "NetDoc.h"

CWebView::CWebView(QWidget* parent) : CPlaceholderView(QStringLiteral("The web page designer"), parent) {}

void CWebView::windowProc(plat::Message& m)
{
    if (m.message == WM_WEB_PAGE_SHOWN)
        OnWebPageShown();
}

int CWebView::OnWebPageShown()
{
    if (!document())
        return 1;
    CDravexApp* app = GetDravexApp();
    CControlLibrary* library = app && app->GetMainFrame() ? app->GetMainFrame()->GetControlLibrary() : nullptr;
    if (library)
        library->RemoveAllProbePoints();
    if (!app)
        return 2;
    CNetDoc* net = app->GetNetDoc();
    if (!net)
        return 3;
    return net->SendProbePointsToDisplay(library);
}
