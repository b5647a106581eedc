// The power management icon: its connectors by the net's logger model and
// the scheduled-input flag (and the wires that go with them), one icon
// however often the hardware query asks, always in the net image, the
// warning it posts before a VE upload, no palette entry, and its dialog
// driven by control id: the delay's range, the scheduled input, the
// VU-Vaze's own text, help, and pictures.

#include "AllIconKinds.h"
#include "PowerManagementIcon.h"
#include "PowerManagementIconDialog.h"

#include "GlobalIcon.h"
#include "HardwareKinds.h"
#include "IconDialogTestSupport.h"
#include "LogicIcons.h"
#include "LoggerSession.h"
#include "MainWindowStandIn.h"
#include "Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace dialogtest;
using namespace nettest;

namespace {

using Bytes = std::vector<std::uint8_t>;
using PowerManagementDlg = CPowerManagementIconDialog;

constexpr int kNoGlobal = -1;

const HardwareKind& PowerKind()
{
    const HardwareKind* kind =
        AllIconKinds().FindHardwareKind(hw::kPowerManagement, hw::kBoardModule);
    EXPECT_TRUE(kind);
    return *kind;
}

// As the hardware query places it.
CPowerManagementIcon& PowerManagementPlaceIn(IconNet& net)
{
    return dynamic_cast<CPowerManagementIcon&>(
        net.Adopt(PowerKind().place(CRect{8, 8, 40, 40}, {hw::kBoardModule, 0, 0, nullptr})));
}

TEST(PowerManagementIcon, ConnectorsFollowTheNetsModelAndTheScheduledInput)
{
    struct Row {
        int globalFor;  // the logger type the net's global icon was made for; kNoGlobal: none
        std::uint16_t word;
        int inputs;
        int outputs;
    };
    const Row rows[] = {
        {0, 5, 0, 1},           {0, 0x0105, 1, 1},     {1, 5, 0, 0},
        {1, 0x01FF, 1, 0},      {kNoGlobal, 5, 0, 0},  {0, 0x0200, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "global for " << row.globalFor << ", word " << std::hex << row.word);
        IconNet net{AllIconKinds()};
        if (row.globalFor != kNoGlobal)
            net.Add<CGlobalIcon>(8, 8, static_cast<std::uint8_t>(row.globalFor));
        CPowerManagementIcon& icon = PowerManagementPlaceIn(net);
        EXPECT_EQ(icon.GetWord(), 5);
        EXPECT_EQ(icon.GetDataInputCount(), 0);
        EXPECT_EQ(icon.GetOutputCount(), row.globalFor == 0 ? 1 : 0) << "as placed";
        icon.SetWord(row.word);
        icon.OnPropertiesClosed();
        EXPECT_EQ(icon.GetDataInputCount(), row.inputs);
        EXPECT_EQ(icon.GetOutputCount(), row.outputs);
        const Bytes stored = WriteRecord(icon, true);
        EXPECT_EQ(stored[56], row.inputs) << "what is not counted is not stored";
        EXPECT_EQ(stored[57], row.outputs);
        EXPECT_EQ(stored.size(), 72u + 8u * row.inputs + 12u * row.outputs);
        EXPECT_EQ(stored[70] << 8 | stored[71], row.word);
    }
}

TEST(PowerManagementIcon, APlacedIconIsNamedAndHidesItsTopInputs)
{
    IconNet net{AllIconKinds()};
    net.Add<CGlobalIcon>(8, 8);
    CPowerManagementIcon& icon = PowerManagementPlaceIn(net);
    EXPECT_EQ(icon.GetName().Bytes(), "Power Management");
    EXPECT_EQ(icon.GetPaletteTypeId(), 10098);
    EXPECT_EQ(icon.GetDisplayTypeId(), 10098);
    EXPECT_EQ(icon.GetRecordType(), 6);
    EXPECT_EQ(icon.GetRecord().length, 72);
    EXPECT_FALSE(icon.GetTriggerInput().IsVisible());
    EXPECT_FALSE(icon.GetEnableInput().IsVisible());
    EXPECT_EQ(icon.GetOutput(0).GetInputSignalType(), CConnector::kTrigger);
    EXPECT_EQ(icon.GetDataInput(0).GetInputSignalType(), CConnector::kTrigger);
    EXPECT_FALSE(PowerKind().inTopRow);
}

TEST(PowerManagementIcon, WiresGoWithTheConnectorsTheyEnded)
{
    IconNet net{AllIconKinds()};
    auto& veGlobal = net.Add<CGlobalIcon>(8, 8);
    CPowerManagementIcon& icon = PowerManagementPlaceIn(net);
    auto& source = net.Add<CAndIcon>(100, 8);
    auto& consumer = net.Add<CAndIcon>(200, 8);
    icon.SetWord(CPowerManagementIcon::kScheduledInput | 5);
    icon.OnPropertiesClosed();
    Wire(source, 0, icon, 0);
    Wire(icon, 0, consumer, 0);
    EXPECT_EQ(icon.GetRecord().inputs[0].sourceId, source.GetId());

    // Without the scheduled input its wire is gone: it does not come back with the input.
    icon.SetWord(5);
    icon.OnPropertiesClosed();
    icon.SetWord(CPowerManagementIcon::kScheduledInput | 5);
    icon.OnPropertiesClosed();
    EXPECT_EQ(icon.GetDataInputCount(), 1);
    EXPECT_EQ(icon.GetRecord().inputs[0].sourceId, 0);

    // A net for a VU-Vaze has no output to wire.
    net.Delete(veGlobal);
    net.Add<CGlobalIcon>(8, 8, 1);
    EXPECT_EQ(consumer.GetRecord().inputs[0].sourceId, icon.GetId());
    icon.OnPropertiesClosed();
    EXPECT_EQ(icon.GetOutputCount(), 0);
    EXPECT_EQ(consumer.GetRecord().inputs[0].sourceId, 0);
}

TEST(PowerManagementIcon, AnIconReadIntoANetTakesItsModel)
{
    IconNet ve{AllIconKinds()};
    ve.Add<CGlobalIcon>(8, 8);
    CPowerManagementIcon& placed = PowerManagementPlaceIn(ve);
    const Bytes stored = WriteRecord(placed, true);
    ASSERT_EQ(stored[57], 1);

    // Read on its own, the record's counts stay; in a VU-Vaze net the output goes.
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(stored);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetOutputCount(), 1);
    EXPECT_EQ(WriteRecord(*read, true), stored);
    IconNet vu{AllIconKinds()};
    vu.Add<CGlobalIcon>(8, 8, 1);
    CDravexIcon& joined = vu.Adopt(std::move(read));
    EXPECT_EQ(joined.GetOutputCount(), 0);
}

