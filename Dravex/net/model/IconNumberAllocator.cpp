/*
 * One static counter, shared by the whole process, holds the last number given out; each request
 * raises it, and a list of ids in use sets it anew.
 */
#include "IconNumberAllocator.h"

#include <algorithm>

std::uint16_t CIconNumberAllocator::s_LastNumber = 0;

std::uint16_t CIconNumberAllocator::NextIconNumber()
{
    ++s_LastNumber;
    if (s_LastNumber == 0)
        ++s_LastNumber;  // wrapped past 65535
    return s_LastNumber;
}

void CIconNumberAllocator::UpdateIconNumberMax(std::span<const std::uint16_t> iconIds)
{
    s_LastNumber = 0;
    if (!iconIds.empty())
        s_LastNumber = *std::max_element(iconIds.begin(), iconIds.end());
}

void CIconNumberAllocator::ReleaseIconNumber(std::uint16_t)
{
}
