// The logic gates: what a new gate of each variant holds, the spare input
// of AND and OR gates, the inputs the net file and the net image store, the
// inverted output and its hit code, and the picture each variant and its
// bits select.

#include "AllIconKinds.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "StoredRecordBuilder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace nettest;
using namespace recordtest;

namespace {

// What a freshly placed gate must show. The test indexes inputRows once per expected input without
// a bounds check, so it needs at least as many values as inputs says.
struct NewGateRow {
    const char* label;
    int paletteTypeId;
    int variant;
    const char* name;
    int displayTypeId;
    int inputs;
    int maximum;
    std::vector<int> inputRows;  // y of the inputs in use
};

class NewGate : public testing::TestWithParam<NewGateRow> {};

// Places a gate through the palette entry of its kind, hands it to a net and compares it with the
// row. The id is checked only after Adopt, when the gate belongs to the net.
TEST_P(NewGate, TakesTheDefaultsOfItsVariant)
{
    const NewGateRow& row = GetParam();
    IconNet net{AllIconKinds()};
    const IconKind* kind = AllIconKinds().FindByPaletteType(row.paletteTypeId);
    // Stops here when the palette type is unknown or its kind cannot be placed, since the next
    // step calls place.
    ASSERT_TRUE(kind && kind->place);
    // The pointer form of the cast gives null for another class, which the assertion below reports
    // instead of an exception.
    auto* gate = dynamic_cast<CLogicIcon*>(&net.Adopt(kind->place(64, 32)));
    ASSERT_TRUE(gate);

    EXPECT_EQ(gate->GetVariant(), row.variant);
    EXPECT_EQ(gate->GetFlags(), row.variant) << "no De Morgan picture, no inverted output";
    EXPECT_FALSE(gate->IsLatched());
    EXPECT_EQ(gate->GetName().Bytes(), row.name);
    EXPECT_EQ(gate->GetPaletteTypeId(), row.paletteTypeId);
    EXPECT_EQ(gate->GetDisplayTypeId(), row.displayTypeId);
    EXPECT_EQ(gate->GetRecordType(), CLogicIcon::kRecordType);
    // The length field of a new gate holds the header length alone, although the gate already has
    // inputs and an output.
    EXPECT_EQ(gate->GetRecord().length, CLogicIcon::kHeaderLength);
    EXPECT_NE(gate->GetId(), 0);
    EXPECT_EQ(gate->GetMaxDataInputs(), row.maximum);
    EXPECT_EQ(gate->GetTextFlags(), 0);
    EXPECT_TRUE(gate->GetEnableInput().IsVisible());
    EXPECT_FALSE(gate->GetTriggerInput().IsVisible());
    EXPECT_EQ(gate->GetSelectInputCount(), 0);

    ASSERT_EQ(gate->GetDataInputCount(), row.inputs);
    for (int i = 0; i < row.inputs; ++i) {
        const CInput& input = gate->GetDataInput(i);
        EXPECT_TRUE(input.IsVisible());
        // Positions are relative to the gate: it was placed at (64, 32), yet the inputs sit at x =
        // -9, just left of its own origin.
        EXPECT_EQ(input.GetPosition(), (CPoint{-9, row.inputRows[static_cast<std::size_t>(i)]})) << i;
        EXPECT_EQ(input.GetInputSignalType(), CConnector::kTrigger) << "on/off";
        // The link kind in the record has to agree with the signal type of the connector checked
        // above.
        EXPECT_EQ(gate->GetRecord().inputs[i].linkKind, kTriggerLink);
    }
    ASSERT_EQ(gate->GetOutputCount(), 1);
    EXPECT_EQ(gate->GetOutput(0).GetPosition(), (CPoint{33, 2}));
    EXPECT_EQ(gate->GetRecord().outputs[0].kind, kTriggerLink);
}

// AND and OR start with two inputs and may grow to 24. For XOR and NOT the starting number is also
// the maximum, so they have no room for a spare.
INSTANTIATE_TEST_SUITE_P(
    Gates, NewGate,
    testing::Values(NewGateRow{"And", 10018, CLogicIcon::kAnd, "And", 10018, 2, 24, {2, 10}},
                    NewGateRow{"Or", 10019, CLogicIcon::kOr, "Or", 10019, 2, 24, {2, 10}},
                    NewGateRow{"Xor", 10020, CLogicIcon::kXor, "Exclusive OR", 10020, 2, 2, {2, 18}},
                    NewGateRow{"Not", 10017, CLogicIcon::kNot, "Invert", 10017, 1, 1, {2}}),
    [](const testing::TestParamInfo<NewGateRow>& info) { return std::string(info.param.label); });

// Wires three sources one after another and then writes the gate in both forms. The last check
// comes after the image is written, because leaving out the spare must not change the gate itself.
TEST(LogicIcon, AnAndGateWithThreeWiredInputsShowsAFourthAndTheNetImageStoresOnlyTheWiredOnes)
{
    IconNet net{AllIconKinds()};
    auto& gate = net.Add<CAndIcon>(200, 0);
    CNotIcon* sources[] = {&net.Add<CNotIcon>(0, 0), &net.Add<CNotIcon>(0, 100), &net.Add<CNotIcon>(0, 200)};
    for (int i = 0; i < 3; ++i) {
        Wire(*sources[i], 0, gate, i);
        // The first wire leaves input 1 free, so the count stays at 2. The second takes the last
        // free input and a third appears; the third wire brings a fourth.
        EXPECT_EQ(gate.GetDataInputCount(), i < 1 ? 2 : i + 2) << "after wire " << i;
    }
    ASSERT_EQ(gate.GetDataInputCount(), 4);
    EXPECT_TRUE(gate.GetDataInput(3).IsVisible());
    EXPECT_EQ(gate.GetRecord().inputs[3].sourceId, 0);

    const auto file = WriteRecord(gate, true);
    // All four inputs are stored, the spare included: 72 + 32 + 12 = 116 bytes.
    EXPECT_EQ(file.size(), 72u + 4 * 8 + 12);
    // Input entries start at offset 72, after the 70-byte frame and the two header bytes of a
    // gate.
    EXPECT_EQ(StoredSources(file, 72), (std::vector<std::uint16_t>{sources[0]->GetId(), sources[1]->GetId(),
                                                                   sources[2]->GetId(), 0}));
    const auto image = WriteRecord(gate, false);
    // One entry fewer than the net file: 72 + 24 + 12 = 108 bytes.
    EXPECT_EQ(image.size(), 72u + 3 * 8 + 12);
    EXPECT_EQ(StoredSources(image, 72),
              (std::vector<std::uint16_t>{sources[0]->GetId(), sources[1]->GetId(), sources[2]->GetId()}));
    EXPECT_EQ(gate.GetDataInputCount(), 4) << "the spare input is back after the net image";
}

// Builds a gate record with one input entry per source, where 0 stands for an unwired input. The
// output count is set apart from the flags, so a test can store two outputs while the flag for the
// inverted one is clear.
StoredRecord GateRecord(std::uint8_t flags, const std::vector<std::uint16_t>& sources, int outputs = 1)
{
    StoredRecord r{.id = 60, .typeWord = CLogicIcon::kRecordType, .name = "Gate", .kindHeader = {flags, 0}};
    for (std::uint16_t source : sources)
        r.inputs.push_back({source, 0, 0});
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

// The result is null when the kind refuses the record, so callers assert on it before use.
std::unique_ptr<CDravexIcon> ReadGate(const StoredRecord& record)
{
    return AllIconKinds().ReadIcon(Build(record));
}

// Consecutive ids from first upwards: Ids(100, 24) gives 100 to 123, none of them 0, so every
// input counts as wired.
std::vector<std::uint16_t> Ids(int first, int count)
{
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(static_cast<std::uint16_t>(first + i));
    return ids;
}

struct StoredInputsRow {
    const char* label;
    std::uint8_t variant;
    std::vector<std::uint16_t> sources;  // as the net file holds them
    std::vector<std::uint16_t> image;    // as the net image holds them
};

class StoredGateInputs : public testing::TestWithParam<StoredInputsRow> {};

// Reads a gate from the stored sources and writes it both ways. The file must repeat the sources
// with their gaps. The image may be shorter, and its size must shrink by 8 bytes per dropped
// input: {5, 0, 6} gives 108 bytes in the file and 100 in the image.
TEST_P(StoredGateInputs, NetFileKeepsEveryCountedInputAndTheNetImageOnlyTheWiredOnes)
{
    const StoredInputsRow& row = GetParam();
    std::unique_ptr<CDravexIcon> gate = ReadGate(GateRecord(row.variant, row.sources));
    ASSERT_TRUE(gate);
    EXPECT_EQ(StoredSources(WriteRecord(*gate, true), 72), row.sources);
    const auto image = WriteRecord(*gate, false);
    EXPECT_EQ(image.size(), 72 + 8 * row.image.size() + 12);
    EXPECT_EQ(StoredSources(image, 72), row.image);
}

// AND and OR images close the gaps and keep the order of the wired inputs, but at least one entry
// remains even when nothing is wired. XOR and NOT keep their fixed number of entries, so {0, 6}
// stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Gates, StoredGateInputs,
    testing::Values(StoredInputsRow{"AndFirstAndThirdWired", CLogicIcon::kAnd, {5, 0, 6}, {5, 6}},
                    StoredInputsRow{"AndOnlySecondWired", CLogicIcon::kAnd, {0, 6}, {6}},
                    StoredInputsRow{"AndNothingWiredKeepsOneEntry", CLogicIcon::kAnd, {0, 0}, {0}},
                    StoredInputsRow{"AndAllTwentyFourWired", CLogicIcon::kAnd, Ids(100, 24), Ids(100, 24)},
                    StoredInputsRow{"OrSpareDropped", CLogicIcon::kOr, {5, 6, 0}, {5, 6}},
                    StoredInputsRow{"XorAlwaysTwo", CLogicIcon::kXor, {0, 6}, {0, 6}},
                    StoredInputsRow{"NotAlwaysOne", CLogicIcon::kNot, {0}, {0}}),
    [](const testing::TestParamInfo<StoredInputsRow>& info) { return std::string(info.param.label); });

// Going through the image moves the free input to the end: {5, 0, 6} is stored as {5, 6} and comes
// back as {5, 6, 0}. Source 6 thus changes from input 2 to input 1.
TEST(LogicIcon, AGateReadFromTheNetImageGrowsItsSpareAgain)
{
    std::unique_ptr<CDravexIcon> gate = ReadGate(GateRecord(CLogicIcon::kAnd, {5, 0, 6}));
    ASSERT_TRUE(gate);
    const auto image = WriteRecord(*gate, false);
    std::unique_ptr<CDravexIcon> back = AllIconKinds().ReadIcon(image);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetDataInputCount(), 3);
    EXPECT_EQ(StoredSources(WriteRecord(*back, true), 72), (std::vector<std::uint16_t>{5, 6, 0}));

