#include "ReplyErrors.h"

#include "Comweave.h"

#include "plat/ui/MessageBox.h"

#include <algorithm>
#include <cstring>

void ShowReplyError(QWidget* window, std::uint16_t messageWord, std::span<const std::uint8_t> payload)
{
    if (!(messageWord & kReplyErrorFlag))
        return;
    // A payload too short for its code shows code 0; the text never runs
    // past the payload, terminated or not.
    std::uint16_t code = 0;
    QString text;
    if (payload.size() >= sizeof code) {
        std::memcpy(&code, payload.data(), sizeof code);
        const auto rest = payload.subspan(sizeof code);
        const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
        text = QString::fromLatin1(reinterpret_cast<const char*>(rest.data()), end - rest.begin());
    }
    ShowRequestError(window, code, text);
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
