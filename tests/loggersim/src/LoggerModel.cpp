/*
 * Holds what the simulated logger knows and answers lookups on it: state record, configuration
 * items, modules, sessions, files and probes. Configuration values stay in host byte order, and
 * ConfigValueSwapped turns their numeric fields for the wire. With runsOnItsOwn set, the clock
 * advances from the moment of SetClock, probes move, and StateNow works much of the record out
 * from the other members; without it, the state is what was stored. The constructor gives many
 * items their widths, which SetConfigText then keeps, so it decides the layout the other methods
 * rely on.
 */
#include "loggersim/LoggerModel.h"

#include "AsciiLetters.h"

#include "loggersim/NetImageProbes.h"
#include "loggersim/WireBytes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace loggersim {
namespace {

using Fields = std::vector<std::pair<std::size_t, std::size_t>>;

Bytes HostU16(std::uint16_t v)
{
    Bytes b(2);
    std::memcpy(b.data(), &v, 2);
    return b;
}

Bytes HostU32(std::uint32_t v)
{
    Bytes b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}

Bytes HostU16s(std::initializer_list<std::uint16_t> values)
{
    Bytes b;
    for (std::uint16_t v : values) {
        const Bytes one = HostU16(v);
        b.insert(b.end(), one.begin(), one.end());
    }
    return b;
}

void PutHostU16(Bytes& value, std::size_t offset, std::uint16_t v)
{
    std::memcpy(value.data() + offset, &v, 2);
}

}  // namespace

