/*
 * Checks how received replies are turned into host byte order, in place, according to the message
 * code, the payload length and, for session lists, the logger version. Table rows run through
 * CheckReplies, which converts each payload once with the big-endian flag and once without, using
 * Converted to build the reply and copy out the result. A full logger state reply also writes the
 * version that later session lists are read with, so that value is passed by reference through the
 * helpers. Further tests cover refused logger times, error replies and empty payloads.
 */
#include "TimeZone.h"
#include "messages/ReplyConversion.h"

#include "messages/MessageCodes.h"

#include "Comweave.h"
#include "MessageBytes.h"
#include "plat/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using namespace comweave;
using namespace msgtest;

namespace {

// Wraps the wire bytes in a reply, converts it and returns the payload as a copy. `version` goes
// both ways: it selects the session record size, and a full state reply overwrites it. The length
// must not change in any conversion.
Bytes Converted(std::uint16_t word, const Bytes& wire, bool bigEndian, std::uint32_t& version)
{
    CReplyMessage reply(word, 7, wire.data(), static_cast<std::uint32_t>(wire.size()));
    ConvertReplyToHost(reply, bigEndian, version);
    // The record is packed: copy its fields before comparing them.
    const std::uint32_t size = reply.m_DataSize;
    const std::uint8_t* data = reply.m_pData;
    EXPECT_EQ(size, wire.size());
    // Needs the reply to hold one byte more than its payload, even for an empty one, where this
    // reads data[0].
    EXPECT_EQ(data[size], 0);  // still terminated
    // Copied out because the reply is a local and its buffer must not be used after the return.
    return Bytes(data, data + size);
}

struct ReplyCase {
    const char* name;
    std::uint16_t code;
    Bytes wire;  // as received, big-endian
    // The conversion leaves a payload alone, rather than failing, when its length does not fit its
    // code, so such rows repeat the wire bytes here.
    Bytes host;  // after the conversion with endian flag 1; equal to wire when it must not change
};

// With flag 1 the named fields turn around; with flag 0 (host order) nothing moves.
void CheckReplies(const std::vector<ReplyCase>& cases, std::uint32_t connectedLoggerVersion = 0)
{
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each row, because a state reply stores its own version and would otherwise
        // change how later rows are read.
        std::uint32_t version = connectedLoggerVersion;
        EXPECT_EQ(Converted(c.code, c.wire, true, version), c.host);
        // Even a payload of the right length must come back unchanged when the flag says host
        // order.
        EXPECT_EQ(Converted(c.code, c.wire, false, version), c.wire);
    }
}

Bytes Prefix(const Bytes& b, std::size_t n)
{
    // n must not exceed b.size(), or the end iterator runs past the vector.
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}

