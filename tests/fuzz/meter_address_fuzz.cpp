#include "MeterAddress.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const MeterAddress a = ParseMeterAddress(text);
    switch (a.kind) {
    case MeterAddress::Kind::None:
        if (!a.host.empty() || a.port != 0 || a.comNumber != 0)
            std::abort();
        break;
    case MeterAddress::Kind::Tcp:
        if (a.host.empty() || a.port == 0 || a.comNumber != 0 ||
            a.host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.") !=
                std::string::npos ||
            text.find(a.host) == std::string::npos)
            std::abort();
        break;
    case MeterAddress::Kind::Serial:
        if (a.comNumber < 1 || a.comNumber > 255 || !a.host.empty())
            std::abort();
        break;
    }
    // Reading the address again from its own form gives the same address.
    if (a.kind == MeterAddress::Kind::Tcp &&
        ParseMeterAddress(a.host + ":" + std::to_string(a.port)) != a)
        std::abort();
    return 0;
}