// Lays the numeric fields over a copy of the raw bytes in the link's order. What `bytes` holds at
// those offsets is overwritten; the rest, texts and the float at 116 included, goes out as it
// stands.
Bytes LoggerStateRecord::Encode(bool bigEndian) const
{
    Bytes out(bytes.begin(), bytes.end());
    auto put32 = [&](std::size_t offset, std::uint32_t v) {
        const Bytes field = WireWriter(bigEndian).U32(v).Take();
        std::copy(field.begin(), field.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put32(44, version);
    put32(48, status);
    put32(52, clock);
    put32(56, time56);
    put32(104, word104);
    put32(108, word108);
    put32(112, word112);
    return out;
}

std::uint32_t LoggedSession::Size() const
{
    std::uint32_t size = 0;
    for (const LoggedFile& f : files)
        size += static_cast<std::uint32_t>(f.data.size());
    return size;
}

std::uint32_t LoggerModel::ClockNow() const
{
    if (!runsOnItsOwn)
        return state.clock;
    // The steady clock keeps changes to the host's time out of it. Whole seconds count: set to
    // 1000, the clock reads 1002 after 2.9 seconds.
    const auto ran = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - clockSetAt);
    return state.clock + static_cast<std::uint32_t>(ran.count());
}

void LoggerModel::SetClock(std::uint32_t clock)
{
    state.clock = clock;
    clockSetAt = std::chrono::steady_clock::now();
}

LoggerStateRecord LoggerModel::StateNow() const
{
    LoggerStateRecord now = state;
    if (!runsOnItsOwn)
        return now;
    now.clock = ClockNow();
    // Each text field: 21 characters and a zero.
    const auto putText = [&](std::size_t offset, std::string_view text) {
        // Clearing 22 bytes and copying at most 21 keeps the closing zero and leaves nothing of an
        // older, longer text.
        std::fill_n(now.bytes.begin() + static_cast<std::ptrdiff_t>(offset), 22, 0);
        std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 21), now.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    const auto configText = [&](unsigned item) -> std::string_view {
        const auto it = configItems.find(item);
        if (it == configItems.end())
            return {};
        // The view points into configItems, which stays unchanged here. strnlen bounds the read,
        // since a value need not contain a zero.
        const char* text = reinterpret_cast<const char*>(it->second.data());
        return {text, strnlen(text, std::min<std::size_t>(it->second.size(), 21))};
    };
    // Unit name at 0 and unit id at 22; the program's name and description,
    // from the net it runs, at 60 and 82.
    putText(0, configText(17));
    putText(22, configText(16));
    const NetProgram program = ProgramOfNetImage(netImage);
    putText(60, program.name);
    putText(82, program.description);
    std::uint32_t used = 0;
    for (const LoggedSession& s : sessions)
        used += s.Size();
    now.word104 = memorySize;
    // Sessions may add up to more than the memory; the used figure stops at its size.
    now.word108 = std::min(used, memorySize);
    now.word112 = static_cast<std::uint32_t>(netImage.size());
    // The supply voltage goes out as the loggers send it: a little-endian float.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(supplyVoltage);
    // Shifting gives the lowest byte first on any host, and Encode does not touch offsets 116 to
    // 119.
    for (int i = 0; i < 4; ++i)
        now.bytes[116 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    return now;
}

void LoggerModel::ReadProbesFromNet()
{
    if (runsOnItsOwn)
        probes = ProbesOfNetImage(netImage);
}

void LoggerModel::MoveProbes()
{
    if (!runsOnItsOwn)
        return;
    const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - startedAt;
    MoveProbeValues(probes, ran.count(), ClockNow());
}

LoggerModel::LoggerModel()
{
    // The logger's factory settings: widths and defaults of the items the
    // configuration pages edit. Items without a field have no value.
    configItems[0] = HostU32(0);                 // serial number
    configItems[1] = Bytes(6, 0);                // MAC address
    configItems[2] = HostU16(0x0100);            // model word: VE-10
    configItems[3] = Bytes(32, 0);               // hardware bits
    configItems[6] = Bytes(82, 0);               // SMTP authentication
    configItems[7] = HostU16s({80, 4660});       // HTTP port, link TCP port
    for (unsigned item = 8; item <= 12; ++item)  // address, mask, gateway, DNS servers
        configItems[item] = HostU32(0xFFFFFFFFu);
    configItems[13] = Bytes(46, 0);              // domain name
    configItems[14] = HostU16(0);                // link flags
    configItems[16] = Bytes(46, 0);              // unit id
    configItems[17] = Bytes(46, 0);              // unit name
    configItems[20] = Bytes(46, 0);              // reset password
    configItems[22] = Bytes(30, 0);              // calibration times and comments
    configItems[23] = Bytes(46, 0);              // SMTP server
    configItems[24] = HostU16(25);               // SMTP port
    configItems[25] = Bytes(257, 0);             // originate script
    configItems[26] = Bytes(257, 0);             // answer script
    configItems[27] = Bytes(47, 0);              // ISP phone
    configItems[28] = Bytes(46, 0);              // ISP user name
    configItems[29] = Bytes(46, 0);              // ISP password
    configItems[30] = HostU16(1);                // answer after rings
    configItems[31] = HostU16(1);                // dial-out timeout
    configItems[32] = HostU16(2);                // e-mail retries
    configItems[33] = HostU16(2);                // time between e-mail retries
    configItems[34] = HostU16(5);                // FTP retries
    configItems[35] = HostU16(5);                // time between FTP retries
    configItems[36] = Bytes(257, 0);             // pager script
    configItems[39] = Bytes(200, 0);             // modem init string
    configItems[41] = HostU16(0);                // bit field
    Bytes modbus(102, 0);                        // Modbus block
    PutHostU16(modbus, 0, 1);
    PutHostU16(modbus, 2, 502);
    PutHostU16(modbus, 100, 4);
    configItems[42] = modbus;

    // Every number from 0 to 42 is listed, including those given no value here, such as 4, 5 and
    // 15.
    for (std::uint8_t item = 0; item <= 42; ++item)
        listedItems.push_back(item);
}

// operator[] creates a missing item, and resize widens a short one; bytes past the first two keep
// their value.
void LoggerModel::SetConfigU16(unsigned item, std::uint16_t value)
{
    Bytes& v = configItems[item];
    if (v.size() < 2)
        v.resize(2);
    PutHostU16(v, 0, value);
}

void LoggerModel::SetConfigU32(unsigned item, std::uint32_t value)
{
    Bytes& v = configItems[item];
    if (v.size() < 4)
        v.resize(4);
    std::memcpy(v.data(), &value, 4);
}

void LoggerModel::SetConfigText(unsigned item, std::string_view text)
{
    Bytes& v = configItems[item];
    // An item with a value keeps its width, 46 for the unit name; one without gets the text's
    // length plus a zero.
    const std::size_t width = v.empty() ? text.size() + 1 : v.size();
    v = FixedName(text, width);
}

std::optional<std::uint16_t> LoggerModel::ConfigU16(unsigned item, std::size_t offset) const
{
    const auto it = configItems.find(item);
    if (it == configItems.end() || it->second.size() < offset + 2)
        return std::nullopt;
    std::uint16_t v;
    std::memcpy(&v, it->second.data() + offset, 2);
    return v;
}

std::optional<std::uint32_t> LoggerModel::ConfigU32(unsigned item, std::size_t offset) const
{
    const auto it = configItems.find(item);
    if (it == configItems.end() || it->second.size() < offset + 4)
        return std::nullopt;
    std::uint32_t v;
    std::memcpy(&v, it->second.data() + offset, 4);
    return v;
}

// Offset and width of each number in an item's value. Items that fall to the default, such as
// texts and the MAC address, have no such fields, so ConfigValueSwapped leaves them alone.
std::vector<std::pair<std::size_t, std::size_t>> LoggerModel::ConfigFields(unsigned item)
{
    switch (item) {
    case 0: case 8: case 9: case 10: case 11: case 12:
        return {{0, 4}};
    case 2: case 14: case 15: case 24: case 30: case 31: case 32: case 33: case 34: case 35: case 38: case 41:
        return {{0, 2}};
    case 7: case 21:
        return {{0, 2}, {2, 2}};
    case 18:
        return {{0, 2}, {2, 2}, {4, 2}};
    case 19: case 22:
        return {{0, 4}, {4, 4}};
    case 37: {
        Fields f;
        for (std::size_t i = 0; i < 32; ++i)
            f.emplace_back(2 * i, 2);
        return f;
    }
    case 42:
        return {{0, 2}, {2, 2}, {100, 2}};
    default:
        return {};
    }
}

Bytes LoggerModel::ConfigValueSwapped(unsigned item, Bytes value, bool bigEndian)
{
    const bool hostLittle = std::endian::native == std::endian::little;
    // The orders agree when exactly one of bigEndian and hostLittle is true. On a little-endian
    // host with a big-endian link, port 502 is stored as F6 01 and becomes 01 F6. Reversing is its
    // own inverse, so the same call serves both directions.
    if (bigEndian != hostLittle)
        return value;  // wire order is host order
    for (const auto& [offset, width] : ConfigFields(item)) {
        if (offset + width <= value.size())
            std::reverse(value.begin() + static_cast<std::ptrdiff_t>(offset),
                         value.begin() + static_cast<std::ptrdiff_t>(offset + width));
    }
    return value;
}

// Slot at 1, type at 2, firmware at 3 to 5, serial at 6 to 9 and name from 10. The serial is
// big-endian whatever the link's order: 30512 becomes 00 00 77 30. A name of 32 characters fills
// its field with no closing zero.
ModuleRecord MakeModuleRecord(std::uint8_t slot, std::uint8_t type, std::array<std::uint8_t, 3> firmware,
                              std::uint32_t serial, std::string_view name)
{
    ModuleRecord r{};
    r[1] = slot;
    r[2] = type;
    std::copy(firmware.begin(), firmware.end(), r.begin() + 3);
    const Bytes serialBytes = WireWriter(true).U32(serial).Take();
    std::copy(serialBytes.begin(), serialBytes.end(), r.begin() + 6);
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 32), r.begin() + 10);
    return r;
}

