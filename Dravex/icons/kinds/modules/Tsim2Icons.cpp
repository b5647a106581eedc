#include "Tsim2Icons.h"

#include "HardwareKinds.h"
#include "IconKindRegistry.h"
#include "PictureBitmaps.h"
#include "StoredIconReader.h"

#include <QString>

#include <cstdio>

namespace {

constexpr std::size_t kConfigWordOffset = 72;
constexpr StoredIconShape kTsim2Shape{1, 1, true, true, false};
constexpr std::uint32_t kTsim2OnOff = CConnector::kTrigger;
constexpr std::uint32_t kTsim2Number = 1;
constexpr int kFiveVoltChannel = 29;

const char* Tsim2ModeInWords(std::uint16_t mode)
{
    switch (mode) {
    case CTSIM_2Icon::kEventIn: return "Event In";
    case CTSIM_2Icon::kDiscreteOut: return "Event Out";
    case CTSIM_2Icon::kCounterIn: return "Counter In";
    case CTSIM_2Icon::kFrequencyIn: return "Frequency In";
    case CTSIM_2Icon::kFrequencyOut: return "Frequency Out";
    case CTSIM_2Icon::kOpenCollectorOut: return "Open Collector Output";
    case CTSIM_2Icon::kFiveVoltOut: return "+ 5VDC Out";
    default: return "";
    }
}

// The class whose channels these are.
int ChannelKind(int channel)
{
    if ((channel >= 0 && channel < 8) || (channel >= 16 && channel < 24))
        return CTSIM2EventCountTTLIcon::kHardwareTypeId;
    if (channel == 24 || channel == 25)
        return CTSIM2FreqInIcon::kHardwareTypeId;
    if (channel >= 26 && channel <= 28)
        return CTSIM2FreqOutIcon::kHardwareTypeId;
    return channel == kFiveVoltChannel ? CTSIM25VoltIcon::kHardwareTypeId : 0;
}

bool IsInputMode(std::uint16_t mode)
{
    return mode == CTSIM_2Icon::kEventIn || mode == CTSIM_2Icon::kCounterIn || mode == CTSIM_2Icon::kFrequencyIn;
}

// One terminal line: slot, terminal, function (%s the mode), polarity.
struct Tsim2TerminalRow {
    int position;
    int terminal;
    const char* function;
    const char* polarity;
};

// Q to U, two lines each, from slot 33.
constexpr Tsim2TerminalRow kFrequencyRows[5][2] = {
    {{33, 1, "FI-Q; %s", "[+]"}, {34, 2, "FI-Q; %s", "[-]"}},
    {{35, 3, "FI-R; %s", "[+]"}, {36, 4, "FI-R; %s", "[-]"}},
    {{37, 5, "DO-S; %s", "[+]"}, {38, 6, "DO-S; %s", "[-]"}},
    {{39, 7, "DO-T; %s", "[+]"}, {40, 8, "DO-T; %s", "[-]"}},
    {{41, 1, "DO-U; %s", "[+]"}, {42, 2, "DO-U; %s", "[-]"}},
};
constexpr Tsim2TerminalRow kFiveVoltRows[3] = {
    {43, 3, "+5VDC; %s", "[+]"}, {44, 4, "GND;   %s", "[-]"}, {45, 5, "+5VDC; %s", "[+]"}};

}  // namespace

char CTSIM_2Icon::ChannelLetter(int channel)
{
    return static_cast<char>(channel < 8 ? 'A' + channel : channel + 57);
}

CTSIM_2Icon::CTSIM_2Icon(int hardwareTypeId) : m_DisplayTypeId(hardwareTypeId)
{
    SetDeletable(false);
    m_MinDataInputs = 0;
    m_PaletteTypeId = hardwareTypeId;
    m_KindName = "TSIM-2";
}

CTSIM_2Icon::CTSIM_2Icon(int hardwareTypeId, int address, int channel, std::uint16_t mode)
    : CTSIM_2Icon(hardwareTypeId)
{
    m_Address = static_cast<std::uint8_t>(address);
    m_Channel = static_cast<std::uint8_t>(channel);
    m_ConfigWord = mode;
}

int CTSIM_2Icon::ConvertRecordHeader(RecordIo& io)
{
    io.U8(m_Address);
    io.U8(m_Channel);
    io.U16(m_ConfigWord);
    return kHeaderLength;
}

void CTSIM_2Icon::MakeOutput(std::uint32_t signalType)
{
    m_Outputs[0] = COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleOutput),
                           signalType, this);
}

