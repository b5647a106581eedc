/*
 * Draws the control palette and turns mouse work on it into new controls. The constructor builds a
 * grid of cells with placeholder pictures; Initialize() binds the display library, and opening the
 * bar swaps in the library's pictures where it gives them. A left press remembers the position
 * under it, a move past the drag distance starts a Qt drag carrying that position, and a double
 * click posts the position to the target view instead. PositionAt() maps points to positions for
 * clicks and tool tips alike, with -1 for no control.
 */
#include "ControlPaletteBar.h"

#include "ControlHandlingDoc.h"
#include "ControlHandlingView.h"

#include "ControlLibrary.h"
#include "PaletteCell.h"

#include "plat/Window.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/View.h"

#include <QApplication>
#include <QDrag>
#include <QEvent>
#include <QHelpEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include <utility>

namespace {

constexpr const char* kDragFormat = "application/x-dravex-page-control";
// The 27th picture: the library's own, on the positions without a control.
constexpr int kLibraryPicture = -1;

// Read with the same position as CControlHandlingDoc::kPaletteTypes, so the two must keep the same
// order.
constexpr const char* kNames[CControlHandlingDoc::kLastPaletteIndex + 1] = {
    "Thermometer",       "Vertical Bar Meter",        "Horizontal Bar Meter",    "Horizontal Linear Gauge",
    "Vertical Linear Gauge", "Horizontal Linear Log Gauge", "Vertical Linear Log Gauge", "Angular Gauge",
    "Angular Log Gauge", "Odometer",                  "Tank",                    "Valve",
    "Pipe",              "Motor",                     "Image",                   "Text Label",
    "Toggling Text",     "LED",                       "LED Bar Graph",           "Digital Readout",
    "Plotter",           "Hyperlink",                 "Scrolling Chart"};

// A placeholder while the library gives no picture: the position's name
// in short on a framed face.
QImage PlaceholderPicture(int position)
{
    QImage image(CControlPaletteBar::kCellSize, CControlPaletteBar::kCellSize, QImage::Format_ARGB32);
    image.fill(QColor(230, 230, 230));
    QPainter painter(&image);
    painter.setPen(QColor(90, 90, 90));
    // An outline reaches one pixel beyond the rectangle's width, so on a 32-pixel picture the
    // frame covers pixels 3 to 28 and leaves three free on each side.
    painter.drawRect(image.rect().adjusted(3, 3, -4, -4));
    // Positions 23 and 24 have no entry in kNames; reading one would run past the array, so they
    // keep an empty frame.
    if (position <= CControlHandlingDoc::kLastPaletteIndex) {
        QString initials;
        // "Vertical Linear Log Gauge" gives VLLG, drawn as VLL.
        for (const QString& word : QString::fromLatin1(kNames[position]).split(QLatin1Char(' ')))
            initials += word.left(1);
        QFont font = painter.font();
        font.setPixelSize(9);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignCenter, initials.left(3));
    }
    return image;
}

// The folded palette: four small faces on a tile.
void PaintTile(QPainter& painter, const QRect& r)
{
    painter.fillRect(r, QColor(212, 208, 200));
    painter.setPen(QColor(64, 64, 64));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    const QColor faces[] = {QColor(200, 40, 40), QColor(40, 140, 40), QColor(40, 70, 200), QColor(230, 180, 30)};
    // Gaps of 4 pixels at both edges and between the faces make the 12: a 40-pixel tile gives
    // faces of 14, starting at 4 and 22.
    const int cell = (r.width() - 12) / 2;
    for (int i = 0; i < 4; ++i) {
        const QRect face(r.left() + 4 + (i % 2) * (cell + 4), r.top() + 4 + (i / 2) * (cell + 4), cell, cell);
        painter.fillRect(face, faces[i]);
        painter.drawRect(face.adjusted(0, 0, -1, -1));
    }
}

}  // namespace

std::unique_ptr<QMimeData> MakeControlDragData(int position)
{
    auto data = std::make_unique<QMimeData>();
    // The position travels as decimal text, which ReadControlDrop() parses back.
    data->setData(QString::fromLatin1(kDragFormat), QByteArray::number(position));
    return data;
}

