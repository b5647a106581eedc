// "Reflash Logger Firmware" on the factory's road: the controller programmed
// through its serial boot loader on COM1, the controller peer on a
// pseudo-terminal mapped as COM1, then Comweave brought back up on COM1.
// The runs go on the real clock with the boot loader's pauses left out and
// short time-outs; the link status polls after a run go on the manual clock.

#include "ReflashLoggerDialog.h"

#include "BootRunSupport.h"
#include "ComweaveInstance.h"
#include "EventWait.h"
#include "LoggerSession.h"
#include "PeerConnection.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"

#include "loggersim/LoggerPeer.h"
#include "plat/Clock.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <chrono>
#include <filesystem>
#include <functional>

namespace {

using namespace boottest;
using Dlg = CReflashLoggerDialog;
using bootsim::ControllerSettings;
using plat::ui::Answer;

constexpr BootTimings kQuickRun{0, 0, 100, 2000};
constexpr std::size_t kTypeByteAt = 0x1002A;
const QString kLinkDownLine =
    "The link to the logger was closed to program it through its boot loader and is now down.";
const QString kLinkDownBox = "The link to the logger was closed to program it through its boot loader, and is now "
                             "down.\n\nConnect to the logger again before the steps that need it.";

// A firmware file for a logger of type 0, with written pages in both
// sectors it copies.
BootBytes FactoryImage()
{
    BootBytes image = BlankImage(0x0FF000, 0x200000, 2);
    WritePages(image, 0, 5);
    WritePages(image, 300, 3);
    image[kTypeByteAt] = 1;
    return image;
}

class SerialBootFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        shellTestApp();
        std::string pattern = (std::filesystem::temp_directory_path() / "serial-boot-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        session.SetConnected(true);
        session.SetPasswordsEnabled(true);
        session.SetOpenAccess(false);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::unique_ptr<Dlg> Open()
    {
        auto dialog = std::make_unique<Dlg>(Dlg::kModeFactory, session, [] {}, nullptr, nullptr);
        dialog->m_bSerialBoot = true;
        dialog->SetBootLoaderSetup(TestLoader(), kQuickRun);
        dialog->open();
        return dialog;
    }
    // The file chosen and the reflash confirmed.
    void Commence(Dlg& dialog, const BootBytes& image)
    {
        files.scriptAnswer({QString::fromStdString(WriteImageFile(m_dir / "controller.bin", image))});
        boxes.scriptAnswer(Answer::Yes);
        static_cast<QPushButton*>(plat::ui::findControl(&dialog, Dlg::IDC_COMMENCE))->click();
    }
    static QPushButton* CloseButton(Dlg& dialog)
    {
        return static_cast<QPushButton*>(plat::ui::findControl(&dialog, Dlg::IDC_CLOSE));
    }
    static QStringList Log(Dlg& dialog)
    {
        auto* log = static_cast<QPlainTextEdit*>(plat::ui::findControl(&dialog, Dlg::IDC_LOG));
        return log->toPlainText().split('\n');
    }
    static bool Logged(Dlg& dialog, const QString& line) { return Log(dialog).contains(line); }
    // The one box of a road that ends with the link down.
    void ExpectLinkDownBox()
    {
        std::vector<plat::ui::MessageBoxRecorder::Box> told;
        for (const auto& box : boxes.boxes())
            if (box.text == kLinkDownBox)
                told.push_back(box);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].title, "Reflash Logger Firmware");
        EXPECT_EQ(told[0].icon, plat::ui::Icon::Warning);
    }
    // Until the run's end has been handled: "Close" is back. The limit only
    // guards against a hang, for a whole run on a loaded machine.
    static bool RunEnded(Dlg& dialog)
    {
        return processEventsUntil([&] { return !CloseButton(dialog)->isHidden(); }, std::chrono::minutes(4));
    }

    std::filesystem::path m_dir;
    // Comweave's objects keep the clock in force when they were made: it
    // outlives them. Only the tests that install it use it.
    plat::ManualClock clock;
    commstest::ComweaveInstance comweave;
    plat::ui::MessageBoxRecorder boxes;
    plat::ui::FileDialogRecorder files;
    CLoggerSession session;
};

