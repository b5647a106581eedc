// The LCD message icon: new icons' records and tails byte for byte, the
// message's lines stored as value fields and read back as markers (widths,
// on/off words, "%" signs), lines of inputs no longer wired, the adaptive
// inputs and the connection check on nets of real icons, a net of both
// variants saved and opened again, and the icon's dialog and the message's
// editor driven by control id.

#include "AllIconKinds.h"
#include "LCDtextIcon.h"
#include "FileBytes.h"
#include "LCDtextIconDialog.h"
#include "LcdMessageEntryDialog.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "EngInputsIcon.h"
#include "GlobalIcon.h"
#include "GpdiIcon.h"
#include "IconDialogTestSupport.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "NetFile.h"
#include "SampleRateClockIcon.h"
#include "Screenshot.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

#include <fstream>
#include <iterator>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

constexpr std::size_t kLCDtextHeader = 76;
using Entry = CLcdMessageEntryDialog;
using IconDialog = CLCDtextIconDialog;

CDravexIcon& LCDtextNumberSource(IconNet& net, int y = 0)
{
    return net.Add<CEngVdcHighIcon>(0, y, 0, std::uint8_t{0});
}

CDravexIcon& OnOffSource(IconNet& net, int y = 100)
{
    return net.Add<CGpdiIcon>(0, y, 0);
}

CLCDtextIcon& Latched(IconNet& net)
{
    return net.Add<CLCDtextIcon>(200, 40, CLCDtextIcon::kLatchedTypeId);
}

CLCDtextIcon& Conditional(IconNet& net)
{
    return net.Add<CLCDtextIcon>(200, 140, CLCDtextIcon::kConditionalTypeId);
}

Bytes LCDtextTail(const Bytes& record, std::size_t inputs)
{
    return Bytes(record.begin() + static_cast<std::ptrdiff_t>(kLCDtextHeader + 8 * inputs), record.end());
}

Bytes Terminated(const std::string& text)
{
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    return b;
}

LcdMessage Message(const std::string& text, std::array<std::uint8_t, 4> lineMap,
                   std::array<LcdInputTexts, 4> lines = {})
{
    LcdMessage message;
    message.text = text;
    message.preview = text;
    message.lineMap = lineMap;
    message.lines = lines;
    return message;
}

std::unique_ptr<CLCDtextIcon> ReadBack(CDravexIcon& icon)
{
    return icondialogtest::ReadBack<CLCDtextIcon>(icon);
}

TEST(LCDtextIcon, ANewLatchedIconStoresItsVariantAnEmptyMapAndTheClearLine)
{
    IconNet net{AllIconKinds()};
    auto& lcd = Latched(net);
    EXPECT_EQ(lcd.GetName().Bytes(), "LCD Msg-Latched");
    EXPECT_TRUE(lcd.IsLatched());
    EXPECT_EQ(lcd.GetPaletteTypeId(), 10014);
    EXPECT_EQ(lcd.GetMessage().preview, "This is a sample of \r\n20 characters/line.");
    EXPECT_TRUE(lcd.GetTriggerInput().IsVisible());
    EXPECT_TRUE(lcd.GetEnableInput().IsVisible());
    EXPECT_EQ(lcd.GetSelectInputCount(), 0);
    EXPECT_EQ(lcd.GetDataInputCount(), 2);
    EXPECT_EQ(lcd.GetDataInput(0).GetInputSignalType(), CConnector::kAdaptive);

    const Bytes stored = WriteRecord(lcd, true);
    ASSERT_EQ(stored.size(), kLCDtextHeader + 2 * 8 + 28);
    EXPECT_EQ(StoredRecordType(stored), 64);
    EXPECT_EQ(stored[56], 2);
    EXPECT_EQ(stored[57], 0);
    EXPECT_EQ(Bytes(stored.begin() + 70, stored.begin() + 76), (Bytes{0, 1, 255, 255, 255, 255}));
    EXPECT_EQ(LCDtextTail(stored, 2),
              Join({Terminated(""), Terminated(""), Terminated("SELECT = Clear Msg  "), Bytes(4, 0), {0}}));
}

TEST(LCDtextIcon, ANewConditionalIconHasItsSelectInputFirstAndNoTrigger)
{
    IconNet net{AllIconKinds()};
    auto& lcd = Conditional(net);
    EXPECT_EQ(lcd.GetName().Bytes(), "LCD Msg-Conditional");
    EXPECT_FALSE(lcd.IsLatched());
    EXPECT_EQ(lcd.GetPaletteTypeId(), 10015);
    EXPECT_FALSE(lcd.GetTriggerInput().IsVisible());
    EXPECT_EQ(lcd.GetSelectInputCount(), 1);
    EXPECT_EQ(lcd.GetDataInputCount(), 3);
    EXPECT_EQ(lcd.GetDataInput(0).GetRole(), CConnector::kRoleSelect);
    EXPECT_EQ(lcd.GetDataInput(0).GetInputSignalType(), CConnector::kTrigger);

    const Bytes stored = WriteRecord(lcd, true);
    ASSERT_EQ(stored.size(), kLCDtextHeader + 4 * 8 + 10);
    EXPECT_EQ(Bytes(stored.begin() + 70, stored.begin() + 76), (Bytes{0, 0, 255, 255, 255, 255}));
    EXPECT_EQ(stored[kLCDtextHeader + 3], kTriggerLink) << "the select input is on/off";
    EXPECT_EQ(stored[kLCDtextHeader + 8 + 3], kDataLink);
    EXPECT_EQ(LCDtextTail(stored, 4), Join({Terminated(""), Terminated(""), Terminated(""), Bytes(6, 0), {0}}));
}

