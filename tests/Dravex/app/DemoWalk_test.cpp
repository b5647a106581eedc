// The README's demo walk, end to end: the program started as scripts/demo
// starts it (the example net open, the user's folder for nets and data, a
// directory naming the demo logger) against the demo's logger peer, and
// driven through the menus as a user does: connect and log in, read the
// configuration, list the logged sessions and download one to CSV, upload
// the example net and download it back, enable the logger and read its
// status, trend a probe point live, New, Save As, reopen, lose the logger,
// exit. Each step leaves a picture under the build's screenshot folder.

#include "ConnectedAppTest.h"

#include "CommsWindow.h"
#include "DataListingDialog.h"
#include "FileChildDialog.h"
#include "LoggerConfigDialog.h"
#include "LoggerStatusDialog.h"
#include "NetDoc.h"
#include "NetDownloadDialog.h"
#include "NetUploadDialog.h"
#include "NetView.h"
#include "OwnerDrawStatusBar.h"
#include "ProbeIcon.h"
#include "Screenshot.h"
#include "SessionList.h"
#include "SystemConfigPage.h"
#include "TestPaths.h"
#include "TrackDoc.h"
#include "TrackView.h"
#include "UserLoginDialog.h"

#include "ControlLibrary.h"
#include "PageFile.h"

#include "loggersim/DemoLogger.h"
#include "plat/ui/FileDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using plat::ui::Answer;

class DemoWalk : public ConnectedAppTest {
protected:
    // The program's own comms thread, which takes the logger's value stream.
    void SetUp() override
    {
        ConnectedAppTest::SetUp();
        m_ownCommsThread = true;
    }

    static constexpr std::uint32_t kDemoStart = 1'718'100'000;
    static constexpr const char* kCsvName = "warm-up.csv";

    // The demo's logger, its directory entry, the user's folder with a copy
    // of the example net, and the program's folders pointing at it.
    void prepareDemo()
    {
        ASSERT_TRUE(peer.ListenTcp());
        // The logger holds and runs the example net, as scripts/demo starts it.
        std::ifstream example(std::string(testpaths::kExamplesDir) + "/boiler-room.nt2", std::ios::binary);
        const loggersim::Bytes net{std::istreambuf_iterator<char>(example), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(net.empty());
        peer.WithModel([&](loggersim::LoggerModel& m) { loggersim::SetUpDemoLogger(m, kDemoStart, net); });
        LoggerDirectory directory;
        LoggerDirectoryEntry entry = MakeNewLoggerDirectoryEntry();
        std::strcpy(entry.Name, "Demo Logger");
        std::strcpy(entry.Address, "127.0.0.1");
        entry.TcpPort = peer.TcpPort();
        directory.Entries.push_back(entry);
        std::strcpy(directory.Header.LastConnection, "Demo Logger");
        ASSERT_TRUE(WriteLoggerDirectory(m_root + "/start/dir.bin", directory).Succeeded());

        m_demo = m_root + "/DravexDemo";
        // The walk's longest path, the data it downloads, must be one the
        // program takes: the temporary folder may leave no room for it.
        const std::string longest = m_demo + "/" + kCsvName;
        ASSERT_LE(longest.size(), kMaxOutputPath)
            << "the walk's folder " << m_demo << " is too deep: its data file takes " << longest.size()
            << " bytes, the program takes paths of " << kMaxOutputPath << " at most (a shorter TMPDIR is needed)";
        std::filesystem::create_directories(m_demo);
        std::filesystem::copy_file(std::string(testpaths::kExamplesDir) + "/boiler-room.nt2",
                                   m_demo + "/boiler-room.nt2");
        CRegistryKey key(CRegistryKey::kCreate);
        ASSERT_TRUE(key.Open("Software\\Brackwen\\Dravex", HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
        for (const char* folder : {"NetFileFolder", "DownloadFileFolder", "WebViewFileFolder", "ModbusFileFolder",
                                   "DiagnosticLogFileFolder"})
            EXPECT_TRUE(key[folder].SetString(m_demo + "/*.*"));
        EXPECT_TRUE(key["SocketTimeout"].SetInt(30000));
    }

    void shot(const char* name) { EXPECT_FALSE(SaveScreenshot(*m_app->GetMainFrame(), name).isEmpty()) << name; }
    void shot(QWidget& window, const char* name) { EXPECT_FALSE(SaveScreenshot(window, name).isEmpty()) << name; }

    QString title() const { return m_app->GetMainFrame()->windowTitle(); }
    CNetDoc& net() { return *m_app->GetNetDoc(); }

    // Runs a command whose dialog is modal: during runs inside its loop.
    template <typename Dialog>
    bool modal(int id, const std::function<void(Dialog&)>& during)
    {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget())) {
                opened = true;
                during(*dialog);
            }
        });
        return command(id) && opened;
    }

    CTrackView& trackView() { return *dynamic_cast<CTrackView*>(m_app->GetTrackDoc()->firstView()); }
    CControlLibrary& library() { return *m_app->GetMainFrame()->GetControlLibrary(); }
    QString pane(int index) { return m_app->GetMainFrame()->GetStatusBar()->GetPaneText(index); }

    // The position the page's first control shows ("65 d 120" in its
    // instrument's settings), or empty.
    std::string shownPosition()
    {
        const std::intptr_t page = trackView().GetPageKey();
        int length = 0;
        if (library().GetLengthOfWindowControlXmlString(page, 0, &length) != 0 || length <= 0)
            return {};
        std::string text(static_cast<std::size_t>(length), '\0');
        library().GetWindowControlXmlSettingsString(page, 0, text.data(), length);
        const std::size_t at = text.find("\n65 d ");
        return at == std::string::npos ? std::string() : text.substr(at + 6, text.find('\n', at + 6) - at - 6);
    }

    std::string m_demo;
    plat::ui::FileDialogRecorder m_files;
};

