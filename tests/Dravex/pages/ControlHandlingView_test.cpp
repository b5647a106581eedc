// The page view against the real libTSControls.so on the offscreen
// platform: controls added from palette positions and drops, selected,
// moved inside the page, resized by their handles (square controls stay
// square), deleted by key, and the lock; the probe-point warning of the
// first update; a screenshot of a page with a selected control.

#include "BackgroundImageDialog.h"
#include "ControlHandlingDoc.h"
#include "ControlHandlingFrm.h"
#include "ControlPaletteBar.h"
#include "PageSizeDialog.h"
#include "TrackDoc.h"
#include "TrackView.h"
#include "WebPageSecurityDialog.h"

#include "ControlLibrary.h"
#include "Cp1252.h"
#include "FrameMessages.h"
#include "LedPage.h"
#include "PageFile.h"
#include "ProbePointList.h"
#include "RecentFiles.h"
#include "Screenshot.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"

#include "plat/Clock.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DocTemplate.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Holds a place and a size as the library gives them, while a TrackerRect holds the four sides. A
// comparison between the two has to add: right is x + width, bottom is y + height.
struct Rect {
    int x, y, width, height;
    bool operator==(const Rect&) const = default;
};

// gtest finds this through the argument's namespace, so it has to stay in the same one as Rect;
// without it a failed comparison would print the raw bytes.
void PrintTo(const Rect& r, std::ostream* out)
{
    *out << "(" << r.x << ", " << r.y << ") " << r.width << " x " << r.height;
}

// Runs a trending page in a real frame: MakePage builds the document, frame and view through a
// template, and the helpers send Qt events to the page widget and read the outcome back from the
// library. A test that needs other services calls DropPage and then MakePage with them.
class PageViewTest : public ShellTestFolders {
protected:
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        // Loaded before MakePage, whose document is handed the library as soon as it is made.
        ASSERT_EQ(library.Load(), 0);
        MakePage();
    }
    void TearDown() override
    {
        // The view is asked for the page key, so the controls are released before DropPage deletes
        // it. view is null when SetUp stopped early or the page was dropped.
        if (view)
            library.ReleaseWindowControls(view->GetPageKey());
        library.DetachAllWindows();
        DropPage();
        ShellTestFolders::TearDown();
    }
    // The frame is the window system's: the view (with the timer of a live
    // view's comms window, on this test's clock) goes with it.
    void DropPage()
    {
        // Deleting the frame deletes the view with it, so view is cleared at once. doc is not
        // cleared here: it may be used again only after MakePage has set it to the next page's
        // document.
        if (view)
            delete view->parentFrame();
        view = nullptr;
        tmpl.reset();
    }

    void MakePage(PageServices services = {})
    {
        // The template is given three factories, for the document, the frame and the view. They
        // are kept in the template and outlive this call, so services is captured by value.
        tmpl = std::make_unique<plat::ui::DocTemplate>(
            131, QStringLiteral("\nDravTrack\nDravTrack Document"),
            [this, services] {
                auto doc = std::make_unique<CTrackDoc>(services);
                doc->SetControlLibrary(&library);
                return doc;
            },
            [] { return new CControlHandlingFrm(CControlLibrary::kLibraryFile); }, [] { return new CTrackView; });
        // The empty path asks for a new page. The casts to CTrackDoc and CTrackView hold because
        // the factories above make just these classes.
        doc = static_cast<CTrackDoc*>(tmpl->openDocumentFile(QString(), nullptr, false));
        ASSERT_NE(doc, nullptr);
        view = static_cast<CTrackView*>(doc->firstView());
        // Takes the place of a real popup, which would wait for a user. It notes the text of the
        // first item, or an empty one for a menu without items, and answers popupChoice, where 0
        // chooses nothing.
        view->SetPopupRunner([this](QMenu& menu, QPoint) {
            popups.push_back(menu.actions().value(0) ? menu.actions().value(0)->text() : QString());
            return popupChoice;
        });
        // Shown and settled before a test sends events, so that the page widget has its layout and
        // childAt finds the controls' windows.
        view->parentFrame()->resize(900, 700);
        view->parentFrame()->show();
        settle();
    }

    // Lets the events that wait in the queue run. Messages posted to the view arrive only here, so
    // a test calls it before it looks at their effect.
    void settle() { QCoreApplication::processEvents(); }
    QWidget* page() const { return view->GetPageWidget(); }

    int ControlCount()
    {
        int count = 0;
        library.GetNumberOfWindowControls(view->GetPageKey(), &count);
        return count;
    }
    // The result is all zeros when the library sets nothing, for example for an index that does
    // not exist.
    Rect ControlRect(int index)
    {
        Rect r{};
        library.GetWindowControlLocationAndSize(view->GetPageKey(), index, &r.x, &r.y, &r.width, &r.height);
        return r;
    }
    int ControlType(int index)
    {
        int type = 0;
        library.GetWindowControlType(view->GetPageKey(), index, &type);
        return type;
    }

    // Mouse events as the window system sends them, each a millisecond later.
    void mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Qt gives the buttons that are down after the event: none after a release, the pressed
        // one for a press, and for a move whatever was pressed before. Without the last a move
        // would not look like a drag.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                      : type == QEvent::MouseMove       ? m_Held
                                                                        : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, modifiers);
        // Each event gets a later time than the one before. This is Qt's own time stamp, apart
        // from the test clock that later() moves on.
        e.setTimestamp(++m_Time);
        QApplication::sendEvent(target, &e);
        if (type == QEvent::MouseButtonPress)
            m_Held = button;
        else if (type == QEvent::MouseButtonRelease)
            m_Held = Qt::NoButton;
        settle();
    }
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton) { mouse(page(), QEvent::MouseButtonPress, at, button); }
    // A move changes no button, so NoButton goes in; the one held down is filled in by mouse().
    void moveTo(QPoint at) { mouse(page(), QEvent::MouseMove, at, Qt::NoButton); }
    void release(QPoint at) { mouse(page(), QEvent::MouseButtonRelease, at); }
    // Only the release is sent, which is where the view acts on its keys.
    void keyUp(int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent e(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(page(), &e);
        settle();
    }
    // Past the double-click time, so that the next press is a single one.
    void later() { clock.advance(QApplication::doubleClickInterval() + 1); }

    // The order of these members counts. The application is there before anything that needs Qt,
    // the clock before the ScopedClock that refers to it, and the library before the template, so
    // it is destroyed after it.
    QApplication& app = shellTestApp();
    plat::ManualClock clock;
    plat::ScopedClock scoped{clock};
    plat::ui::MessageBoxRecorder boxes;
    CControlLibrary library;
    std::unique_ptr<plat::ui::DocTemplate> tmpl;
    // Both are only borrowed: the view belongs to its frame, which DropPage deletes, and neither
    // is deleted through these pointers.
    CTrackDoc* doc = nullptr;
    CTrackView* view = nullptr;
    QStringList popups;
    int popupChoice = 0;

private:
    std::uint64_t m_Time = 1000;
    Qt::MouseButtons m_Held;
};

