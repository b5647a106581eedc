// The selection and wire tools driven by mouse events on a real net view:
// selecting, the rubber band, moving with the wires following, wires made
// from either end, and the wires the tools refuse; the commands that make a
// tool current and mark the current one.

#include "NetViewTestSupport.h"

#include "LogicIcons.h"
#include "SampleRateClockIcon.h"
#include "SelectTool.h"
#include "WireTool.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using viewtest::NetViewTest;

// Each icon's id with the sources of its inputs, by id: the net's wiring as
// a value (a press reorders the icons).
std::vector<std::vector<std::uint16_t>> Wiring(CNetDoc& doc)
{
    std::vector<std::vector<std::uint16_t>> wiring;
    for (const auto& object : doc.GetObjects()) {
        auto* icon = dynamic_cast<CDravexIcon*>(object.get());
        if (!icon)
            continue;
        std::vector<std::uint16_t> sources{icon->GetId()};
        icon->ForEachSource([&](std::uint16_t source) { sources.push_back(source); });
        wiring.push_back(sources);
    }
    std::sort(wiring.begin(), wiring.end());
    return wiring;
}

using EditToolTest = NetViewTest;

TEST_F(EditToolTest, ClickSelectsOneIconShiftAddsAndPaperEmpties)
{
    auto& a = Add<CAndIcon>(100, 100);
    auto& b = Add<COrIcon>(250, 100);
    Click(Body(a));
    EXPECT_EQ(m_View->GetSelection(), (std::vector<CDravexObj*>{&a}));
    Click(Body(b), Qt::ShiftModifier);
    EXPECT_EQ(m_View->GetSelection(), (std::vector<CDravexObj*>{&a, &b}));
    // Only Shift adds: Ctrl is a plain click.
    Click(Body(a), Qt::ControlModifier);
    EXPECT_EQ(m_View->GetSelection(), (std::vector<CDravexObj*>{&a}));
    EXPECT_EQ(m_Doc->GetObjects().back().get(), &a) << "a pressed icon comes to the front";
    Click(At({500, 400}), Qt::ShiftModifier);
    EXPECT_EQ(m_View->GetSelection().size(), 1u) << "Shift on paper keeps the selection";
    Click(At({500, 400}));
    EXPECT_TRUE(m_View->GetSelection().empty());
    EXPECT_EQ(CEditTool::CurrentId(), CEditTool::kSelectionTool);
}

TEST_F(EditToolTest, RubberBandAddsEveryIconItMeets)
{
    auto& a = Add<CAndIcon>(100, 100);
    auto& b = Add<COrIcon>(200, 100);
    auto& far = Add<CNotIcon>(400, 300);
    Click(Body(far));
    // From paper above-left of a to the middle of b, Shift keeping far.
    Drag(At({60, 60}), Body(b), Qt::ShiftModifier);
    const auto& selection = m_View->GetSelection();
    ASSERT_EQ(selection.size(), 3u);
    EXPECT_EQ(selection[0], &far);
    EXPECT_EQ(selection[1], &a);
    EXPECT_EQ(selection[2], &b);
    EXPECT_TRUE(m_View->GetFocusRect().isEmpty()) << "the band is gone after the release";
    // Without Shift the press on paper empties the selection first.
    Drag(At({380, 280}), At({600, 450}));
    EXPECT_EQ(m_View->GetSelection(), (std::vector<CDravexObj*>{&far}));
}

TEST_F(EditToolTest, DragMovesTheIconAndItsWiresFollow)
{
    auto& clock = Add<CSampleRateClockIcon>(60, 100);
    auto& gate = Add<CAndIcon>(200, 100);
    auto& inverter = Add<CNotIcon>(340, 100);
    nettest::Wire(clock, 0, gate, 0);
    nettest::Wire(gate, 0, inverter, 0);
    Paint();
    const CRect before = gate.GetPosition();
    Drag(Body(gate), Body(gate) + QPoint(40, 60));
    EXPECT_EQ(gate.GetPosition(), before.Offset(40, 60));
    EXPECT_TRUE(m_Doc->isModified());
    EXPECT_FALSE(m_View->IsSelected(&gate)) << "the icon under a moved release leaves the selection";
    Paint();
    // Both wires end at the connectors where they are now.
    EXPECT_EQ(gate.GetDataInput(0).GetLinkPoint(), clock.GetOutput(0).GetEdgePoint());
    EXPECT_EQ(inverter.GetDataInput(0).GetLinkPoint(), gate.GetOutput(0).GetEdgePoint());
    EXPECT_EQ(gate.GetRecord().inputs[0].sourceId, clock.GetId());
}