    // Twenty-four wired inputs have no room for a spare.
    std::unique_ptr<CDravexIcon> full = ReadGate(GateRecord(CLogicIcon::kAnd, Ids(100, 24)));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->GetDataInputCount(), 24);
}

// The record stores flags with the inverted output bit clear but holds two output entries. The
// entry count wins on reading, and the picture follows it.
TEST(LogicIcon, TwoStoredOutputsShowTheInvertedOutputWhateverBitSevenSays)
{
    std::unique_ptr<CDravexIcon> icon = ReadGate(GateRecord(CLogicIcon::kNot, {0}, 2));
    auto* gate = dynamic_cast<CLogicIcon*>(icon.get());
    ASSERT_TRUE(gate);
    EXPECT_TRUE(gate->HasInvertedOutput());
    EXPECT_EQ(gate->GetOutputCount(), 2);
    EXPECT_EQ(gate->GetDisplayTypeId(), 12026);
    // Byte 70 is the flags byte. It is written back with the bit set, so this record does not
    // return to the bytes it was read from.
    EXPECT_EQ(WriteRecord(*gate, true)[70], CLogicIcon::kNot | CLogicIcon::kInvertedOutput);
}

struct PictureRow {
    std::uint8_t flags;
    int displayTypeId;
};

class GatePicture : public testing::TestWithParam<PictureRow> {};

