#pragma once
// The view for every address that is not a logger's custom page: an HTML
// view over QTextBrowser (HTML 4, basic CSS, pictures, tables, links; no
// scripts, no forms) that loads over http and https itself
// (BrowserTransfer.h: an https server's certificate verified by Qt), so
// that every navigation, redirects included, passes its decision first: a
// logger's custom page goes to the main frame for the page view, and the
// logger's "custom-pages.htm" is shown from its "custom-pages2.htm". The
// view keeps its own Back and Forward list for the mouse's extra buttons.
//
// Every transfer is bounded as the comms window's downloads are
// (BrowserTransfer.h), and the pictures of a page together, as they come and
// once decoded, by kPictureMemoryBytes, each page's alone
// (BrowserPagePictures.h). A page's pictures come to that page whatever is
// done with the next address: they go on while the next page is asked for
// and laid out, and end once it is shown. Stop gives up the page on its way,
// the page shown staying with its address, its place in the histories and
// its pictures still coming; with no page on its way, it ends the pictures
// of the page shown. A file of this
// computer is read only when it is a regular file, within the download's
// size limit, and only for an address the user gave or a page of this
// computer: a page from the network never opens one, by a link, a redirect
// or a picture. A page is shown only once it is known to lay out in good
// time, and its pictures drawn only once it is known to lay out in good time
// with them (BrowserLayout.h: laid out first by a child process started
// ahead, judged by its own CPU time, which the view ends at Stop and at
// another address). A page past the deadline is told by a short page that
// offers to lay it out anyway whenever it is on show: taken, that page,
// once, is laid out within the far bound, the status bar saying so, and
// shown once laid out, the status bar saying how long the window is busy
// showing it, until another page takes its place; its pictures are drawn
// as they come, each set laid out by its child first within the far bound.

#include "BrowserLayout.h"
#include "BrowserPagePictures.h"
#include "BrowserTransfer.h"

#include "plat/Message.h"
#include "plat/ui/View.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAmbrelDoc;
class CServerLogins;
class QDialog;
class QTextBrowser;

namespace plat::ui {
class ClockTimer;
}

// Main frame and document -> browser view (posted); lParam: a
// BrowserNavigation the receiver takes (PostBrowserNavigation).
constexpr std::uint32_t WM_BROWSER_NAVIGATE = 0x80CC;
// The address, whole, and whether the history records it.
struct BrowserNavigation {
    std::string address;
    bool record = true;
};
// Posts WM_BROWSER_NAVIGATE to the view's window; false when the post failed
// (the navigation is freed then).
bool PostBrowserNavigation(plat::WindowHandle view, std::string address, bool record);
// A command posted to a window (wParam: its number), as a menu sends it.
constexpr std::uint32_t WM_VIEW_COMMAND = 0x0111;

class CBrowserView : public plat::ui::View {
    Q_OBJECT
public:
    // Commands.
    static constexpr int ID_FILE_OPEN = 57601;
    static constexpr int ID_FILE_PRINT = 57607;
    static constexpr int ID_FILE_PRINT_PREVIEW = 32796;
    static constexpr int ID_FONT_LARGEST = 32772;  // to ID_FONT_LARGEST + 4, "Smallest"
    static constexpr int ID_GO_SEARCH_THE_WEB = 32781;
    static constexpr int ID_VIEW_STOP = 32785;
    static constexpr int ID_VIEW_REFRESH = 32786;
    static constexpr int ID_ADD_TO_FAVORITES = 32788;
    static constexpr int ID_PAGE_PROPERTIES = 32791;
    // Text sizes 0 (smallest) to 4 (largest); 2 is the normal one.
    static constexpr int kTextSizes = 5;
    static constexpr int kNormalTextSize = 2;
    // Redirects followed for one navigation.
    static constexpr int kRedirectLimit = CBrowserTransfer::kRedirectLimit;
    // The most the pictures of a page take together, as their bytes come
    // and once decoded: four downloads' worth. A picture that would pass it
    // is not shown.
    static constexpr qint64 kPictureMemoryBytes = CBrowserPagePictures::kMemoryBytes;
    // The pictures of a page on their way at once, each on a connection of
    // its own, as browsers ask a server; the others wait their turn.
    static constexpr std::size_t kPictureConnections = CBrowserPagePictures::kConnections;
    // The filter of the open dialog.
    static constexpr const char* kOpenFilter =
        "HTML Files|*.htm;*.html|Text Files|*.txt|GIF Files|*.gif|JPEG Files|*.jpg;*.jpeg|AU Files|*.au|"
        "AIFF Files|*.aif;*.aiff|XBM Files|*.xbm|All Files|*.*||";

    // Shows a filled dialog modally (the properties box).
    using DialogRunner = std::function<void(QDialog& dialog)>;

    explicit CBrowserView(QWidget* parent = nullptr);
    ~CBrowserView() override;

