// The simulated logger restarts after the reprogramming request as after a
// reset: pings go unanswered for a while, or the link is cut.

#include "loggersim/DefaultReplies.h"
#include "loggersim/LoggerModel.h"

#include "loggersim/MessageCodes.h"

#include <gtest/gtest.h>

namespace loggersim {
namespace {

using namespace loggersim;  // TSM_ codes

// Puts the reply table's exec handler through four reset settings and checks what a ping gets
// afterwards. Handlers are called directly, with no socket, so a cut shows up only as the reply
// kind. The model carries the state from one call to the next: the exec request starts the
// silence, and each later ping uses up one unanswered turn.
TEST(FirmwareReboot, ExecIsFollowedByTheResetsSilenceOrCut)
{
    const struct {
        const char* what;
        int silentPings;
        bool cuts;
        Reply::Kind execReply;
        std::vector<Reply::Kind> pings;
    } cases[] = {
        {"answers at once", 0, false, Reply::Kind::Data, {Reply::Kind::Data}},
        {"two pings unanswered", 2, false, Reply::Kind::Data,
         {Reply::Kind::Silent, Reply::Kind::Silent, Reply::Kind::Data, Reply::Kind::Data}},
        {"link cut", 0, true, Reply::Kind::Cut, {Reply::Kind::Data}},
        {"link cut, then silence", 1, true, Reply::Kind::Cut, {Reply::Kind::Silent, Reply::Kind::Data}},
    };
    const auto table = DefaultReplyTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh model for each row, because the exec count must be exactly 1 and leftover
        // silence would spoil the next row's first ping.
        LoggerModel model;
        model.resetSilentPings = c.silentPings;
        model.resetCutsConnection = c.cuts;
        ReplyContext context{model, true};
        auto ask = [&](std::uint16_t code, Bytes payload) {
            ReceivedRequest request;
            request.word = request.code = code;
            request.payload = std::move(payload);
            return table.at(code)(request, context);
        };
        EXPECT_EQ(ask(TSM_PING, {'h', 'i'}).kind, Reply::Kind::Data) << "no silence before the exec";
        // The eight payload bytes are two big-endian words, read back below as 1 and 2.
        EXPECT_EQ(ask(TSM_FLASHEXEC, {0, 0, 0, 1, 0, 0, 0, 2}).kind, c.execReply);
        EXPECT_EQ(model.flashExecCount, 1);
        EXPECT_EQ(model.flashExecWords, (std::array<std::uint32_t, 2>{1, 2}));
        // Order matters: with two silent pings the third is answered, and the fourth shows that
        // the silence does not return.
        for (const Reply::Kind expected : c.pings)
            EXPECT_EQ(ask(TSM_PING, {'h', 'i'}).kind, expected);
    }
}

}  // namespace
}  // namespace loggersim
