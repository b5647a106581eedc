/*
 * Unpacks a packed session file into a header file and a data file, then fills a list entry from
 * the result. FindPackedHeaderEnd gives the position that SplitHeader needs; after Split::Done,
 * CopyChunk is called until it returns something other than Copied. The last call takes the
 * closing record off the data and keeps its stop time. ReadPackedSessionInfo works on the finished
 * header file and takes that stop time as an argument, so it comes last.
 */
#include "PackedSession.h"

#include "ByteOrder.h"
#include "Crc16.h"
#include "SessionRecords.h"

#include <algorithm>
#include <cerrno>

#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t kCheckRecordLength = 3;  // tag and CRC-16
// More is asked for than the 6 bytes needed, so a read cut short by the end of the file can still
// be enough.
constexpr std::size_t kTimeRecordRead = 10;
constexpr std::size_t kTimeRecordLength = 6;     // tag, ticks, seconds

// The error of a failed call, never 0: a short read or write sets none.
int lastError()
{
    return errno != 0 ? errno : EIO;
}

// The pointer is cleared even when fclose fails, as the stream is gone either way. The result
// matters for written files, whose last buffered bytes go out here.
bool closeFile(std::FILE*& file)
{
    if (!file)
        return true;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    return closed;
}

}  // namespace

bool ParseClosingRecord(const std::uint8_t record[kClosingRecordLength], std::uint32_t& stopTime)
{
    // The mask ignores bits 0, 2 and 3, so 0xD3 and 0xD6 pass as well as 0xD2. The CRC runs over
    // the stored CRC too, which makes an intact record come out as 0.
    if ((record[0] & 0xF2) != kTagClosingTime || ComputeCrc16(record, kClosingRecordLength) != 0)
        return false;
    stopTime = LoadLittleEndian32(record + 2);
    return true;
}

PackedHeaderSearch FindPackedHeaderEnd(const std::string& packedPath, std::uint64_t& headerEnd)
{
    std::FILE* file = std::fopen(packedPath.c_str(), "rb");
    if (!file)
        return PackedHeaderSearch::CannotOpen;
    PackedHeaderSearch result = PackedHeaderSearch::NoCheckRecord;
    if (findTag(file, kRecordCheck, 0) == kSessionOk) {
        const off_t at = ftello(file);
        if (at >= 0) {
            headerEnd = static_cast<std::uint64_t>(at);
            result = PackedHeaderSearch::Found;
        }
    }
    std::fclose(file);
    return result;
}

PackedSessionUnpacker::~PackedSessionUnpacker()
{
    Close();
}

void PackedSessionUnpacker::Close()
{
    closeFile(m_Packed);
    closeFile(m_Header);
    closeFile(m_Data);
}

PackedSessionUnpacker::Split PackedSessionUnpacker::SplitHeader(const std::string& packedPath,
                                                                const std::string& headerPath,
                                                                const std::string& dataPath, std::uint64_t headerEnd,
                                                                int& error)
{
    Close();
    m_StopTime = kUnknownStopTime;
    m_Total = m_Remaining = 0;
    const auto fail = [&](Split why) {
        // The error is taken before Close, whose fclose calls may change errno.
        if (why == Split::FileError)
            error = lastError();
        Close();
        return why;
    };
    errno = 0;
    m_Header = std::fopen(headerPath.c_str(), "w+b");
    if (!m_Header)
        return fail(Split::FileError);
    // Opened for reading as well, because ReadClosingRecord reads the end of this file back.
    m_Data = std::fopen(dataPath.c_str(), "w+b");
    if (!m_Data)
        return fail(Split::FileError);
    m_Packed = std::fopen(packedPath.c_str(), "rb");
    if (!m_Packed)
        return fail(Split::FileError);
    if (fseeko(m_Packed, 0, SEEK_END) != 0)
        return fail(Split::FileError);
    const off_t length = ftello(m_Packed);
    if (length < 0 || fseeko(m_Packed, 0, SEEK_SET) != 0)
        return fail(Split::FileError);
    m_Total = m_Remaining = static_cast<std::uint64_t>(length);

    // A chunk of 0 bytes would make fread return 0 and look like the end of the file.
    m_Chunk.resize(std::max<std::size_t>(m_ChunkSize, 1));
    const std::uint64_t headerLength = headerEnd + kCheckRecordLength;
    std::uint64_t written = 0;
    for (;;) {
        const std::size_t n = std::fread(m_Chunk.data(), 1, m_Chunk.size(), m_Packed);
        if (n == 0)
            return fail(std::ferror(m_Packed) ? Split::FileError : Split::Short);
        // The clamp keeps the unsigned count from wrapping if the file has grown since it was
        // measured.
        m_Remaining -= std::min<std::uint64_t>(n, m_Remaining);
        // With headerEnd 700000 the header takes 700003 bytes. Full chunks of 300000 give it
        // 300000, 300000 and 100003, and the other 199997 bytes of the third go to the data file.
        const std::size_t toHeader = static_cast<std::size_t>(std::min<std::uint64_t>(n, headerLength - written));
        if (std::fwrite(m_Chunk.data(), 1, toHeader, m_Header) != toHeader)
            return fail(Split::FileError);
        written += toHeader;
        if (written < headerLength)
            continue;
        const std::size_t toData = n - toHeader;
        if (std::fwrite(m_Chunk.data() + toHeader, 1, toData, m_Data) != toData)
            return fail(Split::FileError);
        // Closed now, so that the header is complete when it is opened again by its path, and a
        // late write error still counts.
        if (!closeFile(m_Header))
            return fail(Split::FileError);
        return Split::Done;
    }
}

