// The demo logger of scripts/demo: what it holds, and the peer program
// started as the demo starts it answering with it.

#include "loggersim/DemoLogger.h"
#include "loggersim/NetImageProbes.h"
#include "loggersim/SessionWriter.h"

#include "PeerTestSupport.h"
#include "TestPaths.h"
#include "TiedProcess.h"

#include "loggersim/MessageCodes.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>

namespace loggersim {
namespace {

using namespace loggersim;  // TSM_ codes
using test::Decode;
using test::Decoded;
using test::RawEnd;
using test::Request;

constexpr std::uint32_t kNow = 1718100000;  // 2024-06-11 10:00:00
constexpr std::uint32_t kDay = 86400;

TEST(DemoLogger, HoldsAnIdentityModulesWithValidSwitchesAndSessionsBeforeItStarts)
{
    LoggerModel m;
    SetUpDemoLogger(m, kNow);

    EXPECT_EQ(m.ConfigU32(0), DemoIdentity::kSerial);
    EXPECT_EQ(m.configItems.at(1), Bytes(std::begin(DemoIdentity::kMac), std::end(DemoIdentity::kMac)));
    EXPECT_EQ(m.ConfigU16(2), 0x0101) << "VA-20, whose module bus the programs poll";
    EXPECT_EQ(m.configItems.at(16).size(), LoggerModel::ConfigWidth(16)) << "texts keep their field widths";
    EXPECT_EQ(WireReader(m.configItems.at(16), true).Text(0, 46), "BR-0417");
    EXPECT_EQ(WireReader(m.configItems.at(17), true).Text(0, 46), "Boiler Room");
    const std::uint32_t calibrated = *m.ConfigU32(22, 0);
    EXPECT_LT(calibrated, kNow);
    EXPECT_EQ(*m.ConfigU32(22, 4), calibrated + 365 * kDay);
    EXPECT_GT(*m.ConfigU32(22, 4), kNow) << "not yet due";
    EXPECT_EQ(WireReader(m.configItems.at(22), true).Text(8, 22), "5-point bench cal");
    EXPECT_EQ(m.configItems.at(22).size(), LoggerModel::ConfigWidth(22));

    ASSERT_EQ(m.users.size(), 1u);
    EXPECT_EQ(m.users[0].name, "demo");
    EXPECT_EQ(m.users[0].password, "demo");
    EXPECT_EQ(m.passwordStatus.openAccess, 0) << "passwords on";

    ASSERT_EQ(m.modules.size(), 2u);
    EXPECT_EQ(m.modules[0][1], DemoModules::kInputSlot);
    EXPECT_EQ(m.modules[0][2], 0) << "isolated inputs";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m.modules[0][10])), "Tank Inputs");
    EXPECT_EQ(m.modules[1][1], DemoModules::kDigitalSlot);
    EXPECT_EQ(m.modules[1][2], 1) << "digital I/O";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m.modules[1][10])), "Pump Control");
    // Inputs A to D take 3-bit range codes from bit 13 down; only 2 (Vdc
    // high), 4 (Vdc low) and 5 (mA) are ranges. E to H are one bit each.
    const std::uint16_t switches = m.moduleStatus[DemoModules::kInputSlot];
    EXPECT_EQ(switches, DemoModules::kInputSwitches);
    const std::set<int> ranges = {2, 4, 5};
    for (int input = 0; input < 4; ++input)
        EXPECT_TRUE(ranges.count((switches >> (13 - 3 * input)) & 7)) << "input " << char('A' + input);
    EXPECT_EQ(switches & 0x0180, 0) << "bits 7 and 8 belong to no input";

    ASSERT_EQ(m.sessions.size(), 3u);
    std::set<std::string> names;
    std::uint32_t previousStop = 0;
    for (const LoggedSession& s : m.sessions) {
        names.insert(s.name);
        EXPECT_EQ(s.name, SessionTimeCode(s.startTime));
        EXPECT_GT(s.startTime, previousStop) << s.name << ": one after another";
        EXPECT_GT(s.stopTime, s.startTime) << s.name;
        EXPECT_LT(s.stopTime, kNow) << s.name;
        ASSERT_GE(s.files.size(), 2u) << s.name << ": HEADER and data";
        EXPECT_EQ(s.files[0].name, "HEADER");
        for (const LoggedFile& f : s.files)
            EXPECT_FALSE(f.data.empty()) << s.name << "/" << f.name;
        previousStop = s.stopTime;
    }
    EXPECT_EQ(names.size(), 3u);
}

