// The logic gates' property dialog driven by control id: the caption, name,
// operator and latch texts of each gate, the wired inputs it lists, the
// picture the check boxes move, OK storing the outputs (the inverted one's
// wires removed with it) and Cancel or a refused name storing nothing;
// the gates' pictures drawn on one sheet.

#include "AllIconDialogs.h"
#include "AllIconKinds.h"
#include "LogicIconDialog.h"
#include "LogicIcons.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "PictureBitmaps.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"
#include "TestPaths.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

using LogicIconDialog = CLogicIconDialog;

class LogicDialog : public testing::Test {
protected:
    LogicDialog() { shellTestApp(); }

    std::unique_ptr<LogicIconDialog> Open(CLogicIcon& gate)
    {
        auto dialog = std::make_unique<LogicIconDialog>(gate);
        dialog->show();
        return dialog;
    }
    QString Label(QWidget& dialog, int id) { return Control<QLabel>(dialog, id)->text(); }

    IconNet net{AllIconKinds(), AllIconDialogs()};
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

struct GateRow {
    const char* label;
    int paletteTypeId;
    const char* caption;
    const char* name;  // the name box of a gate without a name
    const char* function;
    const char* operatorText;
    bool listShown;
    bool firstSourceShown;
    bool secondSourceShown;
    bool deMorganShown;
    int helpTopic;
};

class GateTexts : public LogicDialog, public testing::WithParamInterface<GateRow> {};

TEST_P(GateTexts, FollowTheGate)
{
    const GateRow& row = GetParam();
    const IconKind* kind = AllIconKinds().FindByPaletteType(row.paletteTypeId);
    ASSERT_TRUE(kind);
    auto& gate = dynamic_cast<CLogicIcon&>(net.Adopt(kind->place(200, 0)));
    gate.SetName(LoggerText::FromLoggersOwnBytes(""));
    auto dialog = Open(gate);
    EXPECT_EQ(dialog->windowTitle(), row.caption);
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_ICON_NAME), row.name);
    EXPECT_EQ(Label(*dialog, LogicIconDialog::IDC_FUNCTION_TEXT), row.function);
    EXPECT_EQ(Label(*dialog, LogicIconDialog::IDC_OPERATOR), row.operatorText);
    EXPECT_EQ(Control<QCheckBox>(*dialog, LogicIconDialog::IDC_LATCH)->text(),
              QStringLiteral("Latch Output state upon meeting %1 condition").arg(QString::fromLatin1(row.name)));
    EXPECT_EQ(Shown(*dialog, LogicIconDialog::IDC_INPUT_LIST), row.listShown);
    EXPECT_EQ(Shown(*dialog, LogicIconDialog::IDC_INPUT_LIST_LABEL), row.listShown);
    EXPECT_EQ(Shown(*dialog, LogicIconDialog::IDC_INPUT_GROUP), row.listShown);
    EXPECT_EQ(Shown(*dialog, CIconDialog::IDC_SOURCE_1), row.firstSourceShown);
    EXPECT_EQ(Shown(*dialog, CIconDialog::IDC_SOURCE_2), row.secondSourceShown);
    EXPECT_EQ(Shown(*dialog, LogicIconDialog::IDC_DE_MORGAN), row.deMorganShown);
    EXPECT_TRUE(Shown(*dialog, LogicIconDialog::IDC_INVERTED_OUTPUT));
    EXPECT_TRUE(Shown(*dialog, LogicIconDialog::IDC_LATCH));
    Click(*dialog, CIconDialog::IDC_HELP);
    EXPECT_EQ(help.Topics(), (std::vector<int>{row.helpTopic}));
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("logic-dialog-%1").arg(QString::fromLatin1(row.label)))
                     .isEmpty());

    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(gate.GetName().Bytes(), row.name) << "the filled name is the gate's on OK";
}

INSTANTIATE_TEST_SUITE_P(
    Gates, GateTexts,
    testing::Values(GateRow{"And", 10018, "Logical AND", "AND", "Output HIGH when:", "ALL Inputs are HIGH", true,
                            false, false, true, 611},
                    GateRow{"Or", 10019, "Logical OR", "OR", "Output HIGH when:", "ANY Input is HIGH", true, false,
                            false, true, 641},
                    GateRow{"Xor", 10020, "Logical Exclusive OR", "Exclusive OR", "Output HIGH when:",
                            "is DIFFERENT than", false, true, true, false, 621},
                    GateRow{"Not", 10017, "Logical Inverter", "Invert", "Output the Inverted (opposite) state of", "",
                            false, true, false, true, 631}),
    [](const testing::TestParamInfo<GateRow>& info) { return std::string(info.param.label); });

