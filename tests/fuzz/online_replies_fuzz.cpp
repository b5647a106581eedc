#include "LoggerStatusTexts.h"
#include "ProbeValueReplies.h"
#include "RemoteIconReplies.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

bool Text(const std::string& text, std::size_t field)
{
    return text.size() <= field && text.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Copied, so that a read past the payload is a read past the buffer.
    const std::vector<std::uint8_t> payload(data + 1, data + size);
    switch (data[0] % 4) {
    case 0:
        if (const auto state = LoggerState::FromPayload(payload)) {
            const LoggerStatusTexts texts = ReadLoggerStatusTexts(*state);
            Check(Text(texts.unitName, 22) && Text(texts.unitId, 22) && Text(texts.programName, 22) &&
                  Text(texts.programDescription, 22) && !texts.loggerTime.empty() && !texts.mode.empty());
        }
        break;
    case 1:
        if (const auto part = ReadProbeListPart(payload)) {
            Check(part->entries.size() == (payload.size() - kProbeListHead) / kProbeRecordLength);
            for (const ProbeValueEntry& entry : part->entries)
                Check(Text(entry.name.Bytes(), 22) && Text(entry.units.Bytes(), 10));
        }
        break;
    case 2:
        if (const auto part = ReadProbeValuePart(payload)) {
            Check(part->records.size() == (payload.size() - kProbeListHead) / kProbeValueRecordLength);
            for (std::uint8_t type = 0; type < 3; ++type)
                for (const ProbeValueRecord& record : part->records) {
                    ProbeValueEntry entry;
                    entry.type = type;
                    SetProbeValue(entry, record);
                    Check(!entry.timeText.empty() && !entry.valueText.empty());
                }
        }
        break;
    default:
        // A part shorter than its head is malformed, never an empty part
        // that would leave the listing waiting for more.
        Check(ReadRemoteIconPart(payload).has_value() == (payload.size() >= 8));
        if (const auto part = ReadRemoteIconPart(payload)) {
            Check(part->records.size() == (payload.size() - 8) / kRemoteIconRecordLength);
            for (const RemoteIconRecord& record : part->records)
                Check(Text(record.name.Bytes(), 22));
        }
        break;
    }
    return 0;
}
