// The counter and timed counter (one record kind, bit 0x10) and the
// stopwatch: new icons' flags, counts and units, the variant read from a
// record, the net check, and their dialogs' words, checks and flags.

#include "AllIconKinds.h"
#include "CountIcon.h"
#include "CountIconDialog.h"
#include "TaccumIcon.h"
#include "TaccumIconDialog.h"

#include "IconDialogTestSupport.h"
#include "LogicIcons.h"
#include "Screenshot.h"

#include <QLabel>

using namespace dialogtest;
using namespace icondialogtest;
using namespace nettest;

namespace {

QString Words(QWidget& dialog, int id)
{
    QWidget* control = Control(dialog, id);
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    return {};
}

TEST(CountIcon, EachPaletteEntryPlacesItsVariant)
{
    struct Row {
        int paletteTypeId;
        const char* name;
        std::uint16_t flags;
        bool triggerShown;
    };
    const Row rows[] = {{10032, "Count", 0x18, false}, {10031, "Timed Count", 0x08, true}};
    for (const Row& row : rows) {
        IconNet net{AllIconKinds()};
        auto* count = Place<CCountIcon>(net, row.paletteTypeId);
        ASSERT_TRUE(count);
        EXPECT_EQ(count->GetName().Bytes(), row.name);
        EXPECT_EQ(count->GetFlags(), row.flags);
        EXPECT_EQ(count->GetCount(), 1u);
        EXPECT_EQ(count->GetTriggerInput().IsVisible(), row.triggerShown);
        EXPECT_EQ(count->GetDataInput(0).GetInputSignalType(), CConnector::kTrigger);
        EXPECT_EQ(count->GetOutput(0).GetInputSignalType(), 1u);
        EXPECT_EQ(count->GetOutputEntries()[0].kind, kDataLink);
        EXPECT_EQ(count->GetTextFlags() & CDravexIcon::kKeepSetUnits, CDravexIcon::kKeepSetUnits);
        EXPECT_EQ(WriteRecord(*count, true).size(), 96u);

        std::unique_ptr<CCountIcon> read = ReadBack<CCountIcon>(*count);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetPaletteTypeId(), row.paletteTypeId) << "bit 0x10 names the variant";
        EXPECT_EQ(read->GetTriggerInput().IsVisible(), row.triggerShown);
    }
}

TEST(TaccumIcon, ANewStopwatchCountsSeconds)
{
    IconNet net{AllIconKinds()};
    auto* watch = Place<CTaccumIcon>(net, 10010);
    ASSERT_TRUE(watch);
    EXPECT_EQ(watch->GetName().Bytes(), "Stopwatch");
    EXPECT_EQ(watch->GetFlags(), 0x400D);
    EXPECT_EQ(watch->GetUnits(0).Bytes(), "sec");
    EXPECT_FALSE(watch->GetTriggerInput().IsVisible());
    EXPECT_EQ(WriteRecord(*watch, true).size(), 92u);
}

TEST(CountIcon, TheNetCheckWantsTheInputAndOutput)
{
    IconNet net{AllIconKinds()};
    auto& count = net.Add<CCountIcon>(100, 0, CCountIcon::kTimedPaletteTypeId);
    auto& watch = net.Add<CTaccumIcon>(100, 100);
    EXPECT_EQ(CheckMessage(net, count), "Timed Count  needs to be connected or deleted  ");
    Wire(count, 0, watch, CDravexIcon::kEnableIndex);
    EXPECT_EQ(CheckMessage(net, count), "'Timed Count' Icon needs its Data Input, connected to something.");
    EXPECT_EQ(CheckMessage(net, watch), "'Stopwatch' Icon needs its Data Input, Data Output, connected to something.");
}

class CountDialog : public IconDialogTest {};

TEST_F(CountDialog, TheCounterIsWordedForItsSampleCount)
{
    auto& count = *Place<CCountIcon>(net, CCountIcon::kCounterPaletteTypeId);
    auto dialog = Open<CCountIconDialog>(count);
    EXPECT_EQ(dialog->windowTitle(), "Count Accumulator");
    EXPECT_EQ(Words(*dialog, CCountIconDialog::IDC_WHEN_LABEL), "Every:");
    EXPECT_EQ(Text(*dialog, CCountIconDialog::IDC_SAMPLE_COUNT), "1");
    EXPECT_FALSE(Shown(*dialog, CCountIconDialog::IDC_TRIGGER_SOURCE));
    EXPECT_TRUE(Checked(*dialog, CCountIconDialog::IDC_RISING));
    EXPECT_EQ(Words(*dialog, CCountIconDialog::IDC_CLEAR_ON_ENABLE),
              "Clear Accumulated Count and the Input Transition Count upon ENABLE");
    EXPECT_EQ(Words(*dialog, CCountIconDialog::IDC_BUFFER_TEXT), "When Count Buffer fills, Output the Buffer Count.");
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("counter-dialog")).isEmpty());

    SetText(*dialog, CCountIconDialog::IDC_SAMPLE_COUNT, QStringLiteral("0"));
    Click(*dialog, CIconDialog::IDC_OK);
    const auto box = OneBox();
    EXPECT_EQ(box.text, "Sample Count must be between 1 and 9999");
    EXPECT_EQ(box.title, "Configuration Error");
    EXPECT_EQ(count.GetFlags(), 0x18);

    SetText(*dialog, CCountIconDialog::IDC_SAMPLE_COUNT, QStringLiteral("9999"));
    Click(*dialog, CCountIconDialog::IDC_FALLING);
    Click(*dialog, CCountIconDialog::IDC_CLEAR_ON_OUTPUT);
    Click(*dialog, CCountIconDialog::IDC_OUTPUT_ON_DISABLE);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(count.GetCount(), 9999u);
    EXPECT_EQ(count.GetFlags(), 0x10 | 0x01 | 0x04) << "the variant bit stays, rising cleared";
    Click(*Open<CCountIconDialog>(count), CIconDialog::IDC_HELP);
    EXPECT_EQ(help.Topics(), (std::vector<int>{511}));
}