TEST_F(EditToolTest, PlainPressDragsOneIconShiftPressDragsTheSelection)
{
    auto& a = Add<CAndIcon>(100, 100);
    auto& b = Add<COrIcon>(250, 100);
    const CRect aAt = a.GetPosition();
    const CRect bAt = b.GetPosition();
    Click(Body(a));
    Click(Body(b), Qt::ShiftModifier);
    Drag(Body(a), Body(a) + QPoint(0, 100));
    EXPECT_EQ(a.GetPosition(), aAt.Offset(0, 100));
    EXPECT_EQ(b.GetPosition(), bAt) << "without Shift the pressed icon is selected alone";

    // The moved icon left the selection at the release: select both again.
    Click(Body(a), Qt::ShiftModifier);
    Click(Body(b), Qt::ShiftModifier);
    ASSERT_EQ(m_View->GetSelection().size(), 2u);
    Drag(Body(b), Body(b) + QPoint(30, 20), Qt::ShiftModifier);
    EXPECT_EQ(a.GetPosition(), aAt.Offset(30, 120));
    EXPECT_EQ(b.GetPosition(), bAt.Offset(30, 20));
}

TEST_F(EditToolTest, WireFromAnOutputLinksTheConsumerInput)
{
    auto& clock = Add<CSampleRateClockIcon>(60, 100);
    auto& gate = Add<CAndIcon>(220, 160);
    Drag(Connector(clock.GetOutput(0)), Connector(gate.GetDataInput(1)));
    EXPECT_EQ(gate.GetRecord().inputs[1].sourceId, clock.GetId());
    EXPECT_EQ(gate.GetRecord().inputs[0].sourceId, 0);
    EXPECT_TRUE(m_Doc->isModified());
    EXPECT_EQ(CEditTool::CurrentId(), CEditTool::kSelectionTool);
    EXPECT_EQ(clock.GetOutput(0).GetLinkPoint(), (CPoint{0, 0})) << "no dragged wire is left drawn";
    EXPECT_EQ(CWireTool::Instance().GetSourceIcon(), nullptr);
    Paint();
    EXPECT_EQ(gate.GetDataInput(1).GetLinkPoint(), clock.GetOutput(0).GetEdgePoint());
}

TEST_F(EditToolTest, WireFromAnInputToAnOutputLinksTheOutputAsSource)
{
    auto& gate = Add<CAndIcon>(100, 100);
    auto& inverter = Add<CNotIcon>(300, 200);
    // Started on the inverter's input, which is not selected.
    Drag(Connector(inverter.GetDataInput(0)), Connector(gate.GetOutput(0)));
    EXPECT_EQ(inverter.GetRecord().inputs[0].sourceId, gate.GetId());
    EXPECT_EQ(gate.GetRecord().inputs[0].sourceId, 0);
}

