/*
 * Reads the user's settings of Ambrel from the registry key under HKEY_CURRENT_USER and makes
 * paths of them, with defaults in the work folder. The key is opened anew at each read, so a
 * changed setting counts from the next call. The Favorites folder alone has "~" and environment
 * variables expanded; a setting that cannot be resolved gives an empty path and a sentence in why
 * for the user. The help file is registered as a function, so its path is worked out when asked
 * for.
 */
#include "AmbrelSettings.h"

#include "AsciiCase.h"
#include "RegistryKey.h"

#include "plat/ErrorText.h"
#include "plat/ui/HelpFile.h"

#include <QSettings>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// A missing key, a missing value and an empty string all come back as an empty string, which the
// callers take as "not set".
std::string ReadAmbrelSetting(const char* name)
{
    CRegistryKey key;
    if (key.Open(kAmbrelSettingsKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE))
        if (CRegistryValue& value = key[name]; value.Exists() && *value.GetString())
            return value.GetString();
    return {};
}

// An empty work folder gives the bare name, relative to the current folder; joining with "/" would
// put it at the root.
std::string InWorkFolder(const std::string& workFolder, const char* name)
{
    return workFolder.empty() ? std::string(name) : workFolder + "/" + name;
}

}  // namespace

// An empty result is a failure, with the reason in why; on success why is left untouched. The
// default is returned before any expansion, so a "$" in the work folder's own name stays as it is.
std::string ReadFavoritesFolder(const std::string& workFolder, std::string& why)
{
    const std::string setting = ReadAmbrelSetting("Favorites");
    if (setting.empty())
        return InWorkFolder(workFolder, "Favorites");
    const std::string told = "The setting \"Favorites\" (" + setting + ") names no folder";
    // A leading "~" is the home folder, as a shell reads it, before any
    // variable is expanded; "~user" is not read, and would otherwise be a
    // folder of that name below the current one.
    std::string home;
    std::size_t rest = 0;
    if (setting[0] == '~') {
        // rest is the length of the part before the first "/", or the whole length without one: 1
        // for "~" and "~/favs", but 5 for "~user/favs", which is refused.
        rest = std::min(setting.find('/'), setting.size());
        if (rest != 1) {
            why = told + ": Ambrel reads \"~\" alone or followed by \"/\" as the home folder, and no other "
                         "form of it (" + setting.substr(0, rest) + ").";
            return {};
        }
        const char* value = std::getenv("HOME");
        if (!value || !*value) {
            why = told + ": \"~\" stands for the home folder, and the environment variable HOME is not set.";
            return {};
        }
        // With HOME "/home/u/" and "~/favs" the last "/" is dropped, giving "/home/u/favs". For
        // "~" alone nothing follows to supply a "/", so a HOME of "/" stays "/".
        home = value;
        // One "/" between the home folder and the rest.
        while (!home.empty() && home.back() == '/' && rest < setting.size())
            home.pop_back();
    }
    std::vector<std::string> unset;
    // The home folder is joined on after the expansion, so a "$" in HOME is not taken for a
    // variable.
    std::string folder = home + ExpandEnvironmentText(setting.substr(rest), unset);
    if (!unset.empty()) {
        // Joined as a sentence reads: A, B and C.
        std::string names = unset.front();
        for (std::size_t i = 1; i < unset.size(); ++i)
            names += (i + 1 == unset.size() ? " and " : ", ") + unset[i];
        const bool one = unset.size() == 1;
        why = told + ": the environment " + (one ? "variable " : "variables ") + names + " it refers to " +
              (one ? "is" : "are") + " not set.";
        return {};
    }
    // The folder's own name last, as the boxes name it ("favs/" is favs).
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // Reached when the variables are set but hold nothing, as "$FAVS" with FAVS set to an empty
    // string.
    if (folder.empty())
        why = told + ".";
    return folder;
}

// Replaces $NAME and ${NAME} in one pass; a value put in is not searched for further variables. A
// name with no variable adds nothing to the text and goes into unset once, however often it
// occurs.
std::string ExpandEnvironmentText(const std::string& text, std::vector<std::string>& unset)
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
            // A "${" without its "}" is no reference: the rest of the text is copied as it stands.
            if (end == std::string::npos) {
                out += text.substr(i);
                break;
            }
            ++begin;
        } else {
            while (end < text.size() && (IsAsciiLetterOrDigit(text[end]) || text[end] == '_'))
                ++end;
        }
        // No name follows, as in "$/" or "${}": the "$" is copied as plain text and the scan goes
        // on with the character after it.
        if (end == begin) {
            out += text[i++];
            continue;
        }
        const std::string name = text.substr(begin, end - begin);
        if (const char* value = std::getenv(name.c_str()))
            out += value;
        else if (std::find(unset.begin(), unset.end(), name) == unset.end())
            unset.push_back(name);
        i = braced ? end + 1 : end;
    }
    return out;
}

std::string MakeFavoritesFolder(const std::string& workFolder, std::string& why)
{
    const std::string folder = ReadFavoritesFolder(workFolder, why);
    if (folder.empty())
        return {};
    std::error_code error;
    // A folder that exists already is no error here, so this can be called each time the folder is
    // needed.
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

// Unlike the Favorites folder, this setting is used as written, with no "~" or variable expanded.
std::string ReadAmbrelHelpFilePath(const std::string& workFolder)
{
    const std::string setting = ReadAmbrelSetting("HelpFile");
    return setting.empty() ? InWorkFolder(workFolder, "Ambrel.chm") : setting;
}

QString AmbrelSettingsFile()
{
    // The QSettings object is made just to ask Qt for the file's place; no value is read or
    // written through it.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brackwen Applications"),
                     QStringLiteral("Ambrel"))
        .fileName();
}

void NameAmbrelHelpFile(const std::string& workFolder)
{
    // The function keeps its own copy of workFolder, because it can be called after the caller's
    // string is gone.
    plat::ui::SetHelpFileSource({QStringLiteral("Ambrel"),
                                 [workFolder] { return QString::fromStdString(ReadAmbrelHelpFilePath(workFolder)); },
                                 QStringLiteral("HelpFile"), &AmbrelSettingsFile});
}