// One line of a message through the record and back.
struct LCDtextLineRow {
    const char* label;
    bool onOff;               // the source wired to the line's input
    std::string line;         // as typed
    LcdInputTexts texts;      // the input's texts
    bool mapped;              // the line map names the input
    std::string stored;       // the line text in the tail
    Bytes storedTexts;        // the line's two texts in the tail
    LcdInputTexts readTexts;  // the texts read back
};

void PrintTo(const LCDtextLineRow& row, std::ostream* out)
{
    *out << row.label;
}

class LCDtextLine : public testing::TestWithParam<LCDtextLineRow> {};

// Line 1 of a conditional message shows input 2.
TEST_P(LCDtextLine, IsStoredAsItsValueFieldAndReadBackAsTyped)
{
    const LCDtextLineRow& row = GetParam();
    IconNet net{AllIconKinds()};
    CDravexIcon& source = row.onOff ? OnOffSource(net) : LCDtextNumberSource(net);
    auto& lcd = Conditional(net);
    Wire(source, 0, lcd, 2);
    std::array<LcdInputTexts, 4> lines{};
    lines[1] = row.texts;
    lcd.SetMessage(Message("\r\n" + row.line + "\r\n\r\n", {255, std::uint8_t(row.mapped ? 2 : 255), 255, 255}, lines));

    const Bytes stored = WriteRecord(lcd, true);
    const Bytes expected =
        Join({Terminated(""), Terminated(row.stored), Terminated(""), {0, 0}, row.storedTexts, {0, 0}});
    Bytes tail = LCDtextTail(stored, 4);
    if (expected.size() % 2 != 0)
        tail.pop_back();
    EXPECT_EQ(tail, expected);

    std::unique_ptr<CLCDtextIcon> read = ReadBack(lcd);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetMessage().text, "\r\n" + row.line + "\r\n\r\n");
    EXPECT_EQ(read->GetMessage().lines[1], row.readTexts);
    EXPECT_EQ(read->GetDataInput(2).GetInputSignalType(), row.onOff ? 6u : 5u);
    EXPECT_EQ(WriteRecord(*read, true), stored);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LCDtextLine,
    testing::Values(LCDtextLineRow{"ANumberWithDecimals",
                            false,
                            "Temp ^2 C",
                            {"###", "#"},
                            true,
                            "Temp %4.1f C",
                            Join({Terminated("###"), Terminated("#")}),
                            {"###", "#"}},
                    LCDtextLineRow{"AWholeNumber",
                            false,
                            "Count ^2",
                            {"xxxxx", ""},
                            true,
                            "Count %5ld",
                            Join({Terminated("xxxxx"), Terminated("")}),
                            {"xxxxx", ""}},
                    LCDtextLineRow{"AnOnOffState",
                            true,
                            "Door ^2!",
                            {"shut", "open"},
                            true,
                            "Door %s!",
                            Join({Terminated("shut"), Terminated("open")}),
                            {"shut", "open"}},
                    LCDtextLineRow{"APercentBesideTheField",
                            false,
                            "5% of ^2 %",
                            {"xx", "x"},
                            true,
                            "5%% of %3.1f %%",
                            Join({Terminated("xx"), Terminated("x")}),
                            {"xx", "x"}},
                    LCDtextLineRow{
                        "APercentInALineWithoutInput", false, "100% sure ^2", {}, false, "100% sure ^2", {0, 0}, {}}),
    [](const testing::TestParamInfo<LCDtextLineRow>& info) { return std::string(info.param.label); });

TEST(LCDtextIcon, UnwiringALinesInputStoresTheLineAsTyped)
{
    IconNet net{AllIconKinds()};
    CDravexIcon& source = LCDtextNumberSource(net);
    auto& lcd = Latched(net);
    Wire(source, 0, lcd, 0);
    lcd.SetMessage(Message("Lvl ^0 50%\r\n\r\n", {0, 255, 255, 255}, {LcdInputTexts{"xx", "x"}}));
    Bytes stored = WriteRecord(lcd, true);
    EXPECT_EQ(stored[72], 0);
    EXPECT_EQ(LCDtextTail(stored, 2), Join({Terminated("Lvl %3.1f 50%%"), Terminated(""), Terminated("SELECT = Clear Msg  "),
                                     Terminated("xx"), Terminated("x"), Bytes(2, 0)}));

    net.Delete(source);
    stored = WriteRecord(lcd, true);
    EXPECT_EQ(stored[72], 255);
    EXPECT_EQ(lcd.GetMessage().lineMap[0], 255);
    EXPECT_EQ(LCDtextTail(stored, 2),
              Join({Terminated("Lvl ^0 50%"), Terminated(""), Terminated("SELECT = Clear Msg  "), Bytes(4, 0), {0}}));
    std::unique_ptr<CLCDtextIcon> read = ReadBack(lcd);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetMessage().text, "Lvl ^0 50%\r\n\r\n");
}

