/*
 * Turns mouse, key and palette events on a display page into changes of its controls. eventFilter
 * watches the page widget and the controls on it and posts their mouse events to the view;
 * windowProc takes them in turn and calls the press, move and release handlers, which share
 * m_Dragging, m_Tracking, m_Grab and m_TrackRect. An edit goes to the display library first, then
 * to the editing frame, and then the document regenerates its page text. Controls, frames and the
 * selection share one index, so a control and its frame must come and go together. DrawPage paints
 * the background and then the frames over it.
 */
#include "ControlHandlingView.h"

#include "BackgroundImageDialog.h"
#include "CommsWindow.h"
#include "ControlHandlingDoc.h"
#include "ControlHandlingFrm.h"
#include "ControlPaletteBar.h"
#include "FileFunctions.h"
#include "FrameMessages.h"
#include "OffscreenDC.h"
#include "PageFileCopier.h"
#include "PageSizeDialog.h"
#include "ProbePointList.h"
#include "RecentFiles.h"
#include "WebPageSecurityDialog.h"

#include "AnimatedPicture.h"
#include "ControlLibrary.h"
#include "PageControls.h"
#include "PageFile.h"

#include "plat/Clock.h"
#include "plat/Window.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The left button's release ends a move or a resize; posted like the
// presses and moves before it, so that it is taken after them.
constexpr std::uint32_t kPageLButtonUp = 0x0202;
constexpr std::uint32_t kPageLButtonDblClk = 0x0203;

// Room for any path this computer names.
constexpr int kFileLocationChars = 4096;
constexpr const char* kUnassignedHeader = "The following controls were not assigned to receive icon data:\n";
constexpr const char* kMissingHeader = "These controls are assigned to icons that do not exist now:\n";

// An image control's picture: its source path (location) or the file it
// shows.
std::string PictureText(CControlLibrary& library, std::intptr_t key, int index, bool location)
{
    // The buffer starts as zeros, so a call that writes nothing gives an empty text, and strnlen
    // stops at the buffer's end should the text fill it without a closing zero.
    std::vector<char> text(kFileLocationChars);
    if (location)
        library.GetOriginalFileLocation(key, index, text.data(), kFileLocationChars);
    else
        library.GetFilename(key, index, text.data(), kFileLocationChars);
    return std::string(text.data(), strnlen(text.data(), text.size()));
}

