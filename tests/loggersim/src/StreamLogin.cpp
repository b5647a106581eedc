/*
 * Plays the logger's side of a two-step login and computes the answer it expects. Mode 0 stores
 * the client's tick and returns the challenge; mode 1 must come after it and is worked out with
 * the latest tick. Ticks and answers pile up in the model, where a test can read them.
 */
#include "loggersim/StreamLogin.h"

#include "LoginReplies.h"

#include "loggersim/LoggerModel.h"

namespace loggersim {

namespace {

#ifndef LOGGERSIM_LOGIN_KEY
#error "LOGGERSIM_LOGIN_KEY comes from the build's BRACKWEN_LOGIN_KEY"
#endif
constexpr std::uint32_t kLoginKey = LOGGERSIM_LOGIN_KEY;

}  // namespace

std::uint32_t StreamLoginCrc(std::uint32_t start, std::uint32_t challenge)
{
    // Bit by bit: each of the 32 challenge bits, most significant first,
    // enters the top of the register.
    std::uint32_t r = start;
    for (int bit = 31; bit >= 0; --bit) {
        // Taken before the shift, which drops the top bit; the polynomial goes in when the two
        // bits differ.
        const bool top = ((r >> 31) ^ (challenge >> bit)) & 1u;
        r <<= 1;
        if (top)
            r ^= 0x04C11DB7u;
    }
    return r;
}

std::uint32_t StreamLoginExpected(std::uint32_t tick, std::uint32_t challenge)
{
    return StreamLoginCrc(tick ^ kLoginKey, challenge);
}

Reply StreamLoginReply(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    // Two bytes of mode and four of value; longer payloads pass.
    if (request.payload.size() < 6)
        return Reply::Error(kErrorBadRequest, "Login request too short");
    StreamLogin& login = c.model.streamLogin;
    const std::uint16_t mode = in.U16(0);
    const std::uint32_t value = in.U32(2);
    if (mode == 0) {
        // Kept even when the login is then refused.
        login.ticks.push_back(value);
        if (login.refused)
            return Reply::Error(kErrorNotAuthenticated, "Login refused");
        return Reply::Data(c.Write().U16(0).U32(login.challenge).Take());
    }
    if (mode != 1 || login.ticks.empty())
        return Reply::Error(kErrorBadRequest, "Login out of order");
    // The answer is recorded, not compared: login.verdict picks the reply, and Silent leaves the
    // switch for no reply at all.
    login.answers.push_back(value);
    const std::uint32_t expected = StreamLoginExpected(login.ticks.back(), login.challenge);
    switch (login.verdict) {
    case StreamLogin::Verdict::Expected: return Reply::Data(c.Write().U16(1).U32(expected).Take());
    case StreamLogin::Verdict::OtherValue: return Reply::Data(c.Write().U16(1).U32(~expected).Take());
    case StreamLogin::Verdict::OtherResult: return Reply::Data(c.Write().U16(2).U32(expected).Take());
    case StreamLogin::Verdict::Error: return Reply::Error(kErrorNotAuthenticated, "Login refused");
    case StreamLogin::Verdict::Short: return Reply::Data(c.Write().U16(1).Take());
    case StreamLogin::Verdict::Silent: break;
    }
    return Reply::Silent();
}

}  // namespace loggersim