// The road from the start to Comweave back up, against the controller peer.
// Every wait runs on the manual clock, which moves only to the run's pauses
// and the dialog's timers, each as soon as it is waited for, never past a
// read's time-out (each byte the peer sends is awaited however slowly the
// machine runs) and never for Comweave's own ticks, which would move it
// while the run is busy between two reads; a pause costs no real time.
class SerialBootRunTest : public SerialBootFixture {
protected:
    // Only a guard against a hang: the whole run, on a loaded machine.
    static constexpr std::chrono::minutes kRunGuard{4};

    void StartPeer(const ControllerSettings& settings = {})
    {
        m_pPeer = std::make_unique<PeerOnCom1>(settings);
        ASSERT_TRUE(m_pPeer->opened);
    }
    bootsim::ControllerPeer& Peer() { return m_pPeer->peer; }

    plat::ScopedClock m_ClockScope{clock};
    std::unique_ptr<PeerOnCom1> m_pPeer;
    plat::AdvanceOnWait m_Timers{clock, plat::ManualClock::kNoThreadTimers};
};

TEST_F(SerialBootRunTest, AWholeRunProgramsTheControllerAndBringsTheLinkBack)
{
    ControllerSettings settings;
    // The programmer holds after its internal write starts, until the test
    // has seen the dialog during the run.
    settings.progress = {{'1'}, {'2'}, {'3'}, {'4'}, {0, -1}, {'5'}, {'C'}, {'p'}};
    StartPeer(settings);
    const BootBytes image = FactoryImage();
    auto dialog = Open();
    dialog->SetBootLoaderSetup(TestLoader(), BootTimings{0, 0, 100, 30000});
    Commence(*dialog, image);
    EXPECT_EQ(dialog->GetState(), Dlg::kSerialBoot);
    EXPECT_TRUE(CloseButton(*dialog)->isHidden());
    ASSERT_TRUE(processEventsUntil([&] { return Logged(*dialog, "- Start internal sector write"); }, kRunGuard))
        << Log(*dialog).join('|').toStdString();

    // Neither Escape nor the close box ends the dialog meanwhile.
    const std::size_t shown = boxes.boxes().size();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.get(), &escape);
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    const std::vector<plat::ui::MessageBoxRecorder::Box> refusals = boxes.boxes();
    ASSERT_EQ(refusals.size(), shown + 2);
    for (std::size_t i = shown; i < shown + 2; ++i) {
        const auto& box = refusals[i];
        EXPECT_EQ(box.text, "The logger controller is being programmed.\n\nThis window can be closed when "
                            "programming has ended.");
        EXPECT_EQ(box.title, "Reflash Logger Firmware");
        EXPECT_EQ(box.icon, plat::ui::Icon::Warning);
    }
    EXPECT_FALSE(SaveScreenshot(*dialog, "reflash_serial_boot_running").isEmpty());

    Peer().GoOn();
    ASSERT_TRUE(RunEnded(*dialog));
    const QStringList log = Log(*dialog);
    const QStringList expected = {
        "- Open COM1 for FROM programming", "- Sync to controller", "- Expect continuation", "- Load loader",
        "- Wait for controller erase complete", "- Erase VFS2 sector at 0x200000", "- Erase VFS2 sector at 0x210000",
        "- Erase complete", "- Write VFS2 sector at 0x200000", "- Write VFS2 sector at 0x210000",
        "- External flash copy complete", "- Start Renesas programmer", "- Start external sector erase",
        "- Start external sector write", "- Start internal sector erase", "- Start internal sector write",
        "- Start CRC Check", "- Complete", "- Programming complete", "Comms Library Initialized and On Line"};
    const qsizetype from = log.indexOf(expected.front());
    ASSERT_GE(from, 0) << log.join('|').toStdString();
    EXPECT_EQ(log.mid(from), expected) << log.join('|').toStdString();
    EXPECT_TRUE(log.front().startsWith("Opening File:   "));

    EXPECT_EQ(CloseButton(*dialog)->text(), "Close");
    EXPECT_EQ(dialog->GetState(), Dlg::kSerialBoot);
    EXPECT_TRUE(session.IsConnected());
    EXPECT_FALSE(session.ArePasswordsEnabled());
    EXPECT_TRUE(session.IsOpenAccess());
    EXPECT_EQ(CxGetCommsStatus(), TS_LINK_SERIAL_OPEN);
    CxDcb dcb{};
    ASSERT_EQ(CxGetSerialDCB(&dcb), TS_COMM_OK);
    EXPECT_EQ(dcb.BaudRate, 38400u);
    EXPECT_EQ(Peer().WithModel([](const bootsim::ControllerModel& m) { return m.Flash(0x200000, 0x20000); }),
              BootBytes(image.begin(), image.begin() + 0x20000));
    EXPECT_FALSE(SaveScreenshot(*dialog, "reflash_serial_boot_done").isEmpty());

    // Now it closes.
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
}

