// Packed session files unpacked: the header search, the split at the first
// check record over chunk boundaries, the closing time record, the entry of
// the unpacked session, and the converter's pull over it.

#include "PackedSession.h"
#include "DownloadRoom.h"
#include "PackedSessionSupport.h"
#include "Crc16.h"
#include "SessionTextPull.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace sessiontest;
using loggersim::SessionDescription;
using loggersim::SessionValueKind;

namespace {

using Bytes = std::vector<std::uint8_t>;

// ParseClosingRecord reads these nine bytes as stop time 1485000000. The last two are the CRC of
// the first seven, high byte first, so a change to one of the seven needs a new CRC as well.
const Bytes kClosing1485000000 = {0xD2, 0x00, 0x40, 0x4D, 0x83, 0x58, 0xC0, 0xAA, 0x61};

// A header of filler records and a check record: length bytes in all.
Bytes FillerHeader(std::size_t length)
{
    // The length must be at least 3, or the unsigned subtraction wraps. The check tag lands at
    // offset length - 3, which is what FindPackedHeaderEnd answers: 7 for a header of 10 bytes.
    // The check value is the same 0x12 0x34 for every length, so the tests that unpack such a
    // header rely on the split not verifying it.
    Bytes header(length - 3, kTagFiller);
    header.insert(header.end(), {kTagCheck, 0x12, 0x34});
    return header;
}

// Steps of 7 modulo 256 run through all 256 byte values before repeating (seed 3 gives 3, 10, 17,
// ...), so a byte lost, doubled or moved at a chunk boundary shows up in the comparison.
Bytes Pattern(std::size_t length, std::uint8_t seed)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Two blocks to a file make a longer session spread over several data files, which the
// whole-session test needs.
SessionDescription Logged(std::uint32_t scans)
{
    SessionDescription d;
    d.scans = scans;
    d.interval = 20;
    d.blocksPerFile = 2;
    d.channels = {{1, 0, "Flow", "l/s", SessionValueKind::Float, 10, 0.5},
                  {2, 0, "Count", "", SessionValueKind::Integer, 100, 1}};
    return d;
}

// The split and every copy step of a packed file into folder.
struct Unpacked {
    // The three results start out as failures, so a stage that was never reached can't pass for a
    // success. A test that checks only last == Finished has thereby checked the search and the
    // split too.
    PackedHeaderSearch search = PackedHeaderSearch::CannotOpen;
    PackedSessionUnpacker::Split split = PackedSessionUnpacker::Split::Short;
    PackedSessionUnpacker::Copy last = PackedSessionUnpacker::Copy::ReadFailed;
    int copies = 0;
    std::uint32_t stop = 0;
    Bytes header;
    Bytes data;
};

// Runs the stages in the order they depend on each other: the search gives the offset of the check
// record, the split needs that offset, and CopyChunk goes on from where the split stopped. A
// failed stage returns early with header and data empty.
Unpacked Unpack(const std::string& xid, const std::filesystem::path& folder)
{
    Unpacked u;
    std::uint64_t headerEnd = 0;
    u.search = FindPackedHeaderEnd(xid, headerEnd);
    if (u.search != PackedHeaderSearch::Found)
        return u;
    PackedSessionUnpacker unpacker;
    int error = 0;
    u.split = unpacker.SplitHeader(xid, (folder / "HEADER").string(), (folder / "00000000.TSD").string(), headerEnd,
                                   error);
    if (u.split != PackedSessionUnpacker::Split::Done)
        return u;
    // Only calls that answer Copied are counted; the call that ends the loop, Finished or a
    // failure, is not.
    while ((u.last = unpacker.CopyChunk()) == PackedSessionUnpacker::Copy::Copied)
        ++u.copies;
    EXPECT_EQ(unpacker.Remaining(), 0u);
    u.stop = unpacker.StopTime();
    // The unpacker still exists here, so these reads also depend on both files being fully written
    // out once the copying has finished.
    u.header = ReadBytes(folder / "HEADER");
    u.data = ReadBytes(folder / "00000000.TSD");
    return u;
}

}  // namespace

