// While the data listing dialog runs, its requests go out under the
// communications view's handle and the view hands each reply and time-out
// on to it once: the dialog asks for files into the temporary folder under
// safe names, ends each step, and the view raises the retry time for as
// long as the dialog runs. The logger is the peer.

#include "DataDownloadTestSupport.h"
#include "GoldenSessions.h"
#include "SettingsDialog.h"

#include "Comweave.h"
#include "loggersim/MessageCodes.h"

#include <QLineEdit>
#include <QStringList>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

using loggersim::SessionDescription;

namespace {

class DataListingTransferTest : public DataDownloadTest {
protected:
    // A logger that is still logging a session of one HEADER: the listing
    // shows it at once, and the test asks for files itself.
    void connectWithSession()
    {
        connect([](loggersim::LoggerModel& m) {
            loggersim::LoggedSession session;
            session.name = "H1HK3005";
            session.startTime = 1484685005;
            session.files.push_back({"HEADER", 1484685005, loggersim::Bytes(300, 0x5A), {}});
            m.sessions.push_back(session);
        });
    }
    CDataListingDialog* OpenListed()
    {
        CDataListingDialog* d = OpenListing();
        if (d && d->GetStatusText() == QStringLiteral("Session List Retrieved"))
            m_boxes.clear();
        return d;
    }
    bool Idle(CDataListingDialog* d)
    {
        return waitUntil([&] { return d->GetTransferMode() == CDataListingDialog::kDataIdle; });
    }
    // The PC's time now as a logger time: local wall time counted as UTC.
    std::uint32_t LoggerNow()
    {
        const std::time_t now = std::chrono::system_clock::to_time_t(m_clock.wallNow());
        std::tm local{};
        localtime_r(&now, &local);
        return static_cast<std::uint32_t>(now + local.tm_gmtoff);
    }
};

}  // namespace

TEST_F(DataListingTransferTest, TheRetryTimeIsRaisedWhileTheDialogRunsAndKeptTo16Bits)
{
    {
        CRegistryKey key(CRegistryKey::kCreate);
        ASSERT_TRUE(key.Open("Software\\Brackwen\\Dravex", HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
        EXPECT_TRUE(key["LoggerRetryTime"].SetInt(20000));
    }
    connectWithSession();
    ASSERT_NE(OpenListed(), nullptr);
    std::uint16_t retry = 0;
    ASSERT_EQ(CxGetRetryTime(&retry), TS_COMM_OK);
    EXPECT_EQ(retry, 65535) << "20000 + 50000 stays at the most Comweave holds";

    // A second download is refused while this one runs.
    ASSERT_TRUE(command(ID_DOWNLOAD_DATA));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Download Data: Prior transfer not finished")});

    Press(Listing(), 1);
    ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
    ASSERT_EQ(CxGetRetryTime(&retry), TS_COMM_OK);
    EXPECT_EQ(retry, 20000);
}

// File > Dravex Settings > OK with another message time-out, the logger
// connected: the link takes it at once and the listing raises the retry
// time from it, each time it is changed, the program not started again.
TEST_F(DataListingTransferTest, AMessageTimeoutGivenAtOkHoldsForTheLinkAndTheListing)
{
    connectWithSession();
    ASSERT_EQ(session().GetRetryTime(), 2000u);
    for (const int seconds : {5, 7}) {
        SCOPED_TRACE(seconds);
        const auto ms = static_cast<std::uint16_t>(seconds * 1000);
        ASSERT_TRUE(command(ID_DRAVEX_SETTINGS));
        auto* settings = view().findChild<CSettingsDialog*>();
        ASSERT_NE(settings, nullptr);
        auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(settings, CSettingsDialog::IDC_MESSAGE_TIMEOUT));
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::number(seconds));
        Press(settings, CSettingsDialog::IDC_OK);
        EXPECT_TRUE(m_boxes.boxes().empty());
        ASSERT_TRUE(waitUntil([&] { return view().findChild<CSettingsDialog*>() == nullptr; }));
        std::uint16_t retry = 0;
        ASSERT_EQ(CxGetRetryTime(&retry), TS_COMM_OK);
        EXPECT_EQ(retry, ms);

        ASSERT_NE(OpenListed(), nullptr);
        ASSERT_EQ(CxGetRetryTime(&retry), TS_COMM_OK);
        EXPECT_EQ(retry, ms + 50000);
        Press(Listing(), 1);
        ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
        ASSERT_EQ(CxGetRetryTime(&retry), TS_COMM_OK);
        EXPECT_EQ(retry, ms);
    }
}

