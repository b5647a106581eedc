#include "TrackView.h"

CTrackView::CTrackView(QWidget* parent) : CControlHandlingView(true, true, parent) {}
