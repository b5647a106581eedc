#include "DialogHelpers.h"

#include "plat/ui/MessageBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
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

void OpenHelpFile(QWidget* window, int /*topic*/, const QString& title)
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString help = program.absolutePath() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".chm");
    if (!QFileInfo::exists(help) || !QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        plat::ui::messageBox(QStringLiteral("Unable to open the help file %1.").arg(help), title,
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, window);
}

void ShowNotBuiltYet(const QString& what, QWidget* parent)
{
    plat::ui::messageBox(QStringLiteral("%1 is not built yet.").arg(what), what, plat::ui::Buttons::Ok,
                         plat::ui::Icon::Information, parent);
}
