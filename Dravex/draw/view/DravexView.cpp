/*
 * Shows a document's objects in a scrolled widget and turns Qt's mouse and key events into calls
 * on the current editing tool or into view commands. Changes do not paint at once: they call
 * update() and file the object's extent in m_Extents, and paintEvent later has OnDraw ask only the
 * objects near the damaged area while that index is valid. Client and document coordinates differ
 * by m_ScrollPos, which follows the two scroll bars. The selection holds plain pointers to objects
 * the document owns, so an object must leave it before it is deleted. Scrolling has no effect
 * until SetScrollSizes has made the bars, which onInitialUpdate sees to.
 */
#include "DravexView.h"

#include "ColorRef.h"
#include "ConnectorCursors.h"
#include "DravexDoc.h"
#include "EditTool.h"

#include "plat/ui/ClockTimer.h"
#include "plat/ui/MdiChildFrame.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace {

// Qt's buttons() is the state after the event, so the flags of a left release no longer carry
// kMkLButton, while those of a press and of a drag do.
unsigned MouseFlags(const QMouseEvent* event)
{
    unsigned flags = 0;
    if (event->buttons() & Qt::LeftButton)
        flags |= CEditTool::kMkLButton;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= CEditTool::kMkShift;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= CEditTool::kMkControl;
    return flags;
}

// CRect's right and bottom lie just outside the area, while QRect's corner constructor takes the
// last pixel inside. A CRect of 0, 0, 10, 10 becomes the corners (0,0) and (9,9), still 10 pixels
// wide.
QRect ToQRect(const CRect& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

}  // namespace

CDravexView::CDravexView(QWidget* parent)
    : plat::ui::View(parent), m_ScrollTimer(new plat::ui::ClockTimer(this))
{
    CEditTool::MakeTools();
    // Without tracking, Qt reports moves only while a button is held, and the tools could not
    // follow a hovering mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background before a paint, so paintEvent has to cover each damaged
    // pixel itself: the paper, and the corner between the bars.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_ScrollTimer, &plat::ui::ClockTimer::timeout, this, [this] { OnTimer(); });
}

CDravexView::~CDravexView() = default;

// Null both without a document and with one of another class, so callers test the result.
CDravexDoc* CDravexView::GetDocument() const
{
    return dynamic_cast<CDravexDoc*>(document());
}

// --- selection

bool CDravexView::IsSelected(const CDravexObj* object) const
{
    return std::find(m_Selection.begin(), m_Selection.end(), object) != m_Selection.end();
}

void CDravexView::Select(CDravexObj* object, bool add)
{
    if (!add) {
        // This must come before the clear: the hint is given no list and so walks m_Selection. The
        // repaint itself happens later, when the list is already empty, and so the old tracker
        // handles vanish.
        OnUpdate(kHintSelection);
        m_Selection.clear();
    }
    // The test keeps the list free of duplicates. An object that is already selected keeps its
    // place when added again.
    if (object && !IsSelected(object)) {
        m_Selection.push_back(object);
        InvalidateObject(object);
    }
}

void CDravexView::SelectWithinRect(const QRect& clientRect, bool add)
{
    if (!add)
        Select(nullptr);
    // QRect's right() and bottom() are the last pixels inside; one more makes them the outer edges
    // CRect uses. A band 10 pixels wide from 0 has right() 9 and gives 10.
    const CRect client{clientRect.left(), clientRect.top(), clientRect.right() + 1, clientRect.bottom() + 1};
    const CRect rect = ClientToDoc(client);
    if (CDravexDoc* doc = GetDocument())
        for (const auto& object : doc->GetObjects())
            if (object->Intersects(rect))
                Select(object.get(), true);
}

void CDravexView::Deselect(CDravexObj* object)
{
    if (!IsSelected(object))
        return;
    InvalidateObject(object);
    std::erase(m_Selection, object);
}

// Only compares pointers and does not touch the object, so it also works for one that is about to
// go.
void CDravexView::DropFromSelection(CDravexObj* object)
{
    std::erase(m_Selection, object);
}

// --- repainting