// Rejects the modal dialog that opens next, counting it: looks each time
// the event loop turns (the dialog's own loop included) until there is one.
void RejectNextModal(int& opened)
{
    // On the heap, because it must go on after this function has returned: the dialog opens later
    // and runs its own event loop, in which the timer still fires. Arm it right before a step that
    // opens a dialog, since until then it keeps looking and holds a reference to the caller's
    // counter.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [&opened, timer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        ++opened;
        // Stopped before the dialog is closed, so one call closes one dialog only. deleteLater is
        // used because the timer is still inside its own signal.
        timer->stop();
        timer->deleteLater();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    timer->start();
}

TEST_F(PageViewTest, PalettePositionsAddTheirControlsAtTheirOwnPlaces)
{
    // answer is what AddControl returns, 0 for a control that was added. For the other rows type,
    // x and y are not looked at.
    struct Row {
        int index;
        int answer;
        int type;
        int x, y;
    };
    // Positions run from 0 to 22, so 23 and -1 are the first ones outside on either side and add
    // nothing. Position and type are different numbers: position 7 is type 1, position 22 is type
    // 29.
    const Row rows[] = {{0, 0, 3, 100, 175}, {7, 0, 1, 300, 250}, {22, 0, 29, 300, 475}, {23, 1, 0, 0, 0},
                        {-1, 1, 0, 0, 0}};
    // Counts the controls that went in, so the newest has index added - 1, even after a refused
    // row.
    int added = 0;
    for (const Row& row : rows) {
        EXPECT_EQ(view->AddControl(row.index, nullptr), row.answer) << row.index;
        if (row.answer != 0) {
            EXPECT_EQ(ControlCount(), added) << row.index << " adds nothing";
            continue;
        }
        ++added;
        ASSERT_EQ(ControlCount(), added);
        EXPECT_EQ(ControlType(added - 1), row.type) << row.index;
        const Rect r = ControlRect(added - 1);
        EXPECT_EQ(QPoint(r.x, r.y), QPoint(row.x, row.y)) << row.index;
        EXPECT_EQ(doc->GetSelectedIndex(), added - 1) << "the new control is selected";
    }
    EXPECT_EQ(static_cast<int>(doc->GetTrackers().size()), 3);
    EXPECT_TRUE(doc->isModified());
    EXPECT_NE(doc->GetPageText().find("<ControlType>29</ControlType>"), std::string::npos);

    // Posted by the palette's double click.
    plat::postMessage(view->handle(), WM_PAGE_ADD_CONTROL, 0, 13);
    settle();
    ASSERT_EQ(ControlCount(), 4);
    EXPECT_EQ(ControlType(3), 12) << "a motor";

    // The library is given back afterwards, so the document is whole again when the test ends.
    doc->SetControlLibrary(nullptr);
    EXPECT_EQ(view->AddControl(0, nullptr), 2) << "without a library";
    doc->SetControlLibrary(&library);
}

TEST_F(PageViewTest, APaletteDropAddsTheControlWhereItFalls)
{
    QMimeData data;
    int position = -1;
    // The drag data is a temporary, but it lives until the end of the full expression, long enough
    // for the read.
    ASSERT_TRUE(ReadControlDrop(MakeControlDragData(7).get(), position));
    EXPECT_EQ(position, 7);
    // Position 23 is one past the last, written as the text the palette's drag data carries.
    data.setData(QStringLiteral("application/x-dravex-page-control"), "23");
    EXPECT_FALSE(ReadControlDrop(&data, position)) << "no control at 23";

    // Has to outlive both events, which only point at it.
    const std::unique_ptr<QMimeData> drag = MakeControlDragData(0);
    // As on a display, the page first has to accept the drag; the drop follows at the same point.
    QDragEnterEvent enter(QPointF(240, 130).toPoint(), Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(240, 130), Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    settle();
    ASSERT_EQ(ControlCount(), 1);
    EXPECT_EQ(ControlType(0), 3) << "a thermometer";
    const Rect r = ControlRect(0);
    // The control's top left corner lands on the point of the drop, not on the position's own
    // place on the page, which is (100, 175) for position 0.
    EXPECT_EQ(QPoint(r.x, r.y), QPoint(240, 130));
}

// A page of as many controls as a page may hold takes no more from the
// palette: saved, the page would be refused by every reader of pages.
TEST_F(PageViewTest, APageOfAsManyControlsAsAPageMayHoldTakesNoMore)
{
    // LedPageFile gives a whole page with its checksum, so the bound is reached without a thousand
    // calls from here.
    const std::string full = pagetests::LedPageFile(kMaxPageControls);
    ASSERT_TRUE(view->LoadPageText(full));
    ASSERT_EQ(ControlCount(), static_cast<int>(kMaxPageControls));
    ASSERT_TRUE(boxes.boxes().empty());
    doc->setModified(false);
    const std::string text = doc->GetPageText();

    const std::string refused =
        "This page holds 1000 controls, the most a page may hold. The control is not added.";
    // Three positions far apart, so the refusal is seen not to depend on the kind of control.
    for (int index : {0, 17, 22}) {
        SCOPED_TRACE(index);
        boxes.clear();
        EXPECT_EQ(view->AddControl(index, nullptr), CControlHandlingView::kPageFull);
        EXPECT_EQ(ControlCount(), static_cast<int>(kMaxPageControls));
        EXPECT_EQ(doc->GetTrackers().size(), kMaxPageControls);
        EXPECT_FALSE(doc->isModified());
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print two pages of 1000 controls
        // when they differ.
        EXPECT_TRUE(doc->GetPageText() == text) << "the page text as it was";
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text.toStdString(), refused);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Page Too Large"));
        EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Warning);
    }

    // One control fewer, and the page takes one again.
    boxes.clear();
    // Selects the last control and deletes it by key, which leaves 999. The next one added is then
    // the 1000th, at index 999, and goes in without a box.
    doc->SetSelectedIndex(static_cast<int>(kMaxPageControls) - 1);
    keyUp(Qt::Key_Delete, Qt::NoModifier);
    ASSERT_EQ(ControlCount(), static_cast<int>(kMaxPageControls) - 1);
    EXPECT_EQ(view->AddControl(7, nullptr), 0);
    EXPECT_EQ(ControlCount(), static_cast<int>(kMaxPageControls));
    EXPECT_EQ(ControlType(static_cast<int>(kMaxPageControls) - 1), 1) << "an angular gauge";
    EXPECT_TRUE(boxes.boxes().empty());
}

