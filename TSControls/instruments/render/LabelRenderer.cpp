// The label instrument of the label, the hyperlink and the toggling text:
// its caption in its font and colour, on its background unless
// transparent, in a sunken 3D border when its border style asks for one.

#include "InstrumentRenderer.h"

#include "ControlFont.h"
#include "EdgePainting.h"
#include "Instrument.h"
#include "InstrumentIds.h"

namespace tsc {
namespace {

constexpr int k3DBorder = 3;

// The two-pixel sunken edge of a Windows client area.
void paintSunkenEdge(QPainter& painter, const QRect& box)
{
    // Along the rectangle's own outermost pixels.
    const auto ring = [&](const QRect& r, const EdgeShades& shades) {
        PaintEdgeLines(painter, QRectF(QPointF(r.topLeft()), QPointF(r.bottomRight())), shades);
    };
    ring(box, {QColor(160, 160, 160), QColor(255, 255, 255)});
    ring(box.adjusted(1, 1, -1, -1), {QColor(105, 105, 105), QColor(227, 227, 227)});
}

}  // namespace

bool LabelIsOpaque(const CInstrument& instrument)
{
    return !instrument.GetBool(dispid::label::Transparent);
}

void PaintLabel(QPainter& painter, const QRectF& rect, const CInstrument& instrument)
{
    using namespace dispid;
    painter.save();
    const QRect box = rect.toAlignedRect();
    if (LabelIsOpaque(instrument))
        painter.fillRect(box, ColorFromColorRef(static_cast<COLORREF>(instrument.GetInt(label::BackColor))));
    QRect inside = box;
    if (instrument.GetInt(label::Border) == k3DBorder) {
        paintSunkenEdge(painter, box);
        inside = box.adjusted(2, 2, -2, -2);
    }
    painter.setClipRect(inside);
    painter.setFont(ToQFont(ReadInstrumentFont(instrument)));
    painter.setPen(ColorFromColorRef(static_cast<COLORREF>(instrument.GetInt(label::FontColor))));
    painter.drawText(inside.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(instrument.GetText(Caption)));
    painter.restore();
}

}  // namespace tsc
