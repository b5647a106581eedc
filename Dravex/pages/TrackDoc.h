#pragma once
// The live-trending page document (workspace 2); it takes every ".xml" file
// opened by extension. Its pictures live beside its page file, or in the
// trending cache for a new page.

#include "ControlHandlingDoc.h"

class CTrackDoc : public CControlHandlingDoc {
public:
    explicit CTrackDoc(PageServices services = {}) : CControlHandlingDoc(std::move(services)) {}

    int SetPageFolder(const std::string* path) override;
};
