/*
 * Walks a session file's tagged records by working out how long each body is, and builds the
 * header and end-of-file lookups on that walk. findTag does the stepping and stops at a tag byte,
 * so a caller can read the record whole or go on from it with skipFirst set. The file position is
 * the only state the scans share: findLastTag puts it back on its last hit, and getLastRecordTime
 * depends on that for both of its searches. getSessionID opens and closes its own file, while the
 * other scans work on the caller's and leave it open.
 */
#include "SessionRecords.h"

#include "ByteOrder.h"
#include "Crc16.h"
#include "SessionFolder.h"

#include <string>

namespace {

int readByte(std::FILE* file)
{
    const int c = std::fgetc(file);
    return c == EOF ? -1 : c;
}

bool skipBytes(std::FILE* file, long n)
{
    // A seek beyond the end of a file normally succeeds, so a body cut short goes unnoticed here
    // and shows up when the next tag is read.
    return n == 0 || std::fseek(file, n, SEEK_CUR) == 0;
}

// What a scan remembers of the last histogram definition it stepped over:
// the data records after it hold a x b values of its width.
struct HistogramShape {
    int widthByte = 0x30;   // width code 3 (undefined) until a definition is seen
    int countA = 0;
    int countB = 0;
};

// Length of the rest of a special record whose tag was just read, or -1
// after printing why it cannot be stepped over, or -2 when the file ends.
long specialBodyLength(std::FILE* file, int tag, HistogramShape& shape)
{
    if (tag >= 0x72) {
        std::printf("findTag: unsupported special icon tag %X\n", static_cast<unsigned>(tag));
        return -1;
    }
    const int sub = readByte(file);
    if (sub < 0)
        return -2;
    if (tag == 0x70) {
        if (sub == 0) {
            std::uint8_t body[26];
            if (std::fread(body, 1, sizeof body, file) != sizeof body)
                return -2;
            // Only the width byte and the last two bytes of the definition matter for stepping.
            // The body is already consumed, hence the 0 returned.
            shape.widthByte = body[0];
            shape.countA = body[24];
            shape.countB = body[25];
            return 0;
        }
        if (sub == 1) {
            const int code = (shape.widthByte >> 4) & 3;
            if (code == 3) {
                std::printf("findTag: undefined ww when skipping histogram data %X\n",
                            static_cast<unsigned>(shape.widthByte));
                return -1;
            }
            // Two bytes, then a x b values of 1, 2 or 4 bytes. A width byte of 0x10 gives code 1,
            // so 10 x 4 values make 2 + 40 * 2 = 82.
            return 2 + static_cast<long>(shape.countA) * shape.countB * (1L << code);
        }
        std::printf("findTag: unsupported histogram tag %X\n", static_cast<unsigned>(sub));
        return -1;
    }
    // 0x71: special icon records by the sub-tag's low nibble.
    switch (sub & 0x0F) {
    case 0:
        return 8 + ((sub & 0x20) ? 4 : 0) + ((sub & 0x10) ? 4 : 0);
    case 1: {
        if (!skipBytes(file, 2))
            return -2;
        int n = readByte(file);
        if (n < 0)
            return -2;
        // The count is a single byte, so 0 stands for 256.
        if (n == 0)
            n = 256;
        long part = 6;
        const int packing = (sub >> 6) & 3;
        if (packing == 1 || packing == 2)
            part += (n + 7) / 8;
        else if (packing == 3)
            part += (2 * n + 7) / 8;
        // The packed bits are rounded up to whole bytes and the part to an even length, before the
        // optional 4-byte groups. For sub 0xE1 and n = 10: 6 + 3 = 9, padded to 10, plus 40 for
        // bit 0x20, gives 50.
        part += part & 1;
        return part + ((sub & 0x20) ? 4L * n : 0) + ((sub & 0x10) ? 4L * n : 0);
    }
    case 2: {
        // Each bit set in the high nibble adds 32 bytes: sub 0x32 has two, so 24 + 64 = 88.
        long length = 2 + kHeaderTextWidth;
        for (int bit = 4; bit < 8; ++bit)
            if (sub & (1 << bit))
                length += 32;
        return length;
    }
    default:
        std::printf("findTag: unsupported fast burst tag %X\n", static_cast<unsigned>(sub));
        return -1;
    }
}

}  // namespace

