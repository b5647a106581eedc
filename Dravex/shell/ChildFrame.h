#pragma once
// The base of every document window: no system menu, so the user cannot
// close a document window (the four documents live for the whole run).

#include "plat/ui/MdiChildFrame.h"

#include <QRect>

class CChildFrame : public plat::ui::MdiChildFrame {
public:
    explicit CChildFrame(QWidget* parent = nullptr);

protected:
    QRect m_Rect;  // for the subclasses' palette placement
};
