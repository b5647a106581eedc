#include "DialogHelpers.h"

#include "plat/ui/ControlId.h"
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

bool CreateChildSheet(QWidget* parent, QWidget* sheet)
{
    if (!parent || !sheet)
        return false;
    sheet->setParent(parent);
    sheet->show();
    return true;
}

bool PlaceSheetAtControl(QWidget* parent, QWidget* sheet, int controlId)
{
    QWidget* control = plat::ui::findControl(parent, controlId);
    if (!control || !sheet)
        return false;
    // In parent's client coordinates, or in those of whatever the sheet sits in.
    const QWidget* sheetParent = sheet->parentWidget();
    const QPoint at = !sheetParent || sheetParent == parent
                          ? control->mapTo(parent, QPoint(0, 0))
                          : sheetParent->mapFromGlobal(control->mapToGlobal(QPoint(0, 0)));
    sheet->setGeometry(QRect(at, control->size()));
    return true;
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
