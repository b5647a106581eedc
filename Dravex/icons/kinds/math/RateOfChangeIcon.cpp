#include "RateOfChangeIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

namespace {

constexpr const char* kRateOfChangeDefaultName = "ROC";
constexpr std::uint32_t kRateOfChangeNumeric = 1;

}  // namespace

CRateOfChangeIcon::CRateOfChangeIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 1;
    m_MaxDataInputs = 1;
    m_KindName = kRateOfChangeDefaultName;
}

CRateOfChangeIcon::CRateOfChangeIcon(int x, int y) : CRateOfChangeIcon()
{
    SetupIcon(x, y, 1, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, false, false,
              kRateOfChangeDefaultName);
}

void CRateOfChangeIcon::CreateConnectors()
{
    m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         kRateOfChangeNumeric, this);
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           kRateOfChangeNumeric, this);
}

void CRateOfChangeIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    m_Unit = 0;
    m_Intervals = kDefaultIntervals;
    CreateConnectors();
    m_TextFlags |= kKeepSetUnits;
}

int CRateOfChangeIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 1, true, false);
}

int CRateOfChangeIcon::ConvertRecordHeader(RecordIo& io)
{
    io.U16(m_Unit);
    io.U16(m_Intervals);
    return kHeaderLength;
}

void RegisterRateOfChangeIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Rate of Change";
    kind.paletteTypeId = CRateOfChangeIcon::kPaletteTypeId;
    kind.recordTypes = {CRateOfChangeIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> {
        return std::make_unique<CRateOfChangeIcon>(x, y);
    };
    kind.read = [](std::span<const std::uint8_t> record) {
        return ReadStoredIcon(std::make_unique<CRateOfChangeIcon>(), record, {1, 1, false, false, false});
    };
    registry.Register(std::move(kind));
}
