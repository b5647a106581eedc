#include "TempBaseIcon.h"

#include "HardwareKinds.h"
#include "IconKindRegistry.h"
#include "PictureBitmaps.h"
#include "StoredIconReader.h"

#include <QString>

namespace {

constexpr StoredIconShape kTempBaseShape{0, 1, true, true, false};
constexpr std::uint32_t kTempBaseNumber = 1;

}  // namespace

CTempBaseIcon::CTempBaseIcon()
{
    m_PaletteTypeId = kHardwareTypeId;
    SetDeletable(false);
    m_MinDataInputs = 0;
    m_KindName = "CPU CJC Temperature";
}

CTempBaseIcon::CTempBaseIcon(int x, int y) : CTempBaseIcon()
{
    SetupIcon(x, y, 0, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, true, true, false,
              "CPU CJC Temperature");
}

void CTempBaseIcon::SetUnits(std::uint16_t units)
{
    m_Units = units;
    m_OutputEntries[0].units = {'\'', units == kCelsius ? 'C' : 'F'};
}

void CTempBaseIcon::CreateConnectors()
{
    CreateStandardConnectors(false, kTempBaseNumber, false, false);
    m_OutputCount = 1;
    m_DataInputCount = 0;
}

void CTempBaseIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    SetUnits(kCelsius);
    CreateConnectors();
}

int CTempBaseIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, true, false, 0, true, true);
}

int CTempBaseIcon::ConvertRecordHeader(RecordIo& io)
{
    io.U16(m_Units);
    return kHeaderLength;
}

std::unique_ptr<CDravexIcon> ReadTempBaseIcon(std::span<const std::uint8_t> record)
{
    return ReadStoredIcon(std::make_unique<CTempBaseIcon>(), record, kTempBaseShape);
}

void RegisterTempBaseIcon(IconKindRegistry& registry)
{
    IconKind stored;
    stored.name = "CPU CJC Temperature";
    stored.recordTypes = {CTempBaseIcon::kRecordType};
    stored.read = ReadTempBaseIcon;
    registry.Register(std::move(stored));

    // The board's own; a module's cold junction is a kind of the module scope.
    HardwareKind hardware;
    hardware.name = "Board Cold Junction";
    hardware.kind = hw::kColdJunction;
    hardware.scope = HardwareScope::Board;
    hardware.place = [](const CRect& rect, const HardwarePlacement&) -> std::unique_ptr<CDravexIcon> {
        return std::make_unique<CTempBaseIcon>(rect.left, rect.top);
    };
    hardware.standsFor = [](const CDravexIcon& icon, const HardwarePlacement&) {
        return dynamic_cast<const CTempBaseIcon*>(&icon) != nullptr;
    };
    registry.RegisterHardware(std::move(hardware));

    RegisterPictureBitmap(CTempBaseIcon::kHardwareTypeId, 32, 32, [](QPainter& p) {
        DrawInitialsPicture(p, QStringLiteral("CJC"), PictureColour::Red);
    });
}
