/*
 * Keeps a table of register number and icon id pairs in step with the list a dialog edits.
 * FillIconList walks the net and looks up each listed icon's number, CheckModbusRegisters finds
 * the first fault in the edited texts, and OnPropertiesClosed turns the list back into the table
 * through RebuildTable. In the record the counts lie in the header and the pairs in the tail, so
 * reading needs ConvertRecordHeader before ExchangeTail. The check and the rebuild share one
 * parser, so they agree on what a text means.
 */
#include "ModbusClientIcon.h"

#include "AsciiCase.h"
#include "ConstIcon.h"
#include "HardwareKinds.h"
#include "IconKindRegistry.h"
#include "NetDoc.h"
#include "PictureBitmaps.h"
#include "ProbeIcon.h"
#include "StoredIconReader.h"

#include <QString>

#include <cstdlib>

namespace {

constexpr const char* kModbusClientDefaultName = "Modbus Register List";
constexpr StoredIconShape kModbusClientShape{0, 0, false, false, false};

// The count byte of each kind (ModbusIconKind order): probe points at 70,
// variables at 72, remote switches at 71.
constexpr int kCountIndex[] = {0, 2, 1};
// The kinds in the order the table groups them.
constexpr ModbusIconKind kTableOrder[] = {kModbusProbe, kModbusSwitch, kModbusVariable};

std::uint32_t ValueOf(const std::string& text)
{
    // A text that is not a number counts as 0, that is, as an icon without a register.
    return ParseModbusRegister(text, CModbusClientIcon::kMaxRegister).value_or(0);
}

const char* ModbusClientKindInWords(ModbusIconKind kind)
{
    switch (kind) {
    case kModbusProbe: return "probe points";
    case kModbusVariable: return "variables";
    case kModbusSwitch: break;
    }
    return "remote switches";
}

}  // namespace

std::optional<std::uint32_t> ParseModbusRegister(const std::string& text, std::uint32_t limit)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsAsciiSpace(text[first]))
        ++first;
    while (last > first && IsAsciiSpace(text[last - 1]))
        --last;
    std::uint32_t value = 0;
    for (std::size_t i = first; i < last; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        // A long run of digits must not wrap round into the range.
        if (value <= limit)
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    // With a limit of 9000, "123456" grows to 12345 and then stops growing, so the result is 9001.
    // The remaining characters are still checked, so "12345x" gives nothing rather than 9001.
    return value > limit ? limit + 1 : value;
}

std::string CheckModbusRegisters(const std::vector<ModbusIconListEntry>& list)
{
    constexpr std::uint32_t kLimit = CModbusClientIcon::kMaxRegister;
    // Each rule has its own pass over the whole list, so a letter in the last entry is reported
    // before a number out of range in the first. The later passes can then rely on ValueOf, as no
    // text is left that it would turn into 0 by failure.
    for (const ModbusIconListEntry& entry : list)
        if (!ParseModbusRegister(entry.registerText, kLimit))
            return "Address can only contain numeric characters";
    for (const ModbusIconListEntry& entry : list)
        if (ValueOf(entry.registerText) > kLimit)
            return "Address must be in the 0-" + std::to_string(kLimit) + " range";
    for (std::size_t j = 0; j < list.size(); ++j) {
        const std::uint32_t own = ValueOf(list[j].registerText);
        // Any number of icons may be without a register, so zeros are not duplicates of each
        // other.
        if (own == 0)
            continue;
        for (std::size_t k = 0; k < list.size(); ++k) {
            const std::uint32_t other = ValueOf(list[k].registerText);
            if (k != j && other == own)
                return "Duplicate Addresses not allowed";
            // Numbers 100 and 101 clash, 100 and 102 do not. The test for 0 is needed because
            // register 1 would otherwise count as a neighbour of every icon without a number.
            if (other != 0 && (other == own + 1 || own == other + 1))
                return "Adjacent Addresses not allowed";
        }
    }
    // A count byte says at most 255: a longer group would garble the record.
    int counts[3] = {};
    // Only entries with a number are counted, since the others never reach the table; the 256th of
    // a kind fails.
    for (const ModbusIconListEntry& entry : list)
        if (ValueOf(entry.registerText) != 0 && ++counts[entry.kind] > CModbusClientIcon::kMaxPerKind)
            return std::string("No more than 255 ") + ModbusClientKindInWords(entry.kind) + " can have Modbus Addresses";
    return {};
}

CModbusClientIcon::CModbusClientIcon()
{
    m_PaletteTypeId = kPlacedPicture;
    m_MinDataInputs = 0;
    m_KindName = kModbusClientDefaultName;
}

CModbusClientIcon::CModbusClientIcon(const CRect& rect, bool placed) : CModbusClientIcon()
{
    m_DisplayTypeId = placed ? kPlacedPicture : kLoadedPicture;
    m_Deletable = false;
    SetupIcon(rect.left, rect.top, 0, 0, nullptr, nullptr, kRecordType, false, false, false, kModbusClientDefaultName);
}

void CModbusClientIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
}

int CModbusClientIcon::CheckConnections(bool& whollyUnconnected)
{
    return GetMissingConnections(whollyUnconnected, true, false, 0, true, true);
}

int CModbusClientIcon::ConvertRecordHeader(RecordIo& io)
{
    // The counts are stored in the order probe points, remote switches, variables, which is not
    // the order of ModbusIconKind. The zero byte after them fills offset 73.
    for (std::uint8_t& count : m_Counts)
        io.U8(count);
    io.Zeros(1);
    return kHeaderLength;
}

