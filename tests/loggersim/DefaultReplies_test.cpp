// The simulated logger's own answers, handler by handler.

#include "loggersim/DefaultReplies.h"
#include "loggersim/LoggerModel.h"

#include "loggersim/MessageCodes.h"

#include <gtest/gtest.h>

#include <optional>

namespace loggersim {
namespace {

using namespace loggersim;  // TSM_ codes

class DefaultReplies : public ::testing::Test {
protected:
    Reply Ask(std::uint16_t code, const Bytes& payload = {}, bool bigEndian = true)
    {
        ReceivedRequest request;
        request.word = request.code = code;
        request.payload = payload;
        ReplyContext context{model, bigEndian};
        return table.at(code)(request, context);
    }

    Bytes Answer(std::uint16_t code, const Bytes& payload = {}, bool bigEndian = true)
    {
        const Reply reply = Ask(code, payload, bigEndian);
        EXPECT_EQ(reply.kind, Reply::Kind::Data) << "code " << code;
        return reply.payload;
    }

    static Bytes Cat(std::initializer_list<Bytes> parts)
    {
        Bytes out;
        for (const Bytes& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }

    const std::map<std::uint16_t, ReplyHandler> table = DefaultReplyTable();
    LoggerModel model;
};

TEST_F(DefaultReplies, StateRecordCarriesVersionRunStateAndClock)
{
    model.state.version = 0x01020304;
    model.state.bytes[0] = 0xAB;
    ASSERT_TRUE(Answer(TSM_TIMESET, {0x5A, 0, 0, 1}).empty());
    ASSERT_TRUE(Answer(TSM_RUN, {0, 1}).empty());

    const Bytes be = Answer(TSM_STATEGET);
    ASSERT_EQ(be.size(), 120u);
    EXPECT_EQ(be[0], 0xAB) << "bytes not modelled go as set";
    EXPECT_EQ(Bytes(be.begin() + 44, be.begin() + 60),
              (Bytes{1, 2, 3, 4, 0x80, 0, 0, 0, 0x5A, 0, 0, 1, 0, 0, 0, 0}));

    const Bytes le = Answer(TSM_STATEGET, {}, false);
    EXPECT_EQ(Bytes(le.begin() + 44, le.begin() + 48), (Bytes{4, 3, 2, 1}));

    ASSERT_TRUE(Answer(TSM_RUN, {0, 0}).empty());
    EXPECT_EQ(model.state.status, 0u);
}

TEST_F(DefaultReplies, RunControlAsksAgainRefusesAndKeepsTheClockWhileRunning)
{
    model.runBusyReplies = 2;
    model.runAnswersWord = true;
    EXPECT_EQ(Answer(TSM_RUN, {0, 1}), (Bytes{0, 1}));
    EXPECT_EQ(Answer(TSM_RUN, {0, 1}), (Bytes{0, 1}));
    EXPECT_EQ(model.state.status, 0u) << "an 'ask again' answer changes nothing";
    EXPECT_EQ(Answer(TSM_RUN, {0, 1}), (Bytes{0, 2}));
    EXPECT_EQ(model.state.status, LoggerStateRecord::kEnabledBit);
    EXPECT_EQ(model.runRequests, (std::vector<std::uint16_t>{1, 1, 1}));

    const Reply clock = Ask(TSM_TIMESET, {0, 0, 0, 9});
    EXPECT_EQ(clock.kind, Reply::Kind::Error);
    EXPECT_EQ(clock.errorCode, kErrorClockWhileRunning);
    EXPECT_EQ(model.state.clock, 0u);

    EXPECT_EQ(Answer(TSM_RUN, {0, 0}), (Bytes{0, 2}));
    model.logMemoryFull = true;
    const Reply full = Ask(TSM_RUN, {0, 1});
    EXPECT_EQ(full.kind, Reply::Kind::Error);
    EXPECT_EQ(full.errorCode, kErrorLogMemoryFull);
    EXPECT_EQ(model.state.status, 0u);
}

TEST_F(DefaultReplies, SmallMessagesAnswerAsTheLoggerDoes)
{
    struct Case {
        std::uint16_t code;
        Bytes request;
        Bytes reply;
    };
    const std::vector<Case> cases = {
        {TSM_PING, {'C', 'o', 'n', 0}, {'C', 'o', 'n', 0}},
        {TSM_PWSTATUS, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {TSM_PASSWD, Bytes(72, 'u'), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {TSM_OOBS, {0, 1}, {0, 1}},
        {TSM_RTSTREAMREQ, {0, 1}, {0, 1}},  // not empty: the connect sequence passes over empty replies
        {TSM_BRATE, {0x96, 0x00}, {0x96, 0x00}},
        {TSM_NETINIT, {}, {}},
        {TSM_ERASEALL, {}, {}},
        {TSM_FLASHINIT, {0, 0, 0, 1, 0, 0, 0, 2}, {0, 0}},  // not empty: the reflash passes over empty replies
        {TSM_FLASHEXEC, {0, 0, 0, 1, 0, 0, 0, 2}, {0, 0}},
        {TSM_FLASHVERIFY, {}, {0, 0}},
        {TSM_BASECFG, {}, {0, 0}},
        {TSM_TBENUM, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Answer(c.code, c.request), c.reply) << "code " << c.code;
    EXPECT_TRUE(model.streaming);
    EXPECT_EQ(model.lastLogin, Bytes(72, 'u'));
    EXPECT_EQ(model.flashInitWords, (std::array<std::uint32_t, 2>{1, 2}));
    EXPECT_EQ(model.flashExecCount, 1);
}

// The stream login: a challenge for the tick, then the verdict on the
// answer, as scripted; the ticks and answers are kept.
TEST_F(DefaultReplies, StreamLoginChallengesThenJudgesTheAnswer)
{
    model.streamLogin.challenge = 0x31323334u;
    const std::uint32_t expected = StreamLoginExpected(0x01020304u, 0x31323334u);
    const auto word = [](std::uint32_t v) {
        return Bytes{std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
    };
    const auto request = [&](std::uint16_t mode, std::uint32_t value) {
        return Cat({{0, std::uint8_t(mode)}, word(value)});
    };
    EXPECT_EQ(Answer(TSM_HTTPASS, request(0, 0x01020304u)), Cat({{0, 0}, word(0x31323334u)}));
    EXPECT_EQ(Answer(TSM_HTTPASS, request(1, 0xAAAAAAAAu)), Cat({{0, 1}, word(expected)}));
    EXPECT_EQ(Answer(TSM_HTTPASS, request(0, 0x04030201u), false), (Bytes{0, 0, 0x34, 0x33, 0x32, 0x31}));

    struct Case {
        StreamLogin::Verdict verdict;
        Reply::Kind kind;
        Bytes payload;
    };
    const Case cases[] = {
        {StreamLogin::Verdict::Expected, Reply::Kind::Data, Cat({{0, 1}, word(StreamLoginExpected(7, 0x31323334u))})},
        {StreamLogin::Verdict::OtherValue, Reply::Kind::Data, Cat({{0, 1}, word(~StreamLoginExpected(7, 0x31323334u))})},
        {StreamLogin::Verdict::OtherResult, Reply::Kind::Data, Cat({{0, 2}, word(StreamLoginExpected(7, 0x31323334u))})},
        {StreamLogin::Verdict::Short, Reply::Kind::Data, {0, 1}},
        {StreamLogin::Verdict::Silent, Reply::Kind::Silent, {}},
    };
    for (const Case& c : cases) {
        model.streamLogin.verdict = c.verdict;
        Answer(TSM_HTTPASS, request(0, 7));
        const Reply reply = Ask(TSM_HTTPASS, request(1, 5));
        EXPECT_EQ(reply.kind, c.kind) << int(c.verdict);
        EXPECT_EQ(reply.payload, c.payload) << int(c.verdict);
    }
    model.streamLogin.verdict = StreamLogin::Verdict::Error;
    EXPECT_EQ(Ask(TSM_HTTPASS, request(1, 5)).kind, Reply::Kind::Error);
    EXPECT_EQ(Ask(TSM_HTTPASS, {0, 0, 1}).kind, Reply::Kind::Error) << "too short";
    EXPECT_EQ(model.streamLogin.ticks, (std::vector<std::uint32_t>{0x01020304u, 0x01020304u, 7, 7, 7, 7, 7}));
    EXPECT_EQ(model.streamLogin.answers.size(), 7u);
    EXPECT_EQ(model.streamLogin.answers.front(), 0xAAAAAAAAu);
}

TEST_F(DefaultReplies, ConfigurationItemsGoInWireOrderAfterTheirNumber)
{
    model.SetConfigU16(7, 0x1234);  // HTTP port field; the TCP port stays 4660
    EXPECT_EQ(Answer(TSM_CFGET, {0, 7}), (Bytes{0, 7, 0x12, 0x34, 0x12, 0x34}));
    EXPECT_EQ(Answer(TSM_CFGET, {7, 0}, false), (Bytes{7, 0, 0x34, 0x12, 0x34, 0x12}));
    EXPECT_EQ(Answer(TSM_CFGET, {0, 4}), (Bytes{0, 4})) << "an item without a value";
    EXPECT_EQ(Answer(TSM_CFGET, {0, 13}).size(), 2u + 46u);

    const Bytes modbus = Answer(TSM_CFGET, {0, 42});
    ASSERT_EQ(modbus.size(), 104u);
    EXPECT_EQ(Bytes(modbus.begin(), modbus.begin() + 6), (Bytes{0, 42, 0, 1, 0x01, 0xF6}));
    EXPECT_EQ(Bytes(modbus.begin() + 102, modbus.end()), (Bytes{0, 4}));

    // Written in wire order, kept in host order, read back as written.
    EXPECT_EQ(Answer(TSM_CFSET, {0, 7, 0x1F, 0x90, 0x00, 0x16}), (Bytes{0, 7}));
    EXPECT_EQ(model.ConfigU16(7, 0), 8080);
    EXPECT_EQ(model.ConfigU16(7, 2), 22);
    EXPECT_EQ(Answer(TSM_CFGET, {0, 7}), (Bytes{0, 7, 0x1F, 0x90, 0x00, 0x16}));

    model.SetConfigText(17, "Tank farm");
    EXPECT_EQ(Answer(TSM_CFGET, {0, 17}).size(), 48u) << "the text keeps its field";

    const Bytes listed = Answer(TSM_CFENUM);
    ASSERT_EQ(listed.size(), 43u);
    EXPECT_EQ(listed.front(), 0);
    EXPECT_EQ(listed.back(), 42);
}

TEST_F(DefaultReplies, NetImageGoesUpAndComesBackInBlocks)
{
    const Bytes first(1014, 0x11);
    const Bytes second(500, 0x22);
    EXPECT_EQ(Answer(TSM_NETSET, Cat({{0, 0, 0, 0}, first})), (Bytes{0, 0, 0x03, 0xF6}));
    EXPECT_EQ(Answer(TSM_NETSET, Cat({{0, 0, 0x03, 0xF6}, second})), (Bytes{0, 0, 0x05, 0xEA}));
    EXPECT_EQ(Answer(TSM_NETSET, {0, 0, 0x05, 0xEA}), (Bytes{0, 0, 0x05, 0xEA})) << "the closing empty block";
    EXPECT_EQ(model.netImage, Cat({first, second}));

    EXPECT_EQ(Answer(TSM_NETPARM), (Bytes{0, 4, 0, 0, 0x05, 0xEA}));
    const Bytes block1 = Answer(TSM_NETGET, {0, 0, 0, 0});
    ASSERT_EQ(block1.size(), 4u + 1000u);
    EXPECT_EQ(Bytes(block1.begin(), block1.begin() + 4), (Bytes{0, 0, 0x03, 0xE8}));
    const Bytes block2 = Answer(TSM_NETGET, {0, 0, 0x03, 0xE8});
    ASSERT_EQ(block2.size(), 4u + 514u);
    EXPECT_EQ(Bytes(block2.begin(), block2.begin() + 4), (Bytes{0, 0, 0, 0})) << "the last block";
    EXPECT_EQ(block2.back(), 0x22);

    model.netImage.clear();
    EXPECT_EQ(Answer(TSM_NETPARM), (Bytes{0, 0, 0, 0, 0, 0})) << "no net";
}

TEST_F(DefaultReplies, SessionsAreListedPageByPage)
{
    model.sessions.push_back({"S0000001", 100, 200, 0, 0x0001, {{"HEADER", 100, Bytes(10), ""}}, {}});
    model.sessions.push_back({"S0000002", 300, 0, 0, 0x0000, {}, {}});
    model.listRecordsPerReply = 1;

    model.state.version = 0x01030000;  // firmware 3: 26-byte records
    const Bytes page1 = Answer(TSM_LISTSESSIONS, Bytes(8, 0));
    ASSERT_EQ(page1.size(), 8u + 26u);
    const Bytes key(page1.begin(), page1.begin() + 8);
    EXPECT_EQ(key, (Bytes{1, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Bytes(page1.begin() + 8, page1.end()),
              (Bytes{'S', '0', '0', '0', '0', '0', '0', '1', 0, 0, 0, 100, 0, 0, 0, 200, 0, 0, 0, 10, 0, 0, 0, 0, 0, 1}));
    const Bytes page2 = Answer(TSM_LISTSESSIONS, key);
    ASSERT_EQ(page2.size(), 8u + 26u);
    EXPECT_EQ(Bytes(page2.begin(), page2.begin() + 8), Bytes(8, 0)) << "no more sessions";
    EXPECT_EQ(page2[8 + 7], '2');

    model.state.version = 0x01020000;  // firmware 2: 18-byte records
    model.listRecordsPerReply = 0;
    EXPECT_EQ(Answer(TSM_LISTSESSIONS, Bytes(8, 0)).size(), 8u + 2 * 18u);
}

TEST_F(DefaultReplies, FilesOfASessionAreListedAndFetched)
{
    LoggedSession s{"ABCDEFGH", 1, 0, 0, 0, {}, {}};
    s.files = {{"HEADER", 1, Bytes(3, 'h'), ""}, {"0000ABCD.TSD", 2, {1, 2, 3, 4, 5, 6}, ""}};
    s.specialFiles = {{"0000ABCE.TSD", 3, Bytes(2), "Histogram 1"}};
    model.sessions.push_back(s);

    const Bytes listed = Answer(TSM_LISTSEQUENTIAL, Cat({Bytes(8, 0), {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}}));
    ASSERT_EQ(listed.size(), 8u + 2 * 20u);
    EXPECT_EQ(Bytes(listed.begin() + 28, listed.end()),
              (Bytes{'0', '0', '0', '0', 'A', 'B', 'C', 'D', '.', 'T', 'S', 'D', 0, 0, 0, 2, 0, 0, 0, 6}));
    const Bytes special = Answer(TSM_LISTSPECIALICON, Cat({Bytes(8, 0), {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}}));
    ASSERT_EQ(special.size(), 8u + 42u);
    EXPECT_EQ(WireReader(special, true).Text(28, 22), "Histogram 1");

    const Reply unknown = Ask(TSM_LISTSEQUENTIAL, Cat({Bytes(8, 0), Bytes(8, 'Z')}));
    EXPECT_EQ(unknown.kind, Reply::Kind::Error);
    EXPECT_EQ(unknown.errorCode, kErrorNotFound);

    // Offset, session name, file name (matched without regard to case).
    model.fileBlockLength = 4;
    const Bytes names = Cat({{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, WireWriter(true).Text("0000abcd.tsd", 12).Take()});
    EXPECT_EQ(Answer(TSM_FILEGET, Cat({{0, 0, 0, 0}, names})), (Bytes{0, 0, 0, 4, 1, 2, 3, 4}));
    EXPECT_EQ(Answer(TSM_FILEGET, Cat({{0, 0, 0, 4}, names})), (Bytes{0, 0, 0, 0, 5, 6}));

    EXPECT_EQ(Answer(TSM_ERASESESSION, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}), Bytes{});
    EXPECT_TRUE(model.sessions.empty());
}

TEST_F(DefaultReplies, FilesByPathAreFoundWithoutRegardToCase)
{
    model.files["/custom/page.xml"] = Bytes{'<', 'x', '/', '>'};
    EXPECT_EQ(Answer(TSM_FULLPATHFILEGET, Cat({{0, 0, 0, 0}, WireWriter(true).Text("/CUSTOM/Page.xml", 17).Take()})),
              (Bytes{0, 0, 0, 0, '<', 'x', '/', '>'}));
    EXPECT_EQ(Answer(TSM_FILESIZEGET, WireWriter(true).Raw("/custom/page.xml").Take()), (Bytes{0, 0, 0, 4}));
    EXPECT_EQ(Ask(TSM_FILESIZEGET, WireWriter(true).Raw("/custom/none.xml").Take()).errorCode, kErrorNotFound);
    model.currentDataFile = "0000ABCD.TSD";
    EXPECT_EQ(Answer(TSM_LOGCURRENTDATA), WireWriter(true).Raw("0000ABCD.TSD").Take());
}

TEST_F(DefaultReplies, TheWebBundleIsVerifiedByLengthAndCrc32)
{
    const Bytes image = {1, 2, 3, 4, 5};
    EXPECT_EQ(Answer(TSM_VFSINIT, Cat({{0, 1}, WireWriter(true).Raw("ACCESS!!").Take()})), Bytes{});
    EXPECT_EQ(Answer(TSM_VFSDATA, {0, 1, 0, 0, 0, 0, 1, 2, 3, 4}), Bytes{});
    EXPECT_EQ(Answer(TSM_VFSDATA, {0, 1, 0, 0, 0, 4, 5, 0}), Bytes{}) << "the odd last block with its pad byte";
    const Bytes verify = WireWriter(true).U16(1).U32(5).U32(Crc32(image)).Take();
    EXPECT_EQ(Ask(TSM_VFSVERIFY, verify).kind, Reply::Kind::Data);
    EXPECT_EQ(model.vfsImage, image);
    EXPECT_EQ(model.vfsVerified, true);
    EXPECT_EQ(model.vfsAccess, WireWriter(true).Raw("ACCESS!!").Take());

    const Reply bad = Ask(TSM_VFSVERIFY, WireWriter(true).U16(1).U32(5).U32(Crc32(image) ^ 1).Take());
    EXPECT_EQ(bad.kind, Reply::Kind::Error);
    EXPECT_EQ(bad.errorCode, kErrorVerifyFailed);
    EXPECT_EQ(model.vfsVerified, false);
}

TEST_F(DefaultReplies, AVerifiedWebBundleIsServedUnderCustom)
{
    // One file "/a.xml" holding "hi": D = 18 * 3 = 54, T = 2.
    Bytes bundle = WireWriter(true).U32(4).U32(56).U16(0).U32(54).U32(2).U32(0).U32(63).U16(2).U32(0).U32(0).U32(0).Take();
    bundle.resize(bundle.size() + 18);
    for (const char c : std::string("hi/a.xml"))
        bundle.push_back(static_cast<std::uint8_t>(c));
    bundle.insert(bundle.end(), {0, 0});
    model.files["/CUSTOM/A.XML"] = Bytes{'o', 'l', 'd'};
    EXPECT_EQ(Answer(TSM_VFSINIT, Cat({{0, 1}, WireWriter(true).Raw("ACCESS!!").Take()})), Bytes{});
    EXPECT_EQ(Answer(TSM_VFSDATA, Cat({{0, 1, 0, 0, 0, 0}, bundle})), Bytes{});
    const Bytes verify = WireWriter(true).U16(1).U32(static_cast<std::uint32_t>(bundle.size())).U32(Crc32(bundle)).Take();
    EXPECT_EQ(Ask(TSM_VFSVERIFY, verify).kind, Reply::Kind::Data);
    EXPECT_EQ(model.files, (std::map<std::string, Bytes>{{"/custom/a.xml", Bytes{'h', 'i'}}}));

    // A directory that points past the bundle serves nothing.
    Bytes broken = bundle;
    broken[14] = 0x7F;  // the file's length
    EXPECT_FALSE(model.ServeWebBundle(broken));
    EXPECT_EQ(model.files.size(), 1u);
}

TEST_F(DefaultReplies, ThePageListIsReadAsItsBytesGiveIt)
{
    EXPECT_TRUE(model.PageListEntries().empty());
    const std::string list = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<WebtallyPageList>\r\n"
                             "<PageListEntry>/K\xFC" "che.xml</PageListEntry>\r\n"
                             "<ImageListEntry>/\x80.gif</ImageListEntry>\r\n"
                             "</WebtallyPageList>\r\n<Checksum>001</Checksum>\r\n";
    model.files["/CUSTOM/PageList.xml"] = Bytes(list.begin(), list.end());
    EXPECT_EQ(model.PageListEntries(),
              (std::vector<PageListEntry>{{true, "/K\xFC" "che.xml"}, {false, "/\x80.gif"}}));
}

TEST_F(DefaultReplies, FirmwareBlocksLandAtTheirAddresses)
{
    Answer(TSM_FLASHINIT, Bytes(8));
    EXPECT_EQ(Answer(TSM_FLASHDATA, {0, 0, 0, 2, 0xC, 0xD}), (Bytes{0, 0}));
    EXPECT_EQ(Answer(TSM_FLASHDATA, {0, 0, 0, 0, 0xA, 0xB}), (Bytes{0, 0}));
    EXPECT_EQ(model.flashImage, (Bytes{0xA, 0xB, 0xC, 0xD}));
    EXPECT_EQ(Ask(TSM_FLASHDATA, {0, 0}).kind, Reply::Kind::Error) << "no address";
}

TEST_F(DefaultReplies, ModuleStatusComesMostSignificantByteFirst)
{
    model.moduleStatus[3] = 0x0102;
    EXPECT_EQ(Answer(TSM_TBTRAN, {3, 17, 0, 0}, false), (Bytes{3, 17, 0x01, 0x02}));
    std::array<std::uint8_t, 42> record{};
    record[1] = 3;
    model.modules.push_back(record);
    EXPECT_EQ(Answer(TSM_TBENUM).size(), 42u);
}

// A wireless module answers its node enumeration with the node's record,
// its wake-up request and its pings with the echo alone, and keeps every
// transaction; a module of another kind answers with its status as before.
TEST_F(DefaultReplies, WirelessModulesAnswerTheirMeshOperations)
{
    model.AddModule(4, 2, {1, 0, 0}, 1, "Mesh");
    model.AddModule(6, 0, {1, 0, 0}, 2, "Inputs", 0x0304);
    Bytes record(51, 0);
    record[0] = 2;
    record[30] = 'N';
    model.SetMeshNode(4, record);
    const struct {
        Bytes request;
        std::optional<Bytes> answer;  // none: no answer at all
    } cases[] = {
        {{4, 18, 2, 0, 0, 0}, Cat({{4, 18}, record})},
        {{4, 18, 1, 0, 0, 0}, std::nullopt},
        {{4, 18, 0, 3, 0, 0}, Bytes{4, 18}},
        {{4, 18, 2, 5, 0, 0}, std::nullopt},
        {{4, 21, 0xFF, 0, 0x13, 0xA2, 0, 0x40, 0x53, 0x88, 0xF2, 1, 0, 0}, Bytes{4, 21}},
        {{4, 17, 0, 0}, Bytes{4, 17, 0, 0}},
        {{6, 18, 2, 0, 0, 0}, Bytes{6, 18, 0x03, 0x04}},
    };
    std::vector<Bytes> kept;
    for (const auto& c : cases) {
        const Reply reply = Ask(TSM_TBTRAN, c.request);
        kept.push_back(c.request);
        if (!c.answer) {
            EXPECT_EQ(reply.kind, Reply::Kind::Silent);
            continue;
        }
        EXPECT_EQ(reply.kind, Reply::Kind::Data);
        EXPECT_EQ(reply.payload, *c.answer);
    }
    EXPECT_EQ(model.moduleTransactions, kept);
}

TEST_F(DefaultReplies, ModulesAreAddedWithTheirRecordAndTheBusSwitchedOn)
{
    model.AddModule(5, 0, {1, 2, 3}, 0x11223344, "Tank inputs", 0x00A0);
    ASSERT_EQ(model.modules.size(), 1u);
    const ModuleRecord& r = model.modules[0];
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 14), (Bytes{0, 5, 0, 1, 2, 3, 0x11, 0x22, 0x33, 0x44, 'T', 'a', 'n', 'k'}));
    EXPECT_EQ(model.moduleStatus[5], 0x00A0);
    EXPECT_EQ(model.ConfigU16(2), 257) << "the programs poll the bus only for model word 257 to 259";
}

// A login field: the Base64 text, zero-filled to 24 bytes.
Bytes LoginField(const std::string& base64)
{
    Bytes field(24, 0);
    std::copy(base64.begin(), base64.end(), field.begin());
    return field;
}

TEST_F(DefaultReplies, LoginsAreCheckedAgainstTheUsersAndChangePasswords)
{
    model.users = {{"admin", "secret", 0x80010000u, 7}};
    const Bytes admin = LoginField("YWRtaW4=");       // "admin"
    const Bytes secret = LoginField("c2VjcmV0");      // "secret"
    const Bytes wrong = LoginField("d3Jvbmc=");       // "wrong"
    const Bytes none(24, 0);

    EXPECT_EQ(Answer(TSM_PASSWD, Cat({admin, secret, none})), (Bytes{0x80, 1, 0, 0, 0, 0, 0, 7}));
    const Reply refused = Ask(TSM_PASSWD, Cat({admin, wrong, none}));
    EXPECT_EQ(refused.kind, Reply::Kind::Error);
    EXPECT_EQ(refused.errorCode, kErrorNotAuthenticated);

    // A change names the current password, then the new one.
    EXPECT_EQ(Ask(TSM_PASSWD, Cat({admin, secret, wrong})).kind, Reply::Kind::Data);
    EXPECT_EQ(model.users[0].password, "wrong");
    EXPECT_EQ(Ask(TSM_PASSWD, Cat({admin, secret, none})).kind, Reply::Kind::Error);
    EXPECT_EQ(model.loginCount, 4);
}

TEST_F(DefaultReplies, ALoggerWithoutPasswordsRefusesThePasswordStatus)
{
    model.passwordCapability = false;
    const Reply reply = Ask(TSM_PWSTATUS);
    EXPECT_EQ(reply.kind, Reply::Kind::Error);
    EXPECT_EQ(reply.errorCode, kErrorNoPasswords);
}

TEST_F(DefaultReplies, TheNetsProbesAndRemoteIconsComeInParts)
{
    model.probes = {{0x0102, "Flow", "l/s", 3, 2, 100, 0x3FC00000}, {7, "Pump", "", 0, 0, 0, 1},
                    {8, "Count", "n", 0, 1, 5, 0xFFFFFFFD}};
    model.probePartSize = 2;
    const Bytes first = Answer(TSM_RTTID, {0, 0, 0, 0});
    ASSERT_EQ(first.size(), 8u + 2 * 36);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 8), (Bytes{0, 0, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(first.begin() + 8, first.begin() + 14), (Bytes{0x01, 0x02, 'F', 'l', 'o', 'w'}));
    EXPECT_EQ(first[8 + 34], 3);
    EXPECT_EQ(first[8 + 35], 2);
    const Bytes last = Answer(TSM_RTGET, {0, 0, 0, 2});
    EXPECT_EQ(last, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFD}));
    EXPECT_EQ(Ask(TSM_RTTID, {0, 0, 0, 9}).kind, Reply::Kind::Error);

    model.remoteIcons = {{0x0A0B, false, 0x3FC00000, "Setpoint"}, {3, true, 1, "Pump"}};
    model.remoteIconPartSize = 1;
    const Bytes icons = Answer(TSM_ICPMSG, {0x01, 0x04, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(icons.size(), 8u + 34);
    EXPECT_EQ(Bytes(icons.begin(), icons.begin() + 20),
              (Bytes{0x01, 0x04, 0, 0, 0, 0, 0, 1, 0x0A, 0x0B, 0, 1, 0, 0, 0, 0, 0x3F, 0xC0, 0, 0}));
    const Bytes next = Answer(TSM_ICPMSG, {0x01, 0x04, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(Bytes(next.begin() + 4, next.begin() + 12), (Bytes{0, 0, 0, 0, 0, 3, 0, 0}));
    // A switch's state in the first byte of its value field.
    EXPECT_EQ(Bytes(next.begin() + 16, next.begin() + 20), (Bytes{1, 0, 0, 0}));

    EXPECT_EQ(Answer(TSM_ICONMSG, {0x01, 0x04, 0, 3, 0, 1, 0, 0, 0, 0}), (Bytes{0x01, 0x04, 0, 3, 0, 0}));
    EXPECT_EQ(Answer(TSM_ICONMSG, {0x01, 0x04, 0x0A, 0x0B, 0, 1, 0x40, 0, 0, 0}), (Bytes{0x01, 0x04, 0x0A, 0x0B, 0, 0}));
    EXPECT_EQ(model.remoteIcons[1].value, 0u);
    EXPECT_EQ(model.remoteIcons[0].value, 0x40000000u);
    EXPECT_EQ(model.iconMessages.size(), 2u);
    EXPECT_EQ(Ask(TSM_ICONMSG, {0x01, 0x04, 0, 9, 0, 1, 0, 0, 0, 0}).kind, Reply::Kind::Error);
}

TEST_F(DefaultReplies, ModulesAnswerTheirOwnTransactions)
{
    model.AddModule(4, 0, {1, 5, 2}, 0x80000001u, "Tank", 0x0102);
    model.SetModuleCalibration(4, 0x11223344u, 0xFFFFFFFFu, "Bench");

    const Bytes identity = Answer(TSM_TBTRAN, {4, 0, 0});
    ASSERT_EQ(identity.size(), 42u);
    EXPECT_EQ(Bytes(identity.begin(), identity.begin() + 10), (Bytes{4, 0, 0, 1, 5, 2, 0x80, 0, 0, 1}));
    EXPECT_EQ(identity[10], 'T');

    const Bytes calibration = Answer(TSM_TBTRAN, {4, 28, 0, 0});
    ASSERT_EQ(calibration.size(), 34u);
    EXPECT_EQ(Bytes(calibration.begin(), calibration.begin() + 10), (Bytes{4, 28, 0x44, 0x33, 0x22, 0x11, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(calibration[10], 'B');

    // Serial number and name are kept and echoed.
    EXPECT_EQ(Answer(TSM_TBTRAN, {4, 6, 0xEE, 0x6B, 0x28, 0x00, 0}), (Bytes{4, 6}));
    EXPECT_EQ(Answer(TSM_TBTRAN, {4, 7, 'P', 'u', 'm', 'p', 0, 0}), (Bytes{4, 7}));
    const ModuleRecord& record = *model.FindModule(4);
    EXPECT_EQ(Bytes(record.begin() + 6, record.begin() + 15), (Bytes{0xEE, 0x6B, 0x28, 0x00, 'P', 'u', 'm', 'p', 0}));

    // Other operations answer the status word; no module, an error.
    EXPECT_EQ(Answer(TSM_TBTRAN, {4, 17, 0}), (Bytes{4, 17, 0x01, 0x02}));
    EXPECT_EQ(Ask(TSM_TBTRAN, {9, 0, 0}).kind, Reply::Kind::Error);

    // Faults by operation.
    model.moduleFaults[7] = {false, 0x0123, "Busy"};
    model.moduleFaults[0] = {true, 0, {}};
    const Reply refused = Ask(TSM_TBTRAN, {4, 7, 'X', 0});
    EXPECT_EQ(refused.kind, Reply::Kind::Error);
    EXPECT_EQ(refused.errorCode, 0x0123);
    EXPECT_EQ(Ask(TSM_TBTRAN, {4, 0, 0}).kind, Reply::Kind::Silent);
    EXPECT_EQ(Answer(TSM_TBTRAN, {4, 28, 0}).size(), 34u);
}

}  // namespace
}  // namespace loggersim
