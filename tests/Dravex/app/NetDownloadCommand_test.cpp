// "Download Net from Logger" in the running program: the communications
// window's command opens the Net Download dialog modally over the program's
// own net document, which then holds the logger's net, unchanged until the
// user edits it and saved where the user's nets go.

#include "ConnectedAppTest.h"

#include "NetDoc.h"
#include "NetDownloadDialog.h"
#include "NetView.h"
#include "TestPaths.h"

#include "FolderSettings.h"

#include "plat/ui/FileDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<std::uint8_t> GoldenNet()
{
    const std::filesystem::path path = std::string(testpaths::kExamplesDir) + "/boiler-room.nt2";
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class NetDownloadCommandTest : public ConnectedAppTest {
protected:
    // Runs "Download Net from Logger" to its end and closes the dialog:
    // the dialog's last step, -1 when it did not open.
    int downloadNet()
    {
        // The dialog is modal: it is watched and closed from its own event loop.
        int step = -1;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CNetDownloadDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            waitUntil([&] { return dialog->GetStep() >= CNetDownloadDialog::kStepDone; });
            step = dialog->GetStep();
            qobject_cast<QPushButton*>(plat::ui::findControl(dialog, CNetDownloadDialog::IDC_OK))->click();
        });
        if (!command(ID_DOWNLOAD_NET))
            return -1;
        return step;
    }
};

TEST_F(NetDownloadCommandTest, DownloadNetReadsTheLoggersNetIntoTheProgramsNet)
{
    const std::vector<std::uint8_t> image = GoldenNet();
    ASSERT_FALSE(image.empty());
    connect([&](loggersim::LoggerModel& m) { m.netImage = image; });

    EXPECT_EQ(downloadNet(), CNetDownloadDialog::kStepDone);
    CNetDoc& net = *m_app->GetNetDoc();
    EXPECT_EQ(net.GetNetName(), "Boiler room");
    EXPECT_EQ(net.pathName().toStdString(), m_root + "/start/Boiler room.nt2");
    EXPECT_GT(net.GetObjectCount(), 0);
    EXPECT_TRUE(peer.WaitForRequestWithCode(loggersim::TSM_NETGET));
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
}

// The net read back is the logger's own: leaving it asks nothing until it is
// edited, and Save As offers it where the user's nets go, not in the
// program's own folder where the download keeps it.
TEST_F(NetDownloadCommandTest, ADownloadedNetIsUnchangedUntilEditedAndSavedWhereNetsGo)
{
    connect([&](loggersim::LoggerModel& m) { m.netImage = GoldenNet(); });
    ASSERT_EQ(downloadNet(), CNetDownloadDialog::kStepDone);
    CNetDoc& net = *m_app->GetNetDoc();
    EXPECT_FALSE(net.isModified());

    // File > New in the net window builds a new net at once (a question
    // would be cancelled).
    ASSERT_TRUE(command(ID_VIEW_NET));
    m_boxes.clear();
    m_boxes.scriptAnswer(plat::ui::Answer::Cancel);
    ASSERT_TRUE(command(CNetView::ID_FILE_NEW));
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(net.title(), QStringLiteral("ProgramNet"));
    ASSERT_TRUE(runUntil([&] { return net.GetObjectCount() > 1; }, 200)) << "the logger's hardware";
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();

    // Read back again and changed: the question comes, and its Yes asks
    // for the file in the folder of the user's nets.
    ASSERT_TRUE(command(ID_VIEW_COMMS));
    ASSERT_EQ(downloadNet(), CNetDownloadDialog::kStepDone);
    ASSERT_EQ(net.pathName().toStdString(), m_root + "/start/Boiler room.nt2");
    net.setModified(true);
    m_boxes.clear();
    const std::string nets = m_root + "/my nets";
    std::filesystem::create_directories(nets);
    m_app->GetFolderSettings().SetNetFolder(nets + "/earlier.nt2");
    ASSERT_TRUE(command(ID_VIEW_NET));
    m_boxes.clear();
    m_boxes.scriptAnswer(plat::ui::Answer::Yes);
    plat::ui::FileDialogRecorder dialogs;
    dialogs.scriptAnswer({});
    EXPECT_FALSE(net.saveModified()) << "the file dialog was cancelled";
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_TRUE(m_boxes.boxes()[0].text.startsWith(QStringLiteral("Would you like to save the changes")));
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].selected.toStdString(), nets + "/Boiler room.nt2");

    // Net > Save As the same way.
    dialogs.scriptAnswer({});
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
    ASSERT_EQ(dialogs.requests().size(), 2u);
    EXPECT_EQ(dialogs.requests()[1].selected.toStdString(), nets + "/Boiler room.nt2");
    EXPECT_EQ(QFileInfo(dialogs.requests()[1].folder).absoluteFilePath().toStdString(), nets);
}

}  // namespace
