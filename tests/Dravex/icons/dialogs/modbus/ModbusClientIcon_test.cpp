// The Modbus register list: the hardware query's icon and the loader's,
// the net check that never asks it, the register numbers' checks, the table
// built by kind from the dialog's list, the dialog driven by control id
// (refusals, Cancel, help, the double click), and a net holding the list
// saved, opened and saved again byte for byte and written into its image.

#include "AllIconKinds.h"
#include "ModbusClientIcon.h"
#include "ModbusClientIconDialog.h"

#include "ConstIcon.h"
#include "GlobalIcon.h"
#include "HardwareKinds.h"
#include "IconDialogTestSupport.h"
#include "IconNumberAllocator.h"
#include "NetFile.h"
#include "OptionEditors.h"
#include "ProbeIcon.h"
#include "SampleRateClockIcon.h"
#include "Screenshot.h"
#include "ShellTestFolders.h"
#include "StoredRecordBuilder.h"

#include "plat/ui/ControlId.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace dialogtest;
using recordtest::Bytes;
using plat::ui::Icon;

constexpr std::uint8_t kModbusClientVe = 0;

Bytes ModbusClientTail(const Bytes& record)
{
    return Bytes(record.begin() + CModbusClientIcon::kHeaderLength, record.end());
}

TEST(ModbusClientIcon, TheHardwareQueryPlacesOneListWhicheverPictureItHas)
{
    const IconKindRegistry& registry = AllIconKinds();
    for (const int kind : {hw::kModbusClient, hw::kModbusClientOff}) {
        for (const int module : {hw::kBoardModule, hw::kVuBoardModule}) {
            const HardwareKind* hardware = registry.FindHardwareKind(kind, module);
            ASSERT_TRUE(hardware) << kind << " on " << module;
            nettest::IconNet net{AllIconKinds()};
            const HardwarePlacement where{module, 0, kModbusClientVe, nullptr};
            auto& list = dynamic_cast<CModbusClientIcon&>(net.Adopt(hardware->place(CRect{8, 48, 40, 80}, where)));
            EXPECT_EQ(list.GetName().Bytes(), "Modbus Register List");
            EXPECT_EQ(list.GetDisplayTypeId(), kind);
            EXPECT_EQ(list.GetPosition().TopLeft(), (CPoint{8, 48}));
            EXPECT_FALSE(list.IsDeletable());
            EXPECT_EQ(list.GetRecordType(), CModbusClientIcon::kRecordType);
            EXPECT_EQ(list.GetRecord().length, CModbusClientIcon::kHeaderLength);
            EXPECT_FALSE(list.GetTriggerInput().IsVisible());
            EXPECT_FALSE(list.GetEnableInput().IsVisible());
            EXPECT_EQ(list.GetDataInputCount() + list.GetOutputCount(), 0);
            // Any list stands for the channel: a net holds one.
            EXPECT_TRUE(hardware->standsFor(list, where));
            CModbusClientIcon loaded;
            EXPECT_TRUE(hardware->standsFor(loaded, where));
            EXPECT_FALSE(hardware->standsFor(net.Add<CProbeIcon>(100, 100), where));
        }
    }
    CModbusClientIcon loaded;
    EXPECT_EQ(loaded.GetDisplayTypeId(), CModbusClientIcon::kLoadedPicture);
    EXPECT_TRUE(loaded.IsDeletable());
}

TEST(ModbusClientIcon, TheNetCheckAcceptsItUnwiredWithoutAWord)
{
    nettest::IconNet net{AllIconKinds()};
    auto& placed = net.Add<CModbusClientIcon>(CRect{8, 8, 40, 40}, true);
    bool isolated = false;
    EXPECT_EQ(placed.CheckConnections(isolated), 0);
    EXPECT_TRUE(isolated);
    EXPECT_EQ(icondialogtest::CheckMessage(net, placed), "");
    auto loaded = AllIconKinds().ReadIcon(nettest::WriteRecord(placed, true));
    ASSERT_TRUE(loaded);
    auto& listed = net.Adopt(std::move(loaded));
    EXPECT_TRUE(listed.IsDeletable());
    EXPECT_EQ(icondialogtest::CheckMessage(net, listed), "") << "a deletable one is kept as well";
    EXPECT_TRUE(net.Doc().CheckIconConnections(listed));
}

