#pragma once
// The wire tool: a drag from a connector of one icon to a connector of
// another links the two icons, the output's icon as the source. A wire the
// two connectors do not allow leaves the net as it was.

#include "EditTool.h"

class CConnector;
class CDravexIcon;
class CDravexObj;

class CWireTool : public CEditTool {
public:
    // Tool 1 is the one the program uses; tool 2 exists as well.
    static CWireTool& Instance(int toolId = kWireTool);

    void OnLButtonDown(CDravexView& view, unsigned flags, QPoint point) override;
    void OnLButtonUp(CDravexView& view, unsigned flags, QPoint point) override;
    void OnMouseMove(CDravexView& view, unsigned flags, QPoint point) override;
    void OnCancel() override;

    // Whether the target's hit connector may take a wire from the source connector.
    virtual bool CanConnect(CDravexIcon* target);
    // Links the two icons; hitCode is the target's hit code.
    virtual void Connect(CDravexIcon* target, int hitCode);
    // Ends the drag without a link; icon forgets its hit connector too.
    virtual void CancelDrag(CDravexIcon* icon);

    CDravexIcon* GetSourceIcon() const { return m_pSource; }
    CConnector* GetSourceConnector() const { return m_pSourceConnector; }

private:
    explicit CWireTool(int toolId);

    CDravexIcon* m_pSource = nullptr;
    CConnector* m_pSourceConnector = nullptr;
    bool m_AutoScroll = false;
};
