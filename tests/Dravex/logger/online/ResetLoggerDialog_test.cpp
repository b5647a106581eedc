// "Resetting Logger" against the logger peer over loopback TCP, its seconds
// on the manual clock: the reset request and its password, the pings until
// the logger answers, the wait that gives up, and the refusals.

#include "ResetLoggerDialog.h"

#include "FreedSecretWatch.h"
#include "PasswordDialogTestSupport.h"
#include "PeerConnection.h"
#include "Screenshot.h"

#include "loggersim/WireBytes.h"

#include <QLabel>
#include <QProgressBar>

using namespace logintest;
using ResetDlg = CResetLoggerDialog;
using plat::ui::Icon;

namespace {

class ResetLoggerDialogTest : public PasswordDialogTest {
protected:
    std::unique_ptr<ResetDlg> OpenDialog()
    {
        auto dialog = std::make_unique<ResetDlg>(session);
        QObject::connect(dialog.get(), &QDialog::finished, [this](int result) { finished.push_back(result); });
        dialog->open();
        return dialog;
    }
    static QString Status(ResetDlg& dialog) { return Control<QLabel>(dialog, ResetDlg::IDC_STATUS_TEXT)->text(); }
    static int Progress(ResetDlg& dialog) { return Control<QProgressBar>(dialog, ResetDlg::IDC_PROGRESS)->value(); }
    // The dialog's requests with code (not the test's own round trips).
    // Requests the dialog made: the link's own retransmissions of one (a
    // slow reply on a loaded machine) do not count.
    int Requests(std::uint16_t code) const
    {
        int n = 0;
        for (const auto& r : peer.Requests())
            n += r.code == code && r.attempt == 1 && !peertest::IsRoundTrip(r) ? 1 : 0;
        return n;
    }
    // Everything the dialog has set off has been answered and handled.
    void Settle()
    {
        ASSERT_TRUE(peertest::Quiet(peer));
        QCoreApplication::processEvents();
    }
    // Pings of the dialog go unanswered; the test's round trips are answered.
    void SilenceResetPings()
    {
        peer.SetHandler(TSM_PING, [](const loggersim::ReceivedRequest& r, loggersim::ReplyContext&) {
            return peertest::IsRoundTrip(r) ? loggersim::Reply::Data(r.payload) : loggersim::Reply::Silent();
        });
    }
    // The requests with code that have arrived, waited for while the GUI
    // thread runs.
    bool WaitForRequests(std::uint16_t code, int count)
    {
        return PumpUntil([&] { return Requests(code) >= count; });
    }
    // A second of the dialog's clock, and the ping it sends then.
    void Tick()
    {
        clock.advance(1000);
        QCoreApplication::processEvents();
    }

    std::vector<int> finished;
};

TEST_F(ResetLoggerDialogTest, ResetAnsweredThenThePingEndsTheWait)
{
    Connect();
    session.SetResetPassword(LoggerText::FromLoggersOwnBytes("reset-pw"));
    Secret("reset-pw");
    auto dialog = OpenDialog();
    EXPECT_EQ(dialog->windowTitle(), "Resetting Logger");
    EXPECT_EQ(Status(*dialog), "Resetting Logger - Please Wait...");
    EXPECT_EQ(Control<QProgressBar>(*dialog, ResetDlg::IDC_PROGRESS)->maximum(), 30);
    const auto reset = peer.WaitForRequestWithCode(TSM_RESET);
    ASSERT_TRUE(reset);
    ASSERT_EQ(reset->payload.size(), 18u);
    EXPECT_EQ(loggersim::WireReader(reset->payload, true).U16(0), 0u);
    EXPECT_EQ(std::string(reset->payload.begin() + 2, reset->payload.begin() + 10), "reset-pw");
    EXPECT_EQ(std::vector<std::uint8_t>(reset->payload.begin() + 10, reset->payload.end()),
              std::vector<std::uint8_t>(8, 0));
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("ResetLoggerDialog")).isEmpty());

    // The reply comes; half a second later the first ping, answered at once.
    Settle();
    EXPECT_EQ(Requests(TSM_PING), 0);
    clock.advance(500);
    ASSERT_TRUE(WaitForRequests(TSM_PING, 1));
    ASSERT_TRUE(PumpUntil([&] { return Status(*dialog) == "Logger Successfully Reset."; }));
    EXPECT_EQ(Progress(*dialog), 30);
    const auto oobs = peer.WaitForRequestWithCode(TSM_OOBS);
    ASSERT_TRUE(oobs);
    EXPECT_EQ(loggersim::WireReader(oobs->payload, true).U16(0), 1u);
    for (const auto& r : peer.Requests()) {
        if (r.code == TSM_PING && !peertest::IsRoundTrip(r)) {
            EXPECT_EQ(std::string(r.payload.begin(), r.payload.end()), "Reset Ping");
        }
    }

    // The timer has stopped: no more pings, the text stays.
    for (int i = 0; i < 40; ++i)
        Tick();
    Settle();
    EXPECT_EQ(Requests(TSM_PING), 1);
    EXPECT_EQ(Requests(TSM_OOBS), 1);
    EXPECT_EQ(Status(*dialog), "Logger Successfully Reset.");
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(finished.empty());
    Press(*dialog, ResetDlg::IDC_OK);
    EXPECT_EQ(finished, std::vector<int>{QDialog::Accepted});
    EXPECT_EQ(peer.Model().resetCount, 1);
}

