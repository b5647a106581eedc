#include "DialogHelpers.h"

#include "AppSettings.h"

#include "plat/ui/MessageBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <QWidget>

#include <cstddef>

void FillComboBox(QComboBox* combo, std::span<const char* const> strings, int first, int last)
{
    if (!combo)
        return;
    combo->clear();
    for (int i = first; i >= 0 && i <= last && static_cast<std::size_t>(i) < strings.size(); ++i) {
        if (!strings[i] || !*strings[i])
            break;
        combo->addItem(QString::fromUtf8(strings[i]));
    }
}

void FillComboBox(QComboBox* combo, int first, int last)
{
    if (!combo)
        return;
    combo->clear();
    for (long long n = first; n <= last; ++n)
        combo->addItem(QString::number(n));
}

namespace {

HelpRecorder* g_helpRecorder = nullptr;
DesktopOpenRecorder* g_desktopOpenRecorder = nullptr;

// The file that holds the program's key (Software\Brackwen\Dravex).
QString SettingsPlace()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brackwen"),
                     QStringLiteral("Dravex"))
        .fileName();
}

}  // namespace

HelpRecorder::HelpRecorder() : m_Previous(g_helpRecorder)
{
    g_helpRecorder = this;
}

HelpRecorder::~HelpRecorder()
{
    g_helpRecorder = m_Previous;
}

void OpenHelpFile(QWidget* window, int topic, const QString& title)
{
    if (g_helpRecorder) {
        g_helpRecorder->m_Topics.push_back(topic);
        return;
    }
    const QString help = QString::fromStdString(ReadHelpFilePath());
    if (!QFileInfo::exists(help)) {
        plat::ui::messageBox(QStringLiteral("The help file is not installed.\n\nDravex looks for it at %1 (the "
                                            "setting \"%2\" in %3 names another place).")
                                 .arg(help, QString::fromLatin1(kHelpFileValue), SettingsPlace()),
                             title, plat::ui::Buttons::Ok, plat::ui::Icon::Information, window);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        plat::ui::messageBox(QStringLiteral("Unable to open the help file %1.").arg(help), title,
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, window);
}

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
    plat::ui::messageBox(QStringLiteral("%1 could not be opened: the desktop has no program set up to open it.\n\n"
                                        "The file is at %2")
                             .arg(QFileInfo(path).fileName(), QFileInfo(path).absoluteFilePath()),
                         title, plat::ui::Buttons::Ok, plat::ui::Icon::Warning, parent);
    return false;
}

void ShowNotBuiltYet(const QString& what, QWidget* parent)
{
    plat::ui::messageBox(QStringLiteral("%1 is not built yet.").arg(what), what, plat::ui::Buttons::Ok,
                         plat::ui::Icon::Information, parent);
}
