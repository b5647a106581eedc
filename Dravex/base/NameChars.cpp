/*
 * Looks up each character of a text in a fixed list of allowed ones and stops at the first that is
 * missing.
 */
#include "NameChars.h"

namespace {

constexpr std::string_view kSet1 = "-+_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kSet2 = "-+_~ 0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

std::optional<char> FindInvalidNameChar(std::string_view text, int set)
{
    std::string_view allowed;
    switch (set) {
    case kNameCharSet: allowed = kSet1; break;
    case kNameCharSetWithBlank: allowed = kSet2; break;
    default: return std::nullopt;
    }
    // Empty text passes; "a b~" in set 1 answers the blank.
    for (char c : text)
        if (allowed.find(c) == std::string_view::npos)
            return c;
    return std::nullopt;
}
