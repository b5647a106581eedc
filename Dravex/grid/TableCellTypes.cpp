/*
 * Draws and runs four cell types: a check box, side arrows, a drop list and a push button. They
 * use the base class to paint borders, backgrounds and text, and add their own marks. A type
 * object can serve many cells, so it remembers which cell is pressed or has its list open, and
 * drawing compares against that. Changes to a cell follow one pattern: read it from the grid,
 * check that it may be changed, store it with SetCell, redraw it and report through NotifyGrid.
 * The drop list's popup hands its choice back to the type, and its closing depends on the keyboard
 * focus.
 */
#include "TableCellTypes.h"

#include "ColorRef.h"
#include "TableGrid.h"
#include "TableGridColors.h"
#include "TableGridPaletteColors.h"
#include "TableGridInput.h"

#include "plat/ui/ControlId.h"

#include <QApplication>
#include <QBitmap>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

int standardTypeExtra(const CTableCell& cell)
{
    return cell.IsPropertySet(CELLPROP_CELLTYPEEX) ? cell.GetCellTypeEx() : 0;
}

QColor standardSysColor(int index)
{
    return FromColorRef(GetTableGridSysColor(index));
}

// The back colour of a cell: highlighted when selected, or current where
// the sheet highlights the current cell.
std::uint32_t standardBackColor(CTableGrid* grid, CTableCell& cell, int selected, int current)
{
    const CTableGridSheetInfo* sheet = grid != nullptr ? grid->GetSheet() : nullptr;
    const bool highlighted =
        selected != 0 || (current != 0 && sheet != nullptr && (sheet->m_CurrentCellMode & 2) != 0);
    return highlighted ? cell.GetHighlightBackColor() : cell.GetBackColor();
}

// The same test as in standardBackColor; the two must agree, or the check box frame would be white
// on a plain background.
bool standardHighlighted(CTableGrid* grid, int selected, int current)
{
    const CTableGridSheetInfo* sheet = grid != nullptr ? grid->GetSheet() : nullptr;
    return selected != 0 || (current != 0 && sheet != nullptr && (sheet->m_CurrentCellMode & 2) != 0);
}

// A small solid triangle of 1-pixel lines: columns of 7, 5, 3 and 1
// pixels, 4 wide, pointing right or left from x.
void standardDrawArrow(QPainter& painter, int x, int centreY, bool right, const QColor& color)
{
    // The tallest line is at the flat side: pointing right from x 10 it stands in column 10 and
    // the tip in 13, pointing left it is the other way round.
    for (int i = 0; i < 4; ++i) {
        const int half = 3 - i;
        const int column = right ? x + i : x + 3 - i;
        painter.fillRect(QRect(column, centreY - half, 1, 2 * half + 1), color);
    }
}

// Right to left the list is mirrored, its bar on the left and its choices
// at the right, but the choices read left to right as the cells do: "-5"
// never turns into "5-".
class CTableDropListChoices : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class fills the option first, direction included. Once the direction is set to left
    // to right Qt no longer flips the alignment, so the right side must be asked for outright.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->direction == Qt::RightToLeft) {
            option->direction = Qt::LeftToRight;
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    }
};

}  // namespace

// --- check box ---

CTableCheckBoxType::CTableCheckBoxType()
{
    // The value is changed by clicks and the space key, not by typing into an editor.
    m_CanEdit = 0;
    m_CanOverflow = 0;
    makePens();
}

// Keeps the system colours in pens and a pattern so that drawing need not look them up. They go
// stale when the system colours change, which is why OnSystemColorChange calls this again.
void CTableCheckBoxType::makePens()
{
    m_ShadowPen = QPen(standardSysColor(COLOR_BTNSHADOW), 1);
    m_LightPen = QPen(FromColorRef(0xE1E1E1), 1);
    m_FacePen = QPen(standardSysColor(COLOR_BTNFACE), 1);
    // A fine checkerboard of the face and highlight colours, rows 0x55 and
    // 0xAA.
    QImage pattern(8, 8, QImage::Format_RGB32);
    const QRgb face = standardSysColor(COLOR_BTNFACE).rgb();
    const QRgb highlight = standardSysColor(COLOR_BTNHIGHLIGHT).rgb();
    for (int y = 0; y < 8; ++y) {
        // The highest bit is the leftmost pixel: 0x55 gives highlight, face, highlight and so on,
        // and 0xAA the reverse, so the colours alternate in both directions.
        const int bits = (y % 2) == 0 ? 0x55 : 0xAA;
        for (int x = 0; x < 8; ++x)
            pattern.setPixel(x, y, (bits & (0x80 >> x)) != 0 ? face : highlight);
    }
    m_Pattern = pattern;
}

int CTableCheckBoxType::OnSystemColorChange()
{
    makePens();
    return 0;
}

QString CTableCheckBoxType::GetName() const
{
    return QStringLiteral("CheckBox");
}

