#include "link/LogMasking.h"

namespace comweave {

bool IsSecretMessage(std::uint16_t code)
{
    switch (code) {
    case 4:   // TSM_PASSWD: user name and passwords
    case 5:   // TSM_PASSMAN: password management records
    case 18:  // TSM_HTTPASS: web server password
        return true;
    default:
        return false;
    }
}

std::vector<std::uint8_t> MaskFramePayload(const std::uint8_t* frame, std::size_t length)
{
    std::vector<std::uint8_t> copy(frame, frame + length);
    if (length < 4)
        return copy;
    const std::size_t end = length - 2;  // the trailer stays
    std::size_t i = 2;
    // Skip the four header bytes, with their stuffing bytes.
    for (int header = 0; header < 4 && i < end; ++header) {
        if (copy[i] == 0x10 && i + 1 < end && copy[i + 1] == 0x14)
            i += 2;
        else
            ++i;
    }
    for (; i < end; ++i)
        copy[i] = '*';
    return copy;
}

}  // namespace comweave
