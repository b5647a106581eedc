#include "CommsMessages.h"

#include "Utf8Fit.h"

#include "plat/Window.h"

#include <algorithm>
#include <cstring>

char* NewCommsBlock(std::string_view text, std::size_t size)
{
    char* block = new char[size]();
    const std::string_view fit = FitUtf8(text, size - 1).text;
    std::memcpy(block, fit.data(), fit.size());
    return block;
}

char* NewFailedBlock(std::string_view path, int result, std::string_view why)
{
    char* block = new char[kCommsFailedBytes]();
    const std::string_view fit = FitUtf8(path, kCommsPathBytes - 1).text;
    std::memcpy(block, fit.data(), fit.size());
    const auto code = static_cast<std::int32_t>(result);
    std::memcpy(block + kCommsPathBytes, &code, sizeof code);
    const std::string_view whyFit = FitUtf8(why, kCommsWhyBytes - 1).text;
    std::memcpy(block + kCommsPathBytes + sizeof code, whyFit.data(), whyFit.size());
    return block;
}

std::string_view FailedBlockWhy(const char* block)
{
    return CommsBlockText(block + kCommsPathBytes + sizeof(std::int32_t), kCommsWhyBytes);
}

int FailedBlockResult(const char* block)
{
    std::int32_t code = 0;
    std::memcpy(&code, block + kCommsPathBytes, sizeof code);
    return code;
}

std::string_view CommsBlockText(const char* block, std::size_t size)
{
    return std::string_view(block, strnlen(block, size - 1));
}

bool PostCommsSetServer(plat::WindowHandle comms, int webPort, std::string_view host, std::string_view login)
{
    char* block = new char[kCommsServerBytes]();
    const std::string_view hostFit = FitUtf8(host, kCommsHostBytes - 1).text;
    std::copy(hostFit.begin(), hostFit.end(), block);
    // A login cut short would be another: one too long goes whole or not at all.
    if (login.size() < kCommsLoginBytes)
        std::copy(login.begin(), login.end(), block + kCommsHostBytes);
    return plat::postMessage(comms, WM_COMMS_SET_SERVER, static_cast<plat::WPARAM>(webPort),
                             reinterpret_cast<plat::LPARAM>(block), &plat::deleteArray<char>);
}

bool PostCommsQueueFile(plat::WindowHandle comms, std::string_view path)
{
    return plat::postMessage(comms, WM_COMMS_QUEUE_FILE, 0,
                             reinterpret_cast<plat::LPARAM>(NewCommsBlock(path, kCommsPathBytes)),
                             &plat::deleteArray<char>);
}
