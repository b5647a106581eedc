// Memory and probe icons: new icons' flags and input, the input's type and
// stored kind by what it is wired to, the probe's number format by its
// source, the connection check, the net's lists and positions, the probe
// point table on real probes, and both property dialogs driven by control id.

#include "AllIconDialogs.h"
#include "AllIconKinds.h"
#include "IconDialogTestSupport.h"
#include "ProbeIcon.h"
#include "ProbeIconDialog.h"
#include "RamIcon.h"
#include "RamIconDialog.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "EngInputsIcon.h"
#include "GpdiIcon.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "ListedIcon.h"
#include "LogicIcons.h"
#include "ProbePointEntry.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

// The signal kind byte of the one input entry, after the 72-byte header.
constexpr std::size_t kInputKindOffset = 72 + 3;

// A numeric source (a board voltage input) and an on/off one (a board
// digital input in event mode).
CDravexIcon& RamNumberSource(IconNet& net)
{
    return net.Add<CEngVdcHighIcon>(0, 0, 0, std::uint8_t{0});
}

CDravexIcon& RamOnOffSource(IconNet& net)
{
    return net.Add<CGpdiIcon>(0, 100, 0);
}

TEST(RamIcon, NewIconsHoldTheirKindsFlagsAndAnAdaptiveInput)
{
    IconNet net{AllIconKinds()};
    auto& memory = net.Add<CRamIcon>(40, 40);
    auto& probe = net.Add<CProbeIcon>(40, 100);
    EXPECT_EQ(memory.GetFlags(), 0x8000);
    EXPECT_EQ(probe.GetFlags(), 0x4000);
    EXPECT_EQ(memory.GetName().Bytes(), "Memory");
    EXPECT_EQ(probe.GetName().Bytes(), "Probe");
    EXPECT_EQ(memory.GetDisplayTypeId(), 10002);
    EXPECT_EQ(probe.GetDisplayTypeId(), 10003);
    for (CRamIconBase* icon : {static_cast<CRamIconBase*>(&memory), static_cast<CRamIconBase*>(&probe)}) {
        EXPECT_EQ(icon->GetDataInputCount(), 1);
        EXPECT_EQ(icon->GetOutputCount(), 0);
        EXPECT_EQ(icon->GetDataInput(0).GetInputSignalType(), CConnector::kAdaptive);
        EXPECT_TRUE(icon->GetEnableInput().IsVisible());
        EXPECT_FALSE(icon->GetTriggerInput().IsVisible());
        EXPECT_EQ(icon->GetListIndex(), 0) << "placed icons all start at position 0";
        // Unwired, the input is stored as taking a number.
        const Bytes stored = WriteRecord(*icon, true);
        ASSERT_EQ(stored.size(), 80u);
        EXPECT_EQ(stored[kInputKindOffset], kDataLink);
    }
    EXPECT_FALSE(memory.IsProbePoint());
    EXPECT_TRUE(probe.IsProbePoint());
}

TEST(RamIcon, TheListPositionKeepsTheOtherFlags)
{
    IconNet net{AllIconKinds()};
    auto& memory = net.Add<CRamIcon>(0, 0);
    memory.SetFlags(0x8000 | 0x0800 | 5);
    memory.SetListIndex(0x3FF);
    EXPECT_EQ(memory.GetFlags(), 0x8000 | 0x0800 | 0x1FF);
    EXPECT_EQ(memory.GetListIndex(), 511);
    memory.SetListIndex(2);
    EXPECT_EQ(memory.GetFlags(), 0x8802);
}

struct InputTypeRow {
    const char* what;
    bool onOff;
    std::uint32_t inputType;
    std::uint8_t storedKind;
};

void PrintTo(const InputTypeRow& row, std::ostream* out) { *out << row.what; }

class RamIconInput : public testing::TestWithParam<InputTypeRow> {};

TEST_P(RamIconInput, TakesItsSourcesTypeAndStoresItsKind)
{
    IconNet net{AllIconKinds()};
    CDravexIcon& source = GetParam().onOff ? RamOnOffSource(net) : RamNumberSource(net);
    auto& memory = net.Add<CRamIcon>(100, 0);
    Wire(source, 0, memory, 0);
    EXPECT_EQ(memory.GetDataInput(0).GetInputSignalType(), GetParam().inputType);
    const Bytes stored = WriteRecord(memory, true);
    EXPECT_EQ(stored[kInputKindOffset], GetParam().storedKind);

    // Read back where the source is not yet in the net: the stored kind
    // keeps the type until the net's wires are adapted again.
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(stored);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetDataInput(0).GetInputSignalType(), GetParam().inputType);
    EXPECT_EQ(WriteRecord(*read, true), stored);
}

