#include "Tsim7InputsIcon.h"

#include "HardwareKinds.h"
#include "IconKindRegistry.h"
#include "ModulePoll.h"
#include "NetDoc.h"
#include "PictureBitmaps.h"
#include "StoredIconReader.h"

#include <QString>

#include <cstdio>

namespace {

constexpr std::size_t kTsim7InputsConfigWordOffset = 72;
constexpr StoredIconShape kTsim7InputsShape{0, 1, true, true, false};

constexpr int kResolution[8][5] = {
    {16, 18, 18, 19, 20}, {16, 17, 18, 19, 19}, {16, 17, 17, 18, 19}, {15, 16, 17, 18, 18},
    {15, 16, 16, 17, 17}, {14, 15, 15, 16, 16}, {13, 14, 14, 15, 15}, {12, 13, 14, 14, 14},
};
constexpr int kSamplesPerSecond[5] = {25, 14, 8, 4, 2};

const char* Tsim7InputsKindInWords(std::uint16_t word)
{
    if (word & CTSM_7inputsIcon::kThermocouple)
        return "Thermocouple In";
    switch (word & CTSM_7inputsIcon::kKindMask) {
    case CTSM_7inputsIcon::kVdcLow: return "VDC Low In";
    case CTSM_7inputsIcon::kCurrent: return "Current  In";
    case CTSM_7inputsIcon::kVdcHigh: return "VDC Hi In";
    default: return "";
    }
}

}  // namespace

int Tsim7OpeningSpeed(std::uint16_t word)
{
    const int speed = (word >> CTSM_7inputsIcon::kSpeedShift) & 7;
    return speed == 0 ? 3 : speed;
}

int Tsim7SamplesPerSecond(int speed)
{
    return speed >= 1 && speed <= 5 ? kSamplesPerSecond[speed - 1] : 0;
}

int Tsim7Resolution(int range, int speed)
{
    return range >= 0 && range < 8 && speed >= 1 && speed <= 5 ? kResolution[range][speed - 1] : 0;
}

int Tsim7SpeedFromSamples(int samplesPerSecond)
{
    switch (samplesPerSecond) {
    case 25: return 1;
    case 14: return 2;
    case 4: return 4;
    case 2: return 5;
    default: return 3;
    }
}

CTSM_7inputsIcon::CTSM_7inputsIcon()
{
    SetDeletable(false);
    m_MinDataInputs = 0;
    m_PaletteTypeId = m_DisplayTypeId;
    m_KindName = "TSIM-7";
}

CTSM_7inputsIcon::CTSM_7inputsIcon(int x, int y, int address, int channel, int displayTypeId, std::uint16_t word,
                                   const char* units)
    : CTSM_7inputsIcon()
{
    m_Address = static_cast<std::uint8_t>(address);
    m_Channel = static_cast<std::uint8_t>(channel);
    m_ConfigWord = word;
    SetDisplayTypeId(displayTypeId);
    SetupIcon(x, y, 0, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, true, true, false,
              DefaultName(displayTypeId, address, channel));
    SetOutputUnits(LoggerText::FromUtf8(units).value_or(LoggerText()));
}

int CTSM_7inputsIcon::DisplayTypeIdOf(std::uint16_t kindBits)
{
    switch (kindBits & kKindMask) {
    case kVdcLow: return kVdcLowId;
    case kCurrent: return kMaInputId;
    case kVdcHigh: return kVdcHighId;
    case kColdJunction: return kCjcId;
    default: return kTcInputId;
    }
}

std::string CTSM_7inputsIcon::DefaultName(int displayTypeId, int address, int channel)
{
    const char* format = "TSIM-7_%d%c_VLo";
    switch (displayTypeId) {
    case kMaInputId: format = "TSIM-7_%d%c_mA"; break;
    case kTcInputId: format = "TSIM-7_%d%c_TC"; break;
    case kVdcHighId: format = "TSIM-7_%d%c_VHi"; break;
    case kCjcId: format = "TSIM-7_%d_CJC"; break;
    default: break;
    }
    char name[32];
    if (displayTypeId == kCjcId)
        std::snprintf(name, sizeof name, format, address);
    else
        std::snprintf(name, sizeof name, format, address, 'A' + channel);
    return name;
}

