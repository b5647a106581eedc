// While a data-listing dialog runs, its requests go out under the
// communications view's handle: the view hands each reply and time-out on by
// message code, asks for files into the temporary folder under safe names,
// and raises the retry time for as long as the dialog runs. The dialog here
// is a recording stand-in; the logger is the peer.

#include "ConnectedAppTest.h"

#include "DataListingTransfer.h"

#include "loggersim/SessionService.h"

#include "Comweave.h"

#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace {

class RecordingListing : public IDataListingTransfer {
public:
    bool IsCurrentDataDownload() const override { return currentData; }
    void SetCurrentDataDownload(bool on) override { currentData = on; }
    std::int64_t GetLoggerTime() const override
    {
        if (onLoggerTime)
            onLoggerTime();
        return loggerTime;
    }
    void SetLoggerTime(std::int64_t time) override { loggerTime = time; }
    void SetErasePending(bool pending) override { erasePending = pending; }
    void SetFileRequested(bool requested) override { fileRequested = requested; }
    IFilteredDownload* GetFilteredDownload() override { return nullptr; }
    int GetNextSessionIndex() const override { return nextSession; }
    void SetNextSessionIndex(int index) override { nextSession = index; }
    int GetSessionListCount() const override { return sessionCount; }
    std::string GetCurrentSessionFileName(int) const override { return {}; }

    int OnListSessionsReply(const CReplyMessage& reply) override { return Note("sessions", reply); }
    int RequestSessionFiles(int index) override
    {
        calls << QStringLiteral("files of %1").arg(index);
        return 0;
    }
    int OnListFilesReply(const CReplyMessage& reply, bool special) override
    {
        return Note(special ? "special files" : "files", reply);
    }
    int OnCurrentFilesReply(const CReplyMessage& reply) override { return Note("current files", reply); }
    int OnLogCurrentDataReply(const CReplyMessage& reply) override { return Note("current data", reply); }
    int OnFileGetReply(const CReplyMessage& reply) override
    {
        fileBytes += reply.m_DataSize;
        return Note("file block", reply);
    }

    int OpenOutputFile(const std::string& path) override
    {
        opened.push_back(path);
        return 0;
    }
    void CloseOutputFile(const std::string& path, bool discard) override
    {
        calls << QStringLiteral("close %1 %2").arg(QString::fromStdString(path)).arg(discard);
    }
    bool IsRotarySession() const override { return rotary; }
    void StepRotaryFile() override { calls << QStringLiteral("step rotary"); }
    void DiscardPartialFile() override { calls << QStringLiteral("discard"); }
    void TranslateSession() override { calls << QStringLiteral("translate"); }
    void SetDownloadActive(bool active) override { calls << QStringLiteral("active %1").arg(active); }
    void SetStatus(int, const std::string& text) override { statuses << QString::fromStdString(text); }
    void EndDownload(bool failed) override { calls << QStringLiteral("end %1").arg(failed); }

    int Note(const char* what, const CReplyMessage&)
    {
        calls << QString::fromLatin1(what);
        return answer;
    }

    bool currentData = false;
    std::function<void()> onLoggerTime;  // runs when the view asks for the logger's time
    std::int64_t loggerTime = -1;
    bool erasePending = true;
    bool fileRequested = false;
    int nextSession = 0;
    int sessionCount = 0;
    bool rotary = false;
    int answer = 0;  // what each reply handler answers: 0 step complete
    std::uint32_t fileBytes = 0;
    std::vector<std::string> opened;
    QStringList calls;
    QStringList statuses;
};

class CommsDataTransferTest : public ConnectedAppTest {
protected:
    void connectWithSession()
    {
        connect([](loggersim::LoggerModel& m) {
            loggersim::LoggedSession session;
            session.name = "H1HK3005";
            session.startTime = 1484685005;
            session.files.push_back({"HEADER", 1484685005, loggersim::Bytes(300, 0x5A), {}});
            m.sessions.push_back(session);
        });
        view().AttachDataListing(&listing);
    }

    RecordingListing listing;
};