void CDravexView::InvalidateObject(const CDravexObj* object)
{
    if (!object)
        return;
    // Only the place the object has now is repainted. Code that moves or shrinks an object has to
    // invalidate it before the change as well, or its old picture stays on the screen.
    const CRect drawn = DrawnExtent(*object);
    m_Extents.Update(object, drawn);
    update(ToQRect(DocToClient(drawn)));
    for (const CRect& extent : object->GetDependentExtents())
        update(ToQRect(DocToClient(extent)));
    // The objects drawing to it (wires) reach elsewhere now too.
    for (const CDravexObj* dependent : object->GetDependentObjects())
        m_Extents.Update(dependent, DrawnExtent(*dependent));
}

void CDravexView::NoteObjectExtent(const CDravexObj& object)
{
    m_Extents.Update(&object, DrawnExtent(object));
}

void CDravexView::OnUpdate(int hint, const CDravexObj* object, const std::vector<CDravexObj*>* list)
{
    switch (hint) {
    case kHintAll: update(); break;
    case kHintObject: InvalidateObject(object); break;
    case kHintSelection:
        for (const CDravexObj* each : list ? *list : m_Selection)
            InvalidateObject(each);
        break;
    case kHintDeselect:
        // Erasing from the vector being walked would break the loop, so a list that is this view's
        // own selection is left alone. Without a list the hint does nothing.
        if (list && list != &m_Selection)
            for (CDravexObj* each : *list) {
                InvalidateObject(each);
                std::erase(m_Selection, each);
            }
        break;
    case kHintModulePoll:
        OnModulePollDone();
        update();
        break;
    default: break;
    }
}

void CDravexView::onUpdate(plat::ui::View*)
{
    update();
}

void CDravexView::UpdateAllViews(CDravexDoc* document, CDravexView* sender, int hint, const CDravexObj* object,
                                 const std::vector<CDravexObj*>* list)
{
    if (!document)
        return;
    // The document may have views of other classes; the cast passes over them. A null sender
    // excludes nobody.
    for (plat::ui::View* view : document->views())
        if (auto* dravexView = dynamic_cast<CDravexView*>(view); dravexView && dravexView != sender)
            dravexView->OnUpdate(hint, object, list);
}

void CDravexView::onInitialUpdate()
{
    // The document's page in hundredths of an inch, over ten: the page the net is drawn on.
    const int dpiX = logicalDpiX();
    const int dpiY = logicalDpiY();
    // At 96 dots per inch this is 5000 * 96 / 10 = 48000 pixels each way. Multiplying first keeps
    // the integer division from losing the fraction early.
    SetScrollSizes(QSize(kDefaultPageSize * dpiX / 10, kDefaultPageSize * dpiY / 10));
    plat::ui::View::onInitialUpdate();

    // The view is active while its frame is the active child of the main window.
    plat::ui::MdiChildFrame* frame = parentFrame();
    // The flag keeps a second initial update from connecting again, which would call
    // OnActivateView twice for one activation. It is set only once the frame sits in an MDI area,
    // so a view without one tries again next time.
    if (!m_ActivationWatched && frame && frame->mdiArea()) {
        m_ActivationWatched = true;
        // Qt sends a null window when no child is active any more. With this as the context
        // object, the connection ends with the view.
        connect(frame->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
            if (active && active == parentFrame())
                OnActivateView();
        });
    }
}

// --- coordinates and scrolling

CPoint CDravexView::ClientToDoc(QPoint client) const
{
    // With the page scrolled to (0, 100), the client point (20, 30) is the document point (20,
    // 130); DocToClient takes the same amount off again.
    return {client.x() + m_ScrollPos.x(), client.y() + m_ScrollPos.y()};
}

CRect CDravexView::ClientToDoc(const CRect& client) const
{
    return client.Offset(m_ScrollPos.x(), m_ScrollPos.y());
}

QPoint CDravexView::DocToClient(CPoint point) const
{
    return {point.x - m_ScrollPos.x(), point.y - m_ScrollPos.y()};
}

CRect CDravexView::DocToClient(const CRect& rect) const
{
    return rect.Offset(-m_ScrollPos.x(), -m_ScrollPos.y()).Normalized();
}

// isVisible() is false as long as the window itself is not shown, so until then the whole widget
// counts as client area. LayoutScrollBars therefore works from its own needH and needV instead.
QRect CDravexView::ClientRect() const
{
    const int w = width() - (m_VBar && m_VBar->isVisible() ? m_VBar->width() : 0);
    const int h = height() - (m_HBar && m_HBar->isVisible() ? m_HBar->height() : 0);
    return QRect(0, 0, std::max(w, 0), std::max(h, 0));
}

