#include "TransferSettings.h"

#include <string_view>

namespace {

constexpr std::string_view kDosCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890-_";
constexpr std::string_view kWin32Characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890.-_~+";
constexpr std::size_t kDosNameChars = 8;

}  // namespace

bool CutFileNameBase(std::string& name, std::uint16_t flags)
{
    const std::uint16_t names = flags & transfer::kNamesMask;
    if (names == transfer::kNamesAll)
        return false;
    const std::string_view allowed = names == transfer::kNamesDos ? kDosCharacters : kWin32Characters;
    std::size_t keep = name.find_first_not_of(allowed);
    if (keep == std::string::npos)
        keep = name.size();
    if (names == transfer::kNamesDos && keep > kDosNameChars)
        keep = kDosNameChars;
    if (keep == name.size())
        return false;
    name.resize(keep);
    return true;
}
