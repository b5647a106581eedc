#include "DravexIcon.h"
#include "IconKindRegistry.h"
#include "IconKinds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every kind of the program, registered once.
    static const IconKindRegistry kinds = [] {
        IconKindRegistry all;
        RegisterIconKinds(all);
        return all;
    }();
    // Every record type the program knows, so that the fuzzer reaches each kind's reader.
    std::vector<std::uint8_t> record(data, data + size);
    if (record.size() >= 6 && !kinds.Kinds().empty()) {
        const IconKind& kind = kinds.Kinds()[record[5] % kinds.Kinds().size()];
        if (!kind.recordTypes.empty()) {
            const std::uint16_t type = kind.recordTypes.front();
            record[4] = static_cast<std::uint8_t>((record[4] & 0xF0) | (type >> 8));
            record[5] = static_cast<std::uint8_t>(type);
        }
    }
    std::unique_ptr<CDravexIcon> icon = kinds.ReadIcon(record);
    if (!icon)
        return 0;
    // What was read writes back whole, and once written it reads again to
    // the same bytes. The first write may normalise: a web icon drops its
    // file names when its record carried no page text to keep them with.
    const auto writeOf = [](CDravexIcon& from) {
        std::vector<std::uint8_t> bytes(0x10000);
        const int length = from.ExchangeRecord(false, bytes, true);
        if (length <= 0)
            std::abort();
        bytes.resize(static_cast<std::size_t>(length));
        return bytes;
    };
    std::vector<std::uint8_t> written = writeOf(*icon);
    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<CDravexIcon> again = kinds.ReadIcon(written);
        if (!again)
            std::abort();
        std::vector<std::uint8_t> rewritten = writeOf(*again);
        if (pass == 1 && rewritten != written)
            std::abort();
        written = std::move(rewritten);
    }
    return 0;
}