StoredRecord LatchedRecord()
{
    StoredRecord r{.id = 40, .typeWord = 64, .x = 30, .y = 50, .name = "Door Msg"};
    r.kindHeader = {0, 1, 255, 1, 255, 255};
    r.inputs = {{0, 0, 2}, {41, 0, 0}};
    r.tail = Join({Terminated("Hello"),
                   Terminated("Door %s"),
                   Terminated("SELECT = Clear Msg  "),
                   {0, 0},
                   Terminated("shut"),
                   Terminated("open")});
    return r;
}

TEST(LCDtextIcon, ALatchedRecordWithoutInputOnItsFirstLineReadsBothLines)
{
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(Build(LatchedRecord()));
    auto* lcd = dynamic_cast<CLCDtextIcon*>(read.get());
    ASSERT_TRUE(lcd);
    EXPECT_TRUE(lcd->IsLatched());
    EXPECT_EQ(lcd->GetMessage().text, "Hello\r\nDoor ^1\r\n");
    EXPECT_EQ(lcd->GetMessage().preview, lcd->GetMessage().text);
    EXPECT_EQ(lcd->GetMessage().lines[0], LcdInputTexts{});
    EXPECT_EQ(lcd->GetMessage().lines[1], (LcdInputTexts{"shut", "open"}));
    EXPECT_EQ(lcd->GetDataInput(1).GetInputSignalType(), 6u);
    EXPECT_TRUE(lcd->GetTriggerInput().IsVisible());
}

TEST(LCDtextIcon, ARecordOfWordZeroIsConditionalWithItsSelectInput)
{
    StoredRecord r{.id = 42, .typeWord = 64, .name = "Cond"};
    r.kindHeader = {0, 0, 255, 255, 255, 255};
    r.inputs = {{0, 0, 0}, {0, 0, 2}, {0, 0, 2}, {0, 0, 2}};
    r.tail = Bytes(10, 0);
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(Build(r));
    auto* lcd = dynamic_cast<CLCDtextIcon*>(read.get());
    ASSERT_TRUE(lcd);
    EXPECT_FALSE(lcd->IsLatched());
    EXPECT_EQ(lcd->GetPaletteTypeId(), CLCDtextIcon::kConditionalTypeId);
    EXPECT_EQ(lcd->GetSelectInputCount(), 1);
    EXPECT_EQ(lcd->GetDataInputCount(), 3);
    EXPECT_TRUE(lcd->GetDataInput(0).IsVisible());
    EXPECT_EQ(lcd->GetDataInput(0).GetRole(), CConnector::kRoleSelect);
    EXPECT_FALSE(lcd->GetTriggerInput().IsVisible());
    EXPECT_EQ(lcd->GetMessage().text, "\r\n\r\n\r\n");
}

TEST(LCDtextIcon, ANumbersTextsOfOtherWidthsThanItsFieldReadAsTheFieldsWidths)
{
    StoredRecord r = LatchedRecord();
    r.inputs[1].kind = kDataLink;
    r.tail = Join({Terminated("Hello"),
                   Terminated("Tank %5.2f"),
                   Terminated("SELECT = Clear Msg  "),
                   {0, 0},
                   Terminated("ab"),
                   Terminated("c")});
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(Build(r));
    auto* lcd = dynamic_cast<CLCDtextIcon*>(read.get());
    ASSERT_TRUE(lcd);
    EXPECT_EQ(lcd->GetMessage().text, "Hello\r\nTank ^1\r\n");
    EXPECT_EQ(lcd->GetMessage().lines[1], (LcdInputTexts{"###", "##"}));
}

TEST(LCDtextIcon, ATextLongerThanElevenCharactersIsRefused)
{
    StoredRecord r = LatchedRecord();
    r.tail = Join({Terminated("Hello"),
                   Terminated("Door %s"),
                   Terminated("SELECT = Clear Msg  "),
                   {0, 0},
                   Terminated("twelve chars"),
                   Terminated("open")});
    EXPECT_FALSE(AllIconKinds().ReadIcon(Build(r)));
}

TEST(LCDtextIcon, TheInputsTakeTheTypeOfTheirSources)
{
    IconNet net{AllIconKinds()};
    CDravexIcon& number = LCDtextNumberSource(net);
    CDravexIcon& onOff = OnOffSource(net);
    auto& lcd = Conditional(net);
    Wire(number, 0, lcd, 1);
    Wire(onOff, 0, lcd, 3);
    EXPECT_EQ(lcd.GetDataInput(1).GetInputSignalType(), 5u);
    EXPECT_EQ(lcd.GetDataInput(2).GetInputSignalType(), CConnector::kAdaptive);
    EXPECT_EQ(lcd.GetDataInput(3).GetInputSignalType(), 6u);
    const Bytes stored = WriteRecord(lcd, true);
    EXPECT_EQ(stored[kLCDtextHeader + 8 + 3], kDataLink);
    EXPECT_EQ(stored[kLCDtextHeader + 24 + 3], kTriggerLink);
}