TEST_F(DemoWalk, TheReadmesWalkWorksAsWritten)
{
    prepareDemo();
    ASSERT_FALSE(HasFatalFailure());
    start({"-nosplash", QString::fromStdString(m_demo + "/boiler-room.nt2")});
    ASSERT_EQ(net().pathName().toStdString(), m_demo + "/boiler-room.nt2");
    m_app->GetMainFrame()->ShowWorkspace(1);
    pumpEvents();
    EXPECT_EQ(title(), QStringLiteral("/ - boiler-room.nt2"));
    shot("demo-walk-01-example-net");

    // 1. Window > Communications, Logger > Logger Connection...: the demo
    // logger is chosen; Connect, and log in as demo/demo.
    ASSERT_TRUE(command(ID_VIEW_COMMS));
    EXPECT_EQ(title(), QStringLiteral("/ - Communication"));
    ASSERT_TRUE(command(ID_LOGGER_CONNECTION));
    CConnectionDialog* connection = view().GetConnectionDialog();
    ASSERT_NE(connection, nullptr);
    shot(*connection, "demo-walk-02-connection");
    qobject_cast<QPushButton*>(plat::ui::findControl(connection, CConnectionDialog::IDC_CONNECT))->click();
    ASSERT_TRUE(runUntil([&] {
        auto* login = connection->findChild<CUserLoginDialog*>();
        return (login && login->isVisible()) || view().GetConnectionDialog() == nullptr;
    }));
    auto* login = connection->findChild<CUserLoginDialog*>();
    ASSERT_NE(login, nullptr) << boxTexts().join('\n').toStdString();
    qobject_cast<QLineEdit*>(plat::ui::findControl(login, CUserLoginDialog::IDC_USER_NAME))->setText("demo");
    qobject_cast<QLineEdit*>(plat::ui::findControl(login, CUserLoginDialog::IDC_PASSWORD))->setText("demo");
    shot(*login, "demo-walk-03-login");
    qobject_cast<QPushButton*>(plat::ui::findControl(login, CUserLoginDialog::IDC_OK))->click();
    ASSERT_TRUE(runUntil([&] { return view().GetConnectionDialog() == nullptr; }));
    ASSERT_TRUE(session().IsConnected()) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(session().IsLoggedIn());
    m_app->GetMainFrame()->OnIdleUpdate();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("User Login: Successfully Logged In")});
    shot("demo-walk-04-connected");
    m_boxes.clear();

    // 2. Logger > Logger Configuration: the logger's identity after the read.
    ASSERT_TRUE(command(ID_LOGGER_CONFIGURATION));
    auto* configuration = view().findChild<CLoggerConfigDialog*>();
    ASSERT_NE(configuration, nullptr);
    auto* unitName = qobject_cast<QLineEdit*>(plat::ui::findControl(configuration, CSystemConfigPage::IDC_UNIT_NAME));
    ASSERT_NE(unitName, nullptr);
    ASSERT_TRUE(waitUntil([&] { return unitName->text() == QStringLiteral("Boiler Room"); }))
        << boxTexts().join('\n').toStdString();
    shot(*configuration, "demo-walk-05-configuration");
    configuration->reject();
    pumpEvents();

    // 3. Logger > Download Data from Logger: three sessions; the first is
    // downloaded to CSV in the user's folder.
    ASSERT_TRUE(command(ID_DOWNLOAD_DATA));
    const auto listing = [&] { return view().findChild<CDataListingDialog*>(); };
    ASSERT_NE(listing(), nullptr);
    ASSERT_TRUE(waitUntil([&] {
        return !listing() || listing()->GetStatusText() == QStringLiteral("Session List Retrieved");
    }));
    ASSERT_NE(listing(), nullptr) << boxTexts().join('\n').toStdString();
    auto* rows = qobject_cast<QListWidget*>(plat::ui::findControl(listing(), CDataListingDialog::IDC_SESSION_LIST));
    ASSERT_EQ(rows->count(), 3);
    rows->clearSelection();
    rows->item(0)->setSelected(true);
    shot(*listing(), "demo-walk-06-data-listing");
    qobject_cast<QAbstractButton*>(plat::ui::findControl(listing(), CDataListingDialog::IDC_DOWNLOAD))->click();
    pumpEvents();
    CFileChildDialog* save = listing()->GetSaveDialog();
    ASSERT_NE(save, nullptr);
    const std::string csv = m_demo + "/" + kCsvName;
    qobject_cast<QLineEdit*>(plat::ui::findControl(save, CFileChildDialog::IDC_FILE_NAME))
        ->setText(QString::fromStdString(csv));
    qobject_cast<QPushButton*>(plat::ui::findControl(save, 1))->click();
    pumpEvents();
    ASSERT_TRUE(boxTexts().isEmpty()) << "the name refused: " << boxTexts().join('\n').toStdString();
    ASSERT_TRUE(waitUntil([&] {
        return !listing() || listing()->GetStatusText() == QStringLiteral("Download Complete") ||
               listing()->GetStatusText() == QStringLiteral("Download Failed");
    }));
    EXPECT_TRUE(boxTexts().contains(QStringLiteral("Data Download: Selected data file download completed successfully")))
        << boxTexts().join('\n').toStdString();
    ASSERT_TRUE(std::filesystem::exists(csv));
    EXPECT_GT(std::filesystem::file_size(csv), 1000u);
    if (listing()) {
        shot(*listing(), "demo-walk-07-data-downloaded");
        listing()->close();
    }
    pumpEvents();
    m_boxes.clear();

    // 4. Logger > Upload Net to Logger: the example net is checked against
    // the demo logger and sent.
    QString uploaded;
    for (int i = 0; i < 4; ++i)
        m_boxes.scriptAnswer(Answer::Yes);
    ASSERT_TRUE(modal<CNetUploadDialog>(ID_UPLOAD_NET, [&](CNetUploadDialog& upload) {
        const auto ended = [&] {
            return upload.GetStep() == CNetUploadDialog::kStepError ||
                   upload.GetStatus().startsWith(QStringLiteral("Program Net Uploaded Successfully"));
        };
        runUntil(ended, 600);
        uploaded = upload.GetStatus();
        shot(upload, "demo-walk-08-net-uploaded");
        upload.accept();
    }));
    EXPECT_TRUE(uploaded.startsWith(QStringLiteral("Program Net Uploaded Successfully"))) << uploaded.toStdString();
    peer.WithModel([](loggersim::LoggerModel& m) { EXPECT_FALSE(m.netImage.empty()); });
    m_boxes.clear();

    // 5. Logger > Download Net from Logger: the net comes back into the net
    // window, and the title names it at once.
    int downloadStep = -1;
    ASSERT_TRUE(modal<CNetDownloadDialog>(ID_DOWNLOAD_NET, [&](CNetDownloadDialog& download) {
        waitUntil([&] { return download.GetStep() >= CNetDownloadDialog::kStepDone; });
        downloadStep = download.GetStep();
        shot(download, "demo-walk-09-net-downloaded");
        qobject_cast<QPushButton*>(plat::ui::findControl(&download, CNetDownloadDialog::IDC_OK))->click();
    }));
    EXPECT_EQ(downloadStep, CNetDownloadDialog::kStepDone);
    EXPECT_GT(net().GetObjectCount(), 0);
    ASSERT_TRUE(command(ID_VIEW_NET));
    EXPECT_EQ(title(), QStringLiteral("/ - ") + net().title());
    EXPECT_EQ(net().title(), QFileInfo(net().pathName()).fileName());
    shot("demo-walk-10-downloaded-net");
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();

    // 6. Window > Communications, Logger > Enable Logging: the logger runs the
    // net again; Logger > View Logger Status names it and its state.
    ASSERT_TRUE(command(ID_VIEW_COMMS));
    m_boxes.scriptAnswer(Answer::Yes);
    ASSERT_TRUE(command(ID_ENABLE_LOGGING));
    ASSERT_TRUE(waitUntil([&] { return view().GetEnableStep() == CLaunchView::kEnableDone; }))
        << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(model().state.status & loggersim::LoggerStateRecord::kEnabledBit);
    EXPECT_EQ(pane(1), QStringLiteral("Logger Enabled"));
    ASSERT_TRUE(command(ID_VIEW_LOGGER_STATUS));
    auto* status = view().findChild<CLoggerStatusDialog*>();
    ASSERT_NE(status, nullptr);
    const auto field = [&](int id) { return qobject_cast<QLineEdit*>(plat::ui::findControl(status, id))->text(); };
    ASSERT_TRUE(waitUntil([&] { return field(CLoggerStatusDialog::IDC_UNIT_NAME) == QStringLiteral("Boiler Room"); }))
        << boxTexts().join('\n').toStdString();
    EXPECT_EQ(field(CLoggerStatusDialog::IDC_UNIT_ID), QStringLiteral("BR-0417"));
    EXPECT_TRUE(field(CLoggerStatusDialog::IDC_MODE).startsWith(QStringLiteral("Enabled"))) << field(CLoggerStatusDialog::IDC_MODE).toStdString();
    EXPECT_EQ(field(CLoggerStatusDialog::IDC_SUPPLY_VOLTAGE), QStringLiteral("24.10 VDC"));
    EXPECT_EQ(field(CLoggerStatusDialog::IDC_MEMORY_SIZE), QStringLiteral("8388608 Bytes"));
    EXPECT_NE(field(CLoggerStatusDialog::IDC_NET_MEMORY), QStringLiteral("0 Bytes"));
    EXPECT_FALSE(field(CLoggerStatusDialog::IDC_LOGGER_TIME).startsWith(QStringLiteral("Thu Jan  1"))) << "its clock is set";
    shot(*status, "demo-walk-11-logger-status");
    status->close();
    pumpEvents();

    // 7. Window > Real-Time Trending; Trending > Scan connected Logger lists
    // the net's probe points; a page with a gauge on "Supply" is opened, and
    // Trending > Run moves it.
    ASSERT_TRUE(command(ID_VIEW_TRENDING));
    ASSERT_TRUE(command(CTrackView::ID_SCAN_LOGGER));
    ASSERT_TRUE(waitUntil([&] { return library().GetProbePointCount() == 2; })) << library().GetProbePointCount();
    std::uint16_t supply = 0;
    for (const auto& object : net().GetObjects())
        if (auto* probe = dynamic_cast<CProbeIcon*>(object.get()); probe && probe->GetName().Bytes() == "Supply")
            supply = probe->GetId();
    ASSERT_NE(supply, 0);
    PageControl gauge;
    gauge.style = "Gauge";
    gauge.type = 1;
    gauge.x = 20;
    gauge.y = 20;
    gauge.width = 200;
    gauge.height = 200;
    gauge.settings =
        "<VALUES><ProbePoint>" + std::to_string(supply) + "</ProbePoint><PositionMax>40</PositionMax></VALUES>";
    PageSetup setup;
    setup.width = 640;
    setup.height = 480;
    std::string page = WritePageText({gauge}, setup);
    AppendChecksum(page);
    const std::string pagePath = m_demo + "/supply.xml";
    std::ofstream(pagePath, std::ios::binary) << page;
    m_files.scriptAnswer({QString::fromStdString(pagePath)});
    ASSERT_TRUE(command(CTrackView::ID_TRACK_OPEN));
    m_boxes.clear();
    ASSERT_TRUE(command(CTrackView::ID_TRACK_RUN));
    // The stream request goes out on the communications window's tick.
    ASSERT_TRUE(runUntil([&] { return trackView().GetCommsWindow()->GetStreamState() == CCommsWindow::kStreamRunning; },
                         600, 20))
        << boxTexts().join('\n').toStdString();
    ASSERT_TRUE(waitUntil([&] { return !shownPosition().empty() && model().streamScansSent > 0; }))
        << boxTexts().join('\n').toStdString() << " scans " << model().streamScansSent << " probes "
        << library().GetProbePointCount() << " supply " << supply << " shown '" << shownPosition() << "'";
    const std::string first = shownPosition();
    ASSERT_TRUE(waitUntil([&] { return shownPosition() != first; })) << first;
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
    shot("demo-walk-12-trending");
    ASSERT_TRUE(command(CTrackView::ID_TRACK_STOP));
    ASSERT_TRUE(waitUntil([&] { return !model().streaming; }));

    // 8. File > New in the net window: the downloaded net, unchanged, goes
    // without a question, and a new net is built from the logger's hardware.
    ASSERT_TRUE(command(ID_VIEW_NET));
    m_boxes.clear();
    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    // Every channel of the demo logger gets its icon: the board's 21 (with
    // the Modbus register list and the pressure sensor), the analog module's
    // nine, the digital module's 22.
    ASSERT_TRUE(runUntil([&] { return net().GetObjectCount() == 21 + 9 + 22; }, 200)) << net().GetObjectCount();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
    EXPECT_EQ(net().title(), QStringLiteral("ProgramNet"));
    EXPECT_EQ(title(), QStringLiteral("/ - ProgramNet"));
    shot("demo-walk-13-new-net");
    m_boxes.clear();

    // 9. Net > Save As... into the user's folder; the title follows at once.
    const std::string saved = m_demo + "/walk.nt2";
    m_files.scriptAnswer({QString::fromStdString(saved)});
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
    ASSERT_TRUE(std::filesystem::exists(saved)) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(title(), QStringLiteral("/ - walk.nt2"));
    const int objects = net().GetObjectCount();
    shot("demo-walk-14-saved-as");

    // 10. Reopen it from the File menu's recent list.
    net().DeleteObjects(true);
    m_app->GetMainFrame()->OnIdleUpdate();
    ASSERT_EQ(m_app->GetRecentFileList().entry(0).toStdString(), saved);
    ASSERT_TRUE(command(plat::ui::ID_FILE_MRU_FIRST));
    EXPECT_EQ(net().GetObjectCount(), objects);
    EXPECT_EQ(title(), QStringLiteral("/ - walk.nt2"));
    shot("demo-walk-15-reopened");

    // 11. The logger goes away: the socket's word is taken at once, without
    // the clock moving on to any time-out; the status forgets the run state
    // and the stream commands wait for a new connection.
    ASSERT_TRUE(command(ID_VIEW_COMMS));
    m_boxes.clear();
    peer.RefuseConnections(std::chrono::minutes(10));
    peer.CutConnection();
    ASSERT_TRUE(waitUntil([] { return CxGetCommsStatus() == TS_LINK_NET_NOT_CONNECTED; }));
    ASSERT_TRUE(runUntil([&] { return !session().IsConnected(); }, CMainFrame::kUsbCheckMs / 100 + 1));
    m_app->GetMainFrame()->OnIdleUpdate();
    EXPECT_EQ(pane(3), QStringLiteral("Disconnected"));
    EXPECT_EQ(pane(1), QString());
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Communication Timeout: ** Communication with the Tallisor has been "
                                                     "lost. Please check that the logger is still connected and retry "
                                                     "communication**")});
    m_boxes.clear();
    ASSERT_TRUE(command(ID_VIEW_TRENDING));
    for (int id : {CTrackView::ID_TRACK_RUN, CTrackView::ID_TRACK_STOP, CTrackView::ID_SCAN_LOGGER})
        EXPECT_FALSE(command(id)) << id;
    shot("demo-walk-16-logger-gone");

    // 12. File > Exit: the program ends without a question and keeps the
    // recent net for the next start.
    ASSERT_TRUE(command(plat::ui::ID_APP_EXIT));
    EXPECT_FALSE(m_app->GetMainFrame()->isVisible());
    m_app->ExitInstance();
    m_started = false;
    CRegistryKey key;
    ASSERT_TRUE(key.Open(FrameworkProfileKey("MRUnet"), HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    EXPECT_EQ(std::string(key["file0"].GetString()), saved);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
}

}  // namespace
