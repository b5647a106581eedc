// The flat boundary, called in-process on the library's one object.

#include "TSControls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace {

template <class F>
struct IsNoexceptFunction : std::false_type {};
template <class R, class... A>
struct IsNoexceptFunction<R(A...) noexcept> : std::true_type {};
template <class F>
struct ReturnsInt : std::false_type {};
template <class... A>
struct ReturnsInt<int(A...) noexcept> : std::true_type {};

#define TSC_CHECK(name)                                                                 \
    static_assert(IsNoexceptFunction<decltype(name)>::value, #name " may throw");      \
    static_assert(ReturnsInt<decltype(name)>::value, #name " must answer an int");
TSC_EXPORT_LIST(TSC_CHECK)
#undef TSC_CHECK

#define TSC_COUNT(name) +1
static_assert(0 TSC_EXPORT_LIST(TSC_COUNT) == 43, "the boundary has 43 functions");
#undef TSC_COUNT

TEST(Exports, AnyExportMayComeFirstAndAnswersAsTheLibraryObject)
{
    int count = -1;
    EXPECT_EQ(TSC_GetMaxKnownControls(&count), 0);
    EXPECT_EQ(count, 34);
    EXPECT_EQ(TSC_GetMaxKnownControls(nullptr), 0);

    char name[32];
    EXPECT_EQ(TSC_GetControlName(13, name, sizeof name), 0);
    EXPECT_STREQ(name, "SpiralBar LED");
    EXPECT_EQ(TSC_GetControlName(33, name, sizeof name), 4);
    EXPECT_STREQ(name, "");

    const intptr_t key = 0x7777;
    EXPECT_EQ(TSC_AttachWindow(key, 2), 0);
    EXPECT_EQ(TSC_AttachWindow(key, 2), 7);
    int index = 9;
    EXPECT_EQ(TSC_AddControlToWindow(key, 22, 5, 5, &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(TSC_AddProbePoint(8, "Level", "m", 2, 1), 0);
    unsigned type = 0;
    EXPECT_EQ(TSC_GetProbePointInfoByIconNo(8, name, 4, &type), 0);
    EXPECT_STREQ(name, "Lev");
    EXPECT_EQ(type, 2u);
    EXPECT_EQ(TSC_GetProbePointInfoByIconNo(9, name, sizeof name, &type), 4);

    int length = 0;
    EXPECT_EQ(TSC_GetLengthOfWindowControlXmlString(key, 0, &length), 0);
    EXPECT_GT(length, 1);
    EXPECT_EQ(TSC_GetLengthOfWindowControlXmlString(key, 1, &length), 4);
    EXPECT_EQ(TSC_GetLengthOfWindowControlXmlString(key + 1, 0, &length), 5);
    EXPECT_EQ(TSC_RefreshControlData(0, 0, 0), 0);

    EXPECT_EQ(TSC_StartOfProbeData(0, 50, 1), 0);
    EXPECT_EQ(TSC_StartOfProbeData(0, 50, 1), 4);
    EXPECT_EQ(TSC_AddProbeData(8, 5), 0);
    EXPECT_EQ(TSC_EndOfProbeData(0), 0);
    EXPECT_EQ(TSC_EndOfProbeData(0), 4);
    EXPECT_EQ(TSC_UpdateControlValues(50), 0);

    EXPECT_EQ(TSC_DetachAllWindows(), 0);
    EXPECT_EQ(TSC_DetachWindow(key), 5);
    EXPECT_EQ(TSC_RemoveAllProbePoints(), 0);
    EXPECT_EQ(TSC_FlushProbeData(), 0);
}

}  // namespace