struct FailedRun {
    const char* name;
    std::uint8_t letter;  // of the programmer, or 0
    bool loader;
    const char* last;     // the run's last line
};

// Each on a Comweave of its own: after a run Comweave holds COM1.
class SerialBootFailureTest : public SerialBootRunTest, public ::testing::WithParamInterface<FailedRun> {};

TEST_P(SerialBootFailureTest, AFailedRunLeavesTheSessionNotConnected)
{
    const FailedRun& c = GetParam();
    ControllerSettings settings;
    settings.progress = {{'1'}, {c.letter}};
    StartPeer(settings);
    auto dialog = Open();
    if (!c.loader)
        dialog->SetBootLoaderSetup({}, kQuickRun);
    Commence(*dialog, FactoryImage());
    ASSERT_TRUE(RunEnded(*dialog));
    ASSERT_TRUE(processEventsUntil([&] { return Logged(*dialog, kLinkDownLine); }, std::chrono::seconds(60)));
    const QStringList log = Log(*dialog);
    ASSERT_GE(log.size(), 2);
    // The run's own last line, then the link's end.
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{c.last, kLinkDownLine})) << log.join('|').toStdString();
    EXPECT_FALSE(log.contains("**** Comms Library Still Idle after 5 second delay"));
    EXPECT_FALSE(log.contains("Comms Library Initialized and On Line"));
    EXPECT_FALSE(session.IsConnected());
    EXPECT_EQ(CloseButton(*dialog)->text(), "Close");
    ExpectLinkDownBox();
    if (!c.loader) {
        EXPECT_FALSE(log.contains("- Open COM1 for FROM programming"));
        EXPECT_TRUE(Peer().Received().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, SerialBootFailureTest,
                         ::testing::Values(FailedRun{"erase", 'E', true, "- Controller flash erase error"},
                                           FailedRun{"flash", 'F', true, "- External flash erase/write error"},
                                           FailedRun{"write", 'W', true, "- Controller flash write error"},
                                           FailedRun{"crc", 'X', true, "- CRC Check failure"},
                                           FailedRun{"noloader", 0, false, "*** Boot can't load loader ***"}),
                         [](const ::testing::TestParamInfo<FailedRun>& info) { return std::string(info.param.name); });

// WM_BOOT_DONE handled with COM1 on a device of the test's choice, the link
// status polled on the manual clock.
class BootDoneTest : public SerialBootFixture {
protected:
    // Until done(), the clock moved to each of the dialog's polls (a
    // millisecond apart) as the GUI thread waits for it, once Comweave's
    // threads, its port's among them, wait with nothing ready and quiet()
    // holds (a peer has answered all it was sent); Comweave's own ticks fire
    // as the clock passes them. The limit only guards against a hang.
    bool Poll(const std::function<bool()>& done, std::function<bool()> quiet = {})
    {
        plat::AdvanceOnWait polling(clock, plat::ManualClock::kNoThreadTimers, 1, std::move(quiet));
        return processEventsUntil(done, std::chrono::minutes(4));
    }

    plat::ScopedClock clockScope{clock};
};

TEST_F(BootDoneTest, ComweaveComesBackOnTheLoggerAt38400)
{
    loggersim::LoggerPeer logger;
    ASSERT_TRUE(logger.OpenPty());
    serialtest::ScopedPortMap map("COM1=" + logger.PtyPath() + "\n");
    auto dialog = Open();
    session.SetConnected(false);
    ASSERT_TRUE(plat::postMessage(dialog->GetCommsWindow(), Dlg::WM_BOOT_DONE, 0, 0));
    ASSERT_TRUE(Poll([&] { return session.IsConnected(); },
                     [&] { return logger.WaitForIdle(std::chrono::milliseconds(0)); }));
    EXPECT_TRUE(Logged(*dialog, "Comms Library Initialized and On Line"));
    EXPECT_FALSE(session.ArePasswordsEnabled());
    EXPECT_TRUE(session.IsOpenAccess());
    CxDcb dcb{};
    ASSERT_EQ(CxGetSerialDCB(&dcb), TS_COMM_OK);
    EXPECT_EQ(dcb.BaudRate, 38400u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.StopBits, 0);
    EXPECT_EQ(dcb.fBinary, 1u);
    EXPECT_EQ(dcb.fParity, 0u);
    EXPECT_EQ(dcb.fDsrSensitivity, 0u);
    EXPECT_EQ(dcb.fDtrControl, 0u);
    EXPECT_EQ(dcb.fRtsControl, 0u);
    // The logger peer speaks big-endian, as a connection would have set.
    ASSERT_EQ(CxSetEndian(1), TS_COMM_OK);
    EXPECT_TRUE(peertest::RoundTrip());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(BootDoneTest, AMissingDeviceIsStillIdleAfterFiveThousandPolls)
{
    serialtest::ScopedPortMap map("COM1=" + (m_dir / "no-such-tty").string() + "\n");
    auto dialog = Open();
    const std::int64_t start = clock.nowMs();
    ASSERT_TRUE(plat::postMessage(dialog->GetCommsWindow(), Dlg::WM_BOOT_DONE, 0, 0));
    ASSERT_TRUE(Poll([&] { return Logged(*dialog, "**** Comms Library Still Idle after 5 second delay"); }));
    // The first poll at once, the others a millisecond apart.
    EXPECT_EQ(clock.nowMs() - start, Dlg::kBootPolls - 1);
    EXPECT_TRUE(Logged(*dialog, "Problem starting comms"));
    EXPECT_FALSE(session.IsConnected());
    EXPECT_EQ(CloseButton(*dialog)->text(), "Close");
    EXPECT_EQ(Log(*dialog).back(), kLinkDownLine);
    ExpectLinkDownBox();
}

TEST_F(BootDoneTest, COM1ThatCannotBeOpenedEndsTheRunBeforeItStarts)
{
    serialtest::ScopedPortMap map("COM1=" + (m_dir / "no-such-tty").string() + "\n");
    auto dialog = Open();
    Commence(*dialog, FactoryImage());
    ASSERT_TRUE(processEventsUntil([&] { return Logged(*dialog, "Problem starting comms"); },
                                   std::chrono::seconds(60)));
    const QStringList log = Log(*dialog);
    EXPECT_TRUE(log.contains("*** Can't open COM1 for FROM programming ***"));
    EXPECT_FALSE(log.contains("- Open COM1 for FROM programming"));
    EXPECT_EQ(CloseButton(*dialog)->text(), "Close");
    // A failed run polls all the same, but says nothing of it.
    EXPECT_TRUE(session.IsConnected());
    ASSERT_TRUE(Poll([&] { return !session.IsConnected(); }));
    EXPECT_FALSE(Logged(*dialog, "**** Comms Library Still Idle after 5 second delay"));
    EXPECT_EQ(Log(*dialog).back(), kLinkDownLine);
    ExpectLinkDownBox();
}

}  // namespace
