// The program-net workspace's file commands in the running program: Save
// from the File menu writes the net's .nt2 file, and opening the file (as
// the File menu, the recent list and the command line do) brings the icons
// back with their wire, and puts the file on the net recent list.

#include "AppTestSupport.h"

#include "GlobalIcon.h"
#include "LogicIcons.h"
#include "NetDoc.h"
#include "SampleRateClockIcon.h"

#include <QAction>

#include <filesystem>

namespace {

TEST_F(AppTest, TheNetIsSavedFromTheFileMenuAndOpenedAgain)
{
    CDravexApp& app = start();
    app.GetMainFrame()->ShowWorkspace(1);
    CNetDoc& net = *app.GetNetDoc();
    net.AddObject(std::make_unique<CGlobalIcon>(10, 10, 0));
    auto clock = std::make_unique<CSampleRateClockIcon>(60, 100);
    auto gate = std::make_unique<CAndIcon>(160, 100);
    CSampleRateClockIcon& source = *clock;
    CAndIcon& consumer = *gate;
    net.AddObject(std::move(clock));
    net.AddObject(std::move(gate));
    source.HitTestConnectors(source.GetOutput(0).GetBounds().CenterPoint());
    consumer.HitTestConnectors(consumer.GetDataInput(0).GetBounds().CenterPoint());
    consumer.LinkFrom(&source);
    const std::string path = m_root + "/plant.nt2";
    net.setPathName(QString::fromStdString(path));
    net.setModified(true);

    app.GetMainFrame()->OnIdleUpdate();
    QAction* save = app.GetMainFrame()->findCommand(plat::ui::ID_FILE_SAVE);
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());
    save->trigger();
    pumpEvents();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(net.isModified());
    EXPECT_EQ(app.GetRecentNets().Entry(0), path);

    const std::uint16_t clockId = source.GetId();
    net.DeleteObjects(true);
    ASSERT_EQ(app.OpenDocumentFile(QString::fromStdString(path)), &net);
    pumpEvents();
    EXPECT_TRUE(m_boxes.boxes().empty());
    ASSERT_EQ(net.GetObjectCount(), 3);
    auto* clockAgain = dynamic_cast<CSampleRateClockIcon*>(net.GetObjects()[1].get());
    auto* gateAgain = dynamic_cast<CAndIcon*>(net.GetObjects()[2].get());
    ASSERT_TRUE(clockAgain && gateAgain);
    EXPECT_EQ(clockAgain->GetId(), clockId) << "ids are kept from the file";
    EXPECT_EQ(gateAgain->GetRecord().inputs[0].sourceId, clockId);
}

}  // namespace