TEST_F(EditToolTest, RefusedWiresLeaveTheNetAsItWas)
{
    auto& clock = Add<CSampleRateClockIcon>(60, 100);
    auto& gate = Add<CAndIcon>(220, 100);
    auto& other = Add<COrIcon>(220, 300);
    nettest::Wire(clock, 0, gate, 0);
    Paint();
    const auto wiring = Wiring(*m_Doc);
    struct Case {
        const char* what;
        QPoint from;
        QPoint to;
    };
    const Case cases[] = {
        {"output to an input of the same icon", Connector(gate.GetOutput(0)), Connector(gate.GetDataInput(1))},
        // (An input dropped on an icon with one output takes that output:
        // the icons' own hit test.)
        {"output to an output", Connector(other.GetOutput(0)), Connector(gate.GetOutput(0))},
        {"output to paper", Connector(other.GetOutput(0)), At({500, 450})},
    };
    for (const Case& c : cases) {
        Drag(c.from, c.to);
        EXPECT_EQ(Wiring(*m_Doc), wiring) << c.what;
        EXPECT_EQ(CEditTool::CurrentId(), CEditTool::kSelectionTool) << c.what;
        EXPECT_EQ(other.GetOutput(0).GetLinkPoint(), (CPoint{0, 0})) << c.what;
        EXPECT_EQ(gate.GetOutput(0).GetLinkPoint(), (CPoint{0, 0})) << c.what;
    }
    // A press and release on a connector without a move makes no wire.
    Click(Connector(other.GetOutput(0)));
    EXPECT_EQ(Wiring(*m_Doc), wiring);
}

TEST_F(EditToolTest, SignalTypesDecideWhichWiresAreMade)
{
    // Bit 1 a data signal, 2 a trigger, 4 adaptive, 8 unresolved (ignored).
    struct Case {
        std::uint32_t output;
        std::uint32_t input;
        bool linked;
    } const cases[] = {
        {1, 1, true}, {2, 2, true}, {1, 1 | 8, true}, {4, 1, true}, {4, 2, true}, {1, 4, true},
        {2, 4, true}, {1, 2, false}, {2, 1, false}, {4, 8, false}, {8, 4, false},
    };
    int row = 0;
    for (const Case& c : cases) {
        auto& clock = Add<CSampleRateClockIcon>(60, 40 + row * 40);
        auto& gate = Add<CAndIcon>(300, 40 + row * 40);
        ++row;
        clock.GetOutput(0).SetInputSignalType(c.output);
        gate.GetDataInput(1).SetInputSignalType(c.input);
        Drag(Connector(clock.GetOutput(0)), Connector(gate.GetDataInput(1)));
        EXPECT_EQ(gate.GetRecord().inputs[1].sourceId == clock.GetId(), c.linked)
            << "output type " << c.output << ", input type " << c.input;
        // Out of the way of the next row's drag.
        m_Doc->DeleteObjects(true);
    }
}

TEST_F(EditToolTest, AWireOntoAWiredInputReplacesItsSource)
{
    auto& first = Add<CSampleRateClockIcon>(60, 100);
    auto& second = Add<CSampleRateClockIcon>(60, 250);
    auto& gate = Add<CAndIcon>(250, 150);
    nettest::Wire(first, 0, gate, 0);
    Drag(Connector(second.GetOutput(0)), Connector(gate.GetDataInput(0)));
    EXPECT_EQ(gate.GetRecord().inputs[0].sourceId, second.GetId());
}

TEST_F(EditToolTest, EscapeDuringAWireLeavesNoWireBehind)
{
    auto& clock = Add<CSampleRateClockIcon>(60, 100);
    auto& gate = Add<CAndIcon>(250, 150);
    const auto wiring = Wiring(*m_Doc);
    Press(Connector(clock.GetOutput(0)));
    MoveTo(At({200, 200}));
    EXPECT_EQ(CEditTool::CurrentId(), CEditTool::kWireTool);
    EXPECT_EQ(clock.GetOutput(0).GetLinkPoint(), (CPoint{200, 200}));
    Key(Qt::Key_Escape);
    EXPECT_EQ(CEditTool::CurrentId(), CEditTool::kSelectionTool);
    EXPECT_EQ(clock.GetOutput(0).GetLinkPoint(), (CPoint{0, 0}));
    EXPECT_FALSE(m_View->HasCapture());
    Release(Connector(gate.GetDataInput(0)));
    EXPECT_EQ(Wiring(*m_Doc), wiring);
}

// A gate that counts how often its properties are opened.
class CountingGate : public CAndIcon {
public:
    using CAndIcon::CAndIcon;
    void OnOpen(IObjectView*) override { ++opened; }
    void EditProperties() override { ++edited; }
    int opened = 0;
    int edited = 0;
};

