#pragma once
// The web page design window as the net and its web icons reach it: the
// window shows the page of one web icon at a time (the icon under edit) and
// hands every regenerated page text to it. The net loads each icon's page
// into it when a net is opened or fetched from the logger, saves each page
// through it when the net is saved, and the web icon's dialog opens a page
// in it for design.

#include <cstdint>
#include <string>

class CControlLibrary;
class CDravexIcon;
class CNetDoc;

class IWebPageDesign {
public:
    // icon (a web icon) becomes the one whose page is designed; the design
    // page is cleared, the display library bound to the design window and
    // text loaded as the page. A text that fails its checks is told and
    // changes nothing (false).
    virtual bool LoadFetchedPage(CDravexIcon& icon, const std::string& text) = 0;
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

    // --- the page of a web icon
    // The web icon whose page the window edits from now on (null: none).
    virtual void SetIconUnderEdit(CDravexIcon* icon) = 0;
    virtual CDravexIcon* GetIconUnderEdit() const = 0;
    // The user's design of the icon under edit begins: its page as it is
    // now (and the design page's file, set before) is the one a change
    // declined on leaving gives back.
    virtual void RememberIconPage() = 0;
    // Empties the design page: its frames go, its controls leave the
    // library, and its set-up (background, size, name) and pictures' folder
    // are a new page's; the page shown next is unchanged until the user
    // changes it.
    virtual void ClearDesignPage() = 0;
    // Where the page's pictures are looked for: beside a page file, or in
    // the folder named after a net file.
    virtual void SetDesignPageFolder(const std::string& path) = 0;
    // Loads a page text into the emptied design page; false when it is
    // refused (told to the user).
    virtual bool LoadDesignPage(const std::string& text) = 0;
    // The design document's own open of the icon under edit's page file,
    // and its save of the page to a file (the icon takes the page and the
    // file's path); false on failure, with why in failure when a save wrote
    // no file.
    virtual bool OpenDesignPage(const std::string& path) = 0;
    virtual bool SaveDesignPage(const std::string& path, std::string& failure) = 0;
    virtual std::string GetPageBackground() const = 0;
    // Whether the user changed the design page since it was shown or saved.
    virtual bool IsDesignPageChanged() const = 0;
    virtual void SetDesignTitle(const std::string& title) = 0;
    // The design document's file (added to the recent files).
    virtual void SetDesignPathName(const std::string& path) = 0;
    // The file a new page is saved to unless the user names another; it
    // does not exist yet, so it is no recent file.
    virtual void SetNewPageFile(const std::string& path) = 0;
    // The display library forgets every probe point.
    virtual void RemoveAllProbePoints() = 0;
    // The display library's probe points become those of net: a page's
    // controls write the name and units of the probe point they show as
    // the library knows it, so a page is loaded or written with them.
    virtual void ShowProbePointsOf(CNetDoc& net) = 0;
    // Before the design page is replaced: a changed page that belongs to no
    // web icon is offered for saving (the answer does not stop the caller).
    virtual void OfferToSaveUnownedPage() = 0;

protected:
    ~IWebPageDesign() = default;
};
