#include "CommsMessages.h"

#include "plat/Window.h"

#include <algorithm>
#include <cstring>

char* NewCommsBlock(std::string_view text, std::size_t size)
{
    char* block = new char[size]();
    std::memcpy(block, text.data(), std::min(text.size(), size - 1));
    return block;
}

std::string_view CommsBlockText(const char* block, std::size_t size)
{
    return std::string_view(block, strnlen(block, size - 1));
}

bool PostCommsSetServer(plat::WindowHandle comms, int webPort, std::string_view host)
{
    return plat::postMessage(comms, WM_COMMS_SET_SERVER, static_cast<plat::WPARAM>(webPort),
                             reinterpret_cast<plat::LPARAM>(NewCommsBlock(host, kCommsHostBytes)),
                             &plat::deleteArray<char>);
}

bool PostCommsQueueFile(plat::WindowHandle comms, std::string_view path)
{
    return plat::postMessage(comms, WM_COMMS_QUEUE_FILE, 0,
                             reinterpret_cast<plat::LPARAM>(NewCommsBlock(path, kCommsPathBytes)),
                             &plat::deleteArray<char>);
}