TEST(LCDtextIcon, TheLatchedMessageNeedsItsTriggerTheConditionalOneDoesNot)
{
    IconNet net{AllIconKinds()};
    auto& clock = net.Add<CSampleRateClockIcon>(0, 0);
    auto& latched = Latched(net);
    auto& conditional = Conditional(net);
    bool nothing = false;
    EXPECT_EQ(latched.CheckConnections(nothing), CDravexIcon::kIsolated);
    EXPECT_EQ(icondialogtest::CheckMessage(net, latched), "LCD Msg-Latched  needs to be connected or deleted  ");
    EXPECT_EQ(conditional.CheckConnections(nothing), CDravexIcon::kIsolated);

    Wire(clock, 0, latched, CDravexIcon::kEnableIndex);
    EXPECT_EQ(latched.CheckConnections(nothing), CDravexIcon::kMissingTrigger);
    EXPECT_EQ(icondialogtest::CheckMessage(net, latched),
              "'LCD Msg-Latched' Icon needs its Trigger Input, connected to something.");
    Wire(clock, 0, latched, CDravexIcon::kTriggerIndex);
    EXPECT_EQ(latched.CheckConnections(nothing), 0);

    Wire(clock, 0, conditional, CDravexIcon::kEnableIndex);
    EXPECT_EQ(conditional.CheckConnections(nothing), 0);
    EXPECT_EQ(icondialogtest::CheckMessage(net, conditional), "");
}

TEST(LCDtextIcon, TheMessageAreaCarriesTheInputsAndTheirTexts)
{
    IconNet net{AllIconKinds()};
    CDravexIcon& number = LCDtextNumberSource(net);
    number.SetName(LoggerText::FromLoggersOwnBytes("Tank"));
    auto& lcd = Conditional(net);
    Wire(number, 0, lcd, 2);
    const LcdMessage message = Message("a\r\nb ^2\r\nc\r\n", {255, 2, 255, 255}, {{{}, {"xxx", "x"}}});
    LcdMessageArea area = lcd.MakeMessageArea(message);
    EXPECT_EQ(area.lineCount, 3);
    EXPECT_EQ(area.selectCount, 1);
    ASSERT_EQ(area.dataInputs.size(), 3u);
    EXPECT_FALSE(area.dataInputs[0].present);
    EXPECT_TRUE(area.dataInputs[1].present);
    EXPECT_FALSE(area.dataInputs[1].onOff);
    EXPECT_EQ(area.dataInputs[1].name.Bytes(), "Tank");
    EXPECT_EQ(area.inputs[2], (LcdInputTexts{"xxx", "x"}));
    EXPECT_EQ(area.lineMap, (std::array<int, 4>{-1, 2, -1, -1}));
    const LcdMessage back = CLCDtextIcon::MessageFromArea(area);
    EXPECT_EQ(back.text, message.text);
    EXPECT_EQ(back.lineMap, message.lineMap);
    EXPECT_EQ(back.lines, message.lines);
}

class LCDtextNetFile : public ShellTestFolders {};

using testfiles::ReadFile;