TEST_F(CountDialog, TheTimedCounterNamesItsTriggerAndStoresNoCount)
{
    auto& count = *Place<CCountIcon>(net, CCountIcon::kTimedPaletteTypeId);
    auto& gate = net.Add<CNotIcon>(0, 0);
    gate.SetName(LoggerText::FromLoggersOwnBytes("Hourly"));
    Wire(gate, 0, count, CDravexIcon::kTriggerIndex);
    auto& source = net.Add<CNotIcon>(0, 100);
    source.SetName(LoggerText::FromLoggersOwnBytes("Door"));
    Wire(source, 0, count, 0);
    auto dialog = Open<CCountIconDialog>(count);
    EXPECT_EQ(dialog->windowTitle(), "Timed Counter");
    EXPECT_EQ(Words(*dialog, CCountIconDialog::IDC_WHEN_LABEL), "When:");
    EXPECT_FALSE(Shown(*dialog, CCountIconDialog::IDC_SAMPLE_COUNT));
    EXPECT_EQ(Text(*dialog, CCountIconDialog::IDC_TRIGGER_SOURCE), "Hourly");
    EXPECT_EQ(Words(*dialog, CCountIconDialog::IDC_BUFFER_TEXT), "[Door] current Count Total.");
    EXPECT_EQ(Words(*dialog, CCountIconDialog::IDC_CLEAR_ON_OUTPUT), "Clear Count Total on OUTPUT");
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("timed-counter-dialog")).isEmpty());
    Click(*dialog, CCountIconDialog::IDC_CLEAR_ON_ENABLE);
    Click(*dialog, CIconDialog::IDC_HELP);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(count.GetCount(), 0u);
    EXPECT_EQ(count.GetFlags(), 0x08 | 0x02);
    EXPECT_EQ(help.Topics(), (std::vector<int>{131386}));
}

TEST_F(CountDialog, TheStopwatchRebuildsItsFlagsAndUnits)
{
    auto& watch = *Place<CTaccumIcon>(net, CTaccumIcon::kPaletteTypeId);
    auto dialog = Open<CTaccumIconDialog>(watch);
    EXPECT_EQ(dialog->windowTitle(), "Stop-Watch");
    EXPECT_EQ(Chosen(*dialog, CTaccumIconDialog::IDC_UNIT), CTaccumIconDialog::kSeconds);
    EXPECT_TRUE(Checked(*dialog, CTaccumIconDialog::IDC_CLEAR_ON_OUTPUT));
    EXPECT_TRUE(Checked(*dialog, CTaccumIconDialog::IDC_OUTPUT_ON_DISABLE));
    EXPECT_FALSE(Checked(*dialog, CTaccumIconDialog::IDC_CLEAR_ON_ENABLE));
    EXPECT_FALSE(Shown(*dialog, CTaccumIconDialog::IDC_OUTPUT_ON_NEGATION));
    EXPECT_EQ(Words(*dialog, CTaccumIconDialog::IDC_INPUT_TEXT), "[Unconnected] was HIGH.");
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("stopwatch-dialog")).isEmpty());

    const struct {
        int unit;
        bool clearOnEnable;
        std::uint16_t flags;
        const char* units;
    } rows[] = {{CTaccumIconDialog::kHours, false, 0xC004, "hr"},
                {CTaccumIconDialog::kMinutes, true, 0x8006, "min"},
                {CTaccumIconDialog::kSeconds, false, 0x4004, "sec"}};
    for (const auto& row : rows) {
        auto again = Open<CTaccumIconDialog>(watch);
        for (const int id : {CTaccumIconDialog::IDC_CLEAR_ON_OUTPUT, CTaccumIconDialog::IDC_CLEAR_ON_ENABLE,
                             CTaccumIconDialog::IDC_OUTPUT_ON_DISABLE})
            if (Checked(*again, id))
                Click(*again, id);
        if (row.clearOnEnable)
            Click(*again, CTaccumIconDialog::IDC_CLEAR_ON_ENABLE);
        Choose(*again, CTaccumIconDialog::IDC_UNIT, row.unit);
        Click(*again, CIconDialog::IDC_OK);
        EXPECT_EQ(watch.GetFlags(), row.flags);
        EXPECT_EQ(watch.GetUnits(0).Bytes(), row.units);
        EXPECT_EQ(Chosen(*Open<CTaccumIconDialog>(watch), CTaccumIconDialog::IDC_UNIT), row.unit);
    }
}

}  // namespace
