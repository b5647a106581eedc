#pragma once
// Icon numbers of the program net (the icons' ids). Numbers are handed out
// counting up and never given back; after a net is loaded the count goes on
// from the largest id in use. GUI thread only.

#include <cstdint>
#include <span>

class CIconNumberAllocator {
public:
    // The next number; 0 is never given, as an icon id of 0 means "no icon".
    static std::uint16_t NextIconNumber();
    // Restarts the count at the largest of the icons' ids (0 for none).
    static void UpdateIconNumberMax(std::span<const std::uint16_t> iconIds);
    // Numbers are never reused; callers release them all the same.
    static void ReleaseIconNumber(std::uint16_t number);

private:
    static std::uint16_t s_LastNumber;
};