TEST_F(ResetLoggerDialogTest, AResetNeverAnsweredStillPingsAndEndsAtTheFirstAnsweredPing)
{
    Connect();
    ASSERT_EQ(CxSetMaxRetries(1), TS_COMM_OK);
    peer.SetReply(TSM_RESET, loggersim::Reply::Silent());
    peer.WithModel([](loggersim::LoggerModel& m) { m.silentPingsLeft = 3; });
    auto dialog = OpenDialog();
    ASSERT_TRUE(peer.WaitForRequestWithCode(TSM_RESET));
    for (int second = 1; second <= 3; ++second) {
        Tick();
        ASSERT_TRUE(WaitForRequests(TSM_PING, second)) << second;
        EXPECT_EQ(Progress(*dialog), second);
        EXPECT_EQ(Status(*dialog), "Resetting Logger - Please Wait...");
    }
    // The fourth ping is answered.
    Tick();
    ASSERT_TRUE(PumpUntil([&] { return Status(*dialog) == "Logger Successfully Reset."; }));
    EXPECT_EQ(Progress(*dialog), 30);
    EXPECT_TRUE(peer.WaitForRequestWithCode(TSM_OOBS));
    // Time-outs of the unanswered requests show nothing.
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ResetLoggerDialogTest, AResetThatCutsTheLinkEndsWhenTheLoggerAnswersAgain)
{
    Connect();
    peer.WithModel([](loggersim::LoggerModel& m) { m.resetCutsConnection = true; });
    auto dialog = OpenDialog();
    ASSERT_TRUE(peer.WaitForRequestWithCode(TSM_RESET));
    ASSERT_TRUE(peer.WaitForClosedConnection(1));
    // The link comes back on its own; the pings go on until one is answered.
    // Each second once the program waits for nothing but the clock.
    EXPECT_TRUE(peertest::StepUntil(peer, clock, [&] { return Status(*dialog) == "Logger Successfully Reset."; },
                                    1000, 30));
    EXPECT_EQ(Status(*dialog), "Logger Successfully Reset.");
    EXPECT_GE(peer.ConnectionCount(), 2);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ResetLoggerDialogTest, ALoggerThatNeverAnswersGivesUpAfterThirtySeconds)
{
    Connect();
    ASSERT_EQ(CxSetMaxRetries(1), TS_COMM_OK);
    peer.SetReply(TSM_RESET, loggersim::Reply::Silent());
    SilenceResetPings();
    auto dialog = OpenDialog();
    for (int second = 1; second <= 30; ++second) {
        Tick();
        EXPECT_EQ(Progress(*dialog), second);
    }
    ASSERT_TRUE(WaitForRequests(TSM_PING, 30));
    EXPECT_EQ(Status(*dialog), "Resetting Logger - Please Wait...");
    Tick();
    EXPECT_EQ(Status(*dialog), "Timeout - No response Received From Logger.");
    for (int second = 32; second <= 40; ++second)
        Tick();
    Settle();
    EXPECT_EQ(Requests(TSM_PING), 30);
    EXPECT_EQ(Progress(*dialog), 30);
    EXPECT_EQ(Status(*dialog), "Timeout - No response Received From Logger.");
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(finished.empty());
}

