#include "LoggerException.h"

#include <cstring>

namespace {

constexpr std::size_t kCodeOffset = 2;
constexpr std::size_t kTextOffset = 10;

}  // namespace

std::optional<LoggerException> ReadExceptionRecord(std::span<const std::uint8_t> payload)
{
    if (payload.size() < LoggerException::kRecordSize)
        return std::nullopt;
    LoggerException record;
    std::memcpy(&record.code, payload.data() + kCodeOffset, sizeof record.code);
    record.text = LoggerText::FromField(
        {reinterpret_cast<const char*>(payload.data() + kTextOffset), LoggerException::kRecordSize - kTextOffset});
    return record;
}
