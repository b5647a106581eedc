// The execution order of a compiled net: the sample-rate clocks are
// numbered first, each with its own walk, then every other icon after its
// sources; circles are reported and end the walk, and a wire back into a
// clock's alternate-rate input makes no circle.

#include "AllIconKinds.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "SampleRateClockIcon.h"

#include <gtest/gtest.h>

using namespace nettest;

namespace {

std::vector<int> OrdersOf(CNetDoc& doc)
{
    std::vector<int> orders;
    for (const auto& object : doc.GetObjects())
        if (auto* icon = dynamic_cast<CDravexIcon*>(object.get()))
            orders.push_back(icon->GetExecutionOrder());
    return orders;
}

// What the compile does before it writes the net image, by hand over the
// icons; the compile's own ordering (over its table of the icons) must
// number the net and report its circles alike.
void NumberNet(IconNet& net)
{
    CNetDoc& doc = net.Doc();
    doc.ClearCheckErrors();
    doc.OrderIcons();
    const std::vector<int> compiled = OrdersOf(doc);
    const std::vector<std::string> compiledErrors = doc.GetCheckErrors();

    doc.ClearCheckErrors();
    doc.ResetExecutionCounter();
    for (const auto& object : doc.GetObjects())
        if (auto* icon = dynamic_cast<CDravexIcon*>(object.get())) {
            icon->ResetExecutionOrder();
            icon->ClearVisitMark();
        }
    for (const auto& object : doc.GetObjects())
        if (auto* clock = dynamic_cast<CSampleRateClockIcon*>(object.get()))
            clock->StartExecutionOrder();
    for (const auto& object : doc.GetObjects())
        if (auto* icon = dynamic_cast<CDravexIcon*>(object.get()))
            icon->AssignExecutionOrder();
    EXPECT_EQ(OrdersOf(doc), compiled) << "the compile's ordering";
    EXPECT_EQ(doc.GetCheckErrors(), compiledErrors) << "the compile's ordering";
}

bool ReportsACircle(IconNet& net)
{
    const auto& errors = net.Doc().GetCheckErrors();
    return std::find(errors.begin(), errors.end(), CDravexIcon::kCircularDependencyText) != errors.end();
}

TEST(ExecutionOrder, SourcesAreNumberedBeforeTheIconsTheyFeed)
{
    IconNet net{AllIconKinds()};
    // Listed consumers first.
    auto& last = net.Add<CNotIcon>(300, 0);
    auto& gate = net.Add<CAndIcon>(200, 0);
    auto& clock = net.Add<CSampleRateClockIcon>(0, 0);
    auto& enabler = net.Add<COrIcon>(100, 100);
    Wire(clock, 0, gate, 0);
    Wire(enabler, 0, gate, 1);
    Wire(clock, 0, enabler, 0);
    Wire(gate, 0, last, 0);
    Wire(enabler, 0, last, CDravexIcon::kEnableIndex);

    NumberNet(net);
    EXPECT_TRUE(net.Doc().GetCheckErrors().empty());
    EXPECT_EQ(clock.GetExecutionOrder(), 1);
    EXPECT_EQ(enabler.GetExecutionOrder(), 2) << "the enable source comes before the data sources";
    EXPECT_EQ(gate.GetExecutionOrder(), 3);
    EXPECT_EQ(last.GetExecutionOrder(), 4);
}

TEST(ExecutionOrder, ACircleOfGatesIsReported)
{
    IconNet net{AllIconKinds()};
    auto& clock = net.Add<CSampleRateClockIcon>(0, 0);
    auto& a = net.Add<CAndIcon>(100, 0);
    auto& b = net.Add<CXorIcon>(200, 0);
    Wire(clock, 0, a, 0);
    Wire(b, 0, a, 1);
    Wire(a, 0, b, 0);

    NumberNet(net);
    EXPECT_TRUE(ReportsACircle(net));
    EXPECT_EQ(net.Doc().GetCheckErrors().size(), 2u) << "the message and its blank line";
    EXPECT_NE(a.GetExecutionOrder(), -1);
    EXPECT_NE(b.GetExecutionOrder(), -1);
}

TEST(ExecutionOrder, AWireBackIntoAClocksAlternateRateInputIsNoCircle)
{
    IconNet net{AllIconKinds()};
    auto& gate = net.Add<CNotIcon>(100, 0);
    auto& clock = net.Add<CSampleRateClockIcon>(0, 0);
    Wire(clock, 0, gate, 0);
    Wire(gate, 0, clock, 0);

    NumberNet(net);
    EXPECT_TRUE(net.Doc().GetCheckErrors().empty());
    EXPECT_EQ(clock.GetExecutionOrder(), 1);
    EXPECT_EQ(gate.GetExecutionOrder(), 2);
}

TEST(ExecutionOrder, ACircleThroughAClocksEnableInputIsReported)
{
    IconNet net{AllIconKinds()};
    auto& clock = net.Add<CSampleRateClockIcon>(0, 0);
    auto& gate = net.Add<CNotIcon>(100, 0);
    Wire(clock, 0, gate, 0);
    Wire(gate, 0, clock, CDravexIcon::kEnableIndex);

    NumberNet(net);
    EXPECT_TRUE(ReportsACircle(net));
}

struct ClockCircleRow {
    const char* label;
    int clocks;  // each clock enables the next, the last the first
};

class ClockCircle : public testing::TestWithParam<ClockCircleRow> {};

TEST_P(ClockCircle, EndsWithTheCircularDependencyError)
{
    IconNet net{AllIconKinds()};
    std::vector<CSampleRateClockIcon*> clocks;
    for (int i = 0; i < GetParam().clocks; ++i)
        clocks.push_back(&net.Add<CSampleRateClockIcon>(100 * i, 0));
    for (std::size_t i = 0; i < clocks.size(); ++i)
        // Set in the record: a clock cannot hit its own output and enable input at once.
        clocks[(i + 1) % clocks.size()]->GetRecord().enable.sourceId = clocks[i]->GetId();

    NumberNet(net);
    EXPECT_TRUE(ReportsACircle(net));
    for (CSampleRateClockIcon* clock : clocks)
        EXPECT_NE(clock->GetExecutionOrder(), -1);
}

INSTANTIATE_TEST_SUITE_P(Clocks, ClockCircle,
                         testing::Values(ClockCircleRow{"OneClockEnablingItself", 1},
                                         ClockCircleRow{"TwoClocks", 2}, ClockCircleRow{"ThreeClocks", 3}),
                         [](const testing::TestParamInfo<ClockCircleRow>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
