#pragma once
// A picture element of the logger communications view: a bitmap resource at
// a home rectangle, with the command a double click or a drop runs.

#include "DravexObj.h"

class CDravexCtrl : public CDravexObj {
public:
    // framed: drawn with a frame, and can be dragged. dropTarget: other
    // elements can be dropped on it.
    CDravexCtrl(std::uint8_t flagA, std::uint8_t flagB, bool framed, std::uint8_t dropTarget, int bitmapId,
                int commandId, const CRect& home);

    void Draw(QPainter& painter) override;
    void MoveHandleTo(int handle, CPoint point, IObjectView* view) override;
    ObjCursor GetHandleCursor(int handle) const override;
    bool Intersects(const CRect& rect) const override;
    // Back to the home rectangle.
    virtual void RestorePosition(IObjectView* view);

    int GetCommandId() const { return m_CommandId; }
    std::uint8_t GetStyle() const { return m_DropTarget; }
    int GetBitmapId() const { return m_BitmapId; }
    const CRect& GetHomeRect() const { return m_Home; }
    void SetAltBitmap(int bitmapId) { m_AltBitmapId = bitmapId; }
    void SetAltBitmapEnabled(bool enabled) { m_AltBitmapEnabled = enabled; }
    // The bitmap drawn now: the alternate one when it is enabled and set.
    int GetShownBitmap() const { return m_AltBitmapEnabled && m_AltBitmapId != 0 ? m_AltBitmapId : m_BitmapId; }

private:
    int m_BitmapId;
    CRect m_Home;
    std::uint8_t m_DropTarget;
    int m_CommandId;
    [[maybe_unused]] std::uint8_t m_FlagA;  // kept as given; nothing reads them
    [[maybe_unused]] std::uint8_t m_FlagB;
    int m_AltBitmapId = 0;
    bool m_AltBitmapEnabled = false;
};
