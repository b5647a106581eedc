/*
 * Writes a described session as a folder: a HEADER and data files made of 4096-byte blocks.
 * WriteSessionFolder builds the header, gives DataFileWriter the scans in rising order and calls
 * Finish for the last block. Each scan is collected in m_Scan first, so that its size is known
 * before a block takes it. In the data files the high four bits of a record's first byte tell its
 * type: 0 to 2 and 4 to 6 values, 3 text, C check, D time, E offset, F filler. SessionScanAt and
 * SessionValueAt supply the times and values written.
 */
#include "loggersim/SessionWriter.h"

#include "loggersim/Crc16.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>
#include <stdexcept>

namespace loggersim {
namespace {

constexpr std::size_t kBlockSize = 4096;
constexpr std::size_t kCheckLength = 3;
constexpr std::uint32_t kTicksPerSecond = 200;
// An offset record has 12 bits: at 200 ticks a second it reaches 20.475 seconds, without ticks
// 4095 seconds.
constexpr std::uint32_t kMaxOffset = 0xFFF;

void AppendCheck(Bytes& bytes, bool broken)
{
    // The marker goes in before the CRC is taken, so the CRC covers it too.
    bytes.push_back(0xC0);
    std::uint16_t crc = Crc16(bytes);
    if (broken)
        crc ^= 0x5A5A;
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    bytes.push_back(static_cast<std::uint8_t>(crc));
}

void AppendTime(Bytes& out, bool ticks, std::uint32_t seconds, std::uint32_t tick)
{
    WireWriter w(true);
    w.U8(ticks ? 0xD1 : 0xD0).U8(static_cast<std::uint8_t>(ticks ? tick : 0)).U32(seconds);
    out.insert(out.end(), w.bytes().begin(), w.bytes().end());
}

// The scan's time as one count: ticks since 1970 with tick resolution,
// seconds without.
std::uint64_t Stamp(const SessionDescription& d, std::uint32_t scan)
{
    const SessionScanTime t = SessionScanAt(d, scan);
    return d.ticks ? std::uint64_t(t.seconds) * kTicksPerSecond + t.ticks : t.seconds;
}

SessionScanTime FromStamp(const SessionDescription& d, std::uint64_t stamp)
{
    if (!d.ticks)
        return {static_cast<std::uint32_t>(stamp), 0};
    return {static_cast<std::uint32_t>(stamp / kTicksPerSecond), static_cast<std::uint32_t>(stamp % kTicksPerSecond)};
}

void AppendValue(Bytes& out, SessionValueKind kind, double value)
{
    WireWriter w(true);
    switch (kind) {
    case SessionValueKind::Digital: w.U8(value != 0 ? 1 : 0); break;
    // Through int32_t first, since turning a negative double straight into an unsigned type is
    // undefined.
    case SessionValueKind::Integer: w.U32(static_cast<std::uint32_t>(static_cast<std::int32_t>(value))); break;
    case SessionValueKind::Float: w.U32(std::bit_cast<std::uint32_t>(static_cast<float>(value))); break;
    }
    out.insert(out.end(), w.bytes().begin(), w.bytes().end());
}

int KindNumber(SessionValueKind kind)
{
    return kind == SessionValueKind::Digital ? 0 : kind == SessionValueKind::Integer ? 1 : 2;
}

// The value records of one scan.
void AppendScanValues(Bytes& out, const SessionDescription& d, std::uint32_t scan)
{
    const auto& channels = d.channels;
    for (std::size_t i = 0; i < channels.size();) {
        const SessionChannelDescription& c = channels[i];
        // Channels not due in this scan are skipped; an every of 0 counts as 1, which keeps the
        // remainder from dividing by zero.
        if (scan % std::max<std::uint32_t>(c.every, 1) != 0) {
            ++i;
            continue;
        }
        std::size_t n = 1;
        if (d.arrays) {
            // A run needs one id, kind and rate and rising subindexes; it ends at 255 because its
            // length is one byte. Subindexes 1, 2, 3 make one record with length 3.
            while (i + n < channels.size() && channels[i + n].id == c.id && channels[i + n].kind == c.kind &&
                   channels[i + n].subIndex == c.subIndex + n && channels[i + n].every == c.every && n < 255)
                ++n;
        }
        const int kind = KindNumber(c.kind);
        const auto idHigh = static_cast<std::uint8_t>((c.id >> 8) & 0x0F);
        // The short form has no subindex byte, so it holds just a single value with subindex 0;
        // the long form adds 4 to the kind and carries subindex and count.
        if (n == 1 && c.subIndex == 0) {
            out.push_back(static_cast<std::uint8_t>((kind << 4) | idHigh));
            out.push_back(static_cast<std::uint8_t>(c.id));
        } else {
            out.push_back(static_cast<std::uint8_t>(((kind + 4) << 4) | idHigh));
            out.push_back(static_cast<std::uint8_t>(c.id));
            out.push_back(c.subIndex);
            out.push_back(static_cast<std::uint8_t>(n));
        }
        for (std::size_t k = 0; k < n; ++k)
            AppendValue(out, channels[i + k].kind, SessionValueAt(channels[i + k], scan));
        i += n;
    }
    for (const SessionEvent& e : d.events) {
        if (e.scan != scan)
            continue;
        out.push_back(0x30);
        // The length byte counts the closing zero, so a text of 5 bytes gives 6.
        out.push_back(static_cast<std::uint8_t>(e.text.size() + 1));
        out.insert(out.end(), e.text.begin(), e.text.end());
        out.push_back(0);
    }
}

// Splits scans into blocks and blocks into files. Call Scan for each scan in rising order, then
// Finish once. It keeps a reference to the description, which must outlive it.
class DataFileWriter {
public:
    DataFileWriter(const std::filesystem::path& folder, const SessionDescription& d) : m_Folder(folder), m_D(d) {}
    ~DataFileWriter()
    {
        if (m_File)
            std::fclose(m_File);
    }

