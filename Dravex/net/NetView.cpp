/*
 * Turns palette entries dropped on the view into icons of the net document, and paints the logger
 * family's name on the page. A drag is accepted only while its data reads as a palette entry. The
 * drop then converts the widget position to document coordinates for CreateIconOfType, which has
 * the factory build the icon, hands it over to the document and repaints. GetDocument gives null
 * when the view's document is no net, and its callers here check for that.
 */
#include "NetView.h"

#include "DravexIcon.h"
#include "EditTool.h"
#include "NetDoc.h"
#include "PaletteFactory.h"

#include "DravexApp.h"
#include "LoggerSession.h"

#include <QDropEvent>
#include <QFont>
#include <QMimeData>
#include <QPainter>

CNetView::CNetView(QWidget* parent) : CDravexView(parent)
{
    setAcceptDrops(true);
}

CNetDoc* CNetView::GetDocument() const
{
    return dynamic_cast<CNetDoc*>(document());
}

void CNetView::OnActivateView()
{
    CEditTool::SetCurrent(CEditTool::kSelectionTool);
    update();
}

void CNetView::DrawBanner(QPainter& painter)
{
    const CNetDoc* doc = GetDocument();
    const int model = doc ? doc->GetLoggerModel() : 0;
    const char* text = model == 1 ? "VE-10/20/80/90 Program Net" : model == 2 ? "VU-Vaze Program Net" : nullptr;
    if (!text)
        return;
    painter.save();
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(36);
    painter.setFont(font);
    painter.setPen(QColor(240, 240, 240));
    // TextDontClip lets the 36-point text run past the 300 by 50 rectangle, which serves to fix
    // its top left corner at (100, 200).
    painter.drawText(QRect(100, 200, 300, 50), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     QString::fromLatin1(text));
    painter.restore();
}

void CNetView::CreateIconOfType(int paletteTypeId, CPoint point)
{
    CNetDoc* doc = GetDocument();
    if (!doc)
        return;
    if (doc->GetObjectCount() == 0)
        WarnHardwarePollRequired(this);
    CDravexApp* app = GetDravexApp();
    // The factory gets type 0 when there is no application object or no connected logger.
    const std::uint8_t loggerType =
        app && app->GetSession().IsConnected() ? app->GetSession().GetLoggerType() : std::uint8_t{0};
    std::unique_ptr<CDravexIcon> icon = ::CreateIconOfType(paletteTypeId, point, loggerType, this);
    if (!icon)
        return;
    doc->setModified(true);
    doc->AddObject(std::move(icon));
    update();
}

void CNetView::dragEnterEvent(QDragEnterEvent* event)
{
    int type = 0;
    if (ReadPaletteDrop(event->mimeData(), type))
        event->acceptProposedAction();
}

void CNetView::dragMoveEvent(QDragMoveEvent* event)
{
    int type = 0;
    if (ReadPaletteDrop(event->mimeData(), type))
        event->acceptProposedAction();
}

void CNetView::dropEvent(QDropEvent* event)
{
    int type = 0;
    if (!ReadPaletteDrop(event->mimeData(), type))
        return;
    event->acceptProposedAction();
    CreateIconOfType(type, ClientToDoc(event->position().toPoint()));
}
