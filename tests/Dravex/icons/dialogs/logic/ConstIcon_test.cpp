// Constants, variables and remote switches: each palette entry's defaults,
// the variant a stored record's bits name, the stored value and state
// bytes, the check, and the dialog of each variant driven by control id.

#include "AllIconDialogs.h"
#include "AllIconKinds.h"
#include "ConstIcon.h"
#include "ConstIconDialog.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"
#include "UserLocale.h"

#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

Bytes ValueBytes(const Bytes& record)
{
    return Bytes(record.begin() + 72, record.begin() + 76);
}

struct NewRow {
    int paletteTypeId;
    const char* name;
    std::uint16_t flags;
    bool enableShown;
    std::uint32_t outputType;
};

TEST(ConstIcon, EachPaletteEntryPlacesItsVariant)
{
    const NewRow rows[] = {{10007, "Const", 0x0000, false, 1},
                           {10008, "Variable", 0x8000, true, 1},
                           {10009, "Switch", 0xA000, true, CConnector::kTrigger}};
    for (const NewRow& row : rows) {
        IconNet net{AllIconKinds()};
        auto& icon = net.Add<CConstIcon>(10, 10, row.paletteTypeId);
        EXPECT_EQ(icon.GetName().Bytes(), row.name);
        EXPECT_EQ(icon.GetPaletteTypeId(), row.paletteTypeId);
        EXPECT_EQ(icon.GetFlags(), row.flags) << row.name;
        EXPECT_EQ(icon.GetEnableInput().IsVisible(), row.enableShown) << row.name;
        EXPECT_FALSE(icon.GetTriggerInput().IsVisible());
        EXPECT_EQ(icon.GetDataInputCount(), 0);
        EXPECT_EQ(icon.GetOutput(0).GetInputSignalType(), row.outputType) << row.name;
        EXPECT_EQ(icon.GetTextFlags() & CDravexIcon::kKeepSetUnits, CDravexIcon::kKeepSetUnits);
        const Bytes stored = WriteRecord(icon, true);
        ASSERT_EQ(stored.size(), 88u) << "76-byte header, one output entry";
        EXPECT_EQ(ValueBytes(stored), (Bytes{0, 0, 0, 0}));
        EXPECT_EQ(stored[87], row.outputType == 1 ? kDataLink : kTriggerLink);
    }
}

TEST(ConstIcon, TheValueAndTheStateAreStoredAtOffset72)
{
    IconNet net{AllIconKinds()};
    auto& variable = net.Add<CConstIcon>(10, 10, CConstIcon::kVariableTypeId);
    variable.SetValue(2.5f);
    EXPECT_EQ(ValueBytes(WriteRecord(variable, true)), (Bytes{0x40, 0x20, 0x00, 0x00}));

    auto& high = net.Add<CConstIcon>(10, 60, CConstIcon::kSwitchTypeId);
    EXPECT_FALSE(high.GetState());
    high.SetState(true);
    EXPECT_EQ(ValueBytes(WriteRecord(high, true)), (Bytes{0x01, 0x00, 0x00, 0x00}));
}

struct VariantRow {
    std::uint16_t flags;
    int paletteTypeId;
    std::uint16_t flagsRead;
};

TEST(ConstIcon, AStoredRecordsBitsNameItsVariant)
{
    const VariantRow rows[] = {{0xA000, 10009, 0xA000}, {0x8000, 10008, 0x8000}, {0xC000, 10008, 0xC000},
                               {0x0000, 10007, 0x0000}, {0x2000, 10007, 0x0000}, {0x6000, 10007, 0x4000}};
    for (const VariantRow& row : rows) {
        Bytes header;
        Put16(header, row.flags);
        Put32(header, 0);
        std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(
            Build({.id = 5, .typeWord = 260, .name = "K", .kindHeader = header, .outputs = {{"", 0, 2}}}));
        auto* icon = dynamic_cast<CConstIcon*>(read.get());
        ASSERT_TRUE(icon) << std::hex << row.flags;
        EXPECT_EQ(icon->GetPaletteTypeId(), row.paletteTypeId) << std::hex << row.flags;
        EXPECT_EQ(icon->GetFlags(), row.flagsRead) << std::hex << row.flags;
        EXPECT_EQ(icon->GetEnableInput().IsVisible(), row.paletteTypeId != 10007);
    }
}