void CTSIM_2Icon::MakeInput(std::uint32_t signalType)
{
    CInput& input = m_Inputs[0];
    // A wire into the input keeps its end.
    if (input.GetRole() == CConnector::kRoleInput && input.IsVisible()) {
        input.SetInputSignalType(signalType);
        return;
    }
    input = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput), signalType,
                   this);
}

void CTSIM_2Icon::ApplyMode(std::uint16_t mode)
{
    m_ConfigWord = static_cast<std::uint16_t>((m_ConfigWord & ~kModeMask) | mode);
    if (IsInputMode(mode)) {
        m_DataInputCount = 0;
        m_OutputCount = 1;
        MakeOutput(mode == kEventIn ? kTsim2OnOff : kTsim2Number);
        m_OutputEntries[0].kind = mode == kEventIn ? kTriggerLink : kDataLink;
        m_TriggerInput.SetVisible(true);
    } else {
        m_DataInputCount = 1;
        m_OutputCount = 0;
        MakeInput(mode == kFrequencyOut ? kTsim2Number : kTsim2OnOff);
        m_InputEntries[0].linkKind = mode == kFrequencyOut ? kDataLink : kTriggerLink;
        m_TriggerInput.SetVisible(false);
    }
    LayoutConnectors();
}

int CTSIM_2Icon::GetTerminalLine(CTerminalEntry& entry, int line) const
{
    const int channel = m_Channel;
    if (line < 1 || line > GetTerminalCount() || ChannelKind(channel) != m_PaletteTypeId)
        return -1;
    const char* mode = channel == kFiveVoltChannel ? "Excitation Out" : Tsim2ModeInWords(GetMode());
    char function[64];
    entry.moduleHeadingBefore = 0;
    entry.stripHeadingBefore = 0;
    entry.blankLineAfter = line == GetTerminalCount() ? 1 : 0;
    if (channel == kFiveVoltChannel) {
        const Tsim2TerminalRow& row = kFiveVoltRows[line - 1];
        entry.position = row.position;
        entry.terminal = row.terminal;
        std::snprintf(function, sizeof function, row.function, mode);
        entry.polarity = row.polarity;
    } else if (channel >= 24) {
        const Tsim2TerminalRow& row = kFrequencyRows[channel - 24][line - 1];
        entry.position = row.position;
        entry.terminal = row.terminal;
        std::snprintf(function, sizeof function, row.function, mode);
        entry.polarity = row.polarity;
        entry.stripHeadingBefore = channel == 24 && line == 1 ? 1 : 0;
    } else {
        const int k = channel < 8 ? channel : channel - 8;
        entry.position = 2 * k + line;
        entry.terminal = (2 * k) % 8 + line;
        if (line == 1)
            std::snprintf(function, sizeof function, "DI-%c; %s", ChannelLetter(channel), mode);
        else
            std::snprintf(function, sizeof function, channel == 1 ? "GND;  %s" : "GND; %s", mode);
        entry.polarity = line == 1 ? "[+]" : "[-]";
        entry.moduleHeadingBefore = line == 1 && channel == 0 ? 1 : 0;
        entry.stripHeadingBefore = line == 1 && (channel == 0 || channel == 4 || channel == 16) ? 1 : 0;
    }
    entry.name = GetName();
    entry.function = function;
    return 0;
}

// --- event and counter inputs, discrete outputs

CTSIM2EventCountTTLIcon::CTSIM2EventCountTTLIcon() : CTSIM_2Icon(kHardwareTypeId) {}

CTSIM2EventCountTTLIcon::CTSIM2EventCountTTLIcon(int x, int y, int address, int channel)
    : CTSIM_2Icon(kHardwareTypeId, address, channel, kEventIn)
{
    char name[32];
    std::snprintf(name, sizeof name, channel < 8 ? "TSIM-2_%d%c Digital In" : "TSIM-2_%d%c Dig. I/O", address,
                  ChannelLetter(channel));
    SetupIcon(x, y, 1, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, true, true, false, name);
}

void CTSIM2EventCountTTLIcon::SetVariantFlags(std::uint16_t mode)
{
    switch (mode & kModeMask) {
    case kEventIn:
        m_DisplayTypeId = kEventPicture;
        if (m_OutputEntries[0].units[0] == 0)
            SetOutputUnits(LoggerText::FromAscii("Hi/Low"));
        break;
    case kDiscreteOut: m_DisplayTypeId = kOutputPicture; break;
    default: m_DisplayTypeId = kCounterPicture; break;
    }
}

