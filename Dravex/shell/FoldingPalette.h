#pragma once
// A palette beside a main window. In the program's main window it opens
// docked at the window's right edge, where it covers nothing of the
// windows it serves, and stays open there; a drag of its caption floats it
// (and back onto an edge docks it again), as a double click on the caption
// does. Floating (also where there is no main window to dock in), it
// rests as a 40 x 40 tile, opens when the cursor rests on it and folds
// away once the cursor has stayed away, unless its "&Keep Palette Open" box
// is ticked (kept in the program's settings file). The net window's icon
// palette and the page windows' control palette build on it; a palette
// shows and hides its own buttons as it opens and folds.

#include <QRect>
#include <QSize>
#include <QWidget>

class QCheckBox;
class QDockWidget;

namespace plat::ui {
class ClockTimer;
}

class CFoldingPalette : public QWidget {
public:
    static constexpr int kKeepOpenId = 3737;
    static constexpr QSize kCollapsedSize{40, 40};
    static constexpr int kHoverTimerMs = 50;
    static constexpr int kOpenTimerMs = 250;
    // The cursor opens the palette after resting this many hover ticks on it...
    static constexpr int kHoverTicksToOpen = 4;
    // ...and folds it once the open ticks with the cursor away pass this count.
    static constexpr int kAwayTicksToClose = 7;

    // The height of the caption a docked or floating palette is dragged by.
    static constexpr int kCaptionHeight = 12;

    // parent: the main window (a QMainWindow: the palette docks in it; any
    // other window: the palette floats over it by itself). openSize: the
    // open palette; keepOpenRect: where its box sits; keepOpenKey: the
    // box's entry in [Dravex2] of the settings file.
    CFoldingPalette(QWidget* parent, QSize openSize, QRect keepOpenRect, const char* keepOpenKey);
    ~CFoldingPalette() override;

    void OpenPalette();
    // Nothing while "&Keep Palette Open" is ticked or the palette is docked.
    void ClosePalette();
    bool IsCollapsed() const { return m_Collapsed; }
    bool IsHovering() const { return m_Hovering; }

    // Shows or hides the palette at once (with its dock).
    void ShowPalette(bool show);
    // In its dock at the main window's edge (not floating).
    bool IsDocked() const;
    // The dock the palette lives in; null where it floats by itself.
    QDockWidget* GetDock() const { return m_pDock; }
    // The window that moves when the palette floats: its dock, or itself.
    // Deleting it deletes the palette.
    QWidget* PaletteWindow();

protected:
    // The cursor moves over the palette: a folded one starts counting.
    bool event(QEvent* e) override;
    // Where the cursor counts as on the palette; the palette itself (with
    // its dock's caption) unless a kind reaches further.
    virtual QRect SensitiveArea() const;
    virtual void OnOpening() {}
    virtual void OnClosing() {}
    // While a drag that began on the palette runs, the palette stays open
    // wherever the cursor goes: folding it under the drag would lose the drop.
    virtual bool IsDragInProgress() const { return false; }
    // Folded in name only, as the palette starts.
    void MarkCollapsed() { m_Collapsed = true; }
    // Once the palette is made: open in its dock, folded when it floats.
    void Settle();

private:
    bool CursorInArea() const;
    void OnHoverTimer();
    void OnOpenTimer();
    void StopHovering();
    // The dock was floated or docked.
    void OnDockChanged(bool floating);

    QSize m_OpenSize;
    QRect m_KeepOpenRect;
    const char* m_KeepOpenKey;
    plat::ui::ClockTimer* m_OpenTimer;   // timer 1: the open palette watches the cursor
    plat::ui::ClockTimer* m_HoverTimer;  // timer 2: the cursor rests on the tile
    int m_HoverCount = 0;
    bool m_Hovering = false;
    bool m_Collapsed = true;
    QCheckBox* m_KeepOpen = nullptr;  // only while the palette is open
    QDockWidget* m_pDock = nullptr;   // in a main window; it owns the palette
};
