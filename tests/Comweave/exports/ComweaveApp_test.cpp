/*
 * Tests how a version text becomes a 32-bit number and how the application object serves versions
 * and settings to the exports. The parser is first checked alone on a table; the library version
 * test then uses it to work out the value that both the object and the export must give. The
 * fixture tests each run on a fresh instance, and the exports act on whichever instance is
 * current, so a value set through app() can be read back through a Cx call.
 */
#include "ExportTestSupport.h"

#include <gtest/gtest.h>

namespace {

using comweave::CComweaveApp;
using comweave::ParseVersionText;

TEST(VersionText, ParsedAsFourNumbersModulo256)
{
    struct Case {
        const char* text;
        std::uint32_t value;
        bool complete;
    };
    const Case cases[] = {
        {"2, 0, 0, 1", 0x02000001, true},
        {"1, 2, 3, 4", 0x01020304, true},
        {"255, 255, 255, 255", 0xFFFFFFFF, true},
        {"256, 257, 258, 300", 0x0001022C, true},             // each number modulo 256: 0, 1, 2, 44
        {"99999999999999999999, 1, 1, 1", 0xFF010101, true},  // (10^20 - 1) mod 256 = 255, no overflow
        {"12, 34", 0x0C220000, false},        // a comma missing: the value so far
        {"7", 0x07000000, false},
        {"", 0, false},
        {"x, 1, 2, 3", 0x00010203, true},     // no number where one is due reads as 0
        {"1,2,3,4", 0x01000000, true},        // numbers are read two characters after each comma
        {"1,23,45,67", 0x01030507, true},
        {"1, 2, 3,", 0x01020300, true},       // a comma that ends the text reads no further
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = ParseVersionText(c.text);
        EXPECT_EQ(v.value, c.value);
        EXPECT_EQ(v.complete, c.complete);
    }
    EXPECT_EQ(ParseVersionText(nullptr).value, 0u);
}

class AppTest : public cxtest::ExportTest {};

TEST_F(AppTest, LibraryVersionComesFromTheCompiledInRecord)
{
    const auto expected = ParseVersionText(CComweaveApp::VersionText());
    ASSERT_TRUE(expected.complete);
    // Without this, a parser and an export that both gave 0 would agree and the test would pass.
    ASSERT_NE(expected.value, 0u);
    EXPECT_EQ(app().GetLibraryVersion(), expected.value);

    std::uint32_t version = 0;
    EXPECT_EQ(CxGetCommLibVersion(&version), TS_COMM_OK);
    EXPECT_EQ(version, expected.value);
    EXPECT_EQ(CxGetCommLibVersion(nullptr), TS_COMM_BAD_PARAMETER);
}

TEST_F(AppTest, ConnectedLoggerVersionIsAnErrorUntilAStateArrives)
{
    std::uint32_t version = 99;
    EXPECT_EQ(CxGetConnectedLoggerVersion(&version), TS_COMM_ERROR);
    // The failing call still writes its output: 99 is replaced by 0.
    EXPECT_EQ(version, 0u);
    app().GetLinkManager().SetConnectedLoggerVersion(0x03020100);
    EXPECT_EQ(CxGetConnectedLoggerVersion(&version), TS_COMM_OK);
    EXPECT_EQ(version, 0x03020100u);
    EXPECT_EQ(app().GetConnectedLoggerVersion(), 0x03020100u);
}

TEST_F(AppTest, EachInstanceStartsFromTheDefaults)
{
    EXPECT_EQ(CxSetComPort(5), TS_COMM_OK);
    {
        // The inner instance takes over the exports until its scope ends. It reads port 1, the
        // default, and afterwards the outer instance still has its 5.
        CComweaveApp::ScopedInstance inner;
        int port = 0;
        EXPECT_EQ(CxGetComPort(&port), TS_COMM_OK);
        EXPECT_EQ(port, 1);
    }
    int port = 0;
    EXPECT_EQ(CxGetComPort(&port), TS_COMM_OK);
    EXPECT_EQ(port, 5);
}

}  // namespace
