#pragma once
// The web page design document (workspace 4). A page file keeps its
// pictures beside it; a net's page keeps them in the folder named after the
// net; a new page in the web cache. The page being designed is the web icon
// under edit's: every regenerated page text is handed to it.

#include "ControlHandlingDoc.h"

class CWebDoc : public CControlHandlingDoc {
public:
    explicit CWebDoc(PageServices services = {}) : CControlHandlingDoc(std::move(services)) {}

    // Only windows attached with bit 2 are updated from probe data.
    static constexpr int kAttachFlags = 0x1001;

    // Takes the view's page as the page window and attaches it to the
    // display library, then starts a new page.
    bool onNewDocument() override;
    int SetPageFolder(const std::string* path) override;

protected:
    // Every regenerated page goes to the web icon under edit.
    void OnPageTextRegenerated(const std::string& text) override;
};
