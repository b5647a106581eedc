#include "LoggerSession.h"

#include "LoggerRights.h"
#include "MainWindowStandIn.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace {

constexpr std::uint16_t TSM_STATEGET = 0;
constexpr std::uint16_t TSM_PASSWD = 4;
constexpr std::uint16_t TSM_PASSMAN = 5;
constexpr std::uint16_t TSM_RUN = 8;
constexpr std::uint16_t TSM_PING = 4064;

constexpr std::uint32_t bit(int n)
{
    return 1u << n;
}

enum class User { Nobody, OnlyBit13, Disabled, DisabledOpen, NoPwCapOpen };

void arrange(CLoggerSession& s, User u)
{
    switch (u) {
    case User::Nobody: break;
    case User::OnlyBit13:
        s.SetPermissionMaskA(bit(13));
        s.SetLoggedIn(true);
        break;
    case User::Disabled: s.SetPasswordsEnabled(false); break;
    case User::DisabledOpen:
        s.SetPasswordsEnabled(false);
        s.SetOpenAccess(true);
        break;
    case User::NoPwCapOpen:
        s.SetPasswordsEnabled(false);
        s.SetOpenAccess(true);
        s.SetNoPasswordCapability(true);
        break;
    }
}

TEST(LoggerSession, OperationRightsFollowTheUser)
{
    struct Case {
        User user;
        std::uint16_t code;
        bool allowed;
    };
    const Case cases[] = {
        // Passwords on, nobody logged in: only operations that need no right.
        {User::Nobody, TSM_STATEGET, false},
        {User::Nobody, TSM_PING, true},
        {User::Nobody, TSM_PASSWD, true},
        {User::Nobody, 1, true},
        {User::Nobody, 130, true},
        {User::Nobody, 4063, true},
        {User::Nobody, 4087, true},
        {User::Nobody, 102, false},
        {User::Nobody, 4086, false},
        // One of the required bits suffices.
        {User::OnlyBit13, TSM_STATEGET, true},
        {User::OnlyBit13, TSM_RUN, false},
        {User::OnlyBit13, 70, false},
        // Passwords off without open access: all but password management.
        {User::Disabled, TSM_PASSMAN, false},
        {User::Disabled, TSM_STATEGET, true},
        {User::Disabled, 4069, true},
        {User::Disabled, 4086, true},  // bit 30 of mask B
        {User::Disabled, TSM_PING, true},
        {User::DisabledOpen, TSM_PASSMAN, true},
        {User::DisabledOpen, 4086, true},
        // A logger without passwords refuses password management even then.
        {User::NoPwCapOpen, TSM_PASSMAN, false},
        {User::NoPwCapOpen, 4086, true},
    };
    for (const Case& c : cases) {
        CLoggerSession s;
        arrange(s, c.user);
        EXPECT_EQ(s.IsOperationAllowed(c.code), c.allowed)
            << "user " << static_cast<int>(c.user) << " code " << c.code;
    }
}

TEST(LoggerSession, RequiredRightsTable)
{
    struct Case {
        std::uint16_t code;
        std::uint32_t a;
        std::uint32_t b;
    };
    const Case cases[] = {
        {0, bit(13) | bit(15) | bit(16) | bit(20) | bit(22) | bit(23), 0},
        {2, bit(26), 0}, {3, bit(18), 0}, {15, bit(18), 0}, {5, bit(31), 0}, {8, bit(20), 0},
        {10, bit(16), 0}, {11, bit(16) | bit(28), 0}, {12, bit(27), 0}, {27, bit(27), 0},
        {13, bit(27) | bit(28), 0}, {14, bit(19), 0}, {32, bit(25), 0}, {34, bit(25), 0},
        {33, bit(24), 0}, {35, bit(20) | bit(24), 0}, {68, bit(15) | bit(23), 0}, {69, bit(23), 0},
        {70, bit(0) | bit(1) | bit(2) | bit(15) | bit(16), 0}, {71, bit(0) | bit(1) | bit(2) | bit(15), 0},
        {96, bit(22), 0}, {101, bit(22), 0}, {105, bit(22), 0}, {102, bit(21), 0}, {104, bit(21), 0},
        {128, bit(17), 0}, {129, bit(17), 0}, {4069, bit(29), 0}, {4072, bit(29), 0},
        {4075, bit(24), 0}, {4077, bit(24), 0}, {4086, bit(31), bit(30)},
        {1, 0, 0}, {4, 0, 0}, {6, 0, 0}, {7, 0, 0}, {9, 0, 0}, {106, 0, 0}, {130, 0, 0},
        {4064, 0, 0}, {4073, 0, 0}, {4074, 0, 0}, {4078, 0, 0}, {4087, 0, 0}, {0xE000, 0, 0},
    };
    for (const Case& c : cases) {
        const RequiredRights r = RequiredRightsFor(c.code);
        EXPECT_EQ(r.maskA, c.a) << c.code;
        EXPECT_EQ(r.maskB, c.b) << c.code;
    }
}

