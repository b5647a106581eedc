/*
 * Converts a logger directory between its file bytes and a LoggerDirectory in memory. Reading
 * checks the file, fetches the header and no more entry bytes than its count calls for, then hands
 * them to ParseLoggerDirectory, which picks a layout by version and decodes entry by entry.
 * Writing goes the other way: SerializeLoggerDirectory lays out header and entries in the version
 * 3 form, and WriteLoggerDirectory passes the finished bytes to an atomic file replacement.
 * Failures come back as a LoggerDirectoryResult with a text for the user and a detail for a log.
 */
#include "LoggerDirectory.h"

#include "plat/AtomicFile.h"
#include "plat/ErrorText.h"
#include "ByteOrder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kOpenFailedText[] = "dir.bin File Could Not be Opened";
constexpr char kWriteFailedText[] = "dir.bin File Could Not be Written";
constexpr char kUnknownVersionText[] = "Unknown directory file type";
constexpr char kReadTitle[] = "Problem reading file";
constexpr char kWriteTitle[] = "Problem writing file";

constexpr std::size_t kNoField = static_cast<std::size_t>(-1);

// Where each field of an entry lies in the file of one version.
struct EntryLayout {
    std::size_t size;
    std::size_t name, connectionType, comPortIndex, baudRateIndex;
    std::size_t address, addressSize;
    std::size_t tcpPort, modemInit, phoneNumber, usbSerial;
};

// Each offset is the previous one plus the previous field's size: in version 1 the address at 44
// takes 32 bytes, so the TCP port is at 76, while the 256-byte address of the later versions moves
// it to 300. The last field has to end at the entry size, as 816 + 32 = 848 does in version 3.
constexpr EntryLayout kLayoutV1{kLoggerDirectoryEntrySizeV1, 0, 32, 36, 40, 44, 32, 76, 80, 336, kNoField};
constexpr EntryLayout kLayoutV2{kLoggerDirectoryEntrySizeV2, 0, 32, 36, 40, 44, 256, 300, 304, 560, kNoField};
constexpr EntryLayout kLayoutV3{kLoggerDirectoryEntrySize, 0, 32, 36, 40, 44, 256, 300, 304, 560, 816};

// Null for a version with no layout; callers test for this before they use a size or offset.
const EntryLayout* layoutOf(std::uint32_t version)
{
    switch (version) {
    case 1: return &kLayoutV1;
    case 2: return &kLayoutV2;
    case 3: return &kLayoutV3;
    default: return nullptr;
    }
}

// A text field of the current version is taken byte for byte (its tail after
// the terminator included); one of an older version as its text only. Either
// way the field ends up terminated, however the file was damaged.
template <std::size_t N>
void loadText(char (&field)[N], const std::uint8_t* source, std::size_t sourceSize, bool verbatim)
{
    if (verbatim) {
        // Copies N bytes whatever sourceSize says, so verbatim is only right where the file's
        // field is as large as the member, as in version 3.
        std::memcpy(field, source, N);
        if (!std::memchr(field, 0, N))
            field[N - 1] = '\0';
    } else {
        // Here sourceSize bounds the source: a version 1 address has 32 bytes in the file but goes
        // into a 256-byte member.
        SetFixedString(field, LoggerText::FromField({reinterpret_cast<const char*>(source), sourceSize}));
    }
}

LoggerDirectoryEntry decodeEntry(const std::uint8_t* p, const EntryLayout& layout)
{
    // Compares addresses, not contents: a copy of kLayoutV3 would be treated as an older version
    // and go through the text-only path.
    const bool verbatim = &layout == &kLayoutV3;
    // Zeroed first, so UsbSerial is an empty text for versions 1 and 2, which have no such field.
    LoggerDirectoryEntry e{};
    loadText(e.Name, p + layout.name, sizeof e.Name, verbatim);
    e.ConnectionType = static_cast<std::int32_t>(LoadLittleEndian32(p + layout.connectionType));
    e.ComPortIndex = static_cast<std::int32_t>(LoadLittleEndian32(p + layout.comPortIndex));
    e.BaudRateIndex = static_cast<std::int32_t>(LoadLittleEndian32(p + layout.baudRateIndex));
    loadText(e.Address, p + layout.address, layout.addressSize, verbatim);
    e.TcpPort = static_cast<std::int32_t>(LoadLittleEndian32(p + layout.tcpPort));
    loadText(e.ModemInit, p + layout.modemInit, sizeof e.ModemInit, verbatim);
    loadText(e.PhoneNumber, p + layout.phoneNumber, sizeof e.PhoneNumber, verbatim);
    if (layout.usbSerial != kNoField)
        loadText(e.UsbSerial, p + layout.usbSerial, sizeof e.UsbSerial, verbatim);
    return e;
}

