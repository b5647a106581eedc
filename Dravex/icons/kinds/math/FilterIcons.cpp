/*
 * Implements the smoothing filter and the transient filter, which differ in their settings and
 * record layout but share their connectors and registration. CreateFilterConnectors makes the
 * numeric input and output for both, and RegisterFilter builds the registry entry from the class's
 * own constants and constructors. The placing constructors choose the starting settings;
 * InitRecord leaves those untouched.
 */
#include "FilterIcons.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

namespace {

constexpr std::uint32_t kNumeric = 1;

// One numeric input and one numeric output, as both filters have them.
void CreateFilterConnectors(CDravexIcon& icon, COutput& output)
{
    // The standard connectors are made without the output, which is assigned separately through
    // the slot the caller hands in.
    icon.CreateStandardConnectors(true, kNumeric, false, false);
    output = COutput(CConnector::kRoleOutput, true, false,
                     CDravexIcon::GetConnectorAnchor(1, 1, CConnector::kRoleOutput), kNumeric, &icon);
}

// Icon must offer kPaletteTypeId, kRecordType, a default constructor for reading and an (x, y)
// constructor for placing.
template <typename Icon>
void RegisterFilter(IconKindRegistry& registry, const char* name)
{
    IconKind kind;
    kind.name = name;
    kind.paletteTypeId = Icon::kPaletteTypeId;
    kind.recordTypes = {Icon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<Icon>(x, y); };
    kind.read = [](std::span<const std::uint8_t> record) {
        return ReadStoredIcon(std::make_unique<Icon>(), record, {1, 1, false, true, false});
    };
    registry.Register(std::move(kind));
}

}  // namespace

CFilterIcon::CFilterIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 1;
    m_MaxDataInputs = 1;
    m_KindName = "Filter";
}

CFilterIcon::CFilterIcon(int x, int y) : CFilterIcon()
{
    // Set in the placing constructor alone, so an icon made for loading starts at 0 until its
    // header is read. With m_Mode still 0 the kLowPass bit is clear, and the 10 is a window of
    // samples.
    m_Value = 10;
    SetupIcon(x, y, 1, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false, "Filter");
}

void CFilterIcon::CreateConnectors()
{
    CreateFilterConnectors(*this, m_Outputs[0]);
}

void CFilterIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
}

int CFilterIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 1, true, false);
}

int CFilterIcon::ConvertRecordHeader(RecordIo& io)
{
    // Mode takes 2 bytes at 70, value and reserved one each at 72 and 73, which ends the header at
    // 74. The reserved byte is exchanged too, so what was read is what gets written.
    io.U16(m_Mode);
    io.U8(m_Value);
    io.U8(m_Reserved);
    return kHeaderLength;
}

CSpikeBlockerIcon::CSpikeBlockerIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 1;
    m_MaxDataInputs = 1;
    m_KindName = "Transient Filter";
}

CSpikeBlockerIcon::CSpikeBlockerIcon(int x, int y) : CSpikeBlockerIcon()
{
    m_Duration = 3;
    m_Magnitude = 10.0f;
    SetupIcon(x, y, 1, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false,
              "Transient Filter");
}

void CSpikeBlockerIcon::CreateConnectors()
{
    CreateFilterConnectors(*this, m_Outputs[0]);
}

void CSpikeBlockerIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
}

int CSpikeBlockerIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 1, true, false);
}

int CSpikeBlockerIcon::ConvertRecordHeader(RecordIo& io)
{
    // Two bytes of duration at 70 and four of magnitude at 72 end the header at 76.
    io.U16(m_Duration);
    io.F32(m_Magnitude);
    return kHeaderLength;
}

void RegisterFilterIcons(IconKindRegistry& registry)
{
    RegisterFilter<CFilterIcon>(registry, "Filter");
    RegisterFilter<CSpikeBlockerIcon>(registry, "Transient Filter");
}