std::array<std::uint8_t, 16> CTableCheckBoxType::GetTypeId() const
{
    // {93AAB8D0-F749-11D0-9C7F-0080C83F712F}
    return {0xD0, 0xB8, 0xAA, 0x93, 0x49, 0xF7, 0xD0, 0x11, 0x9C, 0x7F, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F};
}

// Drawing and hit testing both use this rectangle, so a click counts exactly where the box is
// placed. A cell 20 high gives a box of 12 with 4 above it. At a height of 6 or less the rectangle
// is empty and contains no point.
QRect CTableCheckBoxType::BoxRect(const QRect& rect, const CTableCell& cell) const
{
    const int extra = standardTypeExtra(cell);
    const int size = std::min(12, rect.height() - 6);
    if (size <= 0)
        return QRect();
    const int margin = (rect.height() - size) / 2;
    int x = rect.left() + 3;
    int y = rect.top() + margin;
    // The alignment moves the box only when it stands alone; with a label it stays at the left and
    // the label follows it.
    if (extra & CHECKBOX_BOXONLY) {
        const int alignment = cell.IsPropertySet(CELLPROP_ALIGNMENT) ? cell.GetAlignment() : 0;
        if (alignment & CELLALIGN_CENTER)
            x = rect.left() + rect.width() / 2 - size / 2;
        else if (alignment & CELLALIGN_RIGHT)
            x = rect.left() + rect.width() - size - 6;
        if (alignment & 8)
            y = rect.top() + 3;
        else if (alignment & CELLALIGN_BOTTOM)
            y = rect.top() + rect.height() - size - 6;
    }
    // The ring is one pixel wider than high, 13 x 12 at full size.
    const int width = (extra & CHECKBOX_ROUND) ? size + 1 : size;
    return QRect(x, y, width, size);
}

