#pragma once
// The web page design view (workspace 4). Shown, it gives the
// display-control library the probe points of the program net, so that the
// page's controls can name them. Its File commands start, open and save
// pages; the net and its web icons reach the page through IWebPageDesign.

#include "ControlHandlingView.h"
#include "WebPageDesign.h"

#include <functional>
#include <optional>
#include <string>

class CControlLibrary;
class CNetDoc;
class CWebDoc;

// What the view needs of the program around it; a member left empty is not there.
struct WebViewServices {
    // The main window's binding of the display-control library; null without one.
    std::function<CControlLibrary*()> controlLibrary;
    std::function<CNetDoc*()> programNet;
};

class CWebView : public CControlHandlingView, public IWebPageDesign {
public:
    static constexpr int ID_FILE_NEW = 57600;
    static constexpr int ID_FILE_OPEN = 57601;
    static constexpr int ID_WEB_OPEN = 32832;
    static constexpr int ID_WEB_SAVE = 32831;
    static constexpr int ID_WEB_SAVE_AS = 32844;
    // The title of a page that has no file yet.
    static constexpr const char* kNewPageTitle = "WebPage";

    explicit CWebView(WebViewServices services = {}, QWidget* parent = nullptr);

    CWebDoc* GetWebDoc() const;

    bool onCommand(int id) override;
    bool handlesCommand(int id) const override;
    // New: an empty page titled "WebPage".
    void OnNew();
    // Open: a page file chosen in the web view folder.
    void OnOpen();
    // Save and Save As; a page titled "WebPage" has no file yet and is
    // always saved as. A file that is another web icon's page is never
    // saved over: Save asks for another, and one chosen is refused, told,
    // before anything is asked; any other file chosen that exists is asked
    // about before it is replaced. False when nothing was saved (cancelled
    // or failed, the failure told in one box with its cause).
    bool OnSave(bool saveAs);

    // WM_WEB_PAGE_SHOWN: the library's probe points become the net's. 0
    // done, 1 no document, 2 made without the program, 3 no program net.
    int OnWebPageShown();

    // Exit: a changed page is offered for saving. Yes keeps the change (its
    // file written); No gives the icon under edit back its page as it was
    // kept (before its design began, or last saved) and shows that page
    // again, unchanged; false for Cancel, which stays.
    bool LeaveDesign();

    // --- IWebPageDesign
    // A page fetched from the logger for a web icon of the net.
    bool LoadFetchedPage(CDravexIcon& icon, const std::string& text) override;
    CControlLibrary* GetPageLibrary() const override;
    std::intptr_t GetPageWindow() const override { return GetPageKey(); }
    bool RequestCustomFile(const std::string& name) override { return CControlHandlingView::RequestCustomFile(name); }
    void SetPageBackground(const std::string& path) override;
    std::string GetPageXml() override;
    // Forgets the page kept of the icon before.
    void SetIconUnderEdit(CDravexIcon* icon) override;
    CDravexIcon* GetIconUnderEdit() const override;
    void RememberIconPage() override;
    void ClearDesignPage() override;
    void SetDesignPageFolder(const std::string& path) override;
    bool LoadDesignPage(const std::string& text) override { return LoadPageText(text); }
    // Opens path as the icon's own page file; a file refused leaves a new
    // page, titled as one.
    bool OpenDesignPage(const std::string& path) override;
    bool SaveDesignPage(const std::string& path, std::string& failure) override;
    std::string GetPageBackground() const override;
    bool IsDesignPageChanged() const override;
    void SetDesignTitle(const std::string& title) override;
    void SetDesignPathName(const std::string& path) override;
    void SetNewPageFile(const std::string& path) override;
    void RemoveAllProbePoints() override;
    void ShowProbePointsOf(CNetDoc& net) override;
    void OfferToSaveUnownedPage() override;

protected:
    void windowProc(plat::Message& m) override;

private:
    CControlLibrary* Library() const;
    // The web icon, other than the one under edit, whose page file is path.
    CDravexIcon* OtherIconsPage(const std::string& path) const;
    // The file Save As saves to, offered first: another icon's page file
    // is refused (told), any other file that exists is asked about ("No"
    // asks for another name). None when cancelled or refused.
    std::optional<std::string> ChooseFileToSaveAs(std::string offered);
    // The page kept of the icon under edit, given back to it and shown.
    void ShowKeptPage();

    WebViewServices m_Services;
};
