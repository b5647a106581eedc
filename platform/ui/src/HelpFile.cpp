/*
 * Opens the program's help file in the desktop's viewer and explains in a message box when that
 * fails. SetHelpFileSource says where the file is found, and the path is asked for anew at each
 * opening. While a HelpRecorder lives, topics are only noted in it and nothing is shown.
 */
#include "plat/ui/HelpFile.h"

#include "plat/ui/DesktopViewer.h"
#include "plat/ui/MessageBox.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace plat::ui {

namespace {

// The innermost living recorder, or null. Each recorder remembers its predecessor, so they must be
// destroyed in reverse order of construction.
HelpRecorder* g_helpRecorder = nullptr;

// Constructed on first use: programs name their file from static set-up too.
HelpFileSource& TheHelpFileSource()
{
    static HelpFileSource source;
    return source;
}

}  // namespace

void SetHelpFileSource(HelpFileSource source)
{
    TheHelpFileSource() = std::move(source);
}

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
        // The topic goes only to the recorder; below, the help file is opened as a whole.
        g_helpRecorder->m_Topics.push_back(topic);
        return;
    }
    const HelpFileSource& source = TheHelpFileSource();
    // An unset path function counts as an empty path and so leads to the "not installed" message.
    const QString help = source.path ? source.path() : QString();
    if (help.isEmpty() || !QFileInfo::exists(help)) {
        const QString program = source.program.isEmpty() ? QStringLiteral("The program") : source.program;
        QString text = QStringLiteral("The help file is not installed.\n\n%1 looks for it at %2").arg(program, help);
        // The hint about the setting needs both its name and the function that names the settings
        // file.
        if (!source.setting.isEmpty() && source.settingsFile)
            text += QStringLiteral(" (the setting \"%1\" in %2 names another place)").arg(source.setting,
                                                                                            source.settingsFile());
        messageBox(text + QLatin1Char('.'), title, Buttons::Ok, Icon::Information, window);
        return;
    }
    // Becomes null if the window is destroyed before the callback runs, so the callback never
    // holds a dangling pointer. The strings are captured by value for the same reason.
    const QPointer<QWidget> over(window);
    OpenInDesktopViewer(help, [help, title, over](const QString& why) {
        messageBox(QStringLiteral("Unable to open the help file %1: %2").arg(help, why), title, Buttons::Ok,
                   Icon::Warning, over.data());
    });
}

}  // namespace plat::ui