TEST_F(DataListingTransferTest, ASelectedFileComesIntoTheTemporaryFolderUnderSafeNames)
{
    connectWithSession();
    CDataListingDialog* d = OpenListed();
    ASSERT_NE(d, nullptr);
    peer.ClearRequests();
    ASSERT_TRUE(d->RequestLoggerFile(true, LoggerText::FromLoggersOwnBytes("H1HK3005"), "HEADER"));
    EXPECT_EQ(d->GetTransferMode(), CDataListingDialog::kDataSelectedFile);
    EXPECT_TRUE(std::filesystem::exists(m_root + "/tmp/BKW/H1HK3005/HEADER"));
    ASSERT_TRUE(Idle(d));
    EXPECT_EQ(RequestCodes(), std::vector<std::uint16_t>{loggersim::TSM_FILEGET}) << "the whole file in one block";
    EXPECT_EQ(d->GetStatusText(), QStringLiteral("Download Complete"));
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("Data Download: Selected data file download completed successfully")});

    // Local names keep the logger's rule, as everywhere else in the
    // download: others are refused and nothing is asked for.
    struct Name {
        const char* session;
        const char* file;
        const char* local;  // under the work folder, or null: refused
    };
    const Name names[] = {
        {"H1HK3005", "D0000001.TSD", "H1HK3005/D0000001.TSD"},
        {"H1HK3005", "ENDTIME", "H1HK3005/ENDTIME"},
        {"H1HK3005", "A_1.TSE", "H1HK3005/A_1.TSE"},
        {"../..", "HEADER", nullptr},
        {"H1 K3005", "HEADER", nullptr},
        {"H1HK3005", "../../x.TSD", nullptr},
        {"H1HK3005", "..", nullptr},
        {"H1HK3005", "LONGNAME1.TSD", nullptr},
        {"H1HK3005", "D01.TSDX", nullptr},
        {"H1HK3005", "D 1.TSD", nullptr},
        {"H1HK3005", "D-1.TSD", nullptr},
        {"H1HK3005", ".TSD", nullptr},
    };
    for (const Name& n : names) {
        SCOPED_TRACE(std::string(n.session) + " " + n.file);
        peer.ClearRequests();
        const bool sent = d->RequestLoggerFile(false, LoggerText::FromLoggersOwnBytes(n.session), n.file);
        EXPECT_EQ(d->GetTransferMode(), CDataListingDialog::kDataFilteredFile);
        if (n.local) {
            EXPECT_TRUE(sent);
            EXPECT_TRUE(std::filesystem::exists(m_root + "/tmp/BKW/" + n.local));
            // The peer has no such file: its error answer ends the step.
            EXPECT_TRUE(Idle(d));
            EXPECT_EQ(RequestCodes(), std::vector<std::uint16_t>{loggersim::TSM_FILEGET});
        } else {
            EXPECT_FALSE(sent);
            pumpEvents();
            EXPECT_EQ(RequestCodes(), std::vector<std::uint16_t>{});
        }
        for (const std::string& file : WorkFiles())
            EXPECT_EQ(file.rfind(m_root + "/tmp/BKW/H1HK3005/", 0), 0u) << file;
        m_boxes.clear();
    }
}

