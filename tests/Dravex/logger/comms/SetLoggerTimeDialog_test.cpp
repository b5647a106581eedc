// "Set Logger Clock" against the logger peer over loopback TCP: the clock
// read when the dialog opens, the clock set from the pickers and from the
// PC's time, in UTC and in a zone with summer time; the logger's refusals,
// short and late replies, the rights check and the end of the clock's range.

#include "DialogHelpers.h"
#include "SetLoggerTimeDialog.h"

#include "LoggerClock.h"
#include "PasswordDialogTestSupport.h"
#include "ScopedTimeZone.h"
#include "Screenshot.h"

#include "loggersim/WireBytes.h"

#include <QDateEdit>
#include <QFrame>
#include <QTimeEdit>

#include <cstdlib>
#include <ctime>
#include <optional>

using namespace logintest;
using Dlg = CSetLoggerTimeDialog;
using plat::ui::Icon;

namespace {

constexpr std::uint32_t kTimeSetRight = 1u << 26;

// 2024-07-15 12:34:56 and 2024-01-15 12:00:00 as the logger counts them.
constexpr std::uint32_t kSummerClock = 1721046896u;
constexpr std::uint32_t kWinterNoon = 1705320000u;

const QString kNoRightsText = QStringLiteral(
    "You do not have the necessary password\nrights to perform the selected operation.\n\nPlease see your password "
    "administrator\nfor more details.");

class SetLoggerTimeDialogTest : public PasswordDialogTest {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        session.SetUserName("alice");
        session.SetLoggedIn(true);
        session.SetPermissionMaskA(kDravexAccess | kGetStatus | kTimeSetRight);
    }

    std::unique_ptr<Dlg> OpenDialog()
    {
        auto dialog = std::make_unique<Dlg>(session);
        QObject::connect(dialog.get(), &QDialog::finished, [this](int result) { finished.push_back(result); });
        dialog->open();
        return dialog;
    }
    // Opens the dialog on a connected link and waits for the logger's clock.
    std::unique_ptr<Dlg> OpenWithClock()
    {
        auto dialog = OpenDialog();
        EXPECT_TRUE(PumpUntil([&] { return Date(*dialog)->isEnabled(); }));
        return dialog;
    }

    static QDateEdit* Date(Dlg& dialog) { return Control<QDateEdit>(dialog, Dlg::IDC_DATE_PICKER); }
    static QTimeEdit* Time(Dlg& dialog) { return Control<QTimeEdit>(dialog, Dlg::IDC_TIME_PICKER); }
    static void Pick(Dlg& dialog, QDate date, QTime time)
    {
        Date(dialog)->setDate(date);
        Time(dialog)->setTime(time);
    }
    static QPushButton* SetButton(Dlg& dialog) { return Control<QPushButton>(dialog, Dlg::IDC_SET_LOGGER_TIME); }

    // The clock value of the n-th clock request.
    std::optional<std::uint32_t> SentClock(std::size_t nth = 0)
    {
        const auto request = peer.WaitForRequestWithCode(TSM_TIMESET, nth);
        if (!request || request->payload.size() < 4)
            return std::nullopt;
        return loggersim::WireReader(request->payload, true).U32(0);
    }
    int Requests(std::uint16_t code) const
    {
        int n = 0;
        for (const auto& r : peer.Requests())
            n += r.code == code ? 1 : 0;
        return n;
    }
    bool WaitForStatus(const QString& text)
    {
        return PumpUntil([&] { return statusFrame.status == text; });
    }
    void SetLoggerClock(std::uint32_t clock, bool running = false)
    {
        peer.WithModel([&](loggersim::LoggerModel& m) {
            m.state.clock = clock;
            if (running)
                m.state.status |= loggersim::LoggerStateRecord::kEnabledBit;
        });
    }

    std::vector<int> finished;
};

// The PC in a given time zone for the test's length.
struct Zone {
    const char* name;
    const char* tz;
    std::int64_t summerOffset;  // local time minus UTC in July, seconds
};

