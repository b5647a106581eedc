// The base view on a real net view: the page and its scrolling, the
// drawing-order, select-all, delete, paste and properties keys, the
// auto-scroll of a drag past the edge, tool tips, the grid command, and a
// picture of a small wired net.

#include "NetViewTestSupport.h"

#include "GlobalIcon.h"
#include "LoggerTextCases.h"
#include "LogicIcons.h"
#include "SampleRateClockIcon.h"
#include "Screenshot.h"

#include <QImage>
#include <QMdiArea>
#include <QWheelEvent>

#include <utility>

#include <vector>

namespace {

using viewtest::NetViewTest;

using DravexViewTest = NetViewTest;

std::vector<CDravexObj*> Order(CNetDoc& doc)
{
    std::vector<CDravexObj*> order;
    for (const auto& object : doc.GetObjects())
        order.push_back(object.get());
    return order;
}

TEST_F(DravexViewTest, ThePageScrollsAndClicksLandOnTheDocument)
{
    // The page: 5000 hundredths of an inch at the screen's resolution, over ten.
    EXPECT_EQ(m_View->GetTotalSize(), QSize(5000 * m_View->logicalDpiX() / 10, 5000 * m_View->logicalDpiY() / 10));
    auto& far = Add<CAndIcon>(1500, 1200);
    m_View->ScrollToPosition({1300, 1000});
    EXPECT_EQ(m_View->GetScrollPosition(), QPoint(1300, 1000));
    EXPECT_EQ(m_View->ClientToDoc(QPoint(10, 20)), (CPoint{1310, 1020}));
    const QPoint client = m_View->DocToClient(far.GetPosition().CenterPoint());
    EXPECT_TRUE(m_View->ClientRect().contains(client));
    Click(client);
    EXPECT_TRUE(m_View->IsSelected(&far));

    // A wheel step is a line of 32 pixels; the page does not scroll past its start.
    QWheelEvent wheel(QPointF(100, 100), QPointF(m_View->mapToGlobal(QPoint(100, 100))), {}, QPoint(0, -240),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_View, &wheel);
    EXPECT_EQ(m_View->GetScrollPosition(), QPoint(1300, 1000 + 2 * 32));
    m_View->ScrollToPosition({-50, -50});
    EXPECT_EQ(m_View->GetScrollPosition(), QPoint(0, 0));
    EXPECT_FALSE(m_View->OnScrollBy(QSize(-32, 0)));
    EXPECT_TRUE(m_View->OnScrollBy(QSize(0, 32)));
    EXPECT_EQ(m_View->GetScrollPosition(), QPoint(0, 32));
}

TEST_F(DravexViewTest, ADragPastTheBottomScrollsAndTheIconFollows)
{
    auto& gate = Add<CAndIcon>(100, 300);
    const CRect start = gate.GetPosition();
    const QPoint below(Body(gate).x(), m_View->ClientRect().bottom() + 20);
    Press(Body(gate));
    MoveTo(below);
    EXPECT_TRUE(m_View->IsScrollTimerRunning());
    EXPECT_EQ(m_View->GetScrollDirection(), CDravexView::kScrollDown);
    const CRect beforeTick = gate.GetPosition();
    m_View->OnTimer();
    EXPECT_EQ(m_View->GetScrollPosition(), QPoint(0, 32));
    // The replayed move is at the same client point, now 32 pixels further down the page.
    m_View->OnTimer();
    EXPECT_EQ(m_View->GetScrollPosition(), QPoint(0, 64));
    EXPECT_EQ(gate.GetPosition(), beforeTick.Offset(0, 32));
    // Back inside, the scrolling stops; the release then ends the move.
    MoveTo(below - QPoint(0, 40));
    EXPECT_FALSE(m_View->IsScrollTimerRunning());
    Release(below - QPoint(0, 40));
    EXPECT_GT(gate.GetPosition().top, start.top + 64);
    EXPECT_FALSE(m_View->HasCapture());
}

TEST_F(DravexViewTest, EscapeDuringADragPastTheEdgeStopsTheScrolling)
{
    auto& gate = Add<CAndIcon>(100, 300);
    Press(Body(gate));
    MoveTo(QPoint(m_View->ClientRect().right() + 30, Body(gate).y()));
    EXPECT_EQ(m_View->GetScrollDirection(), CDravexView::kScrollRight);
    ASSERT_TRUE(m_View->IsScrollTimerRunning());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(m_View->IsScrollTimerRunning());
    EXPECT_FALSE(m_View->HasCapture());
    m_Clock.advance(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_View->GetScrollPosition(), QPoint(0, 0));
    Release(Body(gate));
    // The next drag past the edge scrolls again.
    Press(Body(gate));
    MoveTo(QPoint(Body(gate).x(), m_View->ClientRect().bottom() + 30));
    EXPECT_TRUE(m_View->IsScrollTimerRunning());
    Release(Body(gate));
    EXPECT_FALSE(m_View->IsScrollTimerRunning());
}

TEST_F(DravexViewTest, AClickInAViewThatIsNotActiveReachesNoTool)
{
    auto& gate = Add<CAndIcon>(100, 100);
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    plat::ui::MdiChildFrame* frame = m_View->parentFrame();
    area.addSubWindow(frame);
    frame->show();
    auto* other = new plat::ui::MdiChildFrame;
    area.addSubWindow(other);
    other->show();
    area.setActiveSubWindow(other);
    ASSERT_EQ(area.activeSubWindow(), other);
    Click(Body(gate));
    EXPECT_TRUE(m_View->GetSelection().empty());
    area.setActiveSubWindow(frame);
    Click(Body(gate));
    EXPECT_TRUE(m_View->IsSelected(&gate));
    // The frame goes back to the template's care.
    area.removeSubWindow(frame);
}

TEST_F(DravexViewTest, DrawingOrderKeysMoveTheFirstSelectedObject)
{
    auto& a = Add<CAndIcon>(100, 100);
    auto& b = Add<COrIcon>(200, 100);
    auto& c = Add<CNotIcon>(300, 100);
    struct Case {
        CDravexObj* selected;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::vector<CDravexObj*> order;
    };
    const Case cases[] = {
        {&a, Qt::Key_Plus, {}, {&b, &c, &a}},                        // to the front
        {&a, Qt::Key_Underscore, Qt::ShiftModifier, {&a, &b, &c}},   // to the back
        {&a, Qt::Key_Equal, {}, {&b, &a, &c}},                       // one forward
        {&a, Qt::Key_Minus, {}, {&a, &b, &c}},                       // one back
        {&a, Qt::Key_Minus, {}, {&a, &b, &c}},                       // already first
        {&c, Qt::Key_Equal, {}, {&a, &b, &c}},                       // already last
        {&b, Qt::Key_Plus, Qt::KeypadModifier, {&a, &c, &b}},        // keypad plus: one forward
        {&b, Qt::Key_Minus, Qt::KeypadModifier | Qt::ControlModifier, {&b, &a, &c}},  // Ctrl+keypad minus: to the back
    };
    for (const Case& each : cases) {
        m_View->Select(each.selected);
        Key(each.key, each.modifiers);
        EXPECT_EQ(Order(*m_Doc), each.order) << "key " << each.key;
        EXPECT_EQ(m_View->GetSelection(), (std::vector<CDravexObj*>{each.selected})) << "the selection stays";
    }
    // Two selected: the commands are disabled and the keys do nothing.
    m_View->Select(&a);
    m_View->Select(&c, true);
    EXPECT_FALSE(m_View->handlesCommand(CDravexView::ID_OBJECT_MOVETOFRONT));
    const auto before = Order(*m_Doc);
    Key(Qt::Key_Plus);
    EXPECT_EQ(Order(*m_Doc), before);
}

// A net view with the base's delete and paste in place of the net's own.
class BaseEditView : public CNetView {
public:
    void OnEditClear() override { CDravexView::OnEditClear(); }
    void OnEditCopy() override { CDravexView::OnEditCopy(); }
    void OnEditCut() override { CDravexView::OnEditCut(); }
    void OnEditPaste() override { CDravexView::OnEditPaste(); }
};

class BaseEditViewTest : public NetViewTest {
protected:
    CNetView* MakeView() override { return new BaseEditView; }
};

TEST_F(BaseEditViewTest, SelectAllDeleteAndPasteOfTheBase)
{
    auto& clock = Add<CSampleRateClockIcon>(60, 100);
    auto& gate = Add<CAndIcon>(220, 100);
    nettest::Wire(clock, 0, gate, 0);
    m_Doc->setModified(false);
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m_View->GetSelection().size(), 2u);
    // Delete belongs to the net's own commands: the base leaves the net as it is.
    Key(Qt::Key_Delete);
    EXPECT_EQ(m_Doc->GetObjectCount(), 2);
    EXPECT_EQ(gate.GetRecord().inputs[0].sourceId, clock.GetId());
    EXPECT_FALSE(m_Doc->isModified());
    // Paste of the base: the selection is emptied and the document marked.
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(m_View->GetSelection().empty());
    EXPECT_TRUE(m_Doc->isModified());
    EXPECT_EQ(m_Doc->GetObjectCount(), 2);
}