// Adds one and wraps round: with two states 0, 1, 0, with three 0, 1, 2, 0. A cell without a
// usable number counts as 0 and so turns to 1; a fraction is cut off first, so 1.7 counts as 1.
int CTableCheckBoxType::NextValue(const CTableCell& cell, int extra)
{
    double value = 0;
    // The range is checked before the cast because converting a double that does not fit an int is
    // undefined.
    if (cell.GetNumber(value) != 0 || !std::isfinite(value) ||
        value < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        value > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        value = 0;
    // Widened before adding, so that the largest 32-bit value does not overflow.
    const long long turned = static_cast<long long>(static_cast<std::int32_t>(value)) + 1;
    const int states = (extra & CHECKBOX_THREESTATE) ? 3 : 2;
    // A negative value turns into range as well.
    return static_cast<int>(((turned % states) + states) % states);
}

// Expects m_Cell to be freshly read and m_Grid to be set, which both callers see to. reportFirst
// decides whether the grid hears of the new value before the cell is redrawn, as for a click, or
// after it, as for the space key. The value is stored before either step.
int CTableCheckBoxType::turn(int column, int row, bool reportFirst)
{
    const int value = NextValue(m_Cell, standardTypeExtra(m_Cell));
    m_Cell.SetNumber(value);
    m_Grid->SetCell(column, row, m_Cell);
    if (reportFirst) {
        NotifyGrid(GetID(), column, row, CELLTYPEMSG_CHECKCHANGED, value);
        m_Grid->RedrawCell(column, row);
    } else {
        m_Grid->RedrawCell(column, row);
        NotifyGrid(GetID(), column, row, CELLTYPEMSG_CHECKCHANGED, value);
    }
    return 1;
}

int CTableCheckBoxType::OnLeftButton(int column, int row, int down, const QRect& rect, const QPoint& point)
{
    if (m_Grid == nullptr)
        return 0;
    // m_Cell is used again for each click and key, so it is emptied before the cell is read into
    // it.
    m_Cell.ClearAll();
    m_Grid->GetCell(column, row, m_Cell);
    if (m_Cell.GetReadOnly() != 0 || (standardTypeExtra(m_Cell) & CHECKBOX_DISABLED) || down == 0)
        return 0;
    if (!BoxRect(rect, m_Cell).contains(point))
        return 0;
    return turn(column, row, true);
}

// The second press of a double click counts as a press of its own, so quick clicking turns the box
// each time.
int CTableCheckBoxType::OnDoubleClick(int column, int row, const QRect& rect, const QPoint& point)
{
    return OnLeftButton(column, row, 1, rect, point);
}

int CTableCheckBoxType::OnCharTyped(int column, int row, int& character)
{
    // 32 is the space character; other characters are left alone.
    if (m_Grid == nullptr || character != 32)
        return 0;
    m_Cell.ClearAll();
    m_Grid->GetCell(column, row, m_Cell);
    if (m_Cell.GetReadOnly() != 0 || (standardTypeExtra(m_Cell) & CHECKBOX_DISABLED))
        return 0;
    return turn(column, row, false);
}

// Paints border and background, then the box on an image of its own, then the label beside it
// unless the box stands alone.
int CTableCheckBoxType::OnDraw(QPainter& painter, const QRect& rect, int column, int row, CTableCell& cell,
                               int selected, int current)
{
    const int extra = standardTypeExtra(cell);
    QRect inner;
    DrawBorder(painter, rect, inner, cell);
    DrawBackground(painter, inner, standardBackColor(m_Grid, cell, selected, current), row, column, &cell,
                   current, selected);
    const bool highlighted = standardHighlighted(m_Grid, selected, current);
    const QRect box = BoxRect(rect, cell);
    double number = 0;
    if (cell.GetNumber(number) != 0 || !std::isfinite(number))
        number = 0;
    // Clamped before the cast so that a huge number cannot overflow. Values 1 and 2 have a mark; 7
    // becomes 3 and -4 becomes -1, which both draw an empty box.
    const int value = static_cast<int>(std::clamp(number, -1.0, 3.0));
    if (box.height() > 5) {
        // The box is drawn on an image at the device's resolution: a
        // mirrored painter turns an image pixel for pixel, where it would
        // round the tick's slants and shade the ring its own way.
        const QTransform device = painter.deviceTransform();
        // A mirrored painter has a negative m11, hence the absolute values. At a scale of 2 a 12 x
        // 12 box gets an image of 24 x 24 pixels, which the device pixel ratio lets the code below
        // address as 12 x 12.
        const qreal scale = std::max({std::abs(device.m11()), std::abs(device.m22()), 1.0});
        QImage image((QSizeF(box.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter canvas(&image);
        // From here on the canvas takes the cell's coordinates, the same as those of box.
        canvas.translate(-box.left(), -box.top());
        const int l = box.left();
        const int t = box.top();
        const int r = box.left() + box.width() - 1;
        const int b = box.top() + box.height() - 1;
        const QColor frame = highlighted ? QColor(Qt::white) : QColor(Qt::black);
        const bool round = (extra & CHECKBOX_ROUND) != 0;
        // The checkerboard stands for the third state of a square box and for a read-only cell of
        // either shape.
        if ((value == 2 && !round) || cell.GetReadOnly() != 0) {
            // The checkerboard keeps to the cell area's pixels, as a brush
            // on the area would.
            QImage pattern(box.size(), QImage::Format_RGB32);
            // The pattern is looked up by position in the cell area, not in the box, so its phase
            // does not depend on where the box begins. & 7 also gives 0 to 7 for negative
            // positions.
            for (int y = 0; y < box.height(); ++y)
                for (int x = 0; x < box.width(); ++x)
                    pattern.setPixel(x, y, m_Pattern.pixel((box.left() + x) & 7, (box.top() + y) & 7));
            canvas.drawImage(box.topLeft(), pattern);
        }
        if (round) {
            canvas.setRenderHint(QPainter::Antialiasing, true);
            canvas.setPen(QPen(frame, 1));
            // Half a pixel in on each side puts the middle of the pen on pixel centres, so the
            // ring is not cut off at the image's edge.
            canvas.drawEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
            canvas.setRenderHint(QPainter::Antialiasing, false);
        } else if (extra & (CHECKBOX_SUNKEN | CHECKBOX_RAISED)) {
            // Two rings, one inside the other, make the edge. Sunken wins if both bits are set.
            // The lower colours are drawn after the upper ones and take the shared corners.
            const bool sunken = (extra & CHECKBOX_SUNKEN) != 0;
            const QColor outerUpper = sunken ? m_ShadowPen.color() : m_LightPen.color();
            const QColor outerLower = sunken ? m_LightPen.color() : QColor(Qt::black);
            const QColor innerUpper = sunken ? QColor(Qt::black) : m_FacePen.color();
            const QColor innerLower = sunken ? m_FacePen.color() : m_ShadowPen.color();
            canvas.fillRect(QRect(l, t, box.width(), 1), outerUpper);
            canvas.fillRect(QRect(l, t, 1, box.height()), outerUpper);
            canvas.fillRect(QRect(l, b, box.width(), 1), outerLower);
            canvas.fillRect(QRect(r, t, 1, box.height()), outerLower);
            canvas.fillRect(QRect(l + 1, t + 1, box.width() - 2, 1), innerUpper);
            canvas.fillRect(QRect(l + 1, t + 1, 1, box.height() - 2), innerUpper);
            canvas.fillRect(QRect(l + 1, b - 1, box.width() - 2, 1), innerLower);
            canvas.fillRect(QRect(r - 1, t + 1, 1, box.height() - 2), innerLower);
        } else {
            canvas.setPen(QPen(frame, 1));
            // A rectangle drawn with a 1 pixel pen covers one pixel more than its width and
            // height, hence the - 1.
            canvas.drawRect(QRect(l, t, box.width() - 1, box.height() - 1));
        }
        if (value == 1 || value == 2) {
            const QColor mark = value == 2 ? m_ShadowPen.color() : frame;
            canvas.setPen(QPen(mark, 1));
            // Boxes higher than 9 get marks of three strokes side by side or a dot of 5 x 5;
            // smaller ones get a single stroke or a dot of 3 x 3.
            const bool big = box.height() > 9;
            const int cx = l + box.width() / 2;
            const int cy = t + box.height() / 2;
            if (round) {
                const int dot = big ? 2 : 1;
                canvas.fillRect(QRect(cx - dot, cy - dot, 2 * dot + 1, 2 * dot + 1), mark);
            } else if (extra & CHECKBOX_TICK) {
                // The strokes lie one above the other. In a 12 x 12 box at 0, 0 the middle one
                // runs from 3, 5 down to 5, 8 and up to 9, 3.
                for (int d = big ? -1 : 0; d <= (big ? 1 : 0); ++d) {
                    canvas.drawLine(l + 3, cy + d - 1, cx - 1, b - 3 + d);
                    canvas.drawLine(cx - 1, b - 3 + d, r - 2, t + 3 + d);
                }
            } else {
                // The cross is thickened sideways. In the same box its middle strokes join 3, 3 to
                // 8, 8 and 3, 8 to 8, 3.
                for (int d = big ? -1 : 0; d <= (big ? 1 : 0); ++d) {
                    canvas.drawLine(l + 3 + d, t + 3, r - 3 + d, b - 3);
                    canvas.drawLine(l + 3 + d, b - 3, r - 3 + d, t + 3);
                }
            }
        }
        // The canvas must let go of the image before the image is drawn.
        canvas.end();
        painter.drawImage(QRectF(box), image);
    }
    if ((extra & CHECKBOX_BOXONLY) == 0) {
        QRect label = inner;
        // The box begins 3 pixels in, so + 6 leaves 3 pixels after it: a box 12 wide covers 3 to
        // 14 and the label starts at 18.
        label.setLeft(rect.left() + std::max(0, box.width()) + 6);
        // DrawText shows the cell's label instead of its number while this flag is set. It is
        // cleared straight after, since the flag belongs to the type and not to the cell.
        SetDrawLabel(1);
        DrawText(painter, label, 0, column, row, cell, selected, current);
        SetDrawLabel(0);
    }
    return 0;
}

// The 18 is room for a box of 12 and 6 pixels around it. A label 40 wide and 14 high adds 6 more,
// giving 64 x 16.
int CTableCheckBoxType::GetBestSize(QPainter& painter, QSize& size, CTableCell& cell)
{
    QSize label(0, 0);
    if ((standardTypeExtra(cell) & CHECKBOX_BOXONLY) == 0) {
        const QString* text = cell.GetLabelText();
        if (text != nullptr && !text->isEmpty()) {
            const QFont& font = cell.GetFont() != nullptr ? *cell.GetFont() : painter.font();
            const QFontMetrics metrics(font);
            label = QSize(metrics.horizontalAdvance(*text) + 6, metrics.height());
        }
    }
    size = QSize(label.width() + 18, label.height() + 2);
    return 0;
}

// --- side arrows ---

CTableArrowType::CTableArrowType()
{
    m_CanEdit = 0;
}

QString CTableArrowType::GetName() const
{
    return QStringLiteral("Side Arrows");
}

std::array<std::uint8_t, 16> CTableArrowType::GetTypeId() const
{
    // {F5C12593-D930-11D5-9B36-0050BAD44BCD}
    return {0x93, 0x25, 0xC1, 0xF5, 0x30, 0xD9, 0xD5, 0x11, 0x9B, 0x36, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD};
}

int CTableArrowType::OnDraw(QPainter& painter, const QRect& rect, int column, int row, CTableCell& cell,
                            int selected, int current)
{
    QRect inner;
    DrawBorder(painter, rect, inner, cell);
    DrawBackground(painter, inner, standardBackColor(m_Grid, cell, selected, current), row, column, &cell,
                   current, selected);
    // Such a narrow cell has no room for an arrow 4 pixels wide.
    if (rect.width() <= 3)
        return 0;
    // A cell whose extra bits were not set at all points right.
    const int extra = cell.IsPropertySet(CELLPROP_CELLTYPEEX) ? cell.GetCellTypeEx() : ARROW_RIGHT;
    const QColor color = FromColorRef(cell.GetTextColor());
    const int cx = rect.left() + rect.width() / 2;
    const int cy = rect.top() + rect.height() / 2;
    // The double arrows are tested first and win over a single one. The two right ones take
    // columns cx - 4 to cx - 1 and cx + 1 to cx + 4, with cx as the gap between them.
    if (extra & ARROW_DOUBLERIGHT) {
        standardDrawArrow(painter, cx - 4, cy, true, color);
        standardDrawArrow(painter, cx + 1, cy, true, color);
    } else if (extra & ARROW_DOUBLELEFT) {
        standardDrawArrow(painter, cx - 5, cy, false, color);
        standardDrawArrow(painter, cx, cy, false, color);
    } else if (extra & ARROW_LEFT) {
        standardDrawArrow(painter, cx - 2, cy, false, color);
    } else {
        standardDrawArrow(painter, cx - 2, cy, true, color);
    }
    return 0;
}

// Sets the width alone; the height stays as the caller passed it in.
int CTableArrowType::GetBestSize(QPainter&, QSize& size, CTableCell& cell)
{
    const int extra = standardTypeExtra(cell);
    size.setWidth((extra & (ARROW_DOUBLERIGHT | ARROW_DOUBLELEFT)) ? 14 : 10);
    return 0;
}

// --- drop list ---

CTableDropListBox::CTableDropListBox(CTableDropListType* type, QWidget* parent) : QListWidget(parent), m_Type(type)
{
    plat::ui::setControlId(this, 123);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Holds because showList gives every item the same size hint.
    setUniformItemSizes(true);
    // The list must be able to take the focus, since losing it is what closes the list.
    setFocusPolicy(Qt::StrongFocus);
    setItemDelegate(new CTableDropListChoices(this));
}

// Marks the list as shown and forgets an earlier choice, so a closing without a pick is told apart
// from one with a pick.
void CTableDropListBox::focusInEvent(QFocusEvent* event)
{
    m_Shown = 1;
    m_ChoiceMade = 0;
    QListWidget::focusInEvent(event);
}

// A click elsewhere or a focus moved by code ends up here, so the list goes away without watching
// the mouse itself.
void CTableDropListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    close();
}

void CTableDropListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The row under the pointer at the release counts, not the one first pressed. A release below
    // the last choice picks nothing and leaves the list open.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        pick(index.row());
}

void CTableDropListBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The current row counts only if it is also selected; otherwise Enter just closes the
        // list.
        if (currentRow() >= 0 && currentItem() != nullptr && currentItem()->isSelected())
            pick(currentRow());
        else
            close();
        return;
    case Qt::Key_Escape: close(); return;
    default: QListWidget::keyPressEvent(event);
    }
}

