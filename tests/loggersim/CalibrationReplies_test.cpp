// The simulated logger's engine calibration: calibrated readings by channel
// and range in turn, refusals on command, and the gain and offset item.

#include "CalibrationReplies.h"

#include "loggersim/DefaultReplies.h"
#include "loggersim/LoggerModel.h"
#include "loggersim/MessageCodes.h"

#include <gtest/gtest.h>

#include <bit>

namespace loggersim {
namespace {

class CalibrationReplies : public ::testing::TestWithParam<bool> {
protected:
    Reply Ask(std::uint16_t code, const Bytes& payload)
    {
        ReceivedRequest request;
        request.word = request.code = code;
        request.payload = payload;
        ReplyContext context{model, GetParam()};
        return table.at(code)(request, context);
    }
    // The float of a reading reply, read in the link's order.
    float Reading(const Reply& reply) const
    {
        EXPECT_EQ(reply.kind, Reply::Kind::Data);
        EXPECT_EQ(reply.payload.size(), 4u);
        return std::bit_cast<float>(WireReader(reply.payload, GetParam()).U32(0));
    }

    const std::map<std::uint16_t, ReplyHandler> table = DefaultReplyTable();
    LoggerModel model;
};

TEST_P(CalibrationReplies, ReadingsAreAnsweredInTurnByChannelAndRangeTheLastAgain)
{
    model.calibratedReadings[{0, 3}] = {0.0625f, 2.0625f};
    model.calibratedReadings[{1, 3}] = {-0.0025f};
    EXPECT_EQ(Reading(Ask(TSM_READCAL, {0, 3})), 0.0625f);
    EXPECT_EQ(Reading(Ask(TSM_READCAL, {1, 3})), -0.0025f);
    EXPECT_EQ(Reading(Ask(TSM_READCAL, {0, 3})), 2.0625f);
    EXPECT_EQ(Reading(Ask(TSM_READCAL, {0, 3})), 2.0625f);
    EXPECT_EQ(Reading(Ask(TSM_READCAL, {1, 3})), -0.0025f);
    EXPECT_EQ(Reading(Ask(TSM_READCAL, {2, 9})), 0.0f) << "nothing set";
    // Channel C at the 3.2 V range, as the accuracy test reads it.
    model.calibratedReadings[{2, 9}] = {2.5f, 0.0625f};
    EXPECT_EQ(Reading(Ask(TSM_READCAL, {2, 9})), 2.5f);
    EXPECT_EQ(Reading(Ask(TSM_READCAL, {2, 9})), 0.0625f);

    model.refusedReadings.insert({1, 3});
    const Reply refused = Ask(TSM_READCAL, {1, 3});
    EXPECT_EQ(refused.kind, Reply::Kind::Error);
    EXPECT_EQ(refused.errorCode, kErrorReadingRefused);
    EXPECT_EQ(Ask(TSM_READCAL, {0}).kind, Reply::Kind::Error) << "too short";

    using CR = LoggerModel::ChannelRange;
    EXPECT_EQ(model.readCalRequests,
              (std::vector<CR>{{0, 3}, {1, 3}, {0, 3}, {0, 3}, {1, 3}, {2, 9}, {2, 9}, {2, 9}, {1, 3}}));
}

TEST_P(CalibrationReplies, TheGainAndOffsetItemKeepsItsSixtyFourBytesAndIsReadBack)
{
    Bytes write{1, 37};
    for (int i = 0; i < 64; ++i)
        write.push_back(static_cast<std::uint8_t>(i));
    ASSERT_EQ(Ask(TSM_CFSET, write).kind, Reply::Kind::Data);
    ASSERT_EQ(model.configItems.at(37).size(), 64u);
    // Each 16-bit field in host order, as the programs keep it.
    EXPECT_EQ(model.ConfigU16(37, 0), GetParam() ? 0x0001 : 0x0100);
    const Reply read = Ask(TSM_CFGET, WireWriter(GetParam()).U16(37).Take());
    ASSERT_EQ(read.kind, Reply::Kind::Data);
    Bytes expected = WireWriter(GetParam()).U16(37).Take();
    expected.insert(expected.end(), write.begin() + 2, write.end());
    EXPECT_EQ(read.payload, expected) << "the item number, then the value as it was written";

    write.push_back(64);
    EXPECT_EQ(Ask(TSM_CFSET, write).kind, Reply::Kind::Error) << "65 bytes do not fit";
    EXPECT_EQ(Ask(TSM_CFSET, {1, 37, 0x01, 0xF4}).kind, Reply::Kind::Data);
    EXPECT_EQ(model.configItems.at(37).size(), 64u) << "zero-filled";
}

INSTANTIATE_TEST_SUITE_P(Orders, CalibrationReplies, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "BigEndian" : "LittleEndian"; });

}  // namespace
}  // namespace loggersim
