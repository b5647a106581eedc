#pragma once
// The live-trending page view (workspace 2): a page that shows the logger's
// values as they come, edited in place.

#include "ControlHandlingView.h"

class CTrackView : public CControlHandlingView {
public:
    explicit CTrackView(QWidget* parent = nullptr);
};