void CDravexView::MakeScrollBars()
{
    // Made with the first scroll sizes, after the derived view's own children.
    if (m_HBar)
        return;
    // Both bars are made together, so elsewhere a test of m_HBar stands for the two. The widget is
    // their parent and deletes them.
    m_HBar = new QScrollBar(Qt::Horizontal, this);
    m_VBar = new QScrollBar(Qt::Vertical, this);
    m_HBar->hide();
    m_VBar->hide();
    // A bar dragged by the user and a value set by the program both arrive here, which keeps
    // m_ScrollPos equal to the bars.
    connect(m_HBar, &QScrollBar::valueChanged, this, [this](int x) {
        m_ScrollPos.setX(x);
        update();
    });
    connect(m_VBar, &QScrollBar::valueChanged, this, [this](int y) {
        m_ScrollPos.setY(y);
        update();
    });
}

void CDravexView::SetScrollSizes(QSize total, QSize page, QSize line)
{
    // Comes first because LayoutScrollBars returns at once while there are no bars.
    MakeScrollBars();
    m_TotalSize = total;
    m_PageStep = page;
    m_LineStep = line;
    LayoutScrollBars();
    update();
}

void CDravexView::LayoutScrollBars()
{
    if (!m_HBar)
        return;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Each bar takes room from the other direction: decide twice.
    bool needH = m_TotalSize.width() > width();
    bool needV = m_TotalSize.height() > height();
    // With a 500 by 500 widget, bars of 16 and a page of 490 by 600, the first pass wants only the
    // vertical bar. That leaves 484 of width, less than 490, so the horizontal one is needed too.
    // The last line can turn needV on only when needH is already set, so a third pass would change
    // nothing.
    needH = m_TotalSize.width() > width() - (needV ? extent : 0);
    needV = m_TotalSize.height() > height() - (needH ? extent : 0);
    const int clientW = width() - (needV ? extent : 0);
    const int clientH = height() - (needH ? extent : 0);
    m_HBar->setGeometry(0, height() - extent, std::max(clientW, 0), extent);
    m_VBar->setGeometry(width() - extent, 0, extent, std::max(clientH, 0));
    // The range ends where the page's far edge meets the client's: a page of 4800 in a client of
    // 800 scrolls to 4000. A page that fits gets the range 0 to 0 and so goes back to the start.
    m_HBar->setRange(0, std::max(m_TotalSize.width() - clientW, 0));
    m_VBar->setRange(0, std::max(m_TotalSize.height() - clientH, 0));
    m_HBar->setPageStep(m_PageStep.width());
    m_VBar->setPageStep(m_PageStep.height());
    m_HBar->setSingleStep(m_LineStep.width());
    m_VBar->setSingleStep(m_LineStep.height());
    m_HBar->setVisible(needH);
    m_VBar->setVisible(needV);
    // A shorter range may have pulled a bar's value in, so the position is read back from the
    // bars.
    m_ScrollPos = QPoint(m_HBar->value(), m_VBar->value());
}

void CDravexView::ScrollToPosition(QPoint position)
{
    if (!m_HBar)
        return;
    m_HBar->setValue(position.x());
    m_VBar->setValue(position.y());
    // The bars clamp what they are given, so the position reached may differ from the one asked
    // for.
    m_ScrollPos = QPoint(m_HBar->value(), m_VBar->value());
}

bool CDravexView::OnScrollBy(QSize size, bool doScroll)
{
    const QPoint before = m_ScrollPos;
    if (!m_HBar)
        return false;
    // The target is clamped before anything moves, so a caller can ask with doScroll false whether
    // there is room left. At position 0, a step of -32 clamps back to 0 and the answer is false.
    const int x = std::clamp(before.x() + size.width(), m_HBar->minimum(), m_HBar->maximum());
    const int y = std::clamp(before.y() + size.height(), m_VBar->minimum(), m_VBar->maximum());
    if (QPoint(x, y) == before)
        return false;
    if (doScroll) {
        ScrollToPosition({x, y});
        update();
    }
    return true;
}

void CDravexView::SetPageSize(int width, int height)
{
    // From hundredths of an inch to pixels: a page of 850 by 1100 at 96 dots per inch becomes 816
    // by 1056.
    m_PageSize = QSize(width * logicalDpiX() / 100, height * logicalDpiY() / 100);
    SetScrollSizes(m_PageSize);
    if (CDravexDoc* doc = GetDocument())
        doc->updateAllViews(nullptr);
}