TEST_F(LCDtextNetFile, ANetOfBothVariantsSavesOpensAndSavesAgainByteForByte)
{
    const std::string path = m_root + "/lcd.nt2";
    Bytes saved;
    {
        IconNet net{AllIconKinds()};
        net.Add<CGlobalIcon>(10, 10, 0);
        auto& clock = net.Add<CSampleRateClockIcon>(60, 100);
        CDravexIcon& number = LCDtextNumberSource(net, 200);
        CDravexIcon& onOff = OnOffSource(net, 300);
        auto& latched = Latched(net);
        auto& conditional = Conditional(net);
        Wire(clock, 0, latched, CDravexIcon::kTriggerIndex);
        Wire(number, 0, latched, 1);
        latched.SetMessage(Message("Alarm 5%\r\nLevel ^1 mm\r\n", {255, 1, 255, 255}, {{{}, {"xxx", "xx"}}}));
        Wire(onOff, 0, conditional, 0);
        Wire(onOff, 0, conditional, 1);
        Wire(number, 0, conditional, 3);
        conditional.SetMessage(
            Message("Pump ^1\r\n\r\nTank ^3\r\n", {1, 255, 3, 255}, {LcdInputTexts{"off", "on"}, {}, {"xx", ""}}));
        ASSERT_TRUE(net.Doc().SaveNet(true, path));
        saved = ReadFile(path);

        std::vector<CDravexIcon*> list{&latched, &conditional};
        const Bytes image = CNetDoc::WriteNetImage(list);
        NetFileContents contents;
        std::string error;
        ASSERT_TRUE(ParseNetFile(image, contents, error)) << error;
        ASSERT_EQ(contents.records.size(), 2u);
        CLCDtextIcon* icons[] = {&latched, &conditional};
        for (std::size_t i = 0; i < 2; ++i) {
            // The image marks its first and last records in the type word.
            Bytes inImage(contents.records[i].begin(), contents.records[i].end());
            Bytes written = WriteRecord(*icons[i], false);
            ASSERT_EQ(inImage.size(), written.size()) << i;
            inImage[4] &= 0x0F;
            written[4] &= 0x0F;
            EXPECT_EQ(inImage, written) << i;
        }
    }
    IconNet again{AllIconKinds()};
    std::string openPath = path;
    ASSERT_TRUE(again.Doc().OpenNet(false, true, openPath));
    CLCDtextIcon* latched = nullptr;
    CLCDtextIcon* conditional = nullptr;
    for (const auto& object : again.Doc().GetObjects())
        if (auto* lcd = dynamic_cast<CLCDtextIcon*>(object.get()))
            (lcd->IsLatched() ? latched : conditional) = lcd;
    ASSERT_TRUE(latched && conditional);
    EXPECT_EQ(latched->GetMessage().text, "Alarm 5%\r\nLevel ^1 mm\r\n");
    EXPECT_EQ(latched->GetMessage().lines[1], (LcdInputTexts{"xxx", "xx"}));
    EXPECT_EQ(conditional->GetMessage().text, "Pump ^1\r\n\r\nTank ^3\r\n");
    EXPECT_EQ(conditional->GetMessage().lines[0], (LcdInputTexts{"off", "on"}));
    EXPECT_EQ(conditional->GetDataInput(1).GetInputSignalType(), 6u);
    EXPECT_EQ(conditional->GetDataInput(3).GetInputSignalType(), 5u);
    ASSERT_TRUE(again.Doc().SaveNet(true, path));
    EXPECT_EQ(ReadFile(path), saved);
}

// --- the dialogs

class LCDtextDialogs : public icondialogtest::IconDialogTest {
protected:
    // Runs f on the modal dialog the next event loop shows.
    template <typename Dialog, typename F>
    void OnNextModal(F f)
    {
        QTimer::singleShot(0, [f] {
            auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            f(*dialog);
        });
    }
    std::unique_ptr<Entry> OpenEntry(LcdMessageArea& area)
    {
        auto dialog = std::make_unique<Entry>(area);
        dialog->show();
        return dialog;
    }
    static QPlainTextEdit& MessageEdit(QWidget& dialog) { return *Control<QPlainTextEdit>(dialog, Entry::IDC_MESSAGE); }
    static QString EditText(QWidget& dialog) { return MessageEdit(dialog).toPlainText(); }
    static QString Preview(QWidget& dialog)
    {
        return Control<QPlainTextEdit>(dialog, Entry::IDC_PREVIEW)->toPlainText();
    }
    static QString Label(QWidget& dialog, int id) { return Control<QLabel>(dialog, id)->text(); }
    // Keystrokes at the message edit's caret, as the keyboard sends them.
    static void Type(QWidget& dialog, const QString& text)
    {
        for (const QChar c : text) {
            const bool enter = c == QLatin1Char('\n');
            QKeyEvent press(QEvent::KeyPress, enter ? Qt::Key_Return : 0, Qt::NoModifier,
                            enter ? QStringLiteral("\r") : QString(c));
            QApplication::sendEvent(&MessageEdit(dialog), &press);
        }
    }
    static void CaretToEnd(QWidget& dialog) { MessageEdit(dialog).moveCursor(QTextCursor::End); }
    static void SelectRow(QWidget& dialog, int row)
    {
        Control<QListWidget>(dialog, Entry::IDC_INPUTS)->setCurrentRow(row);
    }
};

TEST_F(LCDtextDialogs, TheLatchedDialogNamesItsTwoInputsFromZero)
{
    CDravexIcon& number = LCDtextNumberSource(net);
    number.SetName(LoggerText::FromLoggersOwnBytes("Tank"));
    auto& lcd = Latched(net);
    Wire(number, 0, lcd, 1);
    auto dialog = Open<IconDialog>(lcd);
    EXPECT_EQ(dialog->windowTitle(), "Latched LCD Message");
    EXPECT_EQ(Label(*dialog, IconDialog::IDC_INPUT_1_LABEL), "Input 0 Name:");
    EXPECT_EQ(Label(*dialog, CIconDialog::IDC_INPUT_2_LABEL), "Input 1 Name:");
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_SOURCE_1), "Unconnected");
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_SOURCE_2), "Tank");
    EXPECT_FALSE(Shown(*dialog, CIconDialog::IDC_SOURCE_3));
    EXPECT_FALSE(Shown(*dialog, CIconDialog::IDC_INPUT_3_LABEL));
    EXPECT_TRUE(Label(*dialog, IconDialog::IDC_FUNCTION).startsWith("Upon Trigger, write this message"));
    EXPECT_EQ(Label(*dialog, IconDialog::IDC_PREVIEW), "This is a sample of \n20 characters/line.");
    Click(*dialog, CIconDialog::IDC_HELP);
    EXPECT_EQ(help.Topics(), (std::vector<int>{131413}));
}