void CTSIM2EventCountTTLIcon::CreateConnectors()
{
    MakeOutput(GetMode() == kEventIn ? kTsim2OnOff : kTsim2Number);
    m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                         kTsim2OnOff, this);
}

void CTSIM2EventCountTTLIcon::InitRecord()
{
    CreateConnectors();
    SetVariantFlags(m_ConfigWord & 0x6000);
    m_OutputEntries[0].kind = (m_ConfigWord & 0x6000) == 0 ? kTriggerLink : kDataLink;
    m_Record.length = kHeaderLength;
    m_TextFlags |= kNeverInheritUnits;
    m_DataInputCount = 0;
}

void CTSIM2EventCountTTLIcon::RebuildConnectors()
{
    CDravexIcon::RebuildConnectors();
    m_TriggerInput.SetVisible(GetMode() != kDiscreteOut);
    m_TextFlags |= kNeverInheritUnits;
}

int CTSIM2EventCountTTLIcon::CheckConnections(bool& whollyUnconnected)
{
    if (GetMode() == kDiscreteOut)
        return GetMissingConnections(whollyUnconnected, false, false, 1, false, true);
    return GetMissingConnections(whollyUnconnected, true, false, 0, true, true);
}

// --- frequency inputs

CTSIM2FreqInIcon::CTSIM2FreqInIcon() : CTSIM_2Icon(kHardwareTypeId) {}

CTSIM2FreqInIcon::CTSIM2FreqInIcon(int x, int y, int address, int channel)
    : CTSIM_2Icon(kHardwareTypeId, address, channel, kFrequencyIn)
{
    char name[32];
    std::snprintf(name, sizeof name, "TSIM2_%d%c Freq In", address, ChannelLetter(channel));
    SetupIcon(x, y, 0, 1, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, true, true, false, name);
}

void CTSIM2FreqInIcon::CreateConnectors()
{
    MakeOutput(kTsim2Number);
}

void CTSIM2FreqInIcon::InitRecord()
{
    CreateConnectors();
    m_OutputEntries[0].kind = kDataLink;
    m_Record.length = kHeaderLength;
    m_TextFlags |= kNeverInheritUnits;
    SetOutputUnits(LoggerText::FromAscii("Hz"));
}

void CTSIM2FreqInIcon::RebuildConnectors()
{
    CDravexIcon::RebuildConnectors();
    m_TextFlags |= kNeverInheritUnits;
}

int CTSIM2FreqInIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, true, false, 0, true, true);
}

// --- frequency and discrete outputs

CTSIM2FreqOutIcon::CTSIM2FreqOutIcon() : CTSIM_2Icon(kHardwareTypeId) {}

CTSIM2FreqOutIcon::CTSIM2FreqOutIcon(int x, int y, int address, int channel)
    : CTSIM_2Icon(kHardwareTypeId, address, channel, kOpenCollectorOut)
{
    char name[32];
    std::snprintf(name, sizeof name, "TSIM2_%d%c Freq/DO", address, ChannelLetter(channel));
    SetupIcon(x, y, 1, 0, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false, name);
}

void CTSIM2FreqOutIcon::SetVariantFlags(std::uint16_t mode)
{
    switch (mode & kModeMask) {
    case kOpenCollectorOut: m_DisplayTypeId = kOutputPicture; break;
    case kFrequencyOut: m_DisplayTypeId = kFrequencyOutPicture; break;
    default: break;
    }
}

void CTSIM2FreqOutIcon::CreateConnectors()
{
    MakeInput(GetMode() == kFrequencyOut ? kTsim2Number : kTsim2OnOff);
}

void CTSIM2FreqOutIcon::InitRecord()
{
    CreateConnectors();
    m_InputEntries[0].linkKind = kTriggerLink;
    m_Record.length = kHeaderLength;
    m_TextFlags |= kNeverInheritUnits;
}

void CTSIM2FreqOutIcon::RebuildConnectors()
{
    CDravexIcon::RebuildConnectors();
    m_TriggerInput.SetVisible(false);
    m_InputEntries[0].linkKind = GetMode() == kFrequencyOut ? kDataLink : kTriggerLink;
    LayoutConnectors();
    m_TextFlags |= kNeverInheritUnits;
}

int CTSIM2FreqOutIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 1, false, true);
}

// --- the 5 V excitation output

CTSIM25VoltIcon::CTSIM25VoltIcon() : CTSIM_2Icon(kHardwareTypeId) {}

CTSIM25VoltIcon::CTSIM25VoltIcon(int x, int y, int address, int channel)
    : CTSIM_2Icon(kHardwareTypeId, address, channel, kFiveVoltOut)
{
    char name[32];
    std::snprintf(name, sizeof name, "TSIM2_%d 5V Out", address);
    SetupIcon(x, y, 1, 0, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, true, false, name);
}

