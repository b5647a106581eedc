#pragma once
// The window of a display page: it owns the control palette, which the
// main window shows with the page's workspace, docked at its edge; floating,
// the palette follows the main window when it moves (WM_REFLOAT_PALETTE).

#include "ChildFrame.h"
#include "ControlPaletteBar.h"

#include <QPointer>
#include <QRect>

#include <string>


namespace plat::ui {
class View;
}

class CControlHandlingFrm : public CChildFrame {
public:
    // Where the palette first floats, from the main window's top-left corner.
    static constexpr int kFloatX = 14;
    static constexpr int kFloatY = 79;
    // A main window that jumps this far was minimised, not moved.
    static constexpr int kMinimisedJump = 12000;

    // libraryFile: what the palette's own display-library binding loads.
    explicit CControlHandlingFrm(std::string libraryFile, QWidget* parent = nullptr);
    ~CControlHandlingFrm() override;

    // At once, no delay. The palette is made at the first call, when the
    // main window it floats over is known.
    void ShowPaletteBar(bool show);
    // The view that takes the palette's drops and double clicks.
    void SetPaletteTarget(plat::ui::View* view);
    // Null until the palette is first needed.
    CControlPaletteBar* GetPaletteBar() const { return m_Palette; }

protected:
    void windowProc(plat::Message& m) override;

private:
    CControlPaletteBar* Palette();
    void FollowMainWindow();

    std::string m_LibraryFile;
    // A window of the main window, which deletes it with itself.
    QPointer<CControlPaletteBar> m_Palette;
    QRect m_MainRect;
    int m_CaptionHeight;
};
