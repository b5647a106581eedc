#include "AmbrelSettings.h"

#include "AsciiCase.h"
#include "RegistryKey.h"

#include "plat/ErrorText.h"
#include "plat/ui/HelpFile.h"

#include <QSettings>

#include <cstdlib>
#include <filesystem>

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
    return setting.empty() ? InWorkFolder(workFolder, "Favorites") : ExpandEnvironmentText(setting);
}

std::string ExpandEnvironmentText(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '$') {
            out += text[i++];
            continue;
        }
        std::size_t begin = i + 1;
        std::size_t end = begin;
        bool braced = begin < text.size() && text[begin] == '{';
        if (braced) {
            end = text.find('}', begin);
            if (end == std::string::npos) {
                out += text.substr(i);
                break;
            }
            ++begin;
        } else {
            while (end < text.size() && (IsAsciiLetterOrDigit(text[end]) || text[end] == '_'))
                ++end;
        }
        if (end == begin) {
            out += text[i++];
            continue;
        }
        if (const char* value = std::getenv(text.substr(begin, end - begin).c_str()))
            out += value;
        i = braced ? end + 1 : end;
    }
    return out;
}

std::string MakeFavoritesFolder(const std::string& workFolder, std::string& why)
{
    const std::string folder = ReadFavoritesFolder(workFolder);
    if (folder.empty()) {
        why = kNoFavoritesFolder;
        return {};
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        why = "The Favorites folder " + folder + " could not be made: " + plat::errorText(error.value()) + ".";
        return {};
    }
    return folder;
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
