#pragma once
// The icon palette of the net window: 44 picture buttons in cells of 32 x
// 32 pixels, six to a row. It opens docked at the main window's edge;
// floating, it rests as a 40 x 40 tile, opens when the cursor rests on it,
// and closes again once the cursor has stayed away unless "&Keep Palette
// Open" is checked (FoldingPalette.h). Pressing an entry starts a drag
// whose data names the entry's palette type id (PaletteFactory.h); the net
// view that accepts the drop makes the icon.
//
// Floating, the bar follows its parent's window when that moves. Its owner
// shows or hides it (ShowPalette) as the workspaces change; it starts
// hidden.

#include "FoldingPalette.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class CPaletteCell;
class QDrag;

class CIconPaletteBar : public CFoldingPalette {
public:
    static constexpr int kEntryCount = 44;
    static constexpr int kFirstButtonId = 830;
    static constexpr int kCellSize = 32;
    static constexpr int kColumns = 6;
    static constexpr int kRows = 8;
    static constexpr QSize kOpenSize{202, 301};
    // The sensitive area reaches this far above the bar, over its caption.
    static constexpr int kCaptionReach = 25;
    // Pictures: the collapsed tile, and those of the e-mail, FTP and web-page
    // entries while a VU-Vaze is connected.
    static constexpr int kTilePicture = 212;
    static constexpr int kVuVazeEmailPicture = 579;
    static constexpr int kVuVazeFtpPicture = 588;
    static constexpr int kVuVazeWebPicture = 589;

    // The connected logger's type byte: 0 with no logger or a full-size one,
    // non-zero for a VU-Vaze.
    using LoggerTypeQuery = std::function<std::uint8_t()>;
    // Runs a drag that is ready to go and disposes of it; the default
    // executes it (Qt then deletes it).
    using DragRunner = std::function<void(QDrag*)>;

    CIconPaletteBar(QWidget* parent, LoggerTypeQuery loggerType);
    ~CIconPaletteBar() override;

    bool IsDragging() const { return m_Dragging; }
    // The entry last pressed; -1 when none.
    int GetCurrentIndex() const { return m_CurrentIndex; }

    // The entry of a point of the bar (bar coordinates); -1 outside the entries.
    static int EntryIndexAt(QPoint point);
    // The tool-tip text of a point of the bar; empty where there is no entry.
    QString ToolTipAt(QPoint point) const;
    // The picture resource an entry's button shows.
    int GetShownPicture(int index) const { return m_Shown[static_cast<std::size_t>(index)]; }

    void SetDragRunner(DragRunner runner) { m_RunDrag = std::move(runner); }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QRect SensitiveArea() const override;
    void OnOpening() override;
    void OnClosing() override;
    bool IsDragInProgress() const override { return m_Dragging; }
    void StartDrag(int index);
    void FollowMainWindow();

    LoggerTypeQuery m_LoggerType;
    DragRunner m_RunDrag;
    QWidget* m_MainWindow;
    QPoint m_MainWindowPos;
    bool m_Dragging = false;
    int m_CurrentIndex = -1;
    std::array<CPaletteCell*, kEntryCount> m_Buttons{};
    std::array<int, kEntryCount> m_Shown{};
};
