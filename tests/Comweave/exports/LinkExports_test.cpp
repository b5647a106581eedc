// Settings, status, statistics, log and stub exports of a just-loaded library
// (no transport started).

#include "ExportTestSupport.h"
#include "ScopedUnprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <functional>

#include <sys/stat.h>

namespace {

class LinkExports : public cxtest::ExportTest {};

// The outputs start at values other than the expected defaults, such as -1 for the port and 9 for
// the counters, so a getter that answers OK without writing is caught.
TEST_F(LinkExports, AJustLoadedLibraryHasItsDefaults)
{
    EXPECT_EQ(CxGetCommsStatus(), TS_LINK_NOT_STARTED);
    int value = -1;
    EXPECT_EQ(CxGetComPort(&value), TS_COMM_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(CxGetEndian(&value), TS_COMM_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(CxGetCrcFlag(&value), TS_COMM_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(CxGetSocketConnectTimeout(&value), TS_COMM_OK);
    EXPECT_EQ(value, 2000);
    std::uint16_t u16 = 0;
    EXPECT_EQ(CxGetMaxRetries(&u16), TS_COMM_OK);
    EXPECT_EQ(u16, 4);
    EXPECT_EQ(CxGetRetryTime(&u16), TS_COMM_OK);
    EXPECT_EQ(u16, 1200);
    EXPECT_EQ(CxGetLoggingFlags(&u16), TS_COMM_OK);
    EXPECT_EQ(u16, 15);
    char name[32];
    EXPECT_EQ(CxGetNetworkServer(name, sizeof name, &u16), TS_COMM_OK);
    EXPECT_STREQ(name, "loopback");
    EXPECT_EQ(u16, 4660);
    std::uint32_t counters[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(CxGetStatistics(&counters[0], &counters[1], &counters[2], &counters[3], &counters[4]), TS_COMM_OK);
    for (std::uint32_t c : counters)
        EXPECT_EQ(c, 0u);
    std::uint32_t connects = 9;
    EXPECT_EQ(CxGetConnectCount(&connects), TS_COMM_OK);
    EXPECT_EQ(connects, 0u);
    EXPECT_EQ(CxResetStatistics(), TS_COMM_OK);
    // The log holds only the line that opened its set (at the prefix change):
    // loading and reading settings write nothing.
    const std::string log = logText();
    EXPECT_NE(log.find("Communications Library Logging Started"), std::string::npos);
    // One newline means one line in all the log files together, so any extra line written by the
    // calls above fails here.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST_F(LinkExports, SettingsReadBackAsSet)
{
    int value = 0;
    std::uint16_t u16 = 0;
    EXPECT_EQ(CxSetComPort(12), TS_COMM_OK);
    EXPECT_EQ(CxGetComPort(&value), TS_COMM_OK);
    EXPECT_EQ(value, 12);
    // The top bit of the 16-bit flag is set on purpose: sign extension into the int would read
    // back as -32767 instead of 32769.
    EXPECT_EQ(CxSetCrcFlag(0x8001), TS_COMM_OK);
    EXPECT_EQ(CxGetCrcFlag(&value), TS_COMM_OK);
    EXPECT_EQ(value, 0x8001);  // zero-extended
    // Above 32767, so a time-out that passed through a signed 16-bit value would come back
    // negative.
    EXPECT_EQ(CxSetSocketConnectTimeout(65000), TS_COMM_OK);
    EXPECT_EQ(CxGetSocketConnectTimeout(&value), TS_COMM_OK);
    EXPECT_EQ(value, 65000);
    EXPECT_EQ(CxSetRetryTime(300), TS_COMM_OK);
    EXPECT_EQ(CxGetRetryTime(&u16), TS_COMM_OK);
    EXPECT_EQ(u16, 300);
    EXPECT_EQ(CxSetLoggingFlags(6), TS_COMM_OK);
    EXPECT_EQ(CxGetLoggingFlags(&u16), TS_COMM_OK);
    EXPECT_EQ(u16, 6);

    // 0 retries and 1 retry both mean a single transmission; the count reads
    // back as set, and the link keeps it plus one.
    EXPECT_EQ(CxSetMaxRetries(0), TS_COMM_OK);
    EXPECT_EQ(CxGetMaxRetries(&u16), TS_COMM_OK);
    EXPECT_EQ(u16, 0);
    EXPECT_EQ(CxSetMaxRetries(9), TS_COMM_OK);
    EXPECT_EQ(CxGetMaxRetries(&u16), TS_COMM_OK);
    EXPECT_EQ(u16, 9);

    // The low byte of 0x100 is zero, so a choice cut down to one byte would wrongly select serial.
    EXPECT_EQ(CxSetCommunicationType(0x100), TS_COMM_OK);  // any nonzero value: network
    EXPECT_EQ(app().GetLinkManager().GetCommType(), 1u);
    EXPECT_EQ(CxSetCommunicationType(0), TS_COMM_OK);
    EXPECT_EQ(app().GetLinkManager().GetCommType(), 0u);

    // Settings are kept for the next start; the status does not move.
    EXPECT_EQ(CxGetCommsStatus(), TS_LINK_NOT_STARTED);
}

// The size argument counts the terminator. The name has 14 characters: a size of 14 is refused, 15
// is just enough.
TEST_F(LinkExports, NetworkServerNeedsRoomForItsTerminator)
{
    EXPECT_EQ(CxSetNetworkServer("logger.example", 0xBEEF), TS_COMM_OK);
    const std::size_t length = std::strlen("logger.example");

    char buffer[32];
    // The fill makes every write visible, both after a refused call and behind the terminator of a
    // successful one.
    std::memset(buffer, 'x', sizeof buffer);
    std::uint16_t port = 7;
    EXPECT_EQ(CxGetNetworkServer(buffer, static_cast<std::uint16_t>(length), &port), TS_COMM_BAD_PARAMETER);
    EXPECT_EQ(buffer[0], 'x');  // nothing written
    EXPECT_EQ(port, 7);
    EXPECT_EQ(CxGetNetworkServer(buffer, 0, &port), TS_COMM_BAD_PARAMETER);

    EXPECT_EQ(CxGetNetworkServer(buffer, static_cast<std::uint16_t>(length + 1), &port), TS_COMM_OK);
    EXPECT_STREQ(buffer, "logger.example");
    // The 14 characters and the terminator take indexes 0 to 14, so index 15 must still hold the
    // fill.
    EXPECT_EQ(buffer[length + 1], 'x');  // the terminator and nothing past it
    EXPECT_EQ(port, 0xBEEF);

    // The smallest case: an empty name still needs one byte for its terminator, so size 1 succeeds
    // where size 0 was refused above.
    EXPECT_EQ(CxSetNetworkServer("", 1), TS_COMM_OK);
    EXPECT_EQ(CxGetNetworkServer(buffer, 1, &port), TS_COMM_OK);
    EXPECT_STREQ(buffer, "");
}

// Each entry passes one null pointer and keeps the other arguments usable, so the refusal can only
// come from that pointer. An export with two pointers to check, such as CxGetNetworkServer, has an
// entry for each.
TEST_F(LinkExports, MissingPointersAreRefusedAndNothingChanges)
{
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"CxGetComPort", [] { return CxGetComPort(nullptr); }},
        {"CxSetSerialDCB", [] { return CxSetSerialDCB(nullptr); }},
        {"CxGetSerialDCB", [] { return CxGetSerialDCB(nullptr); }},
        {"CxSetNetworkServer", [] { return CxSetNetworkServer(nullptr, 1); }},
        {"CxGetNetworkServer buffer", [] {
             std::uint16_t port;
             return CxGetNetworkServer(nullptr, 10, &port);
         }},
        {"CxGetNetworkServer port", [] {
             char name[16];
             return CxGetNetworkServer(name, sizeof name, nullptr);
         }},
        {"CxGetSocketConnectTimeout", [] { return CxGetSocketConnectTimeout(nullptr); }},
        {"CxGetEndian", [] { return CxGetEndian(nullptr); }},
        {"CxGetCrcFlag", [] { return CxGetCrcFlag(nullptr); }},
        {"CxGetMaxRetries", [] { return CxGetMaxRetries(nullptr); }},
        {"CxGetRetryTime", [] { return CxGetRetryTime(nullptr); }},
        {"CxGetStatistics", [] {
             // Four good pointers and a null in the last place: a check of the first pointer alone
             // would not be enough.
             std::uint32_t a, b, c, d;
             return CxGetStatistics(&a, &b, &c, &d, nullptr);
         }},
        {"CxGetLoggingFlags", [] { return CxGetLoggingFlags(nullptr); }},
        {"CxSetLogPrefixString", [] { return CxSetLogPrefixString(nullptr); }},
        {"CxAddEventToLog", [] { return CxAddEventToLog(nullptr); }},
        {"CxGetCommLibVersion", [] { return CxGetCommLibVersion(nullptr); }},
        {"CxGetConnectedLoggerVersion", [] { return CxGetConnectedLoggerVersion(nullptr); }},
        {"CxGetConnectCount", [] { return CxGetConnectCount(nullptr); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), TS_COMM_BAD_PARAMETER);
    }
    // The table also tried to set a null server name; the default must have survived that call.
    char server[16];
    std::uint16_t port = 0;
    EXPECT_EQ(CxGetNetworkServer(server, sizeof server, &port), TS_COMM_OK);
    EXPECT_STREQ(server, "loopback");
}

TEST_F(LinkExports, StubsAnswerTheirFixedValues)
{
    EXPECT_EQ(CxIoPhGet(0), 1);
    EXPECT_EQ(CxIoPhSet(12345), 1);
    EXPECT_EQ(CxNameSet(1, 2), 0);
    EXPECT_EQ(CxGetCommsStatus(), TS_LINK_NOT_STARTED);
}

// Callers hand over this structure as raw memory, so its size and offsets are part of the
// interface. The asserts stop the build when a member moves; the table below covers the
// bit-fields, to which offsetof cannot be applied.
TEST_F(LinkExports, DeviceControlBlockHasTheWindowsLayout)
{
    static_assert(sizeof(CxDcb) == 28);
    static_assert(offsetof(CxDcb, BaudRate) == 4);
    static_assert(offsetof(CxDcb, wReserved) == 12);
    static_assert(offsetof(CxDcb, XonLim) == 14);
    static_assert(offsetof(CxDcb, XoffLim) == 16);
    static_assert(offsetof(CxDcb, ByteSize) == 18);
    static_assert(offsetof(CxDcb, Parity) == 19);
    static_assert(offsetof(CxDcb, StopBits) == 20);
    static_assert(offsetof(CxDcb, XonChar) == 21);
    static_assert(offsetof(CxDcb, EvtChar) == 25);
    static_assert(offsetof(CxDcb, wReserved1) == 26);

    // The flag word at offset 8, bit by bit.
    struct Bit {
        const char* name;
        std::function<void(CxDcb&)> set;
        std::uint32_t word;
    };
    // The two control fields are two bits wide, so they are set to 3 to show both bits: 3 shifted
    // by 4 gives 0x0030, and 3 shifted by 12 gives 0x3000. The others are single flags.
    const Bit bits[] = {
        {"fBinary", [](CxDcb& d) { d.fBinary = 1; }, 0x0001},
        {"fParity", [](CxDcb& d) { d.fParity = 1; }, 0x0002},
        {"fOutxCtsFlow", [](CxDcb& d) { d.fOutxCtsFlow = 1; }, 0x0004},
        {"fOutxDsrFlow", [](CxDcb& d) { d.fOutxDsrFlow = 1; }, 0x0008},
        {"fDtrControl", [](CxDcb& d) { d.fDtrControl = 3; }, 0x0030},
        {"fDsrSensitivity", [](CxDcb& d) { d.fDsrSensitivity = 1; }, 0x0040},
        {"fTXContinueOnXoff", [](CxDcb& d) { d.fTXContinueOnXoff = 1; }, 0x0080},
        {"fOutX", [](CxDcb& d) { d.fOutX = 1; }, 0x0100},
        {"fInX", [](CxDcb& d) { d.fInX = 1; }, 0x0200},
        {"fErrorChar", [](CxDcb& d) { d.fErrorChar = 1; }, 0x0400},
        {"fNull", [](CxDcb& d) { d.fNull = 1; }, 0x0800},
        {"fRtsControl", [](CxDcb& d) { d.fRtsControl = 3; }, 0x3000},
        {"fAbortOnError", [](CxDcb& d) { d.fAbortOnError = 1; }, 0x4000},
    };
    for (const Bit& b : bits) {
        SCOPED_TRACE(b.name);
        // Starts from all zeros, so the word read back holds only what set() changed.
        CxDcb dcb{};
        b.set(dcb);
        std::uint32_t word;
        // The flags have no address of their own, so the word is copied out from byte 8, between
        // BaudRate at 4 and wReserved at 12.
        std::memcpy(&word, reinterpret_cast<const std::uint8_t*>(&dcb) + 8, sizeof word);
        EXPECT_EQ(word, b.word);
    }
}

// Follows a control block into the link manager and back out. The link's own getters show how the
// codes are translated, for example parity 2 to 'E', and the second block shows which members
// survive the round trip.
TEST_F(LinkExports, DeviceControlBlockSetsTheLineForTheNextStart)
{
    CxDcb in{};
    in.DCBlength = sizeof in;
    in.BaudRate = 9600;
    in.ByteSize = 7;
    in.Parity = 2;
    in.StopBits = 2;
    in.fBinary = 1;
    in.fOutxCtsFlow = 1;
    in.fRtsControl = 2;  // RTS/CTS handshake
    in.fDtrControl = 1;  // merely held high
    in.XonChar = 0x11;   // not kept
    EXPECT_EQ(CxSetSerialDCB(&in), TS_COMM_OK);

    comweave::CLinkManager& link = app().GetLinkManager();
    EXPECT_EQ(link.GetBaudRate(), 9600u);
    EXPECT_EQ(link.GetParity(), 'E');
    EXPECT_EQ(link.GetDataBits(), 7u);
    EXPECT_EQ(link.GetStopBits(), 2u);

    CxDcb out;
    // Filled with ones so that the zeros expected below, in fOutxDsrFlow and XonChar, prove that
    // the export wrote them.
    std::memset(&out, 0xFF, sizeof out);
    EXPECT_EQ(CxGetSerialDCB(&out), TS_COMM_OK);
    EXPECT_EQ(out.DCBlength, 28u);
    EXPECT_EQ(out.BaudRate, 9600u);
    EXPECT_EQ(out.ByteSize, 7);
    EXPECT_EQ(out.Parity, 2);
    EXPECT_EQ(out.StopBits, 2);
    EXPECT_EQ(out.fBinary, 1u);
    EXPECT_EQ(out.fOutxCtsFlow, 1u);
    EXPECT_EQ(out.fRtsControl, 2u);
    EXPECT_EQ(out.fDtrControl, 1u);
    EXPECT_EQ(out.fOutxDsrFlow, 0u);
    EXPECT_EQ(out.XonChar, 0);

    // Parity codes the link does not know mean none.
    in.Parity = 9;
    // Only the parity differs from the block set before. The unknown code 9 is accepted with OK,
    // and the 'E' already in place is replaced by 'N' rather than kept.
    EXPECT_EQ(CxSetSerialDCB(&in), TS_COMM_OK);
    EXPECT_EQ(link.GetParity(), 'N');
}

// Four choices are made in a fixed order and then looked up in the log by position, so both the
// wording and the order of the lines are checked.
TEST_F(LinkExports, TransportAndByteOrderChoicesAreLogged)
{
    EXPECT_EQ(CxSetCommunicationType(1), TS_COMM_OK);
    EXPECT_EQ(CxSetCommunicationType(0), TS_COMM_OK);
    EXPECT_EQ(CxSetEndian(1), TS_COMM_OK);
    int flag = 0;
    EXPECT_EQ(CxGetEndian(&flag), TS_COMM_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(CxSetEndian(2), TS_COMM_OK);  // anything but 1 is host order
    EXPECT_EQ(CxGetEndian(&flag), TS_COMM_OK);
    EXPECT_EQ(flag, 0);

    const std::string log = logText();
    const auto network = log.find("Network communication selected");
    const auto serial = log.find("Serial communication selected");
    const auto big = log.find("Big endian format selected");
    const auto little = log.find("Little endian format selected");
    // These must be assertions: the comparisons of positions below mean nothing when one of the
    // texts was not found.
    ASSERT_NE(network, std::string::npos) << log;
    ASSERT_NE(serial, std::string::npos) << log;
    ASSERT_NE(big, std::string::npos) << log;
    ASSERT_NE(little, std::string::npos) << log;
    EXPECT_LT(network, serial);
    EXPECT_LT(serial, big);
    EXPECT_LT(big, little);

    // Debug lines: with the debug category off they are not written.
    EXPECT_EQ(CxSetLoggingFlags(6), TS_COMM_OK);
    EXPECT_EQ(CxSetEndian(1), TS_COMM_OK);
    // The search starts one character past the first match, so it can only find a second line, the
    // one that the last CxSetEndian call must not have written.
    EXPECT_EQ(logText().find("Big endian format selected", big + 1), std::string::npos);
}

// CxAddEventToLog tells its caller when a line is dropped: it answers an error, not OK. That holds
// with another category still on (flags 2) as well as with all of them off (flags 0).
TEST_F(LinkExports, CallersWriteTheirOwnLinesWhileTheDebugCategoryIsOn)
{
    EXPECT_EQ(CxAddEventToLog("caller's line"), TS_COMM_OK);
    EXPECT_NE(logText().find("--    "), std::string::npos);
    EXPECT_NE(logText().find("caller's line"), std::string::npos);

    EXPECT_EQ(CxSetLoggingFlags(2), TS_COMM_OK);
    EXPECT_EQ(CxAddEventToLog("not written"), TS_COMM_ERROR);
    EXPECT_EQ(CxSetLoggingFlags(0), TS_COMM_OK);
    EXPECT_EQ(CxAddEventToLog("not written"), TS_COMM_ERROR);
    EXPECT_EQ(logText().find("not written"), std::string::npos);
}

TEST_F(LinkExports, APrefixChangeStartsANewSetUnderTheNewName)
{
    EXPECT_EQ(CxAddEventToLog("first"), TS_COMM_OK);
    // The second set goes into a subfolder on purpose. logText() looks only at files directly in
    // the test's folder, so it sees the first set and not the second.
    const std::string folder = m_dir.dir("other");
    EXPECT_EQ(CxSetLogPrefixString((folder + "/Trace").c_str()), TS_COMM_OK);
    EXPECT_EQ(CxAddEventToLog("second"), TS_COMM_OK);
    const std::string file = app().GetLog().GetFileName();
    // rfind with position 0 can match only at the start, so this checks that the file name begins
    // with the new prefix.
    EXPECT_EQ(file.rfind(folder + "/Trace", 0), 0u) << file;
    EXPECT_EQ(logText().find("second"), std::string::npos);  // not in the first set
}

// A set that cannot be opened is not taken silently: the caller gets an
// error and the system's reason in errno, while logging is on.
TEST_F(LinkExports, APrefixWhoseSetCannotBeOpenedAnswersAnErrorWithTheSystemsReason)
{
    // Mode 0500 lets the owner list and enter the folder but not create files in it, which makes
    // opening the log fail with EACCES.
    const std::string locked = m_dir.dir("locked");
    ASSERT_EQ(::chmod(locked.c_str(), 0500), 0);
    // Root is not held back by folder modes, so with root's rights the open would succeed and the
    // test would fail for the wrong reason. The guard is a local of the test and lasts through all
    // the cases.
    const ScopedUnprivileged unprivileged;
    ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
    struct Case {
        const char* what;
        std::string prefix;
        std::uint16_t flags;
        int result;
        int error;
    };
    // The second name is PATH_MAX characters long before its folder is even added, so it fails by
    // length although that folder is writable. The third repeats the locked prefix of the first
    // with logging off, where nothing is opened and so no error is due.
    const Case cases[] = {
        {"a folder not writable", locked + "/Serial", 15, TS_COMM_ERROR, EACCES},
        {"a name longer than the system takes", m_dir.path().string() + "/" + std::string(PATH_MAX, 'n'), 15,
         TS_COMM_ERROR, ENAMETOOLONG},
        {"logging off", locked + "/Serial", 0, TS_COMM_OK, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags come before the prefix because it is the prefix call that tries to open the
        // set, and it does so only while logging is on.
        ASSERT_EQ(CxSetLoggingFlags(c.flags), TS_COMM_OK);
        // Cleared for each case, so that a reason left by the case before cannot pass for this
        // one's and the last case can expect 0.
        errno = 0;
        EXPECT_EQ(CxSetLogPrefixString(c.prefix.c_str()), c.result);
        EXPECT_EQ(errno, c.error);
        // Empty in all three cases: neither a failed open nor a prefix taken with logging off
        // leaves a file name behind.
        EXPECT_EQ(app().GetLog().GetFileName(), "");
    }
    ::chmod(locked.c_str(), 0700);
}

}  // namespace