// A trending page of more controls than a page may hold (come past the
// palette) is refused by its document, in one box that says why: the save
// adds none of its own, and asks for no file to save the page in.
TEST_F(PageViewTest, APageOfMoreControlsThanAPageMayHoldIsRefusedInOneBox)
{
    plat::ui::FileDialogRecorder files;
    const std::string full = pagetests::LedPageFile(kMaxPageControls);
    ASSERT_TRUE(view->LoadPageText(full));
    int added = -1;
    // Goes to the library directly, since the view's own AddControl refuses to pass the bound.
    ASSERT_EQ(library.AddControlToWindow(view->GetPageKey(), CControlHandlingDoc::kPaletteTypes[0], 10, 10, &added), 0);
    ASSERT_EQ(ControlCount(), static_cast<int>(kMaxPageControls) + 1);
    const std::string folder = m_root + "/pages/";
    std::filesystem::create_directories(folder);
    const std::string former = "the page saved before";
    std::ofstream(folder + "Trend.xml", std::ios::binary) << former;
    // Gives the document a file of its own, so that a plain save has somewhere to write and the
    // former text there would be lost if it did.
    doc->setPathName(QString::fromStdString(folder + "Trend.xml"));

    for (const bool saveAs : {false, true}) {
        SCOPED_TRACE(saveAs ? "Save As" : "Save");
        boxes.clear();
        // An answer is ready in case a file is asked for. The save would then go to Other.xml, and
        // the checks after the loop would notice both the request and the file.
        files.scriptAnswer({QString::fromStdString(folder + "Other.xml")});
        EXPECT_FALSE(view->SavePage(saveAs));
        EXPECT_EQ(boxes.boxes().size(), 1u);
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes()[0].title.toStdString(), "Page Too Large");
        EXPECT_EQ(boxes.boxes()[0].text.toStdString(),
                  "This page holds more than 1000 controls, the most a page may hold. It is not saved.");
    }
    EXPECT_TRUE(files.requests().empty()) << "no file asked for a page that cannot be saved";
    std::ifstream in(folder + "Trend.xml", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), former);
    EXPECT_FALSE(std::filesystem::exists(folder + "Other.xml"));
}

TEST_F(PageViewTest, AControlMovedPastThePageEdgeStopsOnIt)
{
    doc->SetPageSize(640, 480);
    // Tells the view of the new size, as the document was changed without it.
    view->onUpdate(nullptr);
    ASSERT_EQ(view->AddControl(0, nullptr), 0);
    const Rect before = ControlRect(0);
    doc->setModified(false);

    // Pressed on the control's own window: the view sees it once.
    QWidget* control = page()->childAt(before.x + 10, before.y + 10);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control, page());
    // (10, 10) in the control's own window is (before.x + 10, before.y + 10) on the page. The move
    // to (before.x + 50, before.y + 20) therefore shifts the control by 40 and 10.
    mouse(control, QEvent::MouseButtonPress, QPoint(10, 10));
    EXPECT_TRUE(view->IsDragging());
    EXPECT_EQ(doc->GetSelectedIndex(), 0);
    moveTo(QPoint(before.x + 50, before.y + 20));
    EXPECT_EQ(ControlRect(0), (Rect{before.x + 40, before.y + 10, before.width, before.height}));
    // Far outside to the right: x stops where the right side meets the page edge at 640, while y
    // keeps the 10 it has already moved.
    moveTo(QPoint(5000, before.y + 20));
    release(QPoint(5000, before.y + 20));
    EXPECT_FALSE(view->IsDragging());

    const Rect after = ControlRect(0);
    EXPECT_EQ(after.x + after.width, 640) << "its right side on the page edge";
    EXPECT_EQ(after.y, before.y + 10);
    // The frame holds sides and not sizes, so its third value is the page edge itself.
    EXPECT_EQ(doc->GetTrackers()[0].m_rect, (TrackerRect{after.x, after.y, 640, after.y + after.height}));
    EXPECT_TRUE(doc->isModified()) << "a move changes the page";
    EXPECT_NE(doc->GetPageText().find("<X>" + std::to_string(after.x) + "</X>"), std::string::npos);
}