int CModbusClientIcon::ExchangeTail(RecordIo& io)
{
    if (io.Reading()) {
        m_Registers.clear();
        // The tail has no length of its own: the header's counts say how many pairs follow, at
        // most 3 times 255, or 765.
        const int count = m_Counts[0] + m_Counts[1] + m_Counts[2];
        for (int i = 0; i < count && !io.Failed(); ++i) {
            ModbusRegisterEntry entry;
            io.U16(entry.registerNumber);
            io.U16(entry.iconId);
            m_Registers.push_back(entry);
        }
        // A tail that breaks off leaves no table at all, rather than a part whose length disagrees
        // with the counts.
        if (io.Failed())
            m_Registers.clear();
    } else {
        // U16 takes a variable it can also fill when reading, so a copy is passed and this loop
        // leaves the table as it is.
        for (ModbusRegisterEntry entry : m_Registers) {
            io.U16(entry.registerNumber);
            io.U16(entry.iconId);
        }
    }
    // Each pair takes two words: three entries make a tail of 12 bytes, and a failed read reports
    // 0.
    return static_cast<int>(4 * m_Registers.size());
}

std::uint16_t CModbusClientIcon::RegisterOf(std::uint16_t iconId) const
{
    for (const ModbusRegisterEntry& entry : m_Registers)
        if (entry.iconId == iconId)
            return entry.registerNumber;
    return 0;
}

void CModbusClientIcon::FillIconList()
{
    m_IconList.clear();
    m_ListFilled = true;
    const CNetDoc* net = GetNet();
    if (!net)
        return;
    for (const auto& object : net->GetObjects()) {
        ModbusIconListEntry entry;
        if (const auto* probe = dynamic_cast<const CProbeIcon*>(object.get())) {
            entry.iconId = probe->GetId();
            entry.name = probe->GetName();
            entry.kind = kModbusProbe;
        } else if (const auto* value = dynamic_cast<const CConstIcon*>(object.get());
                   value && (value->GetFlags() & CConstIcon::kRemote)) {
            entry.iconId = value->GetId();
            entry.name = value->GetName();
            entry.kind = value->GetFlags() & CConstIcon::kSwitch ? kModbusSwitch : kModbusVariable;
        } else {
            continue;
        }
        // The table is searched by icon id, and an icon without an entry shows "0". An entry whose
        // icon is no longer in the net gets no row here, so it disappears at the next rebuild.
        entry.registerText = std::to_string(RegisterOf(entry.iconId));
        m_IconList.push_back(std::move(entry));
    }
}

void CModbusClientIcon::RebuildTable()
{
    // The record does not store a pair's kind, which follows only from its position and the
    // counts. The entries are therefore sorted into groups first: a list of variable 5, probe 3
    // and switch 7 becomes probe 3, switch 7, variable 5.
    std::vector<ModbusRegisterEntry> byKind[3];
    for (const ModbusIconListEntry& entry : m_IconList) {
        const std::uint32_t number = ValueOf(entry.registerText);
        std::vector<ModbusRegisterEntry>& group = byKind[entry.kind];
        // Checked on OK; a list kept from before is never made to break the record.
        if (number == 0 || number > kMaxRegister || group.size() >= static_cast<std::size_t>(kMaxPerKind))
            continue;
        group.push_back({static_cast<std::uint16_t>(number), entry.iconId});
    }
    m_Registers.clear();
    for (ModbusIconKind kind : kTableOrder) {
        // The groups are indexed by ModbusIconKind but the counts by record order, so variables,
        // kind 1, go to m_Counts[2]. The cast loses nothing because a group stops growing at 255.
        m_Counts[kCountIndex[kind]] = static_cast<std::uint8_t>(byKind[kind].size());
        m_Registers.insert(m_Registers.end(), byKind[kind].begin(), byKind[kind].end());
    }
}

void CModbusClientIcon::OnPropertiesClosed()
{
    // Only a list the dialog was given stands for the net's icons.
    if (!m_ListFilled)
        return;
    RebuildTable();
    m_IconList.clear();
    // Without this, closing again with no new fill would rebuild from the emptied list and wipe
    // the table.
    m_ListFilled = false;
}

void RegisterModbusClientIcon(IconKindRegistry& registry)
{
    IconKind stored;
    stored.name = kModbusClientDefaultName;
    stored.recordTypes = {CModbusClientIcon::kRecordType};
    stored.read = [](std::span<const std::uint8_t> record) {
        return ReadStoredIcon(std::make_unique<CModbusClientIcon>(), record, kModbusClientShape);
    };
    registry.Register(std::move(stored));

    // One list per net, whichever picture it has.
    for (const int kind : {hw::kModbusClient, hw::kModbusClientOff}) {
        HardwareKind hardware;
        hardware.name = "Modbus Client";
        hardware.kind = kind;
        // The kind is captured by value, because the stored function is called after the loop
        // variable is gone.
        hardware.place = [kind](const CRect& rect, const HardwarePlacement&) -> std::unique_ptr<CDravexIcon> {
            return std::make_unique<CModbusClientIcon>(rect, kind == hw::kModbusClient);
        };
        hardware.standsFor = [](const CDravexIcon& icon, const HardwarePlacement&) {
            return dynamic_cast<const CModbusClientIcon*>(&icon) != nullptr;
        };
        registry.RegisterHardware(std::move(hardware));
    }

    RegisterPictureBitmap(CModbusClientIcon::kPlacedPicture, 32, 32, [](QPainter& p) {
        DrawInitialsPicture(p, QStringLiteral("MB"), PictureColour::Teal);
    });
    RegisterPictureBitmap(CModbusClientIcon::kLoadedPicture, 32, 32, [](QPainter& p) {
        DrawInitialsPicture(p, QStringLiteral("MB"), PictureColour::Slate);
    });
}
