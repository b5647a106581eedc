#include "EngInputsIcon.h"

#include "HardwareKinds.h"
#include "IconKindRegistry.h"
#include "NetDoc.h"
#include "PictureBitmaps.h"
#include "StoredIconReader.h"

#include <QString>

#include <cstdio>
#include <iterator>

namespace {

constexpr std::size_t kFlagsOffset = 70;
constexpr StoredIconShape kEngInputsShape{0, 1, true, true, false};

// The board's terminal lines of one channel.
struct TerminalRow {
    int position;
    int terminal;
    const char* function;  // %s: the input kind in words
    const char* polarity;
    bool blankAfter;
};

// VU-Vaze: two lines a channel, A to D.
constexpr TerminalRow kVuRows[4][2] = {
    {{20, 20, "AI-A; %s Input A Pos", "[+]", false}, {21, 21, "AI-A; %s Input A Neg", "[-]", true}},
    {{18, 18, "AI-B; %s Input B Pos", "[+]", false}, {19, 19, "AI-B; %s Input B Neg", "[-]", true}},
    {{16, 16, "AI-C; %s Input C Pos.", "[+]", false}, {17, 17, "AI-C; %s Input C Neg.", "[-]", true}},
    {{14, 14, "AI-D; %s Input D Pos.", "[+]", false}, {15, 15, "AI-D; %s Input D Neg.", "[-]", true}},
};

// VE-10/20/80: shield, minus, plus; A to C.
constexpr TerminalRow kVeRows[3][3] = {
    {{12, 7, "AI-A; Shield/Chassis Gnd", "[SH]", true},
     {11, 8, "AI-A; %s Input A", "[-]", false},
     {10, 9, "AI-A; %s Input A", "[+]", false}},
    {{15, 4, "AI-B; Shield/Chassis Gnd", "[SH]", true},
     {14, 5, "AI-B; %s Input B", "[-]", false},
     {13, 6, "AI-B; %s Input B", "[+]", false}},
    {{18, 1, "AI-C; Shield/Chassis Gnd", "[SH]", true},
     {17, 2, "AI-C; %s Input C", "[-]", false},
     {16, 3, "AI-C; %s Input C", "[+]", false}},
};

const char* KindInWords(std::uint16_t flags)
{
    switch (flags & CEngInputsIcon::kKindMask) {
    case 0: return "Voltage";
    case CEngInputsIcon::kCurrent: return "Current";
    default: return "Thermocouple";
    }
}

std::string Format(const char* format, const char* value)
{
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

CEngInputsIcon::CEngInputsIcon()
{
    SetDeletable(false);
    m_MinDataInputs = 0;
    m_KindName = "CPU Analog In";
}

CEngInputsIcon::CEngInputsIcon(int displayTypeId, std::uint16_t variantBits) : CEngInputsIcon()
{
    m_DisplayTypeId = displayTypeId;
    m_PaletteTypeId = displayTypeId;
    m_Flags = static_cast<std::uint16_t>((m_Flags & ~kKindMask) | variantBits);
}

CEngInputsIcon::CEngInputsIcon(int x, int y, int channel, std::uint8_t loggerType, int displayTypeId,
                               std::uint16_t variantBits, const char* units)
    : CEngInputsIcon(displayTypeId, variantBits)
{
    m_Channel = channel & 3;
    m_Flags = static_cast<std::uint16_t>(m_Channel << kChannelShift | variantBits);
    // Channel C of the VE-10/20/80 board has a fixed gain.
    m_FixedRange = m_Channel == 2 && loggerType == 0;
    SetDefaultName();
    SetupIcon(x, y, 0, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, true, true, false, m_KindName);
    SetOutputUnits(LoggerText::FromLoggersOwnBytes(units));
}

int CEngInputsIcon::VariantCode(std::uint16_t flags)
{
    if (flags & kHighLevel)
        return 3;
    switch (flags & kKindMask) {
    case 0: return 0;
    case kCurrent: return 1;
    default: return 2;
    }
}

void CEngInputsIcon::SetVariantFlags(std::uint16_t code)
{
    static constexpr int kIds[] = {kVdcLowId, kMilliampId, kThermocoupleId, kVdcHighId};
    if (code < std::size(kIds))
        m_DisplayTypeId = kIds[code];
}

void CEngInputsIcon::SetFlags(std::uint16_t flags)
{
    m_Flags = flags;
    m_Channel = (m_Flags & kChannelMask) >> kChannelShift;
}

void CEngInputsIcon::CreateConnectors()
{
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           1, this);
    m_OutputCount = 1;
    m_DataInputCount = 0;
}

void CEngInputsIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    CreateConnectors();
    m_TextFlags |= kNeverInheritUnits;
}

int CEngInputsIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, true, false, 0, true, true);
}

int CEngInputsIcon::ConvertRecordHeader(RecordIo& io)
{
    io.U16(m_Flags);
    io.F32(m_Gain);
    io.F32(m_Offset);
    m_Channel = (m_Flags & kChannelMask) >> kChannelShift;
    return kHeaderLength;
}

bool CEngInputsIcon::CheckForUpload(CNetDoc& net, std::uint8_t loggerType)
{
    if (loggerType == 0 || !m_FixedRange)
        return true;
    net.AddCheckError("Fixed Gain Icon " + GetName().ToUtf8() + " not allowed on VU-Vaze");
    return false;
}

int CEngInputsIcon::GetTerminalLine(CTerminalEntry& entry, int line) const
{
    const TerminalRow* row = nullptr;
    if (GetLoggerType() != 0) {
        if (line >= 1 && line <= 2)
            row = &kVuRows[m_Channel][line - 1];
    } else if (m_Channel < 3 && line >= 1 && line <= 3) {
        row = &kVeRows[m_Channel][line - 1];
    }
    if (!row)
        return -1;
    entry.position = row->position;
    entry.terminal = row->terminal;
    entry.name = GetName();
    entry.function = Format(row->function, KindInWords(m_Flags));
    entry.polarity = row->polarity;
    entry.blankLineAfter = row->blankAfter ? 1 : 0;
    entry.stripHeadingBefore = 0;
    return 0;
}

void CEngInputsIcon::SetDefaultName()
{
    m_KindName = std::string("CPU Analog In AI_") + static_cast<char>('A' + m_Channel);
}

std::string CEngInputsIcon::BuildDialogTitle(int displayTypeId) const
{
    std::string title;
    switch (displayTypeId) {
    case kMilliampId: title = "mA Input           "; break;
    case kVdcLowId: title = "VDC Input - Low Level"; break;
    case kThermocoupleId:
        if (!m_FixedRange)
            title = "Thermocouple Input   ";
        break;
    case kVdcHighId: title = "VDC Input - High Level"; break;
    default: break;
    }
    return title + "                    [ CPU ]  CHAN: AI_" + static_cast<char>('A' + m_Channel);
}

CEngVdcHighIcon::CEngVdcHighIcon() : CEngInputsIcon(kVdcHighId, kHighLevel) {}
CEngVdcHighIcon::CEngVdcHighIcon(int x, int y, int channel, std::uint8_t loggerType)
    : CEngInputsIcon(x, y, channel, loggerType, kVdcHighId, kHighLevel, "Vdc")
{
}

CEngVdcLowIcon::CEngVdcLowIcon() : CEngInputsIcon(kVdcLowId, 0) {}
CEngVdcLowIcon::CEngVdcLowIcon(int x, int y, int channel, std::uint8_t loggerType)
    : CEngInputsIcon(x, y, channel, loggerType, kVdcLowId, 0, "Vdc")
{
}