TEST(PackedSession, ClosingRecords)
{
    const struct {
        const char* what;
        Bytes record;
        bool closing;
        std::uint32_t stop;
    } table[] = {
        {"the example", kClosing1485000000, true, 1485000000},
        {"CRC broken", {0xD2, 0x00, 0x40, 0x4D, 0x83, 0x58, 0xC0, 0xAA, 0x62}, false, 0},
        {"a plain time record's tag", {0xD0, 0x00, 0x40, 0x4D, 0x83, 0x58, 0xC0, 0xAA, 0x61}, false, 0},
        {"filler", Bytes(9, 0xF0), false, 0},
    };
    for (const auto& c : table) {
        // A value that no row expects: a rejected record must leave the caller's stop time as it
        // was, so 7 has to survive.
        std::uint32_t stop = 7;
        EXPECT_EQ(ParseClosingRecord(c.record.data(), stop), c.closing) << c.what;
        EXPECT_EQ(stop, c.closing ? c.stop : 7u) << c.what;
    }
    // The program's own closing records, tick bit set or not.
    for (std::uint32_t t : {0u, 1u, 1485000000u, 0x7FFFFFFFu}) {
        std::uint8_t record[kClosingRecordLength];
        makeCheckedValueRecord(t, record);
        std::uint32_t stop = 0;
        EXPECT_TRUE(ParseClosingRecord(record, stop));
        EXPECT_EQ(stop, t);
        // Turns the tag 0xD2 into 0xD3. The tag is among the seven bytes the CRC covers, so the
        // CRC has to be computed again below, or the record would be refused for its CRC and say
        // nothing about the mask.
        record[0] |= 0x01;
        record[7] = record[8] = 0;
        const std::uint16_t crc = ComputeCrc16(record, 7);
        record[7] = static_cast<std::uint8_t>(crc >> 8);
        record[8] = static_cast<std::uint8_t>(crc);
        EXPECT_TRUE(ParseClosingRecord(record, stop)) << "0xD3 masked with 0xF2 is 0xD2";
    }
}

TEST(PackedSession, AWholeSessionUnpacksIntoItsHeaderAndItsDataFiles)
{
    TempFolder folder;
    ASSERT_TRUE(DownloadFits(folder.path(), "run.xid"));
    const SessionDescription d = Logged(3000);
    const std::string xid = (folder.path() / "run.xid").string();
    const auto files = WritePackedSession(folder.path() / "logged", d, 1485000000, xid);
    // With fewer files the comparison with DataPart below would hardly test that several data
    // files are joined in order into one.
    ASSERT_GE(files.size(), 3u);
    std::filesystem::create_directory(folder.path() / "work");
    const Unpacked u = Unpack(xid, folder.path() / "work");
    ASSERT_EQ(u.search, PackedHeaderSearch::Found);
    ASSERT_EQ(u.split, PackedSessionUnpacker::Split::Done);
    EXPECT_EQ(u.last, PackedSessionUnpacker::Copy::Finished);
    EXPECT_EQ(u.stop, 1485000000u);
    EXPECT_EQ(u.header, ReadBytes(folder.path() / "logged" / "HEADER"));
    EXPECT_EQ(u.data, DataPart(folder.path() / "logged", files));

    // The unpacked folder converts as the logged one does.
    EXPECT_EQ(Convert((folder.path() / "work").string(), '\t').text,
              Convert((folder.path() / "logged").string(), '\t').text);
}

