#pragma once
// The live-trending page document (workspace 2); it takes every ".xml" file
// opened by extension. Its pictures live beside its page file, or in the
// trending cache for a new page.

#include "ControlHandlingDoc.h"

class CTrackDoc : public CControlHandlingDoc {
public:
    explicit CTrackDoc(PageServices services = {}) : CControlHandlingDoc(std::move(services)) {}

    // Only windows attached with bit 2 are updated from probe data.
    static constexpr int kAttachFlags = 0x2003;

    // Takes the view's page as the page window and attaches it to the
    // display library, then starts a new page.
    bool onNewDocument() override;
    int SetPageFolder(const std::string* path) override;
};