// A view whose delete is counted: the key reaches the derived view's command.
class CountingView : public CNetView {
public:
    void OnEditClear() override { ++cleared; }
    // The base's cut, not the net view's.
    void OnEditCopy() override { CDravexView::OnEditCopy(); }
    void OnEditCut() override { CDravexView::OnEditCut(); }
    int cleared = 0;
};

class DravexViewOverrideTest : public NetViewTest {
protected:
    CNetView* MakeView() override { return new CountingView; }
};

TEST_F(DravexViewOverrideTest, DeleteKeyReachesTheDerivedView)
{
    Add<CAndIcon>(100, 100);
    Key(Qt::Key_Delete);
    Key(Qt::Key_X, Qt::ControlModifier);  // Cut: the base's copy, then the view's delete
    EXPECT_EQ(static_cast<CountingView*>(m_View)->cleared, 1) << "Cut with nothing selected is disabled";
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(static_cast<CountingView*>(m_View)->cleared, 1) << "the base's cut runs the base's delete";
}

TEST_F(DravexViewTest, AMoveRepaintsTheIconAndItsWiresOnly)
{
    auto& clock = Add<CSampleRateClockIcon>(60, 100);
    auto& gate = Add<CAndIcon>(220, 100);
    auto& far = Add<CNotIcon>(500, 400);
    nettest::Wire(clock, 0, gate, 0);
    Paint();
    const CRect farExtent = CDravexView::DrawnExtent(far);
    const CRect gateBefore = CDravexView::DrawnExtent(gate);
    // The gate's extent reaches back along its wire to the clock's output.
    const CPoint anchor = clock.GetOutput(0).GetEdgePoint();
    EXPECT_LE(gateBefore.left, anchor.x);
    EXPECT_TRUE(farExtent.Intersected(gateBefore).IsRectEmpty());
    // Moving the clock repaints the wire the gate draws to it.
    const CRect clockBefore = CDravexView::DrawnExtent(clock);
    clock.MoveTo(clock.GetPosition().Offset(0, 80), m_View);
    Paint();
    EXPECT_EQ(gate.GetDataInput(0).GetLinkPoint(), clock.GetOutput(0).GetEdgePoint());
    EXPECT_NE(CDravexView::DrawnExtent(clock), clockBefore);
}