bool ReadControlDrop(const QMimeData* data, int& position)
{
    if (!data || !data->hasFormat(QString::fromLatin1(kDragFormat)))
        return false;
    bool ok = false;
    const int read = data->data(QString::fromLatin1(kDragFormat)).toInt(&ok);
    // Drag data can come from another program, so the number is checked before it serves as an
    // index. The caller's position is written only on success.
    if (!ok || read < 0 || read > CControlHandlingDoc::kLastPaletteIndex)
        return false;
    position = read;
    return true;
}

namespace {

CPaletteCell::PaintPicture ImageCellPicture(QImage picture)
{
    // The closure owns the image, so a cell can repaint after the caller's copy is gone.
    return [picture = std::move(picture)](QPainter& painter, const QRect& r) { painter.drawImage(r, picture); };
}

}  // namespace

CControlPaletteBar::CControlPaletteBar(QWidget* parent, const std::string& libraryFile)
    : CFoldingPalette(parent, kOpenSize, QRect(10, 175, 190, 15), "RttPaletteKeepOpen"),
      m_LibraryFile(libraryFile),
      m_RunDrag([](QDrag* drag) { drag->exec(Qt::CopyAction); })
{
    for (int n = 0; n < kPositions; ++n) {
        auto* button = new CPaletteCell(this, ImageCellPicture(PlaceholderPicture(n)));
        plat::ui::setControlId(button, kFirstButtonId + n);
        // Row by row from the top left: position 12 lands in column 2, row 2, at (64, 64).
        button->setGeometry(n % kColumns * kCellSize, n / kColumns * kCellSize, kCellSize, kCellSize);
        button->setEnabled(n <= CControlHandlingDoc::kLastPaletteIndex);
        button->hide();
        m_Buttons[static_cast<std::size_t>(n)] = button;
    }
}

// Defined here because CControlLibrary is only declared in the header, and deleting it through
// unique_ptr needs the full type.
CControlPaletteBar::~CControlPaletteBar() = default;

void CControlPaletteBar::Initialize()
{
    MarkCollapsed();
    // A second call keeps the existing binding, even one whose load failed; the known-controls
    // count then stays 0.
    if (!m_pLibrary) {
        m_pLibrary = std::make_unique<CControlLibrary>(m_LibraryFile);
        // The cast to QWidget* comes first so that the number holds the address of the QWidget
        // part, whatever the class's other bases.
        if (m_pLibrary->Load(reinterpret_cast<std::intptr_t>(static_cast<QWidget*>(this))) == 0)
            m_MaxKnownControls = m_pLibrary->GetMaxKnownControls();
    }
    Settle();
}

void CControlPaletteBar::OnClosing()
{
    for (CPaletteCell* button : m_Buttons)
        button->hide();
}

void CControlPaletteBar::OnOpening()
{
    // Tried again at each opening until the library has been found bound.
    if (!m_BitmapsLoaded)
        LoadLibraryPictures();
    for (CPaletteCell* button : m_Buttons)
        button->show();
}

void CControlPaletteBar::LoadLibraryPictures()
{
    // Returns with m_BitmapsLoaded still false: the placeholders stay and the next opening tries
    // again.
    if (!m_pLibrary || m_pLibrary->GetStatus() != CControlLibrary::kBound)
        return;
    auto picture = [this](int type, QImage& image) {
        std::intptr_t bitmap = 0;
        if (m_pLibrary->GetHBitmap(type, &bitmap) != 0 || !bitmap)
            return false;
        // The library keeps its picture: the bar takes a copy of its pixels.
        image = reinterpret_cast<const QImage*>(bitmap)->copy();
        return true;
    };
    QImage own;
    const bool hasOwn = picture(kLibraryPicture, own);
    for (int n = 0; n < kPositions; ++n) {
        CPaletteCell* button = m_Buttons[static_cast<std::size_t>(n)];
        QImage image;
        if (n > CControlHandlingDoc::kLastPaletteIndex) {
            if (hasOwn)
                button->SetPicture(ImageCellPicture(own));
        } else if (picture(CControlHandlingDoc::kPaletteTypes[static_cast<std::size_t>(n)] - 1, image)) {
            button->SetPicture(ImageCellPicture(std::move(image)));
        }
    }
    // Set even if single pictures were refused; those cells keep their placeholder and are not
    // asked for again.
    m_BitmapsLoaded = true;
}