void CTSM_7inputsIcon::SetDisplayTypeId(int id)
{
    m_DisplayTypeId = id;
    m_PaletteTypeId = id;
}

void CTSM_7inputsIcon::SetVariantFlags(std::uint16_t kindBits)
{
    SetDisplayTypeId(DisplayTypeIdOf(kindBits));
}

void CTSM_7inputsIcon::CreateConnectors()
{
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           1, this);
    m_OutputCount = 1;
    m_DataInputCount = 0;
}

void CTSM_7inputsIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
    m_TextFlags |= kNeverInheritUnits;
}

int CTSM_7inputsIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, true, false, 0, true, true);
}

int CTSM_7inputsIcon::ConvertRecordHeader(RecordIo& io)
{
    io.U8(m_Address);
    io.U8(m_Channel);
    io.U16(m_ConfigWord);
    io.F32(m_Gain);
    io.F32(m_Offset);
    io.U16(m_Reserved);
    return kHeaderLength;
}

void CTSM_7inputsIcon::OnReadIntoNet(CNetDoc& net)
{
    ModulePollResult* bus = net.EditModulePollResult();
    if (!bus || !ModulePollResult::IsSlot(m_Address))
        return;
    bus->presentMask = static_cast<std::uint16_t>(bus->presentMask | 1u << m_Address);
    if (m_Channel != kCjcChannel)
        hw::SetTsim7ChannelSwitches(bus->status[m_Address], m_Channel, m_ConfigWord & kKindMask);
}

int CTSM_7inputsIcon::GetTerminalLine(CTerminalEntry& entry, int line) const
{
    if (line < 1 || line > 3 || m_Channel > 7)
        return -1;
    const char letter = static_cast<char>('A' + m_Channel);
    char function[64];
    if (line == 3)
        std::snprintf(function, sizeof function, "CH %c; Shield/Chassis Gnd", letter);
    else
        std::snprintf(function, sizeof function, "CH %c; %s Input %c", letter, Tsim7InputsKindInWords(m_ConfigWord), letter);
    static const char* const kPolarity[] = {"[+]", "[-]", "[SH]"};
    entry.position = 3 * m_Channel + line;
    entry.terminal = (m_Channel % 2) * 3 + line;
    entry.name = GetName();
    entry.function = function;
    entry.polarity = kPolarity[line - 1];
    entry.blankLineAfter = line == 3 ? 1 : 0;
    // The four strips hold channels A-B, C-D, E-F and G-H.
    entry.moduleHeadingBefore = line == 1 && m_Channel == 0 ? 1 : 0;
    entry.stripHeadingBefore = line == 1 && m_Channel % 2 == 0 ? 1 : 0;
    return 0;
}

CModuleVdcLowIcon::CModuleVdcLowIcon(int x, int y, int address, int channel)
    : CTSM_7inputsIcon(x, y, address, channel, kVdcLowId, 0x0307, "Vdc")
{
}

CModuleMaInputIcon::CModuleMaInputIcon(int x, int y, int address, int channel)
    : CTSM_7inputsIcon(x, y, address, channel, kMaInputId, 0x030F, "mAdc")
{
}

CModuleTcInputIcon::CModuleTcInputIcon(int x, int y, int address, int channel)
    : CTSM_7inputsIcon(x, y, address, channel, kTcInputId, 0x0310, "'C")
{
}

CModuleVdcHighIcon::CModuleVdcHighIcon(int x, int y, int address, int channel)
    : CTSM_7inputsIcon(x, y, address, channel, kVdcHighId, 0x0322, "Vdc")
{
}

