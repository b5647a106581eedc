/*
 * Builds the replies that handlers return: the static makers set the kind and its data, and the
 * const modifiers change a copy, so calls can be chained and a stored reply stays as it was.
 */
#include "loggersim/Reply.h"

namespace loggersim {

Reply Reply::Data(Bytes payload)
{
    Reply r;
    r.kind = Kind::Data;
    r.payload = std::move(payload);
    return r;
}

Reply Reply::Error(std::uint16_t errorCode, std::string_view text)
{
    Reply r;
    r.kind = Kind::Error;
    r.errorCode = errorCode;
    r.payload.assign(text.begin(), text.end());
    // An empty text adds not even the closing zero: the payload stays empty.
    if (!text.empty())
        r.payload.push_back(0);
    return r;
}

Reply Reply::Cut()
{
    Reply r;
    r.kind = Kind::Cut;
    return r;
}

Reply Reply::After(std::chrono::milliseconds d) const
{
    Reply r = *this;
    r.delay = d;
    return r;
}

Reply Reply::WithCode(std::uint16_t c) const
{
    Reply r = *this;
    r.code = c;
    return r;
}

Reply Reply::WithSequence(std::uint16_t s) const
{
    Reply r = *this;
    r.sequence = s;
    return r;
}

Reply Reply::ThenSend(std::uint16_t code, Bytes payload) const
{
    Reply r = *this;
    r.followUps.emplace_back(code, std::move(payload));
    return r;
}

}  // namespace loggersim