QRect ToQRect(const TrackerRect& r)
{
    // A TrackerRect ends before its right and bottom, while a QRect made from two points includes
    // the second one. {10, 10, 30, 20} becomes the corners (10, 10) and (29, 19), which is again
    // 20 wide and 10 high.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

Qt::CursorShape HandleCursor(CRectTracker::TrackerHit hit)
{
    switch (hit) {
    case CRectTracker::hitTopLeft:
    case CRectTracker::hitBottomRight: return Qt::SizeFDiagCursor;
    case CRectTracker::hitTopRight:
    case CRectTracker::hitBottomLeft: return Qt::SizeBDiagCursor;
    case CRectTracker::hitTop:
    case CRectTracker::hitBottom: return Qt::SizeVerCursor;
    case CRectTracker::hitLeft:
    case CRectTracker::hitRight: return Qt::SizeHorCursor;
    case CRectTracker::hitMiddle: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace

// The page: as large as the page, white, drawn by the view; the display
// library's controls are its children.
class CControlHandlingView::PageWidget final : public QWidget {
public:
    explicit PageWidget(CControlHandlingView* view) : m_View(view)
    {
        setAcceptDrops(true);
        setMouseTracking(true);
        setFocusPolicy(Qt::ClickFocus);
        // Qt does not clear the widget before a paint with this set. It holds because DrawPage
        // fills the whole area white before anything else.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter painter(this);
        m_View->DrawPage(painter, e->rect());
    }
    // Presses the controls pass up end here, so that moves keep coming.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void dragEnterEvent(QDragEnterEvent* e) override { AcceptPaletteDrag(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { AcceptPaletteDrag(e); }
    void dropEvent(QDropEvent* e) override
    {
        int position = -1;
        if (!ReadControlDrop(e->mimeData(), position))
            return;
        e->acceptProposedAction();
        // The point is allocated for the message, and windowProc takes it over into a unique_ptr.
        // Posting lets the drop event finish before the control is added to the widget that
        // received it.
        plat::postMessage(m_View->handle(), WM_PALETTE_DROP, static_cast<plat::WPARAM>(position),
                          reinterpret_cast<plat::LPARAM>(new QPoint(e->position().toPoint())),
                          &plat::deleteObject<QPoint>);
    }

private:
    // Serves both the enter and the move event. A drag that ReadControlDrop does not recognise is
    // left unaccepted, so Qt shows that it cannot be dropped here.
    static void AcceptPaletteDrag(QDropEvent* e)
    {
        int position = -1;
        if (ReadControlDrop(e->mimeData(), position))
            e->acceptProposedAction();
    }

    CControlHandlingView* m_View;
};

CControlHandlingView::CControlHandlingView(bool live, bool edit, QWidget* parent)
    : plat::ui::View(parent),
      m_Live(live),
      m_Edit(edit),
      m_Picture(new CAnimatedPicture(this)),
      m_Scroll(new QScrollArea(this)),
      m_Page(new PageWidget(this)),
      m_Watcher(m_Page, this),
      m_RunPopup([](QMenu& menu, QPoint at) {
          // The popup is a replaceable function that answers the chosen action's command number. A
          // menu closed without a choice answers 0, which OnChildRButton ignores because it
          // compares with ID_POPUP_PROPERTIES.
          const QAction* chosen = menu.exec(at);
          return chosen ? chosen->data().toInt() : 0;
      })
{
    m_Picture->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Scroll);
    m_Scroll->setWidgetResizable(false);
    m_Scroll->setWidget(m_Page);
    m_Scroll->setBackgroundRole(QPalette::Dark);
    // The page itself is watched from the start; the controls the library puts on it later are
    // picked up by the ChildAdded case of eventFilter.
    m_Watcher.WatchControl(m_Page);
}

CControlHandlingView::~CControlHandlingView()
{
    // The comms window goes first: nothing it receives may reach a view being destroyed.
    m_pCommsWindow.reset();
}

// Made once, at the first call: at once for a live view, otherwise when a custom file is first
// requested. The library is looked up through the document each time the comms window asks, so a
// library bound later is found without making the window again.
CCommsWindow& CControlHandlingView::MakeCommsWindow()
{
    if (m_pCommsWindow)
        return *m_pCommsWindow;
    CControlHandlingDoc* doc = GetDocument();
    m_pCommsWindow = std::make_unique<CCommsWindow>(doc ? doc->GetServices() : PageServices{}, [this] {
        CControlHandlingDoc* d = GetDocument();
        return d ? d->GetControlLibrary() : nullptr;
    });
    plat::postMessage(m_pCommsWindow->GetSafeHwnd(), WM_COMMS_START_TIMER, 0, 0);
    return *m_pCommsWindow;
}

// False for an empty name or one that cannot be turned into a logger name within kLoggerNameLimit;
// otherwise the answer of the queue. The comms window is made before the name is checked, so a
// refused name can still leave it running.
bool CControlHandlingView::RequestCustomFile(const std::string& name)
{
    if (name.empty())
        return false;
    CCommsWindow& comms = MakeCommsWindow();
    std::string loggerName;
    if (MakeLoggerFileName(loggerName, name, CControlHandlingDoc::kLoggerNameLimit, false) == -1)
        return false;
    return comms.PostQueueFile("/custom/" + loggerName);
}

void CControlHandlingView::NotifyCommsWindow()
{
    if (m_pCommsWindow)
        plat::postMessage(m_pCommsWindow->GetSafeHwnd(), WM_COMMS_NOTIFY, 0, 0);
}

QWidget* CControlHandlingView::GetPageWidget() const
{
    return m_Page;
}

CControlHandlingDoc* CControlHandlingView::GetDocument() const
{
    return dynamic_cast<CControlHandlingDoc*>(document());
}

// Null without a document, without a library, or while the library is not bound. Callers that add,
// move or remove controls test this one result instead of the three conditions.
CControlLibrary* CControlHandlingView::BoundLibrary() const
{
    CControlHandlingDoc* doc = GetDocument();
    CControlLibrary* library = doc ? doc->GetControlLibrary() : nullptr;
    return library && library->GetStatus() == CControlLibrary::kBound ? library : nullptr;
}

// Packs x into the low and y into the high 16 bits, and ParamPoint reads each back as a signed
// number. (-5, 10) becomes 0x000AFFFB and returns as (-5, 10). The sign matters because a drag can
// leave the page to the left or top; coordinates outside -32768 to 32767 do not survive the trip.
plat::LPARAM CControlHandlingView::PointParam(QPoint point)
{
    return static_cast<plat::LPARAM>((point.x() & 0xFFFF) | ((point.y() & 0xFFFF) << 16));
}

QPoint CControlHandlingView::ParamPoint(plat::LPARAM lParam)
{
    return QPoint(static_cast<std::int16_t>(lParam & 0xFFFF), static_cast<std::int16_t>((lParam >> 16) & 0xFFFF));
}

void CControlHandlingView::SetScrollSizes()
{
    CControlHandlingDoc* doc = GetDocument();
    if (!doc)
        return;
    // A page without a size still gets a widget of one pixel by one. The flag below tells onUpdate
    // that the page has been sized once.
    m_Page->resize(std::max(doc->GetWidth(), 1), std::max(doc->GetHeight(), 1));
    m_ScrollSizesSet = true;
}

void CControlHandlingView::onInitialUpdate()
{
    CControlHandlingDoc* doc = GetDocument();
    if (!doc)
        return;
    SetScrollSizes();
    m_Scroll->horizontalScrollBar()->setValue(0);
    m_Scroll->verticalScrollBar()->setValue(0);
    // The document calls this before and after a load. The scroll bars go to zero first, and the
    // widget is then resized, since the page read may have another size than the one it replaces.
    doc->SetScrollToOriginHandler([this] {
        m_Scroll->horizontalScrollBar()->setValue(0);
        m_Scroll->verticalScrollBar()->setValue(0);
        SetScrollSizes();
        m_Page->update();
    });
    // Each page opened later is checked as the first one is.
    doc->SetPageOpenedHandler([this] { CheckProbePoints(); });
    // The page may have been loaded before the handler above was set, so the first one is checked
    // here directly.
    CheckProbePoints();
    if (auto* frame = dynamic_cast<CControlHandlingFrm*>(parentFrame()))
        frame->SetPaletteTarget(this);
    m_Page->update();
    if (m_Live)
        MakeCommsWindow();
    RefreshBackground();
    if (IRecentFiles* recent = doc->GetServices().recentFiles)
        recent->ShowRecentFileList(IRecentFiles::List::Webs);
}

void CControlHandlingView::CheckProbePoints()
{
    // Cleared before the early returns, so m_LinksText never keeps the findings of a former page.
    // The method uses the document unchecked: it is called from onInitialUpdate after its own
    // check and from the document's page-opened handler.
    m_LinksText.clear();
    CControlHandlingDoc* doc = GetDocument();
    if (doc->GetLoadedText().empty())
        return;
    CProbePointList list;
    // Only probe points the open net really lacks are listed as missing.
    if (doc->GetServices().assignNetProbePoints)
        doc->GetServices().assignNetProbePoints(list);
    list.ReadPageProbePoints(doc->GetLoadedText());
    std::string unassigned = kUnassignedHeader;
    std::string missing = kMissingHeader;
    if (list.CheckAssignments(unassigned, missing) == 0)
        return;
    m_LinksText = unassigned + "\n\n" + missing;
    plat::ui::messageBox(QString::fromStdString(m_LinksText), QStringLiteral("Links"), plat::ui::Buttons::Ok,
                         plat::ui::Icon::Warning, this);
}

void CControlHandlingView::onUpdate(plat::ui::View* sender)
{
    (void)sender;
    // An update that arrives before the page was ever sized only sizes and repaints it. The
    // background picture is left to onInitialUpdate or to a later update.
    if (!m_ScrollSizesSet) {
        SetScrollSizes();
        m_Page->update();
        return;
    }
    m_Page->update();
    RefreshBackground();
}

// Replaces the page by text. The document is emptied and the former controls are released before
// the text is checked, so a refused text does not bring them back; a caller that must keep the
// page can ask CheckPageText first. The edit mode is sent after loading so that it reaches the new
// controls too.
bool CControlHandlingView::LoadPageText(const std::string& text)
{
    CControlHandlingDoc* doc = GetDocument();
    if (!doc)
        return false;
    m_Scroll->horizontalScrollBar()->setValue(0);
    m_Scroll->verticalScrollBar()->setValue(0);
    doc->deleteContents();
    // The page replaces the controls there were, not joins them.
    if (CControlLibrary* library = BoundLibrary())
        library->ReleaseWindowControls(GetPageKey());
    const bool loaded = doc->LoadPageXml(text);
    SendEditMode();
    m_Page->update();
    return loaded;
}

void CControlHandlingView::SendEditMode()
{
    CControlHandlingDoc* doc = GetDocument();
    if (CControlLibrary* library = doc ? doc->GetControlLibrary() : nullptr)
        library->SetEditMode(m_Edit ? 1 : 0);
}

void CControlHandlingView::RefreshBackground()
{
    CControlHandlingDoc* doc = GetDocument();
    const std::string path = doc ? doc->GetBackgroundImagePath() : std::string();
    // A path shorter than two characters counts as no picture. Without a document the path is
    // empty, so m_PictureShown is then false and the use of doc below is not reached.
    m_PictureShown = path.size() >= 2 && m_Picture->LoadFromFile(QString::fromStdString(path));
    if (m_PictureShown)
        m_Picture->SetStretch(doc->GetBackgroundMode() == 2);
    m_Page->update();
}

void CControlHandlingView::OnPageRefresh()
{
    CControlHandlingDoc* doc = GetDocument();
    if (IRecentFiles* recent = doc ? doc->GetServices().recentFiles : nullptr)
        recent->ShowRecentFileList(IRecentFiles::List::Webs);
    SendEditMode();
    // Posted rather than called, so that OnPageRefreshed runs as a message of its own after this
    // one has been handled.
    plat::postMessage(handle(), WM_PAGE_REFRESHED, 0, 0);
    RefreshBackground();
}

void CControlHandlingView::windowProc(plat::Message& m)
{
    switch (m.message) {
    // The palette position travels in wParam here because lParam carries the point.
    // WM_PAGE_ADD_CONTROL has no point and carries the position in lParam.
    case WM_PALETTE_DROP: {
        const std::unique_ptr<QPoint> point = m.take<QPoint>();
        AddControl(static_cast<int>(m.wParam), point.get());
        break;
    }
    case WM_PAGE_ADD_CONTROL: AddControl(static_cast<int>(m.lParam), nullptr); break;
    case WM_PAGE_REFRESH: OnPageRefresh(); break;
    case WM_PAGE_CHILD_RBUTTON: OnChildRButton(ParamPoint(m.lParam)); break;
    case WM_PAGE_CHILD_LBUTTON: OnChildLButton(ParamPoint(m.lParam)); break;
    case WM_PAGE_CHILD_MOUSEMOVE: OnChildMouseMove(ParamPoint(m.lParam)); break;
    case kPageLButtonUp: OnLButtonUp(ParamPoint(m.lParam)); break;
    case kPageLButtonDblClk: OnChildLButtonDblClk(); break;
    case WM_PAGE_REFRESHED: OnPageRefreshed(); break;
    default: break;
    }
}

// Adds the control at a palette position, at point or at a default place. Answers 1 without a
// document or for a position outside 0 to kLastPaletteIndex, 2 without a bound library, kPageFull
// at the limit, and otherwise the library's own result, where 0 means added. The upper bound also
// keeps out the last two entries of kPaletteTypes, which are no controls.
int CControlHandlingView::AddControl(int index, const QPoint* point)
{
    CControlHandlingDoc* doc = GetDocument();
    if (!doc || index < 0 || index > CControlHandlingDoc::kLastPaletteIndex)
        return 1;
    CControlLibrary* library = BoundLibrary();
    if (!library)
        return 2;
    // Past the limit the saved page would be refused by every reader of pages.
    if (doc->PageControlCount() >= kMaxPageControls) {
        CControlHandlingDoc::TellTooManyControls(
            QStringLiteral("This page holds %1 controls, the most a page may hold. The control is not added.")
                .arg(kMaxPageControls),
            this);
        return kPageFull;
    }
    // Without a point the controls are spread over a grid of five columns, so that several added
    // in a row do not cover each other. Position 7 is column 2 of row 1: x is 2 * 100 + 100 = 300
    // and y is 1 * 75 + 175 = 250.
    const QPoint at = point ? *point : QPoint(index % 5 * 100 + 100, index / 5 * 75 + 175);
    int added = -1;
    const int result = library->AddControlToWindow(
        GetPageKey(), CControlHandlingDoc::kPaletteTypes[static_cast<std::size_t>(index)], at.x(), at.y(), &added);
    SendEditMode();
    TrackerRect rect;
    // The index the library gave the new control is used to read back its rectangle, since its
    // size is the library's choice. The frame is appended at the end and becomes the selection.
    if (result == 0 && ReadControlRect(*library, GetPageKey(), added, rect))
        doc->AppendTracker(MakeControlTracker(*library, GetPageKey(), added, rect));
    doc->RegeneratePageXml();
    doc->setModified(true);
    m_Page->update();
    return result;
}

void CControlHandlingView::OnChildLButton(QPoint p)
{
    const std::int64_t now = plat::clock().nowMs();
    // Two presses closer together than the double-click interval open the properties instead of
    // starting a drag. With an interval of 400 ms, presses at 1000 and 1300 count as a double
    // click, and presses at 1000 and 1400 do not.
    if (m_Clicked && now - m_LastClick < QApplication::doubleClickInterval()) {
        m_LastClick = now;
        OnProperties();
        return;
    }
    m_Clicked = true;
    m_LastClick = now;
    CControlHandlingDoc* doc = GetDocument();
    if (m_Locked || !doc)
        return;
    int grabX = 0;
    int grabY = 0;
    bool onBody = false;
    const int index = doc->HitTestTrackers(p.x(), p.y(), grabX, grabY, onBody);
    // The hit test has already changed the selection and the handles, so the page is repainted
    // even when no control was hit.
    if (index < 0) {
        m_Page->update();
        return;
    }
    // Set while a drag runs and also while the popup menu is open, so a press in either state
    // selects but does not start a second drag.
    if (m_Dragging)
        return;
    m_Dragging = true;
    CRectTracker& tracker = *doc->GetTracker(index);
    // Where the press was decides first: a control's handles show once it is selected.
    const CRectTracker::TrackerHit hit = tracker.HitTest(p.x(), p.y());
    tracker.m_nHandleSize = kHandleSize;
    if (onBody) {
        // The offset from the control's top-left is kept so that the control does not jump its
        // corner to the pointer on the first move. m_LastDrag makes a move message at the very
        // place of the press do nothing.
        m_Grab = QPoint(grabX, grabY);
        m_LastDrag = p;
        m_Page->update();
        return;
    }
    // A handle was hit, so this is a resize. Only m_TrackRect follows the pointer; the control and
    // its frame stay as they are until OnLButtonUp applies the result.
    m_Tracking = true;
    m_TrackHit = hit;
    m_TrackFrom = p;
    m_TrackRect = tracker.m_rect;
}

void CControlHandlingView::OnChildLButtonDblClk()
{
    m_Clicked = true;
    m_LastClick = plat::clock().nowMs();
    OnProperties();
}

void CControlHandlingView::OnChildRButton(QPoint p)
{
    CControlHandlingDoc* doc = GetDocument();
    if (m_Locked || !doc)
        return;
    int grabX = 0;
    int grabY = 0;
    bool onBody = false;
    const int index = doc->HitTestTrackers(p.x(), p.y(), grabX, grabY, onBody);
    if (index >= 0)
        doc->GetTracker(index)->m_nHandleSize = kHandleSize;
    // Painted at once rather than queued, so that the new selection is on the screen before the
    // menu opens.
    m_Page->repaint();
    if (index < 0 || m_PopupOpen)
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("&Properties"))->setData(ID_POPUP_PROPERTIES);
    // Two flags guard the time the menu is open. m_PopupOpen keeps a second right press from
    // opening another menu and lets DrawTrackers go on showing the selection frame, and m_Dragging
    // keeps a left press from starting a drag.
    m_PopupOpen = true;
    m_Dragging = true;
    const int chosen = m_RunPopup(menu, m_Page->mapToGlobal(p));
    m_Dragging = false;
    m_PopupOpen = false;
    if (chosen == ID_POPUP_PROPERTIES)
        onCommand(ID_POPUP_PROPERTIES);
}

void CControlHandlingView::OnChildMouseMove(QPoint p)
{
    CControlHandlingDoc* doc = GetDocument();
    if (!doc || m_Locked)
        return;
    CRectTracker* tracker = doc->GetTracker(doc->GetSelectedIndex());
    if (m_Tracking) {
        if (tracker) {
            // The distance is measured from the press, not from the last move, and applied to a
            // copy of the unchanged frame. Rounding or a move message left out therefore cannot
            // add up over the drag. The copy takes the former rectangle and then the new one to
            // find the two areas to repaint.
            const QPoint by = p - m_TrackFrom;
            const TrackerRect before = m_TrackRect;
            CRectTracker moved = *tracker;
            m_TrackRect = moved.TrackHandle(m_TrackHit, by.x(), by.y(), true);
            moved.m_rect = before;
            const TrackerRect old = moved.GetTrueRect();
            moved.m_rect = m_TrackRect;
            InvalidateRect(old);
            InvalidateRect(moved.GetTrueRect());
        }
        return;
    }
    if (!m_Dragging || !tracker || p == m_LastDrag)
        return;
    const int width = tracker->m_rect.Width();
    const int height = tracker->m_rect.Height();
    int x = p.x() - m_Grab.x();
    int y = p.y() - m_Grab.y();
    // Keeps the control inside the page by its top-left corner. On a page 640 wide, a control of
    // 100 grabbed 10 from its left edge and dragged to 620 would start at 610 and end at 710, so x
    // becomes 640 - 100 = 540.
    x = std::max(x, 0);
    if (x + width > doc->GetWidth())
        x = doc->GetWidth() - width;
    y = std::max(y, 0);
    if (y + height > doc->GetHeight())
        y = doc->GetHeight() - height;
    CControlLibrary* library = BoundLibrary();
    const int index = doc->GetSelectedIndex();
    // The library moves the control first. If it refuses, the frame and m_LastDrag stay unchanged,
    // so frame and control still agree and the next move tries again.
    if (!library || library->MoveWindowControl(GetPageKey(), index, x, y) != 0)
        return;
    const TrackerRect old = tracker->GetTrueRect();
    TrackerRect now;
    // The frame takes the rectangle the library reports, which need not be the one asked for. The
    // computed one serves only when it cannot be read.
    if (!ReadControlRect(*library, GetPageKey(), index, now))
        now = {x, y, x + width, y + height};
    tracker->m_rect = now;
    tracker->m_nHandleSize = kHandleSize;
    // Tells OnLButtonUp that the control really moved; a plain click leaves it false, so selecting
    // a control does not mark the page as modified.
    m_Moved = true;
    InvalidateRect(old);
    InvalidateRect(tracker->GetTrueRect());
    m_LastDrag = p;
}

void CControlHandlingView::InvalidateRect(const TrackerRect& rect)
{
    // The selection frame stands outside the frame's own drawing.
    m_Page->update(ToQRect(rect.Inflated(kSelectionMargin + 1)));
}

void CControlHandlingView::OnLButtonUp(QPoint p)
{
    (void)p;
    CControlHandlingDoc* doc = GetDocument();
    if (!doc)
        return;
    if (m_Tracking) {
        m_Tracking = false;
        m_Dragging = false;
        // The scroll offsets are 0 because the pointer positions are already those of the page
        // widget, which is as large as the page. TrackControl answers 0 when the frame did not
        // change, and the page then stays unmodified.
        if (doc->TrackControl(doc->GetSelectedIndex(), m_TrackRect, 0, 0, doc->GetWidth(), doc->GetHeight())) {
            doc->RegeneratePageXml();
            doc->setModified(true);
        }
        m_Page->update();
        return;
    }
    if (!m_Dragging)
        return;
    m_Dragging = false;
    // A moved control changes the page as much as a resized one.
    if (std::exchange(m_Moved, false)) {
        doc->RegeneratePageXml();
        doc->setModified(true);
    }
    if (CRectTracker* tracker = doc->GetTracker(doc->GetSelectedIndex()))
        InvalidateRect(tracker->GetTrueRect());
}

// A locked page ignores presses and moves on its controls, draws no frames and shows the plain
// arrow cursor. The document's handles are hidden along with it.
void CControlHandlingView::SetLocked(bool locked)
{
    m_Locked = locked;
    UpdateHandles();
}

void CControlHandlingView::UpdateHandles()
{
    if (CControlHandlingDoc* doc = GetDocument())
        doc->SetHandlesHidden(m_Locked);
    m_Page->update();
}

void CControlHandlingView::OnKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Delete || (key == Qt::Key_X && (modifiers & Qt::ShiftModifier)))
        OnDelete();
}

