#include "AmbrelSettings.h"

#include "RegistryKey.h"

#include "plat/ui/HelpFile.h"

#include <QSettings>

namespace {

std::string ReadAmbrelSetting(const char* name)
{
    CRegistryKey key;
    if (key.Open(kAmbrelSettingsKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE))
        if (CRegistryValue& value = key[name]; value.Exists() && *value.GetString())
            return value.GetString();
    return {};
}

std::string InWorkFolder(const std::string& workFolder, const char* name)
{
    return workFolder.empty() ? std::string(name) : workFolder + "/" + name;
}

}  // namespace

std::string ReadFavoritesFolder(const std::string& workFolder)
{
    const std::string setting = ReadAmbrelSetting("Favorites");
    return setting.empty() ? InWorkFolder(workFolder, "Favorites") : setting;
}

std::string ReadSearchPage()
{
    return ReadAmbrelSetting("SearchPage");
}

std::string ReadAmbrelHelpFilePath(const std::string& workFolder)
{
    const std::string setting = ReadAmbrelSetting("HelpFile");
    return setting.empty() ? InWorkFolder(workFolder, "Ambrel.chm") : setting;
}

QString AmbrelSettingsFile()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brackwen Applications"),
                     QStringLiteral("Ambrel"))
        .fileName();
}

void NameAmbrelHelpFile(const std::string& workFolder)
{
    plat::ui::SetHelpFileSource({QStringLiteral("Ambrel"),
                                 [workFolder] { return QString::fromStdString(ReadAmbrelHelpFilePath(workFolder)); },
                                 QStringLiteral("HelpFile"), &AmbrelSettingsFile});
}
