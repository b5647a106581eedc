#include "IconKindRegistry.h"

#include "DravexIcon.h"
#include "IconRecord.h"

#include <algorithm>

bool IconKindRegistry::Register(IconKind kind)
{
    for (std::uint16_t type : kind.recordTypes)
        if (type > kRecordTypeMask || FindByRecordType(type))
            return false;
    if (kind.paletteTypeId != 0 && FindByPaletteType(kind.paletteTypeId))
        return false;
    m_Kinds.push_back(std::move(kind));
    return true;
}

const IconKind* IconKindRegistry::FindByRecordType(std::uint16_t recordType) const
{
    for (const IconKind& kind : m_Kinds)
        if (std::find(kind.recordTypes.begin(), kind.recordTypes.end(), recordType) != kind.recordTypes.end())
            return &kind;
    return nullptr;
}

const IconKind* IconKindRegistry::FindByPaletteType(int paletteTypeId) const
{
    for (const IconKind& kind : m_Kinds)
        if (kind.paletteTypeId == paletteTypeId)
            return &kind;
    return nullptr;
}

bool IconKindRegistry::RegisterHardware(HardwareKind kind)
{
    if (!kind.place || !kind.standsFor)
        return false;
    for (const HardwareKind& k : m_HardwareKinds)
        if (k.kind == kind.kind && k.scope == kind.scope)
            return false;
    m_HardwareKinds.push_back(std::move(kind));
    return true;
}

const HardwareKind* IconKindRegistry::FindHardwareKind(int kind, int module) const
{
    // The board's module arguments are negative; a module's address is not.
    const HardwareScope scope = module < 0 ? HardwareScope::Board : HardwareScope::Module;
    for (const HardwareKind& k : m_HardwareKinds)
        if (k.kind == kind && k.scope == scope)
            return &k;
    return nullptr;
}

std::unique_ptr<CDravexIcon> IconKindRegistry::ReadIcon(std::span<const std::uint8_t> record) const
{
    if (record.size() < 6)
        return nullptr;
    const IconKind* kind = FindByRecordType(StoredRecordType(record));
    return kind && kind->read ? kind->read(record) : nullptr;
}