TEST(ReplyConversion, StateControlAndPasswordReplies)
{
    // Ramp values keep both time fields, at 52 and 56, from being negative in either byte order:
    // bytes 52-55 are 35 36 37 38 in hex. A negative time would be replaced by the current time
    // and spoil the comparison.
    const Bytes state = Ramp(120);
    Bytes passman = Ramp(60);
    // Byte 2 decides whether a 60-byte passman reply is converted. Ramp would leave 3 there, which
    // counts as not 0.
    passman[2] = 0;
    Bytes passmanOther = passman;
    passmanOther[2] = 1;
    // Length rules differ by code. State (120), passman (60) and brate (2) need the exact length,
    // so a 122-byte state and a 4-byte brate stay as they are. Passwd and basecfg only need enough
    // bytes: a 10-byte passwd has its two u32 turned and its last two bytes left.
    CheckReplies({
        {"state, 120 bytes", TSM_STATEGET, state,
         Reversed(state, {{44, 4}, {48, 4}, {52, 4}, {56, 4}, {104, 4}, {108, 4}, {112, 4}})},
        {"state, 119 bytes", TSM_STATEGET, Prefix(state, 119), Prefix(state, 119)},
        {"state, 122 bytes", TSM_STATEGET, Ramp(122), Ramp(122)},
        {"passwd, 8 bytes", TSM_PASSWD, {0x00, 0x00, 0x00, 0x01, 0x80, 0x00, 0x00, 0x00},
         {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
        {"passwd, 10 bytes", TSM_PASSWD, Ramp(10), Reversed(Ramp(10), {{0, 4}, {4, 4}})},
        {"passwd, 7 bytes", TSM_PASSWD, Ramp(7), Ramp(7)},
        {"passman, 60 bytes", TSM_PASSMAN, passman, Reversed(passman, {{52, 4}, {56, 4}})},
        {"passman, function byte not 0", TSM_PASSMAN, passmanOther, passmanOther},
        {"passman, 62 bytes", TSM_PASSMAN, Cat({passman, {0, 0}}), Cat({passman, {0, 0}})},
        {"panel texts", TSM_PANELGET, Ramp(8), Ramp(8)},
        {"basecfg, 2 bytes", TSM_BASECFG, {0x12, 0x34}, {0x34, 0x12}},
        {"basecfg, 4 bytes", TSM_BASECFG, {0x12, 0x34, 0x56, 0x78}, {0x34, 0x12, 0x56, 0x78}},
        {"basecfg, 1 byte", TSM_BASECFG, {0x12}, {0x12}},
        {"pwstatus, 10 bytes", TSM_PWSTATUS, Ramp(10), Reversed(Ramp(10), {{0, 4}, {4, 4}, {8, 2}})},
        {"pwstatus, 9 bytes", TSM_PWSTATUS, Ramp(9), Ramp(9)},
        {"httpass, 6 bytes", TSM_HTTPASS, Ramp(6), Reversed(Ramp(6), {{0, 2}, {2, 4}})},
        {"httpass, 5 bytes", TSM_HTTPASS, Ramp(5), Ramp(5)},
        {"brate, 2 bytes", TSM_BRATE, {0x00, 0x96}, {0x96, 0x00}},
        {"brate, 3 bytes", TSM_BRATE, {0x00, 0x96, 0x00}, {0x00, 0x96, 0x00}},
        {"brate, 4 bytes", TSM_BRATE, {0x00, 0x96, 0x00, 0x00}, {0x00, 0x96, 0x00, 0x00}},
        {"timeset has no fields", TSM_TIMESET, Ramp(4), Ramp(4)},
        {"cfset has no fields", TSM_CFSET, Ramp(4), Ramp(4)},
    });
}

TEST(ReplyConversion, NetIconAndRealTimeReplies)
{
    // 8 header bytes, two 36-byte probes and 10 bytes of a third. Each probe has one 16-bit field
    // at its start, at 8 and 8 + 36 = 44; the one that would start at 80 is left alone.
    const Bytes probes = Ramp(8 + 2 * 36 + 10);
    // The 4 bytes left over could hold a whole u32, yet they stay unturned because the 8-byte
    // record is incomplete.
    const Bytes values = Ramp(8 + 2 * 8 + 4);
    // 34-byte records without a header: the second record's fields are the first's moved by 34, so
    // 6 becomes 40.
    const Bytes rtList = Ramp(2 * 34 + 10);
    // The rest is 31 bytes, one short of a third record, so nothing from offset 64 on is turned.
    const Bytes exceptions = Ramp(2 * 32 + 31);
    // Netget needs more than 4 bytes before its number is turned, while netset needs exactly 4.
    // The stream has a 10-byte header and 6-byte entries, so 21 bytes are 10 + 6 with 5 left over.
    // Notify turns its first u32 at any of the tested lengths from 4 up.
    CheckReplies({
        {"netget, 5 bytes", TSM_NETGET, Ramp(5), Reversed(Ramp(5), {{0, 4}})},
        {"netget, 4 bytes", TSM_NETGET, Ramp(4), Ramp(4)},
        {"netset, 4 bytes", TSM_NETSET, Ramp(4), Reversed(Ramp(4), {{0, 4}})},
        {"netset, 6 bytes", TSM_NETSET, Ramp(6), Ramp(6)},
        {"netparm, 6 bytes", TSM_NETPARM, Ramp(6), Reversed(Ramp(6), {{0, 2}, {2, 4}})},
        {"netparm, 5 bytes", TSM_NETPARM, Ramp(5), Ramp(5)},
        {"iopiget, 4 bytes", TSM_IOPIGET, Ramp(4), Reversed(Ramp(4), {{0, 4}})},
        {"iopiget, 3 bytes", TSM_IOPIGET, Ramp(3), Ramp(3)},
        {"rttid, two probes and a partial one", TSM_RTTID, probes,
         Reversed(probes, {{0, 4}, {4, 4}, {8, 2}, {44, 2}})},
        {"rttid, header only", TSM_RTTID, Ramp(8), Reversed(Ramp(8), {{0, 4}, {4, 4}})},
        {"rttid, 7 bytes", TSM_RTTID, Ramp(7), Ramp(7)},
        {"rtget, two records and a partial one", TSM_RTGET, values,
         Reversed(values, {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 4}, {20, 4}})},
        {"rtget, 7 bytes", TSM_RTGET, Ramp(7), Ramp(7)},
        {"stream, 16 bytes: one entry", TSM_RTSTREAMDATA, Ramp(16),
         Reversed(Ramp(16), {{0, 4}, {4, 4}, {8, 2}, {10, 2}, {12, 4}})},
        {"stream, 21 bytes: one entry and 5 left", TSM_RTSTREAMDATA, Ramp(21),
         Reversed(Ramp(21), {{0, 4}, {4, 4}, {8, 2}, {10, 2}, {12, 4}})},
        {"stream, 10 bytes: header only", TSM_RTSTREAMDATA, Ramp(10), Reversed(Ramp(10), {{0, 4}, {4, 4}, {8, 2}})},
        {"stream, 9 bytes", TSM_RTSTREAMDATA, Ramp(9), Ramp(9)},
        {"icpmsg, 2 bytes", TSM_ICPMSG, Ramp(2), Reversed(Ramp(2), {{0, 2}})},
        {"icpmsg, 1 byte", TSM_ICPMSG, Ramp(1), Ramp(1)},
        {"iconmsg, 4 bytes", TSM_ICONMSG, Ramp(4), Reversed(Ramp(4), {{0, 2}, {2, 2}})},
        {"iconmsg, 3 bytes", TSM_ICONMSG, Ramp(3), Ramp(3)},
        {"iconstruct, 8 bytes", TSM_ICONSTRUCT, Ramp(8), Reversed(Ramp(8), {{0, 2}, {2, 2}, {4, 4}})},
        {"iconstruct, 7 bytes", TSM_ICONSTRUCT, Ramp(7), Ramp(7)},
        {"rtfget, two records and a partial one", TSM_RTFGET, rtList,
         Reversed(rtList, {{0, 2}, {2, 2}, {4, 2}, {6, 4}, {10, 2}, {34, 2}, {36, 2}, {38, 2}, {40, 4}, {44, 2}})},
        {"rteget, one record", TSM_RTEGET, Ramp(34), Reversed(Ramp(34), {{0, 2}, {2, 2}, {4, 2}, {6, 4}, {10, 2}})},
        {"rtwget, one record", TSM_RTWGET, Ramp(34), Reversed(Ramp(34), {{0, 2}, {2, 2}, {4, 2}, {6, 4}, {10, 2}})},
        {"rtfget, 33 bytes", TSM_RTFGET, Ramp(33), Ramp(33)},
        {"fatal, two records and a partial one", TSM_FATALEXCEPTION, exceptions,
         Reversed(exceptions, {{0, 2}, {2, 2}, {4, 2}, {6, 4}, {32, 2}, {34, 2}, {36, 2}, {38, 4}})},
        {"error, one record", TSM_ERROREXCEPTION, Ramp(32), Reversed(Ramp(32), {{0, 2}, {2, 2}, {4, 2}, {6, 4}})},
        {"warning, one record", TSM_WARNINGEXCEPTION, Ramp(32),
         Reversed(Ramp(32), {{0, 2}, {2, 2}, {4, 2}, {6, 4}})},
        {"warning, 31 bytes", TSM_WARNINGEXCEPTION, Ramp(31), Ramp(31)},
        {"notify, 4 bytes", TSM_NOTIFYVALUE, Ramp(4), Reversed(Ramp(4), {{0, 4}})},
        {"notify, 6 bytes", TSM_NOTIFYVALUE, Ramp(6), Reversed(Ramp(6), {{0, 4}})},
        {"notify, 3 bytes", TSM_NOTIFYVALUE, Ramp(3), Ramp(3)},
        {"trace text", TSM_TRACETEXT, Text("trace"), Text("trace")},
    });
}

TEST(ReplyConversion, FileFirmwareBusAndDiagnosticReplies)
{
    // Two 42-byte modules and 20 bytes of a third. That third one's 16-bit field, at 84 + 6 = 90,
    // has arrived but is still not turned.
    const Bytes modules = Ramp(2 * 42 + 20);
    const Bytes files = Ramp(8 + 2 * 20);
    const Bytes icons = Ramp(8 + 42);
    // File lists are stricter than tbenum: if the bytes after the 8-byte header are not a whole
    // number of records, no record is converted. So 8 + 30 bytes stay untouched although one
    // 20-byte record would fit, and 8 + 40 bytes of special icons do too, because those records
    // are 42 bytes long. Readcal needs exactly 4 bytes, while memread also accepts 6.
    CheckReplies({
        {"tbenum, two modules and a partial one", TSM_TBENUM, modules, Reversed(modules, {{6, 2}, {48, 2}})},
        {"tbenum, 41 bytes", TSM_TBENUM, Ramp(41), Ramp(41)},
        {"files, two records", TSM_LISTFILES, files, Reversed(files, {{20, 4}, {24, 4}, {40, 4}, {44, 4}})},
        {"files, 8 + 30 bytes", TSM_LISTFILES, Ramp(38), Ramp(38)},
        {"files, header only", TSM_LISTFILES, Ramp(8), Ramp(8)},
        {"files, 7 bytes", TSM_LISTFILES, Ramp(7), Ramp(7)},
        {"sequential, one record", TSM_LISTSEQUENTIAL, Ramp(28), Reversed(Ramp(28), {{20, 4}, {24, 4}})},
        {"sequential, 8 + 21 bytes", TSM_LISTSEQUENTIAL, Ramp(29), Ramp(29)},
        {"special icons, one record", TSM_LISTSPECIALICON, icons, Reversed(icons, {{20, 4}, {24, 4}})},
        {"special icons, 8 + 40 bytes", TSM_LISTSPECIALICON, Ramp(48), Ramp(48)},
        {"current data file name", TSM_LOGCURRENTDATA, Text("DATA0001.TSD"), Text("DATA0001.TSD")},
        {"fileget, 4 bytes and data", TSM_FILEGET, Ramp(9), Reversed(Ramp(9), {{0, 4}})},
        {"fileget, 3 bytes", TSM_FILEGET, Ramp(3), Ramp(3)},
        {"fullpathfileget, 4 bytes", TSM_FULLPATHFILEGET, Ramp(4), Reversed(Ramp(4), {{0, 4}})},
        {"fullpathfileget, 3 bytes", TSM_FULLPATHFILEGET, Ramp(3), Ramp(3)},
        {"filesizeget, 4 bytes", TSM_FILESIZEGET, Ramp(4), Reversed(Ramp(4), {{0, 4}})},
        {"filesizeget, 3 bytes", TSM_FILESIZEGET, Ramp(3), Ramp(3)},
        {"memread, 6 bytes", TSM_MEMREAD, Ramp(6), Reversed(Ramp(6), {{0, 4}})},
        {"memread, 3 bytes", TSM_MEMREAD, Ramp(3), Ramp(3)},
        {"flashverify, 2 bytes", TSM_FLASHVERIFY, Ramp(2), Reversed(Ramp(2), {{0, 2}})},
        {"flashverify, 1 byte", TSM_FLASHVERIFY, Ramp(1), Ramp(1)},
        {"diagnostic log block", TSM_DBFGET, Ramp(8), Ramp(8)},
        {"dbfctl, 8 bytes", TSM_DBFCTL, Ramp(8), Reversed(Ramp(8), {{0, 4}, {6, 2}})},
        {"dbfctl, 7 bytes", TSM_DBFCTL, Ramp(7), Ramp(7)},
        {"readcal, 4 bytes", TSM_READCAL, Ramp(4), Reversed(Ramp(4), {{0, 4}})},
        {"readcal, 6 bytes", TSM_READCAL, Ramp(6), Ramp(6)},
        {"memwrite has no fields", TSM_MEMWRITE, Ramp(4), Ramp(4)},
    });
}

// The record size comes from the version alone and is not guessed from the length. With version 3,
// 8 + 54 bytes stay unchanged although 54 is three 18-byte records; with version 2, 8 + 52 bytes
// stay unchanged although 52 is two 26-byte ones.
TEST(ReplyConversion, SessionRecordsFollowTheLoggerVersion)
{
    const Bytes two26 = Ramp(8 + 52);
    const Bytes two18 = Ramp(8 + 36);
    // Firmware version 3 (bits 16-23): 26-byte records.
    CheckReplies({
        {"26-byte records", TSM_LISTSESSIONS, two26,
         Reversed(two26, {{16, 4}, {20, 4}, {24, 4}, {28, 4}, {32, 2}, {42, 4}, {46, 4}, {50, 4}, {54, 4}, {58, 2}})},
        {"8 + 54 bytes", TSM_LISTSESSIONS, Ramp(62), Ramp(62)},
        {"8 + 36 bytes", TSM_LISTSESSIONS, two18, two18},
        {"header only", TSM_LISTSESSIONS, Ramp(8), Ramp(8)},
    }, 0x01030000);
    // Firmware version 2 and below: 18-byte records.
    CheckReplies({
        {"18-byte records", TSM_LISTSESSIONS, two18,
         Reversed(two18, {{16, 4}, {20, 4}, {24, 2}, {34, 4}, {38, 4}, {42, 2}})},
        {"8 + 52 bytes", TSM_LISTSESSIONS, two26, two26},
        {"7 bytes", TSM_LISTSESSIONS, Ramp(7), Ramp(7)},
    }, 0x01020000);
    // All other bits are set, so this fails if bits 16-23 (here 2) are not masked out before the
    // comparison.
    EXPECT_EQ(SessionRecordLength(0xFF02FFFF), 18u);
    EXPECT_EQ(SessionRecordLength(0x00030000), 26u);
}

TEST(ReplyConversion, LoggerStateReportsTheConnectedLoggerVersion)
{
    Bytes state = Zeros(120);
    state[44] = 0x05;  // family 5, firmware 3.2.1
    state[45] = 0x03;
    state[46] = 0x02;
    state[47] = 0x01;
    std::uint32_t version = 0x11111111;
    // The returned bytes are ignored; what counts is the version left behind, 05 03 02 01 read as
    // 0x05030201.
    Converted(TSM_STATEGET, state, true, version);
    EXPECT_EQ(version, 0x05030201u);

    // A marker value: a state reply one byte short must leave the known version as it was.
    version = 0x11111111;
    Converted(TSM_STATEGET, Prefix(state, 119), true, version);
    EXPECT_EQ(version, 0x11111111u);

    // Host order: the bytes are the value as they stand.
    Converted(TSM_STATEGET, state, false, version);
    EXPECT_EQ(version, 0x01020305u);
}

// A time with the top bit set is negative as a signed 32-bit number and is replaced by the current
// time; 0 and 0x7FFFFFFF are kept. The check applies to the value as the host reads it, with or
// without a byte swap.
TEST(ReplyConversion, RefusedLoggerTimesBecomeTheCurrentTime)
{
    testsupport::TimeZone utc("UTC0");
    plat::ManualClock clock{std::chrono::system_clock::time_point{std::chrono::seconds{1'800'000'000}}};
    // Must be in place before the first conversion, so that the replacement time comes from the
    // fixed clock and not from the real one.
    plat::ScopedClock installed(clock);
    // 1800000000 s plus 1500 ms is 1800000001.5 s, which is cut to 1800000001.
    clock.advance(1500);  // half seconds do not count

    Bytes state = Zeros(120);
    const Bytes negative = {0x80, 0x00, 0x00, 0x00};   // big-endian 0x80000000
    const Bytes largest = {0x7F, 0xFF, 0xFF, 0xFF};
    const Bytes now = {0x01, 0xD2, 0x49, 0x6B};        // 1800000001 (0x6B49D201), host order
    std::copy(negative.begin(), negative.end(), state.begin() + 52);
    std::copy(largest.begin(), largest.end(), state.begin() + 56);
    std::uint32_t version = 0;
    Bytes host = Converted(TSM_STATEGET, state, true, version);
    EXPECT_EQ(Bytes(host.begin() + 52, host.begin() + 56), now);
    // 0x7FFFFFFF is the largest accepted time, so it is only turned around.
    EXPECT_EQ(Bytes(host.begin() + 56, host.begin() + 60), (Bytes{0xFF, 0xFF, 0xFF, 0x7F}));

    // The second time field, and host order: 0xFFFFFFFF reads as -1.
    state = Zeros(120);
    // Four equal bytes read as -1 in either order, so this also shows that the replacement does
    // not depend on the swap.
    std::fill(state.begin() + 56, state.begin() + 60, 0xFF);
    host = Converted(TSM_STATEGET, state, false, version);
    EXPECT_EQ(Bytes(host.begin() + 52, host.begin() + 56), Zeros(4));
    EXPECT_EQ(Bytes(host.begin() + 56, host.begin() + 60), now);

    // Logger times are local wall time counted as UTC: an hour east, an hour on.
    testsupport::TimeZone east("CET-1");
    state = Zeros(120);
    std::copy(negative.begin(), negative.end(), state.begin() + 52);
    host = Converted(TSM_STATEGET, state, true, version);
    // In a POSIX zone string the sign counts west of UTC, so CET-1 is one hour east: 1800000001 +
    // 3600 = 1800003601, or 0x6B49E011.
    EXPECT_EQ(Bytes(host.begin() + 52, host.begin() + 56), (Bytes{0x11, 0xE0, 0x49, 0x6B}));  // 1800003601
}

// The error flag in the code word switches off the whole conversion. Without it, this 120-byte
// state would be turned around and its version stored, and the 2-byte brate would become 0A 02.
TEST(ReplyConversion, ErrorRepliesAreLeftToTheLinkEngine)
{
    const Bytes state = Ramp(120);
    std::uint32_t version = 9;
    EXPECT_EQ(Converted(TSM_STATEGET | TSM_ERRORFLAG, state, true, version), state);
    EXPECT_EQ(version, 9u);
    EXPECT_EQ(Converted(TSM_BRATE | TSM_ERRORFLAG, {0x02, 0x0A}, true, version), (Bytes{0x02, 0x0A}));
}

// A zero length must be caught before any header or record is read. Version 3 is set so that the
// session list takes the 26-byte path, and Converted still checks the terminator behind the empty
// payload.
TEST(ReplyConversion, EmptyPayloadsPass)
{
    const std::uint16_t codes[] = {TSM_STATEGET, TSM_PASSWD, TSM_CFGET, TSM_RTTID, TSM_RTSTREAMDATA,
                                   TSM_LISTSESSIONS, TSM_TBENUM, TSM_RTFGET, TSM_FATALEXCEPTION, TSM_NOTIFYVALUE};
    for (std::uint16_t code : codes) {
        SCOPED_TRACE(code);
        std::uint32_t version = 0x00030000;
        EXPECT_EQ(Converted(code, {}, true, version), Bytes{});
    }
}

}  // namespace
