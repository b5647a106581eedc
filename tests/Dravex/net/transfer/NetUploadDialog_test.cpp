// "Net Upload" against the logger peer over loopback TCP, step by step on
// the manual clock: a net checked, compiled, sent in blocks at the offsets
// the logger answers with, its web bundle written and verified, the net
// initialised; a VU-Vaze without web data; the blocks of an image whose
// length is a multiple of the block length; a net that fails its check;
// error replies, a time-out and a cut link at the steps where they matter;
// the retry time raised for the transfer and always restored; and a net
// opened without a web icon's page asking before it goes without it.

#include "AllIconKinds.h"
#include "NetUploadDialog.h"
#include "FileBytes.h"

#include "GlobalIcon.h"
#include "IconNetTestSupport.h"
#include "LoggerTextCases.h"
#include "LogicIcons.h"
#include "PageFile.h"
#include "PasswordDialogTestSupport.h"
#include "PrintQString.h"
#include "ScopedStartFolder.h"
#include "SampleRateClockIcon.h"
#include "Screenshot.h"
#include "TbusEnumerator.h"
#include "WebIcon.h"

#include "loggersim/WireBytes.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

using namespace logintest;
using nettest::IconNet;
using nettest::Wire;
using UploadDlg = CNetUploadDialog;
using loggersim::Reply;