TEST_P(GatePicture, FollowsTheVariantAndItsBits)
{
    const PictureRow& row = GetParam();
    const bool inverted = (row.flags & CLogicIcon::kInvertedOutput) != 0;
    // NOT gets one unwired input and the other variants two, to suit the variant in the low three
    // bits. For 0xC3, 0xC3 & 7 is 3, which is NOT, so there is one input.
    const std::vector<std::uint16_t> inputs((row.flags & 7) == CLogicIcon::kNot ? 1 : 2, 0);
    // The output count is made to agree with the inverted bit, because two stored outputs would
    // switch the inverted output on by themselves.
    std::unique_ptr<CDravexIcon> icon = ReadGate(GateRecord(row.flags, inputs, inverted ? 2 : 1));
    auto* gate = dynamic_cast<CLogicIcon*>(icon.get());
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->GetDisplayTypeId(), row.displayTypeId);
}

// Four variants, each with the bits 0x40 and 0x80 off and on. AND, OR and NOT have a picture for
// each combination, while XOR shows 10020 for all four.
INSTANTIATE_TEST_SUITE_P(
    Gates, GatePicture,
    testing::Values(PictureRow{0x00, 10018}, PictureRow{0x40, 12022}, PictureRow{0x80, 12029},
                    PictureRow{0xC0, 12030}, PictureRow{0x01, 10019}, PictureRow{0x41, 12021},
                    PictureRow{0x81, 12024}, PictureRow{0xC1, 12028}, PictureRow{0x02, 10020},
                    PictureRow{0x42, 10020}, PictureRow{0x82, 10020}, PictureRow{0xC2, 10020},
                    PictureRow{0x03, 10017}, PictureRow{0x43, 12023}, PictureRow{0x83, 12026},
                    PictureRow{0xC3, 12027}),
    [](const testing::TestParamInfo<PictureRow>& info) {
        // The number is printed in decimal, so 0xC0 is named Flags192.
        return "Flags" + std::to_string(info.param.flags);
    });

