#include "EngOutputIcons.h"

#include "HardwareKinds.h"
#include "IconKindRegistry.h"
#include "PictureBitmaps.h"
#include "StoredIconReader.h"

#include <QString>

#include <functional>

namespace {

constexpr std::size_t kSelectorOffset = 70;
constexpr StoredIconShape kEngOutputShape{1, 0, false, true, false};
constexpr std::uint32_t kOnOff = CConnector::kTrigger;
constexpr std::uint32_t kEngOutputNumber = 1;

struct EngOutputTerminalRow {
    int position;
    int terminal;
    const char* function;
    const char* polarity;
    bool blankAfter;
    bool stripHeading;
};

// Fills entry from line (from 1) of rows; -1 for a line outside them.
int FillTerminalLine(std::span<const EngOutputTerminalRow> rows, int line, const LoggerText& name,
                     CTerminalEntry& entry)
{
    if (line < 1 || line > static_cast<int>(rows.size()))
        return -1;
    const EngOutputTerminalRow& row = rows[static_cast<std::size_t>(line - 1)];
    entry.position = row.position;
    entry.terminal = row.terminal;
    entry.name = name;
    entry.function = row.function;
    entry.polarity = row.polarity;
    entry.blankLineAfter = row.blankAfter ? 1 : 0;
    entry.stripHeadingBefore = row.stripHeading ? 1 : 0;
    return 0;
}

// Relays A and B: the VU-Vaze board's, then the VE-10/20/80 board's.
constexpr EngOutputTerminalRow kVuRelayA[] = {{7, 7, "RO-A;Relay A", "[NC]", false, false},
                                     {8, 8, "RO-A;Relay A", "[NO]", false, false},
                                     {9, 9, "RO-A;Relay A", "[COM]", true, false}};
constexpr EngOutputTerminalRow kVuRelayB[] = {{12, 12, "RO-B;Relay B", "[NO]", false, false},
                                     {13, 13, "RO-B;Relay B", "[COM]", true, false}};
constexpr EngOutputTerminalRow kVeRelayA[] = {{33, 4, "RO-A;Relay A", "[NC]", true, false},
                                     {32, 5, "RO-A;Relay A", "[COM]", false, false},
                                     {31, 6, "RO-A;Relay A", "[NO]", false, false}};
constexpr EngOutputTerminalRow kVeRelayB[] = {{36, 1, "RO-B;Relay B", "[NC]", true, false},
                                     {35, 2, "RO-B;Relay B", "[COM]", false, false},
                                     {34, 3, "RO-B;Relay B", "[NO]", false, false}};

constexpr EngOutputTerminalRow kDigitalA[] = {{5, 14, "DO-A;Digital Out A", "[+]", false, false}};
constexpr EngOutputTerminalRow kDigitalB[] = {{7, 12, "DO-B;Digital Out B", "[+]", true, false}};

constexpr EngOutputTerminalRow kFiveVolt[] = {{9, 10, "5V Out", "[-]", true, false}, {8, 11, "5V Out", "[+]", false, false}};

constexpr EngOutputTerminalRow kDacA[] = {{20, 17, "AO-A;Analog Out A", "[-]", true, false},
                                 {19, 18, "AO-A;Analog Out A", "[+]", false, true}};
constexpr EngOutputTerminalRow kDacB[] = {{22, 15, "AO-B;Analog Out B", "[-]", true, false},
                                 {21, 16, "AO-B;Analog Out B", "[+]", false, false}};

}  // namespace

// ---------------------------------------------------------------- the family

template <typename Base>
CEngOutputIcon<Base>::CEngOutputIcon(int typeId, std::uint32_t inputSignalType) : m_InputSignalType(inputSignalType)
{
    this->m_PaletteTypeId = typeId;
    this->SetDeletable(false);
    this->m_MinDataInputs = 1;
}

template <typename Base>
void CEngOutputIcon<Base>::Place(int x, int y, std::uint16_t recordType, const std::string& name)
{
    this->SetupIcon(x, y, 1, 0, this->m_InputEntries.data(), this->m_OutputEntries.data(), recordType, false, true,
                    false, name);
}

template <typename Base>
void CEngOutputIcon<Base>::CreateConnectors()
{
    this->CreateStandardConnectors(true, m_InputSignalType, false, false);
    this->m_DataInputCount = 1;
    this->m_OutputCount = 0;
}

template <typename Base>
void CEngOutputIcon<Base>::InitRecord()
{
    this->m_Record.length = kHeaderLength;
    CreateConnectors();
}

template <typename Base>
int CEngOutputIcon<Base>::CheckConnections(bool& whollyUnconnected)
{
    return this->GetMissingConnections(whollyUnconnected, false, false, 1, false, true);
}

template <typename Base>
CEngSwitchedOutputIcon<Base>::CEngSwitchedOutputIcon(int typeId, std::uint8_t firstSelector)
    : CEngOutputIcon<Base>(typeId, kOnOff), m_FirstSelector(firstSelector), m_Selector(firstSelector)
{
}