void CDravexView::StartScrollTimer()
{
    // A running timer is left alone, so a drag may call this on each move without changing the
    // pace.
    if (!m_ScrollTimer->isActive())
        m_ScrollTimer->start(kScrollTimerMs);
}

void CDravexView::StopScrollTimer()
{
    m_ScrollTimer->stop();
}

bool CDravexView::IsScrollTimerRunning() const
{
    return m_ScrollTimer->isActive();
}

void CDravexView::OnTimer()
{
    // Indexed by the direction, so the order must stay that of kScrollUp, kScrollDown, kScrollLeft
    // and kScrollRight.
    static constexpr QSize kSteps[] = {{0, -kScrollStep}, {0, kScrollStep}, {-kScrollStep, 0}, {kScrollStep, 0}};
    // The position is kept from before the move is replayed, as the tool may scroll by itself. The
    // step counts from here, so one tick moves one step: from (0, 64) downwards to (0, 96).
    const QPoint before = m_ScrollPos;
    OnMouseMove(m_LastMoveFlags, m_LastMovePoint);
    // Read after the replayed move, so a direction the tool has just changed already holds for
    // this step.
    const QSize step = kSteps[std::clamp(m_ScrollDirection, 0, 3)];
    ScrollToPosition(before + QPoint(step.width(), step.height()));
    update();
}

// --- tools

bool CDravexView::IsActiveView() const
{
    const plat::ui::MdiChildFrame* frame = parentFrame();
    return !frame || !frame->mdiArea() || frame->mdiArea()->activeSubWindow() == frame;
}

void CDravexView::UsePictureTool()
{
    CEditTool::SetCurrent(CEditTool::kPictureTool);
}

void CDravexView::StartLineTool(unsigned flags, QPoint point)
{
    // The switch must come first, because OnLButtonDown looks the current tool up by its id. The
    // choice is program-wide and holds for the other views too.
    CEditTool::SetCurrent(CEditTool::kWireTool);
    OnLButtonDown(flags, point);
}

void CDravexView::StartSelectionTool(unsigned flags, QPoint point)
{
    CEditTool::SetCurrent(CEditTool::kSelectionTool);
    OnLButtonDown(flags, point);
}

void CDravexView::ShowCursor(ObjCursor cursor)
{
    switch (cursor) {
    case ObjCursor::Arrow: setCursor(Qt::ArrowCursor); break;
    case ObjCursor::Move: setCursor(Qt::OpenHandCursor); break;
    case ObjCursor::SizeAll: setCursor(Qt::SizeAllCursor); break;
    // The value is a cursor resource id put into the enum by ResourceCursor. The ids 0 to 2 would
    // be taken for the named cursors above.
    default: setCursor(ConnectorCursor(static_cast<int>(cursor))); break;
    }
}

void CDravexView::ShowCrossCursor()
{
    setCursor(Qt::CrossCursor);
}

void CDravexView::SetFocusRect(const QRect& rect)
{
    // Both the old band and the new one are repainted, each with a pixel to spare, or traces of
    // the old outline would stay behind.
    if (!m_FocusRect.isEmpty())
        update(m_FocusRect.adjusted(-1, -1, 1, 1));
    m_FocusRect = rect;
    if (!m_FocusRect.isEmpty())
        update(m_FocusRect.adjusted(-1, -1, 1, 1));
}

void CDravexView::OnLButtonDown(unsigned flags, QPoint point)
{
    // A press in a view that is not the active one does not reach the tool; the release, double
    // click and move handlers hold to the same rule.
    if (!IsActiveView())
        return;
    if (CEditTool* tool = CEditTool::FindTool(CEditTool::CurrentId()))
        tool->OnLButtonDown(*this, flags, point);
    update();
}

void CDravexView::OnLButtonUp(unsigned flags, QPoint point)
{
    if (!IsActiveView())
        return;
    if (CEditTool* tool = CEditTool::FindTool(CEditTool::CurrentId()))
        tool->OnLButtonUp(*this, flags, point);
    update();
}

void CDravexView::OnLButtonDblClk(unsigned flags, QPoint point)
{
    if (!IsActiveView())
        return;
    if (CEditTool* tool = CEditTool::FindTool(CEditTool::CurrentId()))
        tool->OnLButtonDblClk(*this, flags, point);
}

