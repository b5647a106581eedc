// The demo logger of scripts/demo: what it holds, and the peer program
// started as the demo starts it answering with it.

#include "loggersim/DemoLogger.h"
#include "loggersim/SessionWriter.h"

#include "PeerTestSupport.h"
#include "TestPaths.h"

#include "loggersim/MessageCodes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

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

// The peer program, started as scripts/demo starts it, on a free port.
class DemoProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {const_cast<char*>(testpaths::kLoggersimProgram), const_cast<char*>("--tcp"), const_cast<char*>("0"),
                        const_cast<char*>("--quiet"), const_cast<char*>("--demo"), nullptr};
        const int spawned = posix_spawn(&m_Pid, testpaths::kLoggersimProgram, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        RawEnd output(out[0]);
        ASSERT_EQ(spawned, 0);
        // Its first line names the port.
        std::string line;
        for (Bytes b; (b = output.Read(1)).size() == 1 && b[0] != '\n';)
            line.push_back(static_cast<char>(b[0]));
        ASSERT_EQ(line.rfind("TCP port ", 0), 0u) << line;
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

    pid_t m_Pid = -1;
    RawEnd m_Client;
    std::uint16_t m_Sequence = 0;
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

}  // namespace
}  // namespace loggersim
