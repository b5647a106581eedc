// The README's demo walk, end to end: the program started as scripts/demo
// starts it (the example net open, the user's folder for nets and data, a
// directory naming the demo logger) against the demo's logger peer, and
// driven through the menus as a user does: connect and log in, read the
// configuration, list the logged sessions and download one to CSV, upload
// the example net and download it back, New, Save As, reopen, exit. Each
// step leaves a picture under the build's screenshot folder.

#include "ConnectedAppTest.h"

#include "DataListingDialog.h"
#include "FileChildDialog.h"
#include "LoggerConfigDialog.h"
#include "NetDoc.h"
#include "NetDownloadDialog.h"
#include "NetUploadDialog.h"
#include "NetView.h"
#include "Screenshot.h"
#include "SystemConfigPage.h"
#include "TestPaths.h"
#include "UserLoginDialog.h"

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

namespace {

using plat::ui::Answer;

class DemoWalk : public ConnectedAppTest {
protected:
    static constexpr std::uint32_t kDemoStart = 1'718'100'000;

    // The demo's logger, its directory entry, the user's folder with a copy
    // of the example net, and the program's folders pointing at it.
    void prepareDemo()
    {
        ASSERT_TRUE(peer.ListenTcp());
        peer.WithModel([](loggersim::LoggerModel& m) { loggersim::SetUpDemoLogger(m, kDemoStart); });
        LoggerDirectory directory;
        LoggerDirectoryEntry entry = MakeNewLoggerDirectoryEntry();
        std::strcpy(entry.Name, "Demo Logger");
        std::strcpy(entry.Address, "127.0.0.1");
        entry.TcpPort = peer.TcpPort();
        directory.Entries.push_back(entry);
        std::strcpy(directory.Header.LastConnection, "Demo Logger");
        ASSERT_TRUE(WriteLoggerDirectory(m_root + "/start/dir.bin", directory).Succeeded());

        m_demo = m_root + "/DravexDemo";
        std::filesystem::create_directories(m_demo);
        std::filesystem::copy_file(std::string(testpaths::kExamplesDir) + "/boiler-room.nt2",
                                   m_demo + "/boiler-room.nt2");
        CRegistryKey key(CRegistryKey::kCreate);
        ASSERT_TRUE(key.Open("Software\\Brackwen\\Dravex", HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
        for (const char* folder : {"NetFileFolder", "DownloadFileFolder", "WebViewFileFolder", "ModbusFileFolder",
                                   "DiagnosticLogFileFolder"})
            key[folder].SetString(m_demo + "/*.*");
        key["SocketTimeout"].SetInt(30000);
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
    EXPECT_EQ(title(), QStringLiteral("/ - Dravex1"));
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
    const std::string csv = m_demo + "/warm-up.csv";
    qobject_cast<QLineEdit*>(plat::ui::findControl(save, CFileChildDialog::IDC_FILE_NAME))
        ->setText(QString::fromStdString(csv));
    qobject_cast<QPushButton*>(plat::ui::findControl(save, 1))->click();
    pumpEvents();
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

    // 6. File > New in the net window: the downloaded net is not kept, and a
    // new net is built from the logger's hardware.
    m_boxes.clear();
    m_boxes.scriptAnswer(Answer::No);
    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    // Every channel of the demo logger gets its icon: the board's 21 (with
    // the Modbus register list and the pressure sensor), the analog module's
    // nine, the digital module's 22.
    ASSERT_TRUE(runUntil([&] { return net().GetObjectCount() == 21 + 9 + 22; }, 200)) << net().GetObjectCount();
    ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join("\n").toStdString();
    EXPECT_TRUE(boxTexts()[0].startsWith(QStringLiteral("Dravex: Would you like to save the changes")));
    EXPECT_EQ(net().title(), QStringLiteral("ProgramNet"));
    EXPECT_EQ(title(), QStringLiteral("/ - ProgramNet"));
    shot("demo-walk-11-new-net");
    m_boxes.clear();

    // 7. Net > Save As... into the user's folder; the title follows at once.
    const std::string saved = m_demo + "/walk.nt2";
    m_files.scriptAnswer({QString::fromStdString(saved)});
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
    ASSERT_TRUE(std::filesystem::exists(saved)) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(title(), QStringLiteral("/ - walk.nt2"));
    const int objects = net().GetObjectCount();
    shot("demo-walk-12-saved-as");

    // 8. Reopen it from the File menu's recent list.
    net().DeleteObjects(true);
    m_app->GetMainFrame()->OnIdleUpdate();
    ASSERT_EQ(m_app->GetRecentFileList().entry(0).toStdString(), saved);
    ASSERT_TRUE(command(plat::ui::ID_FILE_MRU_FIRST));
    EXPECT_EQ(net().GetObjectCount(), objects);
    EXPECT_EQ(title(), QStringLiteral("/ - walk.nt2"));
    shot("demo-walk-13-reopened");

    // 9. File > Exit: the program ends without a question and keeps the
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
