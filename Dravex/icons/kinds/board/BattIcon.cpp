#include "BattIcon.h"

#include "HardwareKinds.h"
#include "IconKindRegistry.h"
#include "PictureBitmaps.h"
#include "StoredIconReader.h"

#include <QString>

namespace {

constexpr StoredIconShape kShape{0, 1, true, true, false};
constexpr std::uint32_t kNumber = 1;

}  // namespace

CBattIcon::CBattIcon()
{
    m_PaletteTypeId = kHardwareTypeId;
    SetDeletable(false);
    m_MinDataInputs = 0;
    m_KindName = "Supply Voltage";
}

CBattIcon::CBattIcon(int x, int y) : CBattIcon()
{
    SetupIcon(x, y, 0, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, true, true, false,
              "Supply Voltage");
    m_OutputEntries[0].units = {'V', 'd', 'c'};
}

void CBattIcon::CreateConnectors()
{
    CreateStandardConnectors(false, kNumber, false, false);
    m_OutputCount = 1;
    m_DataInputCount = 0;
}

void CBattIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
}

int CBattIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, true, false, 0, true, true);
}

int CBattIcon::ConvertRecordHeader(RecordIo&)
{
    return kHeaderLength;
}

std::unique_ptr<CDravexIcon> ReadBattIcon(std::span<const std::uint8_t> record)
{
    return ReadStoredIcon(std::make_unique<CBattIcon>(), record, kShape);
}

void RegisterBattIcon(IconKindRegistry& registry)
{
    IconKind stored;
    stored.name = "Supply Voltage";
    stored.recordTypes = {CBattIcon::kRecordType};
    stored.read = ReadBattIcon;
    registry.Register(std::move(stored));

    // One supply a board.
    HardwareKind hardware;
    hardware.name = "Supply Voltage";
    hardware.kind = hw::kSupplyVoltage;
    hardware.place = [](const CRect& rect, const HardwarePlacement&) -> std::unique_ptr<CDravexIcon> {
        return std::make_unique<CBattIcon>(rect.left, rect.top);
    };
    hardware.standsFor = [](const CDravexIcon& icon, const HardwarePlacement&) {
        return dynamic_cast<const CBattIcon*>(&icon) != nullptr;
    };
    registry.RegisterHardware(std::move(hardware));

    RegisterPictureBitmap(CBattIcon::kHardwareTypeId, 32, 32, [](QPainter& p) {
        DrawInitialsPicture(p, QStringLiteral("Vs"), PictureColour::Slate);
    });
}
