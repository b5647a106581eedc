#include "ParoIcon.h"

#include "HardwareKinds.h"
#include "IconKindRegistry.h"
#include "PictureBitmaps.h"
#include "StoredIconReader.h"

#include <QString>

#include <iterator>

namespace {

constexpr StoredIconShape kParoShape{0, 2, true, true, false};
constexpr int kIntegrationTimes[] = {50, 60, 65, 90, 125, 190, 395, 735, 1415, 3450, 6840, 13620, 33970, 45270};

}  // namespace

int ParoIntegrationTime(int resolutionIndex, bool firmwareS)
{
    if (resolutionIndex < 0 || resolutionIndex >= static_cast<int>(std::size(kIntegrationTimes)))
        return -1;
    return kIntegrationTimes[resolutionIndex] * (firmwareS ? 2 : 1);
}

CParoIcon::CParoIcon()
{
    m_PaletteTypeId = kHardwareTypeId;
    SetDeletable(false);
    m_MinDataInputs = 0;
    m_KindName = "Paroscientific";
}

CParoIcon::CParoIcon(int x, int y) : CParoIcon()
{
    m_Settings = kDefaultSettings;
    SetupIcon(x, y, 0, 2, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, true, true, false,
              "Paroscientific");
}

void CParoIcon::CreateConnectors()
{
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           1, this);
    m_Outputs[1] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(2, 3, CConnector::kRoleOutput),
                           CConnector::kTrigger, this);
}

void CParoIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
}

int CParoIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, true, false, 0, true, true);
}

int CParoIcon::ConvertRecordHeader(RecordIo& io)
{
    io.U16(m_Settings);
    return kHeaderLength;
}

std::unique_ptr<CDravexIcon> ReadParoIcon(std::span<const std::uint8_t> record)
{
    return ReadStoredIcon(std::make_unique<CParoIcon>(), record, kParoShape);
}

void RegisterParoIcon(IconKindRegistry& registry)
{
    IconKind stored;
    stored.name = "Paroscientific";
    stored.recordTypes = {CParoIcon::kRecordType};
    stored.read = ReadParoIcon;
    registry.Register(std::move(stored));

    // One sensor a logger: any pressure icon of the net stands for it.
    HardwareKind hardware;
    hardware.name = "Pressure Sensor";
    hardware.kind = hw::kPressureSensor;
    hardware.place = [](const CRect& rect, const HardwarePlacement&) -> std::unique_ptr<CDravexIcon> {
        return std::make_unique<CParoIcon>(rect.left, rect.top);
    };
    hardware.standsFor = [](const CDravexIcon& icon, const HardwarePlacement&) {
        return dynamic_cast<const CParoIcon*>(&icon) != nullptr;
    };
    registry.RegisterHardware(std::move(hardware));

    RegisterPictureBitmap(CParoIcon::kHardwareTypeId, 32, 32, [](QPainter& p) {
        DrawInitialsPicture(p, QStringLiteral("P"), PictureColour::Blue);
    });
}
