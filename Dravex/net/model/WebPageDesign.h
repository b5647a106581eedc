#pragma once
// The web page design window as the net document reaches it when a page of
// one of its web icons has been fetched from the logger: the page is shown
// there for its icon, and its pictures are fetched after it.

#include <cstdint>
#include <string>

class CControlLibrary;
class CDravexIcon;

class IWebPageDesign {
public:
    // icon (a web icon) becomes the one whose page is designed; the design
    // page is cleared, the display library bound to the design window and
    // text loaded as the page.
    virtual void LoadFetchedPage(CDravexIcon& icon, const std::string& text) = 0;
    // The library the page's controls live in (null when none is bound),
    // and the page window's key there.
    virtual CControlLibrary* GetPageLibrary() const = 0;
    virtual std::intptr_t GetPageWindow() const = 0;
    // Queues the logger's "/custom/<name>" for download; false when nothing
    // was queued.
    virtual bool RequestCustomFile(const std::string& name) = 0;
    virtual void SetPageBackground(const std::string& path) = 0;
    // The page text regenerated from the design page.
    virtual std::string GetPageXml() = 0;

protected:
    ~IWebPageDesign() = default;
};