TEST_F(EditToolTest, DoubleClickOpensTheOnlySelectedIcon)
{
    auto& gate = Add<CountingGate>(100, 100);
    auto& other = Add<CountingGate>(300, 100);
    DoubleClick(Body(gate));
    EXPECT_EQ(gate.opened, 1);
    EXPECT_EQ(other.opened, 0);

    // Shift keeps a double click to the selection: the icon becomes the only one selected.
    Click(Body(other), Qt::ShiftModifier);
    DoubleClick(Body(gate), Qt::ShiftModifier);
    EXPECT_EQ(gate.opened, 1);
    EXPECT_EQ(m_View->GetSelection(), (std::vector<CDravexObj*>{&gate}));

    // Alt+Enter: the properties of the only selected icon.
    Key(Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(gate.edited, 1);
    Click(Body(other), Qt::ShiftModifier);
    Key(Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(gate.edited + other.edited, 1) << "two selected: Properties does nothing";
}

TEST_F(EditToolTest, ToolsAreProgramWideAndFoundById)
{
    for (int id : {CEditTool::kSelectionTool, CEditTool::kWireTool, CEditTool::kWireTool2})
        ASSERT_NE(CEditTool::FindTool(id), nullptr) << id;
    EXPECT_EQ(CEditTool::FindTool(CEditTool::kWireTool2)->GetToolId(), CEditTool::kWireTool2);
    EXPECT_EQ(CEditTool::FindTool(7), nullptr);
    EXPECT_TRUE(m_View->onCommand(CDravexView::ID_DRAW_LINE));
    EXPECT_EQ(CEditTool::CurrentId(), CEditTool::kWireTool);
    // A wire press on nothing gives the mouse back to the selection tool.
    Click(At({500, 400}));
    EXPECT_EQ(CEditTool::CurrentId(), CEditTool::kSelectionTool);
}

TEST_F(EditToolTest, ToolCommandsMakeTheirToolCurrentWhoseCommandAloneHasTheRoundMark)
{
    struct Row {
        int before;
        int command;
        int after;
    };
    const Row rows[] = {
        {CEditTool::kSelectionTool, CDravexView::ID_DRAW_LINE, CEditTool::kWireTool},
        {CEditTool::kWireTool, CDravexView::ID_DRAW_LINE, CEditTool::kWireTool},
        {CEditTool::kWireTool, CDravexView::ID_DRAW_SELECT, CEditTool::kSelectionTool},
        {CEditTool::kSelectionTool, CDravexView::ID_DRAW_SELECT, CEditTool::kSelectionTool},
        // The second wire command does nothing, but is marked while its tool is current.
        {CEditTool::kWireTool, CDravexView::ID_DRAW_LINE2, CEditTool::kWireTool},
        {CEditTool::kWireTool2, CDravexView::ID_DRAW_LINE2, CEditTool::kWireTool2},
        {CEditTool::kWireTool2, CDravexView::ID_DRAW_SELECT, CEditTool::kSelectionTool},
        // The communications window's picture tool: no command is marked.
        {CEditTool::kPictureTool, CDravexView::ID_DRAW_LINE2, CEditTool::kPictureTool},
    };
    const std::pair<int, int> commandTools[] = {{CDravexView::ID_DRAW_SELECT, CEditTool::kSelectionTool},
                                                {CDravexView::ID_DRAW_LINE, CEditTool::kWireTool},
                                                {CDravexView::ID_DRAW_LINE2, CEditTool::kWireTool2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "command " << row.command << " with tool " << row.before);
        CEditTool::SetCurrent(row.before);
        EXPECT_TRUE(m_View->handlesCommand(row.command));
        EXPECT_TRUE(m_View->onCommand(row.command));
        EXPECT_EQ(CEditTool::CurrentId(), row.after);
        for (const auto& [command, tool] : commandTools)
            EXPECT_EQ(m_View->commandMark(command),
                      tool == row.after ? plat::ui::CommandMark::Radio : plat::ui::CommandMark::None)
                << command;
    }
}

}  // namespace
