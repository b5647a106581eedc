#pragma once
// The "Communication Error" box for a logger's error reply (read by
// ReadReplyError). Comweave delivers an error reply's code in host order;
// the box shows that code as the logger sent it, "%04X".

#include "ReplyError.h"

#include <QString>

#include <cstdint>
#include <span>

class CReplyMessage;
class QWidget;

// For an error reply: the payload holds the code (u16, host order) and a
// zero-terminated text. Any other reply shows nothing. The reply record's
// own overload calls this with its message word and payload.
void ShowReplyError(QWidget* window, std::uint16_t messageWord, std::span<const std::uint8_t> payload);
void ShowReplyError(QWidget* window, const CReplyMessage& reply);

// The same box for a code (host order, as Comweave delivers it) and text the
// caller already holds.
void ShowRequestError(QWidget* window, std::uint16_t code, const QString& text);

// The same box for a request Comweave did not send, with its result as the
// code: with the link down it asks for a connection to the logger.
void ShowRequestNotSent(QWidget* window, int result);