void CDravexView::OnMouseMove(unsigned flags, QPoint point)
{
    if (!IsActiveView())
        return;
    if (CEditTool* tool = CEditTool::FindTool(CEditTool::CurrentId()))
        tool->OnMouseMove(*this, flags, point);
    // Kept for OnTimer, which plays this move again while the page scrolls under a mouse that is
    // standing still.
    m_LastMoveFlags = flags;
    m_LastMovePoint = point;
    HasIcons();
}

bool CDravexView::TakeObjectPress(CDravexObj&, CPoint, unsigned, QPoint, bool)
{
    return false;
}

bool CDravexView::HasIcons() const
{
    const CDravexDoc* doc = GetDocument();
    return doc && doc->GetObjectCount() > 0;
}

QString CDravexView::GetToolTipText(int toolId) const
{
    // The workspace buttons' own texts.
    switch (toolId) {
    case 32802: return QStringLiteral("Program Development Window");
    case 32803: return QStringLiteral("Real-Time Trending Window");
    case 32806: return QStringLiteral("Communication Window");
    default: return QStringLiteral("ID %1").arg(toolId);
    }
}

// --- commands

bool CDravexView::handlesCommand(int id) const
{
    // True means the command can run now. onCommand uses the same answer to hold back the commands
    // that depend on the selection or on the document having objects.
    switch (id) {
    case ID_CANCEL_EDIT:
    case ID_VIEW_GRID:
    case ID_DRAW_SELECT:
    case ID_DRAW_LINE:
    case ID_DRAW_LINE2:
    case ID_EDIT_PROPERTIES:
    case ID_EDIT_CLEAR:
    case ID_EDIT_PASTE: return true;
    case ID_OBJECT_MOVETOFRONT:
    case ID_OBJECT_MOVETOBACK:
    case ID_OBJECT_MOVEFORWARD:
    case ID_OBJECT_MOVEBACK: return m_Selection.size() == 1;
    case ID_EDIT_SELECT_ALL: {
        const CDravexDoc* doc = GetDocument();
        return doc && doc->GetObjectCount() > 0;
    }
    case ID_EDIT_COPY:
    case ID_EDIT_CUT: return !m_Selection.empty();
    default: return false;
    }
}

plat::ui::CommandMark CDravexView::commandMark(int id) const
{
    using plat::ui::CommandMark;
    // The mark follows the program-wide tool, so the views of all windows agree on it.
    const auto tool = [](int toolId) {
        return CEditTool::CurrentId() == toolId ? CommandMark::Radio : CommandMark::None;
    };
    switch (id) {
    case ID_VIEW_GRID: return m_Grid ? CommandMark::Check : CommandMark::None;
    case ID_DRAW_SELECT: return tool(CEditTool::kSelectionTool);
    case ID_DRAW_LINE: return tool(CEditTool::kWireTool);
    case ID_DRAW_LINE2: return tool(CEditTool::kWireTool2);
    default: return CommandMark::None;
    }
}

// The answer tells whether the command belongs here, not whether it did something: an ordering,
// copy, cut or select-all command that is disabled still returns true, so nobody else is offered
// it. handlesCommand is virtual, so a derived view's answer decides what is enabled.
bool CDravexView::onCommand(int id)
{
    switch (id) {
    case ID_CANCEL_EDIT:
        ReleaseCapture();
        // A drag given up outside the window does not go on scrolling.
        StopScrollTimer();
        if (CEditTool* tool = CEditTool::FindTool(CEditTool::CurrentId()))
            tool->OnCancel();
        return true;
    case ID_VIEW_GRID:
        m_Grid = !m_Grid;
        update();
        return true;
    case ID_DRAW_SELECT: CEditTool::SetCurrent(CEditTool::kSelectionTool); return true;
    case ID_DRAW_LINE: CEditTool::SetCurrent(CEditTool::kWireTool); return true;
    case ID_DRAW_LINE2: return true;
    case ID_EDIT_PROPERTIES: OnEditProperties(); return true;
    case ID_EDIT_CLEAR: OnEditClear(); return true;
    case ID_EDIT_PASTE: OnEditPaste(); return true;
    default: break;
    }
    // The rest run only while enabled.
    if (!handlesCommand(id))
        return id == ID_OBJECT_MOVETOFRONT || id == ID_OBJECT_MOVETOBACK || id == ID_OBJECT_MOVEFORWARD ||
               id == ID_OBJECT_MOVEBACK || id == ID_EDIT_SELECT_ALL || id == ID_EDIT_COPY || id == ID_EDIT_CUT;
    switch (id) {
    case ID_OBJECT_MOVETOFRONT: OnObjectMoveToFront(); return true;
    case ID_OBJECT_MOVETOBACK: OnObjectMoveToBack(); return true;
    case ID_OBJECT_MOVEFORWARD: OnObjectMoveForward(); return true;
    case ID_OBJECT_MOVEBACK: OnObjectMoveBack(); return true;
    case ID_EDIT_SELECT_ALL: OnEditSelectAll(); return true;
    case ID_EDIT_COPY: OnEditCopy(); return true;
    case ID_EDIT_CUT: OnEditCut(); return true;
    default: return false;
    }
}

