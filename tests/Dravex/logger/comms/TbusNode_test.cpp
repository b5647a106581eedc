// The logger picture's module node: a double click opens the dialog of the
// module's kind for its bus address (each still says it is not built), and
// a module of a kind the program does not know is told to the main window.

#include "TbusNode.h"

#include "MainWindowStandIn.h"
#include "ShellTestSupport.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

namespace {

TbusModuleRecord Module(std::uint8_t address, std::uint8_t kind)
{
    TbusModuleRecord record;
    record.bytes[TbusModuleRecord::kAddressOffset] = address;
    record.bytes[TbusModuleRecord::kTypeOffset] = kind;
    return record;
}

TEST(TbusNode, EachKnownKindOpensItsModuleDialog)
{
    shellTestApp();
    FakeMainWindow mainWindow;
    for (const std::uint8_t kind : {kTbusIsolatedInput, kTbusDigitalIo, kTbusWireless}) {
        plat::ui::MessageBoxRecorder boxes;
        CTbusNode node(0, CTbusNode::kCommandId, CRect{0, 0, 40, 40}, Module(3, kind));
        node.OnOpen(nullptr);
        ASSERT_EQ(boxes.boxes().size(), 1u) << int(kind);
        EXPECT_EQ(boxes.boxes()[0].text, "The module property dialog is not built yet.");
    }
    EXPECT_TRUE(mainWindow.take().empty());
}

TEST(TbusNode, AnUnknownKindIsToldToTheMainWindow)
{
    shellTestApp();
    FakeMainWindow mainWindow;
    plat::ui::MessageBoxRecorder boxes;
    CTbusNode node(0, CTbusNode::kCommandId, CRect{0, 0, 40, 40}, Module(7, 5));
    node.OnOpen(nullptr);
    EXPECT_TRUE(boxes.boxes().empty()) << "the node opens nothing";
    const auto posted = mainWindow.take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, WM_SHOW_NOTICE);
    EXPECT_EQ(posted[0].wParam, kNoticeWarning);
    EXPECT_EQ(posted[0].text, "Unknown module type 5 at Tbus address 7");
}

}  // namespace
