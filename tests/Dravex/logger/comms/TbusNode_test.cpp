// The logger picture's module node: a double click opens the property window
// of the module's kind for its bus address, with what the communications
// window was given, and a module of a kind the program does not know is
// told to the main window.

#include "TbusNode.h"
#include "MeshInfoStorage.h"

#include "FolderSettings.h"
#include "ModuleIdentityPanel.h"

#include "MainWindowStandIn.h"
#include "ShellTestSupport.h"

#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Sets just the address and kind bytes of a record; the others stay as its constructor leaves
// them.
TbusModuleRecord Module(std::uint8_t address, std::uint8_t kind)
{
    TbusModuleRecord record;
    record.bytes[TbusModuleRecord::kAddressOffset] = address;
    record.bytes[TbusModuleRecord::kTypeOffset] = kind;
    return record;
}

TEST(TbusNode, EachKnownKindOpensItsModuleWindowForItsAddress)
{
    shellTestApp();
    FakeMainWindow mainWindow;
    plat::ui::MessageBoxRecorder boxes;
    const struct {
        std::uint8_t kind;
        std::uint8_t address;
        QString caption;
    } cases[] = {
        {kTbusIsolatedInput, 1, "TSIM-7 Module Properties"},
        {kTbusDigitalIo, 5, "TSIM-2 Module Properties"},
        {kTbusWireless, 3, "xyz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        CTbusNode node(0, CTbusNode::kCommandId, CRect{0, 0, 40, 40}, Module(c.address, c.kind));
        QString caption;
        int address = -1;
        // OnOpen stays in the property window's modal loop until the window closes, so the check
        // is queued first and runs from inside that loop.
        QTimer::singleShot(0, [&] {
            QWidget* window = QApplication::activeModalWidget();
            ASSERT_TRUE(window);
            caption = window->windowTitle();
            // The bus address sits in a panel that is reached differently in each window class; a
            // window of another class leaves address at -1, which no case expects.
            if (auto* tsim7 = dynamic_cast<CTsim7ModuleDialog*>(window))
                address = tsim7->Panel().Address();
            else if (auto* tsim2 = dynamic_cast<CTsim2ModuleDialog*>(window))
                address = tsim2->Panel().Address();
            else if (auto* tsim3 = dynamic_cast<CTsim3Sheet*>(window))
                address = tsim3->ModulePage().Panel().Address();
            // Ends the modal loop; without it OnOpen would not return.
            static_cast<QDialog*>(window)->reject();
        });
        node.OnOpen(nullptr);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(address, c.address);
    }
    // The main window got no notice, so none of these kinds was taken for an unknown one.
    EXPECT_TRUE(mainWindow.take().empty());
}

TEST(TbusNode, TheModuleWindowsGetTheCommsWindowsFoldersAndMeshStore)
{
    CFolderSettings folders;
    CMeshInfoStorage mesh;
    CommsWindowServices comms;
    comms.folders = &folders;
    comms.meshStore = &mesh;
    EXPECT_EQ(ModuleServicesOf(comms).folders, &folders);
    EXPECT_EQ(ModuleServicesOf(comms).meshStore, &mesh);
    // Services left at their defaults must come through as null pointers.
    EXPECT_EQ(ModuleServicesOf(CommsWindowServices{}).folders, nullptr);
    EXPECT_EQ(ModuleServicesOf(CommsWindowServices{}).meshStore, nullptr);
}

TEST(TbusNode, AnUnknownKindIsToldToTheMainWindow)
{
    shellTestApp();
    FakeMainWindow mainWindow;
    plat::ui::MessageBoxRecorder boxes;
    // Address 7 with kind 5, which the node has no window for. The two numbers differ, so the text
    // below shows that they are not swapped.
    CTbusNode node(0, CTbusNode::kCommandId, CRect{0, 0, 40, 40}, Module(7, 5));
    node.OnOpen(nullptr);
    EXPECT_TRUE(boxes.boxes().empty()) << "the node opens nothing";
    // The notice is posted to the main window and not shown as a box, so it is read from the
    // messages the fake window has collected.
    const auto posted = mainWindow.take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, WM_SHOW_NOTICE);
    EXPECT_EQ(posted[0].wParam, kNoticeWarning);
    EXPECT_EQ(posted[0].text, "Unknown module type 5 at Tbus address 7");
}

}  // namespace
