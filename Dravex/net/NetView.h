#pragma once
// The program-net editor view (workspace 1): the net document's icons and
// wires on the base view's page, edited with the selection and wire tools.
// The net's own commands (file, hardware query, delete, clipboard, connector
// selection) come on top of this.

#include "DravexView.h"

class CNetDoc;

class CNetView : public CDravexView {
public:
    explicit CNetView(QWidget* parent = nullptr);

    CNetDoc* GetDocument() const;

    bool IsNetView() const override { return true; }
    void onInitialUpdate() override;
    // The view's frame became the active one: clicks go to the selection tool.
    void OnActivateView();

protected:
    // The net's logger family behind the icons, in large pale letters.
    void DrawBanner(QPainter& painter) override;

private:
    bool m_ActivationWatched = false;
};