void CTSIM25VoltIcon::CreateConnectors()
{
    MakeInput(kTsim2OnOff);
}

void CTSIM25VoltIcon::InitRecord()
{
    CreateConnectors();
    m_Record.length = kHeaderLength;
    m_TextFlags |= kNeverInheritUnits;
}

void CTSIM25VoltIcon::RebuildConnectors()
{
    CDravexIcon::RebuildConnectors();
    m_TriggerInput.SetVisible(false);
    m_TextFlags |= kNeverInheritUnits;
}

int CTSIM25VoltIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, false, false, 1, false, true);
}

// --- the stored kind and the hardware kinds

std::unique_ptr<CDravexIcon> ReadTsim2Icon(std::span<const std::uint8_t> record)
{
    if (record.size() < kConfigWordOffset + 2)
        return nullptr;
    const std::uint16_t mode = LoadBigEndian16(record.data() + kConfigWordOffset) & CTSIM_2Icon::kModeMask;
    std::unique_ptr<CTSIM_2Icon> icon;
    switch (mode) {
    case CTSIM_2Icon::kEventIn:
    case CTSIM_2Icon::kDiscreteOut:
    case CTSIM_2Icon::kCounterIn: icon = std::make_unique<CTSIM2EventCountTTLIcon>(); break;
    case CTSIM_2Icon::kFrequencyIn: icon = std::make_unique<CTSIM2FreqInIcon>(); break;
    case CTSIM_2Icon::kFrequencyOut:
    case CTSIM_2Icon::kOpenCollectorOut: icon = std::make_unique<CTSIM2FreqOutIcon>(); break;
    case CTSIM_2Icon::kFiveVoltOut: icon = std::make_unique<CTSIM25VoltIcon>(); break;
    default: return nullptr;
    }
    icon->SetVariantFlags(mode);
    return ReadStoredIcon(std::move(icon), record, kTsim2Shape);
}

namespace {

template <typename Icon>
void RegisterChannelKind(IconKindRegistry& registry, int kind, bool inTopRow)
{
    HardwareKind hardware;
    hardware.name = "TSIM-2 Channel";
    hardware.kind = kind;
    hardware.scope = HardwareScope::Module;
    hardware.inTopRow = inTopRow;
    hardware.place = [](const CRect& rect, const HardwarePlacement& where) -> std::unique_ptr<CDravexIcon> {
        return std::make_unique<Icon>(rect.left, rect.top, where.module, where.channel);
    };
    hardware.standsFor = [](const CDravexIcon& icon, const HardwarePlacement& where) {
        const auto* channel = dynamic_cast<const Icon*>(&icon);
        return channel && channel->GetModuleAddress() == where.module && channel->GetChannel() == where.channel;
    };
    registry.RegisterHardware(std::move(hardware));
}

}  // namespace

void RegisterTsim2Icons(IconKindRegistry& registry)
{
    // Stored as type 33 whatever the channel; not on the palette.
    IconKind stored;
    stored.name = "TSIM-2 Digital I/O";
    stored.recordTypes = {CTSIM_2Icon::kRecordType};
    stored.read = ReadTsim2Icon;
    registry.Register(std::move(stored));

    RegisterChannelKind<CTSIM2EventCountTTLIcon>(registry, hw::kTsim2EventCount, false);
    RegisterChannelKind<CTSIM2FreqInIcon>(registry, hw::kTsim2FrequencyIn, false);
    RegisterChannelKind<CTSIM2FreqOutIcon>(registry, hw::kTsim2FrequencyOut, true);
    RegisterChannelKind<CTSIM25VoltIcon>(registry, hw::kTsim2FiveVolt, true);

    const std::pair<int, const char*> pictures[] = {
        {CTSIM_2Icon::kEventPicture, "DI"},        {CTSIM_2Icon::kFrequencyInPicture, "FI"},
        {CTSIM_2Icon::kOutputPicture, "DO"},       {CTSIM_2Icon::kFiveVoltPicture, "5V"},
        {CTSIM_2Icon::kFrequencyOutPicture, "FO"}, {CTSIM_2Icon::kCounterPicture, "Cnt"}};
    for (const auto& [id, initials] : pictures) {
        const QString text = QString::fromLatin1(initials);
        RegisterPictureBitmap(id, 32, 32, [text](QPainter& p) { DrawInitialsPicture(p, text, PictureColour::Amber); });
    }
}
