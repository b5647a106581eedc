#pragma once
// The program-net editor view (workspace 1): the net document's icons and
// wires on the base view's page, edited with the selection and wire tools.
// The net's own commands (file, hardware query, delete, clipboard, connector
// selection) come on top of this.

#include "DravexView.h"
#include "NetClipboard.h"

#include <vector>

class CDravexIcon;
class CNetDoc;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

class CNetView : public CDravexView {
public:
    explicit CNetView(QWidget* parent = nullptr);

    CNetDoc* GetDocument() const;

    bool IsNetView() const override { return true; }
    // Clicks go to the selection tool. The tool changes with the activation
    // only: the workspaces are all made at start, and the communications
    // window keeps its picture tool.
    void OnActivateView() override;

    // A palette entry dropped at point (document coordinates): its icon is
    // added in front; the first icon of an empty net brings the warning
    // that the logger's hardware should be polled first.
    void CreateIconOfType(int paletteTypeId, CPoint point);

    // --- wire ends selected for deletion, drawn highlighted
    void SelectConnector(CConnector* connector) override;
    void DeselectConnector(CConnector* connector);
    void ClearConnectorSelection() override;
    // The selected wire ends whose icons are still in the net.
    std::vector<CConnector*> GetConnectorSelection();

    // --- delete, cut, copy and paste of icons, through the view's own buffer
    // The selected wire ends lose their wires, then the selected icons go
    // but the permanent ones (the global and hardware icons).
    void OnEditClear() override;
    void OnEditCopy() override;
    void OnEditCut() override;
    void OnEditPaste() override;
    CNetClipboard& GetClipboard() { return m_Clipboard; }

protected:
    // The net's logger family behind the icons, in large pale letters.
    void DrawBanner(QPainter& painter) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Esc also lets go of the selected wire ends.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A wire end lives as long as its icon: the icon is kept to tell
    // whether the end is still there after icons left the net.
    struct SelectedConnector {
        CConnector* connector;
        const CDravexIcon* icon;
    };
    const CDravexIcon* FindConnectorIcon(const CConnector* connector) const;
    void DropDeadConnectors();
    // Marks the net changed and repaints every view of it.
    void NetChanged();

    std::vector<SelectedConnector> m_ConnectorSelection;
    CNetClipboard m_Clipboard;
};
