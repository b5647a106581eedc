// The communications document's hit tests: the topmost element for the
// tooltips and drags, the first drop target from the bottom for drops.

#include "LaunchDoc.h"
#include "LoggerSession.h"

#include "DravexCtrl.h"

#include <gtest/gtest.h>

namespace {

TEST(LaunchDoc, HitTestsFindTheTopElementAndTheDropTargetBelowIt)
{
    CLoggerSession session;
    CLaunchDoc doc(session);
    doc.AddObject(std::make_unique<CDravexCtrl>(0, 0, false, 1, 186, 1, CRect{89, 80, 348, 424}));
    doc.AddObject(std::make_unique<CDravexCtrl>(0, 1, true, 0, 356, 4, CRect{180, 275, 212, 307}));
    CDravexObj* logger = doc.GetObjects()[0].get();
    CDravexObj* button = doc.GetObjects()[1].get();

    EXPECT_EQ(doc.HitTestPicture({190, 280}), button);
    EXPECT_EQ(doc.HitTestActivePicture({190, 280}), logger);
    EXPECT_EQ(doc.HitTestPicture({100, 100}), logger);
    EXPECT_EQ(doc.HitTestPicture({10, 10}), nullptr);
    EXPECT_EQ(doc.HitTestActivePicture({10, 10}), nullptr);

    doc.RemoveAllObjects();
    EXPECT_EQ(doc.GetObjectCount(), 0);
}

TEST(LaunchDoc, NeverAsksToBeSaved)
{
    CLoggerSession session;
    CLaunchDoc doc(session);
    doc.setModified(true);
    EXPECT_TRUE(doc.saveModified());
    EXPECT_EQ(doc.title(), QStringLiteral("Communication"));
}

}  // namespace
