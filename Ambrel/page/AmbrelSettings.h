#pragma once
// Ambrel's own settings: section "Settings" of its key,
// Software\Brackwen Applications\Ambrel (see RegistryKey.h for where the
// key's file is).

#include <QString>

#include <string>

inline constexpr const char* kAmbrelSettingsKey = "Software\\Brackwen Applications\\Ambrel\\Settings";

// The Favorites folder, whole: the setting "Favorites" with its environment
// references expanded, else "Favorites" in workFolder (empty: the current
// folder). Empty where the setting names only unset references.
std::string ReadFavoritesFolder(const std::string& workFolder);

// The Favorites folder made where missing; empty, with why saying so and
// naming the folder and the system's reason, where it cannot be.
std::string MakeFavoritesFolder(const std::string& workFolder, std::string& why);
// Why there is no Favorites folder where the setting expands to nothing.
inline constexpr const char* kNoFavoritesFolder =
    "The setting \"Favorites\" names no folder: the environment references it holds are unset.";

// $NAME and ${NAME} replaced by the environment's values (unset: empty).
std::string ExpandEnvironmentText(const std::string& text);

// The browser's search page: the setting "SearchPage"; empty: none.
std::string ReadSearchPage();

// The help file: the setting "HelpFile", else "Ambrel.chm" in workFolder.
std::string ReadAmbrelHelpFilePath(const std::string& workFolder);
// The file that holds Ambrel's settings.
QString AmbrelSettingsFile();
// Names Ambrel's help file to the platform's help service, once at start-up.
void NameAmbrelHelpFile(const std::string& workFolder);
