/*
 * Implements the delta icon, with one numeric input and one numeric output, and its three stored
 * settings. The default constructor leaves the settings at zero; InitRecord gives them their
 * starting values, while ConvertRecordHeader exchanges them with a stored record.
 */
#include "DeltaIcon.h"

#include "IconKindRegistry.h"
#include "StoredIconReader.h"

namespace {

constexpr const char* kDeltaDefaultName = "Delta";
constexpr std::uint32_t kDeltaNumber = 1;

}  // namespace

CDeltaIcon::CDeltaIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_KindName = kDeltaDefaultName;
}

CDeltaIcon::CDeltaIcon(int x, int y) : CDeltaIcon()
{
    SetupIcon(x, y, 1, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false,
              kDeltaDefaultName);
}

void CDeltaIcon::CreateConnectors()
{
    m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         kDeltaNumber, this);
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           kDeltaNumber, this);
}

void CDeltaIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    // The starting values are set here and not in the constructor: 10 samples, a change of 0.5 and
    // no flags.
    m_SampleCount = kDefaultSampleCount;
    m_Flags = 0;
    m_Change = kDefaultChange;
    CreateConnectors();
}

int CDeltaIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 1, true, false);
}

int CDeltaIcon::ConvertRecordHeader(RecordIo& io)
{
    // The order of these calls is the stored layout: flags at 70, change at 72, sample count at
    // 76, ending at 78, which is kHeaderLength. Moving or resizing one shifts those after it.
    io.U16(m_Flags);
    io.F32(m_Change);
    io.U16(m_SampleCount);
    return kHeaderLength;
}

void RegisterDeltaIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Delta";
    kind.paletteTypeId = CDeltaIcon::kPaletteTypeId;
    kind.recordTypes = {CDeltaIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CDeltaIcon>(x, y); };
    kind.read = [](std::span<const std::uint8_t> record) {
        // The counts and switches match those passed to SetupIcon, so a change to one call belongs
        // in the other too.
        return ReadStoredIcon(std::make_unique<CDeltaIcon>(), record, {1, 1, false, true, false});
    };
    registry.Register(std::move(kind));
}