    void Scan(std::uint32_t scan)
    {
        const std::uint64_t stamp = Stamp(m_D, scan);
        m_Scan.clear();
        // An offset can only go forward from the block's base, so an empty block, a time before
        // the base or a distance over 4095 needs a full time record.
        bool newTime = m_Block.empty() || stamp < m_Base || stamp - m_Base > kMaxOffset;
        if (!newTime && stamp != m_Base) {
            const auto offset = static_cast<std::uint32_t>(stamp - m_Base);
            // The 0xE nibble and the offset's top 4 bits share a byte: an offset of 300 gives 0xE1
            // 0x2C.
            m_Scan.push_back(static_cast<std::uint8_t>(0xE0 | (offset >> 8)));
            m_Scan.push_back(static_cast<std::uint8_t>(offset));
        }
        AppendScanValues(m_Scan, m_D, scan);
        // The time record's 6 bytes count only if one is due in this block. A scan that does not
        // fit closes the block and begins the next.
        if (!m_Block.empty() && m_Block.size() + m_Scan.size() + kCheckLength + (newTime ? 6 : 0) > kBlockSize) {
            CloseBlock(true);
            newTime = true;
        }
        if (newTime) {
            if (m_Block.empty())
                StartBlock(stamp);
            else {
                const SessionScanTime t = FromStamp(m_D, stamp);
                AppendTime(m_Block, m_D.ticks, t.seconds, t.ticks);
                m_Base = stamp;
            }
            // A new time record replaces the tick record.
            if (!m_Scan.empty() && (m_Scan[0] >> 4) == 0xE)
                m_Scan.erase(m_Scan.begin(), m_Scan.begin() + 2);
        }
        m_Block.insert(m_Block.end(), m_Scan.begin(), m_Scan.end());
    }

    std::vector<std::string> Finish()
    {
        // The last block gets its check without filler, so it may be shorter than 4096 bytes.
        if (!m_Block.empty())
            CloseBlock(false);
        if (m_File) {
            if (!m_D.trailing.empty())
                Write(m_D.trailing);
            std::fclose(m_File);
            m_File = nullptr;
        }
        // Cut after closing, so the size covers the buffered bytes and the trailing ones; a cut as
        // long as the file leaves it empty.
        if (m_D.cutLastFile != 0 && !m_Names.empty()) {
            const auto path = m_Folder / m_Names.back();
            const auto size = std::filesystem::file_size(path);
            std::filesystem::resize_file(path, size > m_D.cutLastFile ? size - m_D.cutLastFile : 0);
        }
        return m_Names;
    }

private:
    void StartBlock(std::uint64_t stamp)
    {
        const SessionScanTime t = FromStamp(m_D, stamp);
        if (!m_File || (m_D.blocksPerFile != 0 && m_BlocksInFile == m_D.blocksPerFile)) {
            if (m_File)
                std::fclose(m_File);
            const std::string name = SessionTimeCode(t.seconds) + ".TSD";
            // Names have a resolution of one second and must rise, so no earlier file is
            // overwritten and name order stays time order.
            if (!m_Names.empty() && name <= m_Names.back())
                throw std::runtime_error("two data files would be named " + name);
            m_File = std::fopen((m_Folder / name).c_str(), "wb");
            if (!m_File)
                throw std::runtime_error("cannot write " + (m_Folder / name).string());
            m_Names.push_back(name);
            m_BlocksInFile = 0;
        }
        AppendTime(m_Block, m_D.ticks, t.seconds, t.ticks);
        m_Base = stamp;
    }

    void CloseBlock(bool full)
    {
        // Filler up to 4093 bytes leaves room for the 3 check bytes and makes the block exactly
        // 4096.
        if (full)
            m_Block.resize(kBlockSize - kCheckLength, 0xF0);
        const bool broken = std::find(m_D.brokenBlocks.begin(), m_D.brokenBlocks.end(), m_BlockNumber) !=
                            m_D.brokenBlocks.end();
        AppendCheck(m_Block, broken);
        Write(m_Block);
        m_Block.clear();
        ++m_BlockNumber;
        ++m_BlocksInFile;
    }