TEST_F(LCDtextDialogs, TheConditionalDialogNamesItsThreeInputsFromOne)
{
    CDravexIcon& onOff = OnOffSource(net);
    onOff.SetName(LoggerText::FromLoggersOwnBytes("Pump"));
    auto& lcd = Conditional(net);
    Wire(onOff, 0, lcd, 3);
    auto dialog = Open<IconDialog>(lcd);
    EXPECT_EQ(dialog->windowTitle(), "Conditional LCD Message");
    EXPECT_EQ(Label(*dialog, IconDialog::IDC_INPUT_1_LABEL), "Input 1 Name:");
    EXPECT_EQ(Label(*dialog, CIconDialog::IDC_INPUT_2_LABEL), "Input 2 Name:");
    EXPECT_EQ(Label(*dialog, CIconDialog::IDC_INPUT_3_LABEL), "Input 3 Name:");
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_SOURCE_3), "Pump");
    EXPECT_TRUE(Shown(*dialog, CIconDialog::IDC_SOURCE_3));
    EXPECT_TRUE(Label(*dialog, IconDialog::IDC_FUNCTION).startsWith("When SELECT is HIGH, display this message"));
    Click(*dialog, CIconDialog::IDC_HELP);
    EXPECT_EQ(help.Topics(), (std::vector<int>{131418}));
}

TEST_F(LCDtextDialogs, AnEditedMessageReachesTheIconOnlyOnItsOk)
{
    CDravexIcon& number = LCDtextNumberSource(net);
    auto& lcd = Latched(net);
    Wire(number, 0, lcd, 0);
    const LcdMessage before = lcd.GetMessage();
    for (const bool ok : {false, true}) {
        auto dialog = Open<IconDialog>(lcd);
        SetText(*dialog, CIconDialog::IDC_ICON_NAME, QStringLiteral("Renamed"));
        OnNextModal<Entry>([](Entry& entry) {
            MessageEdit(entry).setPlainText(QStringLiteral("Level "));
            CaretToEnd(entry);
            Click(entry, Entry::IDC_INSERT);
            Click(entry, Entry::IDC_OK);
        });
        Click(*dialog, IconDialog::IDC_EDIT_MESSAGE);
        EXPECT_EQ(dialog->GetMessage().text, "Level ^0\r\n\r\n");
        EXPECT_EQ(Label(*dialog, IconDialog::IDC_PREVIEW), "Level ##.#");
        EXPECT_EQ(lcd.GetName().Bytes(), "LCD Msg-Latched") << "the editor renames nothing";
        EXPECT_EQ(lcd.GetMessage().text, before.text) << "nothing stored before OK";
        Click(*dialog, ok ? CIconDialog::IDC_OK : CIconDialog::IDC_CANCEL);
        if (!ok) {
            EXPECT_EQ(lcd.GetMessage().text, before.text);
            EXPECT_EQ(lcd.GetMessage().lineMap, before.lineMap);
            EXPECT_EQ(lcd.GetName().Bytes(), "LCD Msg-Latched");
        }
    }
    EXPECT_EQ(lcd.GetName().Bytes(), "Renamed");
    EXPECT_EQ(lcd.GetMessage().text, "Level ^0\r\n\r\n");
    EXPECT_EQ(lcd.GetMessage().preview, "Level ##.#");
    EXPECT_EQ(lcd.GetMessage().lineMap, (std::array<std::uint8_t, 4>{0, 255, 255, 255}));
    EXPECT_EQ(lcd.GetMessage().lines[0], (LcdInputTexts{"xx", "x"}));
    const Bytes stored = WriteRecord(lcd, true);
    EXPECT_EQ(LCDtextTail(stored, 2), Join({Terminated("Level %3.1f"),
                                     Terminated(""),
                                     Terminated("SELECT = Clear Msg  "),
                                     Terminated("xx"),
                                     Terminated("x"),
                                     Bytes(2, 0),
                                     {0}}));
}

TEST_F(LCDtextDialogs, ADoubleClickOpensTheDialogOfEitherVariant)
{
    auto& latched = Latched(net);
    auto& conditional = Conditional(net);
    const std::pair<CDravexIcon*, QString> rows[] = {{&latched, "Latched LCD Message"},
                                                     {&conditional, "Conditional LCD Message"}};
    for (const auto& [icon, caption] : rows) {
        QString seen;
        OnNextModal<IconDialog>([&seen](IconDialog& dialog) {
            seen = dialog.windowTitle();
            Click(dialog, CIconDialog::IDC_OK);
        });
        icon->OnOpen(nullptr);
        EXPECT_EQ(seen, caption);
    }
}

