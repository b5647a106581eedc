/*
 * Creates and loads one icon class that acts as a constant, a variable or a switch. The palette id
 * and two bits of the flags word describe the same choice, and kVariants maps between them, so
 * code that changes one has to change the other. All three share the four-byte m_Field, which
 * holds either a float or a switch state. Loading settles the variant before the stored record is
 * read and again afterwards.
 */
#include "ConstIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

#include <bit>

namespace {

constexpr std::size_t kFlagsOffset = 70;

struct Variant {
    int paletteTypeId;
    std::uint16_t bits;
    const char* name;
};

constexpr Variant kVariants[] = {
    {CConstIcon::kConstantTypeId, 0, "Const"},
    {CConstIcon::kVariableTypeId, CConstIcon::kRemote, "Variable"},
    {CConstIcon::kSwitchTypeId, CConstIcon::kRemote | CConstIcon::kSwitch, "Switch"},
};

const Variant& VariantOf(int paletteTypeId)
{
    for (const Variant& v : kVariants)
        if (v.paletteTypeId == paletteTypeId)
            return v;
    // An unknown id falls back to the constant, so callers always get a valid entry.
    return kVariants[0];
}

}  // namespace

CConstIcon::CConstIcon()
{
    m_PaletteTypeId = kConstantTypeId;
    m_MinDataInputs = 0;
    m_KindName = kVariants[0].name;
}

CConstIcon::CConstIcon(int x, int y, int paletteTypeId) : CConstIcon()
{
    const Variant& variant = VariantOf(paletteTypeId);
    m_PaletteTypeId = variant.paletteTypeId;
    m_KindName = variant.name;
    SetupIcon(x, y, 0, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false,
              m_PaletteTypeId != kConstantTypeId, false, variant.name);
    m_OutputEntries[0].units.fill(0);
}

void CConstIcon::SetVariantFlags(std::uint16_t flags)
{
    // Bit 13 counts only together with bit 15, so 0x2000 alone reduces to 0 and gives the
    // constant.
    const std::uint16_t bits = !(flags & kRemote) ? 0 : (flags & kSwitch) ? kRemote | kSwitch : kRemote;
    const Variant& variant = VariantOf(bits == 0 ? kConstantTypeId
                                       : bits == kRemote ? kVariableTypeId
                                                         : kSwitchTypeId);
    m_PaletteTypeId = variant.paletteTypeId;
    m_KindName = variant.name;
    // Only the two variant bits are replaced. With m_Flags at 0x4000 and a switch requested, the
    // result is 0xE000, so the reset choice survives; the reset bit of the argument is not copied.
    m_Flags = static_cast<std::uint16_t>((m_Flags & ~kVariantMask) | variant.bits);
}

void CConstIcon::CreateConnectors()
{
    m_DataInputCount = 0;
    m_OutputCount = 1;
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           IsSwitch() ? CConnector::kTrigger : 1u, this);
}

void CConstIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    // Zero serves all variants: it reads as 0.0 for a number and as LOW for a switch.
    m_Field = 0;
    // The whole word is replaced, which also clears kResetOnEnable. The palette id must already be
    // right, since both this lookup and CreateConnectors depend on it.
    m_Flags = VariantOf(m_PaletteTypeId).bits;
    CreateConnectors();
    // Units the user gave stay when a source would offer others.
    m_TextFlags |= kKeepSetUnits;
}

int CConstIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 0, true, false);
}

int CConstIcon::ConvertRecordHeader(RecordIo& io)
{
    io.U16(m_Flags);
    io.U32(m_Field);
    return kHeaderLength;
}

void CConstIcon::SetResetOnEnable(bool reset)
{
    m_Flags = reset ? m_Flags | kResetOnEnable : m_Flags & static_cast<std::uint16_t>(~kResetOnEnable);
}

float CConstIcon::GetValue() const
{
    // The bits are reinterpreted, not converted: a field of 0x3F800000 gives 1.0. The result means
    // nothing for a switch, whose HIGH state is 0x01000000.
    return std::bit_cast<float>(m_Field);
}

void CConstIcon::SetValue(float value)
{
    m_Field = std::bit_cast<std::uint32_t>(value);
}

std::unique_ptr<CDravexIcon> ReadConstIcon(std::span<const std::uint8_t> record)
{
    if (record.size() < kFlagsOffset + 2)
        return nullptr;
    const std::uint16_t flags = LoadBigEndian16(record.data() + kFlagsOffset);
    auto icon = std::make_unique<CConstIcon>();
    icon->SetVariantFlags(flags);
    // A constant cannot be disabled: its enable input is hidden.
    const StoredIconShape shape{0, 1, false, icon->GetPaletteTypeId() != CConstIcon::kConstantTypeId, false};
    std::unique_ptr<CDravexIcon> read = ReadStoredIcon(std::move(icon), record, shape);
    // A constant keeps no switch bit.
    if (read)
        read->SetVariantFlags(flags);
    return read;
}

void RegisterConstIcon(IconKindRegistry& registry)
{
    IconKind stored;
    stored.name = "Constant, Variable or Switch";
    stored.recordTypes = {CConstIcon::kRecordType};
    stored.read = ReadConstIcon;
    registry.Register(std::move(stored));
    const std::pair<int, const char*> entries[] = {{CConstIcon::kConstantTypeId, "Constant"},
                                                   {CConstIcon::kVariableTypeId, "Variable"},
                                                   {CConstIcon::kSwitchTypeId, "Remote Control"}};
    for (const auto& [id, name] : entries) {
        IconKind kind;
        kind.name = name;
        kind.paletteTypeId = id;
        // The init-capture copies the id out of the structured binding, so the callable does not
        // depend on the loop.
        kind.place = [id = id](int x, int y) -> std::unique_ptr<CDravexIcon> {
            return std::make_unique<CConstIcon>(x, y, id);
        };
        kind.read = ReadConstIcon;
        registry.Register(std::move(kind));
    }
}