// Each file is header, data and a nine-byte closing record, and copies counts the chunks left
// after the one in which the header ends. With chunk size C, a header of C - 1 leaves one data
// byte in the first chunk and 99 + 9 bytes for one more copy. A header of C + 1 puts its check tag
// at offset C - 2 and its last byte at C, so the check record itself straddles the boundary; the
// second chunk then holds all the rest and no copy follows.
TEST(PackedSession, TheSplitOverChunkBoundaries)
{
    const std::size_t chunk = kPackedChunkSize;
    const struct {
        const char* what;
        std::size_t headerLength;
        std::size_t dataLength;
        int copies;  // chunks after the split's
    } table[] = {
        {"a small header and no data", 40, 0, 0},
        {"the header ends a byte before a chunk", chunk - 1, 100, 1},
        {"the header ends with the first chunk", chunk, 100, 1},
        {"the header ends a byte into the second chunk", chunk + 1, 100, 0},
        {"a header over three chunks", 2 * chunk + 5000, chunk + 1, 1},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const Bytes header = FillerHeader(c.headerLength);
        const Bytes data = Pattern(c.dataLength, 3);
        const std::string xid = (folder.path() / "p.xid").string();
        WriteBytes(xid, Cat({header, data, kClosing1485000000}));
        const Unpacked u = Unpack(xid, folder.path());
        ASSERT_EQ(u.split, PackedSessionUnpacker::Split::Done);
        EXPECT_EQ(u.last, PackedSessionUnpacker::Copy::Finished);
        EXPECT_EQ(u.copies, c.copies);
        EXPECT_EQ(u.header, header);
        EXPECT_EQ(u.data, data);
        EXPECT_EQ(u.stop, 1485000000u);
    }
}

// The last nine bytes of the data part are dropped only if they parse as a closing record.
// Otherwise they are session data and must stay, with the stop time left unknown: the broken row
// keeps all 50 + 9 = 59 bytes. Eight bytes are too few for a record, and the test for one must not
// reach back into the header.
TEST(PackedSession, TheDataPartKeepsWhatIsNoClosingRecord)
{
    const Bytes header = FillerHeader(20);
    Bytes broken = kClosing1485000000;
    broken[8] ^= 0x01;
    const struct {
        const char* what;
        Bytes data;
        Bytes kept;
        std::uint32_t stop;
    } table[] = {
        {"a closing record alone", kClosing1485000000, {}, 1485000000},
        {"a broken closing record stays", Cat({Pattern(50, 1), broken}), Cat({Pattern(50, 1), broken}),
         kUnknownStopTime},
        {"shorter than a closing record", Pattern(8, 2), Pattern(8, 2), kUnknownStopTime},
        {"no data", {}, {}, kUnknownStopTime},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string xid = (folder.path() / "p.xid").string();
        WriteBytes(xid, Cat({header, c.data}));
        const Unpacked u = Unpack(xid, folder.path());
        // Enough to vouch for the earlier stages, since last stays ReadFailed when one of them
        // fails.
        ASSERT_EQ(u.last, PackedSessionUnpacker::Copy::Finished);
        EXPECT_EQ(u.data, c.kept);
        EXPECT_EQ(u.stop, c.stop);
    }
}

TEST(PackedSession, FilesThatCannotBeUnpacked)
{
    TempFolder folder;
    std::uint64_t end = 0;
    EXPECT_EQ(FindPackedHeaderEnd((folder.path() / "missing.xid").string(), end), PackedHeaderSearch::CannotOpen);
    const std::string noCheck = (folder.path() / "nocheck.xid").string();
    WriteBytes(noCheck, Bytes(100, kTagFiller));
    EXPECT_EQ(FindPackedHeaderEnd(noCheck, end), PackedHeaderSearch::NoCheckRecord);

    // The file ends in the check record: the header part is cut short.
    const std::string cut = (folder.path() / "cut.xid").string();
    // 102 bytes, while the check record that starts at 100 needs 103. The search is content with
    // the tag, so it is the split that notices the missing byte.
    WriteBytes(cut, Cat({Bytes(100, kTagFiller), {kTagCheck, 0x12}}));
    ASSERT_EQ(FindPackedHeaderEnd(cut, end), PackedHeaderSearch::Found);
    EXPECT_EQ(end, 100u);
    PackedSessionUnpacker unpacker;
    int error = 0;
    const std::string header = (folder.path() / "HEADER").string();
    const std::string data = (folder.path() / "00000000.TSD").string();
    EXPECT_EQ(unpacker.SplitHeader(cut, header, data, end, error), PackedSessionUnpacker::Split::Short);
    EXPECT_EQ(unpacker.CopyChunk(), PackedSessionUnpacker::Copy::ReadFailed) << "nothing stays open";

    // A work folder that is not there.
    const std::string xid = (folder.path() / "p.xid").string();
    WriteBytes(xid, Cat({FillerHeader(10), Pattern(10, 0)}));
    // Cleared so that the ENOENT checked below can only come from this call. The same unpacker is
    // used again on purpose: an earlier failed split must not hinder the next.
    error = 0;
    EXPECT_EQ(unpacker.SplitHeader(xid, (folder.path() / "gone" / "HEADER").string(), data, 7, error),
              PackedSessionUnpacker::Split::FileError);
    EXPECT_EQ(error, ENOENT);
}