TEST(ModbusClientIcon, AStoredTableLongerThanItsRecordIsRefused)
{
    // Counts of 3 promise 12 tail bytes; 8 follow.
    recordtest::StoredRecord r{.id = 4, .typeWord = 5, .name = "List", .kindHeader = {1, 1, 1, 0},
                               .tail = {0, 2, 0, 9, 0, 6, 0, 10}};
    EXPECT_FALSE(AllIconKinds().ReadIcon(recordtest::Build(r)));
    r.kindHeader = {1, 1, 0, 0};
    EXPECT_TRUE(AllIconKinds().ReadIcon(recordtest::Build(r)));
}

TEST(ModbusRegisters, TextsAreDigitsWithBlanksAround)
{
    struct Row {
        const char* text;
        std::optional<std::uint32_t> value;
    };
    const Row rows[] = {{"", 0u},          {"  ", 0u},    {"100", 100u},        {" 9000\t", 9000u}, {"9001", 9001u},
                        {"0042", 42u},     {"1 2", {}},   {"-4", {}},           {"12a", {}},        {"+5", {}},
                        {"99999999999999999999", 9001u}};
    for (const Row& row : rows)
        EXPECT_EQ(ParseModbusRegister(row.text, 9000), row.value) << '"' << row.text << '"';
}

