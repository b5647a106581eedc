#pragma once
// Ambrel's own settings: section "Settings" of its key,
// Software\Brackwen Applications\Ambrel (see RegistryKey.h for where the
// key's file is).

#include <QString>

#include <string>

inline constexpr const char* kAmbrelSettingsKey = "Software\\Brackwen Applications\\Ambrel\\Settings";

// The Favorites folder: the setting "Favorites", else "Favorites" in
// workFolder (empty: the current folder).
std::string ReadFavoritesFolder(const std::string& workFolder);

// The browser's search page: the setting "SearchPage"; empty: none.
std::string ReadSearchPage();

// The help file: the setting "HelpFile", else "Ambrel.chm" in workFolder.
std::string ReadAmbrelHelpFilePath(const std::string& workFolder);
// The file that holds Ambrel's settings.
QString AmbrelSettingsFile();
// Names Ambrel's help file to the platform's help service, once at start-up.
void NameAmbrelHelpFile(const std::string& workFolder);
