// A module's answers to module firmware requests: the image collected from
// operation 4 on, the scripted status run, and faults per operation.

#include "loggersim/DefaultReplies.h"
#include "loggersim/LoggerModel.h"
#include "loggersim/MessageCodes.h"

#include <gtest/gtest.h>

namespace loggersim {
namespace {

// Calls the default table's TSM_TBFLASH handler directly, with no peer or connection between. Send
// builds one request and returns the handler's Reply, while what the module remembers collects in
// model.moduleFlash under the module's number and lasts from one Send to the next. A test
// therefore scripts an entry first, sends its operations in order, then reads back what the entry
// noted.
class ModuleFlashReplies : public ::testing::Test {
protected:
    Reply Send(std::uint8_t module, std::uint8_t operation, const Bytes& data = {}, int attempt = 1)
    {
        ReceivedRequest request;
        request.word = request.code = TSM_TBFLASH;
        request.sequence = ++m_Sequence;
        // A retry carries the number of the request before it, which is how the handler can tell
        // it from a new one. The counter still moves on: after request 2 the retry goes out as 2
        // and the next new request as 4.
        if (attempt > 1)
            request.sequence = m_Sequence - 1;
        request.attempt = attempt;
        request.payload = {module, operation};
        request.payload.insert(request.payload.end(), data.begin(), data.end());
        ReplyContext context{model, true};
        // at() throws if the table has no handler for the code, so a missing entry fails the test
        // rather than calling an empty function.
        return table.at(TSM_TBFLASH)(request, context);
    }

