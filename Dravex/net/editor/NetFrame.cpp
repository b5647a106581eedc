#include "NetFrame.h"

#include "NetDoc.h"
#include "NetView.h"

#include "LoggerSession.h"

#include "plat/ui/View.h"

#include <QMdiArea>

CNetFrm::CNetFrm(QWidget* parent) : CChildFrame(parent)
{
    // The MDI area is known once the frame is placed in it.
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this] {
        if (!m_Watching && mdiArea()) {
            m_Watching = true;
            connect(mdiArea(), &QMdiArea::subWindowActivated, this,
                    [this](QMdiSubWindow* active) { OnChildActivated(active); });
            OnChildActivated(mdiArea()->activeSubWindow());
        }
    });
}

CNetFrm::~CNetFrm()
{
    // The sub-window's destructor still reports its state and the area's
    // activation, after this part of the frame is gone.
    disconnect(this, nullptr, this, nullptr);
    if (QMdiArea* area = mdiArea())
        disconnect(area, nullptr, this, nullptr);
    if (m_Palette)
        delete m_Palette->PaletteWindow();
}

void CNetFrm::OnChildActivated(QMdiSubWindow* active)
{
    const bool shown = active == this;
    if (shown && !m_Palette)
        m_Palette = new CIconPaletteBar(window(), [this] { return ConnectedLoggerType(); });
    if (m_Palette)
        m_Palette->ShowPalette(shown);
}

std::uint8_t CNetFrm::ConnectedLoggerType() const
{
    const auto* doc = view() ? dynamic_cast<const CNetDoc*>(view()->document()) : nullptr;
    const CLoggerSession* session = doc ? doc->GetLoggerSession() : nullptr;
    return session && session->IsConnected() ? session->GetLoggerType() : std::uint8_t{0};
}