template <typename Base>
void CEngSwitchedOutputIcon<Base>::Place(int x, int y, std::uint8_t selector, const std::string& name)
{
    m_Selector = selector;
    CEngOutputIcon<Base>::Place(x, y, kRecordType, name);
}

template <typename Base>
void CEngSwitchedOutputIcon<Base>::InitRecord()
{
    CEngOutputIcon<Base>::InitRecord();
    m_Behaviour = kForceOff;
}

template <typename Base>
int CEngSwitchedOutputIcon<Base>::ConvertRecordHeader(RecordIo& io)
{
    io.U8(m_Selector);
    io.U8(m_Behaviour);
    return CEngOutputIcon<Base>::kHeaderLength;
}

template <typename Base>
char CEngSwitchedOutputIcon<Base>::GetChannelLetter() const
{
    return m_Selector == m_FirstSelector ? 'A' : 'B';
}

template class CEngOutputIcon<CEntryIcon>;
template class CEngOutputIcon<CHardwareIcon>;
template class CEngSwitchedOutputIcon<CEntryIcon>;
template class CEngSwitchedOutputIcon<CHardwareIcon>;

// ---------------------------------------------------------------- the kinds

CEngRelayIcon::CEngRelayIcon() : CEngSwitchedOutputIcon(kHardwareTypeId, 0)
{
    m_KindName = "CPU Relay";
}

CEngRelayIcon::CEngRelayIcon(int x, int y, int selector) : CEngRelayIcon()
{
    const bool b = selector != 0;
    Place(x, y, b ? 1 : 0, b ? "CPU Relay RO_B" : "CPU Relay RO_A");
}

int CEngRelayIcon::GetTerminalCount() const
{
    return GetLoggerType() != 0 && GetChannelLetter() == 'B' ? 2 : 3;
}

int CEngRelayIcon::GetTerminalLine(CTerminalEntry& entry, int line) const
{
    const bool b = GetChannelLetter() == 'B';
    if (GetLoggerType() != 0)
        return b ? FillTerminalLine(kVuRelayB, line, GetName(), entry)
                 : FillTerminalLine(kVuRelayA, line, GetName(), entry);
    return b ? FillTerminalLine(kVeRelayB, line, GetName(), entry) : FillTerminalLine(kVeRelayA, line, GetName(), entry);
}

CEngLEDIcon::CEngLEDIcon() : CEngSwitchedOutputIcon(kHardwareTypeId, 2)
{
    m_KindName = "CPU LED";
}

CEngLEDIcon::CEngLEDIcon(int x, int y, int selector) : CEngLEDIcon()
{
    const bool b = selector == 3;
    Place(x, y, b ? 3 : 2, b ? "CPU LED_B" : "CPU LED_A");
}

CEngDigitalIcon::CEngDigitalIcon() : CEngSwitchedOutputIcon(kHardwareTypeId, 4)
{
    m_KindName = "CPU Digital Out";
}

CEngDigitalIcon::CEngDigitalIcon(int x, int y, int selector) : CEngDigitalIcon()
{
    const bool b = selector == 5;
    Place(x, y, b ? 5 : 4, b ? "CPU Digital Out DO_B" : "CPU Digital Out DO_A");
}

int CEngDigitalIcon::GetTerminalLine(CTerminalEntry& entry, int line) const
{
    return GetChannelLetter() == 'B' ? FillTerminalLine(kDigitalB, line, GetName(), entry)
                                     : FillTerminalLine(kDigitalA, line, GetName(), entry);
}

CEng5VoltIcon::CEng5VoltIcon() : CEngSwitchedOutputIcon(kHardwareTypeId, kSelector)
{
    m_KindName = "CPU +5V Reg. Out";
}

CEng5VoltIcon::CEng5VoltIcon(int x, int y) : CEng5VoltIcon()
{
    Place(x, y, kSelector, "CPU +5V Reg. Out");
}

int CEng5VoltIcon::GetTerminalLine(CTerminalEntry& entry, int line) const
{
    return FillTerminalLine(kFiveVolt, line, GetName(), entry);
}

CEngDACIcon::CEngDACIcon() : CEngOutputIcon(kHardwareTypeId, kEngOutputNumber)
{
    m_KindName = "CPU Analog Out";
}

CEngDACIcon::CEngDACIcon(int x, int y, std::uint16_t flags) : CEngDACIcon()
{
    const bool b = flags != 0;
    Place(x, y, kRecordType, b ? "CPU Analog Out AO_B" : "CPU Analog Out AO_A");
    // A new output floats while the logger is disabled.
    m_Flags = b ? kChannelB : 0;
}

int CEngDACIcon::ConvertRecordHeader(RecordIo& io)
{
    io.U16(m_Flags);
    return kHeaderLength;
}