TEST_F(PageViewTest, HandlesResizeAControlAndASquareOneStaysSquare)
{
    // A valve: symmetric.
    ASSERT_EQ(view->AddControl(11, nullptr), 0);
    // Set in the library alone, so the frames are brought up to date before a handle is looked
    // for.
    ASSERT_EQ(library.SetWindowControlLocationAndSize(view->GetPageKey(), 0, 100, 100, 50, 50), 0);
    doc->UpdateTrackersFromControls();
    const TrackerRect before = doc->GetTrackers()[0].m_rect;
    ASSERT_EQ(doc->GetTrackers()[0].m_nHandleSize, 6);
    doc->setModified(false);

    // The bottom-right handle, dragged so that the frame would be 50 wider
    // and 10 taller: 100 by 60 and more.
    const TrackerRect handle = doc->GetTrackers()[0].GetHandleRect(CRectTracker::hitBottomRight);
    // Two points inside the handle, so the press takes the handle and not the control's body or
    // the empty page.
    const QPoint grip(handle.left + 2, handle.top + 2);
    press(grip);
    EXPECT_TRUE(view->IsDragging());
    moveTo(grip + QPoint(50, 10));
    release(grip + QPoint(50, 10));
    EXPECT_FALSE(view->IsDragging());
    // The frame grows from 50 by 50 by the 50 of the width in both directions: 100 by 100,
    // although the cursor went down by only 10.
    const TrackerRect after = doc->GetTrackers()[0].m_rect;
    EXPECT_EQ(after, (TrackerRect{before.left, before.top, before.right + 50, before.bottom + 50}))
        << "the height follows the width";
    const Rect control = ControlRect(0);
    EXPECT_EQ(control.width, control.height);
    EXPECT_EQ(control.width, 100);
    EXPECT_TRUE(doc->isModified());

    // No smaller than 16 by 16 (short of turning over).
    later();
    const TrackerRect corner = doc->GetTrackers()[0].GetHandleRect(CRectTracker::hitBottomRight);
    press(QPoint(corner.left + 2, corner.top + 2));
    // From corner.left + 2 to corner.left - 95 is 97 to the left, and as much upwards. That would
    // leave 100 - 97 = 3, still on the same side of the opposite corner, so the frame is held at
    // 16 by 16.
    moveTo(QPoint(corner.left - 95, corner.top - 95));
    release(QPoint(corner.left - 95, corner.top - 95));
    EXPECT_EQ(doc->GetTrackers()[0].m_rect, (TrackerRect{before.left, before.top, before.left + 16, before.top + 16}));
}