CModuleCjcIcon::CModuleCjcIcon(int x, int y, int address)
    : CTSM_7inputsIcon(x, y, address, kCjcChannel, kCjcId, 0x0029, "'C")
{
}

std::unique_ptr<CDravexIcon> ReadTsim7InputsIcon(std::span<const std::uint8_t> record)
{
    if (record.size() < kTsim7InputsConfigWordOffset + 2)
        return nullptr;
    auto icon = std::make_unique<CTSM_7inputsIcon>();
    icon->SetVariantFlags(LoadBigEndian16(record.data() + kTsim7InputsConfigWordOffset) & CTSM_7inputsIcon::kKindMask);
    return ReadStoredIcon(std::move(icon), record, kTsim7InputsShape);
}

namespace {

template <typename Make>
void RegisterModuleKind(IconKindRegistry& registry, int kind, Make make)
{
    HardwareKind hardware;
    hardware.name = "TSIM-7 Input";
    hardware.kind = kind;
    hardware.scope = HardwareScope::Module;
    hardware.place = [make](const CRect& rect, const HardwarePlacement& where) -> std::unique_ptr<CDravexIcon> {
        return make(rect, where);
    };
    // Any channel icon of the module stands for its channel, whatever its kind.
    hardware.standsFor = [kind](const CDravexIcon& icon, const HardwarePlacement& where) {
        const auto* input = dynamic_cast<const CTSM_7inputsIcon*>(&icon);
        const int channel = kind == hw::kColdJunction ? CTSM_7inputsIcon::kCjcChannel : where.channel;
        return input && input->GetModuleAddress() == where.module && input->GetChannel() == channel;
    };
    registry.RegisterHardware(std::move(hardware));
}

template <typename Icon>
std::unique_ptr<CDravexIcon> PlaceChannel(const CRect& rect, const HardwarePlacement& where)
{
    return std::make_unique<Icon>(rect.left, rect.top, where.module, where.channel);
}

}  // namespace

void RegisterTsim7InputsIcons(IconKindRegistry& registry)
{
    // Stored as type 32 whatever the channel's kind; not on the palette.
    IconKind stored;
    stored.name = "TSIM-7 Analog Input";
    stored.recordTypes = {CTSM_7inputsIcon::kRecordType};
    stored.read = ReadTsim7InputsIcon;
    registry.Register(std::move(stored));

    RegisterModuleKind(registry, hw::kColdJunction, [](const CRect& rect, const HardwarePlacement& where) {
        return std::unique_ptr<CDravexIcon>(std::make_unique<CModuleCjcIcon>(rect.left, rect.top, where.module));
    });
    RegisterModuleKind(registry, hw::kModuleMilliamp, PlaceChannel<CModuleMaInputIcon>);
    RegisterModuleKind(registry, hw::kModuleVdcLow, PlaceChannel<CModuleVdcLowIcon>);
    RegisterModuleKind(registry, hw::kModuleVdcHigh, PlaceChannel<CModuleVdcHighIcon>);
    RegisterModuleKind(registry, hw::kModuleThermocouple, PlaceChannel<CModuleTcInputIcon>);

    const std::pair<int, const char*> pictures[] = {{CTSM_7inputsIcon::kCjcId, "CJ"},
                                                    {CTSM_7inputsIcon::kMaInputId, "mA"},
                                                    {CTSM_7inputsIcon::kVdcLowId, "VL"},
                                                    {CTSM_7inputsIcon::kVdcHighId, "VH"},
                                                    {CTSM_7inputsIcon::kTcInputId, "TC"}};
    for (const auto& [id, initials] : pictures) {
        const QString text = QString::fromLatin1(initials);
        RegisterPictureBitmap(id, 32, 32, [text](QPainter& p) { DrawInitialsPicture(p, text, PictureColour::Teal); });
    }
}