namespace {

using Bytes = std::vector<std::uint8_t>;

using testfiles::ReadFile;

Bytes U16Payload(std::uint16_t value)
{
    return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

class NetUploadDialogTest : public PasswordDialogTest {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        m_Folders = std::make_unique<ScopedStartFolder>("net-upload");
        ASSERT_TRUE(m_Folders->Made());
        m_root = m_Folders->Root();
        session.SetRetryTime(2000);
        net.Doc().SetLoggerSession(&session);
        net.Doc().SetModulePollMaker(MakeTbusEnumerator);
    }
    void TearDown() override
    {
        m_Folders.reset();
        PasswordDialogTest::TearDown();
    }

    std::string NetBin() const { return m_root + "/start/net.bin"; }
    std::string WebBin() const { return m_root + "/start/web.bin"; }

    // A small net that runs: the settings, a clock, a gate it drives and
    // an inverter that sets a second clock's alternate rate.
    void BuildNet(std::uint8_t loggerType = 0)
    {
        net.Add<CGlobalIcon>(10, 10, loggerType);
        auto& clock = net.Add<CSampleRateClockIcon>(60, 100);
        auto& gate = net.Add<CAndIcon>(160, 100);
        auto& inverter = net.Add<CNotIcon>(300, 100);
        auto& slow = net.Add<CSampleRateClockIcon>(400, 100);
        Wire(clock, 0, gate, 0);
        Wire(clock, 0, gate, 1);
        Wire(gate, 0, inverter, 0);
        Wire(inverter, 0, slow, 0);
    }

    std::unique_ptr<UploadDlg> Open(plat::ui::Answer answer = plat::ui::Answer::Yes)
    {
        boxes.scriptAnswer(answer);
        auto dialog = std::make_unique<UploadDlg>(&net.Doc(), session);
        QObject::connect(dialog.get(), &QDialog::finished, [this](int result) { finished.push_back(result); });
        dialog->open();
        return dialog;
    }

    // Runs the sequence to its end (success, error or the dialog closed),
    // moving the clock only over the dialog's own one-second pauses, each
    // once every answer on its way has come and been handled.
    bool Drive(UploadDlg& dialog, const std::function<bool()>& until)
    {
        for (int i = 0; i < 200; ++i) {
            if (!peertest::Settle(peer, clock) || until())
                return until();
            if (dialog.IsWaiting())
                clock.advance(1000);
        }
        return until();
    }
    static bool Ended(const UploadDlg& dialog)
    {
        return dialog.GetStep() == UploadDlg::kStepError ||
               dialog.GetStatus().startsWith(QStringLiteral("Program Net Uploaded Successfully"));
    }
    bool RunToEnd(UploadDlg& dialog) { return Drive(dialog, [&] { return Ended(dialog); }); }

    // The program's requests (not the test's own round trips).
    std::vector<loggersim::ReceivedRequest> RequestsOf(std::uint16_t code) const
    {
        std::vector<loggersim::ReceivedRequest> found;
        for (const auto& r : peer.Requests())
            if (r.code == code && !peertest::IsRoundTrip(r))
                found.push_back(r);
        return found;
    }
    std::vector<std::uint16_t> Codes() const
    {
        std::vector<std::uint16_t> codes;
        for (const auto& r : peer.Requests())
            if (!peertest::IsRoundTrip(r) && (codes.empty() || codes.back() != r.code))
                codes.push_back(r.code);
        return codes;
    }
    std::uint16_t RetryTime() const
    {
        std::uint16_t ms = 0;
        CxGetRetryTime(&ms);
        return ms;
    }

    IconNet net{AllIconKinds()};
    std::vector<int> finished;
    std::unique_ptr<ScopedStartFolder> m_Folders;
    std::string m_root;

    void Start()
    {
        Connect();
        CxSetRetryTime(2000);
    }
};

TEST_F(NetUploadDialogTest, SendsTheNetAndItsWebBundleAndStartsIt)
{
    BuildNet();
    Start();
    std::vector<std::uint16_t> retryDuringBlocks;
    peer.SetRequestObserver([&](const loggersim::ReceivedRequest& r) {
        if (r.code == TSM_NETSET)
            retryDuringBlocks.push_back(RetryTime());
    });
    auto dialog = Open();
    ASSERT_TRUE(RunToEnd(*dialog)) << dialog->GetStatus().toStdString();

    EXPECT_EQ(dialog->GetStatus(), QStringLiteral("Program Net Uploaded Successfully\n\nClick Done to Close Dialog"))
        << Control<QPlainTextEdit>(*dialog, UploadDlg::IDC_DETAILS)->toPlainText().toStdString();
    EXPECT_EQ(Control<QPushButton>(*dialog, UploadDlg::IDC_OK)->text(), QStringLiteral("&Done"));
    const Bytes image = ReadFile(NetBin());
    ASSERT_FALSE(image.empty());
    peer.WithModel([&](loggersim::LoggerModel& m) {
        EXPECT_EQ(m.netImage, image);
        EXPECT_EQ(m.netInitCount, 1);
        EXPECT_EQ(m.runRequests, std::vector<std::uint16_t>{0});
        ASSERT_TRUE(m.vfsVerified.has_value());
        EXPECT_TRUE(*m.vfsVerified);
        EXPECT_FALSE(m.vfsImage.empty());
    });
    // Halt, erase, the image, its closing empty block, the bundle, then start.
    const std::vector<std::uint16_t> expected{TSM_RUN,     TSM_ERASEALL, TSM_NETSET,   TSM_VFSINIT,
                                              TSM_VFSDATA, TSM_VFSVERIFY, TSM_NETINIT};
    std::vector<std::uint16_t> codes = Codes();
    codes.erase(codes.begin(), std::find(codes.begin(), codes.end(), std::uint16_t{TSM_RUN}));
    EXPECT_EQ(codes, expected);
    const auto blocks = RequestsOf(TSM_NETSET);
    ASSERT_GE(blocks.size(), 2u);
    EXPECT_EQ(blocks.back().payload.size(), 4u) << "the closing block carries only its offset";
    peer.SetRequestObserver({});
    EXPECT_EQ(retryDuringBlocks, std::vector<std::uint16_t>(blocks.size(), 4000));
    // The retry time is back as soon as the bundle is verified.
    EXPECT_EQ(RetryTime(), 2000);
    EXPECT_FALSE(dialog->IsRetryRaised());
    SaveScreenshot(*dialog, "net-upload-done");
    dialog->accept();
    EXPECT_EQ(finished, std::vector<int>{QDialog::Accepted});
}

// The web bundle's raised time comes from the session's retry time, as the
// net image's does: 30 s more than the message time-out, never less than
// the 32 s of the default one, held at what the library keeps; the session's
// time comes back once the bundle is verified.
struct BundleRetryRow {
    std::uint32_t messageTimeoutMs;
    std::uint16_t whileTheNetTravels;
    std::uint16_t whileTheBundleTravels;
};

class WebBundleRetryTime : public NetUploadDialogTest, public ::testing::WithParamInterface<BundleRetryRow> {};

TEST_P(WebBundleRetryTime, IsRaisedFromTheSessionsTime)
{
    const BundleRetryRow& row = GetParam();
    BuildNet();
    Start();
    session.SetRetryTime(row.messageTimeoutMs);
    std::map<std::uint16_t, std::set<std::uint16_t>> retryDuring;
    peer.SetRequestObserver([&](const loggersim::ReceivedRequest& r) {
        if (r.code == TSM_NETSET || r.code == TSM_VFSINIT || r.code == TSM_VFSDATA || r.code == TSM_VFSVERIFY)
            retryDuring[r.code].insert(RetryTime());
    });
    auto dialog = Open();
    ASSERT_TRUE(RunToEnd(*dialog)) << dialog->GetStatus().toStdString();
    peer.SetRequestObserver({});
    EXPECT_TRUE(dialog->GetStatus().startsWith(QStringLiteral("Program Net Uploaded Successfully")));
    using Seen = std::set<std::uint16_t>;
    EXPECT_EQ(retryDuring[TSM_NETSET], Seen{row.whileTheNetTravels});
    for (const std::uint16_t code : {TSM_VFSINIT, TSM_VFSDATA, TSM_VFSVERIFY})
        EXPECT_EQ(retryDuring[code], Seen{row.whileTheBundleTravels}) << code;
    EXPECT_EQ(RetryTime(), row.messageTimeoutMs);
    dialog->accept();
    EXPECT_EQ(RetryTime(), row.messageTimeoutMs);
}

INSTANTIATE_TEST_SUITE_P(MessageTimeouts, WebBundleRetryTime,
                         ::testing::Values(BundleRetryRow{2000, 4000, 32000}, BundleRetryRow{1000, 3000, 32000},
                                           BundleRetryRow{16000, 18000, 46000},
                                           BundleRetryRow{60000, 62000, 65535}),
                         [](const auto& info) { return std::to_string(info.param.messageTimeoutMs / 1000) + "s"; });

TEST_F(NetUploadDialogTest, AVuVazeGetsNoWebDataAndKeepsTheRaisedRetryTimeUntilClosed)
{
    BuildNet(1);
    session.SetLoggerType(1);
    Start();
    auto dialog = Open();
    ASSERT_TRUE(RunToEnd(*dialog)) << dialog->GetStatus().toStdString();
    EXPECT_TRUE(dialog->GetStatus().startsWith(QStringLiteral("Program Net Uploaded Successfully")));
    EXPECT_TRUE(RequestsOf(TSM_VFSINIT).empty());
    EXPECT_TRUE(RequestsOf(TSM_VFSDATA).empty());
    EXPECT_EQ(RetryTime(), 4000);
    dialog->accept();
    EXPECT_EQ(RetryTime(), 2000);
}

TEST_F(NetUploadDialogTest, BlocksFollowTheImageLength)
{
    // The image the dialog reads is put in place while the logger erases,
    // after the compile has written its own.
    struct Case {
        std::size_t length;
        std::vector<std::size_t> blocks;
    };
    BuildNet();
    Start();
    for (const Case& c : {Case{1000, {1000, 0}}, Case{1014, {1014, 0, 0}}, Case{2100, {1014, 1014, 72, 0}}}) {
        SCOPED_TRACE(c.length);
        peer.ClearRequests();
        const Bytes replacement(c.length, 0x5A);
        peer.SetRequestObserver([&](const loggersim::ReceivedRequest& r) {
            if (r.code == TSM_ERASEALL) {
                std::ofstream out(NetBin(), std::ios::binary | std::ios::trunc);
                out.write(reinterpret_cast<const char*>(replacement.data()),
                          static_cast<std::streamsize>(replacement.size()));
            }
        });
        auto dialog = Open();
        ASSERT_TRUE(RunToEnd(*dialog)) << dialog->GetStatus().toStdString();
        std::vector<std::size_t> sizes;
        std::vector<std::uint32_t> offsets;
        for (const auto& r : RequestsOf(TSM_NETSET)) {
            sizes.push_back(r.payload.size() - 4);
            offsets.push_back(loggersim::WireReader(r.payload, true).U32(0));
        }
        EXPECT_EQ(sizes, c.blocks);
        // Each block goes to the offset the logger gave for it.
        std::uint32_t expectedOffset = 0;
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            EXPECT_EQ(offsets[i], expectedOffset) << "block " << i;
            expectedOffset += static_cast<std::uint32_t>(sizes[i]);
        }
        peer.WithModel([&](loggersim::LoggerModel& m) { EXPECT_EQ(m.netImage, replacement); });
        dialog->accept();
        peer.SetRequestObserver({});
    }
}

