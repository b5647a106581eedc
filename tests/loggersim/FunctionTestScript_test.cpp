// The function tests' trace script and the reference word the page reads:
// item 15 kept as its two bytes and read back in wire order, and each
// scripted command answered, then followed by its lines.

#include "loggersim/FunctionTestScript.h"

#include "loggersim/DefaultReplies.h"
#include "loggersim/MessageCodes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace loggersim {
namespace {

// GoogleTest builds a new fixture for each test, so every test starts from a default model, while
// the calls within one test share it and see each other's changes.
class FunctionTestScriptTest : public ::testing::Test {
protected:
    // Calls the handler straight from the table, with no link or framing between. The context is
    // big-endian, so payloads are written high byte first. A code without a handler makes at()
    // throw, which fails the test.
    Reply Ask(std::uint16_t code, const Bytes& payload)
    {
        ReceivedRequest request;
        request.word = request.code = code;
        request.payload = payload;
        ReplyContext context{model, true};
        return table.at(code)(request, context);
    }

    const std::map<std::uint16_t, ReplyHandler> table = DefaultReplyTable();
    LoggerModel model;
};

TEST_F(FunctionTestScriptTest, ItemFifteenIsTwoBytesStoredAndReadBackInWireOrder)
{
    // The second byte is the item number and the rest its value: 0x61A8 is 25000. The assertion
    // stops the test before the lookup of an item that was not stored.
    ASSERT_EQ(Ask(TSM_CFSET, {1, 15, 0x61, 0xA8}).kind, Reply::Kind::Data);
    EXPECT_EQ(model.configItems.at(15).size(), 2u);
    EXPECT_EQ(model.ConfigU16(15), 25000u);
    EXPECT_EQ(Ask(TSM_CFGET, {0, 15}).payload, (Bytes{0, 15, 0x61, 0xA8}));
    // Three value bytes against an item of two: the request is refused and the stored 25000 must
    // survive it.
    EXPECT_EQ(Ask(TSM_CFSET, {1, 15, 1, 2, 3}).kind, Reply::Kind::Error) << "longer than the item";
    EXPECT_EQ(model.ConfigU16(15), 25000u);
}

TEST_F(FunctionTestScriptTest, EachCommandIsAnsweredAndFollowedByItsLines)
{
    ScriptPassingFunctionTests(model, 1.0, 2.5);
    EXPECT_EQ(model.ConfigU16(15), 25000u);
    const Reply supply = Ask(TSM_HTEST, {0x06, 0x00});
    ASSERT_EQ(supply.kind, Reply::Kind::Data);
    EXPECT_EQ(supply.payload, (Bytes{0x06, 0x00}));
    // The lines travel with the reply as pairs of code and payload. The count is asserted first
    // because the checks below index into them.
    ASSERT_EQ(supply.followUps.size(), 2u);
    EXPECT_EQ(supply.followUps[0].first, TSM_TRACETEXT);
    EXPECT_EQ(std::string(supply.followUps[0].second.begin(), supply.followUps[0].second.end()), "Vunreg [1.0000]");
    EXPECT_EQ(std::string(supply.followUps[1].second.begin(), supply.followUps[1].second.end()), "2.5 V [2.5000]");
    for (std::uint16_t command : {kHTestFrontPanel, kHTestCard, kHTestModuleBusLoopback, kHTestSerialLoopback})
        EXPECT_FALSE(model.hardwareTestTraces.at(command).empty()) << command;
}

TEST_F(FunctionTestScriptTest, ARefusedOrSilentCommandSendsNoLinesAndIsKept)
{
    ScriptPassingFunctionTests(model, 1.0, 2.5);
    // The script is loaded first, so both commands do have lines to send, and it is the refusal or
    // the silence that holds them back.
    model.refusedTests = {kHTestSupply};
    model.silentTests = {kHTestCard};
    const Reply refused = Ask(TSM_HTEST, {0x06, 0x00});
    ASSERT_EQ(refused.kind, Reply::Kind::Error);
    EXPECT_EQ(refused.errorCode, kErrorTestRefused);
    EXPECT_TRUE(refused.followUps.empty());
    const Reply silent = Ask(TSM_HTEST, {0x12, 0x00});
    EXPECT_EQ(silent.kind, Reply::Kind::Silent);
    EXPECT_TRUE(silent.followUps.empty());
    // Another command is answered as scripted.
    EXPECT_EQ(Ask(TSM_HTEST, {0x05, 0x00}).kind, Reply::Kind::Data);
    // A command is recorded in the order asked, whether it was answered, refused or left silent.
    EXPECT_EQ(model.hardwareTests, (std::vector<std::uint16_t>{kHTestSupply, kHTestCard, kHTestFrontPanel}));
}

TEST(FunctionTestTraceReading, KeepsItsDecimalPointUnderADecimalCommaLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
        << "the locale de_DE.UTF-8 is missing: scripts/setup generates it";
    const std::string reading = TraceReading("Vunreg", 12.34567);
    // Restored before the check, so the comma locale does not leak into later tests in this
    // process. The reading rounds 12.34567 to four decimals, 12.3457; formatting that followed the
    // locale would have given a comma.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(reading, "Vunreg [12.3457]");
}

}  // namespace
}  // namespace loggersim
