// While a data-listing dialog runs, its requests go out under the
// communications view's handle: the view hands each reply and time-out on by
// message code, asks for files into the temporary folder under safe names,
// and raises the retry time for as long as the dialog runs. The dialog here
// is a recording stand-in; the logger is the peer.

#include "ConnectedAppTest.h"

#include "DataListingTransfer.h"

#include "Comweave.h"

#include <QStringList>

#include <string>
#include <vector>

namespace {

class RecordingListing : public IDataListingTransfer {
public:
    bool IsCurrentDataDownload() const override { return currentData; }
    void SetCurrentDataDownload(bool on) override { currentData = on; }
    std::int64_t GetLoggerTime() const override { return loggerTime; }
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

TEST_F(CommsDataTransferTest, AnEmptySessionListMovesToTheFileListsThenSaysThereIsNoData)
{
    connectWithSession();
    const std::uint8_t key[8] = {};
    ASSERT_EQ(CxListSessions(view().handle(), key), TS_COMM_OK);
    ASSERT_TRUE(waitUntil([&] { return view().GetDataDialogMode() == CLaunchView::kDataIdle; }));
    EXPECT_EQ(listing.calls, (QStringList{"sessions", "files of 0", "active 0"}));
    EXPECT_EQ(listing.statuses, QStringList{"Session List Retrieved"});
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Data Download: There is no data to download")});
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

    // Names that would leave the folder become their last component.
    listing.opened.clear();
    view().RequestLoggerFile(true, "../..", "HEADER");
    EXPECT_TRUE(listing.opened.empty()) << "nothing is left of \"../..\"";
    view().RequestLoggerFile(false, "H1HK3005", "../../x.TSD");
    ASSERT_EQ(listing.opened.size(), 1u);
    EXPECT_EQ(listing.opened[0], m_root + "/tmp/BKW/H1HK3005/x.TSD");
    EXPECT_EQ(view().GetDataDialogMode(), CLaunchView::kDataFilteredFile);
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

}  // namespace