void CDravexView::ReorderObject(CDravexObj* object, int index)
{
    CDravexDoc* doc = GetDocument();
    if (!doc || !object)
        return;
    const auto& objects = doc->GetObjects();
    const auto it =
        std::find_if(objects.begin(), objects.end(), [object](const auto& o) { return o.get() == object; });
    if (it == objects.end())
        return;
    const int from = static_cast<int>(it - objects.begin());
    // The object was found, so the list is not empty and the upper bound is at least 0.
    index = std::clamp(index, 0, doc->GetObjectCount() - 1);
    if (from == index)
        return;
    // The document moves objects only by taking them out and adding them at
    // an end: the tail from the first place that changes is taken out and
    // added again in its new order. Taking an object out drops it from
    // every selection, so the selections are put back afterwards.
    std::vector<std::pair<CDravexView*, std::vector<CDravexObj*>>> selections;
    // Kept for each view of the document, not just this one, since the removals below empty the
    // moved objects out of them all.
    for (plat::ui::View* view : doc->views())
        if (auto* dravexView = dynamic_cast<CDravexView*>(view))
            selections.emplace_back(dravexView, dravexView->m_Selection);
    const int first = std::min(from, index);
    std::vector<CDravexObj*> order;
    // The pointers are copied out first because objects refers to the document's own list, which
    // changes with each removal.
    for (int i = first; i < doc->GetObjectCount(); ++i)
        order.push_back(objects[static_cast<std::size_t>(i)].get());
    // In A B C D, moving B to 3 takes the tail B C D, which becomes C D B, and the list ends as A
    // C D B. Moving D to 1 takes the same tail and makes it D B C, giving A D B C.
    order.erase(order.begin() + (from - first));
    order.insert(order.begin() + (index - first), object);
    // Owns the objects between removal and return; without it they would be deleted as soon as
    // they left the document.
    std::vector<std::unique_ptr<CDravexObj>> taken;
    for (CDravexObj* each : order)
        taken.push_back(doc->RemoveObject(each));
    for (auto& owned : taken)
        doc->AddObject(std::move(owned));
    for (auto& [view, selection] : selections)
        view->m_Selection = std::move(selection);
    InvalidateObject(object);
}

// OnDraw goes through the list from its start when it draws everything, so the last index ends up
// on top.
void CDravexView::OnObjectMoveToFront()
{
    if (CDravexDoc* doc = GetDocument())
        ReorderObject(FirstSelected(), doc->GetObjectCount() - 1);
}

void CDravexView::OnObjectMoveToBack()
{
    ReorderObject(FirstSelected(), 0);
}

void CDravexView::OnObjectMoveForward()
{
    CDravexDoc* doc = GetDocument();
    CDravexObj* object = FirstSelected();
    if (!doc || !object)
        return;
    const auto& objects = doc->GetObjects();
    // The last object is not looked at, as it has nowhere to go.
    for (std::size_t i = 0; i + 1 < objects.size(); ++i)
        if (objects[i].get() == object) {
            ReorderObject(object, static_cast<int>(i) + 1);
            // ReorderObject has changed the list this loop walks, so the loop must not go on.
            return;
        }
}

void CDravexView::OnObjectMoveBack()
{
    CDravexDoc* doc = GetDocument();
    CDravexObj* object = FirstSelected();
    if (!doc || !object)
        return;
    const auto& objects = doc->GetObjects();
    // Starts at 1 because the object at 0 is already at the back.
    for (std::size_t i = 1; i < objects.size(); ++i)
        if (objects[i].get() == object) {
            ReorderObject(object, static_cast<int>(i) - 1);
            return;
        }
}

