#pragma once
// The web page design view (workspace 4). Shown, it gives the
// display-control library the probe points of the program net, so that the
// page's controls can name them.

#include "ControlHandlingView.h"
#include "WebPageDesign.h"

#include <functional>

class CControlLibrary;
class CNetDoc;

// What the view needs of the program around it; a member left empty is not there.
struct WebViewServices {
    // The main window's binding of the display-control library; null without one.
    std::function<CControlLibrary*()> controlLibrary;
    std::function<CNetDoc*()> programNet;
};

class CWebView : public CControlHandlingView, public IWebPageDesign {
public:
    explicit CWebView(WebViewServices services = {}, QWidget* parent = nullptr);

    // WM_WEB_PAGE_SHOWN: the library's probe points become the net's. 0
    // done, 1 no document, 2 made without the program, 3 no program net.
    int OnWebPageShown();

    // A page fetched from the logger for a web icon of the net.
    void LoadFetchedPage(CDravexIcon& icon, const std::string& text) override;
    CControlLibrary* GetPageLibrary() const override;
    std::intptr_t GetPageWindow() const override { return GetPageKey(); }
    bool RequestCustomFile(const std::string& name) override { return CControlHandlingView::RequestCustomFile(name); }
    void SetPageBackground(const std::string& path) override;
    std::string GetPageXml() override;

protected:
    void windowProc(plat::Message& m) override;

private:
    WebViewServices m_Services;
};
