// Wires between real icons over their own net: links made through the
// connectors hit, names passed along wires and on renames, units that
// on/off outputs never pass, wires removed with an output or an icon, and
// the connection check of each kind.

#include "AllIconKinds.h"
#include "GlobalIcon.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "SampleRateClockIcon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace nettest;

namespace {

TEST(IconNetWiring, AWireIsKeptInTheConsumersInputEntry)
{
    IconNet net{AllIconKinds()};
    auto& clock = net.Add<CSampleRateClockIcon>(0, 0);
    auto& gate = net.Add<CAndIcon>(100, 0);
    auto& enabler = net.Add<CNotIcon>(100, 100);
    Wire(clock, 0, gate, 1);
    Wire(enabler, 0, gate, CDravexIcon::kEnableIndex);

    const InputEntry& data = gate.GetRecord().inputs[1];
    EXPECT_EQ(data.sourceId, clock.GetId());
    EXPECT_EQ(data.sourceOutput, 0);
    EXPECT_EQ(data.linkKind, kTriggerLink);
    EXPECT_EQ(gate.GetRecord().enable.sourceId, enabler.GetId());
    EXPECT_EQ(gate.GetRecord().inputs[0].sourceId, 0);

    std::size_t position = 0;
    int index = CDravexIcon::kNoIndex;
    EXPECT_EQ(clock.FindNextConsumer(&clock.GetOutput(0), position, &index), &gate.GetDataInput(1));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(clock.FindNextConsumer(&clock.GetOutput(0), position), nullptr);
    EXPECT_EQ(gate.FindIcon(0, clock.GetId()), &clock);
    EXPECT_EQ(gate.FindIcon(1, CNotIcon::kPaletteTypeId), &enabler);
}

TEST(IconNetWiring, EachIconWiresWithinItsOwnNet)
{
    // Two nets open at once, as the editor's net beside one read back from a logger.
    IconNet first{AllIconKinds()};
    auto& clock = first.Add<CSampleRateClockIcon>(0, 0);
    auto& gate = first.Add<CAndIcon>(100, 0);
    gate.SetName(LoggerText::FromLoggersOwnBytes("Memory"));
    Wire(clock, 0, gate, 0);
    IconNet second{AllIconKinds()};
    auto& other = second.Add<CAndIcon>(100, 0);

    EXPECT_EQ(gate.GetNet(), &first.Doc());
    EXPECT_EQ(gate.FindIcon(0, clock.GetId()), &clock);
    EXPECT_EQ(other.FindIcon(0, clock.GetId()), nullptr) << "an icon of another net";
    std::size_t position = 0;
    EXPECT_EQ(clock.FindNextConsumer(&clock.GetOutput(0), position), &gate.GetDataInput(0));
    clock.SetName(LoggerText::FromLoggersOwnBytes("Boiler"));
    EXPECT_EQ(gate.GetName().Bytes(), "Boiler") << "a rename follows the wires of the older net";

    CAndIcon loose(0, 0);
    EXPECT_EQ(loose.GetNet(), nullptr);
    EXPECT_EQ(loose.FindIcon(0, clock.GetId()), nullptr) << "an icon in no net finds nothing";
}

TEST(IconNetWiring, NamesPassAlongWiresAndFollowRenames)
{
    IconNet net{AllIconKinds()};
    auto& clock = net.Add<CSampleRateClockIcon>(0, 0);
    auto& memory = net.Add<CAndIcon>(100, 0);
    memory.SetName(LoggerText::FromLoggersOwnBytes("Memory"));
    Wire(clock, 0, memory, 0);
    EXPECT_EQ(memory.GetName().Bytes(), "Trigger") << "a placeholder name takes the source's";

    auto& named = net.Add<COrIcon>(200, 0);
    auto& probe = net.Add<CNotIcon>(200, 100);
    auto& later = net.Add<CXorIcon>(200, 200);
    Wire(memory, 0, named, 0);
    Wire(memory, 0, probe, 0);
    Wire(memory, 0, later, 0);
    EXPECT_EQ(named.GetName().Bytes(), "Or") << "a name of its own stays";
    probe.SetName(LoggerText::FromLoggersOwnBytes("PROBE"));
    later.SetName(LoggerText::FromLoggersOwnBytes(""));

    clock.SetName(LoggerText::FromLoggersOwnBytes("Pulse"));
    EXPECT_EQ(memory.GetName().Bytes(), "Pulse") << "named after its source";
    EXPECT_EQ(probe.GetName().Bytes(), "Pulse");
    EXPECT_EQ(later.GetName().Bytes(), "Pulse");
    EXPECT_EQ(named.GetName().Bytes(), "Or");
    EXPECT_EQ(std::string(memory.GetRecord().name.data()), "Pulse");
}

TEST(IconNetWiring, OnOffOutputsPassNoUnits)
{
    IconNet net{AllIconKinds()};
    auto& source = net.Add<CAndIcon>(0, 0);
    std::memcpy(source.GetRecord().outputs[0].units.data(), "degC", 4);
    auto& consumer = net.Add<COrIcon>(100, 0);
    EXPECT_EQ(consumer.GetTextFlags(), 0) << "a placed icon inherits as the base lets it";
    Wire(source, 0, consumer, 0);
    EXPECT_EQ(source.GetUnits(0).Bytes(), "degC");
    EXPECT_EQ(consumer.GetUnits(0).Bytes(), "");
}

TEST(IconNetWiring, RelinkingAnOutputOrRemovingItsIconUnwiresEveryConsumer)
{
    IconNet net{AllIconKinds()};
    auto& source = net.Add<CAndIcon>(0, 0);
    auto& data = net.Add<CNotIcon>(100, 0);
    auto& enabled = net.Add<COrIcon>(100, 100);
    auto& inverted = net.Add<CXorIcon>(100, 200);
    source.SetInvertedOutput(true);

    const auto wireAll = [&] {
        Wire(source, 0, data, 0);
        Wire(source, 0, enabled, CDravexIcon::kEnableIndex);
        Wire(source, 0, enabled, 1);
        Wire(source, 1, inverted, 0);
    };
    wireAll();
    ASSERT_EQ(inverted.GetRecord().inputs[0].sourceOutput, 1);

    source.RelinkOutput(0);
    EXPECT_EQ(data.GetRecord().inputs[0].sourceId, 0);
    EXPECT_EQ(enabled.GetRecord().enable.sourceId, 0);
    EXPECT_EQ(enabled.GetRecord().inputs[1].sourceId, 0);
    EXPECT_EQ(inverted.GetRecord().inputs[0].sourceId, source.GetId()) << "the other output keeps its wire";

    // Hiding the inverted output takes its wires with it.
    source.SetInvertedOutput(false);
    EXPECT_EQ(inverted.GetRecord().inputs[0].sourceId, 0);

    source.SetInvertedOutput(true);
    wireAll();
    const std::uint16_t id = source.GetId();
    net.Delete(source);
    EXPECT_EQ(data.FindIcon(0, id), nullptr);
    EXPECT_EQ(data.GetRecord().inputs[0].sourceId, 0);
    EXPECT_EQ(enabled.GetRecord().enable.sourceId, 0);
    EXPECT_EQ(enabled.GetRecord().inputs[1].sourceId, 0);
    EXPECT_EQ(inverted.GetRecord().inputs[0].sourceId, 0);
}

TEST(IconNetWiring, ClearingAWiredInputOfAGrownGateCompactsItInTheNetImage)
{
    IconNet net{AllIconKinds()};
    auto& gate = net.Add<COrIcon>(200, 0);
    CNotIcon* sources[] = {&net.Add<CNotIcon>(0, 0), &net.Add<CNotIcon>(0, 100), &net.Add<CNotIcon>(0, 200)};
    for (int i = 0; i < 3; ++i)
        Wire(*sources[i], 0, gate, i);
    gate.ClearLink(1);
    ASSERT_EQ(gate.GetRecord().inputs[1].sourceId, 0);
    ASSERT_EQ(gate.GetDataInputCount(), 4);

    const auto image = WriteRecord(gate, false);
    EXPECT_EQ(StoredSources(image, 72), (std::vector<std::uint16_t>{sources[0]->GetId(), sources[2]->GetId()}));
    // The gate itself is compacted, its spare input laid out again.
    EXPECT_EQ(gate.GetRecord().inputs[1].sourceId, sources[2]->GetId());
    EXPECT_EQ(gate.GetDataInputCount(), 3);
    EXPECT_EQ(gate.GetRecord().inputs[2].sourceId, 0);
}

struct NetWiringCheckRow {
    const char* label;
    // Builds the net and answers the icon checked.
    std::function<CDravexIcon&(IconNet&)> build;
    int missing;
    bool whollyUnconnected;
};

class ConnectionCheck : public testing::TestWithParam<NetWiringCheckRow> {};

TEST_P(ConnectionCheck, ReportsWhatIsMissing)
{
    IconNet net{AllIconKinds()};
    CDravexIcon& icon = GetParam().build(net);
    bool whollyUnconnected = !GetParam().whollyUnconnected;
    EXPECT_EQ(icon.CheckConnections(whollyUnconnected), GetParam().missing);
    EXPECT_EQ(whollyUnconnected, GetParam().whollyUnconnected);
}

template <typename Gate>
CDravexIcon& GateWithInputs(IconNet& net, int wired, bool consumed, int output = 0)
{
    auto& gate = net.Add<Gate>(200, 0);
    if (output == 1)
        gate.SetInvertedOutput(true);
    for (int i = 0; i < wired; ++i)
        Wire(net.Add<CNotIcon>(0, 100 * i), 0, gate, i);
    if (consumed)
        Wire(gate, output, net.Add<CNotIcon>(400, 0), 0);
    return gate;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConnectionCheck,
    testing::Values(
        NetWiringCheckRow{"IsolatedAndGate", [](IconNet& n) -> CDravexIcon& { return n.Add<CAndIcon>(0, 0); },
                 CDravexIcon::kIsolated, true},
        NetWiringCheckRow{"AndGateWithOneInput",
                 [](IconNet& n) -> CDravexIcon& { return GateWithInputs<CAndIcon>(n, 1, true); },
                 CDravexIcon::kMissingInputs, false},
        NetWiringCheckRow{"AndGateWithTwoInputsAndNoConsumer",
                 [](IconNet& n) -> CDravexIcon& { return GateWithInputs<CAndIcon>(n, 2, false); },
                 CDravexIcon::kMissingOutput, false},
        NetWiringCheckRow{"AndGateFedByIconsNotInTheNet",
                 [](IconNet& n) -> CDravexIcon& {
                     CDravexIcon& gate = GateWithInputs<CAndIcon>(n, 0, true);
                     gate.GetRecord().inputs[0].sourceId = 9990;
                     gate.GetRecord().inputs[1].sourceId = 9991;
                     return gate;
                 },
                 CDravexIcon::kMissingInputs, false},
        NetWiringCheckRow{"XorGateWithOneInput",
                 [](IconNet& n) -> CDravexIcon& { return GateWithInputs<CXorIcon>(n, 1, true); },
                 CDravexIcon::kMissingInputs, false},
        NetWiringCheckRow{"NotGateWired", [](IconNet& n) -> CDravexIcon& { return GateWithInputs<CNotIcon>(n, 1, true); },
                 0, false},
        NetWiringCheckRow{"OrGateConsumedOnlyFromItsInvertedOutput",
                 [](IconNet& n) -> CDravexIcon& { return GateWithInputs<COrIcon>(n, 2, true, 1); }, 0, false},
        NetWiringCheckRow{"GateWiredOnlyThroughItsEnableInput",
                 [](IconNet& n) -> CDravexIcon& {
                     auto& gate = n.Add<CAndIcon>(200, 0);
                     Wire(n.Add<CNotIcon>(0, 0), 0, gate, CDravexIcon::kEnableIndex);
                     return gate;
                 },
                 CDravexIcon::kMissingInputs | CDravexIcon::kMissingOutput, false},
        NetWiringCheckRow{"IsolatedClock", [](IconNet& n) -> CDravexIcon& { return n.Add<CSampleRateClockIcon>(0, 0); }, 0,
                 true},
        NetWiringCheckRow{"ClockFeedingAGate",
                 [](IconNet& n) -> CDravexIcon& {
                     auto& clock = n.Add<CSampleRateClockIcon>(0, 0);
                     Wire(clock, 0, n.Add<CNotIcon>(100, 0), 0);
                     return clock;
                 },
                 0, false},
        NetWiringCheckRow{"GlobalSettings", [](IconNet& n) -> CDravexIcon& { return n.Add<CGlobalIcon>(0, 0); }, 0, true}),
    [](const testing::TestParamInfo<NetWiringCheckRow>& info) { return std::string(info.param.label); });

}  // namespace