TEST_F(LCDtextDialogs, TheEntryListsThePresentInputsAndTheirFormats)
{
    CDravexIcon& number = LCDtextNumberSource(net);
    number.SetName(LoggerText::FromLoggersOwnBytes("Tank"));
    CDravexIcon& onOff = OnOffSource(net);
    onOff.SetName(LoggerText::FromLoggersOwnBytes("Door"));
    auto& lcd = Conditional(net);
    Wire(number, 0, lcd, 2);
    Wire(onOff, 0, lcd, 3);
    LcdMessageArea area = lcd.MakeMessageArea(lcd.GetMessage());
    auto dialog = OpenEntry(area);
    EXPECT_EQ(dialog->windowTitle(), "Conditional LCD Message; Message Entry");
    auto* list = Control<QListWidget>(*dialog, Entry::IDC_INPUTS);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "");
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("2 Tank ") + QString::fromStdString(number.GetUnits(0).Bytes()));
    EXPECT_EQ(list->item(2)->text().left(7), "3 Door ");
    EXPECT_EQ(list->currentRow(), 1) << "the first present input";
    EXPECT_EQ(Text(*dialog, Entry::IDC_LOW), "xx");
    EXPECT_EQ(Text(*dialog, Entry::IDC_HIGH), "x");
    EXPECT_EQ(Label(*dialog, Entry::IDC_LOW_LABEL), "");
    EXPECT_EQ(Label(*dialog, Entry::IDC_HIGH_LABEL), ".");
    EXPECT_EQ(Label(*dialog, Entry::IDC_FORMAT), "Input Value Numerical Formatting to use in message:");

    SelectRow(*dialog, 2);
    EXPECT_EQ(Label(*dialog, Entry::IDC_LOW_LABEL), "Low->");
    EXPECT_EQ(Label(*dialog, Entry::IDC_HIGH_LABEL), "High->");
    EXPECT_EQ(Label(*dialog, Entry::IDC_FORMAT), "Input Value Terminology to use in message: i.e. [false] [true]");
    SetText(*dialog, Entry::IDC_LOW, QStringLiteral("shut"));
    SetText(*dialog, Entry::IDC_HIGH, QStringLiteral("open"));
    SelectRow(*dialog, 0);
    EXPECT_FALSE(Control(*dialog, Entry::IDC_LOW)->isEnabled());
    EXPECT_EQ(Text(*dialog, Entry::IDC_LOW), "");
    EXPECT_EQ(area.inputs[3], (LcdInputTexts{"shut", "open"})) << "kept when another row is chosen";

    Click(*dialog, Entry::IDC_HELP);
    EXPECT_EQ(help.Topics(), (std::vector<int>{kDialogHelpContextBase + 346}));
}

TEST_F(LCDtextDialogs, TypingBeyondTheDisplayIsUndone)
{
    auto& lcd = Latched(net);
    LcdMessageArea area = lcd.MakeMessageArea(Message("", {255, 255, 255, 255}));
    auto dialog = OpenEntry(area);
    EXPECT_EQ(dialog->windowTitle(), "Event Triggered LCD Message; Message Entry");
    Type(*dialog, QString(21, QLatin1Char('a')));
    EXPECT_EQ(EditText(*dialog), QString(20, QLatin1Char('a')) + "\na") << "the 21st starts line 1";
    Type(*dialog, QString(19, QLatin1Char('b')));
    const QString full = QString(20, QLatin1Char('a')) + "\na" + QString(19, QLatin1Char('b'));
    EXPECT_EQ(EditText(*dialog), full);
    Type(*dialog, QStringLiteral("c"));
    EXPECT_EQ(EditText(*dialog), full) << "the 41st character is undone";
    Type(*dialog, QStringLiteral("\n"));
    EXPECT_EQ(EditText(*dialog), full) << "so is a third line";
    EXPECT_TRUE(boxes.boxes().empty()) << "typing only beeps";
}

TEST_F(LCDtextDialogs, InsertPutsOneMarkerOnALineAndWarnsWhenNoneIsLeft)
{
    CDravexIcon& number = LCDtextNumberSource(net);
    auto& lcd = Latched(net);
    Wire(number, 0, lcd, 0);
    LcdMessageArea area = lcd.MakeMessageArea(Message("", {255, 255, 255, 255}));
    auto dialog = OpenEntry(area);
    Type(*dialog, QStringLiteral("A"));
    Click(*dialog, Entry::IDC_INSERT);
    EXPECT_EQ(EditText(*dialog), "A^0");
    EXPECT_EQ(MessageEdit(*dialog).textCursor().position(), 3) << "the caret behind the marker";
    Type(*dialog, QStringLiteral("B"));
    Click(*dialog, Entry::IDC_INSERT);
    EXPECT_EQ(EditText(*dialog), "A^0B\n^0") << "the second marker starts line 1";
    EXPECT_TRUE(boxes.boxes().empty());
    Click(*dialog, Entry::IDC_INSERT);
    EXPECT_EQ(EditText(*dialog), "A^0B\n^0");
    const auto box = OneBox();
    EXPECT_EQ(box.text, "That would exceed the maximum 2 lines of 20 characters, with one insert per line");
    EXPECT_EQ(box.title, "Warning");

    Click(*dialog, Entry::IDC_FORMATTED_MODE);
    EXPECT_TRUE(Shown(*dialog, Entry::IDC_PREVIEW));
    EXPECT_FALSE(Shown(*dialog, Entry::IDC_MESSAGE));
    EXPECT_EQ(Preview(*dialog), "A##.#B\n##.#");
}

