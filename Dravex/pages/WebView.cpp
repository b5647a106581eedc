#include "WebView.h"

#include "ControlHandlingDoc.h"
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

void CWebView::LoadFetchedPage(CDravexIcon& icon, const std::string& text)
{
    CControlHandlingDoc* doc = GetDocument();
    if (!doc)
        return;
    if (const auto& setIcon = doc->GetServices().setWebIconUnderEdit)
        setIcon(&icon);
    doc->deleteContents();
    if (CControlLibrary* library = doc->GetControlLibrary())
        library->Load(GetPageKey());
    LoadPageText(text);
}

CControlLibrary* CWebView::GetPageLibrary() const
{
    CControlHandlingDoc* doc = GetDocument();
    CControlLibrary* library = doc ? doc->GetControlLibrary() : nullptr;
    return library && library->GetStatus() == CControlLibrary::kBound ? library : nullptr;
}

void CWebView::SetPageBackground(const std::string& path)
{
    if (CControlHandlingDoc* doc = GetDocument())
        doc->SetBackgroundImage(path);
    RefreshBackground();
}

std::string CWebView::GetPageXml()
{
    CControlHandlingDoc* doc = GetDocument();
    return doc ? doc->GetPageXml() : std::string();
}
