#include "SessionList.h"

#include "AsciiCase.h"
#include "SessionTimeCode.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

std::uint32_t HostU32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint16_t HostU16(const std::uint8_t* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Written with escapes: "??/" would read as a trigraph.
constexpr const char* kUnknownRowTime = "\?\?/\?\?/\?\? \?\?:\?\?:\?\?";

std::string RowTime(std::uint32_t time, bool padUnknown)
{
    if (time == 0)
        return padUnknown ? "**/**/** **:**:**  " : "**/**/** **:**:**";
    if ((time & 0x80000000u) || time == 0x7FFFFFFFu)
        return kUnknownRowTime;
    const std::time_t t = time;
    std::tm f {};
    char text[32];
    if (!gmtime_r(&t, &f) || std::strftime(text, sizeof text, "%m/%d/%y %H:%M:%S", &f) == 0)
        return kUnknownRowTime;
    return text;
}

bool IsAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

void SessionListEntry::Reset()
{
    *this = SessionListEntry {};
    files.reserve(kInitialFileSlots);
}

SessionFileEntry& SessionListEntry::File(std::size_t index)
{
    if (files.size() <= index) {
        if (files.capacity() <= index)
            files.reserve(index + kFileSlotGrowth);
        files.resize(index + 1);
    }
    return files[index];
}

std::size_t SessionRecordLength(std::uint8_t interfaceVersion)
{
    return interfaceVersion >= 3 ? 26 : 18;
}

std::string FixedWidthName(const std::uint8_t* field, std::size_t width)
{
    std::size_t n = 0;
    while (n < width && field[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

std::optional<std::string> ReadCurrentDataReply(std::span<const std::uint8_t> payload)
{
    if (payload.empty())
        return std::nullopt;
    return FixedWidthName(payload.data(), std::min(payload.size(), kLoggerFileNameWidth));
}

std::vector<SessionRecord> ParseSessionRecords(std::span<const std::uint8_t> payload, std::size_t recordLength)
{
    std::vector<SessionRecord> records;
    if (payload.size() < kListKeyLength || recordLength == 0)
        return records;
    const std::size_t count = (payload.size() - kListKeyLength) / recordLength;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* r = payload.data() + kListKeyLength + i * recordLength;
        SessionRecord s;
        s.name = LoggerText::FromLoggersOwnBytes(FixedWidthName(r, kSessionNameWidth));
        s.startTime = HostU32(r + 8) & 0x7FFFFFFFu;
        s.stopTime = HostU32(r + 12) & 0x7FFFFFFFu;
        std::uint16_t flags;
        if (recordLength >= 26) {
            s.size = HostU32(r + 16);
            s.specialSize = HostU32(r + 20);
            flags = HostU16(r + 24);
        } else {
            flags = HostU16(r + 16);
        }
        s.kind = (flags & 0xF000u) == 0xF000u ? 0 : (flags & 0x3u);
        records.push_back(std::move(s));
    }
    return records;
}

std::vector<SessionFileEntry> ParseFileRecords(std::span<const std::uint8_t> payload, bool special)
{
    std::vector<SessionFileEntry> files;
    const std::size_t length = special ? kSpecialFileRecordLength : kFileRecordLength;
    if (payload.size() < kListKeyLength)
        return files;
    const std::size_t count = (payload.size() - kListKeyLength) / length;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* r = payload.data() + kListKeyLength + i * length;
        SessionFileEntry f;
        f.name = FixedWidthName(r, kLoggerFileNameWidth);
        f.time = HostU32(r + 12);
        f.size = HostU32(r + 16);
        if (special)
            f.iconName = LoggerText::FromLoggersOwnBytes(FixedWidthName(r + 20, kIconNameWidth));
        files.push_back(std::move(f));
    }
    return files;
}

bool SessionListEnded(std::span<const std::uint8_t> payload)
{
    return payload.empty() || payload[0] == 0;
}

bool FileListEnded(std::span<const std::uint8_t> payload)
{
    const std::size_t n = std::min(payload.size(), kListKeyLength);
    return std::all_of(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(n),
                       [](std::uint8_t b) { return b == 0; });
}

std::string SessionRowText(std::uint32_t kind, bool histogram, std::uint32_t start, std::uint32_t stop,
                           std::uint32_t size, const LoggerText& name)
{
    const std::string enabled = RowTime(start, size < 10240);
    const std::string stopped = RowTime(stop, false);
    char text[256];
    std::snprintf(text, sizeof text, stop == 0 ? "    %c\t %s\t %s  %s\t ~%d\t " : "    %c\t %s\t %s  %s\t %d\t ",
                  kind != 0 ? 'R' : 'C', histogram ? "Histogram " : "Sequential", enabled.c_str(), stopped.c_str(),
                  static_cast<int>((std::uint64_t(size) + 1023) / 1024));
    // The name is cut in the logger's characters, then shown as it reads.
    return text + name.Left(22).ToUtf8();
}

std::string FileTimeName(std::uint32_t time)
{
    const std::time_t t = time & 0x7FFFFFFFu;
    std::tm f {};
    gmtime_r(&t, &f);
    char text[64];
    std::snprintf(text, sizeof text, "%04d_%02d_%02d_%02d%02d%02d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday,
                  f.tm_hour, f.tm_min, f.tm_sec);
    return text;
}

std::string SessionOutputPath(const std::string& chosen, int namingMode, int tableIndex,
                              const LoggerText& sessionName)
{
    if (namingMode != 0 && namingMode != 1)
        return chosen;
    const std::size_t slash = chosen.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = chosen.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        dot = chosen.size();
    const std::string suffix = namingMode == 1
                                   ? std::to_string(tableIndex)
                                   : FileTimeName(static_cast<std::uint32_t>(fileCodeToTime(sessionName.Bytes())));
    return chosen.substr(0, dot) + suffix + chosen.substr(dot);
}

SessionOutput SessionOutputOf(const std::string& extension)
{
    const std::string lower = AsciiLowerCopy(extension);
    if (lower.find("xid") != std::string::npos)
        return {SessionOutputKind::Raw, 0};
    if (lower.find("csv") != std::string::npos)
        return {SessionOutputKind::Text, ','};
    if (lower.find("tsv") != std::string::npos)
        return {SessionOutputKind::Text, '\t'};
    if (lower.find("txt") != std::string::npos)
        return {SessionOutputKind::Text, ' '};
    return {SessionOutputKind::None, 0};
}

bool IsSessionOutputEnding(const std::string& ending)
{
    // Each format's name is three letters: an ending of three that holds one
    // is that name.
    return ending.size() == 3 && SessionOutputOf(ending).kind != SessionOutputKind::None;
}

std::string ShownFileName(const std::string& name)
{
    std::size_t i = 0;
    while (i < name.size() && name[i] == '0')
        ++i;
    if (i > 0 && (i == name.size() || name[i] == '.'))
        --i;
    return name.substr(i);
}

std::string SafeSessionFolderName(const LoggerText& name)
{
    const std::string& bytes = name.Bytes();
    if (bytes.empty() || bytes.size() > kSessionNameWidth)
        return {};
    return std::all_of(bytes.begin(), bytes.end(), IsAlnum) ? bytes : std::string();
}

std::string SafeSessionFileName(const std::string& name)
{
    if (name.empty() || name.size() > kLoggerFileNameWidth)
        return {};
    if (EqualsAsciiNoCase(name, "HEADER"))
        return name;
    auto plain = [](char c) { return IsAlnum(c) || c == '_'; };
    const std::size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3 || (dot != std::string::npos && ext.empty()))
        return {};
    if (!std::all_of(base.begin(), base.end(), plain) || !std::all_of(ext.begin(), ext.end(), plain))
        return {};
    return name;
}

bool IsHeaderName(const std::string& name)
{
    return StartsWithAsciiNoCase(name, "HEADER");
}

bool IsEndTimeName(const std::string& name)
{
    return StartsWithAsciiNoCase(name, "ENDTIME");
}

std::size_t FileBlockLength(std::uint32_t offset, std::uint32_t next, std::size_t received, std::uint32_t listedSize,
                            std::uint8_t lastByte)
{
    if (next != 0)
        return next > offset && std::size_t(next - offset) + 1 == received ? next - offset : received;
    if (listedSize != 0 && received > 0 && lastByte == 0 && std::size_t(offset) + received == std::size_t(listedSize) + 1)
        return received - 1;
    return received;
}