TEST_F(CommsDataTransferTest, TheRetryTimeIsRaisedWhileTheDialogRunsAndKeptTo16Bits)
{
    {
        CRegistryKey key(CRegistryKey::kCreate);
        ASSERT_TRUE(key.Open("Software\\Brackwen\\Dravex", HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
        key["LoggerRetryTime"].SetInt(20000);
    }
    connect();
    view().AttachDataListing(&listing);
    std::uint16_t retry = 0;
    ASSERT_EQ(CxGetRetryTime(&retry), TS_COMM_OK);
    EXPECT_EQ(retry, 65535) << "20000 + 50000 stays at the most Comweave holds";
    EXPECT_EQ(view().GetDataDialogMode(), CLaunchView::kDataSessionList);

    // A second download is refused while this one runs.
    ASSERT_TRUE(command(ID_DOWNLOAD_DATA));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Download Data: Prior transfer not finished")});

    view().DetachDataListing();
    ASSERT_EQ(CxGetRetryTime(&retry), TS_COMM_OK);
    EXPECT_EQ(retry, 20000);
}

// Sessions were listed but the file passes left no row: the view says there
// is no data. No session at all: the dialog has said so itself, and the view
// only ends the listing, with no file pass.
TEST_F(CommsDataTransferTest, TheViewSaysThereIsNoDataOnlyAfterFilePassesLeftNoRow)
{
    struct Case {
        int nextSession;  // what the dialog leaves after the session list: -1 none listed
        QStringList calls;
        QStringList boxes;
    };
    const Case cases[] = {
        {0, {"sessions", "files of 0", "active 0"}, {QStringLiteral("Data Download: There is no data to download")}},
        {-1, {"sessions", "active 0"}, {}},
    };
    connectWithSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nextSession);
        view().DetachDataListing();
        listing.calls.clear();
        listing.statuses.clear();
        listing.nextSession = c.nextSession;
        view().AttachDataListing(&listing);
        m_boxes.clear();
        const std::uint8_t key[8] = {};
        ASSERT_EQ(CxListSessions(view().handle(), key), TS_COMM_OK);
        ASSERT_TRUE(waitUntil([&] { return view().GetDataDialogMode() == CLaunchView::kDataIdle; }));
        EXPECT_EQ(listing.calls, c.calls);
        EXPECT_EQ(listing.statuses, QStringList{"Session List Retrieved"});
        EXPECT_EQ(boxTexts(), c.boxes);
    }
}

TEST_F(CommsDataTransferTest, ASelectedFileComesIntoTheTemporaryFolderUnderSafeNames)
{
    connectWithSession();
    ASSERT_TRUE(view().RequestLoggerFile(true, "H1HK3005", "HEADER"));
    EXPECT_TRUE(listing.fileRequested);
    ASSERT_EQ(listing.opened.size(), 1u);
    EXPECT_EQ(listing.opened[0], m_root + "/tmp/BKW/H1HK3005/HEADER");
    ASSERT_TRUE(waitUntil([&] { return view().GetDataDialogMode() == CLaunchView::kDataIdle; }));
    EXPECT_EQ(listing.calls, (QStringList{"active 1", "file block"}));
    EXPECT_EQ(listing.fileBytes, 304u) << "the offset word and the whole file";
    EXPECT_EQ(listing.statuses, QStringList{"Download Complete"});
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("Data Download: Selected data file download completed successfully")});

    // Local names keep the logger's rule, as everywhere else in the
    // download: others are refused through the dialog's error path and
    // nothing is asked for.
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
        listing.opened.clear();
        listing.calls.clear();
        peer.ClearRequests();
        const bool sent = view().RequestLoggerFile(false, n.session, n.file);
        EXPECT_EQ(view().GetDataDialogMode(), CLaunchView::kDataFilteredFile);
        if (n.local) {
            EXPECT_TRUE(sent);
            ASSERT_EQ(listing.opened.size(), 1u);
            EXPECT_EQ(listing.opened[0], m_root + "/tmp/BKW/" + n.local);
            // The peer has no such file: its error answer ends the step.
            EXPECT_TRUE(waitUntil([&] { return view().GetDataDialogMode() == CLaunchView::kDataIdle; }));
        } else {
            EXPECT_FALSE(sent);
            EXPECT_TRUE(listing.opened.empty());
            EXPECT_EQ(listing.calls, QStringList{"close  1"}) << "the dialog reports the file as not opened";
            for (const auto& r : peer.Requests())
                EXPECT_NE(r.code, comweave::TSM_FILEGET);
            view().EndTransfer(false);
        }
        m_boxes.clear();
    }
}

TEST_F(CommsDataTransferTest, AFileErrorShowsTheCodeAsTheLoggerSentIt)
{
    connectWithSession();
    ASSERT_TRUE(view().RequestLoggerFile(true, "H1HK3005", "MISSING.TSD"));
    ASSERT_TRUE(waitUntil([&] { return !m_boxes.boxes().empty(); }));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Error transferring file: Error (0001) while getting file.\n\n"
                                                     "Not found")})
        << "and no word of a download completed";
    EXPECT_EQ(listing.statuses, QStringList{"Download Failed"});
    EXPECT_EQ(view().GetDataDialogMode(), CLaunchView::kDataIdle);

    // The end of a rotary session is its last block: the session is translated.
    m_boxes.clear();
    listing.calls.clear();
    listing.rotary = true;
    ASSERT_TRUE(view().RequestLoggerFile(true, "H1HK3005", "MISSING.TSD"));
    ASSERT_TRUE(waitUntil([&] { return listing.calls.contains(QStringLiteral("translate")); }));
    EXPECT_EQ(listing.calls, (QStringList{"active 1", "discard", "translate"}));
    EXPECT_TRUE(m_boxes.boxes().size() == 1 &&
                m_boxes.boxes()[0].text == QStringLiteral("Selected data file download completed successfully"));
}

