#pragma once
// The program-net editor view (workspace 1), not built yet.

#include "PlaceholderView.h"

class CNetView : public CPlaceholderView {
public:
    explicit CNetView(QWidget* parent = nullptr);
};
