#include "plat/ui/DesktopViewer.h"

#include <QDesktopServices>
#include <QUrl>

namespace plat::ui {

namespace {

DesktopOpenRecorder* g_desktopOpenRecorder = nullptr;

}  // namespace

DesktopOpenRecorder::DesktopOpenRecorder(bool opens) : m_Opens(opens), m_Previous(g_desktopOpenRecorder)
{
    g_desktopOpenRecorder = this;
}

DesktopOpenRecorder::~DesktopOpenRecorder()
{
    g_desktopOpenRecorder = m_Previous;
}

bool OpenInDesktopViewer(const QString& path)
{
    if (g_desktopOpenRecorder) {
        g_desktopOpenRecorder->m_Paths.push_back(path);
        return g_desktopOpenRecorder->m_Opens;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace plat::ui
