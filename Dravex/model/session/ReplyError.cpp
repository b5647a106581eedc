#include "ReplyError.h"

#include "AsciiCase.h"
#include "LoggerReply.h"
#include "LoggerString.h"

#include <algorithm>
#include <cstring>

ReplyError ReadReplyError(std::span<const std::uint8_t> payload, bool skipSourcePrefix)
{
    ReplyError error;
    if (payload.size() < sizeof error.code)
        return error;
    std::memcpy(&error.code, payload.data(), sizeof error.code);
    auto rest = payload.subspan(sizeof error.code);
    if (skipSourcePrefix && StartsWithAsciiNoCase({reinterpret_cast<const char*>(rest.data()), rest.size()}, "%s: "))
        rest = rest.subspan(4);
    const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    error.text = FromLoggerText(
        LoggerText::FromLoggersOwnBytes({reinterpret_cast<const char*>(rest.data()), static_cast<std::size_t>(end - rest.begin())}));
    return error;
}

ReplyError ReadReplyError(const CReplyMessage& reply, bool skipSourcePrefix)
{
    return ReadReplyError(ReplyPayload(reply), skipSourcePrefix);
}
