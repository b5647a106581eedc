#pragma once
// Texts handed to a caller's buffer: cut to the buffer (its length counts the
// terminating zero) and always terminated; nothing for a null or empty one.

#include <cstring>
#include <string_view>

namespace tsc {

inline void CopyToBuffer(std::string_view text, char* buffer, int length)
{
    if (!buffer || length <= 0)
        return;
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(length - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace tsc