TEST_F(LogicDialog, ANamedGateKeepsItsNameInTheLatchText)
{
    auto& gate = net.Add<CAndIcon>(200, 0);
    gate.SetName(LoggerText::FromLoggersOwnBytes("Both pumps"));
    auto dialog = Open(gate);
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_ICON_NAME), "Both pumps");
    EXPECT_EQ(Control<QCheckBox>(*dialog, LogicIconDialog::IDC_LATCH)->text(),
              "Latch Output state upon meeting Both pumps condition");
}

TEST_F(LogicDialog, TheListHoldsTheWiredInputsInOrder)
{
    auto& gate = net.Add<COrIcon>(200, 0);
    {
        auto dialog = Open(gate);
        auto* list = Control<QComboBox>(*dialog, LogicIconDialog::IDC_INPUT_LIST);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->itemText(0), "Unconnected");
    }
    CNotIcon* sources[] = {&net.Add<CNotIcon>(0, 0), &net.Add<CNotIcon>(0, 100), &net.Add<CNotIcon>(0, 200)};
    const char* names[] = {"Door", "Window", "Hatch"};
    for (int i = 0; i < 3; ++i) {
        sources[i]->SetName(LoggerText::FromLoggersOwnBytes(names[i]));
        Wire(*sources[i], 0, gate, i);
    }
    gate.ClearLink(1);
    auto dialog = Open(gate);
    auto* list = Control<QComboBox>(*dialog, LogicIconDialog::IDC_INPUT_LIST);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "Door");
    EXPECT_EQ(list->itemText(1), "Hatch");
    EXPECT_EQ(list->currentIndex(), 0);
}

struct PictureMoveRow {
    const char* label;
    int paletteTypeId;
    std::vector<int> clicks;
    int picture;
    int outputs;
};

class PictureMoves : public LogicDialog, public testing::WithParamInterface<PictureMoveRow> {};

TEST_P(PictureMoves, TheGateTakesTheDialogsPictureOnOk)
{
    const PictureMoveRow& row = GetParam();
    auto& gate = dynamic_cast<CLogicIcon&>(
        net.Adopt(AllIconKinds().FindByPaletteType(row.paletteTypeId)->place(200, 0)));
    auto dialog = Open(gate);
    for (const int id : row.clicks)
        Click(*dialog, id);
    EXPECT_EQ(dialog->GetDisplayTypeId(), row.picture);
    EXPECT_EQ(gate.GetDisplayTypeId(), row.paletteTypeId) << "nothing taken before OK";
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(gate.GetDisplayTypeId(), row.picture);
    EXPECT_EQ(gate.GetOutputCount(), row.outputs);
    const Bytes record = WriteRecord(gate, true);
    EXPECT_EQ(record[57], row.outputs);
    EXPECT_EQ((record[70] & CLogicIcon::kInvertedOutput) != 0, row.outputs == 2);
    EXPECT_FALSE(PictureBitmapSize(gate.GetDisplayTypeId()).isEmpty()) << "every picture is drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Gates, PictureMoves,
    testing::Values(PictureMoveRow{"AndInverted", 10018, {LogicIconDialog::IDC_INVERTED_OUTPUT}, 12029, 2},
                    PictureMoveRow{"AndBoth", 10018, {LogicIconDialog::IDC_DE_MORGAN, LogicIconDialog::IDC_INVERTED_OUTPUT}, 12030, 2},
                    PictureMoveRow{"OrDeMorgan", 10019, {LogicIconDialog::IDC_DE_MORGAN}, 12021, 1},
                    PictureMoveRow{"OrBothThenPlainAgain", 10019,
                                   {LogicIconDialog::IDC_INVERTED_OUTPUT, LogicIconDialog::IDC_DE_MORGAN, LogicIconDialog::IDC_INVERTED_OUTPUT,
                                    LogicIconDialog::IDC_DE_MORGAN},
                                   10019, 1},
                    PictureMoveRow{"NotInvertedDeMorgan", 10017, {LogicIconDialog::IDC_INVERTED_OUTPUT, LogicIconDialog::IDC_DE_MORGAN},
                                   12027, 2},
                    PictureMoveRow{"XorInverted", 10020, {LogicIconDialog::IDC_INVERTED_OUTPUT}, kXorInvertedPicture, 2}),
    [](const testing::TestParamInfo<PictureMoveRow>& info) { return std::string(info.param.label); });