TEST_F(NetUploadDialogTest, AnsweringNoSendsNothing)
{
    BuildNet();
    Start();
    peer.ClearRequests();
    auto dialog = Open(plat::ui::Answer::No);
    ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<int>{QDialog::Rejected});
    EXPECT_TRUE(peer.Requests().empty());
    EXPECT_FALSE(std::filesystem::exists(NetBin()));
}

// A net opened without a web icon's page names that icon and its page
// before anything is sent: Cancel sends nothing, OK uploads the net without
// the page, which the logger's page list no longer holds. A net opened with
// all its pages asks nothing.
TEST_F(NetUploadDialogTest, APageNotFoundAtTheNetsOpeningIsAskedAboutBeforeAnythingIsSent)
{
    BuildNet();
    std::string page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<WebtallyPage>\r\n</WebtallyPage>\r\n";
    AppendChecksum(page);
    for (const char* name : {"Lobby", "Web9"}) {
        auto& web = net.Add<CWebIcon>(500, name[0] == 'L' ? 10 : 60);
        web.SetName(LoggerText::FromLoggersOwnBytes(name));
        web.SetPageText(page);
    }
    const std::string netPath = m_root + "/nets/kessel.nt2";
    const std::string web9 = m_root + "/nets/kessel/Web9.xml";
    ASSERT_TRUE(net.Doc().SaveNet(true, netPath));
    std::filesystem::rename(web9, m_root + "/Web9-away.xml");
    Start();

    const QString question = QStringLiteral("The pages of these web icons were not found when the net was opened, and "
                                            "the logger will keep no page for them:\nWeb9: ") +
                             QString::fromStdString(web9) +
                             QStringLiteral("\n\nDo you want to upload the net without them?");
    struct Case {
        const char* label;
        bool pageThere;
        std::vector<plat::ui::Answer> answers;
        bool asked;                            // the first box asks about the page
        std::vector<std::string> pagesListed;  // the logger's page list after; empty: nothing sent
    };
    const plat::ui::Answer ok = plat::ui::Answer::Ok;
    const plat::ui::Answer yes = plat::ui::Answer::Yes;
    const Case cases[] = {
        {"Cancelled", false, {plat::ui::Answer::Cancel}, true, {}},
        {"UploadedWithoutIt", false, {ok, yes}, true, {"/Lobby.xml"}},
        {"AllPagesThere", true, {yes}, false, {"/Lobby.xml", "/Web9.xml"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.pageThere)
            std::filesystem::rename(m_root + "/Web9-away.xml", web9);
        std::string path = netPath;
        ASSERT_TRUE(net.Doc().OpenNet(false, true, path));
        std::filesystem::remove(NetBin());
        boxes.clear();
        peer.ClearRequests();
        for (std::size_t i = 0; i + 1 < c.answers.size(); ++i)
            boxes.scriptAnswer(c.answers[i]);
        auto dialog = Open(c.answers.back());
        if (c.pagesListed.empty()) {
            ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
            EXPECT_EQ(finished.back(), QDialog::Rejected);
            EXPECT_TRUE(peer.Requests().empty());
            EXPECT_FALSE(std::filesystem::exists(NetBin()));
        } else {
            ASSERT_TRUE(RunToEnd(*dialog)) << dialog->GetStatus().toStdString();
            EXPECT_TRUE(dialog->GetStatus().startsWith(QStringLiteral("Program Net Uploaded Successfully")));
            std::vector<std::string> listed;
            peer.WithModel([&](loggersim::LoggerModel& m) {
                for (const loggersim::PageListEntry& entry : m.PageListEntries())
                    listed.push_back(entry.name);
            });
            std::sort(listed.begin(), listed.end());
            EXPECT_EQ(listed, c.pagesListed);
            dialog->accept();
        }
        const auto shown = boxes.boxes();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front().text == question, c.asked) << shown.front().text.toStdString();
        if (c.asked) {
            EXPECT_EQ(shown.front().buttons, plat::ui::Buttons::OkCancel);
            EXPECT_EQ(shown.front().defaultButton, plat::ui::Answer::Cancel);
            EXPECT_EQ(shown.size(), c.answers.size());
        }
    }
}