TEST(ConstIcon, TheOutputMustFeedSomething)
{
    IconNet net{AllIconKinds()};
    auto& constant = net.Add<CConstIcon>(10, 10, CConstIcon::kConstantTypeId);
    bool nothing = false;
    EXPECT_EQ(constant.CheckConnections(nothing), CDravexIcon::kIsolated);
    auto& remote = net.Add<CConstIcon>(10, 60, CConstIcon::kSwitchTypeId);
    auto& gate = net.Add<CAndIcon>(100, 10);
    Wire(gate, 0, remote, CDravexIcon::kEnableIndex);
    EXPECT_EQ(remote.CheckConnections(nothing), CDravexIcon::kMissingOutput);
    Wire(remote, 0, gate, 0);
    EXPECT_EQ(remote.CheckConnections(nothing), 0);
}

class ConstDialog : public testing::Test {
protected:
    ConstDialog() { shellTestApp(); }

    std::unique_ptr<CConstIconDialog> Open(CConstIcon& icon)
    {
        auto dialog = std::make_unique<CConstIconDialog>(icon);
        dialog->show();
        return dialog;
    }

    IconNet net{AllIconKinds(), AllIconDialogs()};
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

TEST_F(ConstDialog, EachVariantShowsItsOwnControls)
{
    struct Row {
        int paletteTypeId;
        const char* caption;
        bool remote;
        bool onOff;
        const char* valueLabel;
        int help;
    };
    const Row rows[] = {{10007, "Constant", false, false, "Constant Value:", 501},
                        {10008, "Remote Constant", true, false, "Initial Value:", 711},
                        {10009, "Remote Control", true, true, nullptr, 721}};
    for (const Row& row : rows) {
        auto& icon = net.Add<CConstIcon>(10, 10, row.paletteTypeId);
        auto dialog = Open(icon);
        EXPECT_EQ(dialog->windowTitle(), row.caption);
        for (const int id : {CConstIconDialog::IDC_REMOTE_NOTE, CConstIconDialog::IDC_FUNCTION,
                             CConstIconDialog::IDC_SPECIAL, CConstIconDialog::IDC_RETAIN, CConstIconDialog::IDC_RESET})
            EXPECT_EQ(Shown(*dialog, id), row.remote) << row.caption << " " << id;
        for (const int id : {static_cast<int>(CConstIconDialog::IDC_VALUE),
                             static_cast<int>(CConstIconDialog::IDC_VALUE_LABEL),
                             static_cast<int>(CConstIconDialog::IDC_UNITS_LABEL), static_cast<int>(CIconDialog::IDC_UNITS)})
            EXPECT_EQ(Shown(*dialog, id), !row.onOff) << row.caption << " " << id;
        for (const int id : {CConstIconDialog::IDC_HIGH, CConstIconDialog::IDC_LOW, CConstIconDialog::IDC_STATE_LABEL})
            EXPECT_EQ(Shown(*dialog, id), row.onOff) << row.caption << " " << id;
        if (row.valueLabel) {
            EXPECT_EQ(Control<QLabel>(*dialog, CConstIconDialog::IDC_VALUE_LABEL)->text(), row.valueLabel);
        }
        if (row.onOff) {
            EXPECT_TRUE(Checked(*dialog, CConstIconDialog::IDC_LOW)) << "a new switch starts LOW";
            EXPECT_EQ(Control<QLabel>(*dialog, CConstIconDialog::IDC_RETAIN_LABEL)->text(), "state upon Disable/Enable");
        }
        Click(*dialog, CIconDialog::IDC_HELP);
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(dialog.get(), &f1);
        EXPECT_EQ(help.Topics(), (std::vector<int>{row.help, row.help}));
        help.Clear();
    }
}

TEST_F(ConstDialog, OkStoresTheValueAndTheSpecialChoiceEvenWhileItIsDisabled)
{
    auto& variable = net.Add<CConstIcon>(10, 10, CConstIcon::kVariableTypeId);
    auto dialog = Open(variable);
    EXPECT_EQ(Text(*dialog, CConstIconDialog::IDC_VALUE), "0");
    EXPECT_TRUE(Checked(*dialog, CConstIconDialog::IDC_RETAIN));
    EXPECT_FALSE(Control(*dialog, CConstIconDialog::IDC_RESET)->isEnabled()) << "the enable input is unwired";
    EXPECT_FALSE(Control(*dialog, CConstIconDialog::IDC_RESET_LABEL)->isEnabled());
    Control<QLineEdit>(*dialog, CConstIconDialog::IDC_VALUE)->setText("-12.75");
    Control<QAbstractButton>(*dialog, CConstIconDialog::IDC_RESET)->setChecked(true);
    Control<QLineEdit>(*dialog, CIconDialog::IDC_UNITS)->setText("kPa");
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(variable.GetValue(), -12.75f);
    EXPECT_EQ(variable.GetFlags(), 0xC000);
    EXPECT_EQ(variable.GetUnits(0).Bytes(), "kPa");
}

TEST_F(ConstDialog, ARefusedValueStoresNothing)
{
    // The numbers shown as a locale with a decimal point writes them.
    const ScopedUserLocale point("en_US");
    auto& constant = net.Add<CConstIcon>(10, 10, CConstIcon::kConstantTypeId);
    constant.SetValue(1.5f);
    const Bytes before = WriteRecord(constant, true);
    auto dialog = Open(constant);
    EXPECT_EQ(Text(*dialog, CConstIconDialog::IDC_VALUE), "1.5");
    Control<QLineEdit>(*dialog, CConstIconDialog::IDC_VALUE)->setText("twelve");
    Click(*dialog, CIconDialog::IDC_OK);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, plat::ui::notNumberMessage());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(WriteRecord(constant, true), before);
    Click(*dialog, CIconDialog::IDC_CANCEL);
    EXPECT_EQ(WriteRecord(constant, true), before);
}

