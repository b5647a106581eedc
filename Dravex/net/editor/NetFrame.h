#pragma once
// The program-net window's frame: it owns the icon palette, which docks at
// the main window's edge (or floats beside it) while the net window is the
// active one and is hidden while another workspace is shown. The net
// window's menus are in the main menu (NetEditorMenus.h).

#include "ChildFrame.h"
#include "IconPaletteBar.h"

#include <QPointer>

#include <cstdint>

class CNetFrm : public CChildFrame {
public:
    explicit CNetFrm(QWidget* parent = nullptr);
    ~CNetFrm() override;

    // Null until the frame first became active in a main window.
    CIconPaletteBar* GetPalette() const { return m_Palette; }

private:
    // The active child of the main window changed: the palette shows with
    // this frame only. It is made at the first activation, when the main
    // window it floats beside is known.
    void OnChildActivated(QMdiSubWindow* active);

    // The connected logger's type byte; 0 without a connection.
    std::uint8_t ConnectedLoggerType() const;

    // A window of the main window, which deletes it with itself.
    QPointer<CIconPaletteBar> m_Palette;
    bool m_Watching = false;
};
