#include "GlobalIcon.h"

#include "HardwareKinds.h"
#include "ModulePoll.h"

#include "IconKindRegistry.h"
#include "NetDoc.h"
#include "StoredIconReader.h"

#include "Utf8Fit.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr const char* kGlobalDefaultName = "Global Settings";
constexpr std::size_t kDescriptionField = 22;
constexpr std::size_t kPathField = 256;

// A zero-padded text field of size bytes that holds at most chars characters.
template <std::size_t size>
void ExchangeTextField(RecordIo& io, std::string& text, std::size_t chars)
{
    std::array<char, size> field{};
    if (!io.Reading())
        std::memcpy(field.data(), text.data(), std::min(text.size(), chars));
    io.Bytes(field.data(), field.size());
    if (io.Reading() && !io.Failed())
        text.assign(field.data(), strnlen(field.data(), chars));
}

// The same for a text the logger keeps.
template <std::size_t size>
void ExchangeTextField(RecordIo& io, LoggerText& text, std::size_t chars)
{
    std::array<char, size> field{};
    if (!io.Reading())
        text.StoreInField(field, chars);
    io.Bytes(field.data(), field.size());
    if (io.Reading() && !io.Failed())
        text = LoggerText::FromField(std::span(field).first(chars));
}

// Stored least significant byte first, unlike the rest of the record.
void ExchangeLittleEndian32(RecordIo& io, std::uint32_t& value)
{
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    io.Bytes(bytes.data(), bytes.size());
    if (io.Reading() && !io.Failed())
        value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
                std::uint32_t{bytes[3]} << 24;
}

}  // namespace

CGlobalIcon::CGlobalIcon()
{
    m_PaletteTypeId = kHardwareTypeId;
    m_KindName = kGlobalDefaultName;
    m_Deletable = false;
}

CGlobalIcon::CGlobalIcon(int x, int y, std::uint8_t loggerType) : CGlobalIcon()
{
    m_Flags = kDefaultFlags;
    m_ModelWord = loggerType != 0 ? kModelWordVu : kModelWordVe;
    m_SystemConstant = kSystemConstant;
    m_RotaryPercent = 100;
    m_MessageDwell = 4;
    m_DisplayDwell = {2, 4, 6, 10};
    SetupIcon(x, y, 0, 0, m_InputEntries.data(), m_OutputEntries.data(), kRecordType, false, false, false,
              kGlobalDefaultName);
}

void CGlobalIcon::InitRecord()
{
    m_Record.length = kNewRecordLength;
}

int CGlobalIcon::ConvertRecordHeader(RecordIo& io)
{
    io.U16(m_Flags);
    ExchangeTextField<kDescriptionField>(io, m_Description, kDescriptionChars);
    ExchangeLittleEndian32(io, m_ModelWord);
    ExchangeLittleEndian32(io, m_SystemConstant);
    io.U8(m_RotaryPercent);
    io.U8(m_MessageDwell);
    io.Bytes(m_DisplayDwell.data(), m_DisplayDwell.size());
    io.U16(m_PresentMask);
    ExchangeTextField<kPathField>(io, m_NetFilePath, kPathChars);
    return kHeaderLength;
}

int CGlobalIcon::ExchangeTail(RecordIo& io)
{
    const std::size_t start = io.Position();
    if (io.Reading()) {
        m_Modules.fill({});
        m_Markers.fill({});
        // The entries land at the first present addresses, one each, until
        // a poll says which modules they belong to.
        m_bEntriesAwaitKinds = true;
    }

    // The settings of each present module, in address order.
    for (int address = 0; address < kModuleAddresses; ++address) {
        if (!(m_PresentMask >> address & 1))
            continue;
        ModuleSettingsEntry& entry = m_Modules[static_cast<std::size_t>(address)];
        if (io.Reading()) {
            // A present module of another kind stored nothing: its place
            // holds the next entry, a marker or the end of the list.
            const std::size_t at = io.Position();
            std::uint8_t length = 0;
            io.U8(length);
            if (length != ModuleSettingsEntry::kStoredLength) {
                io.Seek(at);
                continue;
            }
            entry.length = length;
        } else {
            if (entry.length != ModuleSettingsEntry::kStoredLength)
                continue;
            io.U8(entry.length);
        }
        io.U8(entry.kind);
        io.U16(entry.cjcPeriod);
        io.U16(entry.status);
    }

    // The markers, packed, each with its terminator, and one zero byte
    // closing the list.
    if (io.Reading()) {
        for (int count = 0;; ++count) {
            LoggerText text;
            io.ReadTerminatedText(text, kMarkerChars);
            if (io.Failed() || text.empty())
                break;
            if (count == kMarkerCount) {
                io.Seek(io.Size() + 1);
                break;
            }
            m_Markers[static_cast<std::size_t>(count)] = std::move(text);
            m_Flags |= kMarkersStored;
        }
    } else {
        for (const LoggerText& marker : m_Markers) {
            if (marker.empty())
                continue;
            io.Bytes(const_cast<char*>(marker.Bytes().data()), marker.size());
            io.Zeros(1);
        }
        io.Zeros(1);
    }
    return static_cast<int>(io.Position() - start);
}

bool CGlobalIcon::SetLoggerModelWord()
{
    const CNetDoc* net = GetNet();
    switch (net ? net->GetLoggerModel() : 0) {
    case 1:
        m_ModelWord = kModelWordVe;
        break;
    case 2:
        m_ModelWord = kModelWordVu;
        break;
    default:
        break;
    }
    return true;
}

