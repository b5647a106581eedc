#pragma once
// The start-up settings of the application and its main frame: the main
// window's placement (HKEY_CURRENT_USER\Software\Brackwen\Dravex), the
// communication logging switch ([CommFlags] "Bitmask" of "BKW.ini") and the
// keep-alive switch ([Hidden] "SendKeepAlivePing ").

#include <cstdint>
#include <string>
#include <string_view>

// Where Dravex keeps its settings: the registry key of window placement,
// retry time, time-outs and working folders, and the settings file.
inline constexpr const char* kDravexSettingsKey = "Software\\Brackwen\\Dravex";
inline constexpr const char* kDravexSettingsFile = "BKW.ini";
inline constexpr const char* kLoggerRetryTimeValue = "LoggerRetryTime";
// The title of the application's own message boxes. (The old profile's
// key keeps its two blanks: "Software\BKW\Dravex  Application".)
inline constexpr const char* kDravexAppTitle = "Dravex Application";

// Text values of a settings file ("BKW.ini" and the like), which is UTF-8
// throughout. A value an older program wrote in the Windows code page (not
// well-formed UTF-8) reads as Windows-1252, so that it shows as it was
// written; the next write stores it as UTF-8.
std::string ReadSettingsText(const char* section, const char* key, const char* defaultValue,
                             const char* file = kDravexSettingsFile);
// The value reads back as it was given, blanks and quotes at its ends and
// all (the profile writer puts such a value inside a pair of double quotes,
// which the readers take off). False, writing nothing, for a value that is
// not well-formed UTF-8 or holds a zero, and when the file cannot be
// written.
bool WriteSettingsText(const char* section, const char* key, std::string_view utf8,
                       const char* file = kDravexSettingsFile);

struct WindowPlacement {
    bool restore = false;  // false: show the window maximised
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The four decimal texts "WindowPosX", "WindowPosY", "WindowPosWidth" and
// "WindowPosHeight"; restore is set only when all four exist and
// "WindowPosMaximized" is not exactly "1".
WindowPlacement ReadWindowPlacement();
// maximized: the window was maximised or minimised ("1", else "0"). A key
// that cannot be opened writes nothing.
void WriteWindowPlacement(int x, int y, int width, int height, bool maximized);

// "0" switches every log category off, any other text all of them on.
std::uint16_t CommLoggingFlagsFromText(const std::string& text);
// [CommFlags] "Bitmask" of "BKW.ini" (default "0", at most 19 characters).
std::uint16_t ReadCommLoggingFlags();

// [Hidden] "SendKeepAlivePing " of "BKW.ini" as a number (default 1); not 0
// sends the keep-alive.
bool ReadKeepAlivePing();

// The help file: the text value "HelpFile" of the program's key when it is
// set, else "Dravex.chm" in the working folder, which is the program's start
// folder (where the display-control library's dialogs look for it too). No
// help file is shipped; one installed later is found there.
inline constexpr const char* kHelpFileValue = "HelpFile";
std::string ReadHelpFilePath();