void CDravexView::OnEditSelectAll()
{
    // Objects that were selected before keep their place in the order; the others follow in list
    // order.
    if (CDravexDoc* doc = GetDocument())
        for (const auto& object : doc->GetObjects())
            Select(object.get(), true);
}

void CDravexView::OnEditProperties()
{
    if (m_Selection.size() == 1 && CEditTool::CurrentId() == CEditTool::kSelectionTool)
        if (CEditTool* tool = CEditTool::FindTool(CEditTool::kSelectionTool))
            tool->OnEditProperties(*this);
}

void CDravexView::OnEditCut()
{
    // The qualified names call the base's own versions and pass over any override, so a view with
    // a real copy and delete also needs its own cut.
    CDravexView::OnEditCopy();
    CDravexView::OnEditClear();
}

void CDravexView::OnEditPaste()
{
    Select(nullptr);
    if (CDravexDoc* doc = GetDocument()) {
        doc->setModified(true);
        UpdateAllViews(doc, nullptr, kHintSelection);
    }
}

// --- drawing

void CDravexView::OnDraw(QPainter& painter, const CRect& area)
{
    CDravexDoc* doc = GetDocument();
    if (!doc)
        return;
    // Of several windows on one document, only the active one shows the handles.
    const bool trackers = IsActiveView();
    const auto& objects = doc->GetObjects();
    // Drawing may lay an object out afresh (its wires' ends): its entry
    // covers where it drew and where it will draw.
    const auto drawIfMet = [&](CDravexObj& object, const CRect& extent) {
        // An object outside the area is not drawn, but its extent is still returned so that it
        // gets filed.
        if (extent.Intersected(area).IsRectEmpty())
            return extent;
        object.Draw(painter);
        if (trackers && IsSelected(&object))
            object.DrawTracker(painter, CDravexObj::kTrackerSelected);
        // If the object drew at 10 to 50 across and now reports 30 to 70, it is filed under 10 to
        // 70, so that a repaint of either place finds it.
        const CRect after = DrawnExtent(object);
        return after == extent ? extent
                               : CRect{std::min(extent.left, after.left), std::min(extent.top, after.top),
                                       std::max(extent.right, after.right), std::max(extent.bottom, after.bottom)};
    };
    // The whole window, a changed list, or an area over more cells than
    // there are objects: every object is asked, and filed afresh.
    const std::uint64_t generation = doc->GetListGeneration();
    if (m_PaintingWholeClient || !m_Extents.IsValidFor(objects, generation) ||
        CExtentIndex::CellsCovered(area) > static_cast<long long>(objects.size())) {
        // Each object is filed under its index in the list. Those slots hold only for this list
        // and generation, which is why a changed list leads back here.
        m_Extents.Begin(objects, generation);
        for (std::size_t i = 0; i < objects.size(); ++i)
            m_Extents.File(static_cast<int>(i), drawIfMet(*objects[i], DrawnExtent(*objects[i])));
        return;
    }
    m_Extents.CandidatesIn(area, m_Candidates);
    for (const int slot : m_Candidates) {
        // The object is asked for its present extent instead of trusting the filed one; drawIfMet
        // then passes over a candidate that does not meet the area after all.
        CDravexObj& object = *objects[static_cast<std::size_t>(slot)];
        m_Extents.Update(&object, drawIfMet(object, DrawnExtent(object)));
    }
}