TEST(ModbusRegisters, TheFirstFaultIsTold)
{
    const auto list = [](std::initializer_list<std::pair<const char*, ModbusIconKind>> numbers) {
        std::vector<ModbusIconListEntry> entries;
        std::uint16_t id = 1;
        for (const auto& [text, kind] : numbers)
            entries.push_back({id++, LoggerText::FromLoggersOwnBytes("Icon"), text, kind});
        return entries;
    };
    struct Row {
        std::vector<ModbusIconListEntry> entries;
        std::string fault;
    };
    const Row rows[] = {
        {list({{"100", kModbusProbe}, {"104", kModbusProbe}, {"200", kModbusVariable}, {"", kModbusSwitch}}), ""},
        {list({{"0", kModbusProbe}, {"0", kModbusVariable}}), ""},
        {list({{"9000", kModbusProbe}, {"8998", kModbusSwitch}}), ""},
        // Digits come before the range, the range before the pairs.
        {list({{"9001", kModbusProbe}, {"x", kModbusProbe}}), "Address can only contain numeric characters"},
        {list({{"100", kModbusProbe}, {"100", kModbusProbe}, {"9001", kModbusProbe}}),
         "Address must be in the 0-9000 range"},
        {list({{"100", kModbusProbe}, {"102", kModbusVariable}, {"100", kModbusSwitch}}),
         "Duplicate Addresses not allowed"},
        {list({{"100", kModbusProbe}, {"101", kModbusVariable}}), "Adjacent Addresses not allowed"},
        {list({{"101", kModbusProbe}, {"100", kModbusVariable}}), "Adjacent Addresses not allowed"},
        // Each entry is compared with the others in list order: the first pair found is told.
        {list({{"300", kModbusProbe}, {"301", kModbusProbe}, {"300", kModbusProbe}}),
         "Adjacent Addresses not allowed"},
        {list({{"300", kModbusProbe}, {"0", kModbusProbe}, {"300", kModbusProbe}, {"301", kModbusProbe}}),
         "Duplicate Addresses not allowed"},
        {list({{"300", kModbusProbe}, {"0", kModbusProbe}, {"0", kModbusProbe}, {"1", kModbusSwitch}}), ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CheckModbusRegisters(row.entries), row.fault) << row.fault;

    // A count byte holds 255: a 256th numbered probe point is refused.
    std::vector<ModbusIconListEntry> many;
    for (std::uint16_t i = 0; i < 256; ++i)
        many.push_back({i, LoggerText::FromLoggersOwnBytes("Probe"), std::to_string(2 + 4 * i), kModbusProbe});
    EXPECT_EQ(CheckModbusRegisters(many), "No more than 255 probe points can have Modbus Addresses");
    many.back().kind = kModbusVariable;
    EXPECT_EQ(CheckModbusRegisters(many), "");
}

class ModbusListDialog : public icondialogtest::IconDialogTest {
protected:
    // Two probe points, a variable, a remote switch and a constant, in that
    // order, and the list.
    void SetUp() override
    {
        tank = &net.Add<CProbeIcon>(10, 10);
        tank->SetName(LoggerText::FromLoggersOwnBytes("Tank"));
        level = &net.Add<CProbeIcon>(10, 60);
        level->SetName(LoggerText::FromLoggersOwnBytes("Level"));
        setpoint = &net.Add<CConstIcon>(10, 110, CConstIcon::kVariableTypeId);
        setpoint->SetName(LoggerText::FromLoggersOwnBytes("Setpoint"));
        pump = &net.Add<CConstIcon>(10, 160, CConstIcon::kSwitchTypeId);
        pump->SetName(LoggerText::FromLoggersOwnBytes("Pump"));
        net.Add<CConstIcon>(10, 210, CConstIcon::kConstantTypeId).SetName(LoggerText::FromLoggersOwnBytes("Gain"));
        list = &net.Add<CModbusClientIcon>(CRect{200, 10, 232, 42}, true);
    }
    // The dialog as a double click makes it; closed by OK or Cancel, the
    // icon builds its table again.
    std::unique_ptr<CModbusProperties> OpenList() { return Open<CModbusProperties>(*list); }
    void Close(std::unique_ptr<CModbusProperties>& dialog, int button)
    {
        Click(*dialog, button);
        if (!dialog->isVisible())
            list->OnPropertiesClosed();
    }
    void Type(CModbusProperties& dialog, int row, const QString& text)
    {
        dialog.Tree()->SelectItem(dialog.Row(row));
        auto* edit = dynamic_cast<COptionsEdit*>(dialog.Tree()->ActiveEditor());
        ASSERT_NE(edit, nullptr) << row;
        edit->setText(text);
    }
    QString RowText(CModbusProperties& dialog, int row) { return dialog.Tree()->GetItemText(dialog.Row(row)); }

    CProbeIcon* tank = nullptr;
    CProbeIcon* level = nullptr;
    CConstIcon* setpoint = nullptr;
    CConstIcon* pump = nullptr;
    CModbusClientIcon* list = nullptr;
};

TEST_F(ModbusListDialog, ListsTheNumberableIconsOfTheNetInItsOrder)
{
    auto dialog = OpenList();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Modbus Addressable Icons for RTU/Master or TCP/Client Access"));
    auto* tree = Control<plat::ui::CTreeOptionsCtrl>(*dialog, CModbusProperties::IDC_TREE);
    ASSERT_EQ(tree, dialog->Tree());
    ASSERT_EQ(tree->topLevelItemCount(), 4) << "the constant is not listed";
    const QString labels[] = {"Tank     ", "Level     ", "Setpoint     ", "Pump     "};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tree->GetItemLabel(dialog->Row(i)), labels[i]);
        EXPECT_EQ(RowText(*dialog, i), QStringLiteral("0"));
    }
    // The pictures by kind: probe point, probe point, variable, remote switch.
    EXPECT_EQ(tree->ImageCount(), 3);
    EXPECT_EQ(list->IconList()[2].kind, kModbusVariable);
    EXPECT_EQ(list->IconList()[3].kind, kModbusSwitch);
    EXPECT_TRUE(dialogtest::Shown(*dialog, CIconDialog::IDC_HELP));
    Type(*dialog, 0, QStringLiteral("100"));
    Type(*dialog, 3, QStringLiteral("300"));
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("modbus-register-list")).isEmpty());
}

