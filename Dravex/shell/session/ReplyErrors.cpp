/*
 * Tells the user that a request to the logger failed. Every path ends in ShowRequestError, which
 * builds the box from a code and a text. A reply gets there only with the error flag in its
 * message word, and a request that was never sent brings its result as the code.
 */
#include "ReplyErrors.h"

#include "LoggerReply.h"

#include "Comweave.h"

#include "plat/ui/MessageBox.h"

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

void ShowRequestNotSent(QWidget* window, int result)
{
    // The cast keeps the low 16 bits, so a result of -1 shows as FFFF.
    ShowRequestError(window, static_cast<std::uint16_t>(result),
                     result == TS_COMM_UNINITIALIZED ? QStringLiteral("Please connect to the logger first")
                                                     : QStringLiteral("The request could not be sent."));
}

void ShowReplyError(QWidget* window, const CReplyMessage& reply)
{
    ShowReplyError(window, reply.m_MessageWord, ReplyPayload(reply));
}
