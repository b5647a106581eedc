#pragma once
// The program-net window's frame: it owns the icon palette, which floats
// beside the main window while the net window is the active one and is
// hidden while another workspace is shown, and the net window's menus,
// which the main window's menu bar shows only while the net is.

#include "ChildFrame.h"
#include "IconPaletteBar.h"

#include <QPointer>

#include <cstdint>
#include <vector>

class QMenu;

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

    // The Edit, Net and Modbus menus, put in the main window's menu bar
    // before its Window menu.
    void AddMenus();

    // A window of the main window, which deletes it with itself.
    QPointer<CIconPaletteBar> m_Palette;
    std::vector<QPointer<QMenu>> m_Menus;
    bool m_Watching = false;
};