TEST(PackedSession, ADataFileOnAFullDiskFailsTheCopy)
{
    ASSERT_TRUE(std::filesystem::exists("/dev/full")) << "/dev/full is missing: it stands for a full disk here";
    TempFolder folder;
    const std::string header = (folder.path() / "HEADER").string();
    // The split's few data bytes are buffered; the next chunk or the final
    // flush finds the disk full.
    for (std::size_t dataLength : {std::size_t{400000}, std::size_t{100}}) {
        SCOPED_TRACE(dataLength);
        const std::string xid = (folder.path() / "p.xid").string();
        // The header ends ten bytes before the chunk does, so the split takes just ten data bytes.
        // Opening /dev/full succeeds and only writing to it fails, which is why the split still
        // answers Done.
        WriteBytes(xid, Cat({FillerHeader(kPackedChunkSize - 10), Pattern(dataLength, 5)}));
        PackedSessionUnpacker unpacker;
        int error = 0;
        ASSERT_EQ(unpacker.SplitHeader(xid, header, "/dev/full", kPackedChunkSize - 13, error),
                  PackedSessionUnpacker::Split::Done);
        PackedSessionUnpacker::Copy step;
        // The number of Copied steps is left open, because buffering decides whether the failure
        // shows at a chunk or only at the end.
        while ((step = unpacker.CopyChunk()) == PackedSessionUnpacker::Copy::Copied) {
        }
        EXPECT_EQ(step, PackedSessionUnpacker::Copy::WriteFailed);
    }
}