CEngMaInputIcon::CEngMaInputIcon() : CEngInputsIcon(kMilliampId, kCurrent) {}
CEngMaInputIcon::CEngMaInputIcon(int x, int y, int channel, std::uint8_t loggerType)
    : CEngInputsIcon(x, y, channel, loggerType, kMilliampId, kCurrent, "mA")
{
}

CTCEngIcon::CTCEngIcon() : CEngInputsIcon(kThermocoupleId, kCelsius) {}
CTCEngIcon::CTCEngIcon(int x, int y, int channel, std::uint8_t loggerType)
    : CEngInputsIcon(x, y, channel, loggerType, kThermocoupleId, kCelsius, "'C")
{
}

std::unique_ptr<CDravexIcon> ReadEngInputsIcon(std::span<const std::uint8_t> record)
{
    if (record.size() < kFlagsOffset + 2)
        return nullptr;
    const int code = CEngInputsIcon::VariantCode(LoadBigEndian16(record.data() + kFlagsOffset));
    std::unique_ptr<CEngInputsIcon> icon;
    switch (code) {
    case 0: icon = std::make_unique<CEngVdcLowIcon>(); break;
    case 1: icon = std::make_unique<CEngMaInputIcon>(); break;
    case 2: icon = std::make_unique<CTCEngIcon>(); break;
    default: icon = std::make_unique<CEngVdcHighIcon>(); break;
    }
    icon->SetVariantFlags(static_cast<std::uint16_t>(code));
    return ReadStoredIcon(std::move(icon), record, kEngInputsShape);
}

namespace {

template <typename Icon>
void RegisterHardwareKind(IconKindRegistry& registry, int kind)
{
    HardwareKind hardware;
    hardware.name = "Board Input";
    hardware.kind = kind;
    // The board's analog positions 6 to 9 are channels A to D.
    hardware.place = [](const CRect& rect, const HardwarePlacement& where) -> std::unique_ptr<CDravexIcon> {
        return std::make_unique<Icon>(rect.left, rect.top, where.channel - 6, where.loggerType);
    };
    hardware.standsFor = [](const CDravexIcon& icon, const HardwarePlacement& where) {
        const auto* input = dynamic_cast<const CEngInputsIcon*>(&icon);
        return input && input->GetChannel() == where.channel - 6;
    };
    registry.RegisterHardware(std::move(hardware));
}

}  // namespace

void RegisterEngInputsIcons(IconKindRegistry& registry)
{
    // Stored as type 22 whatever the input kind; not on the palette.
    IconKind stored;
    stored.name = "CPU Analog Input";
    stored.recordTypes = {CEngInputsIcon::kRecordType};
    stored.read = ReadEngInputsIcon;
    registry.Register(std::move(stored));

    RegisterHardwareKind<CEngVdcHighIcon>(registry, hw::kVdcHigh);
    RegisterHardwareKind<CEngVdcLowIcon>(registry, hw::kVdcLow);
    RegisterHardwareKind<CEngMaInputIcon>(registry, hw::kMilliamp);
    RegisterHardwareKind<CTCEngIcon>(registry, hw::kThermocouple);

    RegisterPictureBitmap(CEngInputsIcon::kVdcHighId, 32, 32, [](QPainter& p) {
        DrawInitialsPicture(p, QStringLiteral("VH"), PictureColour::Blue);
    });
    RegisterPictureBitmap(CEngInputsIcon::kVdcLowId, 32, 32, [](QPainter& p) {
        DrawInitialsPicture(p, QStringLiteral("VL"), PictureColour::Blue);
    });
    RegisterPictureBitmap(CEngInputsIcon::kMilliampId, 32, 32, [](QPainter& p) {
        DrawInitialsPicture(p, QStringLiteral("mA"), PictureColour::Green);
    });
    RegisterPictureBitmap(CEngInputsIcon::kThermocoupleId, 32, 32, [](QPainter& p) {
        DrawInitialsPicture(p, QStringLiteral("TC"), PictureColour::Red);
    });
}
