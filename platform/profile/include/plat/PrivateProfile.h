#pragma once
// The private-profile functions: settings files of sections and keys in the
// Windows form ("[Section]", "key=value", CR LF line ends), read and written
// with the rules the Windows functions of the same names follow.
//
// - Section and key names are compared without regard to ASCII case; blanks
//   around names and values do not count.
// - A bare file name ("BKW.ini") means that file in the program's settings
//   folder, profileFolder(); a name with a '/' is a path.
// - Values are bytes: text in any 8-bit encoding is passed on unchanged.
// - Every write replaces the whole file atomically (temporary file, flush,
//   rename): when it fails, the old file is intact and the answer is false.
//   Comments, blank lines and the file's line ends are kept.
// - Names and values that would break the file's structure (a line end in
//   any of them, '=' in a key, a key starting with '[' or ';') are refused.
// - A settings file that is not there reads as empty. One that cannot be
//   read (a folder, a FIFO or device in its place, a path that cannot be
//   followed, a read error) reads as empty too, and is never written: the
//   readers answer their defaults, the writers false. No exception leaves
//   these functions.
//
// Lists (all section names, all keys of a section, all entries of a section)
// are written to the buffer as strings each ended by a zero, with one more
// zero after the last; a list that does not fit is cut and still ends with
// two zeros, and the answer is then size - 2.

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// The folder of bare-named settings files: $BRACKWEN_PROFILE_DIR when set,
// else $XDG_CONFIG_HOME/Brackwen/Dravex (~/.config/Brackwen/Dravex).
std::string profileFolder();

// The path a file argument stands for. A bare name is looked up in
// profileFolder(), also without regard to case when no file has exactly
// that name (a "BKW.INI" copied from Windows is found as "BKW.ini").
std::string resolveProfilePath(const char* file);

// The value of key in section, or defaultValue (trailing blanks dropped)
// when the key is missing; quotes around a whole value are removed. With a
// null key: the list of the section's key names; with a null section: the
// list of section names. Answers the number of characters written, without
// the final zero.
std::uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                      char* buffer, std::uint32_t size, const char* file);

// The value as a signed decimal number (blanks, a sign, digits; reading
// stops at the first other character; no digits give 0); defaultValue when
// the key is missing or its value is empty.
std::uint32_t GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file);

// The section's entries as a list of "key=value" (lines without '=' as the
// bare key; comments left out).
std::uint32_t GetPrivateProfileSection(const char* section, char* buffer, std::uint32_t size, const char* file);

// Sets key to value, adding the section and key when missing. A null value
// deletes the key; a null key deletes the section with all its lines.
// Deleting what does not exist succeeds. The value reads back as it was
// written: one with blanks at either end, or inside a pair of quotes, is
// written inside a pair of double quotes, which the readers here and the
// Windows functions take off again.
bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);

// A record of size bytes stored as the hexadecimal digits of its bytes
// followed by a checksum byte, the sum of the bytes modulo 256 ("0102" + "03").
// Reading fails, leaving data untouched, when the key is missing, the text
// is not exactly 2 * (size + 1) hexadecimal digits or the checksum differs.
bool GetPrivateProfileStruct(const char* section, const char* key, void* data, std::uint32_t size,
                             const char* file);
// A null data deletes the key.
bool WritePrivateProfileStruct(const char* section, const char* key, const void* data, std::uint32_t size,
                               const char* file);

// The same reads without buffer limits.
std::string getProfileText(const char* section, const char* key, const char* defaultValue, const char* file);
std::vector<std::string> getProfileKeyNames(const char* section, const char* file);

}  // namespace plat
