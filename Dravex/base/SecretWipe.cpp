#include "SecretWipe.h"

void WipeBytes(void* data, std::size_t size)
{
    // Through a volatile pointer, so that a store to memory about to be freed
    // is not dropped.
    auto* p = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        p[i] = 0;
}

void WipeSecret(std::string& text)
{
    WipeBytes(text.data(), text.size());
    text.clear();
}

void WipeSecret(LoggerText& text)
{
    // The text owns its bytes; they are only handed out read-only.
    WipeSecret(const_cast<std::string&>(text.Bytes()));
}