// UTC, and New York's rules written out so that the test needs no zone database.
const Zone kZones[] = {
    {"Utc", "UTC0", 0},
    {"NewYork", "EST5EDT,M3.2.0,M11.1.0", -4 * 3600},
};

class SetLoggerTimeDialogInZone : public SetLoggerTimeDialogTest, public testing::WithParamInterface<Zone> {
protected:
    void SetUp() override
    {
        m_Zone.emplace(GetParam().tz);
        SetLoggerTimeDialogTest::SetUp();
    }
    void TearDown() override
    {
        SetLoggerTimeDialogTest::TearDown();
        m_Zone.reset();
    }

    static std::tm LocalFields(std::int64_t t)
    {
        const std::time_t time = t;
        std::tm fields{};
        localtime_r(&time, &fields);
        return fields;
    }

private:
    std::optional<ScopedTimeZone> m_Zone;
};

TEST_F(SetLoggerTimeDialogTest, ControlsAsTheTemplateLaysThemOut)
{
    Dlg dialog(session);
    EXPECT_EQ(dialog.windowTitle(), "Set Logger Clock");
    const std::pair<int, const char*> buttons[] = {{Dlg::IDC_SET_LOGGER_TIME, "Set Logger Time"},
                                                   {Dlg::IDC_GET_SYSTEM_TIME, "Get System Time"},
                                                   {Dlg::IDC_OK, "OK"},
                                                   {Dlg::IDC_CANCEL, "Cancel"},
                                                   {Dlg::IDC_HELP, "Help"}};
    for (const auto& [id, text] : buttons)
        EXPECT_EQ(Control<QPushButton>(dialog, id)->text(), text) << id;
    EXPECT_TRUE(Control<QPushButton>(dialog, Dlg::IDC_OK)->isDefault());
    auto* line = Control<QFrame>(dialog, Dlg::IDC_STATIC_LINE);
    EXPECT_EQ(line->frameShape(), QFrame::HLine);
    EXPECT_EQ(line->frameShadow(), QFrame::Sunken);

    // Date left of time on one row; Get System Time above Set Logger Time;
    // the line, then OK, Cancel and Help from left to right.
    const QRect date = Date(dialog)->geometry();
    const QRect time = Time(dialog)->geometry();
    const QRect get = Control<QWidget>(dialog, Dlg::IDC_GET_SYSTEM_TIME)->geometry();
    const QRect set = SetButton(dialog)->geometry();
    const QRect ok = Control<QWidget>(dialog, Dlg::IDC_OK)->geometry();
    const QRect cancel = Control<QWidget>(dialog, Dlg::IDC_CANCEL)->geometry();
    const QRect help = Control<QWidget>(dialog, Dlg::IDC_HELP)->geometry();
    EXPECT_LT(date.right(), time.left());
    EXPECT_LE(std::abs(date.top() - time.top()), 2);
    EXPECT_LT(date.bottom(), get.top());
    EXPECT_LT(get.bottom(), set.top());
    EXPECT_LT(set.bottom(), line->geometry().top());
    EXPECT_LT(line->geometry().bottom(), ok.top());
    EXPECT_EQ(ok.top(), cancel.top());
    EXPECT_EQ(ok.top(), help.top());
    EXPECT_LT(ok.right(), cancel.left());
    EXPECT_LT(cancel.right(), help.left());
    EXPECT_TRUE(dialog.rect().contains(help));
    // 230 dialog units across, of which the buttons take 50.
    EXPECT_NEAR(double(ok.width()) / dialog.width(), 50.0 / 230, 0.02);
    EXPECT_NEAR(double(get.width()) / dialog.width(), 81.0 / 230, 0.02);

    // Until the logger's clock comes: time 0, disabled, nothing to send.
    EXPECT_EQ(Date(dialog)->date(), QDate(1970, 1, 1));
    EXPECT_EQ(Time(dialog)->time(), QTime(0, 0, 0));
    EXPECT_FALSE(Date(dialog)->isEnabled());
    EXPECT_FALSE(Time(dialog)->isEnabled());
    EXPECT_FALSE(SetButton(dialog)->isEnabled());
    EXPECT_EQ(dialog.GetTime(), 0);
    // The clock's range: the pickers go no further.
    EXPECT_EQ(Date(dialog)->minimumDate(), QDate(1970, 1, 1));
    EXPECT_EQ(Date(dialog)->maximumDate(), QDate(2106, 2, 7));
    EXPECT_TRUE(Date(dialog)->displayFormat().contains("yyyy"));
    EXPECT_TRUE(Time(dialog)->displayFormat().contains("ss"));
}