    CAmbrelDoc* GetDocument() const;
    void onInitialUpdate() override;
    void onUpdate(plat::ui::View* sender) override;

    // Goes to url as a link does: the decision, then the load.
    void Navigate(const std::string& url);
    // The address loaded or loading (after Stop, that of the page shown);
    // the title of the page shown; the size of its bytes.
    const std::string& GetLocationUrl() const { return m_Url; }
    QString GetLocationName() const;
    std::size_t GetPageBytes() const { return m_PageBytes; }
    // A page or a picture of it is still on its way: the page asked for, or
    // a picture of the page shown.
    bool IsBusy() const;
    // The body bytes of the page on its way, held so far; the memory the
    // pictures take, on their way and decoded, of the page laid out while
    // it is, else of the page shown.
    qint64 GetPageBytesUnderWay() const;
    qint64 GetPictureBytes() const;
    // The process laying the page on its way out; 0 for none.
    qint64 GetLayoutProcessId() const { return m_Layout ? m_Layout->ProcessId() : 0; }
    // The process started ahead for the next page, waiting for it; 0 for none.
    qint64 GetSpareLayoutProcessId() const { return m_SpareLayout ? m_SpareLayout->ProcessId() : 0; }
    // The size the page on show was laid out at by its layout process,
    // before its pictures came; empty for a page laid out by none.
    QSizeF GetLaidOutSize() const { return m_LaidOutSize; }
    // The times the view has laid its page out again with pictures its
    // child laid out.
    int GetPictureLayouts() const { return m_PictureLayouts; }
    QTextBrowser* GetHtmlView() const { return m_Html; }

    // The view's own history (the mouse's extra buttons).
    void GoBack();
    void GoForward();
    const std::vector<std::string>& GetOwnHistory() const { return m_OwnHistory; }
    int GetOwnHistoryIndex() const { return m_OwnIndex; }

    // The commands, by id; false for one the view does not carry.
    bool OnCommand(int id);
    // The frame's routing.
    bool onCommand(int id) override { return OnCommand(id); }
    bool handlesCommand(int id) const override;
    void OnFileOpen();
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnPageProperties();
    void OnSearchTheWeb();
    void OnRefresh();
    void OnStop();
    void OnAddToFavorites();
    void SetTextSize(int size);
    int GetTextSize() const { return m_TextSize; }

    // The steps of a navigation. True: the address is not loaded here. A
    // login in url is given by the user, or else named by a redirect.
    bool OnBeforeNavigate2(const std::string& url, bool loginGiven = true);
    void OnNavigateComplete2(const std::string& url);
    void OnDocumentComplete(const std::string& url);
    void OnTitleChange(const QString& text);

    void SetDialogRunner(DialogRunner runner) { m_RunDialog = std::move(runner); }

    // The Qt form of a filter "Name|*.a;*.b|...||".
    static QString QtFilter(const QString& filter);

protected:
    void windowProc(plat::Message& m) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class HtmlBrowser;
    friend class HtmlBrowser;
    enum class LoadKind { New, Moved, Refresh };
    enum class PageKind { Picture, Html, Plain };