TEST_F(ConstDialog, ASwitchStoresItsStateAndWithItsEnableWiredOffersTheChoice)
{
    auto& remote = net.Add<CConstIcon>(10, 10, CConstIcon::kSwitchTypeId);
    auto& gate = net.Add<CAndIcon>(100, 10);
    Wire(gate, 0, remote, CDravexIcon::kEnableIndex);
    auto dialog = Open(remote);
    EXPECT_TRUE(Control(*dialog, CConstIconDialog::IDC_RESET)->isEnabled());
    Click(*dialog, CConstIconDialog::IDC_HIGH);
    Click(*dialog, CConstIconDialog::IDC_RESET);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(remote.GetState());
    EXPECT_EQ(remote.GetFlags(), 0xE000);
    EXPECT_EQ(ValueBytes(WriteRecord(remote, true)), (Bytes{0x01, 0x00, 0x00, 0x00}));

    auto again = Open(remote);
    EXPECT_TRUE(Checked(*again, CConstIconDialog::IDC_HIGH));
    EXPECT_TRUE(Checked(*again, CConstIconDialog::IDC_RESET));
}

TEST_F(ConstDialog, ADoubleClickOpensIt)
{
    auto& icon = net.Add<CConstIcon>(10, 10, CConstIcon::kSwitchTypeId);
    QString seen;
    QTimer::singleShot(0, [&seen] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        seen = dialog->windowTitle();
        qobject_cast<QAbstractButton*>(plat::ui::findControl(dialog, CIconDialog::IDC_CANCEL))->click();
    });
    icon.OnOpen(nullptr);
    EXPECT_EQ(seen, "Remote Control");
}

TEST_F(ConstDialog, Screenshots)
{
    const std::pair<int, const char*> rows[] = {{10007, "const-icon-dialog-constant"},
                                                {10008, "const-icon-dialog-variable"},
                                                {10009, "const-icon-dialog-switch"}};
    for (const auto& [id, name] : rows) {
        auto& icon = net.Add<CConstIcon>(10, 10, id);
        auto dialog = Open(icon);
        EXPECT_FALSE(SaveScreenshot(*dialog, QString::fromLatin1(name)).isEmpty());
    }
}

}  // namespace
