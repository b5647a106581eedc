#pragma once
// Settings-file records, logger file names and the temporary folders.
// Local paths use '/'; the temporary folder is GetTempFolder().

#include "SafeBaseName.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads a checksummed record of size bytes (the private-profile struct form)
// from key in section of file into data. On failure data is untouched and
// " <key> in section <section> \n" is added to errorText, which the caller
// shows once for all keys.
bool ReadIniStruct(std::string& errorText, void* data, const char* key, std::uint32_t size, const char* section,
                   const char* file);

// The temporary folder followed by "NetCache/"; empty when there is no
// temporary folder.
std::string GetNetCachePath();

// The local name of the file of path (UTF-8), counted as the logger counts
// a name, a character a byte: its file name and extension, without drive
// and folders ('/' and '\' both separate), made safe as MakeSafeBaseName
// does, a name that is not UTF-8 (an older program's) read in the logger's
// code page. A name longer than maxLength - 1 characters has its base name
// cut in whole characters so that the whole fits (a notice is posted when
// notify is set). Whether the logger can keep its characters is not asked
// here: the name in the logger's code page is the conversion's to say
// (LoggerText::FromUtf8), which refuses one it cannot keep. Answers 0, -2
// when the name was cut, -1 when there is no base name or no room for one
// (result is then unchanged).
int MakeLoggerFileName(std::string& result, std::string_view path, int maxLength, bool notify);

// Removes a folder strictly inside the temporary folder with everything in
// it. Refused (false, nothing deleted): an empty or relative path, a path
// with a ".." component, a path that does not resolve to a folder inside
// the temporary folder, a symbolic link. Symbolic links inside are removed
// as links, never followed. True when the folder itself was removed.
bool DeleteTempFolder(const std::string& path);

// The work folder's name CreateTempSubfolder makes of name: its safe base
// name without the last extension, cut to kMaxTempSubfolderName bytes in
// whole characters (the longest work-folder name the data dialogs carry);
// empty when nothing is left.
constexpr std::size_t kMaxTempSubfolderName = 48;
std::string TempSubfolderName(std::string_view name);

// Makes sure <temp>/BKW exists; with a name, makes the empty folder
// <temp>/BKW/<TempSubfolderName of name>, emptying one that exists.
bool CreateTempSubfolder(const char* name = nullptr);

// Creates one folder; false when it cannot, or it exists already (errno EEXIST).
bool CreateInheritableDirectory(const std::string& path);

// The folder part of path with its trailing '/'; empty when path has none.
std::string GetFolderOfPath(std::string_view path);

// The whole of the file at path into bytes; false when it cannot be read
// whole.
bool ReadWholeFile(const std::string& path, std::vector<char>& bytes);
