#pragma once
// The web page design view (workspace 4), not built yet.

#include "PlaceholderView.h"

class CWebView : public CPlaceholderView {
public:
    explicit CWebView(QWidget* parent = nullptr);
};