std::int16_t findTag(std::FILE* file, int type, int skipFirst)
{
    HistogramShape shape;
    bool first = true;
    for (;;) {
        const long position = std::ftell(file);
        const int tag = readByte(file);
        if (tag < 0)
            return kSessionShortRecord;
        const int t = recordType(static_cast<std::uint8_t>(tag));
        // skipFirst spares only the record the scan starts on. Stepping back one byte leaves the
        // tag itself to be read next.
        if (t == type && !(first && skipFirst))
            return std::fseek(file, -1, SEEK_CUR) == 0 ? kSessionOk : static_cast<std::int16_t>(-1);
        first = false;

        long skip = 0;
        if (kFixedBodyLength[t] >= 0) {
            skip = kFixedBodyLength[t];
        } else if (t == kRecordText) {
            const int n = readByte(file);
            if (n < 0)
                return kSessionShortRecord;
            skip = n;
        } else if (t == kRecordDigitalArray || t == kRecordIntegerArray || t == kRecordFloatArray) {
            // The channel and first sub-index come before the count. A count of 0 leaves nothing
            // more to skip.
            if (!skipBytes(file, 2))
                return -1;
            const int n = readByte(file);
            if (n < 0)
                return kSessionShortRecord;
            skip = t == kRecordDigitalArray ? n : 4L * n;
        } else if (t == kRecordHeader) {
            const int low = tag & 0x0F;
            if (low >= 8) {
                std::printf("findTag: unsupported logger id sub-tag %X at position %ld\n",
                            static_cast<unsigned>(tag), position);
                return kSessionRecordRefused;
            }
            static constexpr int kHeaderBody[8] = {kUnitIdentityBody, kCalibrationBody, 1, 1,
                                                   kHeaderTextWidth, kHeaderTextWidth, kHeaderTextWidth,
                                                   kHeaderTextWidth};
            skip = kHeaderBody[low];
        } else if (t == kRecordSpecial) {
            skip = specialBodyLength(file, tag, shape);
            // The two negative results differ: -1 is a record of unknown length, already reported
            // on standard output, and -2 is the end of the file.
            if (skip == -1)
                return kSessionRecordRefused;
            if (skip < 0)
                return kSessionShortRecord;
        } else {
            // Types 10 and 11 end up here; without a length the next tag cannot be located.
            std::printf("findTag: unsupported tag type %X at position %ld\n", static_cast<unsigned>(tag),
                        position);
            return kSessionRecordRefused;
        }
        if (!skipBytes(file, skip))
            return -1;
    }
}

std::int16_t findLastTag(std::FILE* file, int type)
{
    if (findTag(file, type, 0) != kSessionOk)
        return kSessionTagNotFound;
    for (;;) {
        const long found = std::ftell(file);
        // Whatever stops the search, the end of the file or a refused record, makes the previous
        // hit the last one. The scan has moved past it by then, so the position is restored.
        if (findTag(file, type, 1) != kSessionOk) {
            std::fseek(file, found, SEEK_SET);
            return kSessionOk;
        }
    }
}

std::int16_t getSessionID(const char* folder)
{
    std::string path;
    if (!folder || !findSessionFile(folder, "HEADER", path)) {
        std::printf("getSessionID: error %d while opening %s\n", -1, path.c_str());
        return kSessionEnd;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::printf("getSessionID: error %d while opening %s\n", -1, path.c_str());
        return kSessionEnd;
    }
    std::int16_t result = kSessionShortRecord;
    // The first pass may accept the record at the start of the file; later passes must step over
    // the header record just examined.
    for (int skipFirst = 0;; skipFirst = 1) {
        const std::int16_t found = findTag(file, kRecordHeader, skipFirst);
        if (found != kSessionOk) {
            // Nothing past a refused record can be reached; reading on from
            // the middle of it could take any byte pair for a session id.
            std::printf("getSessionID: error %d from findTag\n", found);
            break;
        }
        std::uint8_t word[2];
        const std::size_t got = std::fread(word, 1, sizeof word, file);
        if (got != sizeof word) {
            std::printf("getSessionID: read %d bytes instead of %d when reading sessionID from %s\n",
                        static_cast<int>(got), 2, path.c_str());
            break;
        }
        if (word[0] == kTagSessionNoTicks || word[0] == kTagSessionTicks) {
            // Bytes 0x82 0x01 become 0x8201, which is -32255 as a signed result.
            result = static_cast<std::int16_t>(LoadBigEndian16(word));
            break;
        }
        // Back to the tag byte, because the next findTag has to start on a record boundary to skip
        // this one by its length.
        if (std::fseek(file, -2, SEEK_CUR) != 0) {
            std::printf("getSessionID: error %d while seeking\n", -1);
            result = -1;
            break;
        }
    }
    // A failed close is only printed; the result already found stands.
    if (std::fclose(file) != 0)
        std::printf("getSessionID: error %d while closing %s\n", -1, path.c_str());
    return result;
}

std::int16_t getLastRecordTime(std::FILE* file, std::uint32_t& time)
{
    if (findLastTag(file, kRecordTime) != kSessionOk)
        return 1;
    std::uint8_t record[6];
    if (std::fread(record, 1, sizeof record, file) != sizeof record)
        return 2;
    const bool ticks = (record[0] & 1) != 0;
    const std::uint32_t seconds = LoadBigEndian32(record + 2);
    std::uint32_t offset = 0;
    // This search starts at the last time record, so only tick records after it count. With none,
    // the offset stays 0.
    if (findLastTag(file, kRecordTick) == kSessionOk) {
        std::uint8_t tick[2];
        if (std::fread(tick, 1, sizeof tick, file) == sizeof tick)
            offset = ((tick[0] & 0x0Fu) << 8) | tick[1];
    }
    // With tick resolution both parts are ticks: 150 in the record and an offset of 300 (0xE1
    // 0x2C) add 450 / 200 = 2 whole seconds. Otherwise the same offset adds 300 seconds.
    if (ticks)
        time = seconds + (record[1] + offset) / kTicksPerSecondOfSession;
    else
        time = seconds + offset;
    return kSessionOk;
}

void makeCheckedValueRecord(std::uint32_t seconds, std::uint8_t out[kClosingRecordLength])
{
    out[0] = kTagClosingTime;
    out[1] = 0;
    StoreLittleEndian32(out + 2, seconds);
    out[6] = kTagCheck;
    // The CRC takes in the check record's own tag, so out[6] must be set before it is computed.
    StoreBigEndian16(out + 7, ComputeCrc16(out, 7));
}
