#pragma once
// The page view: a white page of the page file's size in a scroll area, the
// page's background picture and its display controls (child widgets of the
// page, made by the display library through the document), a loading and a
// failure picture, hyperlinks, a control's property dialog from a popup
// menu, and the commands Page Properties, Reload, Add to Favorites and Stop
// (while a file of the page downloads).
//
// The page widget is the window key of every library call for the page; its
// coordinates are the page's, so scrolling moves no control and no frame.

#include "ControlWatcher.h"

#include "plat/ui/View.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class CAmbrelDoc;
class CAnimatedPicture;
class CPagePropertiesDialog;
class QMenu;
class QPainter;
class QScrollArea;

class CAmbrelView : public plat::ui::View {
    Q_OBJECT
public:
    // Commands.
    static constexpr int ID_CONTROL_PROPERTIES = 32771;  // "&Properties", the control menu
    static constexpr int ID_PAGE_PROPERTIES = 32791;     // "Page Properties..."
    static constexpr int ID_RELOAD = 32786;              // "&Reload"
    static constexpr int ID_ADD_TO_FAVORITES = 32788;    // "Add to Favorites"
    static constexpr int ID_STOP = 32785;                // "Stop", while a file of the page downloads

    // Runs a popup menu at a screen point: the chosen item's data, 0 for none.
    using PopupRunner = std::function<int(QMenu& menu, QPoint at)>;
    // Shows the filled page properties dialog modally.
    using DialogRunner = std::function<void(CPagePropertiesDialog& dialog)>;

    explicit CAmbrelView(QWidget* parent = nullptr);
    ~CAmbrelView() override;

    CAmbrelDoc* GetDocument() const;
    // The page widget, whose address is the window key.
    QWidget* GetPageWidget() const;
    std::intptr_t GetWindowKey() const { return reinterpret_cast<std::intptr_t>(GetPageWidget()); }

    // The view's update hints (CAmbrelDoc::Hint).
    void OnUpdate(int hint);
    void onUpdate(plat::ui::View* sender) override;
    void onInitialUpdate() override;
    // The frame activated the view: the library learns the page window and
    // the probe data store gets the binding and is armed.
    void OnActivateView(bool activate);
    void ScrollToOrigin();
    // The current scroll position: the page point at the view's top-left.
    QPoint GetScrollPosition() const;

    // The commands, by id; false for one the view does not carry.
    bool OnCommand(int id);
    // The frame's routing.
    bool onCommand(int id) override { return OnCommand(id); }
    bool handlesCommand(int id) const override;
    void OnControlProperties();
    void OnPageProperties();
    void OnReload();
    void OnAddToFavorites();
    // Ends the page's downloads: the comms window drops them unreported,
    // and the frame brings back the page before one that had not come.
    void OnStop();

    // What is on show.
    bool IsBackgroundLoaded() const { return m_bBackgroundLoaded; }
    CAnimatedPicture* GetAnimation() const { return m_pAnimation; }
    CAnimatedPicture* GetBackground() const { return m_pBackground; }
    QPoint GetLastMousePoint() const { return m_LastMousePoint; }

    void SetPopupRunner(PopupRunner runner) { m_RunPopup = std::move(runner); }
    void SetDialogRunner(DialogRunner runner) { m_RunDialog = std::move(runner); }

    // Where a hyperlink control's target leads from the page at currentUrl:
    // ".xml" added when it has no '.', then a target that is not a full
    // address resolved against currentUrl (when that is one, or the path of
    // a page file: a "file:" URL in the file's folder then). Empty for a
    // link the page does not follow (PageLinks.h: a file of this computer
    // named by any page but a page file, an address of a kind not fetched),
    // with why in refusal.
    static std::string HyperlinkAddress(std::string target, std::string_view currentUrl, QString* refusal = nullptr);
    // Asks where to save a shortcut to url (the dialog starting in the
    // Favorites folder at the name FavoriteFileName makes of title and url),
    // writes it and has the Favorites menu rebuilt.
    static void SaveFavorite(const CAmbrelDoc& doc, const QString& title, const std::string& url, QWidget* parent);
    // The longest file name, in bytes, that the file systems of Linux take.
    static constexpr std::size_t kFileNameBytes = 255;
    // The name of a shortcut to url that the Favorites dialog proposes, one
    // a file can take: the page's title or, where it has none (or only its
    // address), the address's host and the last part of its path, and else
    // "Untitled"; white space one blank, each character a file name cannot
    // hold (here or on a Windows drive) '_', no dot or blank first, cut in
    // whole UTF-8 characters to at most kFileNameBytes with ".url", which
    // ends it (the dialog adds it to no name holding a dot).
    static QString FavoriteFileName(const QString& title, const std::string& url);
    // The text of an Internet shortcut to url, whole.
    static std::string InternetShortcutText(std::string_view url);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    class PageWidget;
    friend class PageWidget;

    void DrawPage(QPainter& painter, const QRect& area);
    void FirstUpdate();
    void SetScrollSizes();
    void ClearBackground();
    void LoadPagePictures(bool request);
    // Tells once a page whose pictures, given to so many controls each,
    // hold more pixels than a page's pictures may (the document counts
    // them), which the library then does not show all of.
    void TellPicturesPastTheLimit(const std::map<std::string, int>& shown);
    void QueueDownload(const std::string& name);
    void ShowAnimation(const QString& resource);
    void OnChildLButton(QPoint p);
    void OnChildRButton(QPoint p, QPoint global);
    // A page read from another host than the last, or after a Reload,
    // starts without the values the store holds.
    void ClearValuesForNewPage();
    std::string CacheFolder() const;
    // Where the page's pictures are: "FileCache" (fetched: missing ones are
    // asked for) or the folder of the page file opened.
    std::string PictureFolder(bool& fetched) const;
    plat::WindowHandle MainWindow() const;

    bool m_bRegistered = false;
    bool m_bInitialised = false;
    bool m_bScrollSizesSet = false;
    QPoint m_LastMousePoint;
    CAnimatedPicture* m_pAnimation = nullptr;
    CAnimatedPicture* m_pBackground = nullptr;
    bool m_bBackgroundLoaded = false;
    bool m_bPictureLimitTold = false;  // for the page read last
    // The host of the page last read (none before the first), and a Reload
    // whose page has not been read yet.
    std::optional<std::string> m_PageHost;
    bool m_bReloadPending = false;
    QScrollArea* m_Scroll;
    PageWidget* m_Page;
    CControlWatcher m_Watcher;
    PopupRunner m_RunPopup;
    DialogRunner m_RunDialog;
};
