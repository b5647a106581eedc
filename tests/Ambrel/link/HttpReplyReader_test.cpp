/*
 * Feeds HTTP/1.x replies to a CHttpReplyReader as raw bytes and checks both what it makes of them
 * and that the answer does not depend on how the bytes were split. ReadReplyCut does one run and
 * gathers the reader's answers into a ReplyOutcome. ReadReplyEveryWay repeats that run under other
 * splits and compares the outcomes. CheckReplyRows drives it from tables of wire text and expected
 * result, while the length and field tests read a reply in one piece. Each run has a reader of its
 * own, so no state passes between runs or rows.
 */
#include "HttpReplyReader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ReplyState = CHttpReplyReader::State;

// All a reader says of a reply once its bytes (and the close, when it came)
// are in.
struct ReplyOutcome {
    // ReadReplyCut overwrites these starting values, so they matter only to a member that is added
    // here and not filled there: it would compare equal in each run and check nothing.
    ReplyState state = ReplyState::Head;
    bool hasHead = false;
    // Stays 0 until a whole head has been accepted. A 404 with a malformed Content-Length still
    // gives 404, because its head was read before the length was judged.
    int status = 0;
    std::string fields;  // "name=value" lines
    std::string body;    // all the body bytes it gave
    std::string error;

    // The defaulted comparison takes in each member, so a member added to the struct also becomes
    // part of what must not vary with the split.
    bool operator==(const ReplyOutcome&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, so it has to
// stay in the same namespace as ReplyOutcome.
void PrintTo(const ReplyOutcome& o, std::ostream* out)
{
    // Indexed by the numeric value of State, so the names must stand in the enum's order and a new
    // state needs its name here.
    static const char* const kStates[] = {"Head", "Body", "Done", "Failed"};
    *out << kStates[static_cast<int>(o.state)] << (o.hasHead ? " head " : " ") << o.status << " body \"" << o.body
         << "\" error \"" << o.error << "\"";
}

// The reply read from wire fed in pieces cut at cuts (ascending), then the
// close when closed.
ReplyOutcome ReadReplyCut(std::string_view wire, const std::vector<std::size_t>& cuts, bool closed)
{
    // A new reader for each run: one that had already finished or refused a reply would carry that
    // state into the next split.
    CHttpReplyReader reader;
    ReplyOutcome outcome;
    std::size_t at = 0;
    // The loop does not stop when the reader is done or has failed, so later pieces are fed to it
    // in that state as well. Cutting "abcdef" after "abc" with a length of 3 hands "def" to a
    // finished reader, and the outcome must still be Done with "abc".
    for (const std::size_t cut : cuts) {
        // Relies on ascending cuts: with a smaller one, cut - at would wrap round to a huge size
        // and substr would feed all the rest too early. A cut equal to at gives an empty piece,
        // which must change nothing.
        reader.Feed(wire.substr(at, cut - at));
        // Taken after each piece and joined, so the reader must hand out each body byte once. A
        // byte given again or lost at a cut would make the body differ from that of the uncut run.
        outcome.body += reader.TakeBody();
        at = cut;
    }
    // The rest after the last cut, or the whole wire when there are no cuts. A cut at wire.size()
    // leaves an empty piece here; a cut beyond it would make substr throw.
    reader.Feed(wire.substr(at));
    // The close comes before the last TakeBody, so body bytes still held by the reader have to
    // survive it. With a length of 5 and "hel" received, the close fails the reply but "hel" is
    // still expected.
    if (closed)
        reader.Close();
    outcome.body += reader.TakeBody();
    outcome.state = reader.GetState();
    outcome.hasHead = reader.HasHead();
    outcome.status = reader.GetStatus();
    for (const HttpField& field : reader.GetFields())
        outcome.fields += field.name + "=" + field.value + "\n";
    outcome.error = reader.GetError();
    return outcome;
}

// Checks that wire reads to the same outcome whole, cut at each point of
// cutPoints, and fed one byte at a time; answers the outcome read whole.
ReplyOutcome ReadReplyEveryWay(std::string_view wire, bool closed, const std::vector<std::size_t>& cutPoints)
{
    // With no cuts the loop in ReadReplyCut does not run and the wire goes in by a single Feed.
    // This outcome is the yardstick for the other splits; whether it is right is left to the
    // caller.
    const ReplyOutcome whole = ReadReplyCut(wire, {}, closed);
    // EXPECT rather than ASSERT: it reports each cut that differs instead of stopping at the
    // first, and ASSERT cannot be used in a function that returns a value.
    for (const std::size_t cut : cutPoints)
        EXPECT_EQ(ReadReplyCut(wire, {cut}, closed), whole) << "cut at " << cut;
    std::vector<std::size_t> everyByte;
    // Starts at 1 because a cut at 0 would only add an empty piece. For a wire of 3 bytes the cuts
    // are 1 and 2, giving three pieces of one byte. An empty or one-byte wire gets no cuts and is
    // read whole again.
    for (std::size_t i = 1; i < wire.size(); ++i)
        everyByte.push_back(i);
    EXPECT_EQ(ReadReplyCut(wire, everyByte, closed), whole) << "byte by byte";
    return whole;
}

// Gives the positions from 0 to wire.size(), both included, so 5 bytes give 6 cuts, the outer two
// making an empty first or last piece. Each cut reads the whole wire again, so the work grows with
// the square of its length; this suits short wires.
std::vector<std::size_t> EveryCutOf(std::string_view wire)
{
    std::vector<std::size_t> cuts;
    for (std::size_t i = 0; i <= wire.size(); ++i)
        cuts.push_back(i);
    return cuts;
}

struct ReplyRow {
    const char* name;
    // Held as a std::string so that it can contain a NUL. The NUL row passes its length of 11
    // explicitly: "X: a" is 4 bytes, then NUL, "b", two CR LF pairs and "x". Without the length
    // the literal would end at the NUL.
    std::string wire;
    bool closed;  // the connection closes after the bytes
    ReplyState state;
    int status;  // 0: no head read
    // Also checked for replies that fail: bytes given out before the fault was met are expected
    // here.
    std::string body;
    const char* error;
};

// Compares the splits with each other first, then the whole reading with the row, so a failure
// shows whether the split or the result itself is at fault.
void CheckReplyRows(const std::vector<ReplyRow>& rows)
{
    for (const ReplyRow& row : rows) {
        // Adds the row's name to the failures reported inside the loop, those of ReadReplyEveryWay
        // included.
        SCOPED_TRACE(row.name);
        const ReplyOutcome outcome = ReadReplyEveryWay(row.wire, row.closed, EveryCutOf(row.wire));
        EXPECT_EQ(outcome.state, row.state);
        // Can be derived from the status because 0 is never an accepted code: the reader refuses
        // those outside 100 to 599.
        EXPECT_EQ(outcome.hasHead, row.status != 0);
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_EQ(outcome.body, row.body);
        EXPECT_EQ(outcome.error, row.error);
    }
}

// Ends after the status line's CR LF, so rows append field lines and then an empty line. kOk +
// "\r\n" is already a whole head with no fields.
const std::string kOk = "HTTP/1.1 200 OK\r\n";
// Must stay below kOk: both are built at start-up in the order of their definitions. It ends with
// the head's empty line, so what a row appends starts at the first chunk size line.
const std::string kChunked = kOk + "Transfer-Encoding: chunked\r\n\r\n";

}  // namespace

TEST(HttpReplyReader, BodiesByLengthChunkedOrUpToTheClose)
{
    // The rows also fix which delimiter wins. A 304 is done at its head although it announces 10
    // bytes, and chunked beats a length of 2, giving "hello" and not "he". Numbers count by value:
    // 5, "005" and 5 agree, and a long run of zeros before "A" is a chunk of 10. In the extensions
    // row, chunks of 5 and 6 bytes make "hello world", the trailer is passed over, and "more" lies
    // beyond the reply.
    CheckReplyRows({
        {"length", kOk + "Content-Length: 5\r\n\r\nhello", false, ReplyState::Done, 200, "hello", ""},
        {"more than announced", kOk + "Content-Length: 3\r\n\r\nabcdef", false, ReplyState::Done, 200, "abc", ""},
        {"empty", kOk + "Content-Length: 0\r\n\r\nxyz", false, ReplyState::Done, 200, "", ""},
        {"length still coming", kOk + "Content-Length: 5\r\n\r\nhel", false, ReplyState::Body, 200, "hel", ""},
        {"one length again", kOk + "Content-Length: 5\r\ncontent-length: 005 , 5\r\n\r\nhello", false,
         ReplyState::Done, 200, "hello", ""},
        {"length with many zeros", kOk + "Content-Length: 0000000000000000000000002\r\n\r\nok", false,
         ReplyState::Done, 200, "ok", ""},
        {"chunked, extensions and trailer",
         kChunked + "5;a=1;b=\"x;\\\"y\"\r\nhello\r\n6 ; c ; d = e\r\n world\r\n0;last\r\nX-Sum: 1\r\nY:\r\n\r\nmore",
         false, ReplyState::Done, 200, "hello world", ""},
        {"chunk size in capitals with zeros", kChunked + "000000000000000000000A\r\n0123456789\r\n0\r\n\r\n", false,
         ReplyState::Done, 200, "0123456789", ""},
        {"chunked in any case, in a list", kOk + "Transfer-Encoding: , CHUNKED\r\n\r\n2\r\nok\r\n0\r\n\r\n", false,
         ReplyState::Done, 200, "ok", ""},
        {"chunked over a length", kOk + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         false, ReplyState::Done, 200, "hello", ""},
        {"chunked still coming", kChunked + "5\r\nhello\r\n", false, ReplyState::Body, 200, "hello", ""},
        {"up to the close", "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n<page/>", true, ReplyState::Done, 200,
         "<page/>", ""},
        {"up to a close not yet come", kOk + "\r\n<page/>", false, ReplyState::Body, 200, "<page/>", ""},
        {"empty up to the close", kOk + "\r\n", true, ReplyState::Done, 200, "", ""},
        {"interim answers first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: x\r\n\r\n" + kOk +
                                      "Content-Length: 3\r\n\r\nabc",
         false, ReplyState::Done, 200, "abc", ""},
        {"no reason", "HTTP/1.1 200 \r\nContent-Length: 2\r\n\r\nok", false, ReplyState::Done, 200, "ok", ""},
        {"no reason nor its space", "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok", false, ReplyState::Done, 200, "ok",
         ""},
        {"no body, whatever is announced", "HTTP/1.1 304 Not Modified\r\nContent-Length: 10\r\n\r\n", false,
         ReplyState::Done, 304, "", ""},
        {"not found with its page", "HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno", false, ReplyState::Done,
         404, "no", ""},
    });
}

// The length a reply announces, which the downloader holds against its
// size limit before the body comes: known once the head is read, and only
// for a body delimited by it.
TEST(HttpReplyReader, TheLengthAnnouncedIsKnownOnceTheHeadIsRead)
{
    const struct {
        const char* name;
        std::string wire;
        // Empty means that no length delimits the body, which is not the same as a length of 0.
        std::optional<std::uint64_t> length;
    } rows[] = {
        {"head still coming", kOk + "Content-Length: 5\r\n", std::nullopt},
        {"length", kOk + "Content-Length: 5\r\n\r\nhe", 5},
        {"eighteen digits", kOk + "Content-Length: 999999999999999999\r\n\r\n", 999999999999999999u},
        {"chunked over a length", kOk + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n", std::nullopt},
        {"up to the close", kOk + "\r\nabc", std::nullopt},
        {"no body, whatever is announced", "HTTP/1.1 304 Not Modified\r\nContent-Length: 10\r\n\r\n", std::nullopt},
        {"an interim answer's head", "HTTP/1.1 100 Continue\r\nContent-Length: 7\r\n\r\n", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Fed in one piece and never closed. The row that sends "he" of 5 bytes still expects 5:
        // the figure is the length announced, not what is left to come.
        CHttpReplyReader reader;
        reader.Feed(row.wire);
        EXPECT_EQ(reader.GetContentLength(), row.length);
    }
}

// What the downloader was seen to get wrong, and more of each kind: a reply
// that HTTP/1.1 does not allow is refused with a reason, never read as a
// guess at what was meant.
TEST(HttpReplyReader, RepliesHttpDoesNotAllowAreRefused)
{
    const char* const notStatus = "Not an HTTP/1.x status line";
    const char* const malformedLength = "Malformed Content-Length";
    const char* const otherCoding = "Transfer coding other than chunked (cannot be decoded)";
    const char* const folded = "Folded field line (obsolete line folding)";
    const char* const badChunkLine = "Malformed chunk size line";
    const char* const switching = "Switching Protocols, which was not asked for";
    // A whole and valid chunked body, so the transfer coding is the only fault in the rows that
    // use it. A reader that wrongly took such a coding for chunked would end in Done with "hello".
    const std::string hello = "5\r\nhello\r\n0\r\n\r\n";
    // The status shows how far the reader got: 0 when the head itself was refused or cut, the real
    // code when the head was whole and the fault came later. In "hello!" with a chunk size of 5,
    // the five bytes are given out before "!" is found where CR should be. Sizes are refused
    // before they could overflow 64 bits: 10 to the 18th as a length, 2 to the 60th as a chunk. A
    // close after a refusal keeps the first error, as the second 101 row shows.
    CheckReplyRows({
        // Lengths.
        {"two lengths", kOk + "Content-Length: 5\r\nContent-Length: 3\r\n\r\nhello", false, ReplyState::Failed, 200, "",
         "Conflicting Content-Length values"},
        {"two lengths in one line", kOk + "Content-Length: 5, 3\r\n\r\nhello", false, ReplyState::Failed, 200, "",
         "Conflicting Content-Length values"},
        {"length not a number", kOk + "Content-Length: 1x\r\n\r\nabc", false, ReplyState::Failed, 200, "",
         malformedLength},
        {"length signed", kOk + "Content-Length: +5\r\n\r\nhello", false, ReplyState::Failed, 200, "",
         malformedLength},
        {"length empty", kOk + "Content-Length:\r\n\r\nhello", false, ReplyState::Failed, 200, "", malformedLength},
        {"length in a list with a hole", kOk + "Content-Length: 5,\r\n\r\nhello", false, ReplyState::Failed, 200, "",
         malformedLength},
        {"length of two numbers", kOk + "Content-Length: 5 5\r\n\r\nhello", false, ReplyState::Failed, 200, "",
         malformedLength},
        {"length too large", kOk + "Content-Length: 1000000000000000000\r\n\r\n", false, ReplyState::Failed, 200, "",
         "Content-Length too large"},
        {"not found, length malformed", "HTTP/1.1 404 Not Found\r\nContent-Length: x\r\n\r\n", false,
         ReplyState::Failed, 404, "", malformedLength},
        // Folded and malformed field lines.
        {"folded line", kOk + "Content-Length: 5\r\nX-Note: a\r\n Content-Length: 3\r\n\r\nhello", false,
         ReplyState::Failed, 0, "", folded},
        {"blank before the first field", kOk + "\tContent-Length: 3\r\n\r\nabc", false, ReplyState::Failed, 0, "",
         folded},
        {"folded trailer line", kChunked + "2\r\nok\r\n0\r\nX: 1\r\n 2\r\n\r\n", false, ReplyState::Failed, 200, "ok",
         folded},
        {"blank before the colon", kOk + "Content-Length : 5\r\n\r\nhello", false, ReplyState::Failed, 0, "",
         "Malformed field line"},
        {"no colon", kOk + "Content-Length 5\r\n\r\nhello", false, ReplyState::Failed, 0, "", "Malformed field line"},
        {"no name", kOk + ": 5\r\n\r\nhello", false, ReplyState::Failed, 0, "", "Malformed field line"},
        {"line ended by LF alone", "HTTP/1.1 200 OK\nContent-Length: 1\n\nx", false, ReplyState::Failed, 0, "",
         "Line ended by LF without CR"},
        {"CR inside a field", kOk + "X: a\rb\r\nContent-Length: 1\r\n\r\nx", false, ReplyState::Failed, 0, "",
         "CR or NUL inside a line"},
        {"NUL inside a field", kOk + std::string("X: a\0b\r\n\r\nx", 11), false, ReplyState::Failed, 0, "",
         "CR or NUL inside a line"},
        // Status lines.
        {"status of four digits", "HTTP/1.1 2000 OK\r\nContent-Length: 5\r\n\r\nhello", false, ReplyState::Failed, 0,
         "", notStatus},
        {"status run into its reason", "HTTP/1.1 200OK\r\nContent-Length: 5\r\n\r\nhello", false, ReplyState::Failed,
         0, "", notStatus},
        {"not HTTP/1", "HTTP/9 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, ReplyState::Failed, 0, "",
         notStatus},
        {"not found in four digits", "HTTP/1.1 4040 Not Found\r\n\r\n", false, ReplyState::Failed, 0, "", notStatus},
        {"version of two digits", "HTTP/1.10 200 OK\r\n\r\n", false, ReplyState::Failed, 0, "", notStatus},
        {"name in small letters", "http/1.1 200 OK\r\n\r\n", false, ReplyState::Failed, 0, "", notStatus},
        {"two spaces", "HTTP/1.1  200 OK\r\n\r\n", false, ReplyState::Failed, 0, "", notStatus},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, ReplyState::Failed, 0, "", notStatus},
        {"status below 100", "HTTP/1.1 099 Odd\r\n\r\n", false, ReplyState::Failed, 0, "",
         "Status code outside 100 to 599"},
        {"status above 599", "HTTP/1.1 600 Odd\r\n\r\n", false, ReplyState::Failed, 0, "",
         "Status code outside 100 to 599"},
        {"interim answer malformed", "HTTP/1.1 100 Continue\r\n X: 1\r\n\r\n" + kOk + "\r\n", false,
         ReplyState::Failed, 0, "", folded},
        // No upgrade is asked for: what follows a switch is not HTTP, though
        // it may look like it.
        {"switching protocols", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\nConnection: Upgrade\r\n\r\n" +
                                    kOk + "Content-Length: 3\r\n\r\nabc",
         false, ReplyState::Failed, 101, "", switching},
        {"switching protocols after an interim answer",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 101 Switching Protocols\r\n\r\n\x81\x05hello", true,
         ReplyState::Failed, 101, "", switching},
        {"switching protocols cut in its head", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n", true,
         ReplyState::Failed, 0, "", "Connection closed before the head was whole"},
        // Transfer codings.
        {"a coding named like chunked", kOk + "Transfer-Encoding: notchunked\r\n\r\n" + hello, false,
         ReplyState::Failed, 200, "", otherCoding},
        {"compressed, then chunked", kOk + "Transfer-Encoding: gzip, chunked\r\n\r\n" + hello, false,
         ReplyState::Failed, 200, "", otherCoding},
        {"compressed in a field of its own", kOk + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                                 hello,
         false, ReplyState::Failed, 200, "", otherCoding},
        {"chunked, then compressed", kOk + "Transfer-Encoding: chunked, gzip\r\n\r\n" + hello, false,
         ReplyState::Failed, 200, "", otherCoding},
        {"chunked with a parameter", kOk + "Transfer-Encoding: chunked;q=1\r\n\r\n" + hello, false,
         ReplyState::Failed, 200, "", otherCoding},
        {"chunked twice", kOk + "Transfer-Encoding: chunked, chunked\r\n\r\n" + hello, false, ReplyState::Failed,
         200, "", "Chunked transfer coding applied twice"},
        {"no coding", kOk + "Transfer-Encoding: ,\r\nContent-Length: 5\r\n\r\nhello", false, ReplyState::Failed, 200,
         "", "Transfer-Encoding names no coding"},
        {"coded HTTP/1.0", "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + hello, false,
         ReplyState::Failed, 200, "", "Transfer-Encoding in an HTTP/1.0 reply"},
        // Chunks.
        {"chunk size not hex", kChunked + "zz\r\nhello\r\n0\r\n\r\n", false, ReplyState::Failed, 200, "",
         badChunkLine},
        {"chunk size empty", kChunked + "\r\nhello\r\n0\r\n\r\n", false, ReplyState::Failed, 200, "", badChunkLine},
        {"chunk size signed", kChunked + "-5\r\nhello\r\n0\r\n\r\n", false, ReplyState::Failed, 200, "",
         badChunkLine},
        {"chunk size then text", kChunked + "5 x\r\nhello\r\n0\r\n\r\n", false, ReplyState::Failed, 200, "",
         badChunkLine},
        {"extension without a name", kChunked + "5;\r\nhello\r\n0\r\n\r\n", false, ReplyState::Failed, 200, "",
         badChunkLine},
        {"extension without a value", kChunked + "5;a=\r\nhello\r\n0\r\n\r\n", false, ReplyState::Failed, 200, "",
         badChunkLine},
        {"extension quote unended", kChunked + "5;a=\"x\r\nhello\r\n0\r\n\r\n", false, ReplyState::Failed, 200, "",
         badChunkLine},
        {"chunk size too large", kChunked + "1000000000000000\r\nhello", false, ReplyState::Failed, 200, "",
         "Chunk size too large"},
        {"chunk longer than its size", kChunked + "5\r\nhello!\r\n0\r\n\r\n", false, ReplyState::Failed, 200, "hello",
         "Chunk data not followed by CR LF"},
        // Cut by the close.
        {"closed unanswered", "", true, ReplyState::Failed, 0, "", "Connection closed with no reply"},
        {"head cut", kOk + "Content-Len", true, ReplyState::Failed, 0, "",
         "Connection closed before the head was whole"},
        {"cut short of its length", kOk + "Content-Length: 5\r\n\r\nhel", true, ReplyState::Failed, 200, "hel",
         "Connection closed before the body was whole"},
        {"chunk cut", kChunked + "5\r\nhel", true, ReplyState::Failed, 200, "hel",
         "Connection closed before the body was whole"},
        {"last chunk missing", kChunked + "5\r\nhello\r\n", true, ReplyState::Failed, 200, "hello",
         "Connection closed before the body was whole"},
        {"trailer cut", kChunked + "0\r\nX: 1\r\n", true, ReplyState::Failed, 200, "",
         "Connection closed before the body was whole"},
    });
}

TEST(HttpReplyReader, TheFinalRepliesFieldsAreKeptInOrder)
{
    // X-Interim belongs to the 100 answer and must not show up among the final reply's fields.
    const ReplyOutcome outcome = ReadReplyCut(
        "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n" + kOk +
            "Content-Type:text/xml \r\nX-Empty:\r\nX-Tab:\t a b\t\r\nContent-Length: 0\r\n\r\n",
        {}, false);
    EXPECT_EQ(outcome.state, ReplyState::Done);
    // Blanks and tabs are trimmed at both ends of a value but kept inside it, so "\t a b\t"
    // becomes "a b". An empty value keeps its field.
    EXPECT_EQ(outcome.fields, "Content-Type=text/xml\nX-Empty=\nX-Tab=a b\nContent-Length=0\n");
    // A switch of protocols keeps its head's fields, though it is refused.
    EXPECT_EQ(ReadReplyCut("HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n", {}, false).fields,
              "Upgrade=h2c\n");
    // A head still coming, or refused, has none.
    EXPECT_EQ(ReadReplyCut(kOk + "Content-Length: 5\r\n", {}, false).fields, "");
    // The Content-Length line was already complete when the folded line was met, yet it is not
    // reported: fields appear only with an accepted head.
    EXPECT_EQ(ReadReplyCut(kOk + "Content-Length: 5\r\n x\r\n\r\n", {}, false).fields, "");
}

// The limits hold at the same byte whatever the pieces: a head, a trailer
// or a chunk size line of the limit's length is read, one byte more is not.
TEST(HttpReplyReader, LimitsDoNotDependOnHowTheBytesAreSplit)
{
    // A reply whose head (or trailer, or first chunk size line) takes exactly
    // size bytes, its last CR LF included.
    const auto headOf = [](std::size_t size) {
        // The start is 43 bytes long (17, 19 and 7) and the two closing CR LF pairs take 4, so a
        // head of 65536 bytes gets 65489 letters of padding. A size below 47 would wrap round.
        const std::string start = kOk + "Content-Length: 2\r\nX-Pad: ";
        return start + std::string(size - start.size() - 4, 'p') + "\r\n\r\nok";
    };
    const auto trailerOf = [](std::size_t size) {
        // The 11 bytes are "X-Pad: " (7) and the two CR LF pairs (4). The "0" line before them is
        // a chunk size line and does not count towards the trailer.
        return kChunked + "2\r\nok\r\n0\r\nX-Pad: " + std::string(size - 11, 'p') + "\r\n\r\n";
    };
    const auto chunkLineOf = [](std::size_t size) {
        // The 6 bytes are "2;x=" and the line's CR LF, so a line of 1024 bytes has an extension
        // value of 1018 letters. Its length therefore comes from the extension, while the chunk
        // stays 2 bytes long.
        return kChunked + "2;x=" + std::string(size - 6, 'p') + "\r\nok\r\n0\r\n\r\n";
    };
    struct Row {
        const char* name;
        std::string wire;
        ReplyState state;
        const char* body;
        const char* error;
    };
    // The sizes follow the reader's constants, but the messages expected below hold 65536 and 1024
    // as plain text and do not.
    const std::size_t head = CHttpReplyReader::kHeadLimitBytes;
    const std::size_t line = CHttpReplyReader::kChunkLineLimitBytes;
    // In the interim row, 34 is the status line (23), "X-Pad: " (7) and the two CR LF pairs (4),
    // so both heads are exactly at the limit: the count must start afresh for each head. A trailer
    // that is too long fails after "ok" was given out, a chunk size line that is too long before
    // any body.
    const Row rows[] = {
        {"head at the limit", headOf(head), ReplyState::Done, "ok", ""},
        {"head over the limit", headOf(head + 1), ReplyState::Failed, "", "Header section longer than 65536 bytes"},
        {"interim head and head at the limit", "HTTP/1.1 100 Continue\r\nX-Pad: " + std::string(head - 34, 'p') +
                                                   "\r\n\r\n" + headOf(head),
         ReplyState::Done, "ok", ""},
        {"trailer at the limit", trailerOf(head), ReplyState::Done, "ok", ""},
        {"trailer over the limit", trailerOf(head + 1), ReplyState::Failed, "ok",
         "Trailer section longer than 65536 bytes"},
        {"chunk size line at the limit", chunkLineOf(line), ReplyState::Done, "ok", ""},
        {"chunk size line over the limit", chunkLineOf(line + 1), ReplyState::Failed, "",
         "Chunk size line longer than 1024 bytes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every cut near the ends of the head and of the whole, a spread of
        // them between.
        std::vector<std::size_t> cuts;
        // Steps by 1 in the first 64 bytes and once fewer than 1200 remain, by 257 between. A long
        // step starts with at least 1200 bytes left and so leaves at least 943: it cannot jump
        // over the end, and the last stretch is cut at each byte.
        for (std::size_t i = 0; i <= row.wire.size(); i += i < 64 || row.wire.size() - i < 1200 ? 1 : 257)
            cuts.push_back(i);
        // Never closed, so the state has to follow from the bytes alone.
        const ReplyOutcome outcome = ReadReplyEveryWay(row.wire, false, cuts);
        EXPECT_EQ(outcome.state, row.state);
        EXPECT_EQ(outcome.error, row.error);
        EXPECT_EQ(outcome.body, row.body);
    }
}