TEST_F(SetLoggerTimeDialogTest, ClockShownWhenTheDialogOpens)
{
    Connect();
    SetLoggerClock(kSummerClock);
    auto dialog = OpenWithClock();
    EXPECT_EQ(Date(*dialog)->date(), QDate(2024, 7, 15));
    EXPECT_EQ(Time(*dialog)->time(), QTime(12, 34, 56));
    EXPECT_TRUE(Time(*dialog)->isEnabled());
    EXPECT_TRUE(SetButton(*dialog)->isEnabled());
    EXPECT_EQ(Requests(TSM_STATEGET), 1);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("SetLoggerTimeDialog")).isEmpty());
}

// The pickers show the logger's wall time whatever the PC's zone; the PC
// time kept for it is the moment when the PC's clock shows the same.
TEST_P(SetLoggerTimeDialogInZone, OpeningShowsTheLoggersWallTime)
{
    Connect();
    const struct {
        std::uint32_t clock;
        QDate date;
        QTime time;
    } cases[] = {
        {kSummerClock, {2024, 7, 15}, {12, 34, 56}},
        {kWinterNoon, {2024, 1, 15}, {12, 0, 0}},
        {0, {1970, 1, 1}, {0, 0, 0}},
        {0x7FFFFFFFu, {2038, 1, 19}, {3, 14, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        SetLoggerClock(c.clock);
        auto dialog = OpenWithClock();
        EXPECT_EQ(Date(*dialog)->date(), c.date);
        EXPECT_EQ(Time(*dialog)->time(), c.time);
        EXPECT_EQ(dialog->GetTime(), LoggerClockToLocalTime(c.clock));
        const std::tm local = LocalFields(dialog->GetTime());
        EXPECT_EQ(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), c.date);
        EXPECT_EQ(QTime(local.tm_hour, local.tm_min, local.tm_sec), c.time);
    }
    EXPECT_EQ(LoggerClockToLocalTime(kSummerClock), std::int64_t{kSummerClock} - GetParam().summerOffset);

    // Comweave hands a state clock with bit 31 set over as the PC's time now.
    SetLoggerClock(0x80000000u);
    auto dialog = OpenWithClock();
    const std::int64_t now = std::chrono::system_clock::to_time_t(clock.wallNow());
    EXPECT_EQ(dialog->GetTime(), now);
    const std::tm local = LocalFields(now);
    EXPECT_EQ(Date(*dialog)->date(), QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    EXPECT_EQ(Time(*dialog)->time(), QTime(local.tm_hour, local.tm_min, local.tm_sec));
}

TEST_P(SetLoggerTimeDialogInZone, SetSendsThePickersFieldsCountedAsUtc)
{
    Connect();
    SetLoggerClock(kWinterNoon);
    auto dialog = OpenWithClock();
    const struct {
        QDate date;
        QTime time;
        std::uint32_t sent;
    } cases[] = {
        {{2024, 7, 15}, {12, 0, 0}, 1721044800u},
        {{2024, 1, 15}, {12, 0, 0}, kWinterNoon},
        // The hour that summer time skips in New York, and the one it repeats.
        {{2024, 3, 10}, {2, 30, 0}, 1710037800u},
        {{2024, 11, 3}, {1, 30, 0}, 1730597400u},
        {{1970, 1, 1}, {0, 0, 0}, 0u},
        {{2106, 2, 7}, {6, 28, 15}, 0xFFFFFFFFu},
    };
    std::size_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        statusFrame.status.clear();
        Pick(*dialog, c.date, c.time);
        SetButton(*dialog)->click();
        EXPECT_EQ(SentClock(n++), c.sent);
        ASSERT_TRUE(WaitForStatus("Clock Set"));
        EXPECT_EQ(peer.Model().state.clock, c.sent);
        // The pickers keep what was sent.
        EXPECT_EQ(Date(*dialog)->date(), c.date);
        EXPECT_EQ(Time(*dialog)->time(), c.time);
    }
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(finished.empty());
}

// The PC's wall time now, in the pickers and then on the logger.
TEST_P(SetLoggerTimeDialogInZone, GetSystemTimeShowsAndSendsThePcsWallTime)
{
    Connect();
    SetLoggerClock(kWinterNoon);
    auto dialog = OpenWithClock();
    // 2024-07-15 16:00:00 UTC: noon in New York.
    const std::int64_t now = 1721059200;
    plat::ManualClock pcClock(std::chrono::system_clock::from_time_t(now));
    {
        plat::ScopedClock scope(pcClock);
        Control<QPushButton>(*dialog, Dlg::IDC_GET_SYSTEM_TIME)->click();
    }
    const std::uint32_t wall = static_cast<std::uint32_t>(now + GetParam().summerOffset);
    EXPECT_EQ(dialog->GetTime(), now);
    EXPECT_EQ(Date(*dialog)->date(), QDate(2024, 7, 15));
    EXPECT_EQ(Time(*dialog)->time(), QTime(16, 0, 0).addSecs(GetParam().summerOffset));

    SetButton(*dialog)->click();
    EXPECT_EQ(SentClock(), wall);
    EXPECT_EQ(LocalTimeToLoggerClock(now), wall);
    ASSERT_TRUE(WaitForStatus("Clock Set"));
    EXPECT_EQ(peer.Model().state.clock, wall);
}

INSTANTIATE_TEST_SUITE_P(Zones, SetLoggerTimeDialogInZone, testing::ValuesIn(kZones),
                         [](const testing::TestParamInfo<Zone>& info) { return std::string(info.param.name); });

// Before the logger's clock has come (here: no link), the PC's time can be
// taken: the pickers stay disabled, and Set may send it.
TEST_F(SetLoggerTimeDialogTest, GetSystemTimeKeepsThePickersDisabled)
{
    auto dialog = OpenDialog();
    QCoreApplication::processEvents();
    ASSERT_FALSE(SetButton(*dialog)->isEnabled());
    Control<QPushButton>(*dialog, Dlg::IDC_GET_SYSTEM_TIME)->click();
    // The manual clock's wall time: 2027-01-15 08:00:00 UTC.
    const std::int64_t now = std::chrono::system_clock::to_time_t(clock.wallNow());
    EXPECT_EQ(dialog->GetTime(), now);
    const std::time_t t = now;
    std::tm local{};
    localtime_r(&t, &local);
    EXPECT_EQ(Date(*dialog)->date(), QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    EXPECT_EQ(Time(*dialog)->time(), QTime(local.tm_hour, local.tm_min, local.tm_sec));
    EXPECT_FALSE(Date(*dialog)->isEnabled());
    EXPECT_FALSE(Time(*dialog)->isEnabled());
    EXPECT_TRUE(SetButton(*dialog)->isEnabled());
}

TEST_F(SetLoggerTimeDialogTest, ClockRefusedWhileTheLoggerRuns)
{
    Connect();
    SetLoggerClock(kWinterNoon, true);
    auto dialog = OpenWithClock();
    Pick(*dialog, QDate(2024, 7, 15), QTime(12, 0, 0));
    SetButton(*dialog)->click();
    ASSERT_TRUE(WaitForBoxes(1));
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    // The code as the logger sent it.
    EXPECT_EQ(shown[0].text, "Error (0x020A) encountered while setting clock\n\nClock cannot be set while running");
    EXPECT_EQ(shown[0].title, "Error Setting Clock");
    EXPECT_EQ(shown[0].icon, Icon::Error);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(finished.empty());
    EXPECT_NE(statusFrame.status, "Clock Set");
    EXPECT_EQ(peer.Model().state.clock, kWinterNoon);
    EXPECT_EQ(Date(*dialog)->date(), QDate(2024, 7, 15));
}

// The same code reads the same in the state request's box and in the
// clock's box; an error reply too short for a code reads as code 0.
TEST_F(SetLoggerTimeDialogTest, ErrorCodesShowAsTheLoggerSentThem)
{
    Connect();
    peer.QueueReply(TSM_STATEGET, loggersim::Reply::Error(0x0A0B, "Busy"));
    auto dialog = OpenDialog();
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].text, "Error (0A0B) while processing request.\n\nBusy");
    EXPECT_EQ(boxes.boxes()[0].title, "Communication Error");
    EXPECT_FALSE(Date(*dialog)->isEnabled());
    EXPECT_FALSE(SetButton(*dialog)->isEnabled());

    boxes.clear();
    Control<QPushButton>(*dialog, Dlg::IDC_GET_SYSTEM_TIME)->click();
    peer.QueueReply(TSM_TIMESET, loggersim::Reply::Error(0x0A0B, "Busy"));
    SetButton(*dialog)->click();
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].text, "Error (0x0A0B) encountered while setting clock\n\nBusy");

    // No payload at all.
    boxes.clear();
    peer.SetReply(TSM_TIMESET, loggersim::Reply::Silent());
    SetButton(*dialog)->click();
    const auto request = peer.WaitForRequestWithCode(TSM_TIMESET, 1);
    ASSERT_TRUE(request);
    ASSERT_TRUE(peer.SendMessage(std::uint16_t(TSM_TIMESET | TS_ERROR_REPLY_BIT), {}, request->sequence));
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].text, "Error (0x0000) encountered while setting clock\n\n");
    EXPECT_EQ(boxes.boxes()[0].title, "Error Setting Clock");
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(SetLoggerTimeDialogTest, WithoutTheRightNothingIsSent)
{
    Connect();
    SetLoggerClock(kWinterNoon);
    session.SetPermissionMaskA(kDravexAccess | kGetStatus);
    auto dialog = OpenWithClock();
    Pick(*dialog, QDate(2024, 7, 15), QTime(12, 0, 0));
    SetButton(*dialog)->click();
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, kNoRightsText);
    EXPECT_EQ(shown[0].title, "Set Time");
    EXPECT_EQ(shown[0].icon, Icon::Warning);
    EXPECT_TRUE(dialog->isVisible());

    // With the right, the next press is the first clock request the logger sees.
    session.SetPermissionMaskA(kDravexAccess | kGetStatus | kTimeSetRight);
    Pick(*dialog, QDate(2030, 5, 6), QTime(7, 8, 9));
    SetButton(*dialog)->click();
    EXPECT_EQ(SentClock(), WallTimeToLoggerClock(2030, 5, 6, 7, 8, 9));
    ASSERT_TRUE(WaitForStatus("Clock Set"));
    EXPECT_EQ(Requests(TSM_TIMESET), 1);
}