TEST_F(CommsDataTransferTest, EraseRepliesAndListTimeOutsReachTheDialog)
{
    connectWithSession();
    ASSERT_EQ(CxEraseSession(view().handle(), "NOSUCH00"), TS_COMM_OK);
    ASSERT_TRUE(waitUntil([&] { return !m_boxes.boxes().empty(); }));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Unable to clear memory: Error while attempting to clear memory.")});
    EXPECT_FALSE(listing.erasePending);
    EXPECT_EQ(listing.calls, QStringList{"end 1"});

    m_boxes.clear();
    listing.calls.clear();
    peer.SetReply(comweave::TSM_LISTSESSIONS, loggersim::Reply::Silent());
    const std::uint8_t key[8] = {};
    ASSERT_EQ(CxListSessions(view().handle(), key), TS_COMM_OK);
    // The raised retry time: each transmission waits 52 s.
    ASSERT_TRUE(runUntil([&] { return !m_boxes.boxes().empty(); }, 400, 1000));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Communication error: Unable to complete data download")});
    EXPECT_EQ(listing.statuses.back(), QStringLiteral("Data DL Timeout"));
    EXPECT_EQ(listing.calls, QStringList{"end 1"});
}

TEST_F(CommsDataTransferTest, ADownloadOfTheCurrentDataFlushesTheLoggersFileFirst)
{
    connectWithSession();
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.state.clock = 0x80000000u | 1484685005u;
        m.currentDataFile = "D0000001.TSD";
    });
    listing.currentData = true;
    ASSERT_EQ(CxStateGet(view().handle()), TS_COMM_OK);
    ASSERT_TRUE(waitUntil([&] { return listing.calls.contains(QStringLiteral("current data")); }));
    EXPECT_NE(listing.loggerTime, -1);
    EXPECT_LT(listing.loggerTime, 0x80000000) << "kept to 31 bits";
    EXPECT_FALSE(listing.currentData) << "the flush ends the current-data step";
    EXPECT_EQ(view().GetDataDialogMode(), CLaunchView::kDataIdle);
}

// Every failure while the current-data step runs ends it at once: an error
// or unreadable answer to the state request, an error answer to its file
// list, and a flush request that cannot go out.
TEST_F(CommsDataTransferTest, EveryFailureOfTheCurrentDataStepEndsIt)
{
    struct Case {
        const char* what;
        std::uint16_t code;  // the request that meets the fault, unless the link is cut
        loggersim::SessionFault fault;
        bool cutLink;  // the link goes down as the state answer is handled
        const char* box;
    };
    const Case cases[] = {
        {"state error", comweave::TSM_STATEGET, loggersim::SessionFault::Error, false,
         "Communication Error: Error (0001) while processing request.\n\nFault"},
        {"state short", comweave::TSM_STATEGET, loggersim::SessionFault::Short, false, nullptr},
        {"file list error", comweave::TSM_LISTSEQUENTIAL, loggersim::SessionFault::Error, false,
         "Communication Error: Error (0001) while processing request.\n\nFault"},
        // Last: the link stays down.
        {"flush not sent", comweave::TSM_LOGCURRENTDATA, loggersim::SessionFault::Drop, true, "Data Download: Unable to flush buffer"},
    };
    connectWithSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.clear();
        listing.currentData = true;
        listing.loggerTime = -1;
        listing.calls.clear();
        listing.statuses.clear();
        listing.onLoggerTime = {};
        if (!c.cutLink)
            loggersim::InjectSessionFault(peer, c.code, 1, c.fault);
        if (c.cutLink) {
            listing.onLoggerTime = [&] {
                listing.onLoggerTime = {};
                // A serial port that cannot be opened leaves the link not started.
                CxSetCommunicationType(0);
                CxSetComPort(250);
                CxStartupComms();
                ASSERT_TRUE(CxGetCommsStatus() & TS_LINK_NOT_STARTED);
            };
        }
        if (c.code == comweave::TSM_LISTSEQUENTIAL) {
            const std::uint8_t key[8] = {};
            ASSERT_EQ(CxListSequential(view().handle(), key, "H1HK3005"), TS_COMM_OK);
        } else {
            ASSERT_EQ(CxStateGet(view().handle()), TS_COMM_OK);
        }
        EXPECT_TRUE(waitUntil([&] { return !listing.currentData; })) << "the step's wait ends with the failure";
        EXPECT_EQ(view().GetDataDialogMode(), CLaunchView::kDataIdle);
        EXPECT_FALSE(listing.calls.contains(QStringLiteral("current data"))) << "no flush answer came";
        if (c.box)
            EXPECT_EQ(boxTexts(), QStringList{QString::fromLatin1(c.box)});
        else
            EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
        if (!c.cutLink)
            peer.ResetReply(c.code);
    }
}

}  // namespace
