#pragma once
// The payload of a logger's error reply: the logger's 16-bit error code,
// which Comweave delivers in host order, then a zero-terminated text.

#include <QString>

#include <cstdint>
#include <span>

class CReplyMessage;

// Bit of a reply's message word that marks an error reply.
constexpr std::uint16_t kReplyErrorFlag = 0x1000;

// The code (host order) and text of an error reply, the text the logger's
// (Windows-1252) as it is shown. A payload too short for its code gives code
// 0 and no text; the text never runs past the payload.
// With skipSourcePrefix, a text beginning "%s: " (any case) loses those
// four characters, which some firmware leaves unformatted.
struct ReplyError {
    std::uint16_t code = 0;
    QString text;
};
ReplyError ReadReplyError(std::span<const std::uint8_t> payload, bool skipSourcePrefix = false);
ReplyError ReadReplyError(const CReplyMessage& reply, bool skipSourcePrefix = false);
