/*
 * Gives the stop icon its shape, one trigger input and no output, and registers it under its
 * palette id and record type. Placing and loading both start from the default constructor. A
 * placed icon then goes through SetupIcon, while a loaded one is handed to ReadStoredIcon along
 * with the same shape values.
 */
#include "StopIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

CStopIcon::CStopIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 1;
    m_MaxDataInputs = 1;
    m_KindName = "Stop";
}

CStopIcon::CStopIcon(int x, int y) : CStopIcon()
{
    SetupIcon(x, y, 1, 0, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false, "Stop");
}

void CStopIcon::CreateConnectors()
{
    m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         CConnector::kTrigger, this);
}

void CStopIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
}

int CStopIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 1, false, false);
}

// Nothing passes through io, because this header has no fields of its own; only its length is
// answered.
int CStopIcon::ConvertRecordHeader(RecordIo&)
{
    return kHeaderLength;
}

std::unique_ptr<CDravexIcon> ReadStopIcon(std::span<const std::uint8_t> record)
{
    return ReadStoredIcon(std::make_unique<CStopIcon>(), record, {1, 0, false, true, false});
}

void RegisterStopIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Stop";
    kind.paletteTypeId = CStopIcon::kPaletteTypeId;
    kind.recordTypes = {CStopIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CStopIcon>(x, y); };
    kind.read = ReadStopIcon;
    registry.Register(std::move(kind));
}
