/*
 * Makes the control palette when it is first needed and keeps it beside the main window. Palette()
 * builds it once, while FollowMainWindow shifts a floating one by the distance the main window
 * moved since m_MainRect was last stored. m_Palette turns null if the main window deletes the
 * palette first.
 */
#include "ControlHandlingFrm.h"

#include "ControlPaletteBar.h"
#include "FrameMessages.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>
#include <cstdlib>
#include <utility>

CControlHandlingFrm::CControlHandlingFrm(std::string libraryFile, QWidget* parent)
    : CChildFrame(parent),
      m_LibraryFile(std::move(libraryFile)),
      m_CaptionHeight(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight))
{
}

CControlHandlingFrm::~CControlHandlingFrm()
{
    if (m_Palette)
        delete m_Palette->PaletteWindow();
}

CControlPaletteBar* CControlHandlingFrm::Palette()
{
    if (m_Palette)
        return m_Palette;
    // Outside a main window (a frame on its own) the palette floats by itself.
    QWidget* main = window() != this ? window() : nullptr;
    m_Palette = new CControlPaletteBar(main, m_LibraryFile);
    m_Palette->ShowPalette(false);
    if (main) {
        m_MainRect = main->frameGeometry();
        // Docked, it stands at the main window's edge; floating by itself, beside its corner.
        if (!m_Palette->GetDock())
            m_Palette->move(m_MainRect.topLeft() + QPoint(kFloatX, kFloatY));
    }
    m_Palette->Initialize();
    m_Palette->ShowPalette(false);
    return m_Palette;
}

void CControlHandlingFrm::ShowPaletteBar(bool show)
{
    // Hiding a palette that was never made does not make one.
    if (show || m_Palette)
        Palette()->ShowPalette(show);
}

void CControlHandlingFrm::SetPaletteTarget(plat::ui::View* view)
{
    Palette()->SetTargetView(view);
}

void CControlHandlingFrm::windowProc(plat::Message& m)
{
    if (m.message == WM_REFLOAT_PALETTE)
        FollowMainWindow();
}

void CControlHandlingFrm::FollowMainWindow()
{
    QWidget* main = window() != this ? window() : nullptr;
    if (!main || !m_Palette)
        return;
    const QRect now = main->frameGeometry();
    const QPoint shift = now.topLeft() - m_MainRect.topLeft();
    // Returning before m_MainRect is stored keeps the last real position, so the jump back is
    // measured from there and the palette stays put.
    if (std::abs(shift.x()) > kMinimisedJump || std::abs(shift.y()) > kMinimisedJump)
        return;
    m_MainRect = now;
    // A docked palette moves with the main window anyway.
    if (m_Palette->IsDocked())
        return;
    QWidget* floating = m_Palette->PaletteWindow();
    const QPoint to = floating->pos() + shift;
    // The floor keeps the palette's caption within reach: a move to (-40, 5) with a caption of 24
    // ends at (2, 26).
    floating->move(std::max(to.x(), 2), std::max(to.y(), m_CaptionHeight + 2));
}