INSTANTIATE_TEST_SUITE_P(Sources, RamIconInput,
                         testing::Values(InputTypeRow{"a number", false, 5, kDataLink},
                                         InputTypeRow{"an on/off state", true, 6, kTriggerLink}));

TEST(RamIcon, AWireGivesAMemoryIconItsSourcesName)
{
    IconNet net{AllIconKinds()};
    CDravexIcon& source = RamNumberSource(net);
    source.SetName(LoggerText::FromLoggersOwnBytes("Boiler"));
    auto& memory = net.Add<CRamIcon>(100, 0);
    auto& named = net.Add<CRamIcon>(100, 100);
    named.SetName(LoggerText::FromLoggersOwnBytes("Kept"));
    Wire(source, 0, memory, 0);
    Wire(source, 0, named, 0);
    EXPECT_EQ(memory.GetName().Bytes(), "Boiler");
    EXPECT_EQ(named.GetName().Bytes(), "Kept");
}

TEST(RamIcon, TheCheckWantsTheInputWired)
{
    IconNet net{AllIconKinds()};
    auto& memory = net.Add<CRamIcon>(100, 0);
    bool nothing = false;
    EXPECT_EQ(memory.CheckConnections(nothing), CDravexIcon::kIsolated);
    EXPECT_TRUE(nothing);
    EXPECT_FALSE(net.Doc().CheckIconConnections(memory));
    EXPECT_EQ(net.Doc().GetCheckErrors().front(), "Memory  needs to be connected or deleted  ");

    // Enabled but with nothing to log.
    auto& gate = net.Add<CAndIcon>(0, 0);
    Wire(gate, 0, memory, CDravexIcon::kEnableIndex);
    net.Doc().ClearCheckErrors();
    EXPECT_EQ(memory.CheckConnections(nothing), CDravexIcon::kMissingInputs);
    EXPECT_FALSE(net.Doc().CheckIconConnections(memory));
    EXPECT_EQ(net.Doc().GetCheckErrors().front(), "'Memory' Icon needs its Data Input, connected to something.");

    Wire(RamNumberSource(net), 0, memory, 0);
    EXPECT_EQ(memory.CheckConnections(nothing), 0);
}

struct ProbeFormatRow {
    const char* what;
    bool onOff;
    bool wholeNumber;
    std::uint8_t format;
    bool wholeNumberKept;
};

void PrintTo(const ProbeFormatRow& row, std::ostream* out) { *out << row.what; }

class ProbeFormat : public testing::TestWithParam<ProbeFormatRow> {};

