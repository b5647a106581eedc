#include "messages/StateRequests.h"

#include "Comweave.h"
#include "MessageBytes.h"
#include "RequestTables.h"

#include <gtest/gtest.h>

#include <string>

using namespace comweave;
using namespace msgtest;

namespace {

const std::string k30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";  // 30 characters
const std::string k24 = "ABCDEFGHIJKLMNOPQRSTUVWX";

TEST(StateRequests, PayloadsInBothByteOrders)
{
    CheckRequests({
        {"StateGet", [](bool, Payload& o) { return BuildStateGetPayload(o); }, {}, {}},
        {"TimeSet", [](bool be, Payload& o) { return BuildTimeSetPayload(0x11223344, be, o); },
         {0x44, 0x33, 0x22, 0x11}, {0x11, 0x22, 0x33, 0x44}},
        {"SFlagClr", [](bool be, Payload& o) { return BuildSFlagClrPayload(0x80000001, be, o); },
         {0x01, 0x00, 0x00, 0x80}, {0x80, 0x00, 0x00, 0x01}},
        {"PanelGet", [](bool, Payload& o) { return BuildPanelGetPayload(o); }, {}, {}},
        {"Run", [](bool be, Payload& o) { return BuildRunPayload(1, be, o); }, {0x01, 0x00}, {0x00, 0x01}},
        {"BaseCfg", [](bool, Payload& o) { return BuildBaseCfgPayload(o); }, {}, {}},
        {"CfGet", [](bool be, Payload& o) { return BuildCfGetPayload(42, be, o); }, {0x2A, 0x00}, {0x00, 0x2A}},
        {"CfEnum", [](bool, Payload& o) { return BuildCfEnumPayload(o); }, {}, {}},
        {"PwStatus", [](bool, Payload& o) { return BuildPwStatusPayload(o); }, {}, {}},
        {"HttPass", [](bool be, Payload& o) { return BuildHttPassPayload(0x0102, 0x0A0B0C0D, be, o); },
         {0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A}, {0x01, 0x02, 0x0A, 0x0B, 0x0C, 0x0D}},
        {"HTest", [](bool be, Payload& o) { return BuildHTestPayload(0x0003, be, o); }, {0x03, 0x00}, {0x00, 0x03}},
        {"RtExGet", [](bool, Payload& o) { return BuildRtExGetPayload(o); }, {}, {}},
        {"OobS", [](bool be, Payload& o) { return BuildOobSPayload(0xA1B2, be, o); }, {0xB2, 0xA1}, {0xA1, 0xB2}},
        {"BRate", [](bool be, Payload& o) { return BuildBRatePayload(0x0096, be, o); }, {0x96, 0x00}, {0x00, 0x96}},
        {"Disco", [](bool, Payload& o) { return BuildDiscoPayload(o); }, {}, {}},
        {"GenError", [](bool be, Payload& o) { return BuildGenErrorPayload(0x020A, be, o); },
         {0x0A, 0x02}, {0x02, 0x0A}},
    });
}

TEST(StateRequests, TextFieldsAreCutAndZeroFilled)
{
    CheckRequests({
        {"PassWd", [](bool, Payload& o) { return BuildPassWdPayload("user", "pw", "", o); },
         Cat({Field("user", 24), Field("pw", 24), Zeros(24)}), Cat({Field("user", 24), Field("pw", 24), Zeros(24)})},
        // 30 characters fill the first field; the second stays the second text.
        {"PassWd long first text",
         [](bool, Payload& o) { return BuildPassWdPayload(k30.c_str(), "second", "third", o); },
         Cat({Text(k24), Field("second", 24), Field("third", 24)}),
         Cat({Text(k24), Field("second", 24), Field("third", 24)})},
        {"PassWd null texts", [](bool, Payload& o) { return BuildPassWdPayload(nullptr, nullptr, nullptr, o); },
         Zeros(72), Zeros(72)},
        {"PanelSet", [](bool, Payload& o) { return BuildPanelSetPayload(3, 4, "Hello", o); },
         Cat({{0x03, 0x04}, Field("Hello", 32)}), Cat({{0x03, 0x04}, Field("Hello", 32)})},
        {"PanelSet long text", [](bool, Payload& o) { return BuildPanelSetPayload(1, 2, (k30 + k30).c_str(), o); },
         Cat({{0x01, 0x02}, Text((k30 + k30).substr(0, 32))}), Cat({{0x01, 0x02}, Text((k30 + k30).substr(0, 32))})},
        {"Reset", [](bool be, Payload& o) { return BuildResetPayload(0x0102, "confirm", be, o); },
         Cat({{0x02, 0x01}, Field("confirm", 16)}), Cat({{0x01, 0x02}, Field("confirm", 16)})},
        {"Reset long text", [](bool be, Payload& o) { return BuildResetPayload(1, k30.c_str(), be, o); },
         Cat({{0x01, 0x00}, Text(k30.substr(0, 16))}), Cat({{0x00, 0x01}, Text(k30.substr(0, 16))})},
        {"Ping", [](bool, Payload& o) { return BuildPingPayload("PING", o); },
         {0x50, 0x49, 0x4E, 0x47}, {0x50, 0x49, 0x4E, 0x47}},
        {"Ping null", [](bool, Payload& o) { return BuildPingPayload(nullptr, o); }, {}, {}},
    });
}

TEST(StateRequests, PassManSendsPartOfTheRecordByFunction)
{
    const Bytes head = {0x00, 0x00};
    CheckRequests({
        {"function 1: whole record",
         [](bool be, Payload& o) { return BuildPassManPayload(1, 2, "name", "secret", 0x11223344, 0x55667788, be, o); },
         Cat({head, {0x01, 0x02}, Field("name", 24), Field("secret", 24),
              {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55}}),
         Cat({head, {0x01, 0x02}, Field("name", 24), Field("secret", 24),
              {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}})},
        {"function 0: four bytes",
         [](bool be, Payload& o) { return BuildPassManPayload(0, 7, "name", "secret", 1, 2, be, o); },
         {0x00, 0x00, 0x00, 0x07}, {0x00, 0x00, 0x00, 0x07}},
        {"function 4: four bytes",
         [](bool be, Payload& o) { return BuildPassManPayload(4, 9, "name", "secret", 1, 2, be, o); },
         {0x00, 0x00, 0x04, 0x09}, {0x00, 0x00, 0x04, 0x09}},
        {"function 3: up to the first text",
         [](bool be, Payload& o) { return BuildPassManPayload(3, 5, "name", "secret", 1, 2, be, o); },
         Cat({head, {0x03, 0x05}, Field("name", 24)}), Cat({head, {0x03, 0x05}, Field("name", 24)})},
        {"long texts stay in their fields",
         [](bool be, Payload& o) { return BuildPassManPayload(2, 0, k30.c_str(), "b", 0, 0, be, o); },
         Cat({head, {0x02, 0x00}, Text(k24), Field("b", 24), Zeros(8)}),
         Cat({head, {0x02, 0x00}, Text(k24), Field("b", 24), Zeros(8)})},
    });
}

TEST(StateRequests, UTestAndPingAreCutTo501Bytes)
{
    const Bytes data = Ramp(600);
    Payload out;
    ASSERT_EQ(BuildUTestPayload(data.data(), 501, out), TS_COMM_OK);
    EXPECT_EQ(Of(out), Bytes(data.begin(), data.begin() + 501));
    ASSERT_EQ(BuildUTestPayload(data.data(), 502, out), TS_COMM_OK);
    EXPECT_EQ(Of(out), Bytes(data.begin(), data.begin() + 501));
    ASSERT_EQ(BuildUTestPayload(data.data(), 3, out), TS_COMM_OK);
    EXPECT_EQ(Of(out), (Bytes{0x01, 0x02, 0x03}));

    const std::string text(600, 'x');
    ASSERT_EQ(BuildPingPayload(text.c_str(), out), TS_COMM_OK);
    EXPECT_EQ(Of(out), Text(text.substr(0, 501)));
    ASSERT_EQ(BuildPingPayload(text.substr(0, 501).c_str(), out), TS_COMM_OK);
    EXPECT_EQ(out.length, 501u);
}

TEST(StateRequests, UTestRefusesImpossibleData)
{
    const Bytes data = Ramp(4);
    Payload out;
    EXPECT_EQ(BuildUTestPayload(data.data(), -1, out), TS_COMM_BAD_PARAMETER);
    EXPECT_EQ(out.length, 0u);
    EXPECT_EQ(BuildUTestPayload(nullptr, 4, out), TS_COMM_BAD_PARAMETER);
    EXPECT_EQ(BuildUTestPayload(nullptr, 0, out), TS_COMM_OK);
    EXPECT_EQ(out.length, 0u);
}

}  // namespace