TEST(RectTrackerHandles, FollowTheCursorAndKeepTheMinimumSize)
{
    // The rectangle is given by its sides, so this one is 100 wide and 50 high. The rows below
    // count from these numbers.
    CRectTracker tracker({100, 100, 200, 150}, CRectTracker::solidLine | CRectTracker::resizeOutside);
    tracker.m_nHandleSize = 6;
    tracker.m_sizeMinX = 16;
    tracker.m_sizeMinY = 16;
    // dx and dy are how far the cursor has moved from the press; invert tells whether a side may
    // be dragged past the opposite one.
    struct Row {
        CRectTracker::TrackerHit hit;
        int dx, dy;
        bool invert;
        TrackerRect expected;
    };
    // A corner takes both distances, a side only its own. Right by -95 would leave a width of 5,
    // so it stops at 116; left by 95 stops at 184, 16 short of the right side. Right by -150 goes
    // past the left side: with invert it ends at 50, turned over and 50 wide, without it the side
    // stops at 116.
    const Row rows[] = {
        {CRectTracker::hitBottomRight, 20, 10, true, {100, 100, 220, 160}},
        {CRectTracker::hitTopLeft, -5, 30, true, {95, 130, 200, 150}},
        {CRectTracker::hitRight, 0, 40, true, {100, 100, 200, 150}},
        {CRectTracker::hitBottom, 30, 5, true, {100, 100, 200, 155}},
        {CRectTracker::hitRight, -95, 0, false, {100, 100, 116, 150}},
        {CRectTracker::hitRight, -95, 0, true, {100, 100, 116, 150}},
        {CRectTracker::hitRight, -150, 0, true, {100, 100, 50, 150}},
        {CRectTracker::hitRight, -150, 0, false, {100, 100, 116, 150}},
        {CRectTracker::hitLeft, 95, 0, false, {184, 100, 200, 150}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(tracker.TrackHandle(row.hit, row.dx, row.dy, row.invert), row.expected)
            << row.hit << " by " << row.dx << ", " << row.dy;
}

TEST_F(PageViewTest, AControlThatCannotBeResizedKeepsItsSize)
{
    // A text label.
    ASSERT_EQ(view->AddControl(15, nullptr), 0);
    const Rect before = ControlRect(0);
    CRectTracker* tracker = doc->GetTracker(0);
    EXPECT_EQ(tracker->m_nStyle, 4u) << "a hatched border without handles";
    // Asks for the new size directly, since this control has no handles to drag. A rectangle of
    // 300 by 90 is offered and the call answers 0, yet place and size stay as they were.
    EXPECT_EQ(doc->TrackControl(0, {before.x, before.y, before.x + 300, before.y + 90}, 0, 0, 1000, 1000), 0);
    EXPECT_EQ(ControlRect(0), before);
}

TEST_F(PageViewTest, ALockedViewSelectsNothingButADoublePressStillOpensTheSelectedProperties)
{
    // The gauge has index 0, the thermometer index 1 and the selection. The presses go to the
    // gauge, so a selection that followed them would show as 0.
    ASSERT_EQ(view->AddControl(7, nullptr), 0);
    ASSERT_EQ(view->AddControl(0, nullptr), 0);
    ASSERT_EQ(doc->GetSelectedIndex(), 1);
    view->SetLocked(true);
    EXPECT_EQ(doc->GetTrackers()[0].m_nHandleSize, 0);

    const Rect gauge = ControlRect(0);
    press(QPoint(gauge.x + 20, gauge.y + 20));
    release(QPoint(gauge.x + 20, gauge.y + 20));
    EXPECT_EQ(doc->GetSelectedIndex(), 1) << "a single press selects nothing";
    EXPECT_FALSE(view->IsDragging());
    press(QPoint(gauge.x + 20, gauge.y + 20), Qt::RightButton);
    EXPECT_TRUE(popups.isEmpty()) << "no popup";

    int opened = 0;
    // Has to be armed first: the press below returns only once the dialog it opens is closed, and
    // the timer is what closes it.
    RejectNextModal(opened);
    // The test clock has stood still since the first left press, so this one counts as its second
    // even after the release and the right press in between.
    press(QPoint(gauge.x + 20, gauge.y + 20));
    EXPECT_EQ(opened, 1) << "the second press within the double-click time";
    release(QPoint(gauge.x + 20, gauge.y + 20));
    EXPECT_EQ(doc->GetSelectedIndex(), 1);
}

TEST_F(PageViewTest, ASecondPressOpensThePropertiesInsteadOfAMove)
{
    ASSERT_EQ(view->AddControl(7, nullptr), 0);
    const Rect gauge = ControlRect(0);
    const QPoint inside(gauge.x + 30, gauge.y + 30);
    later();
    press(inside);
    release(inside);
    int opened = 0;
    RejectNextModal(opened);
    // One millisecond short of the interval is still a double press; later() goes one past it. The
    // two together hold the limit from both sides.
    clock.advance(QApplication::doubleClickInterval() - 1);
    press(inside);
    EXPECT_EQ(opened, 1);
    // The second press ends in the dialog and must leave no drag behind, or the control would
    // follow the cursor once the dialog is closed.
    EXPECT_FALSE(view->IsDragging());
    release(inside);

    // The popup's one item opens them too.
    later();
    // What the popup runner answers from now on. The same counter is used again, so the dialog
    // from the menu makes it 2.
    popupChoice = CControlHandlingView::ID_POPUP_PROPERTIES;
    RejectNextModal(opened);
    press(inside, Qt::RightButton);
    EXPECT_EQ(popups, QStringList{QStringLiteral("&Properties")});
    EXPECT_EQ(opened, 2);
}

TEST_F(PageViewTest, ADoubleClickOnAControlOpensItsProperties)
{
    // What a display sends for two quick presses: press, release, double
    // click, release; on the control's own window, which passes them up.
    ASSERT_EQ(view->AddControl(7, nullptr), 0);
    ASSERT_EQ(view->AddControl(0, nullptr), 0);
    const Rect gauge = ControlRect(0);
    const QPoint inside(gauge.x + 30, gauge.y + 30);
    // The control's own window, not the page: the events have to travel from the child up to the
    // view, which needs the point mapped back to the page.
    QWidget* control = page()->childAt(inside);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control, page());
    const QPoint there = control->mapFrom(page(), inside);
    later();
    int opened = 0;
    // Armed before the first press, so that a dialog opened too early, by a single press, would be
    // counted by the check before the double click.
    RejectNextModal(opened);
    mouse(control, QEvent::MouseButtonPress, there);
    mouse(control, QEvent::MouseButtonRelease, there);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(doc->GetSelectedIndex(), 0);
    // Qt sends this in place of the second press, so the view cannot rely on counting presses
    // alone.
    mouse(control, QEvent::MouseButtonDblClick, there);
    EXPECT_EQ(opened, 1);
    mouse(control, QEvent::MouseButtonRelease, there);
    EXPECT_FALSE(view->IsDragging());
    EXPECT_EQ(ControlRect(0), gauge) << "not moved";

    // Locked, the control selected before is the one opened.
    later();
    // The gauge is still selected from the first part. The double click now falls on the
    // thermometer, and the selection has to stay on the gauge.
    view->SetLocked(true);
    RejectNextModal(opened);
    const Rect thermometer = ControlRect(1);
    QWidget* other = page()->childAt(QPoint(thermometer.x + 5, thermometer.y + 20));
    ASSERT_NE(other, nullptr);
    const QPoint at = other->mapFrom(page(), QPoint(thermometer.x + 5, thermometer.y + 20));
    mouse(other, QEvent::MouseButtonPress, at);
    mouse(other, QEvent::MouseButtonRelease, at);
    mouse(other, QEvent::MouseButtonDblClick, at);
    mouse(other, QEvent::MouseButtonRelease, at);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(doc->GetSelectedIndex(), 0);
}

TEST_F(PageViewTest, ShiftXAndDeleteRemoveTheSelectedControlButXAloneDoesNot)
{
    // Added in this order they are the thermometer, the gauge and a third control with index 2,
    // which is the one selected.
    for (int index : {0, 7, 17})
        ASSERT_EQ(view->AddControl(index, nullptr), 0);
    ASSERT_EQ(doc->GetSelectedIndex(), 2);

    keyUp(Qt::Key_X, Qt::NoModifier);
    EXPECT_EQ(ControlCount(), 3) << "X alone";
    keyUp(Qt::Key_X, Qt::ShiftModifier);
    EXPECT_EQ(ControlCount(), 2);
    // A deletion leaves nothing selected, so the Delete key that follows has nothing to remove.
    EXPECT_EQ(doc->GetSelectedIndex(), -1);
    EXPECT_EQ(doc->GetTrackers().size(), 2u);
    keyUp(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(ControlCount(), 2) << "nothing selected";

    later();
    const Rect first = ControlRect(0);
    press(QPoint(first.x + 5, first.y + 5));
    release(QPoint(first.x + 5, first.y + 5));
    ASSERT_EQ(doc->GetSelectedIndex(), 0);
    // Removing index 0 moves the gauge down to index 0. Its frame has to move with it, which the
    // last check compares with the control itself.
    keyUp(Qt::Key_Delete, Qt::NoModifier);
    ASSERT_EQ(ControlCount(), 1);
    EXPECT_EQ(ControlType(0), 1) << "the gauge is left";
    EXPECT_EQ(doc->GetTrackers()[0].m_rect.left, ControlRect(0).x);
}

TEST_F(PageViewTest, TheFirstUpdateWarnsOfControlsWithoutTheirProbePoints)
{
    // A page with a control showing no probe point and one showing probe
    // 12, which the net has not; the net has probe 5.
    ASSERT_EQ(view->AddControl(0, nullptr), 0);
    ASSERT_EQ(view->AddControl(7, nullptr), 0);
    // The page text is changed by hand below. The trailer is cut off first and a new one added at
    // the end, as a changed text would fail its checksum.
    std::string text = doc->GetPageXml();
    const std::string name = "&lt;ProbePointName/&gt;";
    text.resize(text.size() - kPageChecksumLength);
    // The first empty name in the text is the thermometer's. Its probe point stays 0, so it is the
    // control that shows none.
    text.replace(text.find(name), name.size(), "&lt;ProbePointName&gt;Boiler&lt;/ProbePointName&gt;");
    const std::string second = "&lt;ProbePoint&gt;0&lt;/ProbePoint&gt;";
    // Searches from the type of the second control, since the same element also stands in the
    // first one. The name replaced after it is looked for from here too, and so is the gauge's.
    const std::size_t at = text.find(second, text.find("<ControlType>1</ControlType>"));
    text.replace(at, second.size(), "&lt;ProbePoint&gt;12&lt;/ProbePoint&gt;");
    text.replace(text.find(name, at), name.size(), "&lt;ProbePointName&gt;Flow&lt;/ProbePointName&gt;");
    AppendChecksum(text);
    // Released before DropPage, because the page key goes with the view.
    library.ReleaseWindowControls(view->GetPageKey());

    PageServices services;
    // The net has probe 5 alone, so probe 12 in the page points at nothing.
    services.assignNetProbePoints = [](CProbePointList& list) {
        list.AddNetProbePoint(5, LoggerText::FromLoggersOwnBytes("Level"), LoggerText::FromLoggersOwnBytes("m"), 1);
    };
    // A document gets its services when it is constructed, so the page has to be made anew to have
    // them.
    DropPage();
    MakePage(services);
    ASSERT_TRUE(doc->LoadPageXml(text));
    // MakePage has already run a first update, on a page that was still empty. The boxes are
    // cleared and the update is run again by hand, now with the controls loaded.
    boxes.clear();
    view->onInitialUpdate();

    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Links"));
    // Two lists in one text, each name followed by "\r\n": Boiler has a control without a probe
    // point, Flow one whose probe the net has not.
    EXPECT_EQ(view->GetLinksText(), "The following controls were not assigned to receive icon data:\nBoiler\r\n\n\n"
                                    "These controls are assigned to icons that do not exist now:\nFlow\r\n");
}

TEST_F(PageViewTest, EveryPageOpenedWarnsOfProbePointsTheNetLacks)
{
    ASSERT_EQ(view->AddControl(0, nullptr), 0);
    std::string text = doc->GetPageXml();
    text.resize(text.size() - kPageChecksumLength);
    const std::string probe = "&lt;ProbePoint&gt;0&lt;/ProbePoint&gt;";
    // The page has one control only, so the first match is its own. Probe and name are both set,
    // as the warning names the probe by the name stored in the page.
    text.replace(text.find(probe), probe.size(), "&lt;ProbePoint&gt;12&lt;/ProbePoint&gt;");
    const std::string name = "&lt;ProbePointName/&gt;";
    text.replace(text.find(name), name.size(), "&lt;ProbePointName&gt;Flow&lt;/ProbePointName&gt;");
    AppendChecksum(text);
    const std::string path = m_root + "/pages/Flow.xml";
    std::filesystem::create_directories(m_root + "/pages");
    std::ofstream(path, std::ios::binary) << text;
    library.ReleaseWindowControls(view->GetPageKey());

    PageServices services;
    services.assignNetProbePoints = [](CProbePointList& list) {
        list.AddNetProbePoint(5, LoggerText::FromLoggersOwnBytes("Level"), LoggerText::FromLoggersOwnBytes("m"), 1);
    };
    DropPage();
    MakePage(services);
    boxes.clear();
    // The boxes are not cleared between the rounds, so the count must equal the number of opens:
    // the same page warns again the second time.
    for (int open = 1; open <= 2; ++open) {
        ASSERT_TRUE(doc->onOpenDocument(QString::fromStdString(path)));
        ASSERT_EQ(boxes.boxes().size(), static_cast<std::size_t>(open)) << "open " << open;
        EXPECT_EQ(boxes.boxes().back().title, QStringLiteral("Links"));
        // No control is without a probe point here, so the first list and its heading are left out
        // and only the blank lines before the second remain.
        EXPECT_EQ(view->GetLinksText(), "\n\nThese controls are assigned to icons that do not exist now:\nFlow\r\n");
    }
}

// A page the Windows program wrote holds its probe names in the logger's
// code page: the warning names them as the logger means them.
TEST_F(PageViewTest, TheWarningNamesAnOldPagesProbePointsAsTheLoggerMeansThem)
{
    library.ReleaseWindowControls(view->GetPageKey());
    PageServices services;
    services.assignNetProbePoints = [](CProbePointList& list) {
        // The probe name is given in the logger's own bytes, where \xFC is a single "ü". The unit
        // is written as two literals because a hex escape takes in every hex digit after it, and
        // "C" is one.
        list.AddNetProbePoint(5, LoggerText::FromLoggersOwnBytes("K\xFChler"), LoggerText::FromLoggersOwnBytes("\xB0" "C"), 2);
    };
    DropPage();
    MakePage(services);
    boxes.clear();
    ASSERT_TRUE(doc->onOpenDocument(QString::fromStdString(std::string(testpaths::kCommonPagesGoldenDir) +
                                                           "/cp1252-page.xml")));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Links"));
    // The three bytes are the UTF-8 form of an en dash, which code page 1252 holds in a single
    // byte. The name thus has to be converted on its way from the page into the box.
    EXPECT_EQ(boxes.boxes()[0].text,
              QString::fromUtf8("\n\nThese controls are assigned to icons that do not exist now:\n"
                                "Druck \xE2\x80\x93 Nord\r\n"));
    // The document keeps the text it loaded as UTF-8, whatever the file was written in.
    EXPECT_TRUE(IsUtf8(doc->GetLoadedText()));
}

TEST_F(PageViewTest, AReopenedPageShowsNoControlSelected)
{
    for (int index : {0, 7, 17})
        ASSERT_EQ(view->AddControl(index, nullptr), 0);
    const std::string text = doc->GetPageXml();
    const std::string path = m_root + "/pages/Three.xml";
    std::filesystem::create_directories(m_root + "/pages");
    std::ofstream(path, std::ios::binary) << text;
    // The added controls have changed the page, and opening another would otherwise first ask
    // whether to save it.
    doc->setModified(false);

    // The three controls are still in the window at this point, so three frames and not six show
    // that the open replaces them.
    ASSERT_TRUE(doc->onOpenDocument(QString::fromStdString(path)));
    ASSERT_EQ(doc->GetTrackers().size(), 3u);
    EXPECT_EQ(doc->GetSelectedIndex(), -1);
    for (const CRectTracker& tracker : doc->GetTrackers())
        EXPECT_EQ(tracker.m_nHandleSize, 0);
    EXPECT_FALSE(SaveScreenshot(*view->parentFrame(), QStringLiteral("page_view_reopened")).isEmpty());

    // Locked and unlocked, the selection alone shows its handles again.
    later();
    const Rect gauge = ControlRect(1);
    press(QPoint(gauge.x + 30, gauge.y + 30));
    release(QPoint(gauge.x + 30, gauge.y + 30));
    ASSERT_EQ(doc->GetSelectedIndex(), 1);
    // Locking takes the handles away and unlocking has to bring back only those of the selected
    // control, at index 1.
    view->SetLocked(true);
    view->SetLocked(false);
    EXPECT_EQ(doc->GetTrackers()[0].m_nHandleSize, 0);
    EXPECT_EQ(doc->GetTrackers()[1].m_nHandleSize, CControlHandlingView::kHandleSize);
    EXPECT_EQ(doc->GetTrackers()[2].m_nHandleSize, 0);
}

TEST_F(PageViewTest, APageTextReplacesThePageAsAWhole)
{
    ASSERT_EQ(view->AddControl(0, nullptr), 0);
    ASSERT_EQ(view->AddControl(7, nullptr), 0);
    // Taken while the page holds two controls. The third is added afterwards, so loading this text
    // has to remove all three and bring back two.
    const std::string text = doc->GetPageXml();
    ASSERT_EQ(view->AddControl(17, nullptr), 0);

    view->LoadPageText(text);
    EXPECT_EQ(ControlCount(), 2) << "the former controls are gone";
    EXPECT_EQ(doc->GetTrackers().size(), 2u);
}

// Fills the modal dialog that opens next and presses its OK, looking each
// time the event loop turns until there is one.
void AnswerNextModal(const std::function<void(QDialog&)>& fill)
{
    // Fires on each turn of the event loop, inside the dialog's own loop too. fill is captured by
    // value, since it is called after this function has returned.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [fill, timer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before fill runs, because fill may press a button that turns the event loop
        // again, and the same dialog would then be filled twice.
        timer->stop();
        timer->deleteLater();
        fill(*dialog);
        // The OK button is the control with the id 1. A dialog without one is accepted directly.
        if (QWidget* ok = plat::ui::findControl(dialog, 1))
            static_cast<QAbstractButton*>(ok)->click();
        else
            dialog->accept();
    });
    timer->start();
}