bool CTableDropListBox::event(QEvent* event)
{
    // The arrows, Enter and Escape are the list's, never the dialog's.
    if (event->type() == QEvent::ShortcutOverride) {
        // An accepted override makes Qt send the key on as an ordinary key press instead of trying
        // it as a shortcut.
        event->accept();
        return true;
    }
    return QListWidget::event(event);
}

// The list does not close itself here. picked moves the focus to the cell area, the focus loss
// calls close, and close tells the type that a choice was made. m_ChoiceMade must therefore be set
// before picked is called.
void CTableDropListBox::pick(int index)
{
    if (m_Closing || index < 0 || index >= count())
        return;
    m_ChoiceMade = 1;
    m_Type->picked(index, item(index)->text());
}

// Hides the list and lets it go once its own event is over.
void CTableDropListBox::close()
{
    if (m_Closing)
        return;
    // Set before hide, because hiding a list that has the focus takes the focus away and would
    // come back in here through focusOutEvent.
    m_Closing = true;
    const bool choiceMade = m_ChoiceMade != 0;
    hide();
    // close may be running inside one of the list's own event handlers, so the object must live
    // until they are done.
    deleteLater();
    m_Type->listClosed(choiceMade);
}

CTableDropListType::CTableDropListType()
{
    m_CanOverflow = 0;
    // The style is asked here, so the application object must exist before a drop list type is
    // made.
    m_ButtonWidth = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

CTableDropListType::~CTableDropListType()
{
    // The list keeps a pointer back to this type, so it is deleted at once rather than later.
    // Deleting null is harmless.
    delete m_List.data();
}

QString CTableDropListType::GetName() const
{
    return QStringLiteral("DropList");
}

std::array<std::uint8_t, 16> CTableDropListType::GetTypeId() const
{
    // {1667A6A0-F746-11D0-9C7F-0080C83F712F}
    return {0xA0, 0xA6, 0x67, 0x16, 0x46, 0xF7, 0xD0, 0x11, 0x9C, 0x7F, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F};
}

// Each choice ends with a newline: "A\nB\n" gives A and B, while "A\nB" gives A alone. split
// returns one part even for an empty label, so there is something for removeLast to take.
QStringList CTableDropListType::Choices(const QString& label)
{
    QStringList choices = label.split(QLatin1Char('\n'));
    // What follows the last newline is no choice.
    choices.removeLast();
    return choices;
}

int CTableDropListType::AdjustEditRect(QRect& rect)
{
    // Keeps the editor off the button and off the one-pixel line to its left.
    rect.setRight(rect.right() - (m_ButtonWidth + 1));
    return 0;
}

// m_ShownCol and m_ShownRow steer this: a real cell means its list was asked for, -1 means none,
// and -2 means a list has just closed without a choice. A press on the button opens the list,
// closes it or uses up the -2 mark; a release lifts the button again.
int CTableDropListType::OnLeftButton(int column, int row, int down, const QRect& rect, const QPoint& point)
{
    if (m_Grid == nullptr)
        return 0;
    // With several cells selectable, a click with Shift or Ctrl held does not reach the button.
    if (m_Grid->GetSheet()->m_MultiSelectMode != 0 && (m_Grid->IsShiftHeld() || m_Grid->IsCtrlHeld()))
        return 1;
    const bool onButton = point.x() > rect.left() + rect.width() - m_ButtonWidth;
    if (down != 0 && onButton) {
        if (m_ShownCol == -2 && m_ShownRow == -2) {
            // The press that took the focus from the open list closed it.
            m_ShownCol = m_ShownRow = -1;
            return 1;
        }
        if (m_ShownCol == column && m_ShownRow == row) {
            m_ShownCol = m_ShownRow = -1;
            destroyList();
            return 1;
        }
        // Kept for OnMouseMove, which gets no cell rectangle.
        m_ButtonRect = QRect(rect.left() + rect.width() - m_ButtonWidth, rect.top(), m_ButtonWidth, rect.height());
        m_Pressed = 1;
        // showList reads the cell from these two, so they are set before it is called.
        m_ShownCol = column;
        m_ShownRow = row;
        m_Grid->RedrawCell(column, row);
        showList();
        return 1;
    }
    // A press beside the button uses up the mark as well, so that the next press on the button
    // opens the list.
    if (down != 0 && m_ShownCol == -2 && m_ShownRow == -2)
        m_ShownCol = m_ShownRow = -1;
    if (down == 0 && m_Pressed != 0) {
        m_Pressed = 0;
        m_Grid->RedrawCell(column, row);
        return 1;
    }
    return 0;
}

int CTableDropListType::OnDoubleClick(int column, int row, const QRect& rect, const QPoint& point)
{
    if (point.x() > rect.left() + rect.width() - m_ButtonWidth)
        return OnLeftButton(column, row, 1, rect, point);
    return 0;
}

// Key 13 opens the list by itself, key 40 when Ctrl is held. The key is set to 0 once used, so the
// caller finds nothing left to act on.
int CTableDropListType::OnKeyDown(int column, int row, int& key)
{
    if (m_Grid == nullptr)
        return 0;
    if (key == 13 || (key == 40 && m_Grid->IsCtrlHeld())) {
        m_ShownCol = column;
        m_ShownRow = row;
        showList();
        key = 0;
        return 1;
    }
    return 0;
}

// Claims character 13, whose key press has already opened the list.
int CTableDropListType::OnCharTyped(int, int, int& character)
{
    return character == 13 ? 1 : 0;
}

// While the mouse button is held the drawn button follows the pointer, up when it leaves and down
// when it returns. It is redrawn only on a change.
int CTableDropListType::OnMouseMove(int column, int row, const QPoint& point, int keyFlags)
{
    if ((keyFlags & 1) == 0)
        return 1;
    const int inside = m_ButtonRect.contains(point) ? 1 : 0;
    if (inside != m_Pressed) {
        m_Pressed = inside;
        // The cell that owns the button is redrawn, even if the pointer is over another one by
        // now.
        if (m_Grid != nullptr && m_ShownCol >= 0)
            m_Grid->RedrawCell(m_ShownCol, m_ShownRow);
        else if (m_Grid != nullptr)
            m_Grid->RedrawCell(column, row);
    }
    return 0;
}

void CTableDropListType::OnKillFocus(int, int, CTableCell&)
{
    m_ShownCol = m_ShownRow = -1;
    destroyList();
}

// Takes the list away without a word to listClosed: m_Closing is set first, so the focus loss from
// hiding finds close already done and cannot leave the -2 mark. Calling it with no list does
// nothing.
void CTableDropListType::destroyList()
{
    if (m_List != nullptr) {
        m_List->m_Closing = true;
        m_List->hide();
        m_List->deleteLater();
        m_List = nullptr;
    }
}

// Needs m_Grid and the shown cell to be set. The list is built anew each time from the cell's
// label. Returns 1 if a list is already up or the grid refuses, 0 if the list was shown or the
// cell is read-only.
int CTableDropListType::showList()
{
    if (m_List != nullptr && m_List->IsShown() != 0)
        return 1;
    const int column = m_ShownCol;
    const int row = m_ShownRow;
    CTableCell cell;
    m_Grid->GetCell(column, row, cell);
    if (cell.GetReadOnly() != 0)
        return 0;
    m_Grid->GotoCell(column, row);
    QString label;
    cell.GetLabel(label);
    QStringList choices = Choices(label);
    // The grid gets the address of choices, so it can change them before they are shown; an answer
    // of 0 stops the list. The pointer is good for the length of the call.
    if (NotifyGrid(GetID(), column, row, CELLTYPEMSG_DROPPING, reinterpret_cast<std::intptr_t>(&choices)) == 0)
        return 1;
    const CTableGridSheetInfo& sheet = *m_Grid->GetSheet();
    const QFont* font = cell.GetFont() != nullptr ? cell.GetFont() : sheet.m_DefaultFont;
    const int itemHeight = font != nullptr ? QFontMetrics(*font).height() : 12;
    QRect cellRect;
    int rectCol = column;
    int rectRow = row;
    m_Grid->GetCellRect(rectCol, rectRow, cellRect);
    QWidget* area = m_Grid->GetCellArea();
    // Up to 15 choices show at once and the rest are scrolled to. With 20 choices 14 high the list
    // is 15 * 14 + 6 = 216 high.
    const int shown = std::min<int>(15, static_cast<int>(choices.size()));
    QRect list(cellRect.left() + 10, cellRect.top() + cellRect.height(), cellRect.width(), itemHeight * shown + 6);
    // Moves the list up by as much as it sticks out, but not above the top: in an area 400 high a
    // list at 250 with height 216 ends at 465, so it moves up 66 to 184.
    if (list.bottom() >= area->height())
        list.moveTop(std::max(0, list.top() - (list.bottom() + 1 - area->height())));
    if (list.right() >= area->width())
        list.moveLeft(std::max(0, list.left() - (list.right() + 1 - area->width())));
    // A list left from before must go first, as m_List holds just one.
    destroyList();
    m_List = new CTableDropListBox(this, area);
    if (font != nullptr)
        m_List->setFont(*font);
    for (const QString& choice : choices) {
        auto* item = new QListWidgetItem(choice, m_List);
        item->setSizeHint(QSize(list.width(), itemHeight));
    }
    // The rectangle was worked out in the grid's own coordinates and is turned into the window's,
    // where a right-to-left grid is mirrored.
    m_List->setGeometry(m_Grid->MirrorOf(*area).ToWindow(list));
    m_List->show();
    m_List->raise();
    // The focus is given after show, since a hidden widget cannot take it. From here on, losing it
    // closes the list.
    m_List->setFocus(Qt::OtherFocusReason);
    // The button is drawn up again while the list is open.
    m_Pressed = 0;
    m_Grid->RedrawCell(column, row);
    return 0;
}

// Takes the choice to the grid in steps: PICKED gives the index, STORING passes the text, which
// the grid may change or refuse with 0, and STORED follows once the cell holds it. The cell is
// read afresh, as it may have changed or become read-only while the list was open.
void CTableDropListType::picked(int index, const QString& text)
{
    const int column = m_ShownCol;
    const int row = m_ShownRow;
    CTableCell cell;
    m_Grid->GetCell(column, row, cell);
    if (cell.GetReadOnly() == 0) {
        NotifyGrid(GetID(), column, row, CELLTYPEMSG_PICKED, index);
        QString choice = text;
        if (NotifyGrid(GetID(), column, row, CELLTYPEMSG_STORING, reinterpret_cast<std::intptr_t>(&choice)) != 0) {
            cell.SetText(choice);
            m_Grid->SetCell(column, row, cell);
            NotifyGrid(GetID(), column, row, CELLTYPEMSG_STORED, reinterpret_cast<std::intptr_t>(&choice));
            m_Grid->RedrawCell(column, row);
        }
    }
    m_ShownCol = m_ShownRow = -1;
    // Taking the focus from the list is what makes it close.
    m_Grid->GetCellArea()->setFocus(Qt::OtherFocusReason);
}

// Called by the list as it closes, before it is deleted, so the pointer is dropped here. Without a
// choice the shown cell turns to -2, so that OnLeftButton can tell that the press which closed the
// list must not open it again.
void CTableDropListType::listClosed(bool choiceMade)
{
    m_List = nullptr;
    if (!choiceMade && m_ShownCol >= 0)
        m_ShownCol = m_ShownRow = -2;
    if (m_Grid != nullptr)
        m_Grid->GetCellArea()->update();
}

int CTableDropListType::OnDraw(QPainter& painter, const QRect& rect, int column, int row, CTableCell& cell,
                               int selected, int current)
{
    const int extra = standardTypeExtra(cell);
    // With this bit set the button shows in the current cell alone; the others look like normal
    // cells.
    if ((extra & DROPLIST_CURRENTONLY) && current == 0)
        return CTableCellType::OnDraw(painter, rect, column, row, cell, selected, current);
    QRect inner;
    DrawBorder(painter, rect, inner, cell);
    // In a cell narrower than the button the button shrinks to fit.
    const int width = std::min(m_ButtonWidth, inner.width());
    QRect button(inner.left() + inner.width() - width, inner.top(), width, inner.height());
    QRect text = inner;
    // Leaves free the column at button.left() - 1, where the line between text and button goes.
    text.setRight(button.left() - 2);
    DrawText(painter, text, 0, column, row, cell, selected, current);
    const QColor face = standardSysColor(COLOR_BTNFACE);
    painter.fillRect(QRect(button.left() - 1, button.top(), 1, button.height()), face);
    // An empty cell that serves just to carry the edge style to DrawBorder. m_Pressed is shared by
    // the cells of this type, so the current cell alone shows the button down.
    CTableCell look;
    look.SetBorder(static_cast<short>(m_Pressed != 0 && current != 0 ? 0x1000 : 0x2000));
    painter.fillRect(button, face);
    QRect unused;
    DrawBorder(painter, button, unused, look);
    const bool readOnly = cell.GetReadOnly() != 0;
    const int cx = button.left() + button.width() / 2;
    const int cy = button.top() + button.height() / 2 - 1;
    const QColor arrow = readOnly ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black);
    // The arrow points down in rows of 5, 3 and 1 pixels. Read-only, each grey row first gets a
    // white one a pixel lower and to the right; the next grey row covers part of it, which leaves
    // an etched edge.
    for (int i = 0; i < 3; ++i) {
        const int half = 2 - i;
        if (readOnly)
            painter.fillRect(QRect(cx - half + 1, cy + i + 1, 2 * half + 1, 1), Qt::white);
        painter.fillRect(QRect(cx - half, cy + i, 2 * half + 1, 1), arrow);
    }
    return 0;
}

