#include "DravexIcon.h"
#include "IconKindRegistry.h"
#include "IconKinds.h"
#include "ModbusIconFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every kind of the program, registered once.
const IconKindRegistry& MbiFuzzKinds()
{
    static const IconKindRegistry kinds = [] {
        IconKindRegistry all;
        RegisterIconKinds(all);
        return all;
    }();
    return kinds;
}

// The record of a file's bytes read into an icon; null when the file's
// checks or the kind's reader refuse it.
std::unique_ptr<CDravexIcon> ReadFileBytes(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> record;
    std::string error;
    if (!ParseModbusIconFile(bytes, "fuzz.mbi", record, error)) {
        if (error.empty() || !record.empty())
            std::abort();
        return nullptr;
    }
    if (record.size() > kModbusIconRecordSize || StoredRecordType(record) != kModbusServerRecordType)
        std::abort();
    return MbiFuzzKinds().ReadIcon(record);
}

// The file the icon saves to, as the register file writer lays it out.
std::vector<std::uint8_t> FileOf(CDravexIcon& icon)
{
    std::vector<std::uint8_t> bytes(2 + kModbusIconRecordSize, 0);
    bytes[0] = 1;
    bytes[1] = 1;
    const int length = icon.ExchangeRecord(false, std::span(bytes).subspan(2), false);
    if (length <= 0)
        std::abort();
    bytes.resize(2 + static_cast<std::size_t>(length));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<CDravexIcon> icon = ReadFileBytes(std::span(data, size));
    if (!icon)
        return 0;
    // Once written, a file reads again to the same bytes.
    std::vector<std::uint8_t> written = FileOf(*icon);
    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<CDravexIcon> again = ReadFileBytes(written);
        if (!again)
            std::abort();
        std::vector<std::uint8_t> rewritten = FileOf(*again);
        if (pass == 1 && rewritten != written)
            std::abort();
        written = std::move(rewritten);
    }
    return 0;
}
