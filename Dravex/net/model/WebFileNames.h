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
#include <optional>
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

// The local file name of path as LocalFileNameOf makes it, but whole
// however long; empty when no base is left.
std::string WholeLocalFileName(std::string_view path);

// Why the logger cannot keep the file of path under its whole name, a
// sentence that counts its characters: the name holds more than
// kLoggerFileNameChars. None when it can (or path has no file name). Such a
// name is refused: the logger would keep the file under a name cut short,
// which the page naming it never asks for.
std::optional<std::string> LoggerFileNameTooLong(std::string_view path);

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

// --- A web page's name: the one rule of the page-name edit, the net's
// check, the upload and Download Net. The name is its icon's, the logger's
// text; the logger keeps the page as "<name>.xml", lists it in its page
// list (an XML text that holds the name as it stands) and a web address
// asks for it by it. The logger keeps one file per name whatever its
// letter case.

// The name of the logger's list of its pages ("/pagelist.xml").
inline constexpr char kPageListName[] = "pagelist";
// The most characters of a page's name (an icon's name).
inline constexpr std::size_t kMaxPageNameChars = 20;
// Refused in a page's name besides controls and what the logger cannot
// keep: what would end a web address's path or start an escape in it, what
// would make the name a path, what an icon's name never holds, and what the
// page list cannot hold.
inline constexpr char16_t kRefusedPageNameChars[] = u"?#%/\\\",&<>";

// The icon's name for a page name typed: cut where ".xml" starts (any
// case), "web" when nothing is left, at most kMaxPageNameChars characters.
// A name kept from before its characters were refused is taken as a file
// name is: its last part.
LoggerText WebPageNameOf(const LoggerText& typed);

// Why name cannot be a page's name, a sentence that names it; none when it can.
std::optional<std::string> PageNameRefusal(const LoggerText& name);

// Whether the logger keeps the files named a and b as one: as listed
// (LoggerListedName) they are one, whatever their letter case (that of the
// logger's code page).
bool SameLoggerFile(const LoggerText& a, const LoggerText& b);
// The form by which the logger tells a file apart: SameLoggerFile(a, b) is
// LoggerFileKey(a) == LoggerFileKey(b).
std::string LoggerFileKey(const LoggerText& fileName);
// The same for the pages named a and b (their LoggerPageFileName).
bool SameLoggerPage(const LoggerText& a, const LoggerText& b);
