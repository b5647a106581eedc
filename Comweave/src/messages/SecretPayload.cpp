#include "messages/SecretPayload.h"

#include "messages/MessageCodes.h"
#include "messages/WireOrder.h"

namespace comweave {

bool IsSecretConfigItem(unsigned item)
{
    return item == 6 || item == 20 || item == 29;
}

bool IsSecretPayload(std::uint16_t code, const std::uint8_t* payload, std::size_t length, bool bigEndian)
{
    switch (code) {
    case TSM_PASSWD:
    case TSM_PASSMAN:
    case TSM_HTTPASS:
    case TSM_VFSINIT:  // the access value the logger asks before a web upload
    case TSM_RESET:    // kind, then the reset password
        return true;
    case TSM_CFSET:  // flag byte, item byte, value
        return length >= 2 && IsSecretConfigItem(payload[1]);
    case TSM_CFGET:  // u16 item, then the value in a reply
        return length > 2 && IsSecretConfigItem(WireOrder16(LoadU16(payload), bigEndian));
    default:
        return false;
    }
}

}  // namespace comweave
