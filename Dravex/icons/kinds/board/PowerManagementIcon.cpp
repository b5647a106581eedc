#include "PowerManagementIcon.h"

#include "HardwareKinds.h"
#include "IconKindRegistry.h"
#include "MainWindowHandle.h"
#include "NetDoc.h"
#include "PictureBitmaps.h"
#include "StoredIconReader.h"

#include <QString>

namespace {

constexpr StoredIconShape kPowerManagementShape{1, 1, false, false, false};
constexpr int kVeLoggerModel = 1;

}  // namespace

CPowerManagementIcon::CPowerManagementIcon()
{
    m_PaletteTypeId = kHardwareTypeId;
    m_MinDataInputs = 0;
    m_KindName = "Power Management";
}

CPowerManagementIcon::CPowerManagementIcon(int x, int y) : CPowerManagementIcon()
{
    SetupIcon(x, y, 1, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, false, false,
              "Power Management");
}

void CPowerManagementIcon::CreateConnectors()
{
    m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         CConnector::kTrigger, this);
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           CConnector::kTrigger, this);
    // Only the counts here: the connectors are laid out once the icon is made.
    m_DataInputCount = m_Word & kScheduledInput ? 1 : 0;
    if (CNetDoc* net = GetNet())
        m_OutputCount = net->GetLoggerModel() == kVeLoggerModel ? 1 : 0;
}

void CPowerManagementIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    m_Word = kDefaultWord;
    CreateConnectors();
}

int CPowerManagementIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 0, false, true);
}

int CPowerManagementIcon::ConvertRecordHeader(RecordIo& io)
{
    io.U16(m_Word);
    return kHeaderLength;
}

void CPowerManagementIcon::OnPropertiesClosed()
{
    UpdateInputCount();
    UpdateOutputCount();
}

void CPowerManagementIcon::UpdateInputCount()
{
    const int wanted = m_Word & kScheduledInput ? 1 : 0;
    if (wanted == m_DataInputCount)
        return;
    // An input that comes back is unwired.
    m_InputEntries[0] = {};
    m_Inputs[0].SetLinkPoint({});
    m_DataInputCount = wanted;
    LayoutConnectors();
}

void CPowerManagementIcon::UpdateOutputCount()
{
    CNetDoc* net = GetNet();
    if (!net)
        return;
    const int wanted = net->GetLoggerModel() == kVeLoggerModel ? 1 : 0;
    if (wanted == m_OutputCount)
        return;
    if (wanted == 0)
        RelinkOutput(0);
    else
        m_OutputEntries[0] = {};
    m_OutputCount = wanted;
    LayoutConnectors();
}

bool CPowerManagementIcon::CheckForUpload(CNetDoc& net, std::uint8_t loggerType)
{
    (void)net;
    if (loggerType == 0)
        PostNotice(kUploadWarning, kNoticeWarning);
    return true;
}

std::unique_ptr<CDravexIcon> ReadPowerManagementIcon(std::span<const std::uint8_t> record)
{
    return ReadStoredIcon(std::make_unique<CPowerManagementIcon>(), record, kPowerManagementShape);
}

void RegisterPowerManagementIcon(IconKindRegistry& registry)
{
    // The palette offers it nowhere: its id places nothing.
    IconKind stored;
    stored.name = "Power Management";
    stored.paletteTypeId = CPowerManagementIcon::kHardwareTypeId;
    stored.recordTypes = {CPowerManagementIcon::kRecordType};
    stored.read = ReadPowerManagementIcon;
    registry.Register(std::move(stored));

    // One to a net, however often it is asked for.
    HardwareKind hardware;
    hardware.name = "Power Management";
    hardware.kind = hw::kPowerManagement;
    hardware.place = [](const CRect& rect, const HardwarePlacement&) -> std::unique_ptr<CDravexIcon> {
        return std::make_unique<CPowerManagementIcon>(rect.left, rect.top);
    };
    hardware.standsFor = [](const CDravexIcon& icon, const HardwarePlacement&) {
        return dynamic_cast<const CPowerManagementIcon*>(&icon) != nullptr;
    };
    registry.RegisterHardware(std::move(hardware));

    RegisterPictureBitmap(CPowerManagementIcon::kHardwareTypeId, 32, 32, [](QPainter& p) {
        DrawInitialsPicture(p, QStringLiteral("PM"), PictureColour::Teal);
    });
}
