// Drawn objects: handles, hit tests with the edges inside, intersection by
// shape, moves that change nothing, and the picture element's own rules.

#include "DravexCtrl.h"
#include "DravexDoc.h"

#include <gtest/gtest.h>

namespace {

// A drawn object of a chosen shape and flags.
class Shape : public CDravexObj {
public:
    // The base constructor takes the rectangle alone, so the shape and the flag are set afterwards
    // through its members.
    Shape(const CRect& r, int shape, bool resizable = true) : CDravexObj(r)
    {
        m_Shape = shape;
        m_Resizable = resizable;
    }
};

// Handle 1 is the centre; 2 to 9 run clockwise from the top left corner. The count is still 8, as
// it leaves the centre out.
TEST(DravexObj, HandlesAroundTheRectangleAndOfALine)
{
    const Shape box({10, 20, 31, 41}, CDravexObj::kShapeRectangle);
    EXPECT_EQ(box.GetHandleCount(), 8);
    // Odd sizes show the rounding: the width is 21, so the middle is 10 + 21 / 2 = 20, and
    // likewise 20 + 10 = 30 downwards.
    const CPoint expected[] = {{20, 30}, {10, 20}, {20, 20}, {31, 20}, {31, 30}, {31, 41}, {20, 41}, {10, 41}, {10, 30}};
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(box.GetHandle(n), expected[n - 1]) << n;
    // Number 0, which is no handle, gives the top left corner.
    EXPECT_EQ(box.GetHandle(0), (CPoint{10, 20}));

    const Shape line({0, 0, 50, 10}, CDravexObj::kShapeLine);
    EXPECT_EQ(line.GetHandleCount(), 2);
    for (int n = 3; n <= 9; ++n)
        EXPECT_EQ(line.GetHandle(n), (CPoint{50, 10})) << "handle " << n << " of a line is its end";
}

TEST(DravexObj, HitTestCountsTheEdgesInside)
{
    // Points on the right and bottom edges count as hits, unlike the usual rectangle test that
    // leaves them out; one unit beyond an edge misses.
    const Shape box({10, 10, 42, 42}, CDravexObj::kShapeRectangle);
    EXPECT_EQ(box.HitTest({42, 42}, nullptr), 1);
    EXPECT_EQ(box.HitTest({10, 10}, nullptr), 1);
    EXPECT_EQ(box.HitTest({43, 20}, nullptr), 0);
    EXPECT_EQ(box.HitTest({20, 9}, nullptr), 0);
}

TEST(DravexObj, IntersectionFollowsTheShape)
{
    // A probe of one unit in the middle of the 10 by 10 rectangles, so the different results below
    // come from the shape and not from the position.
    const CRect probe{5, 5, 6, 6};
    EXPECT_TRUE(Shape({0, 0, 10, 10}, CDravexObj::kShapeRectangle).Intersects(probe));
    EXPECT_FALSE(Shape({0, 0, 10, 10}, 0).Intersects(probe));
    EXPECT_FALSE(Shape({0, 0, 10, 10}, 3).Intersects(probe));
    EXPECT_TRUE(Shape({10, 10, 0, 0}, 7).Intersects(probe)) << "a region is normalised";
    // A line is hit along its length, not in the corners of its rectangle.
    const Shape line({0, 0, 100, 100}, CDravexObj::kShapeLine);
    // The line runs along the diagonal through (50, 50). The second probe, at (90, 5), lies within
    // the bounding rectangle but far from that diagonal.
    EXPECT_TRUE(line.Intersects({50, 50, 51, 51}));
    EXPECT_FALSE(line.Intersects({90, 5, 91, 6}));
}

TEST(DravexObj, MoveToTheSamePlaceLeavesTheDocumentUnmodified)
{
    CDravexDoc doc;
    doc.AddObject(std::make_unique<Shape>(CRect{0, 0, 10, 10}, CDravexObj::kShapeRectangle));
    // The document owns the object; this plain pointer is good for as long as the document keeps
    // it.
    CDravexObj* object = doc.GetObjects().front().get();
    EXPECT_EQ(object->GetDocument(), &doc);
    object->MoveTo({0, 0, 10, 10}, nullptr);
    // This holds only if AddObject leaves the flag clear too, so the change seen below comes from
    // the second move.
    EXPECT_FALSE(doc.isModified());
    object->MoveTo({5, 5, 15, 15}, nullptr);
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(object->GetPosition(), (CRect{5, 5, 15, 15}));
}

TEST(DravexObj, MoveHandleMovesTheEdgesOfThatHandle)
{
    struct Case {
        int handle;
        CRect expected;
    };
    // A corner handle moves two edges and a side handle one: handle 4 takes the top to 5 and the
    // right to 50, handle 5 the right alone. Rectangles are not normalised here: handle 9 moves
    // the left edge to 50, past the right edge at 30.
    const Case cases[] = {
        {4, {0, 5, 50, 40}}, {5, {0, 0, 50, 40}},  {6, {0, 0, 50, 5}},  {7, {0, 0, 30, 5}},
        {8, {50, 0, 30, 5}}, {9, {50, 0, 30, 40}}, {3, {0, 5, 30, 40}}, {2, {50, 5, 30, 40}},
    };
    for (const Case& c : cases) {
        // A new box for each case, so that the moves do not add up.
        Shape box({0, 0, 30, 40}, CDravexObj::kShapeRectangle);
        box.MoveHandleTo(c.handle, {50, 5}, nullptr);
        EXPECT_EQ(box.GetPosition(), c.expected) << "handle " << c.handle;
    }
}

TEST(DravexCtrl, AnElementIsARectangleWithItsHomeAndCursors)
{
    CDravexCtrl button(0, 1, true, 0, 368, 2, {180, 310, 212, 342});
    EXPECT_EQ(button.GetShape(), CDravexObj::kShapeRectangle);
    EXPECT_TRUE(button.IsMovable());
    EXPECT_FALSE(button.IsResizable());
    EXPECT_FALSE(button.IsDeletable());
    EXPECT_EQ(button.GetHandleCursor(0), ObjCursor::Arrow);
    EXPECT_EQ(button.GetHandleCursor(1), ObjCursor::Move);

    const CDravexCtrl target(0, 0, false, 1, 186, 1, {89, 80, 348, 424});
    EXPECT_EQ(target.GetHandleCursor(1), ObjCursor::Arrow) << "a fixed drop target keeps the arrow";
    EXPECT_EQ(target.GetStyle(), 1);

    // Carried by its centre; right and bottom stay where they were.
    button.MoveHandleTo(6, {300, 300}, nullptr);
    // The element is 32 by 32, so centring it on (300, 300) puts its left and top at 300 - 16 =
    // 284. The right edge is still 212, less than 284, so the two are swapped; the bottom stays
    // 342. Unlike the plain shape above, the result is normalised.
    EXPECT_EQ(button.GetPosition(), (CRect{212, 284, 284, 342}));
    button.RestorePosition(nullptr);
    EXPECT_EQ(button.GetPosition(), (CRect{180, 310, 212, 342}));

    // Setting the alternative bitmap does not show it; it has to be enabled as well.
    button.SetAltBitmap(463);
    EXPECT_EQ(button.GetShownBitmap(), 368);
    button.SetAltBitmapEnabled(true);
    EXPECT_EQ(button.GetShownBitmap(), 463);
}

TEST(DravexDoc, ObjectAtFindsTheTopmostAndDeleteKeepsWhatIsNotDeletable)
{
    CDravexDoc doc;
    doc.AddObject(std::make_unique<Shape>(CRect{0, 0, 100, 100}, CDravexObj::kShapeRectangle));
    doc.AddObject(std::make_unique<CDravexCtrl>(0, 0, false, 0, 1, 1, CRect{10, 10, 20, 20}));
    // Both objects contain (15, 15), and the one added last wins. At (50, 50) just the first is
    // left.
    EXPECT_EQ(doc.ObjectAt({15, 15}), doc.GetObjects()[1].get());
    EXPECT_EQ(doc.ObjectAt({50, 50}), doc.GetObjects()[0].get());
    EXPECT_EQ(doc.ObjectAt({150, 150}), nullptr);

    // With false the shape goes and the element stays, becoming the first in the list; with true
    // the element goes as well.
    doc.DeleteObjects(false);
    ASSERT_EQ(doc.GetObjectCount(), 1);
    EXPECT_NE(dynamic_cast<CDravexCtrl*>(doc.GetObjects()[0].get()), nullptr) << "an element is not deletable";
    doc.DeleteObjects(true);
    EXPECT_EQ(doc.GetObjectCount(), 0);
    EXPECT_EQ(doc.RemoveObject(nullptr), nullptr);
}

}  // namespace
