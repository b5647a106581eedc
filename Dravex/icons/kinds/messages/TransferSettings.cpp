/*
 * Measures the leading run of characters the flags permit and trims the name in place, so a
 * forbidden first character leaves it empty.
 */
#include "TransferSettings.h"

#include <string_view>

namespace {

constexpr std::string_view kDosCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890-_";
constexpr std::string_view kWin32Characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890.-_~+";
constexpr std::size_t kDosNameChars = 8;

}  // namespace

bool CutFileNameBase(LoggerText& name, std::uint16_t flags)
{
    const std::uint16_t names = flags & transfer::kNamesMask;
    if (names == transfer::kNamesAll)
        return false;
    const std::string_view allowed = names == transfer::kNamesDos ? kDosCharacters : kWin32Characters;
    // The sets are ASCII: a byte of the logger's text is a character.
    std::size_t keep = name.Bytes().find_first_not_of(allowed);
    if (keep == std::string::npos)
        keep = name.size();
    // "LOGGER_DATA" holds no forbidden DOS character, so keep is 11 here and drops to 8, which
    // leaves "LOGGER_D".
    if (names == transfer::kNamesDos && keep > kDosNameChars)
        keep = kDosNameChars;
    if (keep == name.size())
        return false;
    name = name.Left(keep);
    return true;
}
