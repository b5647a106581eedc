#include "WebView.h"

#include "ControlLibrary.h"
#include "FrameMessages.h"
#include "NetDoc.h"

#include <utility>

CWebView::CWebView(WebViewServices services, QWidget* parent)
    : CControlHandlingView(false, true, parent), m_Services(std::move(services))
{
}

void CWebView::windowProc(plat::Message& m)
{
    if (m.message == WM_WEB_PAGE_SHOWN)
        OnWebPageShown();
    else
        CControlHandlingView::windowProc(m);
}

int CWebView::OnWebPageShown()
{
    if (!document())
        return 1;
    CControlLibrary* library = m_Services.controlLibrary ? m_Services.controlLibrary() : nullptr;
    if (library)
        library->RemoveAllProbePoints();
    if (!m_Services.programNet)
        return 2;
    CNetDoc* net = m_Services.programNet();
    if (!net)
        return 3;
    return net->SendProbePointsToDisplay(library);
}
