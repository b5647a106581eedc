/*
 * Keeps icon kinds and hardware kinds in two lists, in the order they were registered, and
 * searches each from the front. Both registering methods finish their checks before they add
 * anything, so a clash leaves the lists as they were. The finders return pointers into the
 * vectors, which a later registration can invalidate, so register everything before keeping one.
 */
#include "IconKindRegistry.h"

#include "DravexIcon.h"
#include "IconRecord.h"

#include <algorithm>
#include <string>

namespace {

[[noreturn]] void ThrowClash(const std::string& what, const std::string& name, const std::string& holder)
{
    throw IconKindClash("Icon kind \"" + name + "\" takes " + what + ", which \"" + holder + "\" already has");
}

}  // namespace

void IconKindRegistry::Register(IconKind kind)
{
    for (std::uint16_t type : kind.recordTypes) {
        if (type > kRecordTypeMask)
            throw IconKindClash("Icon kind \"" + kind.name + "\" names record type " + std::to_string(type) +
                                ", which does not fit the type word");
        // Only kinds already in the list are searched, so a type named twice within this kind is
        // no clash.
        if (const IconKind* holder = FindByRecordType(type))
            ThrowClash("record type " + std::to_string(type), kind.name, holder->name);
    }
    // An id of 0 stands for no palette type, so several kinds may have it.
    if (kind.paletteTypeId != 0)
        if (const IconKind* holder = FindByPaletteType(kind.paletteTypeId))
            ThrowClash("palette type " + std::to_string(kind.paletteTypeId), kind.name, holder->name);
    m_Kinds.push_back(std::move(kind));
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

void IconKindRegistry::RegisterHardware(HardwareKind kind)
{
    const std::string channel = "hardware kind " + std::to_string(kind.kind) +
                                (kind.scope == HardwareScope::Board ? " on the board" : " on a module");
    // Calling an empty std::function would throw only once a channel is found, so both are
    // required here.
    if (!kind.place || !kind.standsFor)
        throw IconKindClash("Icon kind \"" + kind.name + "\" for " + channel + " cannot place or recognise its icon");
    // Number and scope must both match: 403 can be registered once for the board and once for
    // modules.
    for (const HardwareKind& k : m_HardwareKinds)
        if (k.kind == kind.kind && k.scope == kind.scope)
            ThrowClash(channel, kind.name, k.name);
    m_HardwareKinds.push_back(std::move(kind));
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
    // The type word is bytes 4 and 5, and StoredRecordType does not check the length itself.
    if (record.size() < 6)
        return nullptr;
    const IconKind* kind = FindByRecordType(StoredRecordType(record));
    return kind && kind->read ? kind->read(record) : nullptr;
}