TEST_F(ResetLoggerDialogTest, ALongPasswordGoesOutAsItsFirstSixteenAndNeverReachesTheLog)
{
    Connect();
    const std::string password = "ABCDEFGHIJKLMNOPQRST";
    session.SetResetPassword(LoggerText::FromLoggersOwnBytes(password));
    Secret(password.substr(0, 16));
    auto dialog = OpenDialog();
    const auto reset = peer.WaitForRequestWithCode(TSM_RESET);
    ASSERT_TRUE(reset);
    ASSERT_EQ(reset->payload.size(), 18u);
    EXPECT_EQ(std::string(reset->payload.begin() + 2, reset->payload.end()), password.substr(0, 16));
    // TearDown finds neither text in Comweave's log, a box or debug output.
}

TEST_F(ResetLoggerDialogTest, APasswordTheLoggerHoldsGoesBackWithItsOwnBytes)
{
    // Item 20 as the configuration read it: Windows-1252.
    Connect();
    const std::string password = "K\xFChl\x80\xDF";
    session.SetResetPassword(LoggerText::FromLoggersOwnBytes(password));
    Secret(password);
    auto dialog = OpenDialog();
    const auto reset = peer.WaitForRequestWithCode(TSM_RESET);
    ASSERT_TRUE(reset);
    ASSERT_EQ(reset->payload.size(), 18u);
    EXPECT_EQ(std::string(reset->payload.begin() + 2, reset->payload.begin() + 2 + password.size()), password);
}

TEST_F(ResetLoggerDialogTest, ThePasswordLeavesNoCopyUnwipedBehind)
{
    Connect();
    const std::string password = "Kessel-Reset S\xFC" "d 2024";
    Secret(password.substr(0, 16));
    // The test's own copies, made before the watch and gone after it.
    const LoggerText given = LoggerText::FromLoggersOwnBytes(password);
    const LoggerText other = LoggerText::FromLoggersOwnBytes("kurz");
    {
        const FreedSecretWatch watch(password);
        {
            // A session taking a new password, and one that goes, wipe the one before.
            CLoggerSession another;
            another.SetResetPassword(given);
            another.SetResetPassword(other);
            another.SetResetPassword(given);
        }
        session.SetResetPassword(given);
        const int sessionsFound = watch.Found();
        auto dialog = OpenDialog();
        const auto reset = peer.WaitForRequestWithCode(TSM_RESET);
        ASSERT_TRUE(reset);
        EXPECT_EQ(std::string(reset->payload.begin() + 2, reset->payload.end()), password.substr(0, 16));
        Settle();
        EXPECT_EQ(sessionsFound, 0) << "the session's copies";
        EXPECT_EQ(watch.Found(), 0) << "the dialog's";
    }
}

TEST_F(ResetLoggerDialogTest, RefusalsAndALinkThatIsDown)
{
    // No link: the request cannot go out.
    {
        auto dialog = OpenDialog();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Unable to Reset Logger");
        EXPECT_EQ(boxes.boxes()[0].title, "Communication Error");
        EXPECT_EQ(boxes.boxes()[0].icon, Icon::Warning);
        EXPECT_EQ(finished, std::vector<int>{QDialog::Rejected});
    }
    // The logger refuses the reset: the box, and the pings go on.
    boxes.clear();
    Connect();
    peer.QueueReply(TSM_RESET, loggersim::Reply::Error(0x0A0B, "Not now"));
    SilenceResetPings();
    auto dialog = OpenDialog();
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].text, "Error (0A0B) while processing request.\n\nNot now");
    clock.advance(500);
    Settle();
    EXPECT_EQ(Requests(TSM_PING), 0);
    Tick();
    EXPECT_TRUE(WaitForRequests(TSM_PING, 1));
}

}  // namespace
