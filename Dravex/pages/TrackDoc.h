#pragma once
// The live-trending page document (workspace 2); it takes every ".xml" file
// opened by extension. Its pictures live beside its page file, or in the
// trending cache for a new page.

#include "ControlHandlingDoc.h"

class CTrackDoc : public CControlHandlingDoc {
public:
    explicit CTrackDoc(PageServices services = {}) : CControlHandlingDoc(std::move(services)) {}

    static constexpr const char* kDefaultTitle = "Real-Time Trending";
    // Only windows attached with bit 2 are updated from probe data.
    static constexpr int kAttachFlags = 0x2003;

    // Titled "Real-Time Trending"; takes the view's page as the page window
    // and attaches it to the display library, then starts a new page.
    bool onNewDocument() override;
    // Pages are ".xml" files (a path without extension counts as one); any
    // other is refused with a notice, the page left as it was. The page's
    // controls go only once the save prompt lets the opening go on and the
    // file has passed its checks.
    bool onOpenDocument(const QString& path) override;
    // Saved, the path names the page (no recent-file entry of the
    // framework's own); a ".xml" page heads the web-page list and its
    // folder becomes the web view folder.
    bool onSaveDocument(const QString& path) override;
    // Yes saves as the view's Save does: a page without a file of its own
    // asks where to go.
    bool saveModified() override;
    int SetPageFolder(const std::string* path) override;

    // Removes every control of the page window from the display library.
    void RemoveAllControls();

protected:
    void ClearPageWindow() override;
};
