#include "IconGeometry.h"

#include <gtest/gtest.h>

namespace {

// The connector places of the icons that draw their inputs themselves, in
// logical units from the icon's body.
TEST(IconGeometry, ConnectorPlacesAndSizes)
{
    static_assert(kEnableInputPos.x == 3 && kEnableInputPos.y == -9);
    static_assert(kTriggerInputPos.x == 14 && kSelectInputPos.x == 24);
    static_assert(kTriggerOutputPos.x == 11 && kTriggerOutputPos.y == 33);
    static_assert(kConnectorSize.cx == 9 && kConnectorSize.cy == 13);
    static_assert(kIconBodySize.cx == 32 && kIconBodySize.cy == 32);
    SUCCEED();
}

}  // namespace
