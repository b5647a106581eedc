// The simulated logger's configuration items: fixed widths and faults on demand.

#include "loggersim/DefaultReplies.h"
#include "loggersim/LoggerModel.h"

#include "loggersim/MessageCodes.h"

#include <gtest/gtest.h>

namespace loggersim {
namespace {

using namespace loggersim;  // TSM_ codes

class ConfigItems : public ::testing::Test {
protected:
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

TEST_F(ConfigItems, AWriteKeepsTheFieldsWidthAndALongerOneIsRefused)
{
    // "abc", its terminator: the unit id keeps its 46 bytes.
    const Reply set = Ask(TSM_CFSET, {1, 16, 'a', 'b', 'c', 0});
    ASSERT_EQ(set.kind, Reply::Kind::Data);
    EXPECT_EQ(model.configItems.at(16).size(), 46u);
    EXPECT_EQ(model.configItems.at(16)[2], 'c');
    EXPECT_EQ(model.configItems.at(16)[3], 0);

    Bytes tooLong = {1, 0, 1, 2, 3, 4, 5};  // item 0 is 4 bytes
    EXPECT_EQ(Ask(TSM_CFSET, tooLong).kind, Reply::Kind::Error);
    EXPECT_EQ(model.ConfigU32(0), 0u) << "a refused write changes nothing";

    // An item without a field keeps what was written, as before.
    ASSERT_EQ(Ask(TSM_CFSET, {0, 19}).kind, Reply::Kind::Data);
    EXPECT_TRUE(model.configItems.at(19).empty());

    for (const auto& [item, value] : LoggerModel().configItems)
        EXPECT_EQ(LoggerModel::ConfigWidth(item), value.size()) << "item " << item;
}

TEST_F(ConfigItems, FaultsHitOnlyTheirItemAndTheirRequest)
{
    using Fault = LoggerModel::ConfigFault;
    struct Case {
        Fault fault;
        Reply::Kind kind;
        std::size_t payload;  // of the reply
    };
    const Case cases[] = {{Fault::Refuse, Reply::Kind::Error, 0}, {Fault::Short, Reply::Kind::Data, 2},
                          {Fault::Empty, Reply::Kind::Data, 0},
                          {Fault::Silent, Reply::Silent().kind, 0}};
    for (const Case& c : cases) {
        model.configGetFaults = {{7, c.fault}};
        model.configSetFaults = {{9, c.fault}};
        const Reply get = Ask(TSM_CFGET, {0, 7});
        EXPECT_EQ(get.kind, c.kind);
        if (c.kind == Reply::Kind::Data) {
            EXPECT_EQ(get.payload.size(), c.payload);
        }
        EXPECT_EQ(Ask(TSM_CFGET, {0, 9}).payload.size(), 6u) << "another item answers";
        EXPECT_EQ(Ask(TSM_CFSET, {1, 7, 0, 80, 0x12, 0x34}).kind, Reply::Kind::Data) << "a write of the item works";
        EXPECT_EQ(Ask(TSM_CFSET, {1, 9, 1, 2, 3, 4}).kind, c.kind);
        EXPECT_EQ(model.ConfigU32(9), 0xFFFFFFFFu) << "a faulted write stores nothing";
    }
}

TEST_F(ConfigItems, TheSmallLoggersReferenceItemsAreKeptAsSentAndReadBack)
{
    // Item 15, u16 in wire order; item 43, twelve bytes as they came.
    ASSERT_EQ(Ask(TSM_CFSET, {1, 15, 0x61, 0xA8}).kind, Reply::Kind::Data);
    EXPECT_EQ(model.ConfigU16(15), 25000u);
    EXPECT_EQ(Ask(TSM_CFGET, {0, 15}).payload, (Bytes{0, 15, 0x61, 0xA8}));

    const Bytes floats = {0, 0, 0x20, 0x40, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x3F};
    Bytes set = {1, 43};
    set.insert(set.end(), floats.begin(), floats.end());
    ASSERT_EQ(Ask(TSM_CFSET, set).kind, Reply::Kind::Data);
    EXPECT_EQ(model.configItems.at(43), floats);
    Bytes got = {0, 43};
    got.insert(got.end(), floats.begin(), floats.end());
    EXPECT_EQ(Ask(TSM_CFGET, {0, 43}).payload, got);

    set.push_back(0);  // thirteen bytes do not fit
    EXPECT_EQ(Ask(TSM_CFSET, set).kind, Reply::Kind::Error);
}

TEST_F(ConfigItems, TheEngineCalibrationConstantsKeepTheirWidthsAndFields)
{
    // Wire order in, host order kept, wire order read back; a value one
    // byte too long is refused.
    struct Case {
        unsigned item;
        Bytes wire;
        std::vector<std::uint16_t> fields;
    };
    const Case cases[] = {
        {18, {0x04, 0x1A, 0x00, 0x64, 0x27, 0x10}, {1050, 100, 10000}},
        {21, {0x26, 0xFC, 0x27, 0x10}, {9980, 10000}},
        {15, {0x61, 0xA8}, {25000}},
        {38, {0xFE, 0x0C}, {0xFE0C}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(LoggerModel::ConfigWidth(c.item), c.wire.size());
        Bytes set = {1, static_cast<std::uint8_t>(c.item)};
        set.insert(set.end(), c.wire.begin(), c.wire.end());
        ASSERT_EQ(Ask(TSM_CFSET, set).kind, Reply::Kind::Data);
        for (std::size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(model.ConfigU16(c.item, 2 * i), c.fields[i]) << i;
        Bytes got = {0, static_cast<std::uint8_t>(c.item)};
        got.insert(got.end(), c.wire.begin(), c.wire.end());
        EXPECT_EQ(Ask(TSM_CFGET, {0, static_cast<std::uint8_t>(c.item)}).payload, got);
        set.push_back(0);
        EXPECT_EQ(Ask(TSM_CFSET, set).kind, Reply::Kind::Error);
    }
}

}  // namespace
}  // namespace loggersim
