#pragma once
// The "Communication Error" box for a logger's error reply. Comweave delivers
// an error reply's code in host order; the box shows that code as the logger
// sent it, "%04X".

#include <QString>

#include <cstdint>
#include <span>

class CReplyMessage;
class QWidget;

// Bit of a reply's message word that marks an error reply.
constexpr std::uint16_t kReplyErrorFlag = 0x1000;

// The code (host order) and text of an error reply. A payload too short for
// its code gives code 0 and no text; the text never runs past the payload.
// With skipSourcePrefix, a text beginning "%s: " (any case) loses those
// four characters, which some firmware leaves unformatted.
struct ReplyError {
    std::uint16_t code = 0;
    QString text;
};
ReplyError ReadReplyError(std::span<const std::uint8_t> payload, bool skipSourcePrefix = false);
ReplyError ReadReplyError(const CReplyMessage& reply, bool skipSourcePrefix = false);

// For an error reply: the payload holds the code (u16, host order) and a
// zero-terminated text. Any other reply shows nothing. The reply record's
// own overload calls this with its message word and payload.
void ShowReplyError(QWidget* window, std::uint16_t messageWord, std::span<const std::uint8_t> payload);
void ShowReplyError(QWidget* window, const CReplyMessage& reply);

// The same box for a code (host order, as Comweave delivers it) and text the
// caller already holds.
void ShowRequestError(QWidget* window, std::uint16_t code, const QString& text);