void CGlobalIcon::SetHardwareFlags(bool lowPower, bool lcdOn)
{
    m_Flags = static_cast<std::uint16_t>(lowPower ? m_Flags | kLowPower : m_Flags & ~kLowPower);
    m_Flags = static_cast<std::uint16_t>(lcdOn ? m_Flags | kLcdOnInLowPower : m_Flags & ~kLcdOnInLowPower);
}

void CGlobalIcon::SetDescription(const LoggerText& text)
{
    // Up to a zero, as the record's field holds it.
    m_Description = LoggerText::FromField(text.Bytes()).Left(kDescriptionChars);
}

void CGlobalIcon::SetNetFilePath(const std::string& path)
{
    m_NetFilePath = FitUtf8(path.c_str(), kPathChars).text;
}

const ModuleSettingsEntry& CGlobalIcon::GetModuleSettings(int address) const
{
    static const ModuleSettingsEntry none;
    return address >= 0 && address < kModuleAddresses ? m_Modules[static_cast<std::size_t>(address)] : none;
}

void CGlobalIcon::SetModuleSettings(int address, const ModuleSettingsEntry& entry)
{
    if (address >= 0 && address < kModuleAddresses)
        m_Modules[static_cast<std::size_t>(address)] = entry;
}

void CGlobalIcon::StoreModulePoll(const ModulePollResult& bus)
{
    for (int slot = 0; slot < ModulePollResult::kSlotCount; ++slot)
        m_Modules[static_cast<std::size_t>(slot)].status = bus.GetSlotStatus(slot);
    StoreModuleConfiguration(bus);
}

void CGlobalIcon::StoreModuleConfiguration(const ModulePollResult& bus)
{
    // The writer stored entries for the TSIM-7 and TSIM-2 modules only, in
    // address order: now that the kinds are known, the entries read go to
    // those modules in that order, and no other module keeps one.
    std::vector<std::uint16_t> storedPeriods;
    if (m_bEntriesAwaitKinds) {
        for (ModuleSettingsEntry& entry : m_Modules) {
            if (entry.length == ModuleSettingsEntry::kStoredLength)
                storedPeriods.push_back(entry.cjcPeriod);
            entry.cjcPeriod = 0;
        }
    }
    const bool placing = std::exchange(m_bEntriesAwaitKinds, false);
    std::size_t nextStored = 0;

    m_PresentMask = bus.presentMask;
    for (int address = 0; address < kModuleAddresses; ++address) {
        if (!bus.IsSlotPresent(address))
            continue;
        const auto slot = static_cast<std::size_t>(address);
        m_ModuleRecords[slot] = bus.GetSlotRecord(address);
        ModuleSettingsEntry& entry = m_Modules[slot];
        entry.status = bus.GetSlotStatus(address);
        entry.kind = m_ModuleRecords[slot].Type();
        entry.length = entry.kind == kTbusIsolatedInput || entry.kind == kTbusDigitalIo
                           ? ModuleSettingsEntry::kStoredLength
                           : 0;
        if (placing && entry.length == ModuleSettingsEntry::kStoredLength && nextStored < storedPeriods.size())
            entry.cjcPeriod = storedPeriods[nextStored++];
    }
}

const TbusModuleRecord& CGlobalIcon::GetModuleRecord(int address) const
{
    static const TbusModuleRecord none;
    return address >= 0 && address < kModuleAddresses ? m_ModuleRecords[static_cast<std::size_t>(address)] : none;
}

void CGlobalIcon::SetModuleRecord(int address, const TbusModuleRecord& record)
{
    if (address >= 0 && address < kModuleAddresses)
        m_ModuleRecords[static_cast<std::size_t>(address)] = record;
}

const LoggerText& CGlobalIcon::GetMarker(int index) const
{
    static const LoggerText none;
    return index >= 0 && index < kMarkerCount ? m_Markers[static_cast<std::size_t>(index)] : none;
}

void CGlobalIcon::SetMarker(int index, const LoggerText& text)
{
    if (index < 0 || index >= kMarkerCount)
        return;
    m_Markers[static_cast<std::size_t>(index)] = LoggerText::FromField(text.Bytes()).Left(kMarkerChars);
    // The flag tells the logger that the tail holds markers.
    const bool any = std::any_of(m_Markers.begin(), m_Markers.end(), [](const LoggerText& m) { return !m.empty(); });
    m_Flags = static_cast<std::uint16_t>(any ? m_Flags | kMarkersStored : m_Flags & ~kMarkersStored);
}

std::unique_ptr<CDravexIcon> ReadGlobalIcon(std::span<const std::uint8_t> record)
{
    return ReadStoredIcon(std::make_unique<CGlobalIcon>(), record, {0, 0, false, false, false});
}

void RegisterGlobalIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = "Global Settings";
    // Not on the palette: the hardware factory makes it by its hardware type id.
    kind.paletteTypeId = CGlobalIcon::kHardwareTypeId;
    kind.recordTypes = {CGlobalIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CGlobalIcon>(x, y); };
    kind.read = ReadGlobalIcon;
    registry.Register(std::move(kind));

    // The hardware query makes it first in every net; one is enough.
    HardwareKind hardware;
    hardware.name = "Global Settings";
    hardware.kind = CGlobalIcon::kHardwareTypeId;
    hardware.place = [](const CRect& rect, const HardwarePlacement& where) -> std::unique_ptr<CDravexIcon> {
        auto icon = std::make_unique<CGlobalIcon>(rect.left, rect.top, where.loggerType);
        if (where.bus)
            icon->StoreModuleConfiguration(*where.bus);
        icon->SetHardwareFlags(where.loggerType != 0, false);
        return icon;
    };
    hardware.standsFor = [](const CDravexIcon& icon, const HardwarePlacement&) {
        return dynamic_cast<const CGlobalIcon*>(&icon) != nullptr;
    };
    registry.RegisterHardware(std::move(hardware));
}
