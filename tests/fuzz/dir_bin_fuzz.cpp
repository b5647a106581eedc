/*
 * Feeds any bytes to the logger directory parser and aborts when a result breaks its rules: a
 * message that fits the status, an entry count within the limit, terminated texts, and a write
 * that reads back the same. The entry checks run whatever the status, so they also cover what a
 * failed parse leaves in the directory.
 */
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
    // A message must come exactly with a failure; only the Empty status is let off.
    if (result.Succeeded() != result.Message.empty() && result.Status != LoggerDirectoryStatus::Empty)
        std::abort();
    if (directory.Entries.size() > kMaxLoggerDirectoryEntries)
        std::abort();

    for (const LoggerDirectoryEntry& e : directory.Entries) {
        // Every text read is terminated within its field.
        for (const std::span<const char> field : {std::span<const char>(e.Name), std::span<const char>(e.Address),
                                                  std::span<const char>(e.ModemInit),
                                                  std::span<const char>(e.PhoneNumber),
                                                  std::span<const char>(e.UsbSerial)})
            if (!std::memchr(field.data(), 0, field.size()))
                std::abort();
        directory.FindEntry(FixedStringText(e.Name));
    }

    // What was loaded writes as version 3 and reads back the same.
    const auto bytes = SerializeLoggerDirectory(directory);
    LoggerDirectory again;
    if (!ParseLoggerDirectory(bytes, again).Succeeded() || again.Entries.size() != directory.Entries.size())
        std::abort();
    // The counts were found equal above, so this stays within both arrays. Whole entries are
    // compared, so bytes behind a text's terminator must survive too.
    if (!directory.Entries.empty() &&
        std::memcmp(again.Entries.data(), directory.Entries.data(),
                    directory.Entries.size() * sizeof(LoggerDirectoryEntry)) != 0)
        std::abort();
    return 0;
}