TEST_F(ModbusListDialog, OkKeepsTheNumbersGroupedByKindInTheRecord)
{
    auto dialog = OpenList();
    Type(*dialog, 0, QStringLiteral("100"));
    Type(*dialog, 1, QStringLiteral("104"));
    Type(*dialog, 2, QStringLiteral(" 200 "));
    Type(*dialog, 3, QStringLiteral("300"));
    Close(dialog, CIconDialog::IDC_OK);
    ASSERT_FALSE(dialog->isVisible());
    EXPECT_TRUE(boxes.boxes().empty());

    const Bytes record = nettest::WriteRecord(*list, true);
    ASSERT_EQ(record.size(), 74u + 16u);
    EXPECT_EQ(Bytes(record.begin() + 70, record.begin() + 74), (Bytes{2, 1, 1, 0}));
    Bytes expected;
    for (const auto& [number, icon] : {std::pair<std::uint16_t, CDravexIcon*>{100, tank}, {104, level},
                                       {300, pump}, {200, setpoint}}) {
        recordtest::Put16(expected, number);
        recordtest::Put16(expected, icon->GetId());
    }
    EXPECT_EQ(ModbusClientTail(record), expected);

    // Opened again, each row shows its number; a 0 stores nothing.
    dialog = OpenList();
    EXPECT_EQ(RowText(*dialog, 2), QStringLiteral("200"));
    Type(*dialog, 1, QStringLiteral("0"));
    Type(*dialog, 0, QString());
    Close(dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(list->GetProbeCount(), 0);
    EXPECT_EQ(list->GetSwitchCount(), 1);
    EXPECT_EQ(list->GetVariableCount(), 1);
    EXPECT_EQ(list->RegisterOf(tank->GetId()), 0);
}

TEST_F(ModbusListDialog, ARefusedNumberKeepsTheDialogOpenAndCancelThenKeepsTheOldTable)
{
    auto dialog = OpenList();
    Type(*dialog, 0, QStringLiteral("100"));
    Type(*dialog, 2, QStringLiteral("200"));
    Close(dialog, CIconDialog::IDC_OK);
    const Bytes before = nettest::WriteRecord(*list, true);

    struct Row {
        int row;
        const char* typed;
        const char* fault;
    };
    const Row rows[] = {
        {1, "10a", "Address can only contain numeric characters"},
        {1, "9002", "Address must be in the 0-9000 range"},
        {3, "100", "Duplicate Addresses not allowed"},
        {3, "199", "Adjacent Addresses not allowed"},
    };
    dialog = OpenList();
    for (const Row& row : rows) {
        Type(*dialog, row.row, QString::fromLatin1(row.typed));
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_TRUE(dialog->isVisible()) << row.fault;
        const auto box = OneBox();
        EXPECT_EQ(box.text.toStdString(), row.fault);
        EXPECT_EQ(box.title, QStringLiteral("Modbus Address Error"));
        EXPECT_EQ(box.icon, Icon::Error);
        EXPECT_EQ(RowText(*dialog, row.row), QString::fromLatin1(row.typed)) << "as typed";
        Type(*dialog, row.row, QStringLiteral("0"));
    }
    // A refused number never reaches the table, not even through Cancel.
    Type(*dialog, 1, QStringLiteral("101"));
    Click(*dialog, CIconDialog::IDC_OK);
    OneBox();
    Close(dialog, CIconDialog::IDC_CANCEL);
    EXPECT_EQ(nettest::WriteRecord(*list, true), before);
}

TEST_F(ModbusListDialog, ClosingDropsTheNumbersOfIconsThatLeftTheNet)
{
    auto dialog = OpenList();
    Type(*dialog, 1, QStringLiteral("104"));
    Type(*dialog, 2, QStringLiteral("200"));
    Type(*dialog, 3, QStringLiteral("300"));
    Close(dialog, CIconDialog::IDC_OK);
    const std::uint16_t gone = level->GetId();
    net.Delete(*level);
    EXPECT_EQ(list->RegisterOf(gone), 104) << "kept until the table is built again";

    dialog = OpenList();
    ASSERT_EQ(dialog->Tree()->topLevelItemCount(), 3);
    Close(dialog, CIconDialog::IDC_CANCEL);
    EXPECT_EQ(list->RegisterOf(gone), 0);
    EXPECT_EQ(list->GetProbeCount(), 0);
    EXPECT_EQ(list->RegisterOf(setpoint->GetId()), 200);
    EXPECT_EQ(list->RegisterOf(pump->GetId()), 300);
}

TEST_F(ModbusListDialog, HelpOpensItsTopicByButtonAndF1)
{
    auto dialog = OpenList();
    Click(*dialog, CIconDialog::IDC_HELP);
    QApplication::processEvents();  // the dialog becomes the active window: F1 is its shortcut
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &f1);
    EXPECT_EQ(help.Topics(), (std::vector<int>{2151, 2151}));
}