TEST_F(PageViewTest, ASmallerPageMovesItsControlsIntoIt)
{
    ASSERT_EQ(view->AddControl(0, nullptr), 0);  // a thermometer at (100, 175)
    const Rect before = ControlRect(0);
    doc->setModified(false);
    // Armed before the command, which returns only when its dialog is closed.
    AnswerNextModal([](QDialog& dialog) {
        qobject_cast<QLineEdit*>(plat::ui::findControl(&dialog, CPageSizeDialog::IDC_WIDTH))->setText("150");
        qobject_cast<QLineEdit*>(plat::ui::findControl(&dialog, CPageSizeDialog::IDC_HEIGHT))->setText("300");
    });
    ASSERT_TRUE(view->onCommand(CControlHandlingView::ID_PAGE_SIZE));
    // The thermometer stood at x = 100 on a wider page. It has to end by x = 150 now, and since
    // its width must stay the same it is moved and not shrunk.
    EXPECT_EQ(doc->GetWidth(), 150);
    EXPECT_EQ(doc->GetHeight(), 300);
    EXPECT_EQ(page()->size(), QSize(150, 300)) << "the scroll sizes follow";
    const Rect after = ControlRect(0);
    EXPECT_LE(after.x + after.width, 150);
    EXPECT_LE(after.y + after.height, 300);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(doc->GetTrackers()[0].m_rect.left, after.x);
    EXPECT_TRUE(doc->isModified());
    EXPECT_NE(doc->GetPageText().find("<Width>150</Width>"), std::string::npos);
}