// A net image record as the programs store it (big-endian): length, id,
// type word, a name, one input entry after the 70-byte head and the memory
// record's flags word.
Bytes NetRecord(std::uint16_t id, std::uint16_t type, const std::string& name, std::uint16_t flags = 0,
                std::uint16_t source = 0, std::uint8_t link = 2)
{
    WireWriter w(true);
    w.U16(80).U16(id).U16(type).Zeros(12).Text(name, 22).Zeros(16).U8(1).U8(1).Zeros(12).U16(flags);
    w.U16(source).U8(0).U8(link).Zeros(4);
    return w.Take();
}

Bytes NetImage(const std::vector<Bytes>& records)
{
    Bytes image;
    for (const Bytes& r : records)
        image.insert(image.end(), r.begin(), r.end());
    image.insert(image.end(), {0xDE, 0xAD, 0xBE, 0xEF});  // the trailer, not read
    return image;
}

constexpr std::uint16_t kProbe = 0x4000;
constexpr std::uint16_t kWhole = 0x0800;

// A battery icon feeding a float probe, a gate feeding an on/off probe and
// a whole-number probe; a memory icon and a probe whose source is gone.
Bytes ProbeNet()
{
    return NetImage({NetRecord(1, 17, "Battery"), NetRecord(2, 112, "Supply", kProbe, 1),
                     NetRecord(3, 60, "Gate"), NetRecord(4, 112, "Alarm", kProbe, 3, 0),
                     NetRecord(5, 112, "Count", kProbe | kWhole, 1), NetRecord(6, 112, "Logged", 0x8000, 1),
                     NetRecord(7, 0x2000 | 112, "Orphan", kProbe, 99)});
}

// The global settings icon's record: its name, then its description at 72.
Bytes GlobalRecord(std::uint16_t id, const std::string& name, const std::string& description)
{
    WireWriter w(true);
    w.U16(96).U16(id).U16(1).Zeros(12).Text(name, 22).Zeros(30).U16(0x8C80).Text(description, 22).Zeros(2);
    return w.Take();
}

// The state record names the program the logger runs, and its
// description, as the net's global settings icon does; a net without one
// names none, and a net written later names its own.
TEST(DemoLogger, ItsStateRecordNamesTheProgramOfTheNetItRuns)
{
    LoggerModel m;
    SetUpDemoLogger(m, kNow, NetImage({NetRecord(1, 17, "Battery"), GlobalRecord(2, "Furnace Watch", "Flow and return")}));
    const auto program = [&] {
        const Bytes wire = m.StateNow().Encode(true);
        const WireReader r(wire, true);
        return std::pair(r.Text(60, 22), r.Text(82, 22));
    };
    EXPECT_EQ(program(), std::pair(std::string("Furnace Watch"), std::string("Flow and return")));
    // Twenty characters fill the field; the rest of it stays zero.
    m.netImage = NetImage({GlobalRecord(2, "ABCDEFGHIJKLMNOPQRST", "")});
    EXPECT_EQ(program(), std::pair(std::string("ABCDEFGHIJKLMNOPQRST"), std::string()));
    m.netImage = ProbeNet();
    EXPECT_EQ(program(), std::pair(std::string(), std::string()));
}