// Lists the same commands as onCommand; one added there must be added here as well. They are
// offered whenever there is a document, even with no control selected, in which case OnProperties
// and OnDelete simply return.
bool CControlHandlingView::handlesCommand(int id) const
{
    switch (id) {
    case ID_EDIT_PROPERTIES:
    case ID_POPUP_PROPERTIES:
    case ID_EDIT_CLEAR:
    case ID_EDIT_CUT:
    case ID_PAGE_SIZE:
    case ID_PAGE_BACKGROUND:
    case ID_PAGE_SECURITY: return GetDocument() != nullptr;
    default: return false;
    }
}

bool CControlHandlingView::onCommand(int id)
{
    if (!GetDocument())
        return false;
    switch (id) {
    case ID_EDIT_PROPERTIES:
    case ID_POPUP_PROPERTIES: OnProperties(); return true;
    case ID_EDIT_CLEAR:
    case ID_EDIT_CUT: OnDelete(); return true;
    case ID_PAGE_SIZE: OnPageSize(); return true;
    case ID_PAGE_BACKGROUND: OnBackground(); return true;
    case ID_PAGE_SECURITY: OnSecurity(); return true;
    default: return false;
    }
}

void CControlHandlingView::OnProperties()
{
    CControlHandlingDoc* doc = GetDocument();
    const int index = doc ? doc->GetSelectedIndex() : -1;
    CRectTracker* tracker = doc ? doc->GetTracker(index) : nullptr;
    CControlLibrary* library = BoundLibrary();
    if (!tracker || !library)
        return;
    const std::intptr_t key = GetPageKey();
    int type = 0;
    const bool image =
        library->GetWindowControlType(key, index, &type) == 0 && type == CControlHandlingDoc::kImageControlType;
    // Read before the properties box opens, because the box may change both. They are what the
    // control is given back when the chosen picture is refused.
    const std::string formerPicture = image ? PictureText(*library, key, index, true) : std::string();
    const std::string formerName = image ? PictureText(*library, key, index, false) : std::string();
    const bool shown =
        library->DisplayControlProperties(key, index, reinterpret_cast<std::intptr_t>(static_cast<QWidget*>(this))) == 0;
    if (image) {
        // Three tests run in turn, and the first that applies ends the chain: a name the logger
        // cannot keep, a name that belongs to another icon, and the copy itself. Nothing is copied
        // unless both refusals have been passed. A copy result other than kCopied or kWouldReplace
        // leaves the control as the box left it.
        std::string path = PictureText(*library, key, index, true);
        // A web page's picture the logger cannot keep is refused where it
        // is chosen: the control keeps the picture it showed.
        const std::string chosen = path;
        int copied = CPageFileCopier::kNoPath;
        std::string refused;
        // Asked only when the picture changed, so opening the box and closing it again does not
        // complain about one already in use.
        if (!m_Live && path != formerPicture && RefusedAsWebPicture(QString::fromStdString(path), this)) {
            library->SetFilename(key, index, formerName);
            library->SetOriginalFileLocation(key, index, formerPicture);
        } else if (refused = doc->ChosenPictureRefused(path); !refused.empty()) {
            // Its name is another icon's, whose file is away: nothing is copied.
            library->SetFilename(key, index, formerName);
            library->SetOriginalFileLocation(key, index, formerPicture);
            TellPictureNotCopied(refused, "The image control keeps the picture it showed; choose a copy of the "
                                          "picture under another file name.");
        } else if (CPageFileCopier copier; (copied = copier.CopyFileIntoFolder(path, doc->GetPageFolder())) ==
                                           CPageFileCopier::kCopied) {
            // The control now shows the copy in the page folder. Its original location is left
            // alone, so that it still names the file the user picked.
            library->SetFilename(key, index, path);
        } else if (copied == CPageFileCopier::kWouldReplace) {
            // The picture there is another page's, or the user's own.
            library->SetFilename(key, index, formerName);
            // File name and original location are put back together; with only one of them
            // restored, the control would show one picture and name another as its source.
            library->SetOriginalFileLocation(key, index, formerPicture);
            TellPictureNotCopied(WouldReplaceInPageFolder(chosen),
                                 "The image control keeps the picture it showed; rename one of the pictures.");
        }
    }
    if (shown) {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        // The box can change the control's size, so the frame takes the new width and height and
        // keeps its top-left corner. A frame at (40, 30) whose control is now 120 by 50 becomes
        // {40, 30, 160, 80}.
        if (library->GetWindowControlLocationAndSize(key, index, &x, &y, &width, &height) == 0)
            tracker->m_rect = {tracker->m_rect.left, tracker->m_rect.top, tracker->m_rect.left + width,
                               tracker->m_rect.top + height};
    }
    doc->RegeneratePageXml();
    m_Page->update();
}

