#pragma once
// The view of one display page, the base of the trending and web design
// views. The page is a widget of the page's size in a scroll area: the
// display library keeps the page's controls as that widget's children, so
// control and frame rectangles are page coordinates. The view adds
// controls from the palette, selects, moves and resizes them with the
// document's frames, deletes them, opens their property dialogs, runs the
// page commands and draws the page. All page state is the document's.
//
// Presses and moves on the page or on a control reach the view as posted
// messages (WM_PAGE_CHILD_*), as they did from the controls' windows.

#include "plat/Message.h"
#include "plat/ui/View.h"

#include "ControlWatcher.h"
#include "RectTracker.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CAnimatedPicture;
class CCommsWindow;
class CControlHandlingDoc;
class CControlLibrary;
class QMenu;
class QPainter;
class QScrollArea;

// Messages of the page view.
constexpr std::uint32_t WM_PALETTE_DROP = 0x8065;          // wParam index, lParam heap QPoint (page)
constexpr std::uint32_t WM_PAGE_CHILD_RBUTTON = 0x8068;    // lParam point, x low word, y high word
constexpr std::uint32_t WM_PAGE_CHILD_LBUTTON = 0x8069;
constexpr std::uint32_t WM_PAGE_CHILD_MOUSEMOVE = 0x806A;
constexpr std::uint32_t WM_PAGE_REFRESHED = 0x806B;
constexpr std::uint32_t WM_PAGE_ADD_CONTROL = 0x806C;      // lParam palette index

class CControlHandlingView : public plat::ui::View {
public:
    // Commands.
    static constexpr int ID_EDIT_PROPERTIES = 32785;
    static constexpr int ID_POPUP_PROPERTIES = 32819;
    static constexpr int ID_EDIT_CLEAR = 57632;
    static constexpr int ID_EDIT_CUT = 57635;
    static constexpr int ID_PAGE_SIZE = 32842;
    static constexpr int ID_PAGE_BACKGROUND = 32852;
    static constexpr int ID_PAGE_SECURITY = 32853;
    static constexpr int kHandleSize = 6;
    // The selected control's frame stands this far outside it.
    static constexpr int kSelectionMargin = 2;
    // AddControl's answer for a page that holds as many controls as a page may.
    static constexpr int kPageFull = 6;

    // Shows the popup at a point of the screen; the command chosen, 0 for none.
    using PopupRunner = std::function<int(QMenu&, QPoint)>;

    // live: the trending view, which talks to the logger; edit: the page
    // is designed (the library's edit mode, a dotted frame round the page).
    CControlHandlingView(bool live, bool edit, QWidget* parent = nullptr);
    ~CControlHandlingView() override;

    CControlHandlingDoc* GetDocument() const;
    // The widget the page's controls live in, and its key in the library.
    QWidget* GetPageWidget() const;
    std::intptr_t GetPageKey() const { return reinterpret_cast<std::intptr_t>(GetPageWidget()); }

    void onInitialUpdate() override;
    void onUpdate(plat::ui::View* sender) override;
    bool onCommand(int id) override;
    bool handlesCommand(int id) const override;

    // Adds the control of palette position index at point (page), or at
    // the position's own place without one. 1 no such position, 2 no
    // library, kPageFull (told) the page holds kMaxPageControls controls
    // already, else the library's answer.
    int AddControl(int index, const QPoint* point);
    // A page text loaded in place of the page (the web icon's); false when
    // the text was refused.
    bool LoadPageText(const std::string& text);
    void RefreshBackground();
    // No selection, frames or popup while locked.
    void SetLocked(bool locked);
    bool IsLocked() const { return m_Locked; }
    void UpdateHandles();
    bool IsEditMode() const { return m_Edit; }
    bool IsLive() const { return m_Live; }
    bool IsDragging() const { return m_Dragging; }
    bool IsBackgroundShown() const { return m_PictureShown; }
    // The probe-point warning of the last initial update ("Links"); empty for none.
    const std::string& GetLinksText() const { return m_LinksText; }

    // The view's hidden comms window: made at the first update of a live
    // view, or by the first file requested; null until then.
    CCommsWindow* GetCommsWindow() const { return m_pCommsWindow.get(); }
    // Queues "/custom/<name>" (name as the logger keeps it, at most 45
    // characters) on the comms window, made first when needed. False for a
    // name that gives no logger file name, or when the queue request could
    // not be posted.
    bool RequestCustomFile(const std::string& name);
    // Posts WM_COMMS_NOTIFY to the comms window when there is one.
    void NotifyCommsWindow();

    void SetPopupRunner(PopupRunner runner) { m_RunPopup = std::move(runner); }

    // Each point of the page as the handlers take it.
    static plat::LPARAM PointParam(QPoint point);
    static QPoint ParamPoint(plat::LPARAM lParam);

protected:
    void windowProc(plat::Message& m) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // WM_PAGE_REFRESHED: for the subclasses.
    virtual void OnPageRefreshed() {}
    // The page widget takes the document's page size.
    void SetScrollSizes();
    // The document's display library while it is bound; null otherwise.
    CControlLibrary* BoundLibrary() const;

private:
    class PageWidget;
    friend class PageWidget;

    CCommsWindow& MakeCommsWindow();
    void DrawPage(QPainter& painter, const QRect& area);
    void DrawTrackers(QPainter& painter, const QRect& area);
    void OnPageRefresh();
    void CheckProbePoints();
    void OnChildLButton(QPoint p);
    // A double click opens the properties of the selection, as a second
    // press within the double-click time does.
    void OnChildLButtonDblClk();
    void OnChildRButton(QPoint p);
    void OnChildMouseMove(QPoint p);
    void OnLButtonUp(QPoint p);
    void OnKeyUp(int key, Qt::KeyboardModifiers modifiers);
    void SetPageCursor(QPoint p);
    void OnProperties();
    void OnDelete();
    void OnPageSize();
    void OnBackground();
    // The box telling that a picture was not copied beside the page, why,
    // and what was kept.
    void TellPictureNotCopied(const std::string& why, const char* kept);
    // Why picture was not copied: a different file of its name is there.
    std::string WouldReplaceInPageFolder(const std::string& picture);
    void OnSecurity();
    void SendEditMode();
    void InvalidateRect(const TrackerRect& rect);

    const bool m_Live;
    const bool m_Edit;
    bool m_Locked = false;
    QPoint m_LastDrag;
    QPoint m_Grab;
    bool m_Clicked = false;
    std::int64_t m_LastClick = 0;
    bool m_Dragging = false;
    bool m_Moved = false;
    bool m_PopupOpen = false;
    // A handle being dragged: its hit and where the press was.
    CRectTracker::TrackerHit m_TrackHit = CRectTracker::hitNothing;
    QPoint m_TrackFrom;
    TrackerRect m_TrackRect;
    bool m_Tracking = false;
    CAnimatedPicture* m_Picture = nullptr;
    bool m_PictureShown = false;
    bool m_ScrollSizesSet = false;
    QScrollArea* m_Scroll;
    PageWidget* m_Page;
    CControlWatcher m_Watcher;
    std::string m_LinksText;
    PopupRunner m_RunPopup;
    std::unique_ptr<CCommsWindow> m_pCommsWindow;
};
