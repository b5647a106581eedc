#include "NetView.h"

#include "EditTool.h"
#include "NetDoc.h"

#include "plat/ui/MdiChildFrame.h"

#include <QFont>
#include <QMdiArea>
#include <QPainter>

CNetView::CNetView(QWidget* parent) : CDravexView(parent) {}

CNetDoc* CNetView::GetDocument() const
{
    return dynamic_cast<CNetDoc*>(document());
}

void CNetView::onInitialUpdate()
{
    CDravexView::onInitialUpdate();
    // The tool changes with the activation only: the four workspaces are made
    // at start, and the communications window keeps its picture tool.
    plat::ui::MdiChildFrame* frame = parentFrame();
    if (!m_ActivationWatched && frame && frame->mdiArea()) {
        m_ActivationWatched = true;
        connect(frame->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
            if (active && active == parentFrame())
                OnActivateView();
        });
    }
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
    painter.drawText(QRect(100, 200, 300, 50), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     QString::fromLatin1(text));
    painter.restore();
}
