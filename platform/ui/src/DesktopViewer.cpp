#include "plat/ui/DesktopViewer.h"

#include "plat/ui/MessageBox.h"

#include <QDesktopServices>
#include <QFileInfo>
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

bool OpenInDesktopViewer(const QString& path, const QString& title, QWidget* parent)
{
    if (OpenInDesktopViewer(path))
        return true;
    const QFileInfo place(path);
    const QString where = place.isDir() ? QStringLiteral("The folder is at %1") : QStringLiteral("The file is at %1");
    messageBox(QStringLiteral("%1 could not be opened: the desktop has no program set up to open it.\n\n")
                       .arg(place.fileName()) +
                   where.arg(place.absoluteFilePath()),
               title, Buttons::Ok, Icon::Warning, parent);
    return false;
}

}  // namespace plat::ui
