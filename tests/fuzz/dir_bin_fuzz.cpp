#include "LoggerDirectory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LoggerDirectory directory;
    const LoggerDirectoryResult result = ParseLoggerDirectory(std::span(data, size), directory);
    if (result.Succeeded() != result.Message.empty() && result.Status != LoggerDirectoryStatus::Empty)
        std::abort();
    if (directory.Entries.size() > kMaxLoggerDirectoryEntries)
        std::abort();

    for (const LoggerDirectoryEntry& e : directory.Entries) {
        // Every text read is terminated within its field.
        if (DirectoryText(e.Name).size() >= sizeof e.Name || DirectoryText(e.UsbSerial).size() >= sizeof e.UsbSerial)
            std::abort();
        directory.FindEntry(DirectoryText(e.Name));
    }

    // What was loaded writes as version 3 and reads back the same.
    const auto bytes = SerializeLoggerDirectory(directory);
    LoggerDirectory again;
    if (!ParseLoggerDirectory(bytes, again).Succeeded() || again.Entries.size() != directory.Entries.size())
        std::abort();
    if (!directory.Entries.empty() &&
        std::memcmp(again.Entries.data(), directory.Entries.data(),
                    directory.Entries.size() * sizeof(LoggerDirectoryEntry)) != 0)
        std::abort();
    return 0;
}