TEST_F(SetLoggerTimeDialogTest, TimesPastTheEndOfTheClockAreRefused)
{
    Connect();
    auto dialog = OpenWithClock();
    Pick(*dialog, QDate(2106, 2, 7), QTime(6, 28, 16));
    SetButton(*dialog)->click();
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The logger's clock cannot be set to this date.\n\nChoose a time from 1 January 1970, "
                             "00:00:00\nto 7 February 2106, 06:28:15.");
    EXPECT_EQ(shown[0].title, "Set Time");
    EXPECT_EQ(shown[0].icon, Icon::Warning);

    // The date picker holds no date outside the clock's range.
    Date(*dialog)->setDate(QDate(2106, 2, 8));
    EXPECT_EQ(Date(*dialog)->date(), QDate(2106, 2, 7));
    Date(*dialog)->setDate(QDate(1969, 12, 31));
    EXPECT_EQ(Date(*dialog)->date(), QDate(1970, 1, 1));

    // Nothing went out before this request.
    Pick(*dialog, QDate(2106, 2, 7), QTime(6, 28, 15));
    SetButton(*dialog)->click();
    EXPECT_EQ(SentClock(), 0xFFFFFFFFu);
    ASSERT_TRUE(WaitForStatus("Clock Set"));
    EXPECT_EQ(Requests(TSM_TIMESET), 1);
}