TEST_F(LogicDialog, ClearingTheInvertedOutputRemovesItsWiresOnOkOnly)
{
    auto& gate = net.Add<CAndIcon>(200, 0);
    gate.SetInvertedOutput(true);
    auto& consumer = net.Add<CNotIcon>(400, 0);
    Wire(gate, 1, consumer, 0);
    ASSERT_EQ(consumer.GetRecord().inputs[0].sourceId, gate.GetId());
    const Bytes before = WriteRecord(gate, true);

    // Cancel after toggling: the outputs and the wire stay.
    {
        auto dialog = Open(gate);
        EXPECT_TRUE(Checked(*dialog, LogicIconDialog::IDC_INVERTED_OUTPUT));
        Click(*dialog, LogicIconDialog::IDC_INVERTED_OUTPUT);
        EXPECT_EQ(gate.GetOutputCount(), 2);
        Click(*dialog, CIconDialog::IDC_CANCEL);
    }
    EXPECT_EQ(gate.GetOutputCount(), 2);
    EXPECT_EQ(WriteRecord(gate, true), before);
    EXPECT_EQ(consumer.GetRecord().inputs[0].sourceId, gate.GetId());

    auto dialog = Open(gate);
    Click(*dialog, LogicIconDialog::IDC_INVERTED_OUTPUT);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(gate.GetOutputCount(), 1);
    EXPECT_EQ(gate.GetDisplayTypeId(), 10018);
    EXPECT_EQ(consumer.GetRecord().inputs[0].sourceId, 0);
}

TEST_F(LogicDialog, ARefusedNameLeavesTheGateAsItWas)
{
    auto& gate = net.Add<CNotIcon>(200, 0);
    const Bytes before = WriteRecord(gate, true);
    auto dialog = Open(gate);
    for (const int id : {LogicIconDialog::IDC_INVERTED_OUTPUT, LogicIconDialog::IDC_LATCH, LogicIconDialog::IDC_DE_MORGAN})
        Click(*dialog, id);
    Control<QLineEdit>(*dialog, CIconDialog::IDC_ICON_NAME)->setText("Alarm \"off\"");
    Click(*dialog, CIconDialog::IDC_OK);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(WriteRecord(gate, true), before);
    EXPECT_EQ(gate.GetOutputCount(), 1);
    EXPECT_EQ(gate.GetDisplayTypeId(), 10017);

    Control<QLineEdit>(*dialog, CIconDialog::IDC_ICON_NAME)->setText("Alarm off");
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(gate.IsLatched());
    EXPECT_EQ(gate.GetFlags(), CLogicIcon::kNot | CLogicIcon::kDeMorgan | CLogicIcon::kInvertedOutput);
    EXPECT_EQ(gate.GetDisplayTypeId(), 12027);
    EXPECT_EQ(gate.GetName().Bytes(), "Alarm off");
}

TEST_F(LogicDialog, ADoubleClickOnAnyGateOpensIt)
{
    for (CLogicIcon* gate : std::initializer_list<CLogicIcon*>{&net.Add<CAndIcon>(0, 0), &net.Add<COrIcon>(0, 100),
                                                                &net.Add<CXorIcon>(0, 200), &net.Add<CNotIcon>(0, 300)}) {
        net.Doc().setModified(false);
        bool opened = false;
        QTimer::singleShot(0, [&opened] {
            auto* dialog = dynamic_cast<LogicIconDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            opened = true;
            qobject_cast<QAbstractButton*>(plat::ui::findControl(dialog, CIconDialog::IDC_CANCEL))->click();
        });
        gate->OnOpen(nullptr);
        EXPECT_TRUE(opened) << gate->GetName().Bytes();
        EXPECT_FALSE(net.Doc().isModified());
    }
}

TEST(LogicPictures, EveryGatePictureIsDrawn)
{
    shellTestApp();
    // The gates register their pictures with their kinds.
    AllIconKinds();
    const int ids[] = {10018, 12022, 12029, 12030, 10019, 12021, 12024, 12028,
                       10020, 12031, 10017, 12023, 12026, 12027};
    QImage sheet(16 + 48 * 4, 16 + 48 * 4, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int at = 0;
    for (const int id : ids) {
        EXPECT_EQ(PictureBitmapSize(id), QSize(32, 32)) << id;
        DrawPictureBitmap(painter, id, QRect(16 + 48 * (at % 4), 16 + 48 * (at / 4), 32, 32));
        ++at;
    }
    painter.end();
    const QString folder = QString::fromUtf8(testpaths::kScreenshotDir);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(sheet.save(folder + QStringLiteral("/logic-gate-pictures.png")));
}

}  // namespace
