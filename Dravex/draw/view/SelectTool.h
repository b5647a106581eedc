#pragma once
// The selection tool: a press on an object brings it to the front and
// selects it, a drag moves the selection, a press on paper draws a rubber
// band, a press on an icon's connector starts a wire, and a double click
// opens the object's properties.

#include "EditTool.h"

class CSelectionTool : public CEditTool {
public:
    static constexpr int kModeNone = 0;
    static constexpr int kModeBand = 1;
    static constexpr int kModeMove = 2;

    static CSelectionTool& Instance();

    void OnLButtonDown(CDravexView& view, unsigned flags, QPoint point) override;
    void OnLButtonDblClk(CDravexView& view, unsigned flags, QPoint point) override;
    void OnLButtonUp(CDravexView& view, unsigned flags, QPoint point) override;
    void OnMouseMove(CDravexView& view, unsigned flags, QPoint point) override;
    void OnEditProperties(CDravexView& view) override;

    int GetMode() const { return m_Mode; }

private:
    CSelectionTool();

    int m_Mode = kModeNone;
    bool m_AutoScroll = false;
};
