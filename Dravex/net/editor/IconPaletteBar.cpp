/*
 * Lays the palette's entries out as a grid of cells and turns a press on one into a drag. An
 * entry's index ties everything together: position, button id, type id and picture are computed or
 * looked up from it, and EntryIndexAt goes back from a point to the index. The base class decides
 * when the palette opens and closes; OnOpening then picks pictures for the connected logger and
 * shows the buttons, and OnClosing hides them. Moves of the main window arrive through an event
 * filter and carry a floating palette along.
 */
#include "IconPaletteBar.h"

#include "PaletteCell.h"
#include "PaletteFactory.h"
#include "PictureBitmaps.h"

#include "plat/ui/ControlId.h"

#include <QDrag>
#include <QEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>
#include <utility>

// The button and picture arrays are sized by the first count while the loops run to the second, so
// a difference would index past the arrays.
static_assert(CIconPaletteBar::kEntryCount == kPaletteEntryCount);

namespace {

// Where the bar first floats, from the main window's top-left corner.
constexpr QPoint kFloatOffset(14, 79);
// A main window that jumps this far was minimised, not moved.
constexpr int kMinimisedJump = 12000;

QPixmap EntryPixmap(int picture)
{
    QPixmap pixmap(CIconPaletteBar::kCellSize, CIconPaletteBar::kCellSize);
    // A new QPixmap has undefined contents; without this fill, parts the picture leaves unpainted
    // would show garbage under the cursor.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawPictureBitmap(painter, picture, pixmap.rect());
    return pixmap;
}

CPaletteCell::PaintPicture IconCellPicture(int picture)
{
    // The number is captured by value, so changing m_Shown alone does not change a button: it
    // needs SetPicture with a new function, as in OnOpening.
    return [picture](QPainter& painter, const QRect& r) { DrawPictureBitmap(painter, picture, r); };
}

}  // namespace

CIconPaletteBar::CIconPaletteBar(QWidget* parent, LoggerTypeQuery loggerType)
    : CFoldingPalette(parent, kOpenSize, QRect(10, 262, 190, 18), "NetPaletteKeepOpen"),
      m_LoggerType(std::move(loggerType)),
      m_RunDrag([](QDrag* drag) { drag->exec(Qt::CopyAction); }),
      m_MainWindow(parent ? parent->window() : nullptr)
{

    for (int n = 0; n < kPaletteEntryCount; ++n) {
        const auto i = static_cast<std::size_t>(n);
        m_Shown[i] = kFirstPaletteTypeId + n;
        m_Buttons[i] = new CPaletteCell(this, IconCellPicture(m_Shown[i]));
        plat::ui::setControlId(m_Buttons[i], kFirstButtonId + n);
        // Entry 13 lands in column 13 % 6 = 1 and row 13 / 6 = 2, so its cell starts at (64 / 2,
        // 64) = (32, 64).
        m_Buttons[i]->setGeometry(n % kColumns * kCellSize, n / kColumns * kCellSize, kCellSize, kCellSize);
        m_Buttons[i]->setToolTip(QString::fromStdString(PaletteEntryName(kFirstPaletteTypeId + n)));
        m_Buttons[i]->hide();
    }

    if (m_MainWindow) {
        // Recorded before the filter is installed, so that the first move has a position to be
        // measured from.
        m_MainWindowPos = m_MainWindow->pos();
        // Docked, it stands at the main window's edge; floating by itself, beside its corner.
        if (!GetDock())
            move(m_MainWindowPos + kFloatOffset);
        m_MainWindow->installEventFilter(this);
    }
    Settle();
}

CIconPaletteBar::~CIconPaletteBar() = default;

void CIconPaletteBar::OnOpening()
{
    // Asked anew at each opening, so a logger connected since the last one changes the pictures.
    // An empty query counts as no VU-Vaze.
    const bool vuVaze = m_LoggerType && m_LoggerType() != 0;
    for (int n = 0; n < kPaletteEntryCount; ++n) {
        const auto i = static_cast<std::size_t>(n);
        int picture = kFirstPaletteTypeId + n;
        if (vuVaze) {
            switch (picture) {
            case 10012: picture = kVuVazeEmailPicture; break;
            case 10013: picture = kVuVazeFtpPicture; break;
            case 10038: picture = kVuVazeWebPicture; break;
            default: break;
            }
        }
        m_Shown[i] = picture;
        m_Buttons[i]->SetPicture(IconCellPicture(picture));
        m_Buttons[i]->show();
    }
}

void CIconPaletteBar::OnClosing()
{
    for (CPaletteCell* button : m_Buttons)
        button->hide();
}