TEST(DemoLogger, ServesTheProbeIconsOfTheNetItHoldsWithValuesThatMove)
{
    const std::vector<LoggerModel::ProbePoint> probes = ProbesOfNetImage(ProbeNet());
    ASSERT_EQ(probes.size(), 3u);
    EXPECT_EQ(probes[0].id, 2);
    EXPECT_EQ(probes[0].name, "Supply");
    EXPECT_EQ(probes[0].dataType, 2) << "a number";
    EXPECT_EQ(probes[1].id, 4);
    EXPECT_EQ(probes[1].name, "Alarm");
    EXPECT_EQ(probes[1].dataType, 0) << "fed by a trigger link: on/off";
    EXPECT_EQ(probes[2].dataType, 1) << "the whole number format";
    // A damaged record ends the reading; an image too short holds nothing.
    Bytes damaged = ProbeNet();
    damaged[81] = 0;  // the second record's length
    EXPECT_TRUE(ProbesOfNetImage(damaged).empty());
    EXPECT_TRUE(ProbesOfNetImage(Bytes{0, 80, 0}).empty());

    // Every kind moves: on/off steps, whole numbers count, floats wave.
    std::vector<LoggerModel::ProbePoint> then = probes;
    std::vector<LoggerModel::ProbePoint> later = probes;
    MoveProbeValues(then, 0.0, kNow);
    MoveProbeValues(later, 7.0, kNow + 7);
    for (std::size_t i = 0; i < probes.size(); ++i) {
        EXPECT_NE(then[i].value, later[i].value) << probes[i].name;
        EXPECT_EQ(later[i].time, kNow + 7);
    }
    EXPECT_LE(later[1].value, 1u);
    const float supply = std::bit_cast<float>(later[0].value);
    EXPECT_GT(supply, 14.0f);
    EXPECT_LT(supply, 26.0f);

    // The demo logger holds a net given to it, runs it and serves its probes;
    // a net written later replaces them.
    LoggerModel m;
    SetUpDemoLogger(m, kNow, ProbeNet());
    EXPECT_EQ(m.probes.size(), 3u);
    EXPECT_TRUE(m.state.status & LoggerStateRecord::kEnabledBit) << "it runs the net it holds";
    EXPECT_EQ(m.streamIntervalMs, DemoIdentity::kStreamIntervalMs);
    m.netImage = NetImage({NetRecord(1, 17, "Battery"), NetRecord(9, 112, "Volts", kProbe, 1)});
    m.ReadProbesFromNet();
    ASSERT_EQ(m.probes.size(), 1u);
    EXPECT_EQ(m.probes[0].name, "Volts");

    LoggerModel empty;
    SetUpDemoLogger(empty, kNow);
    EXPECT_TRUE(empty.probes.empty());
    EXPECT_FALSE(empty.state.status & LoggerStateRecord::kEnabledBit) << "no net: stopped";
}

TEST(DemoLogger, ItsStateRecordAndNetworkItemsAreFilled)
{
    LoggerModel m;
    SetUpDemoLogger(m, kNow, ProbeNet());
    const LoggerStateRecord state = m.StateNow();
    const Bytes wire = state.Encode(true);
    const WireReader r(wire, true);
    EXPECT_EQ(r.Text(0, 22), DemoIdentity::kUnitName);
    EXPECT_EQ(r.Text(22, 22), DemoIdentity::kUnitId);
    EXPECT_GE(r.U32(52), kNow) << "its clock";
    EXPECT_LE(r.U32(52), kNow + 60);
    EXPECT_EQ(r.U32(104), DemoIdentity::kMemoryBytes);
    std::uint32_t used = 0;
    for (const LoggedSession& s : m.sessions)
        used += s.Size();
    EXPECT_EQ(r.U32(108), used);
    EXPECT_EQ(r.U32(112), ProbeNet().size()) << "the net's size";
    // The supply voltage as the loggers send it: a little-endian float.
    const WireReader little(wire, false);
    EXPECT_EQ(std::bit_cast<float>(little.U32(116)), DemoIdentity::kSupplyVoltage);
    // The names follow the configuration.
    m.SetConfigText(17, "Pump House");
    EXPECT_EQ(WireReader(m.StateNow().Encode(true), true).Text(0, 22), "Pump House");

    EXPECT_EQ(m.ConfigU16(7, 0), 80);
    EXPECT_EQ(m.ConfigU16(7, 2), 4660);
    EXPECT_EQ(m.ConfigU32(8), DemoNetwork::kAddress);
    EXPECT_EQ(m.ConfigU32(9), DemoNetwork::kMask);
    for (unsigned item = 8; item <= 12; ++item)
        EXPECT_NE(m.ConfigU32(item), 0xFFFFFFFFu) << "item " << item;
    EXPECT_EQ(WireReader(m.configItems.at(13), true).Text(0, 46), DemoNetwork::kDomain);
}

