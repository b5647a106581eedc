#include "WirelessIcon.h"

#include "HardwareKinds.h"
#include "IconKindRegistry.h"
#include "PictureBitmaps.h"
#include "StoredIconReader.h"

#include <QString>

namespace {

constexpr StoredIconShape kWirelessShape{1, 1, true, true, false};
constexpr const char* kWirelessDefaultName = "Generic TSIM-3";

}  // namespace

CWirelessIcon::CWirelessIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 0;
    m_KindName = kWirelessDefaultName;
}

CWirelessIcon::CWirelessIcon(int x, int y) : CWirelessIcon()
{
    m_Byte70 = 1;
    m_Address = kDefaultAddress;
    m_Node = 1;
    m_Channel = 2;
    SetupIcon(x, y, 1, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, true, true, false,
              kWirelessDefaultName);
    m_DataInputCount = 0;
    CreateConnectors();
    LayoutConnectors();
}

CWirelessIcon::CWirelessIcon(int x, int y, int module) : CWirelessIcon(x, y)
{
    SetDeletable(false);
    m_Address = static_cast<std::uint8_t>(module);
}

std::uint32_t CWirelessIcon::SignalTypeOf(int channel)
{
    switch (channel) {
    case 0:
    case 1:
    case 4:
    case 5: return CConnector::kTrigger;
    default: return 1;
    }
}

void CWirelessIcon::CreateConnectors()
{
    const std::uint32_t type = SignalTypeOf(m_Channel);
    m_Inputs[0] =
        CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput), type, this);
    m_Outputs[0] =
        COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput), type, this);
    m_OutputEntries[0].units.fill(0);
    const std::uint8_t kind = type == CConnector::kTrigger ? kTriggerLink : kDataLink;
    m_InputEntries[0].linkKind = kind;
    m_OutputEntries[0].kind = kind;
    m_TriggerInput.SetVisible(true);
}

void CWirelessIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
}

int CWirelessIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, m_TriggerInput.IsVisible(), false, m_DataInputCount > 0 ? 1 : 0,
                                 m_OutputCount > 0, true);
}

int CWirelessIcon::ConvertRecordHeader(RecordIo& io)
{
    io.U8(m_Byte70);
    io.U8(m_Address);
    io.U8(m_Node);
    io.U8(m_Channel);
    io.U16(m_Word74);
    return kHeaderLength;
}

void CWirelessIcon::SetChannelSettings(std::uint8_t address, std::uint8_t node, std::uint8_t channel)
{
    m_Address = address;
    m_Node = node;
    m_Channel = channel;
    const bool output = IsOutputChannel(channel);
    m_DataInputCount = output ? 1 : 0;
    m_OutputCount = output ? 0 : 1;
    const CPoint inputEnd = m_Inputs[0].GetLinkPoint();
    CreateConnectors();
    m_Inputs[0].SetLinkPoint(inputEnd);
    m_TriggerInput.SetVisible(!output);
    LayoutConnectors();
}

std::unique_ptr<CDravexIcon> ReadWirelessIcon(std::span<const std::uint8_t> record)
{
    return ReadStoredIcon(std::make_unique<CWirelessIcon>(), record, kWirelessShape);
}

void RegisterWirelessIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = kWirelessDefaultName;
    kind.paletteTypeId = CWirelessIcon::kPaletteTypeId;
    kind.recordTypes = {CWirelessIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CWirelessIcon>(x, y); };
    kind.read = ReadWirelessIcon;
    registry.Register(std::move(kind));

    HardwareKind hardware;
    hardware.name = "Wireless Module";
    hardware.kind = hw::kWireless;
    hardware.scope = HardwareScope::Module;
    hardware.place = [](const CRect& rect, const HardwarePlacement& where) -> std::unique_ptr<CDravexIcon> {
        return std::make_unique<CWirelessIcon>(rect.left, rect.top, where.module);
    };
    // A module already has its icons when one of the net names its address.
    hardware.standsFor = [](const CDravexIcon& icon, const HardwarePlacement& where) {
        const auto* wireless = dynamic_cast<const CWirelessIcon*>(&icon);
        return wireless && wireless->GetAddress() == where.module;
    };
    registry.RegisterHardware(std::move(hardware));

    RegisterPictureBitmap(CWirelessIcon::kPaletteTypeId, 32, 32, [](QPainter& p) {
        DrawInitialsPicture(p, QStringLiteral("RF"), PictureColour::Slate);
    });
}
