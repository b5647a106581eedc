// The data buffer: one input and eight outputs of the one type of byte 70,
// the two-row body and its tracker frame, a name and units of its own, the
// check that accepts an unwired buffer, and the dialog whose type change
// removes every wire only when the user agrees.

#include "AllIconKinds.h"
#include "DataBufferDialog.h"
#include "DataBufferIcon.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "EngInputsIcon.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "RamIcon.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

TEST(DataBufferIcon, ANewBufferCarriesNumbersOnEightOutputs)
{
    IconNet net{AllIconKinds()};
    auto& buffer = net.Add<CDataBufferIcon>(100, 40);
    EXPECT_EQ(buffer.GetName().Bytes(), "Data Buffer");
    EXPECT_EQ(buffer.GetDataType(), CDataBufferIcon::kData);
    EXPECT_EQ(buffer.GetDataInputCount(), 1);
    EXPECT_EQ(buffer.GetOutputCount(), 8);
    EXPECT_EQ(buffer.GetPosition(), (CRect{100, 40, 132, 104})) << "two rows of four outputs";
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(buffer.GetOutput(i).GetInputSignalType(), 1u) << i;
        EXPECT_EQ(buffer.GetOutput(i).GetPosition().y, 2 + 8 * i) << i;
    }
    EXPECT_EQ(buffer.GetDataInput(0).GetInputSignalType(), 1u);
    const Bytes stored = WriteRecord(buffer, true);
    ASSERT_EQ(stored.size(), 72u + 8 + 8 * 12);
    EXPECT_EQ(stored[70], 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(stored[80 + 12 * i + 11], kDataLink) << i;
}

TEST(DataBufferIcon, LogicTurnsEveryConnectorAndEntryOnOff)
{
    IconNet net{AllIconKinds()};
    auto& buffer = net.Add<CDataBufferIcon>(100, 40);
    buffer.SetDataType(CDataBufferIcon::kLogic);
    EXPECT_EQ(buffer.GetDataInput(0).GetInputSignalType(), CConnector::kTrigger);
    EXPECT_EQ(buffer.GetRecord().inputs[0].linkKind, kTriggerLink);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(buffer.GetOutput(i).GetInputSignalType(), CConnector::kTrigger) << i;
        EXPECT_EQ(buffer.GetRecord().outputs[i].kind, kTriggerLink) << i;
    }
    EXPECT_EQ(WriteRecord(buffer, true)[70], 2);
}

TEST(DataBufferIcon, UnwiredItPassesAndWiredItWantsAConsumer)
{
    IconNet net{AllIconKinds()};
    auto& buffer = net.Add<CDataBufferIcon>(100, 40);
    bool nothing = false;
    EXPECT_EQ(buffer.CheckConnections(nothing), 0);
    EXPECT_TRUE(nothing);
    auto& source = net.Add<CEngVdcHighIcon>(0, 0, 0, std::uint8_t{0});
    Wire(source, 0, buffer, 0);
    EXPECT_EQ(buffer.CheckConnections(nothing), CDravexIcon::kMissingOutput);
    auto& memory = net.Add<CRamIcon>(200, 40);
    Wire(buffer, 1, memory, 0);
    EXPECT_EQ(buffer.CheckConnections(nothing), 0);
}

TEST(DataBufferIcon, AWireLeavesItsNameAndUnits)
{
    IconNet net{AllIconKinds()};
    auto& source = net.Add<CEngVdcHighIcon>(0, 0, 0, std::uint8_t{0});
    source.SetName(LoggerText::FromLoggersOwnBytes("Boiler"));
    auto& buffer = net.Add<CDataBufferIcon>(100, 40);
    Wire(source, 0, buffer, 0);
    EXPECT_EQ(buffer.GetName().Bytes(), "Data Buffer");
    EXPECT_EQ(buffer.GetUnits(0).Bytes(), "");
    EXPECT_EQ(source.GetUnits(0).Bytes(), "Vdc");
}