// Turns the inverted output on, aims at both outputs with a wire dragged from another icon, and
// turns it off again. The two outputs must give different hit codes, since the code tells the
// caller which one was meant.
TEST(LogicIcon, TheInvertedOutputIsItsOwnWireTarget)
{
    IconNet net{AllIconKinds()};
    auto& gate = net.Add<COrIcon>(100, 100);
    auto& consumer = net.Add<CNotIcon>(300, 100);
    gate.SetInvertedOutput(true);
    ASSERT_EQ(gate.GetOutputCount(), 2);
    EXPECT_EQ(gate.GetDisplayTypeId(), 12024);
    EXPECT_EQ(gate.GetOutput(0).GetPosition(), (CPoint{33, 2}));
    EXPECT_EQ(gate.GetOutput(1).GetPosition(), (CPoint{33, 18}));
    EXPECT_EQ(gate.GetOutput(1).GetInputSignalType(), CConnector::kTrigger | CConnector::kUnresolved);

    // A wire dragged back from the consumer's input.
    const CConnector* dragged = &consumer.GetDataInput(0);
    EXPECT_EQ(gate.HitTestWireTarget(CentreOf(gate.GetOutput(1)), nullptr, dragged, &consumer),
              CLogicIcon::kHitInvertedOutput);
    // GetHitConnector reports the connector of the latest hit test, so it is read before the next
    // test replaces it.
    EXPECT_EQ(gate.GetHitConnector(), &gate.GetOutput(1));
    EXPECT_EQ(gate.HitTestWireTarget(CentreOf(gate.GetOutput(0)), nullptr, dragged, &consumer),
              CDravexIcon::kHitOutput);
    EXPECT_EQ(gate.GetHitConnector(), &gate.GetOutput(0));
    // The same point that hit before gives 0 once the gate itself is passed as the start of the
    // drag, so a gate cannot be wired to itself this way.
    EXPECT_EQ(gate.HitTestWireTarget(CentreOf(gate.GetOutput(1)), nullptr, dragged, &gate), 0)
        << "not the icon the drag started from";
    EXPECT_EQ(gate.HitTestWireTarget({400, 120}, nullptr, dragged, &consumer), 0) << "far right of the gate";

    // Hidden again: one output, drawn plain.
    gate.SetInvertedOutput(false);
    // Hiding removes the second output only; output 0 keeps its place and the picture goes from
    // 12024 back to 10019.
    EXPECT_EQ(gate.GetOutputCount(), 1);
    EXPECT_EQ(gate.GetDisplayTypeId(), 10019);
    EXPECT_EQ(gate.GetOutput(0).GetPosition(), (CPoint{33, 2}));
}

}  // namespace
