/*
 * Lays out the payloads of stream blocks and exception messages in the byte order asked for,
 * writing no count of entries.
 */
#include "loggersim/LoggerMessages.h"

namespace loggersim {

Bytes StreamBlockPayload(std::uint32_t streamId, std::uint32_t blockTime, std::uint16_t blockNumber,
                         std::span<const StreamEntry> entries, bool bigEndian)
{
    WireWriter w(bigEndian);
    // The head takes 10 bytes and an entry 6, so two entries make 22.
    w.U32(streamId).U32(blockTime).U16(blockNumber);
    for (const StreamEntry& e : entries)
        w.U16(e.probe).U32(e.value);
    return w.Take();
}

Bytes ExceptionPayload(std::span<const ExceptionRecord> records, bool bigEndian)
{
    constexpr std::size_t kTextLength = 22;
    WireWriter w(bigEndian);
    for (const ExceptionRecord& r : records)
        w.U16(r.word0).U16(r.code).U16(r.word4).U32(r.value).Text(r.text, kTextLength);
    return w.Take();
}

}  // namespace loggersim