int CTableDropListType::GetBestSize(QPainter& painter, QSize& size, CTableCell& cell)
{
    CTableCellType::GetBestSize(painter, size, cell);
    // A cell that shows its button only when current is measured without it.
    if ((standardTypeExtra(cell) & DROPLIST_CURRENTONLY) == 0)
        size.setWidth(size.width() + m_ButtonWidth);
    return 0;
}

// --- push button ---

CTableButtonType::CTableButtonType()
{
    m_CanOverflow = 0;
}

// A press reports PRESSED, a release RELEASED, and CLICKED follows if the release is in the
// pressed cell with the button still down. Sliding off the button clears m_Pressed in OnMouseMove,
// so letting go there is no click.
int CTableButtonType::OnLeftButton(int column, int row, int down, const QRect& rect, const QPoint&)
{
    if (m_Grid == nullptr)
        return 0;
    if (down != 0) {
        NotifyGrid(GetID(), column, row, CELLTYPEMSG_PRESSED, 0);
        m_Pressed = 1;
        m_PressedCol = column;
        m_PressedRow = row;
        m_PressedRect = rect;
    } else {
        NotifyGrid(GetID(), column, row, CELLTYPEMSG_RELEASED, 0);
        if (m_Pressed != 0 && column == m_PressedCol && row == m_PressedRow)
            NotifyGrid(GetID(), column, row, CELLTYPEMSG_CLICKED, 0);
        m_Pressed = 0;
        // Released over another cell, the pressed one still has to be drawn up again.
        if (m_PressedCol != column || m_PressedRow != row)
            m_Grid->RedrawCell(m_PressedCol, m_PressedRow);
    }
    m_Grid->RedrawCell(column, row);
    return 1;
}

