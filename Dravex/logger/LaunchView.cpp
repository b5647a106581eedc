#include "LaunchView.h"

#include "DravexApp.h"
#include "ProbeDataStore.h"
#include "StatusBar.h"

CLaunchView::CLaunchView(QWidget* parent) : CPlaceholderView(QStringLiteral("The logger communications window"), parent)
{
}

void CLaunchView::SetRunState(bool enabled)
{
    m_RunState = enabled ? kRunStateEnabled : kRunStateStopped;
    SetStatusText(enabled ? QStringLiteral("Logger Enabled") : QStringLiteral("Logger Stopped"));
}

void CLaunchView::OnLoggerDisconnected()
{
    CDravexApp* app = GetDravexApp();
    if (!app)
        return;
    if (CProbeDataStore* store = app->GetProbeDataStore())
        store->Reset();
    app->GetSession().SetLoggerName({});
}
