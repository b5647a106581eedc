#include "GpdiIcon.h"

#include "HardwareKinds.h"
#include "IconKindRegistry.h"
#include "PictureBitmaps.h"
#include "StoredIconReader.h"

#include <QString>

#include <cmath>

namespace {

constexpr std::size_t kGpdiFlagsOffset = 70;
constexpr StoredIconShape kGpdiShape{0, 1, true, true, false};
constexpr std::uint32_t kGpdiOnOff = CConnector::kTrigger;
constexpr std::uint32_t kGpdiNumber = 1;

const char* ModeInWords(std::uint16_t mode)
{
    switch (mode) {
    case CGpdiIcon::kCounterMode: return "Counter In";
    case CGpdiIcon::kQuadratureMode: return "Quadrature In";
    case CGpdiIcon::kFrequencyMode: return "Frequency In";
    default: return "Event In";
    }
}

}  // namespace

int FrequencyToSliderPosition(double hz)
{
    return static_cast<int>(std::log(hz) * 1085.7 + 5000);
}

double SliderPositionToFrequency(int position)
{
    return 0.01 * std::exp(position * 0.00092103405);
}

CGpdiIcon::CGpdiIcon()
{
    m_PaletteTypeId = kHardwareTypeId;
    SetDeletable(false);
    m_MinDataInputs = 0;
    m_KindName = "CPU Digital In";
}

CGpdiIcon::CGpdiIcon(int x, int y, int channel) : CGpdiIcon()
{
    m_Flags = static_cast<std::uint16_t>((channel & kChannelMask) + kDefaultFlags);
    m_Frequency = kDefaultFrequency;
    const std::string name = std::string("CPU Digital In DI_") + static_cast<char>('A' + (channel & kChannelMask));
    SetupIcon(x, y, 0, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, true, true, false, name);
}

void CGpdiIcon::SetVariantFlags(std::uint16_t modeBits)
{
    switch (modeBits & kModeMask) {
    case kCounterMode:
        m_DisplayTypeId = kCounterPicture;
        // Units the user gave a counter stay.
        if (m_OutputEntries[0].units[0] == 0)
            SetOutputUnits(LoggerText::FromAscii("Counts"));
        break;
    case kFrequencyMode:
        m_DisplayTypeId = kFrequencyPicture;
        SetOutputUnits(LoggerText::FromAscii("Hz"));
        break;
    default:
        m_DisplayTypeId = kEventPicture;
        SetOutputUnits(LoggerText::FromAscii("Hi/Low"));
        break;
    }
}

void CGpdiIcon::CreateConnectors()
{
    const std::uint32_t type = GetMode() == kEventMode ? kGpdiOnOff : kGpdiNumber;
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           type, this);
    m_OutputCount = 1;
    m_DataInputCount = 0;
}

void CGpdiIcon::SetOutputMode(std::uint16_t modeBits)
{
    const bool event = (modeBits & kModeMask) == kEventMode;
    m_OutputEntries[0].kind = event ? 0 : 2;
    m_Outputs[0].SetInputSignalType(event ? kGpdiOnOff : kGpdiNumber);
}

void CGpdiIcon::InitRecord()
{
    CreateConnectors();
    SetVariantFlags(GetMode());
    m_OutputEntries[0].kind = GetMode() == kEventMode ? 0 : 2;
    m_Record.length = kHeaderLength;
    m_TextFlags |= kNeverInheritUnits;
}

void CGpdiIcon::RebuildConnectors()
{
    CDravexIcon::RebuildConnectors();
    m_TextFlags |= kNeverInheritUnits;
}

int CGpdiIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, true, false, 0, true, true);
}

int CGpdiIcon::ConvertRecordHeader(RecordIo& io)
{
    io.U16(m_Flags);
    io.F32(m_Frequency);
    return kHeaderLength;
}

int CGpdiIcon::GetTerminalLine(CTerminalEntry& entry, int line) const
{
    if (line < 1 || line > 2)
        return -1;
    const int channel = GetChannel();
    if (GetLoggerType() != 0) {
        // The VU-Vaze brings out channel A alone.
        if (channel != 0)
            return -1;
        entry.position = 4 + line;
        entry.terminal = 4 + line;
    } else {
        entry.position = 23 + 2 * channel + (line - 1);
        entry.terminal = 14 - 2 * channel - (line - 1);
    }
    entry.name = GetName();
    entry.function = std::string("DI-") + static_cast<char>('A' + channel) + "; " + ModeInWords(GetMode());
    entry.polarity = line == 1 ? "[+]" : "[-]";
    entry.blankLineAfter = line == 2 ? 1 : 0;
    entry.stripHeadingBefore = 0;
    return 0;
}

std::unique_ptr<CDravexIcon> ReadGpdiIcon(std::span<const std::uint8_t> record)
{
    if (record.size() < kGpdiFlagsOffset + 2)
        return nullptr;
    auto icon = std::make_unique<CGpdiIcon>();
    icon->SetVariantFlags(LoadBigEndian16(record.data() + kGpdiFlagsOffset) & CGpdiIcon::kModeMask);
    return ReadStoredIcon(std::move(icon), record, kGpdiShape);
}

void RegisterGpdiIcon(IconKindRegistry& registry)
{
    IconKind stored;
    stored.name = "CPU Digital Input";
    stored.recordTypes = {CGpdiIcon::kRecordType};
    stored.read = ReadGpdiIcon;
    registry.Register(std::move(stored));

    HardwareKind hardware;
    hardware.name = "Digital Input";
    hardware.kind = hw::kDigitalInput;
    hardware.place = [](const CRect& rect, const HardwarePlacement& where) -> std::unique_ptr<CDravexIcon> {
        return std::make_unique<CGpdiIcon>(rect.left, rect.top, where.channel);
    };
    hardware.standsFor = [](const CDravexIcon& icon, const HardwarePlacement& where) {
        const auto* input = dynamic_cast<const CGpdiIcon*>(&icon);
        return input && input->GetChannel() == where.channel;
    };
    registry.RegisterHardware(std::move(hardware));

    RegisterPictureBitmap(CGpdiIcon::kEventPicture, 32, 32, [](QPainter& p) {
        DrawInitialsPicture(p, QStringLiteral("DI"), PictureColour::Green);
    });
    RegisterPictureBitmap(CGpdiIcon::kCounterPicture, 32, 32, [](QPainter& p) {
        DrawInitialsPicture(p, QStringLiteral("Cnt"), PictureColour::Green);
    });
    RegisterPictureBitmap(CGpdiIcon::kFrequencyPicture, 32, 32, [](QPainter& p) {
        DrawInitialsPicture(p, QStringLiteral("Hz"), PictureColour::Green);
    });
}
