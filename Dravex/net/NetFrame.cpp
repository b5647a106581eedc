#include "NetFrame.h"

#include "DravexApp.h"
#include "LoggerSession.h"

#include <QEvent>
#include <QMdiArea>

namespace {

// The connected logger's type byte; 0 without a connection.
std::uint8_t ConnectedLoggerType()
{
    CDravexApp* app = GetDravexApp();
    return app && app->GetSession().IsConnected() ? app->GetSession().GetLoggerType() : std::uint8_t{0};
}

}  // namespace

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
    delete m_Palette;
}

void CNetFrm::OnChildActivated(QMdiSubWindow* active)
{
    const bool shown = active == this;
    if (shown && !m_Palette)
        m_Palette = new CIconPaletteBar(window(), &ConnectedLoggerType);
    if (m_Palette)
        m_Palette->ShowPalette(shown);
}
