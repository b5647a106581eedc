#include "IconNumberAllocator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(IconNumberAllocator, ContinuesAfterTheLargestIdInUse)
{
    const std::vector<std::uint16_t> ids{100, 104, 101};
    CIconNumberAllocator::UpdateIconNumberMax(ids);
    EXPECT_EQ(CIconNumberAllocator::NextIconNumber(), 105);
    EXPECT_EQ(CIconNumberAllocator::NextIconNumber(), 106);
    CIconNumberAllocator::ReleaseIconNumber(106);  // never given back
    EXPECT_EQ(CIconNumberAllocator::NextIconNumber(), 107);
}

TEST(IconNumberAllocator, AfterAResetTheFirstNumberIsOne)
{
    CIconNumberAllocator::UpdateIconNumberMax({});
    EXPECT_EQ(CIconNumberAllocator::NextIconNumber(), 1);
}

TEST(IconNumberAllocator, WrapsPastZero)
{
    const std::vector<std::uint16_t> ids{65534};
    CIconNumberAllocator::UpdateIconNumberMax(ids);
    EXPECT_EQ(CIconNumberAllocator::NextIconNumber(), 65535);
    EXPECT_EQ(CIconNumberAllocator::NextIconNumber(), 1);  // 0 is "no icon"
}

}  // namespace