TEST_F(SetLoggerTimeDialogTest, ShortStateReplyLeavesThePickersDisabled)
{
    Connect();
    peer.SetReply(TSM_STATEGET, loggersim::Reply::Data(loggersim::Bytes(118, 0x11)));
    auto dialog = OpenDialog();
    ASSERT_TRUE(WaitForBoxes(1));
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Reply with insufficient data received");
    EXPECT_EQ(shown[0].title, "Bad Reply From Logger");
    EXPECT_EQ(shown[0].icon, Icon::Error);
    EXPECT_FALSE(Date(*dialog)->isEnabled());
    EXPECT_FALSE(SetButton(*dialog)->isEnabled());
    EXPECT_EQ(Date(*dialog)->date(), QDate(1970, 1, 1));
    EXPECT_EQ(dialog->GetTime(), 0);
}

TEST_F(SetLoggerTimeDialogTest, TimeOutShowsTheWorkspaceAndKeepsTheDialogOpen)
{
    Connect();
    ASSERT_EQ(CxSetMaxRetries(1), TS_COMM_OK);
    peer.SetReply(TSM_STATEGET, loggersim::Reply::Silent());
    mainWindow.take();
    auto dialog = OpenDialog();
    ASSERT_TRUE(peer.WaitForRequestWithCode(TSM_STATEGET));
    ASSERT_TRUE(AdvanceUntilBox());
    ExpectTimeoutShown("** TIMEOUT **");
    EXPECT_FALSE(Date(*dialog)->isEnabled());
    EXPECT_FALSE(Time(*dialog)->isEnabled());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(finished.empty());
}