PackedSessionUnpacker::Copy PackedSessionUnpacker::CopyChunk()
{
    // Also the answer before a successful SplitHeader and after Finished, when the files are
    // closed.
    if (!m_Packed || !m_Data)
        return Copy::ReadFailed;
    const std::size_t n = std::fread(m_Chunk.data(), 1, m_Chunk.size(), m_Packed);
    if (n > 0) {
        if (std::fwrite(m_Chunk.data(), 1, n, m_Data) != n) {
            Close();
            return Copy::WriteFailed;
        }
        m_Remaining -= std::min<std::uint64_t>(n, m_Remaining);
        return Copy::Copied;
    }
    if (std::ferror(m_Packed)) {
        Close();
        return Copy::ReadFailed;
    }
    // A write the disk refused may only show when the buffer goes out.
    if (std::fflush(m_Data) != 0) {
        Close();
        return Copy::WriteFailed;
    }
    // Must come before the data file is closed, as it reads and cuts through that stream.
    ReadClosingRecord();
    closeFile(m_Packed);
    return closeFile(m_Data) ? Copy::Finished : Copy::WriteFailed;
}

void PackedSessionUnpacker::ReadClosingRecord()
{
    if (!m_Data || std::fflush(m_Data) != 0 || fseeko(m_Data, 0, SEEK_END) != 0)
        return;
    const off_t size = ftello(m_Data);
    if (size < static_cast<off_t>(kClosingRecordLength))
        return;
    // In a data file of 1009 bytes the record would start at 1000, which is also the length after
    // the cut.
    const off_t at = size - static_cast<off_t>(kClosingRecordLength);
    std::uint8_t record[kClosingRecordLength];
    if (fseeko(m_Data, at, SEEK_SET) != 0 || std::fread(record, 1, sizeof record, m_Data) != sizeof record)
        return;
    std::uint32_t stop = 0;
    if (!ParseClosingRecord(record, stop))
        return;
    // ftruncate works on the descriptor beneath the stream, hence the flush first. The time is
    // taken only if the cut succeeded, so a known stop time means the record is out of the data.
    if (std::fflush(m_Data) == 0 && ftruncate(fileno(m_Data), at) == 0)
        m_StopTime = stop;
}

int ReadPackedSessionInfo(SessionListEntry& entry, const std::string& headerPath, const std::string& workFolder,
                          std::uint32_t stopTime, std::uint32_t now)
{
    entry.Reset();
    entry.startTime = 0;
    entry.stopTime = kUnknownStopTime;
    if (headerPath.empty())
        return kPackedInfoNoPath;
    if (workFolder.empty())
        return kPackedInfoNoSession;
    // getSessionID reports its failures as values of 0xF000 and above.
    const auto id = static_cast<std::uint16_t>(getSessionID(workFolder.c_str()));
    std::FILE* file = std::fopen(headerPath.c_str(), "rb");
    if (!file)
        return kPackedInfoNoHeader;
    // Judged after the open, so that a header file that cannot be opened is reported as
    // kPackedInfoNoHeader and not as a missing session id.
    if (id >= 0xF000) {
        std::fclose(file);
        return kPackedInfoNoSession;
    }
    entry.kind = id;
    std::uint8_t record[kTimeRecordRead] = {};
    const bool found = findTag(file, kRecordTime, 0) == kSessionOk &&
                       std::fread(record, 1, sizeof record, file) >= kTimeRecordLength;
    std::fclose(file);
    if (!found)
        return kPackedInfoNoStartTime;
    // Most significant byte first, unlike the stop time in the closing record.
    entry.startTime = LoadBigEndian32(record + 2);
    entry.stopTime = stopTime != kUnknownStopTime ? stopTime : now;
    entry.namingMode = -1;
    entry.extension = "csv";
    entry.outputPath = "*.csv";
    return kPackedInfoOk;
}
