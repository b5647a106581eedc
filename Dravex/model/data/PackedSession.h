#pragma once
// Packed session files (.xid): one logged session as a single stream, the
// bytes of its "HEADER" file, then its data records, normally ended by the
// 9-byte closing time record. Unpacked into a session folder as the
// converter reads one: "HEADER" takes everything up to and including the
// first check record, "00000000.TSD" the rest without the closing record.
// The packed file is read in chunks, never whole. No widgets.

#include "SessionList.h"
#include "SessionRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr std::size_t kPackedChunkSize = 300000;
constexpr std::uint32_t kUnknownStopTime = 0x7FFFFFFFu;
constexpr const char* kPackedHeaderName = "HEADER";
constexpr const char* kPackedDataName = "00000000.TSD";

// The stop time of a closing time record: a first byte that masked with
// 0xF2 is 0xD2, a CRC over all 9 bytes of 0, the seconds in bytes 2 to 5
// least significant first. False when the bytes are no such record.
bool ParseClosingRecord(const std::uint8_t record[kClosingRecordLength], std::uint32_t& stopTime);

enum class PackedHeaderSearch { Found, CannotOpen, NoCheckRecord };
// The position of the first check record's tag byte in the packed file;
// the header part ends 3 bytes later.
PackedHeaderSearch FindPackedHeaderEnd(const std::string& packedPath, std::uint64_t& headerEnd);

// The split and the copy of one packed file, a step at a time.
class PackedSessionUnpacker {
public:
    enum class Split { Done, FileError, Short };
    enum class Copy { Copied, Finished, WriteFailed, ReadFailed };

    explicit PackedSessionUnpacker(std::size_t chunkSize = kPackedChunkSize) : m_ChunkSize(chunkSize) {}
    ~PackedSessionUnpacker();
    PackedSessionUnpacker(const PackedSessionUnpacker&) = delete;
    PackedSessionUnpacker& operator=(const PackedSessionUnpacker&) = delete;

    // Creates the header and data files anew and writes the header part
    // (headerEnd + 3 bytes, over as many chunks as it takes) and the rest of
    // the chunk that reaches it. FileError: a file could not be made, read
    // or written (errno in error); Short: the packed file ends first. Only
    // on Done do the packed and data files stay open for CopyChunk.
    Split SplitHeader(const std::string& packedPath, const std::string& headerPath, const std::string& dataPath,
                      std::uint64_t headerEnd, int& error);

    // The next chunk to the data file. At the end of the packed file the
    // closing record is cut off (ReadClosingRecord) and both files are
    // closed: Finished. A failed read or write closes them too.
    Copy CopyChunk();

    // The last 9 bytes of the open data file: when they are a closing time
    // record, its time becomes the stop time and the file is cut before it.
    // A data part shorter than 9 bytes has none.
    void ReadClosingRecord();

    void Close();

    std::uint64_t Total() const { return m_Total; }
    std::uint64_t Remaining() const { return m_Remaining; }
    // kUnknownStopTime until a closing record was found.
    std::uint32_t StopTime() const { return m_StopTime; }

private:
    std::FILE* m_Packed = nullptr;
    std::FILE* m_Header = nullptr;
    std::FILE* m_Data = nullptr;
    std::size_t m_ChunkSize;
    std::vector<std::uint8_t> m_Chunk;
    std::uint64_t m_Total = 0;
    std::uint64_t m_Remaining = 0;
    std::uint32_t m_StopTime = kUnknownStopTime;
};

// Answers of ReadPackedSessionInfo.
constexpr int kPackedInfoOk = 0;
constexpr int kPackedInfoNoHeader = 1;       // the header file cannot be opened
constexpr int kPackedInfoNoStartTime = 3;
constexpr int kPackedInfoNoPath = 4;
constexpr int kPackedInfoNoSession = 5;      // no work folder, or no session id in its header

// The session entry of an unpacked session: cleared, its session id in
// kind, its start time from the header's first time record, its stop time
// stopTime or, when that is unknown, now; output "*.csv" with naming -1.
int ReadPackedSessionInfo(SessionListEntry& entry, const std::string& headerPath, const std::string& workFolder,
                          std::uint32_t stopTime, std::uint32_t now);