// The format the probe point table reports after the probe's connectors
// were built again (as when its net is read).
TEST_P(ProbeFormat, FollowsTheSourceAndTheWholeNumberFlag)
{
    const ProbeFormatRow& row = GetParam();
    IconNet net{AllIconKinds()};
    CDravexIcon& source = row.onOff ? RamOnOffSource(net) : RamNumberSource(net);
    auto& probe = net.Add<CProbeIcon>(100, 0);
    Wire(source, 0, probe, 0);
    if (row.wholeNumber)
        probe.SetFlags(probe.GetFlags() | CRamIconBase::kWholeNumber);
    probe.RebuildConnectors();
    EXPECT_EQ(probe.IsWholeNumber(), row.wholeNumberKept);
    EXPECT_EQ(probe.GetDataInput(0).GetInputSignalType(), row.onOff ? 6u : 5u);

    std::array<ProbePointEntry, 4> table{};
    std::uint16_t count = 4;
    ASSERT_EQ(net.Doc().FillProbePointTable(&count, table.data()), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(table[0].id, probe.GetId());
    EXPECT_EQ(table[0].dataType, row.format);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ProbeFormat,
    testing::Values(ProbeFormatRow{"a number, whole number format", false, true, ProbePointEntry::kWholeNumber, true},
                    ProbeFormatRow{"a number, decimal format", false, false, ProbePointEntry::kDecimal, false},
                    ProbeFormatRow{"an on/off state clears the format", true, true, ProbePointEntry::kOnOff, false}));

TEST(ProbeIcon, MemoryIconsAreNoProbePoints)
{
    IconNet net{AllIconKinds()};
    CDravexIcon& source = RamNumberSource(net);
    auto& memory = net.Add<CRamIcon>(100, 0);
    auto& probe = net.Add<CProbeIcon>(100, 100);
    Wire(source, 0, memory, 0);
    Wire(source, 0, probe, 0);
    EXPECT_EQ(net.Doc().CountProbePoints(), 1);
}

// The net's two lists as the reorder dialog takes them.
class RecordingLists final : public IMemoryIconLists {
public:
    struct Item {
        int id;
        std::string name;
        int position;
        bool operator==(const Item&) const = default;
    };
    void AddProbeIcon(int id, const LoggerText& name, int position) override
    {
        probes.push_back({id, name.Bytes(), position});
    }
    void AddMemoryIcon(int id, const LoggerText& name, int position) override
    {
        memories.push_back({id, name.Bytes(), position});
    }
    std::vector<Item> probes;
    std::vector<Item> memories;
};

TEST(RamIconLists, TheNetListsEachKindInItsOrderAndSetsPositionsById)
{
    IconNet net{AllIconKinds()};
    auto& m1 = net.Add<CRamIcon>(0, 0);
    auto& p1 = net.Add<CProbeIcon>(0, 50);
    net.Add<CAndIcon>(0, 100);
    auto& m2 = net.Add<CRamIcon>(0, 150);
    m1.SetName(LoggerText::FromLoggersOwnBytes("Flow"));
    m2.SetName(LoggerText::FromLoggersOwnBytes("Level"));
    m2.SetListIndex(3);

    RecordingLists lists;
    net.Doc().ListMemoryIcons(lists);
    using Item = RecordingLists::Item;
    EXPECT_EQ(lists.probes, (std::vector<Item>{{p1.GetId(), "Probe", 0}}));
    EXPECT_EQ(lists.memories, (std::vector<Item>{{m1.GetId(), "Flow", 0}, {m2.GetId(), "Level", 3}}));

    net.Doc().setModified(false);
    EXPECT_TRUE(net.Doc().SetMemoryIconIndex(m1.GetId(), 3));
    EXPECT_EQ(m1.GetListIndex(), 3);
    EXPECT_TRUE(net.Doc().isModified()) << "a new position is a change to keep";

    net.Doc().setModified(false);
    EXPECT_TRUE(net.Doc().SetMemoryIconIndex(m2.GetId(), 3));
    EXPECT_FALSE(net.Doc().isModified()) << "the same position changes nothing";
    EXPECT_TRUE(net.Doc().SetMemoryIconIndex(p1.GetId(), 512 + 7));
    EXPECT_EQ(p1.GetListIndex(), 7) << "the low nine bits";
    EXPECT_EQ(p1.GetFlags(), 0x4007);

    const std::uint16_t gateId = dynamic_cast<CDravexIcon&>(*net.Doc().GetObjects()[2]).GetId();
    EXPECT_FALSE(net.Doc().SetMemoryIconIndex(gateId, 1));
    EXPECT_FALSE(net.Doc().SetMemoryIconIndex(0, 1));
    EXPECT_FALSE(net.Doc().SetMemoryIconIndex(999, 1));
}

class RamDialog : public testing::Test {
protected:
    RamDialog() { shellTestApp(); }

    template <typename Dialog, typename Icon>
    std::unique_ptr<Dialog> Open(Icon& icon)
    {
        auto dialog = std::make_unique<Dialog>(icon);
        dialog->show();
        return dialog;
    }

    IconNet net{AllIconKinds(), AllIconDialogs()};
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

TEST_F(RamDialog, AnUnwiredMemoryIconOffersNoFormat)
{
    auto& memory = net.Add<CRamIcon>(100, 0);
    auto dialog = Open<CRamIconDialog>(memory);
    EXPECT_EQ(dialog->windowTitle(), "Data Logger Memory");
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_ICON_NAME), "Memory");
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_SOURCE_1), "Unconnected");
    for (const int id : {CRamIconDialog::IDC_SPECIAL, CRamIconDialog::IDC_DECIMAL, CRamIconDialog::IDC_WHOLE_NUMBER,
                         CRamIconDialog::IDC_DECIMAL_NOTE, CRamIconDialog::IDC_WHOLE_NUMBER_NOTE})
        EXPECT_FALSE(Shown(*dialog, id)) << id;
    Click(*dialog, CIconDialog::IDC_HELP);
    EXPECT_EQ(help.Topics(), (std::vector<int>{kDialogHelpContextBase + 151}));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(memory.GetFlags(), 0x8000);
    EXPECT_EQ(memory.GetDataInput(0).GetInputSignalType(), CConnector::kAdaptive);
}