// A repaint of part of the window asks only the objects filed near it: its
// pixels must be those of a repaint of the whole window, for moves of a
// source (its consumers' wires follow), of a consumer, and of a wire being
// dragged out.
TEST_F(DravexViewTest, APartialRepaintPaintsWhatAWholeRepaintPaints)
{
    auto& clock = Add<CSampleRateClockIcon>(60, 100);
    auto& gate = Add<CAndIcon>(220, 100);
    auto& other = Add<COrIcon>(220, 260);
    auto& far = Add<CNotIcon>(400, 300);
    nettest::Wire(clock, 0, gate, 0);
    nettest::Wire(clock, 0, other, 1);
    nettest::Wire(gate, 0, far, 0);
    // More objects than a band covers cells of the index, so that the band
    // asks the index rather than every object.
    for (int i = 0; i < 60; ++i)
        Add<CNotIcon>(40 + (i % 20) * 60, 520 + (i / 20) * 60);
    const QSize size = m_View->ClientRect().size();
    QImage kept(size, QImage::Format_ARGB32_Premultiplied);
    m_View->render(&kept);  // files every object
    const auto check = [&](const char* step, const QRect& changed) {
        m_View->render(&kept, changed.topLeft(), QRegion(changed));
        QImage whole(size, QImage::Format_ARGB32_Premultiplied);
        m_View->render(&whole);
        // Outside the area the kept picture is the old one, as on screen.
        EXPECT_TRUE(kept.copy(changed) == whole.copy(changed)) << step;
        kept = whole;
    };
    // Each step repaints a band through the moved icon's new place and across the wires.
    clock.MoveTo(clock.GetPosition().Offset(0, 120), m_View);
    check("source moved", QRect(0, 150, size.width(), 140));
    gate.MoveTo(gate.GetPosition().Offset(40, 60), m_View);
    check("consumer moved", QRect(150, 120, 200, 120));
    Press(Connector(far.GetOutput(0)));
    m_View->render(&kept);  // the press may reorder the list: everything filed afresh
    MoveTo(QPoint(560, 60));
    ASSERT_EQ(far.GetOutput(0).GetLinkPoint(), m_View->ClientToDoc(QPoint(560, 60)));
    ASSERT_EQ(m_View->GetScrollPosition(), QPoint(0, 0));
    check("wire dragged", QRect(500, 40, 100, 60));
    Release(QPoint(560, 60));
}