TEST_F(PageViewTest, TheSecurityLevelAndTheBackgroundPictureGoIntoThePage)
{
    AnswerNextModal([](QDialog& dialog) {
        // The ids of the level buttons follow each other from IDC_LEVEL_NONE, so adding 2 presses
        // the button for level 2.
        static_cast<QAbstractButton*>(plat::ui::findControl(&dialog, CWebPageSecurityDialog::IDC_LEVEL_NONE + 2))
            ->click();
    });
    ASSERT_TRUE(view->onCommand(CControlHandlingView::ID_PAGE_SECURITY));
    EXPECT_EQ(doc->GetSecurityLevel(), 2);
    EXPECT_NE(doc->GetPageText().find("<SecurityLevel>2</SecurityLevel>"), std::string::npos);

    // A picture from elsewhere is copied into the page folder and shown.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(0, 128, 255));
    const std::string source = m_root + "/Sky.bmp";
    ASSERT_TRUE(picture.save(QString::fromStdString(source)));
    const std::string folder = m_root + "/pages/";
    std::filesystem::create_directories(folder);
    // No such file is written: only the folder part is used, as the place the picture is copied
    // to.
    const std::string pagePath = folder + "page.xml";
    doc->SetPageFolder(&pagePath);
    AnswerNextModal([&source](QDialog& dialog) {
        // The picture is switched on before its path is entered. source is captured by reference,
        // which holds because the dialog runs inside the command below while source still lives.
        static_cast<QAbstractButton*>(plat::ui::findControl(&dialog, CBackgroundImageDialog::IDC_ENABLED))
            ->setChecked(true);
        qobject_cast<QLineEdit*>(plat::ui::findControl(&dialog, CBackgroundImageDialog::IDC_PATH))
            ->setText(QString::fromStdString(source));
    });
    ASSERT_TRUE(view->onCommand(CControlHandlingView::ID_PAGE_BACKGROUND));
    EXPECT_EQ(doc->GetBackgroundImagePath(), folder + "Sky.bmp");
    EXPECT_TRUE(std::filesystem::exists(folder + "Sky.bmp"));
    EXPECT_TRUE(view->IsBackgroundShown());
    EXPECT_EQ(doc->GetBackgroundMode(), 1);
    EXPECT_NE(doc->GetPageText().find("<BackgroundImage>Sky.bmp</BackgroundImage>"), std::string::npos);
}