// The peer program, started as scripts/demo starts it (holding the example
// net), on a free port; it runs until told to end, or the test's process ends.
class DemoProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        int out[2];
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        std::vector<std::string> args = {testpaths::kLoggersimProgram, "--tcp", "0"};
        if (m_WebSide)  // as scripts/demo --ambrel starts it
            args.insert(args.end(), {"--http", "0", "--web-folder", std::string(testpaths::kExamplesDir) + "/ambrel"});
        args.insert(args.end(), {"--quiet", "--demo", "--net", std::string(testpaths::kExamplesDir) + "/boiler-room.nt2"});
        const TiedProcess started = StartTied(args, {}, -1, out[1]);
        m_Pid = started.pid;
        ::close(out[1]);
        RawEnd output(out[0]);
        ASSERT_GT(m_Pid, 0) << started.failure;
        // Its first lines name the ports.
        const auto readLine = [&] {
            std::string line;
            for (Bytes b; (b = output.Read(1)).size() == 1 && b[0] != '\n';)
                line.push_back(static_cast<char>(b[0]));
            return line;
        };
        const std::string line = readLine();
        ASSERT_EQ(line.rfind("TCP port ", 0), 0u) << line;
        if (m_WebSide) {
            const std::string web = readLine();
            ASSERT_EQ(web.rfind("HTTP port ", 0), 0u) << web;
            m_HttpPort = static_cast<std::uint16_t>(std::stoi(web.substr(10)));
        }
        m_Client = RawEnd::ConnectTcp(static_cast<std::uint16_t>(std::stoi(line.substr(9))));
        ASSERT_TRUE(m_Client.IsOpen());
    }

    void TearDown() override
    {
        m_Client.Close();
        if (m_Pid > 0) {
            ::kill(m_Pid, SIGTERM);
            int status = 0;
            ::waitpid(m_Pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ends cleanly on SIGTERM";
        }
    }

    Decoded Ask(std::uint16_t code, const Bytes& payload)
    {
        EXPECT_TRUE(m_Client.Send(Request(code, ++m_Sequence, payload)));
        const auto reply = m_Client.ReadFrame();
        if (!reply)
            return {};
        Decoded d = Decode(*reply, true);
        EXPECT_EQ(d.sequence, m_Sequence);
        return d;
    }

    // The value of a configuration item, after its number.
    Bytes Item(std::uint16_t item)
    {
        const Decoded d = Ask(TSM_CFGET, WireWriter(true).U16(item).Take());
        EXPECT_TRUE(d.good && d.payload.size() >= 2) << "item " << item;
        return d.payload.size() >= 2 ? Bytes(d.payload.begin() + 2, d.payload.end()) : Bytes{};
    }

    bool m_WebSide = false;
    std::uint16_t m_HttpPort = 0;
    pid_t m_Pid = -1;
    RawEnd m_Client;
    std::uint16_t m_Sequence = 0;
};

class DemoWebProgram : public DemoProgram {
protected:
    DemoWebProgram() { m_WebSide = true; }

    // The whole answer to a GET of path, read to the server's close.
    std::string GetFromWebSide(const std::string& path)
    {
        RawEnd web = RawEnd::ConnectTcp(m_HttpPort);
        if (!web.IsOpen())
            return {};
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        if (!web.Send(request))
            return {};
        return web.ReadText(std::size_t{1} << 20);  // all there is: the answer ends at the close
    }
};