TEST(PackedSession, TheEntryOfAnUnpackedSession)
{
    TempFolder folder;
    SessionDescription d = Logged(10);
    d.startSeconds = 1484685005;
    const std::filesystem::path work = folder.path() / "work";
    loggersim::WriteSessionFolder(work, d);
    const std::string header = (work / "HEADER").string();

    SessionListEntry entry;
    // A leftover name, to show that reading the info resets an entry that has been used before.
    entry.name = LoggerText::FromLoggersOwnBytes("OLD");
    ASSERT_EQ(ReadPackedSessionInfo(entry, header, work.string(), 1485000000, 1500000000), kPackedInfoOk);
    EXPECT_EQ(entry.kind, 0x8300u) << "the session record's tag and kind byte";
    EXPECT_EQ(entry.startTime, 1484685005u);
    EXPECT_EQ(entry.stopTime, 1485000000u);
    EXPECT_EQ(entry.name.Bytes(), "");
    EXPECT_EQ(entry.namingMode, -1);
    EXPECT_EQ(entry.extension, "csv");
    EXPECT_EQ(entry.outputPath, "*.csv");
    // The last argument stands in as the stop time only when the stop time passed is unknown; in
    // the call above, 1485000000 won over it.
    ASSERT_EQ(ReadPackedSessionInfo(entry, header, work.string(), kUnknownStopTime, 1500000000), kPackedInfoOk);
    EXPECT_EQ(entry.stopTime, 1500000000u) << "no closing record: now";

    // Asks with a fresh entry each time. On any failure the entry must show no times at all, not
    // even the stop time that was passed in.
    const auto answer = [&](const std::string& h, const std::string& w) {
        SessionListEntry e;
        const int result = ReadPackedSessionInfo(e, h, w, 1485000000, 1500000000);
        if (result != kPackedInfoOk) {
            EXPECT_EQ(e.startTime, 0u);
            EXPECT_EQ(e.stopTime, kUnknownStopTime);
        }
        return result;
    };
    EXPECT_EQ(answer("", work.string()), kPackedInfoNoPath);
    EXPECT_EQ(answer(header, ""), kPackedInfoNoSession);
    EXPECT_EQ(answer((work / "NONE").string(), work.string()), kPackedInfoNoHeader);

    // A header without a session record: its id reads as a failure.
    const std::filesystem::path bare = folder.path() / "bare";
    std::filesystem::create_directory(bare);
    WriteBytes(bare / "HEADER", FillerHeader(12));
    // The header opens and holds valid filler, yet the answer is the same as for an empty work
    // folder path, not the one for a missing header.
    EXPECT_EQ(answer((bare / "HEADER").string(), bare.string()), kPackedInfoNoSession);

    // A header without its start time.
    d.headerStartTime = false;
    const std::filesystem::path noStart = folder.path() / "nostart";
    loggersim::WriteSessionFolder(noStart, d);
    EXPECT_EQ(answer((noStart / "HEADER").string(), noStart.string()), kPackedInfoNoStartTime);
}

TEST(SessionTextPull, PullsTheConverterTextAndCountsTheBytesRead)
{
    TempFolder folder;
    const SessionDescription d = Logged(5000);
    loggersim::WriteSessionFolder(folder.path(), d);
    SessionTextPull pull;
    // Pulling before Open must be answered with an error code, not with the 0 that means the end
    // of the text.
    EXPECT_EQ(pull.Pull(), kSessionNoReader);
    ASSERT_EQ(pull.Open(folder.str(), 0, kUnknownStopTime), kSessionOk);
    std::string text;
    std::int16_t n;
    std::uint32_t read = 0;
    int pieces = 0;
    // A positive result is the length of the piece, 0 the end. n lives outside the loop so that
    // the check after it can tell a proper end from a failure.
    while ((n = pull.Pull()) > 0) {
        EXPECT_LE(n, SessionTextPull::kPieceCapacity);
        EXPECT_EQ(pull.Piece().size(), static_cast<std::size_t>(n));
        EXPECT_GE(pull.BytesRead(), read);
        read = pull.BytesRead();
        text += pull.Piece();
        ++pieces;
    }
    EXPECT_EQ(n, 0);
    EXPECT_GT(pieces, 1);
    EXPECT_EQ(pull.Close(), kSessionOk);
    EXPECT_FALSE(pull.IsOpen());
    EXPECT_EQ(text, Convert(folder.str(), '\t').text);
    // More than the header's size, so the count must take in the data files as well.
    EXPECT_GT(read, std::filesystem::file_size(folder.path() / "HEADER"));

    // A broken check record: the text says so and so does the close.
    SessionDescription broken = Logged(500);
    broken.brokenBlocks = {1};
    TempFolder other;
    loggersim::WriteSessionFolder(other.path(), broken);
    ASSERT_EQ(pull.Open(other.str(), 0, kUnknownStopTime), kSessionOk);
    // The text is thrown away here; pulling to the end matters because the failed check is
    // reported by Close only after the broken block has been read.
    while (pull.Pull() > 0) {
    }
    EXPECT_EQ(pull.Close(), kSessionCheckFailed);

    // The same object has already served two sessions; a failed Open must leave it closed.
    EXPECT_EQ(pull.Open((other.path() / "none").string(), 0, kUnknownStopTime), kSessionEnd);
    EXPECT_FALSE(pull.IsOpen());
}