TEST_F(ModbusListDialog, ADoubleClickOpensItAndTheTableFollows)
{
    for (const bool loaded : {false, true}) {
        CModbusClientIcon* shown = list;
        if (loaded) {
            auto read = icondialogtest::ReadBack<CModbusClientIcon>(*list);
            ASSERT_TRUE(read);
            shown = &net.Adopt(std::move(read));
        }
        net.Doc().setModified(false);
        QString title;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CModbusProperties*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            title = dialog->windowTitle();
            dialog->Tree()->SelectItem(dialog->Row(0));
            dynamic_cast<COptionsEdit*>(dialog->Tree()->ActiveEditor())
                ->setText(loaded ? QStringLiteral("400") : QStringLiteral("500"));
            Click(*dialog, CIconDialog::IDC_OK);
        });
        shown->OnOpen(nullptr);
        EXPECT_FALSE(title.isEmpty()) << loaded;
        EXPECT_TRUE(net.Doc().isModified());
        EXPECT_EQ(shown->RegisterOf(tank->GetId()), loaded ? 400 : 500);
    }
}

class ModbusListNet : public ShellTestFolders {
protected:
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        shellTestApp();
        std::filesystem::create_directories(m_root + "/nets");
    }
    std::string Path() const { return m_root + "/nets/modbus.nt2"; }
    Bytes ReadFile() const
    {
        std::ifstream in(Path(), std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(ModbusListNet, SavesOpensAndSavesAgainByteForByteAndWritesItsImage)
{
    Bytes saved;
    Bytes image;
    {
        nettest::IconNet net{AllIconKinds()};
        CIconNumberAllocator::UpdateIconNumberMax({});
        net.Add<CGlobalIcon>(10, 10, 0);
        auto& list = net.Add<CModbusClientIcon>(CRect{10, 80, 42, 112}, true);
        auto& probe = net.Add<CProbeIcon>(100, 10);
        auto& clock = net.Add<CSampleRateClockIcon>(200, 10);
        nettest::Wire(clock, 0, probe, 0);
        net.Add<CConstIcon>(100, 100, CConstIcon::kVariableTypeId);
        list.FillIconList();
        list.IconList()[0].registerText = "100";
        list.IconList()[1].registerText = "200";
        list.OnPropertiesClosed();
        ASSERT_EQ(list.GetRegisters().size(), 2u);

        ASSERT_TRUE(net.Doc().SaveNet(true, Path()));
        saved = ReadFile();
        EXPECT_TRUE(net.Doc().CheckIconConnections(list));
        image = CNetDoc::WriteNetImage({&list});
    }
    NetFileContents contents;
    std::string error;
    ASSERT_TRUE(ParseNetFile(image, contents, error)) << error;
    ASSERT_EQ(contents.records.size(), 1u);
    EXPECT_EQ(contents.records[0].size(), 74u + 8u);

    nettest::IconNet again{AllIconKinds()};
    std::string path = Path();
    ASSERT_TRUE(again.Doc().OpenNet(false, true, path));
    const CModbusClientIcon* opened = nullptr;
    for (const auto& object : again.Doc().GetObjects())
        if (const auto* found = dynamic_cast<const CModbusClientIcon*>(object.get()))
            opened = found;
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->GetProbeCount(), 1);
    EXPECT_EQ(opened->GetVariableCount(), 1);
    ASSERT_TRUE(again.Doc().SaveNet(true, Path()));
    EXPECT_EQ(ReadFile(), saved);
}

}  // namespace
