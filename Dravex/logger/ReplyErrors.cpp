/*
 * Turns a logger's error reply into a code and a text and shows them in a message box. The
 * overloads for a reply record pass its payload to those for a byte span, and ShowReplyError ends
 * in ShowRequestError, which holds the wording of the box.
 */
#include "ReplyErrors.h"

#include "Comweave.h"

#include "plat/ui/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

ReplyError ReadReplyError(std::span<const std::uint8_t> payload, bool skipSourcePrefix)
{
    ReplyError error;
    if (payload.size() < sizeof error.code)
        return error;
    // Copied bytewise, as the payload need not be aligned for a 16-bit read.
    std::memcpy(&error.code, payload.data(), sizeof error.code);
    auto rest = payload.subspan(sizeof error.code);
    if (skipSourcePrefix && rest.size() >= 4 && strncasecmp(reinterpret_cast<const char*>(rest.data()), "%s: ", 4) == 0)
        rest = rest.subspan(4);
    // Without a terminating zero, the text ends with the payload.
    const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    error.text = QString::fromLatin1(reinterpret_cast<const char*>(rest.data()), end - rest.begin());
    return error;
}

ReplyError ReadReplyError(const CReplyMessage& reply, bool skipSourcePrefix)
{
    // A null data pointer gives an empty span whatever the size says, and so code 0.
    return ReadReplyError(std::span<const std::uint8_t>(reply.m_pData, reply.m_pData ? reply.m_DataSize : 0),
                          skipSourcePrefix);
}

void ShowReplyError(QWidget* window, std::uint16_t messageWord, std::span<const std::uint8_t> payload)
{
    if (!(messageWord & kReplyErrorFlag))
        return;
    const ReplyError error = ReadReplyError(payload);
    ShowRequestError(window, error.code, error.text);
}

void ShowRequestError(QWidget* window, std::uint16_t code, const QString& text)
{
    plat::ui::messageBox(QString::asprintf("Error (%04X) while processing request.\n\n", unsigned{code}) + text,
                         QStringLiteral("Communication Error"), plat::ui::Buttons::Ok, plat::ui::Icon::Error,
                         window);
}

void ShowReplyError(QWidget* window, const CReplyMessage& reply)
{
    ShowReplyError(window, reply.m_MessageWord, std::span<const std::uint8_t>(reply.m_pData, reply.m_DataSize));
}