// Treated as a new press, so the release after it can give a second click.
int CTableButtonType::OnDoubleClick(int column, int row, const QRect& rect, const QPoint& point)
{
    return OnLeftButton(column, row, 1, rect, point);
}

// Key 13 reports a click straight away, without PRESSED or RELEASED and without drawing the button
// down.
int CTableButtonType::OnKeyDown(int, int, int& key)
{
    if (key != 13 || m_Grid == nullptr)
        return 0;
    // The grid's current cell, whatever cell the key was meant for.
    NotifyGrid(GetID(), m_Grid->GetCurrentCol(), m_Grid->GetCurrentRow(), CELLTYPEMSG_CLICKED, 0);
    return 1;
}

int CTableButtonType::OnMouseMove(int, int, const QPoint& point, int keyFlags)
{
    if ((keyFlags & 1) == 0 || m_PressedCol < 0)
        return 0;
    // Checked against the rectangle kept from the press, so the button goes up and down as the
    // pointer leaves it and comes back. The press itself is not forgotten.
    const int inside = m_PressedRect.contains(point) ? 1 : 0;
    if (inside != m_Pressed) {
        m_Pressed = inside;
        if (m_Grid != nullptr)
            m_Grid->RedrawCell(m_PressedCol, m_PressedRow);
    }
    return inside;
}