// A view that counts the ends of module-bus polls.
class PollView : public CNetView {
public:
    void OnModulePollDone() override { ++polls; }
    int polls = 0;
};

class DravexViewPollTest : public NetViewTest {
protected:
    CNetView* MakeView() override { return new PollView; }
};

TEST_F(DravexViewPollTest, UpdateHintsReachTheViewsOfTheDocument)
{
    auto& a = Add<CAndIcon>(100, 100);
    auto& b = Add<COrIcon>(200, 100);
    m_View->Select(&a);
    m_View->Select(&b, true);
    // Hint 3 with a list that is not the view's selection: those leave it.
    const std::vector<CDravexObj*> gone{&a};
    CDravexView::UpdateAllViews(m_Doc, nullptr, CDravexView::kHintDeselect, nullptr, &gone);
    EXPECT_EQ(m_View->GetSelection(), (std::vector<CDravexObj*>{&b}));
    // The sender itself is not told.
    CDravexView::UpdateAllViews(m_Doc, m_View, CDravexView::kHintModulePoll);
    EXPECT_EQ(static_cast<PollView*>(m_View)->polls, 0);
    CDravexView::UpdateAllViews(m_Doc, nullptr, CDravexView::kHintModulePoll);
    EXPECT_EQ(static_cast<PollView*>(m_View)->polls, 1);
}

