#pragma once
// The live-trending page view (workspace 2), not built yet.

#include "PlaceholderView.h"

class CTrackView : public CPlaceholderView {
public:
    explicit CTrackView(QWidget* parent = nullptr);
};