TEST_F(NetUploadDialogTest, ANetThatFailsItsCheckListsItsMessages)
{
    // A clock that waits for an enable signal: no always-enabled clock.
    net.Add<CGlobalIcon>(10, 10, 0);
    auto& clock = net.Add<CSampleRateClockIcon>(60, 100);
    auto& gate = net.Add<CNotIcon>(160, 100);
    auto& enabler = net.Add<CSampleRateClockIcon>(60, 300);
    Wire(clock, 0, gate, 0);
    Wire(gate, 0, enabler, CDravexIcon::kEnableIndex);
    Wire(enabler, 0, clock, CDravexIcon::kEnableIndex);
    Start();
    peer.ClearRequests();
    auto dialog = Open();
    ASSERT_TRUE(RunToEnd(*dialog));
    EXPECT_EQ(dialog->GetStatus(), QStringLiteral("Errors detected while Checking Program Net\n\nUnable to continue"));
    auto* details = Control<QPlainTextEdit>(*dialog, UploadDlg::IDC_DETAILS);
    EXPECT_TRUE(details->isVisible());
    EXPECT_TRUE(details->toPlainText().contains(
        QStringLiteral("Each Program Net requires a Sample Rate Clock Icon that is always enabled.\n-- The current "
                       "Program Net does not contain such an Icon.\n\n")))
        << details->toPlainText().toStdString();
    EXPECT_TRUE(Control<QLabel>(*dialog, UploadDlg::IDC_WARNING_ICON)->isVisible());
    EXPECT_FALSE(Control<QProgressBar>(*dialog, UploadDlg::IDC_PROGRESS)->isVisible());
    EXPECT_EQ(Control<QPushButton>(*dialog, UploadDlg::IDC_OK)->text(), QStringLiteral("Close"));
    EXPECT_TRUE(RequestsOf(TSM_RUN).empty());
    EXPECT_FALSE(std::filesystem::exists(NetBin()));
    SaveScreenshot(*dialog, "net-upload-check-failed");
}

