#pragma once
// The names of a web page's files in their two places. On this computer a
// page file or a picture has a local file name (UTF-8, as Linux names
// files); on the logger the same name in the logger's code page
// (LoggerText), under which the web bundle lists it and the logger serves it
// ("/custom/<name>"). A page is kept on the logger under its icon's name.
// Older programs named page files beside a net in the Windows code page:
// such a name is read as that.

#include "LoggerText.h"

#include <cstddef>
#include <string>
#include <string_view>

// The most characters of a file name the logger keeps (45 with its zero).
inline constexpr std::size_t kLoggerFileNameChars = 44;

// The local file name of a path.
struct LocalFileName {
    // Its safe base name (MakeSafeBaseName), read as UTF-8 (a name that is
    // not, an older program's, as Windows-1252), its base cut in whole
    // characters so that the whole, extension included, holds at most
    // kLoggerFileNameChars characters; empty when no base is left.
    std::string name;
    bool cut = false;
};
LocalFileName LocalFileNameOf(std::string_view path);

// The name under which the logger keeps a file of this computer: its local
// file name in the logger's code page.
struct LoggerFileName {
    // Empty when there is none, or the logger cannot keep it.
    LoggerText name;
    bool cut = false;
    // The first character the logger cannot keep; 0 when none.
    char32_t refused = 0;
};
LoggerFileName LoggerFileNameOf(std::string_view path);

// How the logger lists a file (the web bundle's names, the page list): "/",
// the name's first kLoggerFileNameChars characters (up to a zero), and
// ".xml" when the name has no '.'.
LoggerText LoggerListedName(const LoggerText& fileName);

// The page of the web icon named iconName as the logger keeps it:
// "<name>.xml" of the name's safe base name (MakeSafeBaseName), which is
// all there is of a name such as "..": ".xml".
LoggerText LoggerPageFileName(const LoggerText& iconName);

// The local file of that page: the same name in UTF-8.
std::string LocalPageFileName(const LoggerText& iconName);

// A path that a record kept, as a local path: each part that is not UTF-8
// (an older program's, in the Windows code page) read as Windows-1252.
std::string LocalPathFromRecord(std::string_view stored);

// The same path with its file name in the Windows code page, as older
// programs named page files; empty when that is no other name.
std::string OlderPageFilePath(const std::string& path);