// A background browsed to at a path longer than 255 characters keeps its
// picture: the page shows it, names it, and saved and read back finds it
// beside itself.
TEST_F(PageViewTest, ABackgroundAtAPathLongerThan255CharactersStaysThePages)
{
    // Three folders of 100 characters each. A single name must stay within the 255 that common
    // file systems allow, so the length has to come from several levels: 3 * 101 for the folders
    // and 8 for "/Sky.bmp" make 311, before the root is counted.
    std::filesystem::path folder = m_root;
    for (const char c : {'f', 'g', 'h'})
        folder /= std::string(100, c);
    std::filesystem::create_directories(folder);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(0, 128, 255));
    const std::string source = (folder / "Sky.bmp").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(source)));
    ASSERT_GT(source.size(), 310u);
    plat::ui::FileDialogRecorder files;
    // Used twice, so each call sets the file dialog's answer and arms the timer anew before it
    // sends the command.
    const auto browse = [&] {
        files.scriptAnswer({QString::fromStdString(source)});
        AnswerNextModal([](QDialog& dialog) {
            auto* enabled =
                static_cast<QAbstractButton*>(plat::ui::findControl(&dialog, CBackgroundImageDialog::IDC_ENABLED));
            // On the second round the page already has a picture and the box comes up checked; a
            // click would then switch the picture off.
            if (!enabled->isChecked())
                enabled->click();
            static_cast<QAbstractButton*>(plat::ui::findControl(&dialog, CBackgroundImageDialog::IDC_BROWSE))
                ->click();
        });
        return view->onCommand(CControlHandlingView::ID_PAGE_BACKGROUND);
    };

    // No page folder to copy it into: the page keeps the path.
    ASSERT_TRUE(browse());
    EXPECT_EQ(doc->GetBackgroundImagePath(), source);
    EXPECT_TRUE(view->IsBackgroundShown());
    EXPECT_NE(doc->GetPageText().find("<BackgroundImage>Sky.bmp</BackgroundImage>"), std::string::npos);

    // With one: copied into it.
    const std::string pages = m_root + "/pages/";
    std::filesystem::create_directories(pages);
    const std::string pagePath = pages + "page.xml";
    doc->SetPageFolder(&pagePath);
    ASSERT_TRUE(browse());
    EXPECT_EQ(doc->GetBackgroundImagePath(), pages + "Sky.bmp");
    EXPECT_TRUE(view->IsBackgroundShown());

    // Saved elsewhere and read back: the picture beside the page.
    const std::string saved = m_root + "/saved/";
    std::filesystem::create_directories(saved);
    ASSERT_TRUE(doc->onSaveDocument(QString::fromStdString(saved + "Page.xml")));
    EXPECT_TRUE(std::filesystem::exists(saved + "Sky.bmp"));
    // Cleared first, so that the path found after the open can only come from the saved page.
    doc->SetBackgroundImage(std::string());
    ASSERT_TRUE(doc->onOpenDocument(QString::fromStdString(saved + "Page.xml")));
    view->RefreshBackground();
    EXPECT_EQ(doc->GetBackgroundImagePath(), saved + "Sky.bmp");
    EXPECT_TRUE(view->IsBackgroundShown());
    EXPECT_TRUE(boxes.boxes().empty());
}

// The recent-file lists as the page view uses them.
struct RecentFilesSeen final : IRecentFiles {
    // Left empty: the test looks only at the lists shown and at the number of saves.
    void AddToRecentFiles(List, const std::string&) override {}
    void ShowRecentFileList(List list) override { shown.push_back(list); }
    void SaveRecentFiles() override { ++saved; }
    std::vector<List> shown;
    int saved = 0;
};

TEST_F(PageViewTest, ARefreshShowsTheRecentPagesAndTheFocusLostKeepsThem)
{
    RecentFilesSeen recent;
    PageServices services;
    services.recentFiles = &recent;
    DropPage();
    MakePage(services);
    // MakePage has run the first update, which asked for the list once. The refresh below brings
    // the count to 2.
    EXPECT_EQ(recent.shown, std::vector<IRecentFiles::List>{IRecentFiles::List::Webs}) << "the first update";

    // Posted and not called, so it takes effect in settle().
    plat::postMessage(view->handle(), WM_PAGE_REFRESH, 0, 0);
    settle();
    EXPECT_EQ(recent.shown.size(), 2u);
    ASSERT_EQ(view->AddControl(0, nullptr), 0);

    // Sent to the page widget, which has the focus while a page is edited; the one save must come
    // from this event.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(page(), &out);
    EXPECT_EQ(recent.saved, 1);
}

TEST_F(PageViewTest, ScreenshotOfAPageWithASelectedControl)
{
    for (int index : {0, 7, 11, 17, 19})
        ASSERT_EQ(view->AddControl(index, nullptr), 0);
    later();
    // The gauge, second of the five, is pressed so that the picture shows one control with handles
    // among others without.
    const Rect gauge = ControlRect(1);
    press(QPoint(gauge.x + 30, gauge.y + 30));
    release(QPoint(gauge.x + 30, gauge.y + 30));
    ASSERT_EQ(doc->GetSelectedIndex(), 1);
    EXPECT_FALSE(SaveScreenshot(*view->parentFrame(), QStringLiteral("page_view")).isEmpty());
}

}  // namespace