TEST(LoggerSession, HasRights)
{
    CLoggerSession s;
    EXPECT_FALSE(s.HasRights(bit(0), 0));  // nobody logged in
    s.SetPermissionMaskA(bit(3));
    s.SetPermissionMaskB(bit(5));
    s.SetLoggedIn(true);
    EXPECT_TRUE(s.HasRights(bit(3) | bit(4), 0));
    EXPECT_TRUE(s.HasRights(0, bit(5)));
    EXPECT_FALSE(s.HasRights(bit(4), bit(6)));
    EXPECT_FALSE(s.HasRights(0, 0));  // asking for nothing

    CLoggerSession open;
    arrange(open, User::NoPwCapOpen);
    EXPECT_FALSE(open.HasRights(bit(31), 0));
    EXPECT_TRUE(open.HasRights(bit(31) | bit(1), 0));  // not bit 31 alone
    EXPECT_TRUE(open.HasRights(0, bit(31)));
    open.SetNoPasswordCapability(false);
    EXPECT_TRUE(open.HasRights(bit(31), 0));
    EXPECT_TRUE(open.HasPasswordCapability());
}

TEST(LoggerSession, DisconnectEndsTheLoginButKeepsTheUserName)
{
    CLoggerSession s;
    s.SetConnected(true);
    s.SetInterfaceVersion(7);
    s.SetNoPasswordCapability(true);
    s.SetUserName("operator");
    s.SetPassword("secret");
    s.SetPermissionMaskA(0x1234);
    s.SetPermissionMaskB(0x5678);
    s.SetLoggedIn(true);

    s.SetConnected(false);
    EXPECT_FALSE(s.IsConnected());
    EXPECT_FALSE(s.IsLoggedIn());
    EXPECT_EQ(s.GetPassword(), "");
    EXPECT_EQ(s.GetInterfaceVersion(), 0u);
    EXPECT_TRUE(s.HasPasswordCapability());
    EXPECT_EQ(s.GetUserName(), "operator");
    EXPECT_EQ(s.GetPermissionMaskA(), 0x1234u);
    EXPECT_EQ(s.GetPermissionMaskB(), 0x5678u);
    // Not logged in any more: the kept masks grant nothing.
    EXPECT_FALSE(s.IsOperationAllowed(TSM_STATEGET));

    s.SetLoggedIn(true);
    s.SetPassword("again");
    s.SetLoggedIn(false);
    EXPECT_EQ(s.GetPassword(), "");
    EXPECT_EQ(s.GetPermissionMaskA(), 0u);
    EXPECT_EQ(s.GetPermissionMaskB(), 0u);
}

TEST(LoggerSession, Defaults)
{
    CLoggerSession s;
    EXPECT_FALSE(s.IsOpenAccess());
    EXPECT_TRUE(s.ArePasswordsEnabled());
    EXPECT_FALSE(s.IsLoggedIn());
    EXPECT_FALSE(s.IsConnected());
    EXPECT_FALSE(s.IsLoggerEnabled());
    EXPECT_FALSE(s.IsLinkLostSuppressed());
    EXPECT_TRUE(s.HasPasswordCapability());
    EXPECT_EQ(s.GetLoggerType(), 0);
    EXPECT_EQ(s.GetHardwareWord(), 0);
    EXPECT_TRUE(s.GetLoggerName().empty());
    EXPECT_TRUE(s.GetResetPassword().empty());
    EXPECT_EQ(s.GetRetryTime(), 2000u);  // no settings key: the default stays
}