TEST_F(NetUploadDialogTest, TheCheckNamesAnIconAsItIsShown)
{
    // A net whose only fault is an icon left unwired, named in the logger's
    // code page.
    net.Add<CGlobalIcon>(10, 10, 0);
    auto& clock = net.Add<CSampleRateClockIcon>(60, 100);
    auto& gate = net.Add<CNotIcon>(160, 100);
    auto& last = net.Add<CSampleRateClockIcon>(260, 100);
    Wire(clock, 0, gate, 0);
    Wire(gate, 0, last, 0);
    std::vector<CNotIcon*> loose;
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        loose.push_back(&net.Add<CNotIcon>(160, 300 + 50 * static_cast<int>(loose.size())));
        loose.back()->SetName(LoggerText::FromLoggersOwnBytes(c.bytes));
    }
    Start();
    auto dialog = Open();
    ASSERT_TRUE(RunToEnd(*dialog));
    const QString details = Control<QPlainTextEdit>(*dialog, UploadDlg::IDC_DETAILS)->toPlainText();
    for (const loggertext::TextCase& c : loggertext::kKeptTexts)
        EXPECT_TRUE(details.contains(QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size())) +
                                     QStringLiteral("  needs to be connected or deleted")))
            << c.name << ": " << details.toStdString();
}