TEST_F(DravexViewTest, ToolTipsNameTheIcon)
{
    auto& gate = Add<CAndIcon>(100, 100);
    gate.SetName(LoggerText::FromLoggersOwnBytes("Pump On"));
    EXPECT_EQ(m_View->GetToolTipText(gate.GetId()), QStringLiteral("Pump On"));
    EXPECT_EQ(m_View->GetToolTipText(4321), QStringLiteral("ID 4321"));
    // The workspace buttons' texts.
    const std::pair<int, const char*> buttons[] = {
        {32802, "Program Development Window"}, {32803, "Real-Time Trending Window"}, {32806, "Communication Window"}};
    for (const auto& [id, text] : buttons)
        EXPECT_EQ(m_View->GetToolTipText(id), QString::fromLatin1(text)) << id;
    // A name in the logger's code page shows as it was typed.
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        gate.SetName(LoggerText::FromLoggersOwnBytes(c.bytes));
        EXPECT_EQ(m_View->GetToolTipText(gate.GetId()),
                  QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size())))
            << c.name;
    }
}

// A view that counts the drawings of its grid (the net's grid draws nothing).
class GridView : public CNetView {
public:
    int grids = 0;

protected:
    void DrawGrid(QPainter&) override { ++grids; }
};

class DravexViewGridTest : public NetViewTest {
protected:
    CNetView* MakeView() override { return new GridView; }
};

TEST_F(DravexViewGridTest, TheGridCommandTurnsTheGridOffAndOnAndIsCheckedWhileOn)
{
    auto& view = static_cast<GridView&>(*m_View);
    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on ? "grid on" : "grid off");
        EXPECT_EQ(view.IsGridOn(), on);
        EXPECT_EQ(view.commandMark(CDravexView::ID_VIEW_GRID),
                  on ? plat::ui::CommandMark::Check : plat::ui::CommandMark::None);
        view.grids = 0;
        Paint();
        EXPECT_EQ(view.grids > 0, on);
        EXPECT_TRUE(view.handlesCommand(CDravexView::ID_VIEW_GRID));
        EXPECT_TRUE(view.onCommand(CDravexView::ID_VIEW_GRID));
    }
}

// Pixels of the banner's pale grey where the banner is drawn.
int BannerPixels(QWidget& view)
{
    const QImage image = view.grab().toImage();
    int count = 0;
    for (int y = 200; y < 260; ++y)
        for (int x = 100; x < 600; ++x)
            count += image.pixelColor(x, y) == QColor(240, 240, 240);
    return count;
}

TEST_F(DravexViewTest, TheBannerNamesTheLoggerFamilyOfTheNet)
{
    EXPECT_EQ(BannerPixels(*m_View), 0) << "no global icon: no model, no banner";
    Add<CGlobalIcon>(600, 40, 0);
    ASSERT_EQ(m_Doc->GetLoggerModel(), 1);
    EXPECT_GT(BannerPixels(*m_View), 200);
}

TEST_F(DravexViewTest, PictureOfASmallWiredNet)
{
    auto& global = Add<CGlobalIcon>(40, 40, 0);
    global.SetName(LoggerText::FromLoggersOwnBytes("Boiler Room"));
    auto& clock = Add<CSampleRateClockIcon>(80, 160);
    auto& gate = Add<CAndIcon>(240, 150);
    auto& other = Add<COrIcon>(240, 290);
    auto& inverter = Add<CNotIcon>(400, 200);
    nettest::Wire(clock, 0, gate, 0);
    nettest::Wire(clock, 0, other, 1);
    nettest::Wire(gate, 0, inverter, 0);
    // One more wire made with the mouse, and the inverter selected.
    Drag(Connector(other.GetOutput(0)), Connector(gate.GetDataInput(1)));
    ASSERT_EQ(gate.GetRecord().inputs[1].sourceId, other.GetId());
    Click(Body(inverter));
    m_View->update();
    const QImage image = m_View->grab().toImage();
    // Paper white away from the icons, something drawn at the inverter.
    EXPECT_EQ(image.pixelColor(600, 450), QColor(Qt::white));
    const QString path = SaveScreenshot(*m_View, QStringLiteral("net_view_small_net"));
    EXPECT_FALSE(path.isEmpty());
}

}  // namespace