// Writes one version 3 entry; p must have 848 writable bytes. The text arrays are copied whole, so
// whatever follows a terminator in memory reaches the file too, and a negative integer keeps its
// bits through the cast: -1 is stored as FF FF FF FF.
void encodeEntry(std::uint8_t* p, const LoggerDirectoryEntry& e)
{
    const EntryLayout& l = kLayoutV3;
    std::memcpy(p + l.name, e.Name, sizeof e.Name);
    StoreLittleEndian32(p + l.connectionType, static_cast<std::uint32_t>(e.ConnectionType));
    StoreLittleEndian32(p + l.comPortIndex, static_cast<std::uint32_t>(e.ComPortIndex));
    StoreLittleEndian32(p + l.baudRateIndex, static_cast<std::uint32_t>(e.BaudRateIndex));
    std::memcpy(p + l.address, e.Address, sizeof e.Address);
    StoreLittleEndian32(p + l.tcpPort, static_cast<std::uint32_t>(e.TcpPort));
    std::memcpy(p + l.modemInit, e.ModemInit, sizeof e.ModemInit);
    std::memcpy(p + l.phoneNumber, e.PhoneNumber, sizeof e.PhoneNumber);
    std::memcpy(p + l.usbSerial, e.UsbSerial, sizeof e.UsbSerial);
}

LoggerDirectoryResult problem(LoggerDirectoryStatus status, std::string message, const char* title,
                              std::string detail = {})
{
    return {status, std::move(message), title, std::move(detail)};
}

std::string damagedText(const std::string& what)
{
    return "dir.bin File is Damaged: " + what;
}

std::string systemReason(const std::string& path, int errorNumber)
{
    return path + ": " + plat::errorText(errorNumber);
}