    LoggerModel model;
    std::map<std::uint16_t, ReplyHandler> table = DefaultReplyTable();

private:
    std::uint16_t m_Sequence = 0;
};

TEST_F(ModuleFlashReplies, BlocksFromTheStartMakeTheImage)
{
    Send(1, 1, {9, 9});  // before any start: not kept
    Send(1, 4);
    Send(1, 0);
    EXPECT_EQ(Send(1, 1, {1, 2, 3, 4}).payload, (Bytes{1, 1}));
    Send(1, 1, {5, 6});
    Send(2, 4);  // another module keeps its own
    Send(1, 2);
    // Operation 2 is what turns the collected blocks into the programmed image; {9, 9} came before
    // operation 4 and is not in it.
    EXPECT_EQ(model.moduleFlash[1].programmed, (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(model.moduleFlash[1].blockSizes, (std::vector<std::size_t>{4, 2}));
    // Operations are noted even when their data is not kept: the leading 1 is the early block,
    // which has no entry in blockSizes.
    EXPECT_EQ(model.moduleFlash[1].operations, (std::vector<std::uint8_t>{1, 4, 0, 1, 1, 2}));
    EXPECT_TRUE(model.moduleFlash[2].image.empty());

    // A new start drops the image collected so far.
    Send(1, 4);
    Send(1, 1, {7, 8});
    Send(1, 4);
    Send(1, 1, {3});
    EXPECT_EQ(model.moduleFlash[1].image, (Bytes{3}));
}

TEST_F(ModuleFlashReplies, StatusQueriesFollowTheScript)
{
    const struct {
        int busy;
        std::uint16_t status;
    } cases[] = {{0, 0}, {3, 0}, {1, 5}, {2, 10}, {0, 0x1234}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Clears what the previous row collected and scripted; it must come before the two
        // settings below or it would wipe them.
        model.moduleFlash[4] = {};
        model.moduleFlash[4].busyPolls = c.busy;
        model.moduleFlash[4].finalStatus = c.status;
        Send(4, 4);
        Send(4, 2);
        // Each busy poll uses up one query: for {3, 0} three queries answer 9 and the fourth
        // answers 0.
        for (int i = 0; i < c.busy; ++i) {
            const Reply busy = Send(4, 3);
            EXPECT_EQ(busy.kind, Reply::Kind::Error);
            EXPECT_EQ(busy.errorCode, 9);
        }
        const Reply last = Send(4, 3);
        // The final status also comes as an Error reply, even when it is 0, so only the code tells
        // the outcome.
        EXPECT_EQ(last.kind, Reply::Kind::Error);
        EXPECT_EQ(last.errorCode, c.status);
    }
}

TEST_F(ModuleFlashReplies, FaultsFireOnceOnTheirOperation)
{
    // Faults are keyed by operation. The first number is how many requests pass before the fault:
    // with 1, block {1, 2} is answered, {3, 4} is refused with 0x0042 and {5, 6} is answered
    // again. With 0 the first request is hit, and true makes it silence instead of an error.
    model.moduleFlash[1].faults[1] = {1, false, 0x0042, "Module busy"};
    model.moduleFlash[1].faults[0] = {0, true, 0, {}};
    Send(1, 4);
    EXPECT_EQ(Send(1, 0).kind, Reply::Kind::Silent);
    EXPECT_EQ(Send(1, 0, {}, 2).kind, Reply::Kind::Silent);  // the same request again
    EXPECT_EQ(Send(1, 0).kind, Reply::Kind::Data);
    EXPECT_EQ(Send(1, 1, {1, 2}).kind, Reply::Kind::Data);
    const Reply refused = Send(1, 1, {3, 4});
    EXPECT_EQ(refused.kind, Reply::Kind::Error);
    EXPECT_EQ(refused.errorCode, 0x0042);
    EXPECT_EQ(Send(1, 1, {5, 6}).kind, Reply::Kind::Data);
    // The refused block leaves no bytes behind; the image closes up around it.
    EXPECT_EQ(model.moduleFlash[1].image, (Bytes{1, 2, 5, 6}));
}

TEST_F(ModuleFlashReplies, AModuleSilentAfterItsNthBlockAnswersNothingMore)
{
    const struct {
        std::size_t after;
        std::vector<Reply::Kind> answers;  // to 4, 0, three blocks, 2, 3
    } cases[] = {
        {0, {Reply::Kind::Silent, Reply::Kind::Silent, Reply::Kind::Silent, Reply::Kind::Silent,
             Reply::Kind::Silent, Reply::Kind::Silent, Reply::Kind::Silent}},
        {2, {Reply::Kind::Data, Reply::Kind::Data, Reply::Kind::Data, Reply::Kind::Data, Reply::Kind::Silent,
             Reply::Kind::Silent, Reply::Kind::Silent}},
        {3, {Reply::Kind::Data, Reply::Kind::Data, Reply::Kind::Data, Reply::Kind::Data, Reply::Kind::Data,
             Reply::Kind::Silent, Reply::Kind::Silent}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        model.moduleFlash[5] = {};
        // The block that reaches the count is still answered. With 2, both operations before the
        // blocks and two blocks get Data, and silence begins at the third block; with 0 even
        // operation 4 goes unanswered.
        model.moduleFlash[5].silentAfterBlock = c.after;
        const std::vector<std::pair<std::uint8_t, Bytes>> sent = {{4, {}}, {0, {}},    {1, {1, 2}}, {1, {3, 4}},
                                                                   {1, {5, 6}}, {2, {}}, {3, {}}};
        std::vector<Reply::Kind> answers;
        for (const auto& [operation, data] : sent)
            answers.push_back(Send(5, operation, data).kind);
        EXPECT_EQ(answers, c.answers);
        // A retry of an unanswered request stays unanswered and is not noted again.
        EXPECT_EQ(Send(5, 3, {}, 2).kind, Reply::Kind::Silent);
        EXPECT_EQ(model.moduleFlash[5].operations, (std::vector<std::uint8_t>{4, 0, 1, 1, 1, 2, 3}));
        // Unanswered requests are noted as operations, but their blocks are not collected, and an
        // unanswered operation 2 programs nothing.
        EXPECT_EQ(model.moduleFlash[5].blockSizes.size(), c.after);
        EXPECT_TRUE(model.moduleFlash[5].programmed.empty());
    }
}

}  // namespace
}  // namespace loggersim
