#include "DravexIcon.h"
#include "IconKindRegistry.h"
#include "IconKinds.h"
#include "NetDoc.h"
#include "NetFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every kind of the program, registered once.
const IconKindRegistry& Nt2FuzzKinds()
{
    static const IconKindRegistry kinds = [] {
        IconKindRegistry all;
        RegisterIconKinds(all);
        return all;
    }();
    return kinds;
}

// The file of the net's icons, as the net document writes it.
std::vector<std::uint8_t> Write(CNetDoc& net)
{
    std::vector<std::vector<std::uint8_t>> records;
    std::vector<std::uint8_t> buffer(0x10000);
    for (const auto& object : net.GetObjects()) {
        const int length = static_cast<CDravexIcon&>(*object).ExchangeRecord(false, buffer, true);
        if (length <= 0)
            std::abort();
        records.emplace_back(buffer.begin(), buffer.begin() + length);
    }
    return BuildNetFile(records);
}

// Reads every record it can into net; false when the file does not split.
bool Read(std::span<const std::uint8_t> file, CNetDoc& net)
{
    NetFileContents contents;
    std::string error;
    if (!ParseNetFile(file, contents, error))
        return false;
    for (std::span<const std::uint8_t> record : contents.records)
        if (std::unique_ptr<CDravexIcon> icon = Nt2FuzzKinds().ReadIcon(record))
            net.AddObject(std::move(icon));
    for (const auto& object : net.GetObjects()) {
        auto& icon = static_cast<CDravexIcon&>(*object);
        icon.RefreshWireEnds();
        icon.AdaptSignalTypes();
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CNetDoc net;
    if (Read(std::span(data, size), net)) {
        // Once written, a net reads back to the same file. The first write
        // may normalise (a web icon without page text keeps no file names).
        const std::vector<std::uint8_t> first = Write(net);
        CNetDoc again;
        if (!Read(first, again) || again.GetObjectCount() != net.GetObjectCount())
            std::abort();
        const std::vector<std::uint8_t> written = Write(again);
        CNetDoc third;
        if (!Read(written, third) || third.GetObjectCount() != net.GetObjectCount() || Write(third) != written)
            std::abort();
    }
    return 0;
}
