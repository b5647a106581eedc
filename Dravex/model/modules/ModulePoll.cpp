/*
 * Resets a poll's result and answers questions about single slots, with every slot number checked
 * before it is used as an index.
 */
#include "ModulePoll.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kNoModule = 0xFF;

// The zeroed firmware is not FF FF FF, so HasValidFirmware is true for a cleared record; whether a
// module is there is for IsSlotPresent to say.
void ClearRecord(TbusModuleRecord& record)
{
    record.bytes[TbusModuleRecord::kAddressOffset] = kNoModule;
    record.bytes[TbusModuleRecord::kTypeOffset] = kNoModule;
    std::fill(record.bytes.begin() + TbusModuleRecord::kFirmwareOffset, record.bytes.end(), std::uint8_t{0});
}

}  // namespace

std::array<TbusModuleRecord, ModulePollResult::kSlotCount> ModulePollResult::ClearedRecords()
{
    std::array<TbusModuleRecord, kSlotCount> records{};
    for (TbusModuleRecord& record : records)
        ClearRecord(record);
    return records;
}

const TbusModuleRecord& ModulePollResult::ClearedRecord()
{
    // Built once on first use and kept, so the reference GetSlotRecord returns for a bad slot
    // stays valid.
    static const TbusModuleRecord record = ClearedRecords()[0];
    return record;
}

void ModulePollResult::Clear()
{
    modelWord = 0;
    presentMask = 0;
    for (TbusModuleRecord& record : records)
        ClearRecord(record);
    status.fill(0);
}

bool ModulePollResult::IsSlotPresent(int slot) const
{
    // IsSlot must come first, as a shift by a negative count is undefined. A mask of 0x0005 means
    // slots 0 and 2.
    return IsSlot(slot) && (presentMask & (1u << slot)) != 0;
}

bool ModulePollResult::IsSlotFirmwareValid(int slot) const
{
    return IsSlot(slot) && records[slot].HasValidFirmware();
}

const TbusModuleRecord& ModulePollResult::GetSlotRecord(int slot) const
{
    return IsSlot(slot) ? records[slot] : ClearedRecord();
}

std::uint16_t ModulePollResult::GetSlotStatus(int slot) const
{
    return IsSlot(slot) ? status[slot] : 0;
}