TEST_F(DemoProgram, AnswersWithTheDemoLoggersIdentityModulesAndSessions)
{
    EXPECT_EQ(WireReader(Item(0), true).U32(0), DemoIdentity::kSerial);
    EXPECT_EQ(Item(1), Bytes(std::begin(DemoIdentity::kMac), std::end(DemoIdentity::kMac)));
    EXPECT_EQ(WireReader(Item(2), true).U16(0), DemoIdentity::kModelWord);
    EXPECT_EQ(WireReader(Item(16), true).Text(0, 46), DemoIdentity::kUnitId);
    EXPECT_EQ(WireReader(Item(17), true).Text(0, 46), DemoIdentity::kUnitName);
    const Bytes calibration = Item(22);
    const WireReader cal(calibration, true);
    EXPECT_NE(cal.U32(0), 0u);
    EXPECT_EQ(cal.U32(4) - cal.U32(0), 365 * kDay);
    EXPECT_EQ(cal.Text(8, 22), DemoIdentity::kCalibrationNote);

    const Decoded passwords = Ask(TSM_PWSTATUS, {});
    ASSERT_EQ(passwords.payload.size(), 10u);
    EXPECT_EQ(WireReader(passwords.payload, true).U16(8), 0) << "no open access: a login is asked for";

    const Decoded modules = Ask(TSM_TBENUM, {});
    ASSERT_EQ(modules.payload.size(), 2 * 42u);
    const WireReader list(modules.payload, true);
    EXPECT_EQ(list.U8(1), DemoModules::kInputSlot);
    EXPECT_EQ(list.Text(10, 32), "Tank Inputs");
    EXPECT_EQ(list.U8(42 + 1), DemoModules::kDigitalSlot);
    EXPECT_EQ(list.Text(42 + 10, 32), "Pump Control");
    // Status of the input module (operation 17): its switches, most significant byte first.
    const Decoded status = Ask(TSM_TBTRAN, {DemoModules::kInputSlot, 17});
    ASSERT_EQ(status.payload.size(), 4u);
    EXPECT_EQ(WireReader(status.payload, true).U16(2), DemoModules::kInputSwitches);

    // The list from its start: an empty continuation key, then 18-byte records.
    const Decoded sessions = Ask(TSM_LISTSESSIONS, Bytes(8, 0));
    ASSERT_EQ(sessions.payload.size(), 8 + 3 * 18u);
    const WireReader records(sessions.payload, true);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t at = 8 + 18 * i;
        EXPECT_EQ(records.Text(at, 8), SessionTimeCode(records.U32(at + 8))) << i;
        EXPECT_GT(records.U32(at + 12), records.U32(at + 8)) << i;
    }
}