    void Write(const Bytes& bytes)
    {
        if (std::fwrite(bytes.data(), 1, bytes.size(), m_File) != bytes.size())
            throw std::runtime_error("cannot write a data file");
    }

    std::filesystem::path m_Folder;
    const SessionDescription& m_D;
    std::FILE* m_File = nullptr;
    std::vector<std::string> m_Names;
    Bytes m_Block;
    Bytes m_Scan;
    std::uint64_t m_Base = 0;
    std::uint32_t m_BlockNumber = 0;
    std::uint32_t m_BlocksInFile = 0;
};

}  // namespace

// Adds up the gaps that lie before the scan; the interval counts ticks or seconds as d.ticks says.
// Start 1000 s and 150 ticks with interval 100 puts scan 1 at stamp 200250, which is 1001 s and 50
// ticks.
SessionScanTime SessionScanAt(const SessionDescription& d, std::uint32_t scan)
{
    std::uint64_t gap = 0;
    for (const SessionGap& g : d.gaps)
        if (scan > g.afterScan)
            gap += g.seconds;
    if (!d.ticks)
        return {static_cast<std::uint32_t>(d.startSeconds + std::uint64_t(scan) * d.interval + gap), 0};
    const std::uint64_t stamp = std::uint64_t(d.startSeconds) * kTicksPerSecond + d.startTicks +
                                std::uint64_t(scan) * d.interval + gap * kTicksPerSecond;
    return {static_cast<std::uint32_t>(stamp / kTicksPerSecond), static_cast<std::uint32_t>(stamp % kTicksPerSecond)};
}

double SessionValueAt(const SessionChannelDescription& c, std::uint32_t scan)
{
    const double v = c.first + c.step * scan;
    switch (c.kind) {
    case SessionValueKind::Digital: return v != 0 ? 1 : 0;
    case SessionValueKind::Integer: return static_cast<double>(static_cast<std::int32_t>(std::llround(v)));
    case SessionValueKind::Float: return static_cast<float>(v);
    }
    return v;
}

// Optional parts are written only when the description has them; extraHeader goes in raw before
// the check, so the CRC covers it.
Bytes BuildSessionHeader(const SessionDescription& d)
{
    WireWriter w(true);
    w.U8(d.ticks ? 0x83 : 0x82).U8(d.sessionKind);
    if (d.unit)
        w.U8(0x80).U8(0).U32(static_cast<std::uint32_t>(d.unit->serial)).Text(d.unit->unitName, 22).Text(d.unit->unitId, 22);
    if (d.calibration)
        w.U8(0x81).U8(0).U32(d.calibration->date).U32(d.calibration->due).Text(d.calibration->note, 22);
    if (!d.programName.empty())
        w.U8(0x84).Text(d.programName, 22);
    for (const SessionChannelDescription& c : d.channels) {
        if (!c.described)
            continue;
        w.U8(static_cast<std::uint8_t>(0x90 | ((c.id >> 8) & 0x0F))).U8(static_cast<std::uint8_t>(c.id)).U8(c.subIndex);
        w.Text(c.name, 22).Text(c.units, 10);
    }
    if (d.headerStartTime)
        w.U8(d.ticks ? 0xD1 : 0xD0).U8(d.ticks ? d.startTicks : 0).U32(d.startSeconds);
    w.Raw(d.extraHeader);
    Bytes bytes = w.bytes();
    if (d.headerCheck)
        AppendCheck(bytes, d.breakHeaderCheck);
    return bytes;
}

std::vector<std::string> WriteSessionFolder(const std::filesystem::path& folder, const SessionDescription& d)
{
    std::filesystem::create_directories(folder);
    const Bytes header = BuildSessionHeader(d);
    std::FILE* file = std::fopen((folder / "HEADER").c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + (folder / "HEADER").string());
    const bool written = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    // fclose runs in either case and its result counts, because buffered bytes may fail only
    // there.
    if (std::fclose(file) != 0 || !written)
        throw std::runtime_error("cannot write " + (folder / "HEADER").string());
    DataFileWriter data(folder, d);
    for (std::uint32_t scan = 0; scan < d.scans; ++scan)
        data.Scan(scan);
    return data.Finish();
}

// One base-36 digit each for years since 2000, month, day and hour, two decimal digits each for
// minute and second, in UTC. Years past 2035 clamp to Z, so a code reads back to its time only
// within 2000 to 2035.
std::string SessionTimeCode(std::uint32_t seconds)
{
    const std::time_t t = seconds;
    std::tm f {};
    gmtime_r(&t, &f);
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int v[8] = {f.tm_year - 100, f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min / 10, f.tm_min % 10,
                      f.tm_sec / 10, f.tm_sec % 10};
    std::string code;
    for (int x : v)
        code += kDigits[std::clamp(x, 0, 35)];
    return code;
}

}  // namespace loggersim
