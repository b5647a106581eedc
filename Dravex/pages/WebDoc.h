#pragma once
// The web page design document (workspace 4). A page file keeps its
// pictures beside it; a net's page keeps them in the folder named after the
// net; a new page in the web cache. The page being designed is the web icon
// under edit's: every regenerated page text is handed to it, a new page
// empties it, and a page saved, or its own page file opened, gives it its
// text and file; another file opened is a change of its page.

#include "ControlHandlingDoc.h"

#include <optional>
#include <string>

class CDravexIcon;
class IWebPageIcon;

class CWebDoc : public CControlHandlingDoc {
public:
    explicit CWebDoc(PageServices services = {}) : CControlHandlingDoc(std::move(services)) {}

    // Only windows attached with bit 2 are updated from probe data.
    static constexpr int kAttachFlags = 0x1001;

    // Takes the view's page as the page window and attaches it to the
    // display library, then starts a new page without a background; the
    // icon under edit gets an empty page named after it, marked open.
    bool onNewDocument() override;
    // An empty path starts a new page; only ".xml" files (a path without an
    // extension counts as one) are opened ("*%s file cannot be opened as
    // webpage" otherwise), in place of the page's controls once the file
    // has passed its checks. With a web icon under edit, the icon's own page
    // file becomes its page; any other file's page is shown as a change of
    // the icon's page, to be saved under the icon's own file (the file
    // opened is never the icon's, nor written by a Save).
    bool onOpenDocument(const QString& path) override;
    bool onSaveDocument(const QString& path) override;
    // Asks before a changed page is dropped. An answer of No holds for the
    // page as it was then: it is not asked again until the page changes.
    bool saveModified() override;
    // The save prompt's Yes: the view's Save, which asks for a file when
    // the page has none.
    bool doFileSave() override;
    int SetPageFolder(const std::string* path) override;

    CDravexIcon* GetIconUnderEdit() const;
    // The page of the icon under edit; null for none.
    IWebPageIcon* GetPageUnderEdit() const;
    // Whether the page shown is a web icon's (designed, loaded or saved for
    // one) rather than a page of its own; the icon keeps such a page.
    bool IsPageOfIcon() const { return m_PageOfIcon; }
    void SetPageOfIcon(bool ofIcon) { m_PageOfIcon = ofIcon; }

    // The page of the icon under edit as the icon keeps it: taken when its
    // design begins (with the file the page is saved to, the document's),
    // and again each time the page is saved or the icon's own file opened.
    // A change declined on leaving gives it back.
    struct KeptPage {
        std::string text;
        std::string pageFile;    // the icon's, empty for none
        std::string background;  // the icon's
        int open = 0;
        std::string savedTo;     // the document's file for the page
    };
    void KeepIconPage();
    void ForgetKeptPage() { m_KeptPage.reset(); }
    const std::optional<KeptPage>& GetKeptPage() const { return m_KeptPage; }
    // Opens path as the icon under edit's own page file (the one its design
    // begins from), whatever its name.
    bool OpenIconsPage(const QString& path);

    // What the user chose when asked to save a changed page on leaving.
    // A change declined with a page kept is asked about again when made
    // anew: the kept page is to be shown again.
    enum class Leaving {
        Kept,      // saved, or nothing to ask
        Declined,  // No: the change is not the icon's
        Stay,      // Cancel, or Yes with the save not made
    };
    Leaving OfferToSaveOnLeaving();

    // Asked of the net's ledger as PicturesRefused is.
    std::string ChosenPictureRefused(const std::string& picture) const override;

protected:
    // Every regenerated page goes to the web icon under edit.
    void OnPageTextRegenerated(const std::string& text) override;
    void ClearPageWindow() override;
    bool PicturesGoToLogger() const override { return true; }
    // The page of the icon under edit is asked of its net's ledger with the
    // net's other pages and kept files.
    std::string PicturesRefused(const std::string& file, const std::vector<std::string>& pictures) const override;

private:
    // The page opened or saved as path becomes the icon's page: its text,
    // its page file, no longer open.
    void HandPageToIcon(const std::string& path);
    // The file the icon under edit's page is saved to: the one kept with
    // its page, else the icon's page file when it names a folder; empty
    // when none is known.
    std::string IconsPageFile() const;
    // Whether path is that file.
    bool IsIconsPageFile(const std::string& path) const;

    bool m_PageOfIcon = false;
    // The page text the user chose not to save.
    std::optional<std::string> m_DeclinedPage;
    std::optional<KeptPage> m_KeptPage;
    bool m_OpeningIconsPage = false;
};