TEST_F(DataListingTransferTest, AFileErrorShowsTheCodeAsTheLoggerSentIt)
{
    connectWithSession();
    CDataListingDialog* d = OpenListed();
    ASSERT_NE(d, nullptr);
    peer.ClearRequests();
    ASSERT_TRUE(d->RequestLoggerFile(true, LoggerText::FromLoggersOwnBytes("H1HK3005"), "MISSING.TSD"));
    ASSERT_TRUE(waitUntil([&] { return !m_boxes.boxes().empty(); }));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Error transferring file: Error (0001) while getting file.\n\n"
                                                     "Not found")})
        << "and no word of a download completed";
    EXPECT_EQ(d->GetStatusText(), QStringLiteral("Download Failed"));
    EXPECT_EQ(d->GetTransferMode(), CDataListingDialog::kDataIdle);
    pumpEvents();
    EXPECT_EQ(RequestCodes(), std::vector<std::uint16_t>{loggersim::TSM_FILEGET}) << "the error ends the step";
}

TEST_F(DataListingTransferTest, EraseRepliesAndListTimeOutsReachTheDialog)
{
    connectWithSession();
    ASSERT_NE(OpenListed(), nullptr);
    peer.ClearRequests();
    ASSERT_EQ(CxEraseSession(view().handle(), "NOSUCH00"), TS_COMM_OK);
    ASSERT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Unable to clear memory: Error while attempting to clear memory.")});
    EXPECT_EQ(RequestCodes(), std::vector<std::uint16_t>{loggersim::TSM_ERASESESSION}) << "nothing follows the refusal";

    ASSERT_NE(OpenListed(), nullptr);
    peer.SetReply(loggersim::TSM_LISTSESSIONS, loggersim::Reply::Silent());
    peer.ClearRequests();
    const std::uint8_t key[8] = {};
    ASSERT_EQ(CxListSessions(view().handle(), key), TS_COMM_OK);
    // The raised retry time: each transmission waits 52 s.
    ASSERT_TRUE(runUntil([&] { return !m_boxes.boxes().empty(); }, 400, 1000));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Communication error: Unable to complete data download")});
    EXPECT_TRUE(waitUntil([&] { return Listing() == nullptr; }));
    // The request and the library's two retries, each after its check of
    // the link; nothing is asked after the time-out.
    std::vector<std::uint16_t> codes = RequestCodes();
    std::erase_if(codes, [](std::uint16_t code) { return code == loggersim::TSM_PING || code == loggersim::TSM_OOBS; });
    EXPECT_EQ(codes, std::vector<std::uint16_t>(3, loggersim::TSM_LISTSESSIONS));
}

// The logger's clock with its top bit set cannot be a time: the library
// makes it the PC's time before the dialog sees it, and the closing time of
// the session being written is that.
TEST_F(DataListingTransferTest, ADownloadOfTheCurrentDataFlushesTheLoggersFileFirst)
{
    ASSERT_TRUE(DownloadFits(m_out.path(), "live.csv"));
    SessionDescription desc = sessiontest::TicksAndEvents();
    connect();
    AddSession(desc, 0);
    peer.WithModel([&](loggersim::LoggerModel& m) {
        m.state.clock = 0x80000000u | (kStart + 5000);
        m.currentDataFile = m.sessions[0].files.back().name;
    });
    CDataListingDialog* d = OpenListed();
    ASSERT_NE(d, nullptr);
    peer.ClearRequests();
    const std::uint32_t before = LoggerNow();
    Press(d, CDataListingDialog::IDC_DOWNLOAD);
    ASSERT_NO_FATAL_FAILURE(Save(Output("live.csv")));
    ASSERT_TRUE(WaitForDownload());
    ASSERT_NE(Listing(), nullptr);
    EXPECT_EQ(Listing()->GetStatusText(), QStringLiteral("Download Complete"));
    EXPECT_GE(Listing()->GetCurrentDataTime(), before);
    EXPECT_LE(Listing()->GetCurrentDataTime(), LoggerNow()) << "the PC's time, not the logger's clock";
    std::vector<std::uint16_t> codes;
    for (const auto& r : peer.Requests())
        if (r.code != loggersim::TSM_FILEGET)
            codes.push_back(r.code);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(std::vector<std::uint16_t>(codes.begin(), codes.begin() + 3),
              (std::vector<std::uint16_t>{loggersim::TSM_STATEGET, loggersim::TSM_LOGCURRENTDATA,
                                          loggersim::TSM_LISTSEQUENTIAL}))
        << "the state, the flush, then the session listed again";
}