TEST(DataBufferIcon, TheSelectedBufferIsFramed36By68)
{
    shellTestApp();
    IconNet net{AllIconKinds()};
    auto& buffer = net.Add<CDataBufferIcon>(20, 20);
    QImage image(100, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        buffer.DrawTracker(painter, CDravexObj::kTrackerSelected);
    }
    const auto marked = [&](int x, int y) { return image.pixel(x, y) != QColor(Qt::white).rgb(); };
    EXPECT_TRUE(marked(18, 60));
    EXPECT_TRUE(marked(54, 86));
    EXPECT_TRUE(marked(30, 86));
    EXPECT_FALSE(marked(30, 54 + 2)) << "no 36 by 36 frame";
}

TEST(DataBufferIcon, AStoredTypeOtherThanDataOrLogicIsRefused)
{
    for (const std::uint8_t type : {0, 3, 255}) {
        StoredRecord r{.id = 5, .typeWord = 275, .name = "Data Buffer", .kindHeader = {type, 0}, .inputs = {{}}};
        r.outputs.resize(8);
        EXPECT_FALSE(AllIconKinds().ReadIcon(Build(r))) << int{type};
    }
}

class DataBufferDialog : public testing::Test {
protected:
    DataBufferDialog()
    {
        shellTestApp();
        Wire(source, 0, buffer, 0);
        Wire(buffer, 3, memory, 0);
    }
    std::unique_ptr<CDataBufferDialog> Open()
    {
        auto dialog = std::make_unique<CDataBufferDialog>(buffer);
        dialog->show();
        return dialog;
    }
    bool Wired() const { return buffer.GetRecord().inputs[0].sourceId != 0 && memory.GetRecord().inputs[0].sourceId != 0; }

    IconNet net{AllIconKinds()};
    CDravexIcon& source = net.Add<CEngVdcHighIcon>(0, 0, 0, std::uint8_t{0});
    CDataBufferIcon& buffer = net.Add<CDataBufferIcon>(100, 0);
    CRamIcon& memory = net.Add<CRamIcon>(200, 0);
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

TEST_F(DataBufferDialog, AnsweringNoKeepsTheDialogOpenAndTheWires)
{
    auto dialog = Open();
    EXPECT_TRUE(Checked(*dialog, CDataBufferDialog::IDC_DATA));
    Click(*dialog, CDataBufferDialog::IDC_LOGIC);
    boxes.scriptAnswer(plat::ui::Answer::No);
    Click(*dialog, CIconDialog::IDC_OK);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Changing the icon data type will automatically disconnect this icon's input "
                                     "and output connections. Continue?");
    EXPECT_EQ(boxes.boxes()[0].title, "Change Icon Data Type");
    EXPECT_EQ(boxes.boxes()[0].buttons, plat::ui::Buttons::YesNo);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(Wired());
    EXPECT_EQ(buffer.GetDataType(), CDataBufferIcon::kData);
}

TEST_F(DataBufferDialog, AnsweringYesRemovesEveryWireAndTurnsTheConnectorsGreen)
{
    auto dialog = Open();
    Click(*dialog, CDataBufferDialog::IDC_LOGIC);
    boxes.scriptAnswer(plat::ui::Answer::Yes);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(buffer.GetRecord().inputs[0].sourceId, 0);
    EXPECT_EQ(memory.GetRecord().inputs[0].sourceId, 0);
    EXPECT_EQ(buffer.GetDataType(), CDataBufferIcon::kLogic);
    EXPECT_EQ(buffer.GetOutput(7).GetInputSignalType(), CConnector::kTrigger);
    bool nothing = false;
    EXPECT_EQ(buffer.CheckConnections(nothing), 0);
    EXPECT_TRUE(nothing);
}

TEST_F(DataBufferDialog, TheSameTypeAsksNothingAndKeepsTheWires)
{
    auto dialog = Open();
    Click(*dialog, CDataBufferDialog::IDC_HELP);
    EXPECT_EQ(help.Topics(), (std::vector<int>{2171}));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(Wired());
    EXPECT_EQ(buffer.GetDataType(), CDataBufferIcon::kData);
}

TEST_F(DataBufferDialog, Screenshot)
{
    auto dialog = Open();
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("data-buffer-dialog")).isEmpty());
}

}  // namespace