void CTableButtonType::OnKillFocus(int, int, CTableCell&)
{
    // A release that comes after the focus has gone no longer counts as a click.
    m_Pressed = 0;
}

// Fills the cell in its own back colour, not the highlight, then draws the button 5 pixels in from
// each side. Selection therefore does not change the button's look.
int CTableButtonType::OnDraw(QPainter& painter, const QRect& rect, int column, int row, CTableCell& cell,
                             int selected, int current)
{
    DrawBackground(painter, rect, cell.GetBackColor(), row, column, &cell, current, selected);
    const QRect button = rect.adjusted(5, 0, -5, 0);
    // One type object serves many buttons, so the position is compared too, or others would look
    // pressed along with this one.
    const bool down = m_Pressed != 0 && current != 0 && column == m_PressedCol && row == m_PressedRow;
    CTableCell look;
    // The edge and face colour are set on a copy, so the cell itself keeps its own border and back
    // colour.
    CTableCell::Merge(cell, look);
    look.SetBorder(static_cast<short>(down ? 0x1000 : 0x2000));
    painter.fillRect(button, standardSysColor(COLOR_BTNFACE));
    QRect inner;
    DrawBorder(painter, button, inner, look);
    // DrawText fills the background again from the cell it is given, so the copy needs the face
    // colour or the button would be painted over.
    look.SetBackColor(GetTableGridSysColor(COLOR_BTNFACE));
    DrawText(painter, inner, 0, column, row, look, 0, 0);
    // Asks the grid to leave out the focus rectangle for this drawing, for buttons that do not
    // want one.
    if (current != 0 && (standardTypeExtra(cell) & BUTTON_NOFOCUSRECT) && m_Grid != nullptr)
        m_Grid->SkipFocusRectOnce();
    return 0;
}