// Reads up to size bytes at the current position; fewer only at the end of
// the file. False on a read error (errno set).
bool readUpTo(int fd, std::vector<std::uint8_t>& buffer, std::size_t size)
{
    // New bytes go after those already held, which lets the caller fetch the header and then the
    // entries into one buffer.
    const std::size_t start = buffer.size();
    buffer.resize(start + size);
    std::size_t got = 0;
    // One read may deliver less than asked for, so the loop goes on until size bytes are in, the
    // file ends or an error other than an interrupting signal occurs.
    while (got < size) {
        const ssize_t n = ::read(fd, buffer.data() + start + got, size - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    buffer.resize(start + got);
    return true;
}

}  // namespace

// Each call gives the same name, and nothing here compares it with existing entries. Index 0
// stands for COM1 and for 19200 baud.
LoggerDirectoryEntry MakeNewLoggerDirectoryEntry()
{
    LoggerDirectoryEntry e{};
    SetFixedString(e.Name, LoggerText::FromAscii("MyLogger"));
    e.ConnectionType = kConnectionNetwork;
    SetFixedString(e.Address, LoggerText::FromAscii("192.168.0.111"));
    e.TcpPort = 4660;
    e.ComPortIndex = 0;
    e.BaudRateIndex = 0;
    SetFixedString(e.ModemInit, LoggerText::FromAscii("AT"));
    return e;
}

int LoggerDirectory::FindEntry(const LoggerText& name) const
{
    for (std::size_t i = 0; i < Entries.size(); ++i)
        if (FixedStringText(Entries[i].Name) == name)
            return static_cast<int>(i);
    return -1;
}

// Until the header and version are accepted the directory is untouched. From then on its Header is
// replaced while entries are added after those it already holds, so a caller wanting a fresh load
// passes an empty one.
LoggerDirectoryResult ParseLoggerDirectory(std::span<const std::uint8_t> bytes, LoggerDirectory& directory)
{
    if (bytes.empty())
        return {LoggerDirectoryStatus::Empty, {}, {}, {}};
    if (bytes.size() < kLoggerDirectoryHeaderSize)
        return problem(LoggerDirectoryStatus::Damaged, damagedText("the file is shorter than its header"),
                       kReadTitle);

    LoggerDirectoryHeader header{};
    header.Version = LoadLittleEndian32(bytes.data());
    header.Count = LoadLittleEndian32(bytes.data() + 4);
    std::memcpy(header.LastConnection, bytes.data() + 8, sizeof header.LastConnection);

    const EntryLayout* layout = layoutOf(header.Version);
    if (!layout)
        return problem(LoggerDirectoryStatus::UnknownVersion, kUnknownVersionText, kReadTitle,
                       "version " + std::to_string(header.Version));

    // Integer division drops a partly present last entry. Version 3 with 1836 bytes: (1836 - 40) /
    // 848 gives 2, so a header count of 3 loads two entries and reports damage.
    const std::size_t complete = (bytes.size() - kLoggerDirectoryHeaderSize) / layout->size;
    const std::size_t usable =
        std::min<std::size_t>({header.Count, complete, kMaxLoggerDirectoryEntries});

    directory.Header = header;
    directory.Entries.reserve(directory.Entries.size() + usable);
    const std::uint8_t* p = bytes.data() + kLoggerDirectoryHeaderSize;
    for (std::size_t i = 0; i < usable; ++i, p += layout->size)
        directory.Entries.push_back(decodeEntry(p, *layout));

    if (usable < header.Count) {
        const std::string counted = "the header counts " + std::to_string(header.Count) + " entries, ";
        return problem(LoggerDirectoryStatus::Damaged,
                       damagedText(header.Count > kMaxLoggerDirectoryEntries
                                       ? counted + "more than a directory holds."
                                       : counted + "the file holds " + std::to_string(complete) + "."),
                       kReadTitle);
    }
    return {};
}

LoggerDirectoryResult ReadLoggerDirectory(const std::string& path, LoggerDirectory& directory)
{
    // Non-blocking so that a FIFO in its place cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return problem(LoggerDirectoryStatus::OpenFailed, kOpenFailedText, kReadTitle, systemReason(path, errno));

    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return problem(LoggerDirectoryStatus::OpenFailed, kOpenFailedText, kReadTitle, systemReason(path, error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return problem(LoggerDirectoryStatus::OpenFailed, kOpenFailedText, kReadTitle, path + ": not a regular file");
    }

    // The header says how much of the file matters; nothing past the counted
    // entries is read, however large the file.
    std::vector<std::uint8_t> bytes;
    bool ok = readUpTo(fd, bytes, kLoggerDirectoryHeaderSize);
    // A file too short for a header, or one of unknown version, skips the second read;
    // ParseLoggerDirectory then names the problem.
    if (ok && bytes.size() == kLoggerDirectoryHeaderSize) {
        if (const EntryLayout* layout = layoutOf(LoadLittleEndian32(bytes.data()))) {
            const std::size_t count =
                std::min<std::size_t>(LoadLittleEndian32(bytes.data() + 4), kMaxLoggerDirectoryEntries);
            // At most 65536 * 848 = 55,574,528 bytes. Reading the smaller of this and what the
            // file has keeps a false count from claiming memory: ten version 3 entries counted in
            // a 2000-byte file want 8480 bytes, but 1960 are read.
            const std::size_t wanted = count * layout->size;
            const std::size_t present = static_cast<std::size_t>(st.st_size) > kLoggerDirectoryHeaderSize
                                            ? static_cast<std::size_t>(st.st_size) - kLoggerDirectoryHeaderSize
                                            : 0;
            ok = readUpTo(fd, bytes, std::min(wanted, present));
        }
    }
    // Has a meaning only when ok is false; taken before close can change errno.
    const int error = errno;
    ::close(fd);
    // Unlike a file that ends early, a failed read loads nothing, because parsing is not reached.
    if (!ok)
        return problem(LoggerDirectoryStatus::Damaged, damagedText("it could not be read."), kReadTitle,
                       systemReason(path, error));
    return ParseLoggerDirectory(bytes, directory);
}

// Version and count come from the constant and the entry list, not from Header, so the bytes agree
// with the entries even if Header is out of date; only LastConnection is taken from it. Two
// entries give 40 + 2 * 848 = 1736 bytes.
std::vector<std::uint8_t> SerializeLoggerDirectory(const LoggerDirectory& directory)
{
    std::vector<std::uint8_t> bytes(kLoggerDirectoryHeaderSize + directory.Entries.size() * kLoggerDirectoryEntrySize);
    StoreLittleEndian32(bytes.data(), kLoggerDirectoryVersion);
    StoreLittleEndian32(bytes.data() + 4, static_cast<std::uint32_t>(directory.Entries.size()));
    std::memcpy(bytes.data() + 8, directory.Header.LastConnection, sizeof directory.Header.LastConnection);
    std::uint8_t* p = bytes.data() + kLoggerDirectoryHeaderSize;
    for (const LoggerDirectoryEntry& e : directory.Entries) {
        encodeEntry(p, e);
        p += kLoggerDirectoryEntrySize;
    }
    return bytes;
}

LoggerDirectoryResult WriteLoggerDirectory(const std::string& path, LoggerDirectory& directory)
{
    // A file this program could not read back is not written.
    if (directory.Entries.size() > kMaxLoggerDirectoryEntries)
        return problem(LoggerDirectoryStatus::WriteFailed, kWriteFailedText, kWriteTitle,
                       std::to_string(directory.Entries.size()) + " entries are more than a directory holds");

    // Set before the write, so these two fields hold the new values whether or not the file is
    // replaced.
    directory.Header.Version = kLoggerDirectoryVersion;
    directory.Header.Count = static_cast<std::uint32_t>(directory.Entries.size());
    // A new directory is private to the user; a replaced one keeps its mode.
    const std::vector<std::uint8_t> bytes = SerializeLoggerDirectory(directory);
    plat::AtomicWriteFailure failure;
    if (!plat::writeFileAtomically(path, bytes.data(), bytes.size(), 0600, nullptr, &failure))
        return problem(LoggerDirectoryStatus::WriteFailed,
                       failure.stage == plat::AtomicWriteFailure::Create ? kOpenFailedText : kWriteFailedText, kWriteTitle,
                       systemReason(path, failure.errorNumber));
    return {};
}
