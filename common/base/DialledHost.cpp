#include "DialledHost.h"

#include <algorithm>

std::string DialledHost(std::string_view host)
{
    constexpr std::string_view loopback = "loopback";
    const bool isLoopback = std::equal(host.begin(), host.end(), loopback.begin(), loopback.end(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
    return std::string(isLoopback ? std::string_view("127.0.0.1") : host);
}
