#pragma once
// Which payloads carry user names or passwords, so that the communication log
// can mask them. Applies to both directions.

#include <cstddef>
#include <cstdint>

namespace comweave {

// Configuration items that hold passwords: 6 (SMTP user name and password),
// 20 (reset confirmation password), 29 (dial-up password).
bool IsSecretConfigItem(unsigned item);

// `code` is the message code (word without the error bit); `payload` is as it
// travels, in wire order. True for every TSM_PASSWD, TSM_PASSMAN and
// TSM_HTTPASS payload, for a TSM_CFSET request of a password item, and for a
// TSM_CFGET reply that carries a password item's value (the 2-byte request
// names only the item and stays visible).
bool IsSecretPayload(std::uint16_t code, const std::uint8_t* payload, std::size_t length, bool bigEndian);

}  // namespace comweave
