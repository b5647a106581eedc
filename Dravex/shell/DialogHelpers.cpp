/*
 * Fills combo boxes from string arrays or number ranges, and registers the help file with the
 * platform's help service during static initialisation.
 */
#include "DialogHelpers.h"

#include "AppSettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSettings>

#include <cstddef>

void FillComboBox(QComboBox* combo, std::span<const char* const> strings, int first, int last)
{
    if (!combo)
        return;
    combo->clear();
    // A negative first adds nothing, and the size check stops a last beyond the array.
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
    // The wider counter lets the loop end when last is the largest int, where an int would
    // overflow.
    for (long long n = first; n <= last; ++n)
        combo->addItem(QString::number(n));
}

QString DravexSettingsPlace()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brackwen"),
                     QStringLiteral("Dravex"))
        .fileName();
}

namespace {

// Dravex's help file, named to the platform's help service before main runs
// (the kit's dialogs ask for help from tests too).
[[maybe_unused]] const bool g_dravexHelpFileNamed = [] {
    // The path is passed as a function, so ReadHelpFilePath is not called during static
    // initialisation.
    plat::ui::SetHelpFileSource({QStringLiteral("Dravex"), [] { return QString::fromStdString(ReadHelpFilePath()); },
                                 QString::fromLatin1(kHelpFileValue), DravexSettingsPlace});
    return true;
}();

}  // namespace
