// The stop icon: the connection check passes with its input wired and
// nothing after it; its dialog names its input.

#include "AllIconKinds.h"
#include "StopIcon.h"
#include "StopIconDialog.h"

#include "DialogControls.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>

using namespace dialogtest;
using namespace nettest;

namespace {

TEST(StopIcon, PassesTheCheckWithItsInputWiredAndNothingAfterIt)
{
    IconNet net{AllIconKinds()};
    auto& stop = net.Add<CStopIcon>(200, 0);
    EXPECT_EQ(stop.GetName().Bytes(), "Stop");
    EXPECT_EQ(stop.GetOutputCount(), 0);
    EXPECT_TRUE(stop.GetEnableInput().IsVisible());
    EXPECT_EQ(WriteRecord(stop, true).size(), 78u);
    bool isolated = false;
    EXPECT_EQ(stop.CheckConnections(isolated), CDravexIcon::kIsolated);
    Wire(net.Add<CNotIcon>(0, 0), 0, stop, 0);
    EXPECT_EQ(stop.CheckConnections(isolated), 0);
    EXPECT_TRUE(net.Doc().CheckIconConnections(stop));
}

TEST(StopIconDialog, NamesItsInput)
{
    shellTestApp();
    IconNet net{AllIconKinds()};
    auto& stop = net.Add<CStopIcon>(200, 0);
    auto& source = net.Add<CNotIcon>(0, 0);
    source.SetName(LoggerText::FromLoggersOwnBytes("Door open"));
    for (const char* expected : {"Unconnected", "Door open"}) {
        CStopIconDialog dialog(stop);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Stop");
        EXPECT_EQ(Text(dialog, CIconDialog::IDC_SOURCE_1), expected);
        EXPECT_EQ(Control<QLabel>(dialog, CStopIconDialog::IDC_STOP_TEXT)->text(),
                  QStringLiteral("Upon HIGH input from [%1], Program Net execution STOPS.").arg(expected));
        if (stop.GetRecord().inputs[0].sourceId != 0) {
            EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("stop-dialog")).isEmpty());
        }
        Click(dialog, CIconDialog::IDC_CANCEL);
        Wire(source, 0, stop, 0);
    }
}

}  // namespace