TEST_F(RamDialog, ANumericSourceOffersTheFormatAndOkStoresIt)
{
    CDravexIcon& source = RamNumberSource(net);
    source.SetName(LoggerText::FromLoggersOwnBytes("Boiler"));
    auto& memory = net.Add<CRamIcon>(100, 0);
    Wire(source, 0, memory, 0);
    memory.SetListIndex(4);
    auto dialog = Open<CRamIconDialog>(memory);
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_SOURCE_1), "Boiler");
    EXPECT_TRUE(Shown(*dialog, CRamIconDialog::IDC_SPECIAL));
    EXPECT_TRUE(Shown(*dialog, CRamIconDialog::IDC_WHOLE_NUMBER_NOTE));
    EXPECT_TRUE(Checked(*dialog, CRamIconDialog::IDC_DECIMAL));

    // Refused by its name, the dialog stores nothing of the format.
    Click(*dialog, CRamIconDialog::IDC_WHOLE_NUMBER);
    Control<QLineEdit>(*dialog, CIconDialog::IDC_ICON_NAME)->setText("Boiler, east");
    Click(*dialog, CIconDialog::IDC_OK);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(memory.GetFlags(), 0x8004);

    Control<QLineEdit>(*dialog, CIconDialog::IDC_ICON_NAME)->setText("Boiler east");
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(memory.GetFlags(), 0x8804);
    EXPECT_EQ(memory.GetName().Bytes(), "Boiler east");
    EXPECT_EQ(memory.GetDataInput(0).GetInputSignalType(), 5u);

    auto again = Open<CRamIconDialog>(memory);
    EXPECT_TRUE(Checked(*again, CRamIconDialog::IDC_WHOLE_NUMBER));
    Click(*again, CRamIconDialog::IDC_DECIMAL);
    Click(*again, CIconDialog::IDC_CANCEL);
    EXPECT_EQ(memory.GetFlags(), 0x8804) << "Cancel keeps the format";
}

TEST_F(RamDialog, AnOnOffSourceClearsTheFormatOnOk)
{
    CDravexIcon& source = RamOnOffSource(net);
    auto& memory = net.Add<CRamIcon>(100, 0);
    Wire(source, 0, memory, 0);
    memory.SetFlags(memory.GetFlags() | CRamIconBase::kWholeNumber);
    auto dialog = Open<CRamIconDialog>(memory);
    EXPECT_FALSE(Shown(*dialog, CRamIconDialog::IDC_SPECIAL));
    EXPECT_TRUE(memory.IsWholeNumber()) << "opening changes nothing";
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_FALSE(memory.IsWholeNumber());
    EXPECT_EQ(memory.GetDataInput(0).GetInputSignalType(), 6u);
}

TEST_F(RamDialog, TheProbesDialogIsTheMemoryIconsUnderItsOwnCaption)
{
    CDravexIcon& source = RamNumberSource(net);
    auto& probe = net.Add<CProbeIcon>(100, 0);
    Wire(source, 0, probe, 0);
    auto dialog = Open<CProbeIconDialog>(probe);
    EXPECT_EQ(dialog->windowTitle(), "Probe Point");
    EXPECT_EQ(dialog->GetTemplateId(), 152);
    Click(*dialog, CRamIconDialog::IDC_WHOLE_NUMBER);
    Click(*dialog, CIconDialog::IDC_HELP);
    EXPECT_EQ(help.Topics(), (std::vector<int>{kDialogHelpContextBase + 152}));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(probe.GetFlags(), 0x4800);
}

TEST_F(RamDialog, ADoubleClickOpensEachKindsDialog)
{
    auto& memory = net.Add<CRamIcon>(100, 0);
    auto& probe = net.Add<CProbeIcon>(100, 100);
    const std::pair<CDravexIcon*, QString> rows[] = {{&memory, "Data Logger Memory"}, {&probe, "Probe Point"}};
    for (const auto& [icon, caption] : rows) {
        for (const icondialogtest::DialogAnswer& answer : icondialogtest::kDialogAnswers) {
            net.Doc().setModified(false);
            EXPECT_EQ(icondialogtest::DoubleClickAnswering(*icon, answer.button, answer.act), caption);
            EXPECT_EQ(net.Doc().isModified(), answer.changed) << caption.toStdString() << ", " << answer.name;
        }
    }
}

TEST_F(RamDialog, Screenshots)
{
    CDravexIcon& source = RamNumberSource(net);
    source.SetName(LoggerText::FromLoggersOwnBytes("Boiler"));
    auto& memory = net.Add<CRamIcon>(100, 0);
    Wire(source, 0, memory, 0);
    auto& probe = net.Add<CProbeIcon>(100, 100);
    auto dialog = Open<CRamIconDialog>(memory);
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("ram-icon-dialog")).isEmpty());
    auto probeDialog = Open<CProbeIconDialog>(probe);
    EXPECT_FALSE(SaveScreenshot(*probeDialog, QStringLiteral("probe-icon-dialog-unwired")).isEmpty());
}

}  // namespace
