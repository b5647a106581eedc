#include "ProbeIcon.h"

#include "IconKindRegistry.h"

CProbeIcon::CProbeIcon() : CRamIconBase(kPaletteTypeId, "Probe") {}

CProbeIcon::CProbeIcon(int x, int y) : CProbeIcon()
{
    Place(x, y);
}

void CProbeIcon::CreateConnectors()
{
    CRamIconBase::CreateConnectors();
    int output = 0;
    CDravexIcon* source = FindSource(&output);
    if (!source)
        return;
    const std::uint32_t type = source->GetOutput(output).GetInputSignalType() & ~CConnector::kUnresolved;
    if (type == 1 || type == CConnector::kAdaptive) {
        // Until the record is next written: the kind of number the probe shows.
        m_Record.inputs[0].linkKind = IsWholeNumber() ? 1 : kDataLink;
        m_Inputs[0].SetInputSignalType(1 | CConnector::kAdaptive);
    } else if (type == CConnector::kTrigger) {
        // An on/off value has no number format.
        m_Flags &= static_cast<std::uint16_t>(~kWholeNumber);
        m_Inputs[0].SetInputSignalType(CConnector::kTrigger | CConnector::kAdaptive);
    } else {
        m_Inputs[0].SetInputSignalType(type | CConnector::kAdaptive);
    }
}

void CProbeIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    m_Flags = kProbeFlag;
    CreateConnectors();
}

void RegisterProbeIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Probe";
    kind.paletteTypeId = CProbeIcon::kPaletteTypeId;
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CProbeIcon>(x, y); };
    kind.read = ReadRamIcon;
    registry.Register(std::move(kind));
}