int CEngDACIcon::GetTerminalLine(CTerminalEntry& entry, int line) const
{
    return m_Flags & kChannelB ? FillTerminalLine(kDacB, line, GetName(), entry)
                               : FillTerminalLine(kDacA, line, GetName(), entry);
}

// ---------------------------------------------------------------- reading and registration

std::unique_ptr<CDravexIcon> ReadEngOutputIcon(std::span<const std::uint8_t> record)
{
    if (record.size() <= kSelectorOffset)
        return nullptr;
    std::unique_ptr<CDravexIcon> icon;
    if (StoredRecordType(record) == CEngDACIcon::kRecordType) {
        icon = std::make_unique<CEngDACIcon>();
    } else {
        switch (record[kSelectorOffset]) {
        case 0:
        case 1: icon = std::make_unique<CEngRelayIcon>(); break;
        case 2:
        case 3: icon = std::make_unique<CEngLEDIcon>(); break;
        case 4:
        case 5: icon = std::make_unique<CEngDigitalIcon>(); break;
        case CEng5VoltIcon::kSelector: icon = std::make_unique<CEng5VoltIcon>(); break;
        default: return nullptr;
        }
    }
    return ReadStoredIcon(std::move(icon), record, kEngOutputShape);
}

namespace {

// An output kind of the board's top row: channel is what the query passes
// (the selector, or the analog output's flags).
template <typename Icon>
void RegisterOutputKind(IconKindRegistry& registry, int kind, const QString& initials,
                        std::function<std::unique_ptr<Icon>(const CRect&, int channel)> place,
                        std::function<bool(const Icon&, int channel)> standsFor)
{
    HardwareKind hardware;
    hardware.name = "Board Output";
    hardware.kind = kind;
    hardware.inTopRow = true;
    hardware.place = [place](const CRect& rect, const HardwarePlacement& where) -> std::unique_ptr<CDravexIcon> {
        return place(rect, where.channel);
    };
    hardware.standsFor = [standsFor](const CDravexIcon& icon, const HardwarePlacement& where) {
        const auto* output = dynamic_cast<const Icon*>(&icon);
        return output && standsFor(*output, where.channel);
    };
    registry.RegisterHardware(std::move(hardware));
    RegisterPictureBitmap(kind, 32, 32,
                          [initials](QPainter& p) { DrawInitialsPicture(p, initials, PictureColour::Amber); });
}

}  // namespace

void RegisterEngOutputIcons(IconKindRegistry& registry)
{
    // Stored by record type; not on the palette.
    IconKind switched;
    switched.name = "CPU Output";
    switched.recordTypes = {CEngRelayIcon::kRecordType};
    switched.read = ReadEngOutputIcon;
    registry.Register(std::move(switched));
    IconKind analog;
    analog.name = "CPU Analog Output";
    analog.recordTypes = {CEngDACIcon::kRecordType};
    analog.read = ReadEngOutputIcon;
    registry.Register(std::move(analog));

    RegisterOutputKind<CEngRelayIcon>(
        registry, hw::kRelay, QStringLiteral("RO"),
        [](const CRect& r, int channel) { return std::make_unique<CEngRelayIcon>(r.left, r.top, channel); },
        [](const CEngRelayIcon& icon, int channel) { return icon.GetSelector() == (channel != 0 ? 1 : 0); });
    RegisterOutputKind<CEngLEDIcon>(
        registry, hw::kLed, QStringLiteral("LED"),
        [](const CRect& r, int channel) { return std::make_unique<CEngLEDIcon>(r.left, r.top, channel); },
        [](const CEngLEDIcon& icon, int channel) { return icon.GetSelector() == (channel == 3 ? 3 : 2); });
    RegisterOutputKind<CEngDigitalIcon>(
        registry, hw::kDigitalOutput, QStringLiteral("DO"),
        [](const CRect& r, int channel) { return std::make_unique<CEngDigitalIcon>(r.left, r.top, channel); },
        [](const CEngDigitalIcon& icon, int channel) { return icon.GetSelector() == (channel == 5 ? 5 : 4); });
    RegisterOutputKind<CEng5VoltIcon>(
        registry, hw::kFiveVolt, QStringLiteral("+5V"),
        [](const CRect& r, int) { return std::make_unique<CEng5VoltIcon>(r.left, r.top); },
        [](const CEng5VoltIcon&, int) { return true; });
    // An analog output stands for its channel whatever it does while the
    // logger is disabled.
    RegisterOutputKind<CEngDACIcon>(
        registry, hw::kDac, QStringLiteral("AO"),
        [](const CRect& r, int channel) {
            return std::make_unique<CEngDACIcon>(r.left, r.top, static_cast<std::uint16_t>(channel));
        },
        [](const CEngDACIcon& icon, int channel) {
            return (icon.GetFlags() & CEngDACIcon::kChannelB) == (channel != 0 ? CEngDACIcon::kChannelB : 0);
        });
}