void LoggerModel::AddModule(std::uint8_t slot, std::uint8_t type, std::array<std::uint8_t, 3> firmware,
                            std::uint32_t serial, std::string_view name, std::uint16_t status)
{
    modules.push_back(MakeModuleRecord(slot, type, firmware, serial, name));
    // A slot beyond the status table still gets its record, but its status is dropped.
    if (slot < moduleStatus.size())
        moduleStatus[slot] = status;
    // 257 is 0x0101, where the constructor put 0x0100. A caller that wants another model word sets
    // item 2 after its last AddModule.
    configItems[2] = HostU16(257);
}

void LoggerModel::SetMeshNode(std::uint8_t module, const Bytes& record)
{
    // The first byte is the key, so an empty record has none; a record with a known key replaces
    // the older one.
    if (!record.empty())
        meshNodes[module][record[0]] = record;
}

void LoggerModel::SetModuleCalibration(std::uint8_t slot, std::uint32_t last, std::uint32_t due,
                                       std::string_view comment)
{
    if (slot >= moduleCalibration.size())
        return;
    ModuleCalibration& c = moduleCalibration[slot];
    // Clearing first keeps the tail of an older, longer comment from showing. The layout matches
    // configuration item 22: two times, then 22 bytes of comment.
    c.fill(0);
    const Bytes times = WireWriter(false).U32(last).U32(due).Take();
    std::copy(times.begin(), times.end(), c.begin());
    std::copy_n(comment.begin(), std::min<std::size_t>(comment.size(), 22), c.begin() + 8);
}

// Gives the first record for the slot, or null. The pointer leads into `modules`, so do not keep
// it across AddModule.
ModuleRecord* LoggerModel::FindModule(std::uint8_t slot)
{
    for (ModuleRecord& record : modules)
        if (record[1] == slot)
            return &record;
    return nullptr;
}