TEST(PowerManagementIcon, TheQueryMakesOneAndThePaletteNone)
{
    IconNet net{AllIconKinds()};
    CPowerManagementIcon& icon = PowerManagementPlaceIn(net);
    EXPECT_TRUE(PowerKind().standsFor(icon, {hw::kVuBoardModule, 0, 1, nullptr}));
    auto& gate = net.Add<CAndIcon>(100, 100);
    EXPECT_FALSE(PowerKind().standsFor(gate, {hw::kBoardModule, 0, 0, nullptr}));

    const IconKind* kind = AllIconKinds().FindByPaletteType(10098);
    ASSERT_TRUE(kind);
    EXPECT_FALSE(kind->place) << "the palette offers it nowhere";
    EXPECT_EQ(AllIconKinds().FindByRecordType(6), kind);
}

TEST(PowerManagementIcon, AlwaysInTheImageAndWarnsBeforeAVeUpload)
{
    FakeMainWindow mainWindow;
    IconNet net{AllIconKinds()};
    CPowerManagementIcon& icon = PowerManagementPlaceIn(net);
    EXPECT_EQ(icondialogtest::CheckMessage(net, icon), "");
    EXPECT_TRUE(net.Doc().CheckIconConnections(icon)) << "wired to nothing, still in the image";

    EXPECT_TRUE(icon.CheckForUpload(net.Doc(), 1));
    EXPECT_TRUE(mainWindow.notices().empty()) << "a VU-Vaze is meant to sleep";
    EXPECT_TRUE(icon.CheckForUpload(net.Doc(), 0));
    EXPECT_EQ(mainWindow.notices(), std::vector<std::string>{CPowerManagementIcon::kUploadWarning});
    EXPECT_TRUE(net.Doc().GetCheckErrors().empty()) << "a warning, no refusal";
}

// --- the dialog

class PowerManagementDialog : public icondialogtest::IconDialogTest {
protected:
    PowerManagementDialog() { net.Add<CGlobalIcon>(8, 8); }
    ~PowerManagementDialog() override { net.Doc().SetLoggerSession(nullptr); }

    void ConnectLogger(std::uint8_t type)
    {
        session.SetLoggerType(type);
        net.Doc().SetLoggerSession(&session);
    }
    QString Description(QWidget& dialog) { return Control<QLabel>(dialog, PowerManagementDlg::IDC_DESCRIPTION)->text(); }

    CLoggerSession session;
};

