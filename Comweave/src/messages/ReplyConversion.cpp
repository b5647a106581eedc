/*
 * Turns the integer fields of a received reply from wire to host order, in place.
 * ConvertReplyToHost picks the field layout by message code and reaches the bytes through
 * ReplyFields; what does not fit the expected length stays as received. The one state carried
 * between replies is the caller's logger version: a state reply sets it and a session list reads
 * it to choose its record length, so the state reply has to be converted first.
 */
#include "messages/ReplyConversion.h"

#include "messages/ConfigItems.h"
#include "messages/MessageCodes.h"
#include "messages/WireOrder.h"

#include "plat/Clock.h"

#include <chrono>
#include <ctime>
#include <cstddef>

namespace comweave {

namespace {

// The payload of one reply and the flag that orders its fields.
class ReplyFields {
public:
    // Points into the reply and copies nothing, so the const methods still change the reply's
    // bytes. No offset is checked here; callers must compare Size() first.
    ReplyFields(CReplyMessage& reply, bool bigEndian)
        : m_Data(reply.m_pData), m_Size(reply.m_DataSize), m_BigEndian(bigEndian)
    {
    }

    std::uint32_t Size() const { return m_Size; }
    std::uint8_t* At(std::size_t offset) const { return m_Data + offset; }
    void U16(std::size_t offset) const { ReorderU16(At(offset), m_BigEndian); }
    void U32(std::size_t offset) const { ReorderU32(At(offset), m_BigEndian); }
    bool BigEndian() const { return m_BigEndian; }

private:
    std::uint8_t* const m_Data;
    const std::uint32_t m_Size;
    const bool m_BigEndian;
};

constexpr std::size_t kStateVersionOffset = 44;
constexpr std::size_t kStateTimeOffsets[] = {52, 56};
constexpr std::size_t kStateWordOffsets[] = {44, 48, 52, 56, 104, 108, 112};

constexpr std::uint32_t kPassManRecordLength = 60;
constexpr std::size_t kListHeaderLength = 8;
constexpr std::size_t kFileRecordLength = 20;         // file and sequential lists
constexpr std::size_t kSpecialIconRecordLength = 42;
constexpr std::size_t kModuleRecordLength = 42;
constexpr std::size_t kProbeRecordLength = 36;
constexpr std::size_t kRtRecordLength = 8;
constexpr std::size_t kStreamHeaderLength = 10;
constexpr std::size_t kStreamEntryLength = 6;
constexpr std::size_t kRtListRecordLength = 34;
constexpr std::size_t kExceptionRecordLength = 32;

// A logger clock the platform's local-time conversion refuses (negative as a
// signed 32-bit value) becomes the current time.
void MendLoggerTime(std::uint8_t* at)
{
    // The value must already be in host order, or the sign test would look at the wrong byte.
    // 0x7FFFFFFF is kept, while 0x80000000 and above are replaced.
    if (static_cast<std::int32_t>(LoadU32(at)) >= 0)
        return;
    // Logger times are local wall time counted as UTC.
    const std::time_t now = std::chrono::system_clock::to_time_t(plat::clock().wallNow());
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is the local offset east of UTC in seconds, so at UTC+1 the stored value is now +
    // 3600.
    StoreU32(at, static_cast<std::uint32_t>(now + local.tm_gmtoff));
}

void ConvertLoggerState(const ReplyFields& f, std::uint32_t& connectedLoggerVersion)
{
    // A state reply of another length changes neither its bytes nor the remembered version.
    if (f.Size() != kLoggerStateLength)
        return;
    // These words must be in host order before the times among them are tested and the version is
    // read.
    for (std::size_t offset : kStateWordOffsets)
        f.U32(offset);
    for (std::size_t offset : kStateTimeOffsets)
        MendLoggerTime(f.At(offset));
    connectedLoggerVersion = LoadU32(f.At(kStateVersionOffset));
}

// Records from offset 0 while a whole record remains.
template <class ConvertRecord>
void EachWholeRecord(const ReplyFields& f, std::size_t start, std::size_t recordLength, ConvertRecord convert)
{
    // Trailing bytes short of a record stay untouched: 90 bytes in 42-byte records from offset 0
    // convert at 0 and 42, and the last 6 are left.
    for (std::size_t offset = start; offset + recordLength <= f.Size(); offset += recordLength)
        convert(offset);
}

// An 8-byte header that passes as received, then records that must fill the
// rest exactly.
template <class ConvertRecord>
void ListReply(const ReplyFields& f, std::size_t recordLength, ConvertRecord convert)
{
    // The size test comes first because the unsigned subtraction would wrap below 8. With 20-byte
    // records, a 48-byte reply holds two and is converted, while in a 50-byte reply nothing is. A
    // bare header is an empty list.
    if (f.Size() < kListHeaderLength || (f.Size() - kListHeaderLength) % recordLength != 0)
        return;
    EachWholeRecord(f, kListHeaderLength, recordLength, convert);
}

void ConvertConfigItem(const ReplyFields& f)
{
    if (f.Size() < 4)
        return;
    // The item number must be in host order before it is read back, as it selects the layout of
    // the value behind it.
    f.U16(0);
    ConfigReplyValueToHost(LoadU16(f.At(0)), f.At(2), f.Size() - 2, f.BigEndian());
}

void ConvertSessionList(const ReplyFields& f, std::uint32_t connectedLoggerVersion)
{
    // The reply's length cannot settle the record size: 234 bytes of records could be 13 of 18 or
    // 9 of 26. With a version that does not match the logger, the wrong offsets could be
    // converted, or none.
    const std::uint32_t recordLength = SessionRecordLength(connectedLoggerVersion);
    ListReply(f, recordLength, [&](std::size_t r) {
        if (recordLength == 18) {
            f.U32(r + 8);
            f.U32(r + 12);
            f.U16(r + 16);
        } else {
            f.U32(r + 8);
            f.U32(r + 12);
            f.U32(r + 16);
            f.U32(r + 20);
            f.U16(r + 24);
        }
    });
}

}  // namespace

std::uint32_t SessionRecordLength(std::uint32_t connectedLoggerVersion)
{
    // Bits 16 to 23 decide: 0x00030000 gives 3 and so 26 bytes, 0x00020500 gives 2 and so 18. A
    // version of 0 also gives 18.
    return ((connectedLoggerVersion >> 16) & 0xFF) > 2 ? 26 : 18;
}

void ConvertReplyToHost(CReplyMessage& reply, bool bigEndian, std::uint32_t& connectedLoggerVersion)
{
    if (reply.IsErrorReply())
        return;
    const ReplyFields f(reply, bigEndian);
    const std::uint32_t size = f.Size();

    switch (reply.m_MessageCode) {
    case TSM_STATEGET:
        ConvertLoggerState(f, connectedLoggerVersion);
        break;
    case TSM_PASSWD:  // the two rights masks
        if (size >= 8) {
            f.U32(0);
            f.U32(4);
        }
        break;
    case TSM_PASSMAN:
        // The length test guards the read of byte 2. Only a record with 0 there has its last two
        // u32 converted.
        if (size == kPassManRecordLength && *f.At(2) == 0) {
            f.U32(52);
            f.U32(56);
        }
        break;
    case TSM_BASECFG:
    case TSM_FLASHVERIFY:
        if (size >= 2)
            f.U16(0);
        break;
    case TSM_TBENUM:
        EachWholeRecord(f, 0, kModuleRecordLength, [&](std::size_t r) { f.U16(r + 6); });
        break;
    case TSM_CFGET:
        ConvertConfigItem(f);
        break;
    case TSM_PWSTATUS:
        if (size >= 10) {
            f.U32(0);
            f.U32(4);
            f.U16(8);
        }
        break;
    case TSM_HTTPASS:
    case TSM_NETPARM:
        if (size >= 6) {
            f.U16(0);
            f.U32(2);
        }
        break;
    case TSM_BRATE:
        if (size == 2)
            f.U16(0);
        break;
    case TSM_NETGET:  // the block offset; the net image after it passes as received
        // A reply with the offset but no image byte after it, 4 bytes long, stays unconverted.
        if (size >= 5)
            f.U32(0);
        break;
    case TSM_NETSET:
    case TSM_READCAL:
        if (size == 4)
            f.U32(0);
        break;
    case TSM_IOPIGET:
    case TSM_FILEGET:
    case TSM_FULLPATHFILEGET:
    case TSM_FILESIZEGET:
    case TSM_MEMREAD:
    case TSM_NOTIFYVALUE:
        if (size >= 4)
            f.U32(0);
        break;
    case TSM_RTTID:
        if (size >= 8) {
            f.U32(0);
            f.U32(4);
            EachWholeRecord(f, 8, kProbeRecordLength, [&](std::size_t r) { f.U16(r); });
        }
        break;
    case TSM_RTGET:
        if (size >= 8) {
            f.U32(0);
            f.U32(4);
            EachWholeRecord(f, 8, kRtRecordLength, [&](std::size_t r) {
                f.U32(r);
                f.U32(r + 4);
            });
        }
        break;
    case TSM_RTSTREAMDATA:
        if (size >= kStreamHeaderLength) {
            f.U32(0);
            f.U32(4);
            f.U16(8);
            // A 22-byte reply is the 10-byte header and two entries, each a u16 and then a u32.
            EachWholeRecord(f, kStreamHeaderLength, kStreamEntryLength, [&](std::size_t r) {
                f.U16(r);
                f.U32(r + 2);
            });
        }
        break;
    case TSM_LISTSESSIONS:
        ConvertSessionList(f, connectedLoggerVersion);
        break;
    case TSM_LISTFILES:
    case TSM_LISTSEQUENTIAL:
        ListReply(f, kFileRecordLength, [&](std::size_t r) {
            f.U32(r + 12);
            f.U32(r + 16);
        });
        break;
    case TSM_LISTSPECIALICON:
        ListReply(f, kSpecialIconRecordLength, [&](std::size_t r) {
            f.U32(r + 12);
            f.U32(r + 16);
        });
        break;
    case TSM_ICPMSG:
        if (size >= 2)
            f.U16(0);
        break;
    case TSM_ICONMSG:
        if (size >= 4) {
            f.U16(0);
            f.U16(2);
        }
        break;
    case TSM_ICONSTRUCT:
        if (size >= 8) {
            f.U16(0);
            f.U16(2);
            f.U32(4);
        }
        break;
    case TSM_RTFGET:
    case TSM_RTEGET:
    case TSM_RTWGET:
        EachWholeRecord(f, 0, kRtListRecordLength, [&](std::size_t r) {
            f.U16(r);
            f.U16(r + 2);
            f.U16(r + 4);
            f.U32(r + 6);
            f.U16(r + 10);
        });
        break;
    case TSM_DBFCTL:
        if (size >= 8) {
            f.U32(0);
            // Bytes 4 and 5, between the two fields, are left as received.
            f.U16(6);
        }
        break;
    case TSM_FATALEXCEPTION:
    case TSM_ERROREXCEPTION:
    case TSM_WARNINGEXCEPTION:
        // Converted fields end at byte 10 of each 32-byte record; the other 22 bytes pass as
        // received.
        EachWholeRecord(f, 0, kExceptionRecordLength, [&](std::size_t r) {
            f.U16(r);
            f.U16(r + 2);
            f.U16(r + 4);
            f.U32(r + 6);
        });
        break;
    case TSM_PANELGET:        // panel texts
    case TSM_LOGCURRENTDATA:  // the current data file's name
    case TSM_DBFGET:          // raw diagnostic log bytes, read as the logger wrote them
    default:
        break;
    }
}

}  // namespace comweave
