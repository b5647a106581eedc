// "Download Net from Logger" in the running program: the communications
// window's command opens the Net Download dialog modally over the program's
// own net document, which then holds the logger's net.

#include "ConnectedAppTest.h"

#include "NetDoc.h"
#include "NetDownloadDialog.h"
#include "TestPaths.h"

#include <QApplication>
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

TEST_F(ConnectedAppTest, DownloadNetReadsTheLoggersNetIntoTheProgramsNet)
{
    const std::vector<std::uint8_t> image = GoldenNet();
    ASSERT_FALSE(image.empty());
    connect([&](loggersim::LoggerModel& m) { m.netImage = image; });

    // The dialog is modal: it is watched and closed from its own event loop.
    bool opened = false;
    int step = -1;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CNetDownloadDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened = true;
        waitUntil([&] { return dialog->GetStep() >= CNetDownloadDialog::kStepDone; });
        step = dialog->GetStep();
        qobject_cast<QPushButton*>(plat::ui::findControl(dialog, CNetDownloadDialog::IDC_OK))->click();
    });
    ASSERT_TRUE(command(ID_DOWNLOAD_NET));

    ASSERT_TRUE(opened);
    EXPECT_EQ(step, CNetDownloadDialog::kStepDone);
    CNetDoc& net = *m_app->GetNetDoc();
    EXPECT_EQ(net.GetNetName(), "Boiler room");
    EXPECT_EQ(net.pathName().toStdString(), m_root + "/start/Boiler room.nt2");
    EXPECT_GT(net.GetObjectCount(), 0);
    EXPECT_TRUE(peer.WaitForRequestWithCode(loggersim::TSM_NETGET));
    EXPECT_TRUE(m_boxes.boxes().empty()) << boxTexts().join('\n').toStdString();
}

}  // namespace