TEST_F(PowerManagementDialog, AVeLoggerSetsTheDelayAndTheScheduledInput)
{
    ConnectLogger(0);
    CPowerManagementIcon& icon = PowerManagementPlaceIn(net);
    auto dialog = Open<PowerManagementDlg>(icon);
    EXPECT_EQ(dialog->windowTitle(), "Power Management");
    EXPECT_TRUE(Description(*dialog).startsWith("Output goes HIGH automatically if an Email or FTP"));
    for (const int id : {PowerManagementDlg::IDC_DELAY_LABEL, PowerManagementDlg::IDC_DELAY, PowerManagementDlg::IDC_OPTIONAL_LABEL,
                         PowerManagementDlg::IDC_SCHEDULED_INPUT})
        EXPECT_TRUE(Shown(*dialog, id)) << id;
    EXPECT_EQ(Text(*dialog, PowerManagementDlg::IDC_DELAY), "5");
    EXPECT_FALSE(Checked(*dialog, PowerManagementDlg::IDC_SCHEDULED_INPUT));

    SetText(*dialog, PowerManagementDlg::IDC_DELAY, " 255 ");
    Click(*dialog, PowerManagementDlg::IDC_SCHEDULED_INPUT);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(icon.GetWord(), 0x01FF);
    EXPECT_EQ(icon.GetDataInputCount(), 0) << "the input follows when the dialog has closed";
    icon.OnPropertiesClosed();
    EXPECT_EQ(icon.GetDataInputCount(), 1);
}

TEST_F(PowerManagementDialog, ADelayOutsideAByteIsRefusedAndNothingStored)
{
    CPowerManagementIcon& icon = PowerManagementPlaceIn(net);
    auto dialog = Open<PowerManagementDlg>(icon);
    for (const char* text : {"256", "-1", "abc", "", "1.5", "99999999999"}) {
        SetText(*dialog, PowerManagementDlg::IDC_DELAY, QString::fromLatin1(text));
        Click(*dialog, PowerManagementDlg::IDC_SCHEDULED_INPUT);
        Click(*dialog, CIconDialog::IDC_OK);
        const auto box = OneBox();
        EXPECT_EQ(box.text, "Please enter an integer between 0 and 255.") << text;
        EXPECT_TRUE(dialog->isVisible()) << text;
        EXPECT_EQ(icon.GetWord(), 5) << text;
    }
    SetText(*dialog, PowerManagementDlg::IDC_DELAY, "0");
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(icon.GetWord(), 0);
}

TEST_F(PowerManagementDialog, AVuVazeSeesOnlyTheNameAndWhatTheIconDoes)
{
    ConnectLogger(1);
    CPowerManagementIcon& icon = PowerManagementPlaceIn(net);
    icon.SetWord(0x0120);
    auto dialog = Open<PowerManagementDlg>(icon);
    EXPECT_EQ(Description(*dialog),
              "Presence of the Power Management icon in the Program Net will cause TS to go into low-power sleep mode "
              "when the logger is enabled and the USB is disconnected.");
    for (const int id : {PowerManagementDlg::IDC_DELAY_LABEL, PowerManagementDlg::IDC_DELAY, PowerManagementDlg::IDC_OPTIONAL_LABEL,
                         PowerManagementDlg::IDC_SCHEDULED_INPUT})
        EXPECT_FALSE(Shown(*dialog, id)) << id;
    SetText(*dialog, CIconDialog::IDC_ICON_NAME, "Sleep");
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(icon.GetName().Bytes(), "Sleep");
    EXPECT_EQ(icon.GetWord(), 0x0120) << "the hidden fields keep what they held";
}

TEST_F(PowerManagementDialog, HelpAndADoubleClickThatAddsTheInput)
{
    CPowerManagementIcon& icon = PowerManagementPlaceIn(net);
    {
        auto dialog = Open<PowerManagementDlg>(icon);
        Click(*dialog, CIconDialog::IDC_HELP);
        EXPECT_EQ(help.Topics(), std::vector<int>{0x20000 + 542});
        Click(*dialog, CIconDialog::IDC_CANCEL);
    }
    net.Doc().setModified(false);
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<PowerManagementDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        Click(*dialog, PowerManagementDlg::IDC_SCHEDULED_INPUT);
        Click(*dialog, CIconDialog::IDC_OK);
    });
    icon.OnOpen(nullptr);
    EXPECT_TRUE(net.Doc().isModified());
    EXPECT_EQ(icon.GetWord(), 0x0105);
    EXPECT_EQ(icon.GetDataInputCount(), 1);
    EXPECT_EQ(icon.GetOutputCount(), 1);
}

TEST_F(PowerManagementDialog, Screenshots)
{
    CPowerManagementIcon& icon = PowerManagementPlaceIn(net);
    for (const auto& [type, name] : {std::pair{std::uint8_t{0}, "power-management-dialog"},
                                     std::pair{std::uint8_t{1}, "power-management-dialog-vu-vaze"}}) {
        ConnectLogger(type);
        auto dialog = Open<PowerManagementDlg>(icon);
        EXPECT_FALSE(SaveScreenshot(*dialog, QString::fromLatin1(name)).isEmpty());
    }
}

}  // namespace
