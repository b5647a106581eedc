#include "StoredIconReader.h"

namespace {

constexpr std::size_t kInputCountOffset = 56;
constexpr std::size_t kOutputCountOffset = 57;

}  // namespace

std::unique_ptr<CDravexIcon> ReadStoredIcon(std::unique_ptr<CDravexIcon> icon, std::span<const std::uint8_t> record,
                                            const StoredIconShape& shape)
{
    if (!icon || record.size() < IconRecord::kHeaderLength)
        return nullptr;
    const int inputs = record[kInputCountOffset];
    const int outputs = record[kOutputCountOffset];
    if (inputs > shape.maxInputs || outputs > shape.maxOutputs)
        return nullptr;
    const bool select = shape.selectInput && inputs > 0;
    icon->PrepareEntries(select ? inputs - 1 : inputs, outputs, select);
    if (icon->ReadRecord(record) < 0)
        return nullptr;
    icon->SetupFromRecord(shape.triggerVisible, shape.enableVisible, shape.selectInput);
    return icon;
}
