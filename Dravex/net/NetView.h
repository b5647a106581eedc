#pragma once
// The program-net editor view (workspace 1): the net document's icons and
// wires on the base view's page, edited with the selection and wire tools.
// The net's own commands (file, hardware query, delete, clipboard, connector
// selection) come on top of this.

#include "DravexView.h"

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

protected:
    // The net's logger family behind the icons, in large pale letters.
    void DrawBanner(QPainter& painter) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
