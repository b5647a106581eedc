#pragma once
// The web page design view (workspace 4), not built yet. Shown, it gives
// the display-control library the probe points of the open program net, so
// that the page's controls can name them.

#include "PlaceholderView.h"

class CWebView : public CPlaceholderView {
public:
    explicit CWebView(QWidget* parent = nullptr);

    // WM_WEB_PAGE_SHOWN: the library's probe points become the net's. 0
    // done, 1 no document, 2 no application, 3 no program net.
    int OnWebPageShown();

protected:
    void windowProc(plat::Message& m) override;
};