// Once closed, the dialog shows nothing for a reply that comes late.
TEST_F(SetLoggerTimeDialogTest, ReplyAfterClosingIsIgnored)
{
    Connect();
    SetLoggerClock(kWinterNoon, true);
    auto dialog = OpenWithClock();
    peer.QueueReply(TSM_TIMESET, loggersim::Reply::Error(0x020A, "Clock cannot be set while running")
                                     .After(std::chrono::milliseconds(200)));
    SetButton(*dialog)->click();
    ASSERT_TRUE(peer.WaitForRequestWithCode(TSM_TIMESET));
    Control<QPushButton>(*dialog, Dlg::IDC_OK)->click();
    EXPECT_EQ(finished, std::vector<int>{QDialog::Accepted});
    ASSERT_TRUE(peer.WaitForSentFrames(2));
    ASSERT_TRUE(peertest::Settle(peer, clock));  // the late reply has been handled
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(SetLoggerTimeDialogTest, HelpOpensTheHelpFile)
{
    Dlg dialog(session);
    Control<QPushButton>(dialog, Dlg::IDC_HELP)->click();
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);  // no help file is installed
    EXPECT_TRUE(shown[0].text.startsWith("The help file is not installed.")) << shown[0].text.toStdString();
    EXPECT_EQ(shown[0].title, "Set Logger Clock");
}

}  // namespace