TEST_F(LCDtextDialogs, TheWidthsOfANumberFollowTheLowAndHighEdits)
{
    CDravexIcon& number = LCDtextNumberSource(net);
    number.SetName(LoggerText::FromLoggersOwnBytes("Tank"));
    auto& lcd = Latched(net);
    Wire(number, 0, lcd, 0);
    LcdMessageArea area = lcd.MakeMessageArea(Message("Lvl ^0", {255, 255, 255, 255}));
    auto dialog = OpenEntry(area);
    SetText(*dialog, Entry::IDC_LOW, QStringLiteral("abc"));
    SetText(*dialog, Entry::IDC_HIGH, QStringLiteral("de"));
    EXPECT_EQ(Text(*dialog, Entry::IDC_LOW), "xxx");
    EXPECT_EQ(Text(*dialog, Entry::IDC_HIGH), "xx");
    Click(*dialog, Entry::IDC_FORMATTED_MODE);
    EXPECT_EQ(Preview(*dialog), "Lvl ###.##");
    SetText(*dialog, Entry::IDC_HIGH, QString(9, QLatin1Char('x')));
    EXPECT_EQ(Text(*dialog, Entry::IDC_LOW), "x") << "the decimals leave one integer digit";
    EXPECT_EQ(Preview(*dialog), "Lvl #.#########");
    Click(*dialog, Entry::IDC_NAMES_MODE);
    EXPECT_EQ(Preview(*dialog), "Lvl Tank");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(LCDtextDialogs, AWiderFieldThatWouldBreakTheLayoutIsUndoneWithAWarning)
{
    CDravexIcon& number = LCDtextNumberSource(net);
    auto& lcd = Latched(net);
    Wire(number, 0, lcd, 0);
    const std::string text = std::string(15, 'a') + "^0\r\n" + std::string(20, 'b');
    LcdMessageArea area = lcd.MakeMessageArea(Message(text, {255, 255, 255, 255}));
    auto dialog = OpenEntry(area);
    EXPECT_EQ(Text(*dialog, Entry::IDC_HIGH), "x");
    SetText(*dialog, Entry::IDC_HIGH, QStringLiteral("xxx"));
    EXPECT_EQ(Text(*dialog, Entry::IDC_HIGH), "x");
    const auto box = OneBox();
    EXPECT_EQ(box.text, "That would exceed the maximum 2 lines of 20 characters, with one insert per line");
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(EditText(*dialog), QString::fromStdString(std::string(15, 'a') + "^0\n" + std::string(20, 'b')));
}

TEST_F(LCDtextDialogs, OkRebuildsTheTemplateAsExactlyItsLines)
{
    auto& lcd = Conditional(net);
    LcdMessageArea area = lcd.MakeMessageArea(Message("Hello   \r\nWorld  \r\n\r\n", {255, 255, 255, 255}));
    auto dialog = OpenEntry(area);
    EXPECT_EQ(EditText(*dialog), "Hello \nWorld") << "trailing blanks tidied";
    Click(*dialog, Entry::IDC_OK);
    EXPECT_EQ(area.text, "Hello \r\nWorld\r\n\r\n");
    EXPECT_EQ(area.rendering, "Hello \r\nWorld");
}

TEST_F(LCDtextDialogs, Screenshots)
{
    CDravexIcon& number = LCDtextNumberSource(net);
    number.SetName(LoggerText::FromLoggersOwnBytes("Tank"));
    CDravexIcon& onOff = OnOffSource(net);
    onOff.SetName(LoggerText::FromLoggersOwnBytes("Door"));
    auto& latched = Latched(net);
    Wire(number, 0, latched, 0);
    latched.SetMessage(Message("Tank ^0 mm\r\nCheck level\r\n", {0, 255, 255, 255}, {LcdInputTexts{"xxx", "x"}}));
    auto& conditional = Conditional(net);
    Wire(onOff, 0, conditional, 1);
    Wire(number, 0, conditional, 2);
    auto latchedDialog = Open<IconDialog>(latched);
    EXPECT_FALSE(SaveScreenshot(*latchedDialog, QStringLiteral("lcd-latched-icon-dialog")).isEmpty());
    auto conditionalDialog = Open<IconDialog>(conditional);
    EXPECT_FALSE(SaveScreenshot(*conditionalDialog, QStringLiteral("lcd-conditional-icon-dialog")).isEmpty());

    LcdMessageArea area = latched.MakeMessageArea(latched.GetMessage());
    auto entry = OpenEntry(area);
    EXPECT_FALSE(SaveScreenshot(*entry, QStringLiteral("lcd-message-entry-dialog")).isEmpty());
    Click(*entry, Entry::IDC_FORMATTED_MODE);
    EXPECT_FALSE(SaveScreenshot(*entry, QStringLiteral("lcd-message-entry-dialog-preview")).isEmpty());
}

}  // namespace
