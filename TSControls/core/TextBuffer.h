#pragma once
// Texts handed to a caller's buffer: cut to the buffer (its length counts the
// terminating zero) in whole UTF-8 characters and always terminated; nothing
// for a null or empty one.

#include "Utf8Fit.h"

#include <cstring>
#include <string_view>

namespace tsc {

inline void CopyToBuffer(std::string_view text, char* buffer, int length)
{
    if (!buffer || length <= 0)
        return;
    const std::string_view kept = FitUtf8(text, static_cast<std::size_t>(length - 1)).text;
    std::memcpy(buffer, kept.data(), kept.size());
    buffer[kept.size()] = '\0';
}

}  // namespace tsc
