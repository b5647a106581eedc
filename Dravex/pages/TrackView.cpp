#include "TrackView.h"

CTrackView::CTrackView(QWidget* parent) : CPlaceholderView(QStringLiteral("The live trending page"), parent) {}