TEST_F(DemoProgram, RunsTheExampleNetAndStreamsItsProbePointsWithMovingValues)
{
    std::ifstream example(std::string(testpaths::kExamplesDir) + "/boiler-room.nt2", std::ios::binary);
    const Bytes net{std::istreambuf_iterator<char>(example), std::istreambuf_iterator<char>()};
    const Decoded held = Ask(TSM_NETPARM, {});
    ASSERT_EQ(held.payload.size(), 6u);
    EXPECT_EQ(WireReader(held.payload, true).U32(2), net.size()) << "it holds the example net";

    const Decoded state = Ask(TSM_STATEGET, {});
    ASSERT_EQ(state.payload.size(), LoggerStateRecord::kLength);
    const WireReader record(state.payload, true);
    EXPECT_EQ(record.Text(0, 22), DemoIdentity::kUnitName);
    EXPECT_TRUE(record.U32(48) & LoggerStateRecord::kEnabledBit) << "running";
    EXPECT_EQ(record.Text(60, 22), "Boiler room") << "the example net's program";

    // The probe list: the example's probe icons, one part.
    const Decoded list = Ask(TSM_RTTID, WireWriter(true).U32(0).Take());
    ASSERT_EQ(list.payload.size(), 8 + 2 * 36u);
    const WireReader probes(list.payload, true);
    EXPECT_EQ(probes.U32(0), 0u) << "the last part";
    std::map<std::string, std::pair<std::uint16_t, int>> byName;  // id, data type
    for (std::size_t at = 8; at < list.payload.size(); at += 36)
        byName[probes.Text(at + 2, 22)] = {probes.U16(at), probes.U8(at + 35)};
    ASSERT_EQ(byName.count("Supply"), 1u);
    ASSERT_EQ(byName.count("Alarm"), 1u);
    EXPECT_EQ(byName["Supply"].second, 2) << "a number";
    EXPECT_EQ(byName["Alarm"].second, 0) << "on/off";
    const std::uint16_t supply = byName["Supply"].first;

    // Streamed every half second once asked, with values that move.
    const Decoded on = Ask(TSM_RTSTREAMREQ, WireWriter(true).U16(1).Take());
    EXPECT_TRUE(on.good);
    std::vector<std::uint32_t> values;
    while (values.size() < 3) {
        const auto frame = m_Client.ReadFrame();
        ASSERT_TRUE(frame);
        const Decoded block = Decode(*frame, true);
        ASSERT_EQ(block.word, TSM_RTSTREAMDATA);
        // Stream id, time, block number, then id and value pairs.
        const WireReader b(block.payload, true);
        ASSERT_EQ(block.payload.size(), 10 + 2 * 6u);
        EXPECT_EQ(b.U32(0), DemoIdentity::kStreamId);
        for (std::size_t at = 10; at < block.payload.size(); at += 6)
            if (b.U16(at) == supply)
                values.push_back(b.U32(at + 2));
    }
    EXPECT_TRUE(values[0] != values[1] || values[1] != values[2]) << "the supply moves";
}

TEST_F(DemoWebProgram, ServesTheDemosPagesOnItsWebSideAndNothingOutsideThem)
{
    const std::string folder = std::string(testpaths::kExamplesDir) + "/ambrel";
    const auto file = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto found = [](const std::string& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    };
    EXPECT_EQ(GetFromWebSide("/"), found(file(folder + "/index.htm")));
    EXPECT_EQ(GetFromWebSide("/custom/boiler.xml"), found(file(folder + "/custom/boiler.xml")));
    EXPECT_EQ(GetFromWebSide("/Custom/Supply.XML"), found(file(folder + "/custom/supply.xml")));
    EXPECT_EQ(GetFromWebSide("/settings.cgi").rfind("HTTP/1.1 200 OK", 0), 0u);
    EXPECT_EQ(GetFromWebSide("/../boiler-room.nt2"), "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

// The program's exit code for these arguments, its messages dropped.
int DemoProgramExitCode(std::vector<std::string> args)
{
    args.insert(args.begin(), testpaths::kLoggersimProgram);
    const int dropped = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // One that took them would serve until the test's process ends.
    const TiedProcess started = StartTied(args, {}, -1, dropped, dropped);
    ::close(dropped);
    if (started.pid <= 0)
        return -1;
    int status = 0;
    ::waitpid(started.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DemoWebOptions, AFolderNeedsTheWebSideAndMustBeAFolder)
{
    const std::string examples = testpaths::kExamplesDir;
    const struct {
        std::vector<std::string> args;
        int code;
    } rows[] = {
        {{"--tcp", "0", "--web-folder", examples + "/ambrel"}, 2},                       // no --http
        {{"--tcp", "0", "--http", "0", "--web-folder"}, 2},                              // no folder named
        {{"--tcp", "0", "--http", "0", "--web-folder", examples + "/missing"}, 1},       // not there
        {{"--tcp", "0", "--http", "0", "--web-folder", examples + "/boiler-room.nt2"}, 1},  // a file
    };
    for (const auto& row : rows)
        EXPECT_EQ(DemoProgramExitCode(row.args), row.code) << row.args.back();
}

}  // namespace
}  // namespace loggersim
