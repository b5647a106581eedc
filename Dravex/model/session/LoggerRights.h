#pragma once
// The rights a logger operation needs: bits of the two rights masks that the
// login reply grants. Any one of the required bits suffices.

#include <cstdint>

struct RequiredRights {
    std::uint32_t maskA = 0;
    std::uint32_t maskB = 0;
    bool any() const { return maskA != 0 || maskB != 0; }
};

// What operation code (the logger message code) requires; none for codes
// that anyone may send.
RequiredRights RequiredRightsFor(std::uint16_t code);

constexpr std::uint32_t kRightPasswordManagement = 1u << 31;  // bit 31 of mask A

// The refusal shown when the session lacks the rights of a command, with the
// command's title and a warning icon.
inline constexpr const char* kNoRightsText =
    "You do not have the necessary password\nrights to perform the selected operation.\n\n"
    "Please see your password administrator\nfor more details.";
