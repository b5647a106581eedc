// The picture of the communications window: the logger, the PC and the
// connection between them, the modules on the bus, the logger's buttons and
// the items on the PC side, with a balloon naming the element under the
// resting cursor.

#include "LaunchView.h"

#include "DravexCtrl.h"
#include "LaunchDoc.h"
#include "LoggerSession.h"
#include "TbusNode.h"

#include "AppSettings.h"
#include "BalloonTip.h"

#include "plat/PrivateProfile.h"
#include "plat/ui/ClockTimer.h"

#include <QCursor>
#include <QMouseEvent>

#include <bit>
#include <string>

void CLaunchView::AddElement(const PictureElement& e)
{
    auto element = std::make_unique<CDravexCtrl>(e.flagA, e.flagB, e.framed, e.dropTarget ? 1 : 0, e.bitmapId,
                                                 e.commandId, CRect::FromPointSize({e.x, e.y}, {e.cx, e.cy}));
    if (e.altBitmapId != 0) {
        element->SetAltBitmap(e.altBitmapId);
        element->SetAltBitmapEnabled(e.altEnabled);
    }
    GetDocument()->AddObject(std::move(element));
}

void CLaunchView::AddModuleNodes(std::uint16_t mask)
{
    CLaunchDoc* doc = GetDocument();
    const CTbusEnumerator& poll = doc->GetBusEnumerator();
    // Nodes take the picture positions in the order of the present slots,
    // not by slot number; slot 0 comes last, at its own position.
    const int modules = std::popcount(mask) - ((mask & 1) ? 1 : 0);
    int k = 1;
    for (int slot = 1; slot < CTbusEnumerator::kSlotCount && k < kModuleSlotLayoutCount; ++slot) {
        if (!(mask & (1u << slot)))
            continue;
        const ModuleSlotLayout& layout = m_ModuleSlots[static_cast<std::size_t>(k)];
        const int bitmap = k == modules ? layout.bitmapLast : layout.bitmapMore;
        doc->AddObject(std::make_unique<CTbusNode>(bitmap, CTbusNode::kCommandId,
                                                   CRect::FromPointSize({layout.x, layout.y}, {layout.cx, layout.cy}),
                                                   poll.GetSlotRecord(slot)));
        ++k;
    }
    if (mask & 1) {
        const ModuleSlotLayout& layout = m_ModuleSlots[0];
        doc->AddObject(std::make_unique<CTbusNode>(layout.bitmapMore, CTbusNode::kCommandId,
                                                   CRect::FromPointSize({layout.x, layout.y}, {layout.cx, layout.cy}),
                                                   poll.GetSlotRecord(0)));
    }
}

void CLaunchView::BuildLoggerPicture()
{
    CLaunchDoc* doc = GetDocument();
    CLoggerSession* session = Session();
    if (!doc || !session)
        return;
    const std::uint16_t mask = doc->GetBusEnumerator().GetPresentMask();
    ClearSelection();
    doc->RemoveAllObjects();

    // The picture drawn before any connection shows the last logger used.
    if (session->IsConnected()) {
        m_LoggerType = session->GetLoggerType();
        plat::WritePrivateProfileString("Dravex2", "LastLoggerType", std::to_string(m_LoggerType).c_str(),
                                        kDravexSettingsFile);
        plat::WritePrivateProfileString("Dravex2", "LastLoggerLcdBitSet", "1", kDravexSettingsFile);
    } else {
        const unsigned last = plat::GetPrivateProfileInt("Dravex2", "LastLoggerType", 0, kDravexSettingsFile);
        m_LoggerType = last != 0 ? 1 : 0;
        session->SetLoggerType(m_LoggerType);
    }

    AddElement(LoggerImage(m_LoggerType, m_Connected));
    if (m_Connected) {
        for (const PictureElement& e : ConnectedGroup(m_CommType, m_LoggerType, mask > 1, m_CardInstalled))
            AddElement(e);
        AddModuleNodes(mask);
        for (const PictureElement& e : LoggerButtons(m_LoggerType))
            AddElement(e);
        for (const PictureElement& e : PcItems())
            AddElement(e);
    } else {
        for (const PictureElement& e : DisconnectedGroup(m_CommType, m_LoggerType, m_CardInstalled))
            AddElement(e);
    }
    if (m_CardHasLoggerFolders)
        AddElement(CardDataElement());
    if (m_MenusAdded && session->IsConnected() && session->HasPasswordCapability())
        AddElement(PasswordElement(m_LoggerType));
    if (m_Services.programNetHasIcons && m_Services.programNetHasIcons())
        AddElement(PcNetElement());

    doc->setModified(false);
    UpdateRunButtons();
}

void CLaunchView::UpdateRunButtons()
{
    CLaunchDoc* doc = GetDocument();
    CLoggerSession* session = Session();
    if (!doc || !session || doc->GetObjectCount() == 0)
        return;
    const bool enabled = session->IsLoggerEnabled();
    for (const auto& object : doc->GetObjects()) {
        auto* element = dynamic_cast<CDravexCtrl*>(object.get());
        if (!element)
            continue;
        if (element->GetCommandId() == kPictureEnable || element->GetCommandId() == kPictureLogger)
            element->SetAltBitmapEnabled(enabled);
        else if (element->GetCommandId() == kPictureStop)
            element->SetAltBitmapEnabled(!enabled);
    }
    update();
}

void CLaunchView::mousePressEvent(QMouseEvent* event)
{
    // A click or a drag begins: the balloon would name the element being
    // dragged, and stay where the drop leaves the cursor resting.
    m_TipTimer->stop();
    m_BalloonTip->Hide();
    CDravexView::mousePressEvent(event);
}

void CLaunchView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        m_TipTimer->start(kTipDelayMs);
    else
        m_TipTimer->stop();
    CDravexView::mouseMoveEvent(event);
}

void CLaunchView::OnTipTimer()
{
    // One check per rest of the cursor: only a new move starts the timer again.
    m_TipTimer->stop();
    const QPoint cursor = QCursor::pos();
    if (cursor == m_LastCursorPos)
        return;
    m_LastCursorPos = cursor;
    CLaunchDoc* doc = GetDocument();
    const QPoint client = mapFromGlobal(cursor);
    auto* element = doc ? dynamic_cast<CDravexCtrl*>(doc->HitTestPicture(ClientToDoc(client))) : nullptr;
    if (!element)
        return;
    if (const char* tip = PictureTooltip(element->GetCommandId()))
        m_BalloonTip->Show(QString::fromLatin1(tip), cursor);
}