TEST(LoggerSession, LoggerEnabledIsAnnouncedEveryTime)
{
    FakeMainWindow main;
    CLoggerSession s;
    s.SetLoggerEnabled(true);
    s.SetLoggerEnabled(true);
    std::thread comms([&] { s.SetLoggerEnabled(false); });
    comms.join();
    EXPECT_FALSE(s.IsLoggerEnabled());

    const auto posted = main.take();
    ASSERT_EQ(posted.size(), 3u);
    for (const auto& p : posted) {
        EXPECT_EQ(p.message, WM_LOGGER_RUN_STATE);
        EXPECT_EQ(p.lParam, 0);
    }
    EXPECT_EQ(posted[0].wParam, 1u);
    EXPECT_EQ(posted[1].wParam, 1u);
    EXPECT_EQ(posted[2].wParam, 0u);
}

class FakeEnvironment : public ISessionEnvironment {
public:
    bool keyOpens = true;
    std::map<std::string, std::uint32_t> values;
    int opened = 0;
    int closed = 0;
    std::string version = "2, 0, 0, 1";

    bool OpenSettingsKey() override
    {
        if (keyOpens)
            ++opened;
        return keyOpens;
    }
    std::optional<std::uint32_t> ReadRetryTime() override
    {
        auto it = values.find("LoggerRetryTime");
        return it == values.end() ? std::nullopt : std::optional<std::uint32_t>(it->second);
    }
    bool WriteRetryTime(std::uint32_t ms) override
    {
        values["LoggerRetryTime"] = ms;
        return true;
    }
    void CloseSettingsKey() override { ++closed; }
    std::string GetFileVersionText() override { return version; }
};

TEST(LoggerSession, RetryTimeIsLoadedOnceAndDefaultWritten)
{
    FakeEnvironment env;
    CLoggerSession s;
    s.SetEnvironment(&env);
    EXPECT_EQ(s.GetRetryTime(), 2000u);
    EXPECT_EQ(env.values.at("LoggerRetryTime"), 2000u);
    EXPECT_EQ(env.opened, 1);
    EXPECT_EQ(env.closed, 1);
    env.values["LoggerRetryTime"] = 9999;
    EXPECT_EQ(s.GetRetryTime(), 2000u);  // not read again
    EXPECT_EQ(env.opened, 1);

    s.SetRetryTime(3500);
    EXPECT_EQ(s.GetRetryTime(), 3500u);
    EXPECT_EQ(env.values.at("LoggerRetryTime"), 3500u);

    FakeEnvironment stored;
    stored.values["LoggerRetryTime"] = 4200;
    CLoggerSession t;
    t.SetEnvironment(&stored);
    EXPECT_EQ(t.GetRetryTime(), 4200u);

    FakeEnvironment locked;
    locked.keyOpens = false;
    CLoggerSession u;
    u.SetEnvironment(&locked);
    EXPECT_EQ(u.LoadRetryTime(), 0);
    EXPECT_EQ(u.GetRetryTime(), 2000u);
    u.SetRetryTime(100);
    EXPECT_EQ(u.GetRetryTime(), 100u);
    EXPECT_TRUE(locked.values.empty());
}

TEST(LoggerSession, ProgramVersionPacksTheFileVersion)
{
    struct Case {
        const char* text;
        std::uint32_t packed;
    };
    const Case cases[] = {
        {"2, 0, 0, 1", 0x02000001},
        {"1, 23, 1, 33", 0x01170121},
        {"1, 300, 2, 257", 0x012C0201},  // each number modulo 256
        {"3, 4", 0x03040000},            // missing commas: what was packed so far
        {"5", 0x05000000},
        {"", 0},
        {"7,", 0x07000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLoggerSession::PackVersionText(c.text), c.packed) << c.text;

    FakeEnvironment env;
    CLoggerSession s;
    s.SetEnvironment(&env);
    EXPECT_EQ(s.GetProgramVersionText(), "2, 0, 0, 1");
    EXPECT_EQ(s.GetProgramVersion(), 0x02000001u);
}

}  // namespace