TEST_F(NetUploadDialogTest, ErrorRepliesEndTheUploadWithTheirMessages)
{
    struct Case {
        std::uint16_t code;
        QString status;
        QString boxTitle;
    };
    const Case cases[] = {
        {TSM_RUN, "Error encountered while stopping logger\n\nUnable to continue.", "Unable to process run request"},
        {TSM_ERASEALL, "Error encountered while erasing logger data\n\nUnable to continue.",
         "Unable to process erase request"},
        {TSM_NETSET, "Error During Net Upload\n\nUnable to continue", ""},
        {TSM_VFSINIT, "Error During VFS Initialization\n\nUnable to continue", ""},
        {TSM_VFSDATA, "Error During VFS Data Upload\n\nUnable to continue", ""},
        {TSM_VFSVERIFY, "Error During VFS Verify\n\nUnable to continue", ""},
        {TSM_NETINIT, "Error While Initializing Net\n\nUnable to continue", "Net Initialization Failed"},
    };
    BuildNet();
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        boxes.clear();
        peer.ClearRequests();
        peer.SetReply(c.code, Reply::Error(0x0123, "Refused"));
        auto dialog = Open();
        ASSERT_TRUE(RunToEnd(*dialog)) << dialog->GetStatus().toStdString();
        EXPECT_EQ(dialog->GetStep(), UploadDlg::kStepError);
        EXPECT_EQ(dialog->GetStatus(), c.status);
        const auto shown = boxes.boxes();
        ASSERT_GE(shown.size(), 2u);  // the question, then the error
        if (!c.boxTitle.isEmpty()) {
            EXPECT_EQ(shown.back().title, c.boxTitle);
        }
        if (c.code == TSM_NETINIT) {
            EXPECT_EQ(shown.back().text, QStringLiteral("Error (0x0123) while Uploading Net.\n\nRefused"));
        }
        EXPECT_EQ(Control<QPushButton>(*dialog, UploadDlg::IDC_OK)->text(), QStringLiteral("Close"));
        // Nothing more is asked after the refusal.
        const std::vector<std::uint16_t> codes = Codes();
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.back(), c.code);
        dialog->accept();
        EXPECT_EQ(RetryTime(), 2000);
        peer.ResetReply(c.code);
    }
}

TEST_F(NetUploadDialogTest, TheLoggerStillInitialisingIsAskedAgainEverySecond)
{
    BuildNet();
    Start();
    for (int i = 0; i < 3; ++i)
        peer.QueueReply(TSM_NETINIT, Reply::Data(U16Payload(1)));
    auto dialog = Open();
    ASSERT_TRUE(Drive(*dialog, [&] { return dialog->GetStatus() == QStringLiteral("Initializing Program Net"); }));
    const std::int64_t first = clock.nowMs();
    ASSERT_TRUE(RunToEnd(*dialog)) << dialog->GetStatus().toStdString();
    EXPECT_TRUE(dialog->GetStatus().startsWith(QStringLiteral("Program Net Uploaded Successfully")));
    EXPECT_EQ(RequestsOf(TSM_NETINIT).size(), 4u);
    EXPECT_EQ(clock.nowMs() - first, 3000);
}

TEST_F(NetUploadDialogTest, ATimeOutEndsTheUpload)
{
    BuildNet();
    Start();
    // At the halt the main status bar is left alone; later it says "Timeout".
    for (const std::uint16_t code : {std::uint16_t{TSM_RUN}, std::uint16_t{TSM_NETSET}}) {
        SCOPED_TRACE(code);
        boxes.clear();
        statusFrame.status.clear();
        peer.SetReply(code, Reply::Silent());
        auto dialog = Open();
        ASSERT_TRUE(Drive(*dialog, [&] { return !RequestsOf(code).empty(); }));
        boxes.clear();
        ASSERT_TRUE(AdvanceUntilBox()) << dialog->GetStatus().toStdString();
        EXPECT_EQ(boxes.boxes().back().title, QStringLiteral("Communication Timeout"));
        EXPECT_EQ(boxes.boxes().back().text, QStringLiteral("** TIMEOUT **"));
        EXPECT_EQ(dialog->GetStep(), UploadDlg::kStepError);
        EXPECT_EQ(statusFrame.status, code == TSM_RUN ? QString() : QStringLiteral("Timeout"));
        dialog->accept();
        EXPECT_EQ(RetryTime(), 2000);
        peer.ResetReply(code);
        peer.ClearRequests();
    }
}

TEST_F(NetUploadDialogTest, ALinkCutMidTransferEndsWithItsMessageAndRestoresTheRetryTime)
{
    BuildNet();
    Start();
    peer.SetReply(TSM_NETSET, Reply::Cut());
    auto dialog = Open();
    ASSERT_TRUE(Drive(*dialog, [&] { return !RequestsOf(TSM_NETSET).empty(); }));
    const Bytes image = ReadFile(NetBin());
    boxes.clear();
    ASSERT_TRUE(AdvanceUntilBox());
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetStep() == UploadDlg::kStepError; }));
    EXPECT_TRUE(dialog->IsRetryRaised());
    dialog->reject();
    EXPECT_FALSE(dialog->IsRetryRaised());
    // The compiled net stays as it was written.
    EXPECT_EQ(ReadFile(NetBin()), image);
}

}  // namespace
