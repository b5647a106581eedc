#include "WebView.h"

#include "ControlLibrary.h"
#include "FrameMessages.h"
#include "NetDoc.h"

#include <utility>

CWebView::CWebView(WebViewServices services, QWidget* parent)
    : CPlaceholderView(QStringLiteral("The web page designer"), parent), m_Services(std::move(services))
{
}

void CWebView::windowProc(plat::Message& m)
{
    if (m.message == WM_WEB_PAGE_SHOWN)
        OnWebPageShown();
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
