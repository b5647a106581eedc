#pragma once
// The web page design document (workspace 4). A page file keeps its
// pictures beside it; a net's page keeps them in the folder named after the
// net; a new page in the web cache. The page being designed is the web icon
// under edit's: every regenerated page text is handed to it, a new page
// empties it, and a page opened or saved gives it its text and file.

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
    // has passed its checks.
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

protected:
    // Every regenerated page goes to the web icon under edit.
    void OnPageTextRegenerated(const std::string& text) override;
    void ClearPageWindow() override;
    bool PicturesGoToLogger() const override { return true; }

private:
    // The page opened or saved as path becomes the icon's page: its text,
    // its page file, no longer open.
    void HandPageToIcon(const std::string& path);

    bool m_PageOfIcon = false;
    // The page text the user chose not to save.
    std::optional<std::string> m_DeclinedPage;
};
