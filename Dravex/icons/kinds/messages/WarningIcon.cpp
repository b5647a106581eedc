/*
 * Sets up an icon with no inputs and two output entries, and moves its condition word and
 * percentage to and from the record. Placing goes on from the default constructor to SetupIcon,
 * while loading passes the bare icon to ReadStoredIcon. Both give the same 0 inputs and 2 outputs
 * that CreateConnectors sets as counts, so the three must change together.
 */
#include "WarningIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

namespace {

constexpr const char* kWarningDefaultName = "Warning";

}  // namespace

CWarningIcon::CWarningIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 0;
    m_KindName = kWarningDefaultName;
}

CWarningIcon::CWarningIcon(int x, int y) : CWarningIcon()
{
    SetupIcon(x, y, 0, 2, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false,
              kWarningDefaultName);
}

void CWarningIcon::CreateConnectors()
{
    CreateStandardConnectors(false, CConnector::kTrigger, false, false);
    m_DataInputCount = 0;
    // The second entry stands for the hidden output.
    m_OutputCount = 2;
}

void CWarningIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
    m_Conditions = 0;
    m_Percentage = kDefaultPercentage;
}

int CWarningIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 0, true, false);
}

int CWarningIcon::ConvertRecordHeader(RecordIo& io)
{
    // The same calls read and write, so their order is the layout: a word at 70, then bytes at 72
    // and 73, which ends the header at 74.
    io.U16(m_Conditions);
    io.U8(m_Percentage);
    io.U8(m_Reserved);
    return kHeaderLength;
}

std::unique_ptr<CDravexIcon> ReadWarningIcon(std::span<const std::uint8_t> record)
{
    return ReadStoredIcon(std::make_unique<CWarningIcon>(), record, {0, 2, false, true, false});
}

void RegisterWarningIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Warning";
    kind.paletteTypeId = CWarningIcon::kPaletteTypeId;
    kind.recordTypes = {CWarningIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CWarningIcon>(x, y); };
    kind.read = ReadWarningIcon;
    registry.Register(std::move(kind));
}