void CDravexView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The corner between the two scroll bars belongs to neither.
    if (m_HBar && m_VBar && m_HBar->isVisible() && m_VBar->isVisible())
        painter.fillRect(QRect(m_VBar->x(), m_HBar->y(), m_VBar->width(), m_HBar->height()), palette().window());
    const QRect clip = event->rect() & ClientRect();
    // The region can be smaller than its bounding rectangle, and the cut to ClientRect keeps the
    // page from being drawn under the scroll bars.
    painter.setClipRegion(event->region() & ClientRect());
    const CDravexDoc* doc = GetDocument();
    painter.fillRect(clip, FromColorRef(doc ? doc->GetPaperColor() : 0xFFFFFF));
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on drawing is in document coordinates. The paper above was filled before the shift
    // because clip is in client coordinates.
    painter.translate(-m_ScrollPos);
    if (m_Grid)
        DrawGrid(painter);
    DrawBanner(painter);
    const CRect area = ClientToDoc(CRect{clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
    // OnDraw gets only a document area, so this flag tells it that the whole window is due. It is
    // cleared right afterwards and means nothing outside that call.
    m_PaintingWholeClient = clip == ClientRect();
    OnDraw(painter, area);
    m_PaintingWholeClient = false;
    // The focus rectangle is in client coordinates, so the scroll shift has to be undone first.
    painter.resetTransform();
    if (!m_FocusRect.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen outlines one pixel more than the given width and height; taking one off
        // keeps the band inside its rectangle.
        painter.drawRect(m_FocusRect.adjusted(0, 0, -1, -1));
    }
}

void CDravexView::resizeEvent(QResizeEvent* event)
{
    plat::ui::View::resizeEvent(event);
    LayoutScrollBars();
}

void CDravexView::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 for one notch of an ordinary wheel, positive when turned away from the user.
    // Such a notch gives 1 step and, with the default line step, scrolls by -32, towards the top.
    // When nothing moves, the event goes on to the base class.
    const QPoint steps = event->angleDelta() / 120;
    if (!OnScrollBy(QSize(-steps.x() * m_LineStep.width(), -steps.y() * m_LineStep.height())))
        plat::ui::View::wheelEvent(event);
}

bool CDravexView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const CDravexDoc* doc = GetDocument();
        const CDravexObj* object = doc ? doc->ObjectAt(ClientToDoc(help->pos())) : nullptr;
        // No object and an object without a tip both come out as -1, and a tip left from elsewhere
        // is then hidden.
        if (const int id = object ? object->GetToolTipId() : -1; id >= 0)
            QToolTip::showText(help->globalPos(), GetToolTipText(id), this);
        else
            QToolTip::hideText();
        return true;
    }
    return plat::ui::View::event(event);
}

void CDravexView::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    int id = 0;
    switch (event->key()) {
    case Qt::Key_Escape: id = ID_CANCEL_EDIT; break;
    case Qt::Key_Delete: id = ID_EDIT_CLEAR; break;
    case Qt::Key_Return:
    // Enter without Alt keeps id 0 and goes on to the base class, as do the letter keys without
    // Ctrl.
    case Qt::Key_Enter: id = alt ? ID_EDIT_PROPERTIES : 0; break;
    case Qt::Key_A: id = ctrl ? ID_EDIT_SELECT_ALL : 0; break;
    case Qt::Key_C: id = ctrl ? ID_EDIT_COPY : 0; break;
    case Qt::Key_X: id = ctrl ? ID_EDIT_CUT : 0; break;
    case Qt::Key_V: id = ctrl ? ID_EDIT_PASTE : 0; break;
    // On the keypad, plus moves one place and Ctrl with it goes right to the front. On a US main
    // keyboard, plus is Shift with the equals key, so there Shift makes the difference between one
    // place and all the way; minus and underscore do the same towards the back.
    case Qt::Key_Plus: id = keypad ? (ctrl ? ID_OBJECT_MOVETOFRONT : ID_OBJECT_MOVEFORWARD) : ID_OBJECT_MOVETOFRONT; break;
    case Qt::Key_Underscore: id = ID_OBJECT_MOVETOBACK; break;
    case Qt::Key_Equal: id = ID_OBJECT_MOVEFORWARD; break;
    case Qt::Key_Minus: id = keypad ? (ctrl ? ID_OBJECT_MOVETOBACK : ID_OBJECT_MOVEBACK) : ID_OBJECT_MOVEBACK; break;
    default: break;
    }
    // The base's own handling: a derived view's command table does not hide the editing keys.
    if (id == 0 || !CDravexView::onCommand(id))
        plat::ui::View::keyPressEvent(event);
}

void CDravexView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(MouseFlags(event), event->position().toPoint());
}

void CDravexView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(MouseFlags(event), event->position().toPoint());
}

// Qt sends press, release, double click and a second release, so the tool gets an OnLButtonUp
// after this one too.
void CDravexView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(MouseFlags(event), event->position().toPoint());
}

// While a button is held, Qt goes on sending moves from outside the widget, so the point can be
// negative or beyond the client area.
void CDravexView::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(MouseFlags(event), event->position().toPoint());
}