int CControlPaletteBar::PositionAt(QPoint point)
{
    if (point.x() < 0 || point.y() < 0 || point.x() >= kColumns * kCellSize)
        return -1;
    // Integer division picks the cell: (70, 40) is row 1, column 2, so position 7. Points below
    // the last row give 25 or more and end as -1, like the empty positions.
    const int position = point.y() / kCellSize * kColumns + point.x() / kCellSize;
    return position <= CControlHandlingDoc::kLastPaletteIndex ? position : -1;
}

QString CControlPaletteBar::PositionName(int position)
{
    if (position < 0 || position > CControlHandlingDoc::kLastPaletteIndex)
        return {};
    return QString::fromLatin1(kNames[position]);
}

bool CControlPaletteBar::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(e);
        const int position = IsCollapsed() ? -1 : PositionAt(help->pos());
        if (position < 0) {
            QToolTip::hideText();
            e->ignore();
        } else {
            // Qt hides the tip once the cursor leaves this rectangle, so moving to a neighbouring
            // cell brings up that cell's own name.
            const QRect cell(position % kColumns * kCellSize, position / kColumns * kCellSize, kCellSize, kCellSize);
            QToolTip::showText(help->globalPos(), PositionName(position), this, cell);
        }
        return true;
    }
    default: break;
    }
    return CFoldingPalette::event(e);
}

void CControlPaletteBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (IsCollapsed())
        PaintTile(painter, rect());
    else
        painter.fillRect(rect(), palette().window());
}

void CControlPaletteBar::mousePressEvent(QMouseEvent* e)
{
    // The folded tile shows no controls: a press on it starts nothing.
    if (IsCollapsed() || e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    m_DragIndex = PositionAt(e->position().toPoint());
    // Set at the press, before the cursor has moved, so IsDragging() is already true while the
    // button is merely held on a control.
    m_Dragging = m_DragIndex >= 0;
    m_PressPoint = e->position().toPoint();
    if (m_Dragging)
        setCursor(Qt::DragCopyCursor);
}

void CControlPaletteBar::mouseMoveEvent(QMouseEvent* e)
{
    // A drag starts once the cursor leaves the press, so that a double
    // click stays a double click.
    if (m_Dragging && (e->buttons() & Qt::LeftButton) &&
        (e->position().toPoint() - m_PressPoint).manhattanLength() >= QApplication::startDragDistance())
        StartDrag(m_DragIndex);
    QWidget::mouseMoveEvent(e);
}

void CControlPaletteBar::mouseReleaseEvent(QMouseEvent* e)
{
    m_Dragging = false;
    unsetCursor();
    QWidget::mouseReleaseEvent(e);
}

void CControlPaletteBar::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The first click's release has cleared m_Dragging and it is not set here, so moving before
    // the second release starts no drag.
    const int position = IsCollapsed() ? -1 : PositionAt(e->position().toPoint());
    m_DragIndex = position;
    // m_Target is a QPointer and turns null when the view is destroyed.
    if (position >= 0 && m_Target)
        plat::postMessage(m_Target->handle(), WM_PAGE_ADD_CONTROL, 0, position);
}

void CControlPaletteBar::StartDrag(int position)
{
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the data, hence the release().
    drag->setMimeData(MakeControlDragData(position).release());
    QPixmap picture(kCellSize, kCellSize);
    m_Buttons[static_cast<std::size_t>(position)]->render(&picture);
    drag->setPixmap(picture);
    // The control's top-left corner lands at the cursor: so does the picture's.
    drag->setHotSpot(QPoint(0, 0));
    m_RunDrag(drag);
    // The release that ends a drag goes to the drag and not to this widget, so the state
    // mouseReleaseEvent() would clear is cleared here.
    m_Dragging = false;
    unsetCursor();
}