int CIconPaletteBar::EntryIndexAt(QPoint point)
{
    // Division truncates toward zero, so without this test x = -5 would count as column 0.
    if (point.x() < 0 || point.y() < 0)
        return -1;
    const int column = point.x() / kCellSize;
    const int row = point.y() / kCellSize;
    if (column >= kColumns || row >= kRows)
        return -1;
    const int index = row * kColumns + column;
    // 44 entries fill seven rows and two cells of the eighth. Point (40, 70) gives column 1, row
    // 2, index 13; (100, 230) gives column 3, row 7, index 45, which is no entry.
    return index < kPaletteEntryCount ? index : -1;
}

QString CIconPaletteBar::ToolTipAt(QPoint point) const
{
    // The tile covers points that belong to entries 0, 1, 6 and 7 when open, so the grid must not
    // be consulted while collapsed.
    if (IsCollapsed())
        return {};
    const int index = EntryIndexAt(point);
    return index < 0 ? QString() : QString::fromStdString(PaletteEntryName(kFirstPaletteTypeId + index));
}

QRect CIconPaletteBar::SensitiveArea() const
{
    return QRect(mapToGlobal(QPoint(0, 0)), size()).adjusted(0, -kCaptionReach, 0, 0);
}

bool CIconPaletteBar::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString text = ToolTipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            const int index = EntryIndexAt(help->pos());
            // Given this rectangle, Qt takes the tip away once the cursor leaves the cell.
            const QRect cell(index % kColumns * kCellSize, index / kColumns * kCellSize, kCellSize, kCellSize);
            QToolTip::showText(help->globalPos(), text, this, cell);
        }
        return true;
    }
    default: break;
    }
    return CFoldingPalette::event(e);
}

bool CIconPaletteBar::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_MainWindow && e->type() == QEvent::Move)
        FollowMainWindow();
    return QWidget::eventFilter(watched, e);
}

void CIconPaletteBar::FollowMainWindow()
{
    if (m_MainWindow->isMinimized())
        return;
    const QPoint now = m_MainWindow->pos();
    const QPoint offset = now - m_MainWindowPos;
    // Returns without storing the position. A window at (100, 50) that reports (-32000, -32000) is
    // ignored, and when it comes back to (100, 50) the offset is 0 and the palette stays put.
    if (std::abs(offset.x()) > kMinimisedJump || std::abs(offset.y()) > kMinimisedJump)
        return;
    // Stored even while docked; otherwise a palette undocked later would jump by all the moves
    // made meanwhile.
    m_MainWindowPos = now;
    // A docked palette moves with the main window anyway.
    if (IsDocked())
        return;
    QWidget* floating = PaletteWindow();
    const QPoint to = floating->pos() + offset;
    // Keeps the palette from going above or left of the origin: at x = 30, a move by -50 gives 0,
    // not -20.
    floating->move(std::max(to.x(), 0), std::max(to.y(), 0));
}

void CIconPaletteBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (IsCollapsed())
        DrawPictureBitmap(painter, kTilePicture, rect());
    else
        painter.fillRect(rect(), palette().window());
}

void CIconPaletteBar::mousePressEvent(QMouseEvent* e)
{
    // The tile shows no entries: a press on it drags nothing.
    if (IsCollapsed() || e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    const int index = EntryIndexAt(e->position().toPoint());
    // Set before the refusal below, so a refused entry is still the current one; a press beside
    // the entries resets it to -1.
    m_CurrentIndex = index;
    if (index < 0)
        return;
    const int type = kFirstPaletteTypeId + index;
    if (m_LoggerType && m_LoggerType() != 0 && IsRefusedByVuVaze(type)) {
        ShowVuVazeRefusal(this);
        return;
    }
    StartDrag(index);
}

void CIconPaletteBar::StartDrag(int index)
{
    auto* drag = new QDrag(this);
    // The data carries the entry's own type id even when a VU-Vaze picture is shown. QDrag takes
    // ownership of the data, hence the release.
    drag->setMimeData(MakePaletteDragData(kFirstPaletteTypeId + index).release());
    drag->setPixmap(EntryPixmap(m_Shown[static_cast<std::size_t>(index)]));
    // The new icon's top-left corner lands at the cursor: so does the picture's.
    drag->setHotSpot(QPoint(0, 0));
    // Raised around the whole run, since the default runner returns only when the drag has ended;
    // IsDragInProgress reports it to the base class meanwhile.
    m_Dragging = true;
    m_RunDrag(drag);
    m_Dragging = false;
}