LoggedSession* LoggerModel::FindSession(std::string_view name)
{
    for (LoggedSession& s : sessions) {
        if (SameIgnoringAsciiCase(s.name, name))
            return &s;
    }
    return nullptr;
}

const Bytes* LoggerModel::FindFile(std::string_view path) const
{
    for (const auto& [name, data] : files) {
        if (SameIgnoringAsciiCase(name, path))
            return &data;
    }
    return nullptr;
}

// Puts the bundle's files into `files` all or nothing: entries gather in `served`, and a malformed
// bundle returns false before `files` changes.
bool LoggerModel::ServeWebBundle(const Bytes& bundle)
{
    // u32 4, then 18-byte entries (name offset, type, data offset, length,
    // 0) up to an entry of zeros; offsets count from byte 4.
    constexpr std::size_t kEntry = 18;
    constexpr std::size_t kBase = 4;
    const WireReader in(bundle, true);
    if (!in.Has(0, 4) || in.U32(0) != kBase)
        return false;
    const auto text = [&](std::size_t at, std::string& out) {
        for (std::size_t i = kBase + at; i < bundle.size(); ++i) {
            if (bundle[i] == 0)
                return true;
            out.push_back(static_cast<char>(bundle[i]));
        }
        return false;
    };
    std::map<std::string, Bytes> served;
    // `at` counts from the bundle's start, unlike the offsets in the entries. A table with no
    // closing entry of zeros runs out of bytes and fails.
    for (std::size_t at = kBase;; at += kEntry) {
        if (!in.Has(at, kEntry))
            return false;
        const std::uint32_t nameOffset = in.U32(at);
        const std::uint16_t type = in.U16(at + 4);
        const std::uint32_t dataOffset = in.U32(at + 6);
        const std::uint32_t length = in.U32(at + 10);
        if (nameOffset == 0 && type == 0 && dataOffset == 0 && length == 0)
            break;
        if (type != 0)
            continue;  // the folder entry
        std::string name;
        if (!text(nameOffset, name) || name.empty() || !in.Has(kBase + dataOffset, length))
            return false;
        const auto data = bundle.begin() + static_cast<std::ptrdiff_t>(kBase + dataOffset);
        // The name supplies its own slash: "/pagelist.xml" is served as "/custom/pagelist.xml",
        // where PageListEntries looks. A repeated name keeps the last data.
        served["/custom" + name] = Bytes(data, data + length);
    }
    for (auto& [name, data] : served) {
        // FindFile ignores case and returns the first match, so an old file that differs only in
        // case could hide the new one.
        for (auto it = files.begin(); it != files.end();)
            it = SameIgnoringAsciiCase(it->first, name) ? files.erase(it) : std::next(it);
        files[name] = std::move(data);
    }
    return true;
}

std::vector<PageListEntry> LoggerModel::PageListEntries() const
{
    std::vector<PageListEntry> entries;
    const Bytes* list = FindFile("/custom/pagelist.xml");
    if (!list)
        return entries;
    const std::string text(list->begin(), list->end());
    // One entry to a line, as the bundle's maker writes them.
    for (std::size_t at = 0; at < text.size();) {
        // A last line without a line end runs to the end of the text, since find then gives npos;
        // `at` moves past the size and the loop stops.
        const std::size_t end = std::min(text.find("\r\n", at), text.size());
        const std::string_view line(text.data() + at, end - at);
        for (const auto& [tag, page] : {std::pair{std::string_view("PageListEntry"), true},
                                        std::pair{std::string_view("ImageListEntry"), false}}) {
            const std::string open = "<" + std::string(tag) + ">";
            const std::string close = "</" + std::string(tag) + ">";
            // The length check keeps the opening and closing tags from overlapping. The line must
            // start and end with them exactly, so an indented entry is skipped.
            if (line.size() >= open.size() + close.size() && line.substr(0, open.size()) == open &&
                line.substr(line.size() - close.size()) == close)
                entries.push_back({page, std::string(line.substr(open.size(), line.size() - open.size() - close.size()))});
        }
        at = end + 2;
    }
    return entries;
}

std::size_t LoggerModel::SessionRecordLength() const
{
    // Bits 16 to 23 of the version decide: 0x00030000 gives 26 bytes, 0x0002FFFF gives 18.
    return ((state.version >> 16) & 0xFF) > 2 ? 26 : 18;
}

}  // namespace loggersim