    void Load(const QUrl& url, LoadKind kind);
    // The session's logins (the application's, ServerLogins.h); null
    // without an application.
    std::shared_ptr<CServerLogins> Logins() const;
    void Fetch(const QUrl& url, int redirects);
    void OnPageReply(CBrowserTransfer::End end, int redirects);
    void ShowPage(const QUrl& url, const QByteArray& bytes, const QString& contentType);
    // Shows a page (text: an HTML page's markup, a plain page's text), with
    // the pictures asked for ahead as its layout named them, or none.
    // layout: the child that laid it out, which the view takes, to lay the
    // page out again as its pictures come. inPlace: it takes the place of
    // the page shown, whose address it keeps. offerable: with its layout,
    // the page may still be offered past the deadline as its pictures come
    // (it was not laid out by the user's choice). What the status bar was
    // told of the page shown before goes.
    void Present(const QUrl& url, const QByteArray& bytes, PageKind kind, const QString& text,
                 bool picturesAhead = false, CBrowserLayout* layout = nullptr, bool inPlace = false,
                 bool offerable = false);
    // A page as the view's document lays it out now.
    BrowserLayoutPage LayoutPage(const QUrl& url, bool html, const QString& text) const;
    // A process started ahead for the next page, unless one waits already.
    void StartSpareLayoutSoon();
    // Lays a page out in its child, then shows it: within the deadline, or
    // chosen by the user past it, within the far bound.
    void StartLayout(const QUrl& url, const QByteArray& bytes, const BrowserLayoutPage& page, bool chosen);
    struct OfferedPage;
    // The end of a page's layout in its child (m_Layout): shown, offered,
    // or told. A page shown, laid out by choice or not, is laid out again
    // by its child as its pictures come, within its own bound.
    void OnLaidOut(const OfferedPage& laid, bool chosen, CBrowserLayout::End end, const QString& why);
    // The short page of a page past the deadline, offering to lay it out
    // anyway (in place of the page shown: see ShowErrorInPlace); its offer
    // taken: the page laid out again, within the far bound, the status bar
    // saying so while it is.
    void OfferPastDeadline(OfferedPage page, bool inPlace = false);
    void LayOutAnyway();
    // The page asked for given up for the page shown, as at Stop.
    void GiveUpPageComing();
    // Shows text in the frame's status bar at once; empty: the frame's own.
    void TellStatus(const QString& text);
    // The view's short page; offer: a paragraph's HTML after why.
    void ShowError(const QUrl& url, const QString& error, const QString& offer = QString());
    // The page shown told by a short page in its place (its pictures past
    // the deadline): no new step of the history, and a page on its way
    // goes on coming.
    void ShowErrorInPlace(const QString& error, const QString& offer = QString());
    static QString PastDeadlineText();
    static QString PastFarBoundText();
    // A layout's CPU time as the user reads it: "60 s", "10 ms".
    static QString CpuTimeText(std::uint32_t ms);
    // A page asked for is on its way: fetched or laid out.
    bool PageComing() const { return m_PageTransfer || m_Layout; }
    // Tells the page complete once it is in: its pictures come or given up,
    // and laid out.
    void CompleteWhenIn();
    void Complete();
    void FetchPictures();
    // A page's own pictures, none yet: those of the page shown are laid out
    // and drawn as they come.
    std::unique_ptr<CBrowserPagePictures> MakePagePictures();
    // Has the page's child lay the page out with the pictures that came,
    // then the view: a picture is drawn only once its child has laid it
    // out in good time, and the page is told past its deadline else.
    void LayOutPictures();
    void LetGoOfPageLayout();
    void RelayoutSoon();
    void Relayout();
    // Ends the page on its way, its layout and its pictures; the page shown
    // keeps its own.
    void AbortTransfers();
    // What the HTML view draws for a picture, and the text of a style sheet.
    QVariant Picture(const QUrl& name) const;
    QVariant StyleSheet(const QUrl& name) const;

    QTextBrowser* m_Html = nullptr;
    std::unique_ptr<CBrowserTransfer> m_PageTransfer;
    // The page's layout while the child lays it out; the child started
    // ahead for the next page.
    std::unique_ptr<CBrowserLayout> m_Layout;
    std::unique_ptr<CBrowserLayout> m_SpareLayout;
    // The child that laid the shown page out, while its pictures come, and
    // whether it lays some out now.
    std::unique_ptr<CBrowserLayout> m_PageLayout;
    bool m_bPicturesLayout = false;
    bool m_bCompleteTold = false;
    QSizeF m_LaidOutSize;
    // The page past the deadline whose short page is on show, offering to
    // lay it out anyway.
    struct OfferedPage {
        QUrl url;
        QByteArray bytes;
        bool html = true;
        QString text;
    };
    std::optional<OfferedPage> m_Offered;
    // The page on show as its child was given it, while its pictures may
    // take it past the deadline (its child is kept for them); none once the
    // user chose its layout (the choice holds once).
    std::optional<OfferedPage> m_Shown;
    // The status bar tells of the page shown, or of the layout chosen.
    bool m_bStatusTold = false;
    // The page's layout (m_Layout) is the user's choice, told in the status bar.
    bool m_bChosenLayout = false;
    // The pictures of the page shown; while a page is laid out, its own,
    // asked for ahead.
    std::unique_ptr<CBrowserPagePictures> m_Pictures;
    std::unique_ptr<CBrowserPagePictures> m_PicturesAhead;
    // The page shown: its address, as m_Url was when it was asked for (no
    // login in it, which its links and pictures would carry), and its
    // places in the view's history and the document's.
    QUrl m_BaseUrl;
    std::string m_ShownUrl;
    int m_ShownOwnIndex = -1;
    int m_ShownHistoryIndex = 0;
    // The page asked for last (the page shown once it is).
    std::string m_Url;
    std::size_t m_PageBytes = 0;
    LoadKind m_Kind = LoadKind::New;
    // A page is on show.
    bool m_bPageShown = false;
    bool m_bRelayoutDue = false;
    // When the last layout for pictures ended and how long it took, on the clock.
    plat::ui::ClockTimer* m_RelayoutTimer = nullptr;
    std::int64_t m_RelayoutEndMs = 0;
    std::int64_t m_RelayoutTookMs = 0;
    int m_PictureLayouts = 0;
    std::vector<std::string> m_OwnHistory;
    int m_OwnIndex = -1;
    int m_TextSize = kNormalTextSize;
    qreal m_BasePointSize = 0;
    bool m_bInitialised = false;
    bool m_bRegistered = false;
    bool m_bSkipHistory = false;
    DialogRunner m_RunDialog;
};
