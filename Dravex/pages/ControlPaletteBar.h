#pragma once
// The control palette of a page window: 25 picture buttons of 32 x 32
// pixels, five to a row, one per kind of display control (positions 23 and
// 24 are none). It opens docked at the main window's edge; floating, it
// rests as a 40 x 40 tile, opens when the cursor rests on it and folds away
// once the cursor has stayed away, unless "&Keep Palette Open" is ticked
// (FoldingPalette.h). Dragging a button onto the target page
// view adds that control where it is dropped (the view takes the drop,
// ReadControlDrop); double-clicking one adds it at its own place.
//
// The pictures come from the display library, through a binding of the
// bar's own; without it the buttons show pictures of our own drawing.

#include <QPointer>
#include <QSize>
#include <QString>

#include "FoldingPalette.h"
#include "plat/ui/View.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class CControlLibrary;
class CPaletteCell;
class QDrag;
class QMimeData;

// The data of a palette drag: the palette position.
std::unique_ptr<QMimeData> MakeControlDragData(int position);
// True, with the position, for data of a palette drag.
bool ReadControlDrop(const QMimeData* data, int& position);

class CControlPaletteBar : public CFoldingPalette {
public:
    static constexpr int kPositions = 25;
    static constexpr int kFirstButtonId = 830;
    static constexpr int kCellSize = 32;
    static constexpr int kColumns = 5;
    static constexpr QSize kOpenSize{170, 204};

    using DragRunner = std::function<void(QDrag*)>;

    // parent: the main window the bar floats over. libraryFile: what the
    // bar's own binding loads.
    explicit CControlPaletteBar(QWidget* parent, const std::string& libraryFile);
    ~CControlPaletteBar() override;

    // Marks the bar collapsed, binds its library with the bar's window, and
    // opens it in its dock or folds it when it floats.
    void Initialize();
    void SetTargetView(plat::ui::View* view) { m_Target = view; }
    plat::ui::View* GetTargetView() const { return m_Target; }

    bool IsDragging() const { return m_Dragging; }
    int GetDragIndex() const { return m_DragIndex; }
    // What TSControls says it knows; 0 without the library.
    int GetMaxKnownControls() const { return m_MaxKnownControls; }
    bool HasLibraryPictures() const { return m_BitmapsLoaded; }

    // The palette position of a point of the bar; -1 outside the positions
    // that hold a control.
    static int PositionAt(QPoint point);
    // The tool-tip name of a position; empty for 23 and 24.
    static QString PositionName(int position);

    void SetDragRunner(DragRunner runner) { m_RunDrag = std::move(runner); }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void OnOpening() override;
    void OnClosing() override;
    bool IsDragInProgress() const override { return m_Dragging; }
    void LoadLibraryPictures();
    void StartDrag(int position);

    std::string m_LibraryFile;
    std::unique_ptr<CControlLibrary> m_pLibrary;
    int m_MaxKnownControls = 0;
    bool m_BitmapsLoaded = false;
    QPointer<plat::ui::View> m_Target;
    std::array<CPaletteCell*, kPositions> m_Buttons{};
    bool m_Dragging = false;
    int m_DragIndex = -1;
    QPoint m_PressPoint;
    DragRunner m_RunDrag;
};
