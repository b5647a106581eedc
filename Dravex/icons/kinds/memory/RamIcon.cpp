#include "RamIcon.h"

#include "IconKindRegistry.h"
#include "ProbeIcon.h"
#include "StoredIconReader.h"

namespace {

constexpr std::size_t kRamFlagsOffset = 70;
// One data input; the output entry is never counted.
constexpr StoredIconShape kShape{1, 0, false, true, false};

}  // namespace

CRamIconBase::CRamIconBase(int paletteTypeId, const char* name) : m_DefaultName(name)
{
    m_PaletteTypeId = paletteTypeId;
    m_MinDataInputs = 1;
    m_KindName = name;
}

void CRamIconBase::Place(int x, int y)
{
    SetupIcon(x, y, 1, 0, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false,
              m_DefaultName);
}

CDravexIcon* CRamIconBase::FindSource(int* outputIndex) const
{
    if (!m_Record.inputs || m_DataInputCount < 1)
        return nullptr;
    const InputEntry& entry = m_Record.inputs[0];
    CDravexIcon* source = FindIcon(0, entry.sourceId);
    if (!source || entry.sourceOutput >= source->GetOutputCount())
        return nullptr;
    if (outputIndex)
        *outputIndex = entry.sourceOutput;
    return source;
}

std::uint32_t CRamIconBase::AdaptedInputType() const
{
    const InputEntry& entry = m_Record.inputs[0];
    int output = 0;
    if (CDravexIcon* source = FindSource(&output))
        return (source->GetOutput(output).GetInputSignalType() & ~CConnector::kUnresolved) | CConnector::kAdaptive;
    if (entry.sourceId != 0)
        return entry.linkKind == kTriggerLink ? CConnector::kTrigger | CConnector::kAdaptive
                                              : 1u | CConnector::kAdaptive;
    return CConnector::kAdaptive;
}

void CRamIconBase::CreateConnectors()
{
    m_DataInputCount = 1;
    m_OutputCount = 0;
    m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         CConnector::kAdaptive, this);
    if (m_Record.inputs)
        m_Inputs[0].SetInputSignalType(AdaptedInputType());
}

int CRamIconBase::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 1, false, false);
}

int CRamIconBase::ConvertRecordHeader(RecordIo& io)
{
    if (m_Record.inputs)
        m_Record.inputs[0].linkKind =
            (m_Inputs[0].GetInputSignalType() & CConnector::kTrigger) ? kTriggerLink : kDataLink;
    io.U16(m_Flags);
    return kHeaderLength;
}

void CRamIconBase::SetListIndex(int position)
{
    m_Flags = static_cast<std::uint16_t>((m_Flags & ~kPositionMask) | (position & kPositionMask));
}

CRamIcon::CRamIcon() : CRamIconBase(kPaletteTypeId, "Memory") {}

CRamIcon::CRamIcon(int x, int y) : CRamIcon()
{
    Place(x, y);
}

void CRamIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    m_Flags = kMemoryFlag;
    CreateConnectors();
}

std::unique_ptr<CDravexIcon> ReadRamIcon(std::span<const std::uint8_t> record)
{
    if (record.size() < kRamFlagsOffset + 2)
        return nullptr;
    std::unique_ptr<CDravexIcon> icon;
    if (LoadBigEndian16(record.data() + kRamFlagsOffset) & CRamIconBase::kProbeFlag)
        icon = std::make_unique<CProbeIcon>();
    else
        icon = std::make_unique<CRamIcon>();
    return ReadStoredIcon(std::move(icon), record, kShape);
}

void RegisterRamIcon(IconKindRegistry& registry)
{
    // Memory and probe icons are one record kind; the kind that reads them
    // is not on the palette.
    IconKind stored;
    stored.name = "Memory or Probe";
    stored.recordTypes = {CRamIconBase::kRecordType};
    stored.read = ReadRamIcon;
    registry.Register(std::move(stored));

    IconKind memory;
    memory.name = "Memory";
    memory.paletteTypeId = CRamIcon::kPaletteTypeId;
    memory.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CRamIcon>(x, y); };
    memory.read = ReadRamIcon;
    registry.Register(std::move(memory));
}
