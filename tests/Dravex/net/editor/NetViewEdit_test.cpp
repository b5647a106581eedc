// Delete, cut, copy and paste in a real net view, driven by its keys and its
// Edit menu commands, and the wires and wire ends selected for deletion.

#include "GlobalIcon.h"
#include "LogicIcons.h"
#include "NetViewTestSupport.h"
#include "SampleRateClockIcon.h"
#include "Screenshot.h"

#include "plat/ui/MessageBox.h"

#include <algorithm>

namespace {

using viewtest::NetViewTest;

// The sources of the data inputs, 0 for an unwired one; at least two.
std::vector<std::uint16_t> Sources(CDravexIcon& icon)
{
    // Walks the select and data inputs by one running index and skips an index without an entry.
    // Trigger and enable links are not looked at.
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < icon.GetSelectInputCount() + icon.GetDataInputCount(); ++i)
        if (const InputEntry* entry = icon.EntryAt(i))
            ids.push_back(entry->sourceId);
    // Pads with 0 so callers may read [0] and [1] on any icon: an inverter fed by gate 3 through
    // its one input gives {3, 0}.
    ids.resize(std::max<std::size_t>(ids.size(), 2));
    return ids;
}

// Tells whether any select or data input is fed by the icon with this id. Ask with a real id: 0
// also matches unwired inputs and the padding from Sources.
bool Names(CDravexIcon& icon, std::uint16_t id)
{
    const std::vector<std::uint16_t> ids = Sources(icon);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Compares addresses without following the pointer, so it can be asked about an icon that has
// already been deleted.
bool Listed(const CNetDoc& doc, const CDravexObj* object)
{
    return std::any_of(doc.GetObjects().begin(), doc.GetObjects().end(),
                       [object](const auto& o) { return o.get() == object; });
}

// clock -> gate input 0, outside -> gate input 1, gate -> inverter.
class NetViewEditTest : public NetViewTest {
protected:
    // Builds the same four icons and three wires for each test, then clears the modified mark and
    // paints, so a test starts from an unchanged net that has been drawn.
    void SetUp() override
    {
        NetViewTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so this check is
        // needed to avoid building on a half-made view.
        if (HasFatalFailure())
            return;
        clock = &Add<CSampleRateClockIcon>(100, 100);
        gate = &Add<CAndIcon>(200, 100);
        outside = &Add<CNotIcon>(100, 250);
        inverter = &Add<CNotIcon>(320, 100);
        nettest::Wire(*clock, 0, *gate, 0);
        nettest::Wire(*outside, 0, *gate, 1);
        nettest::Wire(*gate, 0, *inverter, 0);
        // Cleared after the building is done, so that isModified later tells about the edits of
        // the test itself.
        m_Doc->setModified(false);
        Paint();
    }
    // Selects exactly the given icons by mouse: a plain click starts a new selection and shift
    // clicks add to it. The icon bodies must be visible and not covered by one another.
    void SelectIcons(std::initializer_list<CDravexIcon*> icons)
    {
        bool first = true;
        for (CDravexIcon* icon : icons) {
            Click(Body(*icon), first ? Qt::NoModifier : Qt::ShiftModifier);
            first = false;
        }
        // A failure here returns from this helper only; the calling test goes on.
        ASSERT_EQ(m_View->GetSelection().size(), icons.size());
    }
    void Copy() { Key(Qt::Key_C, Qt::ControlModifier); }
    void Cut() { Key(Qt::Key_X, Qt::ControlModifier); }
    void Paste() { Key(Qt::Key_V, Qt::ControlModifier); }
    // The icons of the selection, in order.
    std::vector<CDravexIcon*> Selected() const
    {
        std::vector<CDravexIcon*> icons;
        // An object that is not an icon would give a null entry, so the result keeps the size and
        // order of the selection.
        for (CDravexObj* object : m_View->GetSelection())
            icons.push_back(dynamic_cast<CDravexIcon*>(object));
        return icons;
    }

    plat::ui::MessageBoxRecorder boxes;
    // The net owns the icons. These pointers must not be followed once a test has deleted or cut
    // the icon they name.
    CDravexIcon* clock = nullptr;
    CDravexIcon* gate = nullptr;
    CDravexIcon* outside = nullptr;
    CDravexIcon* inverter = nullptr;
};


// The parameter picks the way to delete: 0 is the Del key and 1 the Edit menu command. Both must
// have the same result.
class NetViewDeleteTest : public NetViewEditTest, public ::testing::WithParamInterface<int> {};

TEST_P(NetViewDeleteTest, SelectedIconsGoWithTheirWires)
{
    SelectIcons({gate});
    // Read before the deletion, because the icon may not be touched afterwards.
    const std::uint16_t gateId = gate->GetId();
    if (GetParam() == 0)
        Key(Qt::Key_Delete);
    else
        EXPECT_TRUE(m_View->onCommand(CDravexView::ID_EDIT_CLEAR));

    EXPECT_FALSE(Listed(*m_Doc, gate));
    // Four icons less the gate. The inverter stays but must no longer name it, since deleting an
    // icon also clears the inputs it fed.
    EXPECT_EQ(m_Doc->GetObjectCount(), 3);
    EXPECT_FALSE(Names(*inverter, gateId));
    EXPECT_TRUE(m_View->GetSelection().empty());
    EXPECT_TRUE(m_Doc->isModified());
    EXPECT_TRUE(boxes.boxes().empty());
}

// Runs each test of the suite once per value, so the two ways are reported as separate tests.
INSTANTIATE_TEST_SUITE_P(DelKeyAndEditMenu, NetViewDeleteTest, ::testing::Values(0, 1));

TEST_F(NetViewEditTest, PermanentIconsSurviveDeleteAndCutAndAreNotCopied)
{
    CDravexIcon& global = Add<CGlobalIcon>(20, 10);
    ASSERT_FALSE(global.IsDeletable());
    Paint();
    // Mixes an icon that may be deleted with one that may not, to show that the permanent one does
    // not hold back the rest.
    SelectIcons({&global, clock});
    Cut();
    EXPECT_TRUE(Listed(*m_Doc, &global));
    EXPECT_FALSE(Listed(*m_Doc, clock));
    // Two icons were selected, but only the clock was copied.
    EXPECT_EQ(m_View->GetClipboard().GetRecordCount(), 1);

    // The same with the permanent icon alone: Delete then has nothing to remove and says nothing.
    SelectIcons({&global});
    Key(Qt::Key_Delete);
    EXPECT_TRUE(Listed(*m_Doc, &global));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(NetViewEditTest, PastingWithNothingCopiedIsSaidAndChangesNothing)
{
    SelectIcons({gate});
    Paste();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nothing to paste"));
    EXPECT_EQ(m_Doc->GetObjectCount(), 4);
    // The failed paste still lets go of the selected gate, though the net itself is unchanged.
    EXPECT_TRUE(m_View->GetSelection().empty());
    EXPECT_FALSE(m_Doc->isModified());
}

TEST_F(NetViewEditTest, CopyAndPasteMakeNewIconsKeepingOnlyTheirOwnWires)
{
    SelectIcons({clock, gate});
    Copy();
    EXPECT_FALSE(m_Doc->isModified());
    Paste();

    // The four originals and two copies.
    ASSERT_EQ(m_Doc->GetObjectCount(), 6);
    // Paste leaves the new icons selected, in the order of the originals, which is how the test
    // gets hold of them.
    const std::vector<CDravexIcon*> pasted = Selected();
    ASSERT_EQ(pasted.size(), 2u);
    CDravexIcon* newClock = pasted[0];
    CDravexIcon* newGate = pasted[1];
    ASSERT_TRUE(dynamic_cast<CSampleRateClockIcon*>(newClock) && dynamic_cast<CAndIcon*>(newGate));
    // Copies are placed 20 right and 20 down: the clock at (100, 100) gives (120, 120), and the
    // gate at (200, 100) gives (220, 120).
    EXPECT_EQ(newClock->GetPosition().TopLeft(), (CPoint{120, 120}));
    EXPECT_EQ(newGate->GetPosition().TopLeft(), (CPoint{220, 120}));
    for (CDravexIcon* icon : {clock, gate, outside, inverter}) {
        // Fresh ids are what keep the copies' wires apart from the originals', because a wire is
        // just the id of its source.
        EXPECT_NE(newClock->GetId(), icon->GetId());
        EXPECT_NE(newGate->GetId(), icon->GetId());
    }
    // The wire inside the copy is kept; the one from outside it is dropped.
    EXPECT_EQ(Sources(*newGate)[0], newClock->GetId());
    // Input 1 was fed by the inverter left out of the copy, so it comes back as 0, even though
    // that icon is still in the net.
    EXPECT_EQ(Sources(*newGate)[1], 0);
    EXPECT_FALSE(Names(*newGate, outside->GetId()));
    EXPECT_FALSE(Names(*newGate, clock->GetId()));
    // The originals keep theirs.
    EXPECT_EQ(Sources(*gate)[0], clock->GetId());
    EXPECT_EQ(Sources(*gate)[1], outside->GetId());
    EXPECT_TRUE(m_Doc->isModified());
    // Drawn with the pasted pair dragged clear of the originals.
    Drag(Body(*newClock), Body(*newClock) + QPoint(200, 200));
    Paint();
    Paint();
    EXPECT_FALSE(SaveScreenshot(*m_View, QStringLiteral("NetViewEdit_paste")).isEmpty());

    // Twice: a second set of its own at the same place.
    Paste();
    ASSERT_EQ(m_Doc->GetObjectCount(), 8);
    const std::vector<CDravexIcon*> again = Selected();
    ASSERT_EQ(again.size(), 2u);
    // The place is reckoned from the copied icons and not from the last paste, so it is (120, 120)
    // again although the first pair was dragged away.
    EXPECT_EQ(again[0]->GetPosition().TopLeft(), (CPoint{120, 120}));
    EXPECT_NE(again[0]->GetId(), newClock->GetId());
    EXPECT_NE(again[1]->GetId(), newGate->GetId());
    // Each pasted set is wired within itself: the second gate to the second clock, while the first
    // gate keeps the first clock.
    EXPECT_EQ(Sources(*again[1])[0], again[0]->GetId());
    EXPECT_EQ(Sources(*newGate)[0], newClock->GetId());

}

TEST_F(NetViewEditTest, CutRemovesAndPasteBringsBack)
{
    SelectIcons({clock, gate});
    Cut();
    EXPECT_FALSE(Listed(*m_Doc, clock));
    EXPECT_FALSE(Listed(*m_Doc, gate));
    EXPECT_EQ(m_Doc->GetObjectCount(), 2);
    // The inverter was not cut, but its source was, so its input is cleared.
    EXPECT_EQ(Sources(*inverter)[0], 0);
    // Cleared so that the mark at the end is the paste's own and not left over from the cut.
    m_Doc->setModified(false);

    Paste();
    ASSERT_EQ(m_Doc->GetObjectCount(), 4);
    const std::vector<CDravexIcon*> pasted = Selected();
    ASSERT_EQ(pasted.size(), 2u);
    // The shift of 20 applies after a cut too, although the original place is free.
    EXPECT_EQ(pasted[0]->GetPosition().TopLeft(), (CPoint{120, 120}));
    EXPECT_EQ(Sources(*pasted[1])[0], pasted[0]->GetId());
    // Pasting after a cut is not an undo: the wire from the icon left behind is not made again.
    EXPECT_FALSE(Names(*pasted[1], outside->GetId()));
    EXPECT_TRUE(m_Doc->isModified());
}

TEST_F(NetViewEditTest, NothingCopiedIsSaidOnPaste)
{
    // Here nothing is selected either, so the message depends on the empty clipboard and not on
    // the selection.
    Paste();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nothing to paste"));
    EXPECT_EQ(m_Doc->GetObjectCount(), 4);
    EXPECT_FALSE(m_Doc->isModified());
}

TEST_F(NetViewEditTest, DeletingASelectedWireEndUnlinksJustThatInput)
{
    // The end of the wire coming from outside. The gate is not deleted in this test, so the
    // pointer stays good to the end.
    CInput* end = gate->InputAt(1);
    ASSERT_NE(end, nullptr);
    Click(Connector(*end));
    ASSERT_EQ(m_View->GetConnectorSelection(), std::vector<CConnector*>{end});
    EXPECT_TRUE(end->IsHighlighted());

    Key(Qt::Key_Delete);
    EXPECT_EQ(m_Doc->GetObjectCount(), 4);
    EXPECT_FALSE(Names(*gate, outside->GetId()));
    // The gate's other input and the wire on its output must come through untouched.
    EXPECT_EQ(Sources(*gate)[0], clock->GetId());
    EXPECT_TRUE(Names(*inverter, gate->GetId()));
    EXPECT_FALSE(end->IsHighlighted());
    EXPECT_TRUE(m_View->GetConnectorSelection().empty());
    EXPECT_TRUE(m_Doc->isModified());
}

TEST_F(NetViewEditTest, AWireEndClickedAsOnAScreenIsDeletedWithTheKey)
{
    // A real mouse: it moves onto the end, clicks and moves on before the key.
    CInput* end = gate->InputAt(1);
    ASSERT_NE(end, nullptr);
    const QPoint at = Connector(*end);
    // Comes in from (18, 12) off the end in four moves, the last one exactly on it, with no button
    // held, so this is hovering and not a drag.
    for (int step = 3; step >= 0; --step)
        Mouse(QEvent::MouseMove, at + QPoint(step * 6, step * 4), Qt::NoButton, Qt::NoModifier);
    Click(at);
    // Moves off again to (60, 40) away. Mere movement must not drop the selection that Delete
    // needs.
    for (int step = 1; step <= 4; ++step)
        Mouse(QEvent::MouseMove, at + QPoint(step * 15, step * 10), Qt::NoButton, Qt::NoModifier);
    Paint();
    ASSERT_EQ(m_View->GetConnectorSelection(), std::vector<CConnector*>{end});

    Key(Qt::Key_Delete);
    EXPECT_FALSE(Names(*gate, outside->GetId()));
    EXPECT_EQ(Sources(*gate)[0], clock->GetId());
    EXPECT_TRUE(m_View->GetConnectorSelection().empty());
    EXPECT_TRUE(m_Doc->isModified());
}

// Halfway along an input's wire (a straight one).
CPoint WireMiddle(const CInput& input)
{
    // The mean of the two end points: ends at (320, 110) and (240, 110) give (280, 110). A wire
    // with bends need not pass through that point.
    const CPoint from = input.GetEdgePoint();
    const CPoint to = input.GetLinkPoint();
    return {(from.x + to.x) / 2, (from.y + to.y) / 2};
}

// A press on a wire itself selects that wire alone, drawn highlighted;
// Delete removes it and no other wire of its output. A press beside a wire
// is a press on paper; a press on the output's end still takes every wire
// of that output.
TEST_F(NetViewEditTest, APressOnAWireSelectsThatWireAloneForDelete)
{
    // A second inverter on the same output, since telling one wire from its sibling takes two
    // wires from one source.
    CDravexIcon& second = Add<CNotIcon>(320, 250);
    nettest::Wire(*gate, 0, second, 0);
    Paint();
    CInput* toInverter = inverter->InputAt(0);
    CInput* toSecond = second.InputAt(0);
    ASSERT_NE(toInverter, nullptr);
    ASSERT_NE(toSecond, nullptr);
    // A link point left at (0, 0) would put the middle somewhere off the wire, and the clicks
    // below would test nothing.
    ASSERT_NE(toInverter->GetLinkPoint(), (CPoint{0, 0}));
    ASSERT_NE(toSecond->GetLinkPoint(), (CPoint{0, 0}));

    // Selects an icon first, to show that pressing a wire lets go of selected icons as well.
    SelectIcons({clock});
    Click(At(WireMiddle(*toInverter)));
    // The selected wire is represented by its input, which has one source at most, and so names
    // this wire alone.
    EXPECT_EQ(m_View->GetConnectorSelection(), std::vector<CConnector*>{toInverter});
    EXPECT_TRUE(toInverter->IsHighlighted());
    EXPECT_FALSE(toSecond->IsHighlighted());
    EXPECT_TRUE(m_View->GetSelection().empty());
    EXPECT_EQ(m_Doc->GetObjectCount(), 5);
    EXPECT_FALSE(SaveScreenshot(*m_View, QStringLiteral("NetViewEdit_wire_selected")).isEmpty());

    Key(Qt::Key_Delete);
    // The link is cleared at the inverter's input; the sibling wire from the same output stays.
    EXPECT_FALSE(Names(*inverter, gate->GetId()));
    EXPECT_TRUE(Names(second, gate->GetId()));
    EXPECT_EQ(Sources(*gate)[0], clock->GetId());
    EXPECT_EQ(Sources(*gate)[1], outside->GetId());
    EXPECT_EQ(m_Doc->GetObjectCount(), 5);
    EXPECT_TRUE(m_View->GetConnectorSelection().empty());
    EXPECT_TRUE(m_Doc->isModified());

    // Within reach of the other wire it is taken; farther off is paper.
    Paint();
    // An offset of 2 down still takes the wire and one of 12 misses it. A change to the reach has
    // to stay between the two.
    Click(At(WireMiddle(*toSecond) + CPoint{0, 2}));
    EXPECT_EQ(m_View->GetConnectorSelection(), std::vector<CConnector*>{toSecond});
    Click(At(WireMiddle(*toSecond) + CPoint{0, 12}));
    EXPECT_TRUE(m_View->GetConnectorSelection().empty());
    EXPECT_FALSE(toSecond->IsHighlighted());
    EXPECT_TRUE(Names(second, gate->GetId()));

    // With shift a wire joins the wire ends selected.
    Click(At(WireMiddle(*toSecond)));
    Click(At(WireMiddle(*gate->InputAt(0))), Qt::ShiftModifier);
    // The selection keeps the order of the clicks.
    EXPECT_EQ(m_View->GetConnectorSelection(), (std::vector<CConnector*>{toSecond, gate->InputAt(0)}));

    // The output's end: every wire from it.
    m_Doc->setModified(false);
    // The inverter's wire was deleted above and is made again, so the output has two wires to
    // lose.
    nettest::Wire(*gate, 0, *inverter, 0);
    Paint();
    Click(Connector(gate->GetOutput(0)));
    // Here the selection holds the output itself, as a single entry, and not the inputs it feeds.
    // Delete has to look up those inputs.
    ASSERT_EQ(m_View->GetConnectorSelection(), std::vector<CConnector*>{&gate->GetOutput(0)});
    Key(Qt::Key_Delete);
    EXPECT_FALSE(Names(*inverter, gate->GetId()));
    EXPECT_FALSE(Names(second, gate->GetId()));
    EXPECT_TRUE(m_Doc->isModified());
}

// The parameter picks the way to let go: 0 is Esc and 1 a click on empty paper.
class NetViewWireEndTest : public NetViewEditTest, public ::testing::WithParamInterface<int> {};

TEST_P(NetViewWireEndTest, EscOrAClickElsewhereLetsGoOfTheWireEnds)
{
    CInput* end = gate->InputAt(1);
    ASSERT_NE(end, nullptr);
    Click(Connector(*end));
    ASSERT_TRUE(end->IsHighlighted());
    if (GetParam() == 0)
        Key(Qt::Key_Escape);
    else
        Click(At({500, 400}));
    EXPECT_FALSE(end->IsHighlighted());
    EXPECT_TRUE(m_View->GetConnectorSelection().empty());

    // A Delete with nothing selected changes nothing.
    m_Doc->setModified(false);
    // Shows that the selection is really gone and not just drawn so: an end still remembered would
    // be unlinked by this key.
    Key(Qt::Key_Delete);
    EXPECT_EQ(Sources(*gate)[1], outside->GetId());
    EXPECT_EQ(m_Doc->GetObjectCount(), 4);
    EXPECT_FALSE(m_Doc->isModified());
}

INSTANTIATE_TEST_SUITE_P(EscAndClick, NetViewWireEndTest, ::testing::Values(0, 1));

TEST_F(NetViewEditTest, AWireEndWhoseIconWasDeletedIsForgotten)
{
    // This end belongs to the icon about to be removed, so it must not be followed after that
    // point.
    CInput* end = inverter->InputAt(0);
    ASSERT_NE(end, nullptr);
    Click(Connector(*end));
    ASSERT_EQ(m_View->GetConnectorSelection().size(), 1u);
    // The icon leaves the net by another way than this view's Delete.
    m_Doc->RemoveObject(inverter)->Remove();
    // The view has to drop the end when the icon goes, or its selection would keep a pointer to a
    // connector that is no longer in the net.
    EXPECT_TRUE(m_View->GetConnectorSelection().empty());
    Key(Qt::Key_Delete);
    // The key finds nothing selected, and the gate's own wires stay.
    EXPECT_EQ(Sources(*gate)[1], outside->GetId());
}

}  // namespace