// Joins the reason and what was kept with a space into one text, so why has to be a full sentence
// with its stop.
void CControlHandlingView::TellPictureNotCopied(const std::string& why, const char* kept)
{
    plat::ui::messageBox(QString::fromStdString(why + " " + kept), QStringLiteral("Picture Not Copied"),
                         plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
}

// Works out where the copy would have gone, so that the message can compare the two files. Needs
// the picture's path as it was chosen and a document, which both callers have.
std::string CControlHandlingView::WouldReplaceInPageFolder(const std::string& picture)
{
    return CControlHandlingDoc::PictureWouldReplace(picture,
                                                    CPageFileCopier::CopyPathOf(picture, GetDocument()->GetPageFolder()));
}

void CControlHandlingView::OnDelete()
{
    CControlHandlingDoc* doc = GetDocument();
    const int index = doc ? doc->GetSelectedIndex() : -1;
    CControlLibrary* library = BoundLibrary();
    if (!doc || !doc->GetTracker(index) || !library)
        return;
    // When the library refuses, the frame stays as well. Removing it alone would shift the later
    // frames by one against their controls. After a removal the selection is cleared, so another
    // Delete does nothing until a control is selected again.
    if (library->RemoveWindowControl(GetPageKey(), index) != 0)
        return;
    doc->RemoveTracker(index);
    doc->RegeneratePageXml();
    doc->setModified(true);
    m_Page->update();
}

void CControlHandlingView::OnPageSize()
{
    CControlHandlingDoc* doc = GetDocument();
    CPageSizeDialog dialog(this);
    dialog.m_Width = doc->GetWidth();
    dialog.m_Height = doc->GetHeight();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The order matters: the page takes its new size, the widget follows, and the controls are
    // then moved inside it. The frames are read back from the controls after that, and the page
    // text is written last from the final positions.
    doc->SetPageSize(dialog.m_Width, dialog.m_Height);
    SetScrollSizes();
    doc->ClampControlsToPage(0, 0, dialog.m_Width, dialog.m_Height);
    doc->UpdateTrackersFromControls();
    RefreshBackground();
    doc->RegeneratePageXml();
    doc->setModified(true);
    m_Page->update();
}

void CControlHandlingView::OnBackground()
{
    CControlHandlingDoc* doc = GetDocument();
    CBackgroundImageDialog dialog(m_Live, this);
    dialog.m_PathText = QString::fromStdString(doc->GetBackgroundImagePath());
    dialog.m_Stretch = doc->GetBackgroundMode() == 2;
    if (dialog.exec() != QDialog::Accepted)
        return;
    doc->setModified(true);
    if (dialog.m_Enabled) {
        std::string path = dialog.m_PathText.toStdString();
        // The copier works on path, which is used below as the picture to show; chosen keeps what
        // the user picked for the messages.
        const std::string chosen = path;
        // A name another icon of the net keeps naming there, its file away,
        // is that icon's: nothing is copied.
        if (const std::string refused = doc->ChosenPictureRefused(chosen); !refused.empty()) {
            TellPictureNotCopied(refused, "The page keeps the background it had; choose a copy of the picture under "
                                          "another file name.");
            return;
        }
        CPageFileCopier copier;
        // Only a different file of the same name stops here, before the picture or the mode is
        // changed. Any other result goes on with path as the background.
        if (copier.CopyFileIntoFolder(path, doc->GetPageFolder()) == CPageFileCopier::kWouldReplace) {
            TellPictureNotCopied(WouldReplaceInPageFolder(chosen),
                                 "The page keeps the background it had; rename one of the pictures.");
            return;
        }
        doc->SetBackgroundImage(path);
    } else {
        // An empty text means no picture, so RefreshBackground finds no path and stops showing the
        // former one.
        doc->SetBackgroundImage(std::string());
    }
    // 2 stretches the picture over the page; 1 draws it in its own size from the top-left corner.
    doc->SetBackgroundMode(dialog.m_Stretch ? 2 : 1);
    RefreshBackground();
    doc->RegeneratePageXml();
    m_Page->update();
}

void CControlHandlingView::OnSecurity()
{
    CControlHandlingDoc* doc = GetDocument();
    CWebPageSecurityDialog dialog(this);
    dialog.m_Level = doc->GetSecurityLevel();
    if (dialog.exec() != QDialog::Accepted)
        return;
    doc->SetSecurityLevel(dialog.m_Level);
    doc->RegeneratePageXml();
    doc->setModified(true);
}

void CControlHandlingView::DrawPage(QPainter& screen, const QRect& area)
{
    CControlHandlingDoc* doc = GetDocument();
    {
        COffscreenDC dc(screen, area);
        QPainter& painter = dc.painter();
        painter.fillRect(area, Qt::white);
        if (doc && m_Edit) {
            QPen dotted(Qt::black, 1, Qt::DotLine);
            painter.setPen(dotted);
            // A one-pixel outline covers one pixel more than the rectangle's width and height. For
            // a page 640 wide the rectangle is cut to 639, which puts the right line on column
            // 639, the last one of the page.
            painter.drawRect(QRect(0, 0, doc->GetWidth(), doc->GetHeight()).adjusted(0, 0, -1, -1));
        }
        if (doc && m_PictureShown) {
            const QRect target = doc->GetBackgroundMode() == 2 ? QRect(0, 0, doc->GetWidth(), doc->GetHeight())
                                                               : QRect(QPoint(0, 0), m_Picture->GetSize());
            m_Picture->DrawTo(painter, target);
        }
    }
    if (doc && !m_Locked)
        DrawTrackers(screen, area);
}

void CControlHandlingView::DrawTrackers(QPainter& painter, const QRect& area)
{
    CControlHandlingDoc* doc = GetDocument();
    const std::vector<CRectTracker>& trackers = doc->GetTrackers();
    for (int i = 0; i < static_cast<int>(trackers.size()); ++i) {
        const CRectTracker& tracker = trackers[static_cast<std::size_t>(i)];
        const bool selected = i == doc->GetSelectedIndex();
        // A move repaints a small area: the frames outside it are left alone.
        if (!selected && !ToQRect(tracker.GetTrueRect()).intersects(area))
            continue;
        // The selection frame is left out while a control is dragged by its body. It stays during
        // a resize and while the menu is open, although m_Dragging is set then too.
        if (selected && !(m_Dragging && !m_Tracking && !m_PopupOpen)) {
            painter.setPen(QPen(QColor(0, 0, 255), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(ToQRect(tracker.m_rect.Inflated(kSelectionMargin)));
        }
        if (tracker.m_nHandleSize < 1)
            continue;
        const unsigned mask = tracker.GetHandleMask();
        // Bit h of the mask stands for the handle whose TrackerHit value is h, so a mask of 0x05
        // draws handles 0 and 2 only.
        for (int h = 0; h < 8; ++h)
            if (mask & (1u << h))
                painter.fillRect(ToQRect(tracker.GetHandleRect(static_cast<CRectTracker::TrackerHit>(h))), Qt::black);
        if (selected && m_Tracking) {
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            // A handle dragged past the opposite edge leaves the sides swapped, such as left 50
            // and right 30. Normalized gives 30 to 50, which can be drawn.
            painter.drawRect(ToQRect(m_TrackRect.Normalized()));
        }
    }
}

void CControlHandlingView::SetPageCursor(QPoint p)
{
    CControlHandlingDoc* doc = GetDocument();
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (doc && !m_Locked) {
        for (const CRectTracker& tracker : doc->GetTrackers()) {
            const CRectTracker::TrackerHit hit = tracker.m_nHandleSize > 0 ? tracker.HitTest(p.x(), p.y())
                                                                           : CRectTracker::hitNothing;
            // The body of a control keeps the arrow and does not end the search, so a visible
            // handle of a later frame that overlaps it still gets its resize cursor. Frames
            // without handles count as not hit.
            if (hit != CRectTracker::hitNothing && hit != CRectTracker::hitMiddle) {
                shape = HandleCursor(hit);
                break;
            }
        }
    }
    m_Page->setCursor(shape);
}

bool CControlHandlingView::eventFilter(QObject* watched, QEvent* e)
{
    if (!m_Watcher.Watches(watched))
        return plat::ui::View::eventFilter(watched, e);
    QPoint p;
    switch (e->type()) {
    // Sent by any watched object, so a window that a control makes inside itself is watched as
    // well as the control.
    case QEvent::ChildAdded: m_Watcher.WatchControl(static_cast<QChildEvent*>(e)->child()); break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A display sends the second of two quick presses as a double click.
        const Qt::MouseButton button = static_cast<QMouseEvent*>(e)->button();
        // The button is tested first, so that other buttons are not taken, and p is used only
        // after TakeMouseEvent has answered true.
        if ((button != Qt::LeftButton && button != Qt::RightButton) || !m_Watcher.TakeMouseEvent(watched, e, p))
            break;
        const bool doubled = e->type() == QEvent::MouseButtonDblClick && button == Qt::LeftButton;
        plat::postMessage(handle(),
                          doubled                        ? kPageLButtonDblClk
                          : button == Qt::LeftButton     ? WM_PAGE_CHILD_LBUTTON
                                                         : WM_PAGE_CHILD_RBUTTON,
                          0, PointParam(p));
        break;
    }
    case QEvent::MouseMove:
        if (m_Watcher.TakeMouseEvent(watched, e, p)) {
            // During a drag the cursor keeps the shape it had at the press, even when the pointer
            // crosses another control's handle.
            if (!m_Dragging)
                SetPageCursor(p);
            plat::postMessage(handle(), WM_PAGE_CHILD_MOUSEMOVE, 0, PointParam(p));
        }
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && m_Watcher.TakeMouseEvent(watched, e, p))
            plat::postMessage(handle(), kPageLButtonUp, 0, PointParam(p));
        break;
    case QEvent::KeyRelease:
        if (watched == m_Page) {
            auto* key = static_cast<QKeyEvent*>(e);
            // Repeats of a held key are dropped, so holding Delete removes one control. Only keys
            // released on the page itself get here; a control that has the focus keeps its own
            // keys.
            if (!key->isAutoRepeat())
                OnKeyUp(key->key(), key->modifiers());
            return true;
        }
        break;
    case QEvent::FocusOut:
        if (watched == m_Page)
            if (CControlHandlingDoc* doc = GetDocument(); doc && doc->GetServices().recentFiles)
                doc->GetServices().recentFiles->SaveRecentFiles();
        break;
    default: break;
    }
    // Mouse events are passed on after they were posted, so this filter by itself does not keep
    // them from the control. The key release above is the exception and ends here.
    return plat::ui::View::eventFilter(watched, e);
}
