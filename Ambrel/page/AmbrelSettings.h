#pragma once
// Ambrel's own settings: section "Settings" of its key,
// Software\Brackwen Applications\Ambrel (see RegistryKey.h for where the
// key's file is).

#include <QString>

#include <string>
#include <vector>

inline constexpr const char* kAmbrelSettingsKey = "Software\\Brackwen Applications\\Ambrel\\Settings";

// The Favorites folder, whole: the setting "Favorites" with a leading "~"
// (alone or before "/") read as the home folder and its environment
// references expanded, without a trailing "/", else "Favorites" in
// workFolder (empty: the current folder). Empty, with why saying so, where
// the setting names no folder: where it refers to variables the environment
// does not set (named in why), or starts with "~" and HOME is not set,
// without which it would name another one, where it starts with another
// form of "~" ("~user"), or where it expands to nothing.
std::string ReadFavoritesFolder(const std::string& workFolder, std::string& why);

// The Favorites folder made where missing; empty, with why saying so and
// naming the folder and the system's reason, where it cannot be.
std::string MakeFavoritesFolder(const std::string& workFolder, std::string& why);

// $NAME and ${NAME} replaced by the environment's values; the names of those
// the environment does not set go to unset, each once, in their order, and
// their references to nothing.
std::string ExpandEnvironmentText(const std::string& text, std::vector<std::string>& unset);

// The browser's search page: the setting "SearchPage"; empty: none.
std::string ReadSearchPage();

// The help file: the setting "HelpFile", else "Ambrel.chm" in workFolder.
std::string ReadAmbrelHelpFilePath(const std::string& workFolder);
// The file that holds Ambrel's settings.
QString AmbrelSettingsFile();
// Names Ambrel's help file to the platform's help service, once at start-up.
void NameAmbrelHelpFile(const std::string& workFolder);
