#include "BrowserView.h"

#include "BrowserLayout.h"
#include "BrowserPictures.h"
#include "BrowserRouting.h"
#include "HtmlLists.h"
#include "PageCharset.h"

#include "AddressLogin.h"
#include "LoginUrl.h"
#include "AmbrelContext.h"
#include "AmbrelDoc.h"
#include "AmbrelFrame.h"
#include "AmbrelSettings.h"
#include "AmbrelView.h"
#include "HttpDownload.h"
#include "PageLinks.h"
#include "ServerLogins.h"

#include "BoundedFile.h"

#include "plat/Clock.h"
#include "plat/Window.h"
#include "plat/ui/ClockTimer.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/PrintDialog.h"

#include <QAbstractTextDocumentLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QStringConverter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

// The short page's offer to lay a page out past the deadline: no address a
// page of the web can reach, and taken only while that short page is on show.
constexpr char kLayOutAnywayLink[] = "ambrel-layout:anyway";

// The text size factors, smallest to largest.
constexpr double kTextSizeFactors[CBrowserView::kTextSizes] = {0.7, 0.85, 1.0, 1.2, 1.45};

QUrl BrowserUrlOf(const std::string& address)
{
    // A name and password written without a scheme are http's; they go on
    // the request's address by the URL's own setters.
    const AddressLogin read = ReadAddressLogin(address);
    const QString text = QString::fromStdString(read.address);
    if (text.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(text);
    QUrl url(text);
    if (url.scheme().isEmpty() && QFileInfo(text).isAbsolute())
        return QUrl::fromLocalFile(text);
    SetUrlLogin(url, read.login);
    return url;
}

// The address as the view shows and keeps it: a user name and password
// written in it go with that request alone, never into the history.
std::string BrowserAddressOf(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile().toStdString()
                             : url.adjusted(QUrl::RemoveUserInfo).toString().toStdString();
}

// A link's address as it is followed: its own name and password with it,
// to be used as typed ones are.
std::string LinkAddressOf(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile().toStdString() : url.toString().toStdString();
}

bool IsPictureName(const QString& path)
{
    static const char* const kPictureEnds[] = {".gif", ".jpg", ".jpeg", ".png", ".bmp", ".xbm"};
    for (const char* end : kPictureEnds)
        if (path.endsWith(QLatin1String(end), Qt::CaseInsensitive))
            return true;
    return false;
}

// The limit passed, in the downloads' words.
QString LimitSentence(int result)
{
    return QString::fromStdString(DownloadLimitPassed(result));
}

// Why a transfer that ended early could not bring the page; empty for one
// whose reply tells.
QString TransferEndText(CBrowserTransfer::End end)
{
    switch (end) {
    case CBrowserTransfer::End::PastSizeLimit: return LimitSentence(kDownloadPastSizeLimit);
    case CBrowserTransfer::End::PastTimeLimit: return LimitSentence(kDownloadPastTimeLimit);
    case CBrowserTransfer::End::Silent: return LimitSentence(kDownloadSilent);
    case CBrowserTransfer::End::OverMemory:
    case CBrowserTransfer::End::Done:
    case CBrowserTransfer::End::Failed: break;
    }
    return {};
}

// A file of this computer, read as a download is bounded (BoundedFile.h):
// a regular file (never a device, a pipe or a folder, however it is linked
// to) of at most the download's size limit. False, with why, when it cannot be.
bool ReadLocalFile(const QString& path, QByteArray& bytes, QString& why)
{
    std::string read;
    const BoundedFileRead result =
        ReadBoundedFile(QFile::encodeName(path).toStdString(), CHttpDownload::kSizeLimitBytes, read);
    switch (result.outcome) {
    case BoundedFileRead::Outcome::Read: bytes = QByteArray::fromStdString(read); return true;
    case BoundedFileRead::Outcome::CannotOpen: why = qt_error_string(result.error); break;
    case BoundedFileRead::Outcome::NotAFile:
        why = QStringLiteral("It is not a file that can be shown (a folder, a device or a pipe).");
        break;
    case BoundedFileRead::Outcome::TooLarge: why = LimitSentence(kDownloadPastSizeLimit); break;
    }
    bytes.clear();
    return false;
}

// The view's own short page for an address that cannot be shown, and why.
// offer: a paragraph's HTML after why.
QString ShortPageText(const QUrl& url, const QString& error, const QString& offer)
{
    const QString address = QString::fromStdString(BrowserAddressOf(url)).toHtmlEscaped();
    return QStringLiteral("<html><head><title>%1</title></head><body><h2>The page cannot be shown</h2>"
                          "<p><b>%1</b></p><p>%2</p>%3</body></html>")
        .arg(address, error.toHtmlEscaped(), offer.isEmpty() ? QString() : QStringLiteral("<p>%1</p>").arg(offer));
}

}  // namespace

bool PostBrowserNavigation(plat::WindowHandle view, std::string address, bool record)
{
    auto navigation = std::make_unique<BrowserNavigation>(BrowserNavigation{std::move(address), record});
    return plat::postMessage(view, WM_BROWSER_NAVIGATE, 0, reinterpret_cast<plat::LPARAM>(navigation.release()),
                             &plat::deleteObject<BrowserNavigation>);
}

// The HTML view: pictures come from the view's own transfers, drawn by the
// view's own (BrowserPictures.h), style sheets from the view. Every resource
// gets an answer, empty when there is none: without one, Qt's document would
// read a file of this computer for itself, whole, whatever it is and
// whatever page named it.
class CBrowserView::HtmlBrowser final : public QTextBrowser {
public:
    explicit HtmlBrowser(CBrowserView& owner) : QTextBrowser(&owner), m_Owner(owner) {}
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::ImageResource)
            return m_Owner.Picture(name);
        if (type == QTextDocument::StyleSheetResource)
            return m_Owner.StyleSheet(name);
        return QByteArray();
    }

private:
    CBrowserView& m_Owner;
};

CBrowserView::CBrowserView(QWidget* parent) : plat::ui::View(parent)
{
    setObjectName(QStringLiteral("BrowserView"));
    m_Pictures = MakePagePictures();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_Html = new HtmlBrowser(*this);
    m_Html->setObjectName(QStringLiteral("HtmlView"));
    m_Html->setOpenLinks(false);
    m_Html->setOpenExternalLinks(false);
    // The vertical scroll bar always there, as in a browser: a page is laid
    // out once, at the width its layout child was given, not again when its
    // length brings the bar in.
    m_Html->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_Html->setContextMenuPolicy(Qt::PreventContextMenu);
    m_Html->viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    m_Html->viewport()->installEventFilter(this);
    layout->addWidget(m_Html);
    m_RelayoutTimer = new plat::ui::ClockTimer(this);
    m_RelayoutTimer->setSingleShot(true);
    connect(m_RelayoutTimer, &plat::ui::ClockTimer::timeout, this, [this] { Relayout(); });
    m_BasePointSize = m_Html->document()->defaultFont().pointSizeF();
    // Drawn by the view's own from the first page's layout on.
    SetBrowserPictures(*m_Html->document(), [this](const QString& name) { return Picture(QUrl(name)).value<QImage>(); });
    connect(m_Html, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // The short page's offer, while it is on show.
        if (m_Offered && link == QUrl(QString::fromLatin1(kLayOutAnywayLink))) {
            LayOutAnyway();
            return;
        }
        // A link carries a login only where the page wrote one in it: the
        // session's for its server goes with its request as that starts.
        const QUrl target = m_BaseUrl.resolved(link);
        if (target.hasFragment() && target.adjusted(QUrl::RemoveFragment) == m_BaseUrl.adjusted(QUrl::RemoveFragment)) {
            m_Html->scrollToAnchor(target.fragment());
            return;
        }
        const std::string address = LinkAddressOf(target);
        // The page view's rule: a page from the network never opens a file
        // of this computer, nor any page an address of a kind not fetched.
        if (const QString refused = LinkNotFollowedText(m_BaseUrl, BrowserUrlOf(address)); !refused.isEmpty()) {
            plat::ui::messageBox(refused, QString::fromUtf8(kLinkNotFollowedTitle), plat::ui::Buttons::Ok,
                                 plat::ui::Icon::Warning, this);
            return;
        }
        Navigate(address);
    });
    m_RunDialog = [](QDialog& dialog) { dialog.exec(); };
    StartSpareLayoutSoon();
}

CBrowserView::~CBrowserView()
{
    // Nothing is told to a frame that may be going too.
    m_bChosenLayout = false;
    m_SpareLayout.reset();
    AbortTransfers();
}

CAmbrelDoc* CBrowserView::GetDocument() const
{
    return dynamic_cast<CAmbrelDoc*>(document());
}

void CBrowserView::onInitialUpdate()
{
    // The base's first update: the view registers with its document.
    plat::ui::View::onInitialUpdate();
    CAmbrelDoc* doc = GetDocument();
    if (!doc || !doc->GetFrame())
        return;
    doc->GetFrame()->SetCurrentDocument(doc);
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    // The document lives for the whole run: the box comes once.
    if (!doc->TakeLibraryCheck())
        return;
    const int status = doc->GetControlLibrary().GetStatus();
    if (status == 0)
        return;
    plat::ui::messageBox(QStringLiteral("WARNING: An error was encountered while initializing the control library\n\n"
                                        "Ensure the latest version of libTSControls.so is installed.\n\n"
                                        "ErrorCode : %1")
                             .arg(status),
                         QStringLiteral("Problem Initializing Control Library"), plat::ui::Buttons::Ok,
                         plat::ui::Icon::Warning, this);
    doc->SetLibraryFailed();
}

void CBrowserView::onUpdate(plat::ui::View* sender)
{
    (void)sender;
    if (m_bRegistered)
        return;
    if (CAmbrelDoc* doc = GetDocument()) {
        doc->SetBrowserView(this);
        m_bRegistered = true;
    }
}

QString CBrowserView::GetLocationName() const
{
    return m_Html->documentTitle();
}

bool CBrowserView::IsBusy() const
{
    return PageComing() || m_bPicturesLayout || m_Pictures->Coming();
}

qint64 CBrowserView::GetPictureBytes() const
{
    return m_PicturesAhead ? m_PicturesAhead->Bytes() : m_Pictures->Bytes();
}

qint64 CBrowserView::GetPageBytesUnderWay() const
{
    return m_PageTransfer ? m_PageTransfer->Held() : 0;
}

// Navigation.

void CBrowserView::Navigate(const std::string& url)
{
    if (OnBeforeNavigate2(url))
        return;
    Load(BrowserUrlOf(url), LoadKind::New);
}

bool CBrowserView::OnBeforeNavigate2(const std::string& url, bool loginGiven)
{
    CAmbrelDoc* doc = GetDocument();
    IAmbrelFrame* frame = doc ? doc->GetFrame() : nullptr;
    if (frame)
        frame->StartGlobe();
    const BrowserDecision decision = DecideNavigation(url);
    switch (decision.kind) {
    case BrowserDecision::Kind::Load: return false;
    case BrowserDecision::Kind::CustomPage:
    case BrowserDecision::Kind::Refused: {
        if (!frame)
            return true;
        frame->ActivateCurrentView();
        PostNavigateAddress(frame->GetMainWindow(), decision.target, loginGiven);
        return true;
    }
    case BrowserDecision::Kind::CustomIndex: {
        if (doc)
            doc->AddToHistory(AddressWithoutLogin(url));
        PostBrowserNavigation(handle(), decision.target, false);
        return true;
    }
    }
    return false;
}

void CBrowserView::OnNavigateComplete2(const std::string& url)
{
    if (!m_bSkipHistory)
        if (CAmbrelDoc* doc = GetDocument())
            doc->AddToHistory(url);
    m_bSkipHistory = false;
}

void CBrowserView::OnDocumentComplete(const std::string& url)
{
    CAmbrelDoc* doc = GetDocument();
    IAmbrelFrame* frame = doc ? doc->GetFrame() : nullptr;
    if (!frame)
        return;
    const std::string shown = ShownAddress(url);
    frame->SetAddressText(shown);
    frame->AddToAddressHistory(shown);
}

void CBrowserView::OnTitleChange(const QString& text)
{
    if (CAmbrelDoc* doc = GetDocument())
        doc->setTitle(text);
}

void CBrowserView::Load(const QUrl& url, LoadKind kind)
{
    // The short page on show keeps its offer until a page takes its place.
    AbortTransfers();
    m_Kind = kind;
    m_Url = BrowserAddressOf(url);
    if (url.isLocalFile()) {
        QByteArray bytes;
        QString why;
        if (!ReadLocalFile(url.toLocalFile(), bytes, why)) {
            ShowError(url, why);
            return;
        }
        ShowPage(url, bytes, QString());
        return;
    }
    if (!IsWebAddress(url)) {
        ShowError(url.adjusted(QUrl::RemoveUserInfo),
                  tr("Addresses of this kind (%1:) cannot be opened here.").arg(url.scheme()));
        return;
    }
    Fetch(url, 0);
}

std::shared_ptr<CServerLogins> CBrowserView::Logins() const
{
    const CAmbrelDoc* doc = GetDocument();
    return doc && doc->GetApp() ? doc->GetApp()->logins : nullptr;
}

void CBrowserView::Fetch(const QUrl& url, int redirects)
{
    // Every step of a redirect passes the view's decision: the transfer
    // follows none. A login typed or a link's own goes with its address,
    // kept for its server once the server answers it with anything but a
    // refusal; one a redirect names, which the user never gave, goes with
    // its request alone.
    m_PageTransfer = std::make_unique<CBrowserTransfer>(
        url, 0, nullptr,
        [this, redirects](CBrowserTransfer&, CBrowserTransfer::End end) { OnPageReply(end, redirects); }, Logins(),
        redirects == 0);
}

void CBrowserView::OnPageReply(CBrowserTransfer::End end, int redirects)
{
    const std::unique_ptr<CBrowserTransfer> transfer = std::move(m_PageTransfer);
    const int status = transfer->Status();
    // The page, and what it names, holds no login: each request takes the
    // session's as it starts.
    const QUrl url = transfer->Url().adjusted(QUrl::RemoveUserInfo);
    if (const QString limit = TransferEndText(end); !limit.isEmpty()) {
        ShowError(url, limit);
        return;
    }
    const QByteArray location = transfer->Field("Location");
    if (status >= 300 && status < 400 && !location.isEmpty()) {
        const QUrl next = url.resolved(QUrl::fromEncoded(location));
        if (redirects >= kRedirectLimit) {
            ShowError(url, tr("Too many redirects."));
            return;
        }
        // A page from the network is never sent on to a file of this
        // computer, nor anywhere but the web.
        if (next.isLocalFile()) {
            ShowError(url, tr("The server sent this page on to %1, a file of this computer, which a page from the "
                              "network cannot open.")
                               .arg(next.toString()));
            return;
        }
        if (!IsWebAddress(next)) {
            ShowError(url, tr("The server sent this page on to %1, an address of a kind that cannot be opened here.")
                               .arg(next.toString()));
            return;
        }
        m_Url = BrowserAddressOf(next);
        // A custom page it leads to goes to the frame, its requests the
        // comms window's, with the session's login too; a login the
        // redirect names is none the user gave there either.
        if (OnBeforeNavigate2(LinkAddressOf(next), false))
            return;
        Fetch(next, redirects + 1);
        return;
    }
    if (end != CBrowserTransfer::End::Done) {
        ShowError(url, transfer->Error());
        return;
    }
    ShowPage(url, transfer->TakeBody(), QString::fromLatin1(transfer->Field("Content-Type")));
}

void CBrowserView::ShowPage(const QUrl& url, const QByteArray& bytes, const QString& contentType)
{
    const QString path = url.path();
    const bool picture =
        contentType.startsWith(QLatin1String("image/")) || (contentType.isEmpty() && IsPictureName(path));
    // A page's own declaration is looked for unless the reply calls it plain text.
    const QString text = picture ? QString()
                                 : PageText(bytes, contentType.toLatin1(),
                                            !contentType.startsWith(QLatin1String("text/plain"), Qt::CaseInsensitive));
    const bool html = !picture && (contentType.startsWith(QLatin1String("text/html")) ||
                                   path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
                                   path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
                                   (contentType.isEmpty() && Qt::mightBeRichText(text)));
    if (picture) {
        Present(url, bytes, PageKind::Picture, QString());
        return;
    }
    // Laid out first where the window does not wait, by the process started
    // ahead for it, and shown only once that is known to take no longer than
    // the deadline; a page's long lists cut first. A process that cannot
    // take it (ended meanwhile, of another program) gives way to a new one.
    StartLayout(url, bytes,
                LayoutPage(url, html, html ? QString::fromStdString(CutLongHtmlLists(text.toStdString())) : text),
                false);
}

void CBrowserView::StartLayout(const QUrl& url, const QByteArray& bytes, const BrowserLayoutPage& page, bool chosen)
{
    std::unique_ptr<CBrowserLayout> spare = std::move(m_SpareLayout);
    m_Layout = spare && spare->Waiting() ? std::move(spare) : std::make_unique<CBrowserLayout>();
    spare.reset();
    // The page's pictures are asked for as the child names them, on their
    // way while it lays the page out, counted for it alone; the page shown
    // meanwhile keeps its own, still coming.
    m_PicturesAhead = MakePagePictures();
    const auto named = [this, url](const QString& name) {
        if (m_PicturesAhead)
            m_PicturesAhead->Ask(url.resolved(QUrl(name)));
    };
    m_Layout->LayOut(page, named,
                     [this, laid = OfferedPage{url, bytes, page.html, page.text}, chosen](CBrowserLayout::End end,
                                                                                          const QString& why) {
                         OnLaidOut(laid, chosen, end, why);
                     });
}

void CBrowserView::OnLaidOut(const OfferedPage& laid, bool chosen, CBrowserLayout::End end, const QString& why)
{
    // A layout by choice has ended: the status bar's word of it goes as the
    // page, or why it is not shown, takes the short page's place.
    m_bChosenLayout = false;
    // Ended from within its own answer: it goes once its process has
    // ended too, off the page's road, or with the view, whichever comes
    // first (its guard timer must not outlive the clock the view ran on).
    CBrowserLayout* ended = m_Layout.release();
    ended->setParent(this);
    if (end != CBrowserLayout::End::Done)
        ended->DeleteOnceEnded();
    switch (end) {
    case CBrowserLayout::End::Done: {
        const std::int64_t cpuMs = ended->LaidOutCpuMs();
        // The status bar's word of the layout stays until the page's own
        // takes its place.
        if (chosen)
            m_bStatusTold = false;
        // It lays the page out again as its pictures come, within the page's
        // own bound, and while they may take it past the deadline, it can
        // be offered again; a page laid out by choice is shown at once too,
        // its pictures drawn as they come.
        Present(laid.url, laid.bytes, laid.html ? PageKind::Html : PageKind::Plain, laid.text, true, ended, false,
                !chosen);
        // The window lays it out next, for about as long.
        if (chosen)
            TellStatus(tr("The page took %1 s of this computer's time to lay out: this window is busy about as "
                          "long showing it.")
                           .arg(std::max<std::int64_t>(1, (cpuMs + 500) / 1000)));
        break;
    }
    case CBrowserLayout::End::PastDeadline:
        if (chosen)
            ShowError(laid.url, PastFarBoundText());
        else
            OfferPastDeadline(laid);
        break;
    case CBrowserLayout::End::Failed: ShowError(laid.url, why); break;
    }
}

void CBrowserView::OfferPastDeadline(OfferedPage page, bool inPlace)
{
    // The user may choose to have it laid out all the same, this once. A
    // copy: the short page takes the place of the page it may be.
    const QString offer =
        tr("<a href=\"%1\">Lay it out anyway</a>, for up to %2 of this computer's time: the window "
           "answers meanwhile, and Stop ends it. Once laid out, the page takes the window about as "
           "long to show.")
            .arg(QString::fromLatin1(kLayOutAnywayLink), CpuTimeText(CBrowserLayout::FarBoundMs()));
    if (inPlace)
        ShowErrorInPlace(PastDeadlineText(), offer);
    else
        ShowError(page.url, PastDeadlineText(), offer);
    m_Offered = std::move(page);
}

void CBrowserView::LayOutAnyway()
{
    // In place of the short page, which stays while it is laid out, and
    // after Stop, its offer standing; no new step of the history. An
    // address on its way meanwhile is given up for it, as at Stop.
    const OfferedPage offered = *m_Offered;
    if (PageComing())
        GiveUpPageComing();
    else
        AbortTransfers();
    m_Kind = LoadKind::Refresh;
    if (CAmbrelDoc* doc = GetDocument(); doc && doc->GetFrame())
        doc->GetFrame()->StartGlobe();
    BrowserLayoutPage page = LayoutPage(offered.url, offered.html, offered.text);
    page.deadlineMs = CBrowserLayout::FarBoundMs();
    StartLayout(offered.url, offered.bytes, page, true);
    // Told while it runs: the short page stays meanwhile.
    m_bChosenLayout = true;
    TellStatus(tr("Laying out the page\u2026"));
}

void CBrowserView::TellStatus(const QString& text)
{
    // The frame's status bar takes it as a prompt, and shows it before the
    // window goes on; an empty one gives the bar back to the frame.
    m_bStatusTold = !text.isEmpty();
    QStatusTipEvent tip(text);
    QCoreApplication::sendEvent(this, &tip);
    if (m_bStatusTold)
        window()->repaint();
}

BrowserLayoutPage CBrowserView::LayoutPage(const QUrl& url, bool html, const QString& text) const
{
    const QTextDocument& document = *m_Html->document();
    BrowserLayoutPage page;
    page.html = html;
    page.text = text;
    page.base = url;
    page.font = document.defaultFont();
    page.width = document.textWidth();
    page.deadlineMs = CBrowserLayout::DeadlineMs();
    return page;
}

void CBrowserView::StartSpareLayoutSoon()
{
    // Off the road of the page it follows: once that is shown with its
    // pictures, or given up.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_SpareLayout && !m_Layout)
                m_SpareLayout = std::make_unique<CBrowserLayout>();
        },
        Qt::QueuedConnection);
}

void CBrowserView::Present(const QUrl& url, const QByteArray& bytes, PageKind kind, const QString& text,
                           bool picturesAhead, CBrowserLayout* layout, bool inPlace, bool offerable)
{
    // What was told of the page shown goes with it.
    if (m_bStatusTold)
        TellStatus(QString());
    m_Offered.reset();
    m_BaseUrl = url;
    m_PageBytes = static_cast<std::size_t>(bytes.size());
    // The pictures of the last page go with it, their transfers ended, and
    // those asked for a page that is not shown; a page in the place of the
    // one shown leaves those of the page on its way coming.
    if (inPlace) {
        m_Pictures = MakePagePictures();
    } else {
        m_Pictures = picturesAhead && m_PicturesAhead ? std::move(m_PicturesAhead) : MakePagePictures();
        m_PicturesAhead.reset();
    }
    LetGoOfPageLayout();
    m_LaidOutSize = QSizeF();
    if (layout) {
        m_PageLayout.reset(layout);
        m_LaidOutSize = layout->LaidOutSize();
        if (offerable)
            m_Shown = OfferedPage{url, bytes, kind == PageKind::Html, text};
    }
    m_bCompleteTold = false;
    m_Html->clear();
    // A picture shown as the page is laid out with it: its page is its own.
    if (kind == PageKind::Picture) {
        m_Pictures->Keep(url.toString(), bytes);
        m_Pictures->MarkLaidOut(url.toString());
    }
    // Set up as its layout process set its own up.
    // Those already here are laid out with it.
    SetUpBrowserDocument(
        *m_Html->document(),
        LayoutPage(url, kind != PageKind::Plain,
                   kind == PageKind::Picture
                       ? QStringLiteral("<img src=\"%1\">").arg(url.toString().toHtmlEscaped())
                       : text),
        [this](const QString& name) { return Picture(QUrl(name)).value<QImage>(); });
    // A page shown again in its place (its pictures past the deadline) is
    // no new step of the history.
    m_bPageShown = true;
    if (!inPlace) {
        m_ShownUrl = m_Url;
        if (m_Kind == LoadKind::New) {
            if (m_OwnIndex + 1 < static_cast<int>(m_OwnHistory.size()))
                m_OwnHistory.resize(static_cast<std::size_t>(m_OwnIndex + 1));
            m_OwnHistory.push_back(m_Url);
            m_OwnIndex = static_cast<int>(m_OwnHistory.size()) - 1;
        }
        if (m_Kind != LoadKind::Refresh)
            OnNavigateComplete2(m_Url);
        m_ShownOwnIndex = m_OwnIndex;
        if (const CAmbrelDoc* doc = GetDocument())
            m_ShownHistoryIndex = doc->GetHistoryIndex();
    }
    OnTitleChange(m_Html->documentTitle().isEmpty() ? QString::fromStdString(m_ShownUrl) : m_Html->documentTitle());
    FetchPictures();
    LayOutPictures();
    CompleteWhenIn();
}

void CBrowserView::ShowError(const QUrl& url, const QString& error, const QString& offer)
{
    // A short page of the view's own: shown at once.
    const QString page = ShortPageText(url, error, offer);
    Present(url, page.toUtf8(), PageKind::Html, page);
}

void CBrowserView::ShowErrorInPlace(const QString& error, const QString& offer)
{
    const QString page = ShortPageText(m_BaseUrl, error, offer);
    Present(m_BaseUrl, page.toUtf8(), PageKind::Html, page, false, nullptr, true);
}

void CBrowserView::Complete()
{
    OnDocumentComplete(m_ShownUrl);
    StartSpareLayoutSoon();
}

QString CBrowserView::PastDeadlineText()
{
    return tr("It holds more than this view lays out in good time.");
}

QString CBrowserView::PastFarBoundText()
{
    return tr("It holds more than this view lays out in %1 of this computer's time, the most a page laid out "
              "anyway is given.")
        .arg(CpuTimeText(CBrowserLayout::FarBoundMs()));
}

QString CBrowserView::CpuTimeText(std::uint32_t ms)
{
    return ms % 1000 == 0 ? tr("%1 s").arg(ms / 1000) : tr("%1 ms").arg(ms);
}

void CBrowserView::CompleteWhenIn()
{
    // The page shown is told complete once no page asked for is on its way.
    if (m_bCompleteTold || !m_bPageShown || PageComing() || m_bPicturesLayout || m_Pictures->Coming())
        return;
    m_bCompleteTold = true;
    // The last of its pictures drawn at once; the page's child is let go.
    Relayout();
    LetGoOfPageLayout();
    Complete();
}

// Pictures.

QVariant CBrowserView::Picture(const QUrl& name) const
{
    // The page's child has laid the page out with it, or it is not drawn.
    if (m_Pictures)
        if (const QImage picture = m_Pictures->LaidOut(BrowserPictureAddress(m_BaseUrl, name.toString()));
            !picture.isNull())
            return picture;
    return BrowserBlankPicture();
}

QVariant CBrowserView::StyleSheet(const QUrl& name) const
{
    // A page of this computer reads its own, as a download is bounded;
    // a page from the network is given none.
    return BrowserStyleSheet(m_BaseUrl, name);
}

void CBrowserView::FetchPictures()
{
    std::set<QString> names;
    for (QTextBlock block = m_Html->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                names.insert(format.toImageFormat().name());
        }
    for (const QString& name : names) {
        const QUrl url = m_BaseUrl.resolved(QUrl(name));
        const QString key = url.toString();
        if (m_Pictures->Known(key))
            continue;
        if (url.isLocalFile()) {
            // Only a page of this computer shows its files, read as a download is bounded.
            QByteArray bytes;
            QString why;
            if (m_BaseUrl.isLocalFile() && ReadLocalFile(url.toLocalFile(), bytes, why))
                m_Pictures->Keep(key, bytes);
            continue;
        }
        m_Pictures->Ask(url);
    }
}

std::unique_ptr<CBrowserPagePictures> CBrowserView::MakePagePictures()
{
    // Each asks with the session's login for its server as it starts.
    return std::make_unique<CBrowserPagePictures>(Logins(), [this](CBrowserPagePictures& pictures) {
        // Those asked for a page on its way are laid out with it.
        if (&pictures != m_Pictures.get())
            return;
        LayOutPictures();
        CompleteWhenIn();
    });
}

void CBrowserView::LayOutPictures()
{
    if (m_bPicturesLayout || !m_PageLayout)
        return;
    const std::vector<std::pair<QString, QSize>> sizes = m_Pictures->NotLaidOut();
    if (sizes.empty())
        return;
    // The page's child lays it out with them first, judged as the page
    // was; those that come meanwhile follow together.
    m_bPicturesLayout = true;
    CBrowserLayout* const layout = m_PageLayout.get();
    layout->LayOutAgain(sizes, [this, layout, sizes](CBrowserLayout::End end, const QString& why) {
        if (layout != m_PageLayout.get())
            return;
        m_bPicturesLayout = false;
        switch (end) {
        case CBrowserLayout::End::Done:
            for (const auto& [name, size] : sizes)
                m_Pictures->MarkLaidOut(name);
            m_LaidOutSize = layout->LaidOutSize();
            RelayoutSoon();
            LayOutPictures();
            CompleteWhenIn();
            break;
        case CBrowserLayout::End::PastDeadline:
            // Its pictures as a page's layout past the deadline; a page
            // laid out by choice, kept for no offer, past its far bound.
            if (m_Shown)
                OfferPastDeadline(*m_Shown, true);
            else
                ShowErrorInPlace(PastFarBoundText());
            break;
        case CBrowserLayout::End::Failed: ShowErrorInPlace(why); break;
        }
    });
}

void CBrowserView::LetGoOfPageLayout()
{
    // No layout of its pictures is left to take the page past the deadline.
    m_Shown.reset();
    m_bPicturesLayout = false;
    if (!m_PageLayout)
        return;
    // Perhaps from within its own answer: it goes from the event loop.
    CBrowserLayout* const layout = m_PageLayout.release();
    layout->setParent(this);
    layout->DeleteOnceEnded();
}

// Pictures that arrive together are laid out once; pictures that keep
// arriving for a page that takes a while to lay out, at most a fifth of the
// time, so that the window goes on answering.
void CBrowserView::RelayoutSoon()
{
    if (m_bRelayoutDue)
        return;
    m_bRelayoutDue = true;
    const std::int64_t wait = m_RelayoutEndMs + 4 * m_RelayoutTookMs - plat::clock().nowMs();
    if (wait > 0)
        m_RelayoutTimer->start(static_cast<std::uint32_t>(wait));
    else
        QMetaObject::invokeMethod(this, [this] { Relayout(); }, Qt::QueuedConnection);
}

void CBrowserView::Relayout()
{
    if (!m_bRelayoutDue)
        return;
    m_bRelayoutDue = false;
    m_RelayoutTimer->stop();
    ++m_PictureLayouts;
    const std::int64_t start = plat::clock().nowMs();
    QTextDocument* page = m_Html->document();
    page->markContentsDirty(0, page->characterCount());
    m_RelayoutEndMs = plat::clock().nowMs();
    m_RelayoutTookMs = m_RelayoutEndMs - start;
}

void CBrowserView::AbortTransfers()
{
    // Ended without their results, and their bytes given back; a process
    // is started ahead for the next page, unless one waits.
    m_PageTransfer.reset();
    m_Layout.reset();
    m_PicturesAhead.reset();
    // A layout by choice ended: the status bar no longer tells of it.
    if (m_bChosenLayout) {
        m_bChosenLayout = false;
        TellStatus(QString());
    }
    StartSpareLayoutSoon();
}

// The view's own history.

void CBrowserView::GoBack()
{
    if (m_OwnIndex <= 0)
        return;
    const std::string url = m_OwnHistory[static_cast<std::size_t>(--m_OwnIndex)];
    if (!OnBeforeNavigate2(url))
        Load(BrowserUrlOf(url), LoadKind::Moved);
}

void CBrowserView::GoForward()
{
    if (m_OwnIndex + 1 >= static_cast<int>(m_OwnHistory.size()))
        return;
    const std::string url = m_OwnHistory[static_cast<std::size_t>(++m_OwnIndex)];
    if (!OnBeforeNavigate2(url))
        Load(BrowserUrlOf(url), LoadKind::Moved);
}

bool CBrowserView::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_Html->viewport() && e->type() == QEvent::MouseButtonPress) {
        const auto button = static_cast<QMouseEvent*>(e)->button();
        if (button == Qt::BackButton) {
            GoBack();
            return true;
        }
        if (button == Qt::ForwardButton) {
            GoForward();
            return true;
        }
    }
    if (e->type() == QEvent::ContextMenu)
        return true;
    return plat::ui::View::eventFilter(watched, e);
}

// Messages and commands.

void CBrowserView::windowProc(plat::Message& m)
{
    if (m.message == WM_VIEW_COMMAND) {
        OnCommand(static_cast<int>(m.wParam));
        return;
    }
    if (m.message != WM_BROWSER_NAVIGATE || !m.lParam)
        return;
    const std::unique_ptr<BrowserNavigation> navigation = m.take<BrowserNavigation>();
    m_bSkipHistory = !navigation->record;
    Navigate(navigation->address);
}

bool CBrowserView::OnCommand(int id)
{
    if (id >= ID_FONT_LARGEST && id < ID_FONT_LARGEST + kTextSizes) {
        SetTextSize(kTextSizes - 1 - (id - ID_FONT_LARGEST));
        return true;
    }
    switch (id) {
    case ID_FILE_OPEN: OnFileOpen(); return true;
    case ID_FILE_PRINT: OnFilePrint(); return true;
    case ID_FILE_PRINT_PREVIEW: OnFilePrintPreview(); return true;
    case ID_PAGE_PROPERTIES: OnPageProperties(); return true;
    case ID_GO_SEARCH_THE_WEB: OnSearchTheWeb(); return true;
    case ID_VIEW_REFRESH: OnRefresh(); return true;
    case ID_VIEW_STOP: OnStop(); return true;
    case ID_ADD_TO_FAVORITES: OnAddToFavorites(); return true;
    default: return false;
    }
}

bool CBrowserView::handlesCommand(int id) const
{
    if (id >= ID_FONT_LARGEST && id < ID_FONT_LARGEST + kTextSizes)
        return true;
    switch (id) {
    case ID_FILE_OPEN:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
    case ID_PAGE_PROPERTIES:
    case ID_GO_SEARCH_THE_WEB:
    case ID_VIEW_REFRESH:
    case ID_VIEW_STOP:
    case ID_ADD_TO_FAVORITES: return true;
    default: return false;
    }
}

QString CBrowserView::QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

void CBrowserView::OnFileOpen()
{
    plat::ui::FileDialogRequest request;
    request.mode = plat::ui::FileDialogRequest::Mode::Open;
    request.filter = QtFilter(QString::fromLatin1(kOpenFilter));
    const QStringList chosen = plat::ui::fileDialog(request, this);
    if (!chosen.isEmpty())
        Navigate(chosen.front().toStdString());
}

// Both print on the application's printer, as the printer set-up left it.
void CBrowserView::OnFilePrint()
{
    QPrinter& printer = plat::ui::applicationPrinter();
    if (plat::ui::printDialog(printer, this))
        m_Html->document()->print(&printer);
}

void CBrowserView::OnFilePrintPreview()
{
    plat::ui::printPreview(plat::ui::applicationPrinter(),
                           [this](QPrinter* target) { m_Html->document()->print(target); }, this);
}

void CBrowserView::OnPageProperties()
{
    QDialog box(this);
    box.setObjectName(QStringLiteral("BrowserPropertiesBox"));
    box.setWindowTitle(tr("Properties"));
    auto* form = new QFormLayout(&box);
    auto* title = new QLabel(GetLocationName(), &box);
    title->setObjectName(QStringLiteral("Title"));
    auto* address = new QLabel(QString::fromStdString(m_ShownUrl), &box);
    address->setObjectName(QStringLiteral("Address"));
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* size = new QLabel(tr("%1 bytes").arg(m_PageBytes), &box);
    size->setObjectName(QStringLiteral("Size"));
    form->addRow(tr("Title:"), title);
    form->addRow(tr("Address:"), address);
    form->addRow(tr("Size:"), size);
    auto* buttons = new QDialogButtonBox(&box);
    buttons->addButton(plat::ui::MakeDialogButton(&box, plat::ui::OkButton(0), plat::ui::ButtonsIn::kLayout),
                       QDialogButtonBox::AcceptRole);
    form->addRow(buttons);
    m_RunDialog(box);
}

void CBrowserView::OnSearchTheWeb()
{
    const std::string page = ReadSearchPage();
    if (!page.empty())
        Navigate(page);
}

void CBrowserView::OnRefresh()
{
    CAmbrelDoc* doc = GetDocument();
    if (doc && doc->GetApp() && doc->GetApp()->debugLog)
        doc->GetApp()->debugLog("*************Refresh*********************");
    if (!m_Url.empty())
        Load(BrowserUrlOf(m_Url), LoadKind::Refresh);
}

void CBrowserView::OnStop()
{
    if (!PageComing()) {
        // The pictures of the page shown end; those that came and are not
        // laid out yet are not drawn.
        m_Pictures->Stop();
        LetGoOfPageLayout();
        StartSpareLayoutSoon();
        return;
    }
    // The page shown is told complete once its pictures are in.
    GiveUpPageComing();
    CompleteWhenIn();
}

void CBrowserView::GiveUpPageComing()
{
    // The page shown stays, with its address, its places in the histories
    // and its pictures, which still come to it.
    AbortTransfers();
    m_Url = m_ShownUrl;
    m_OwnIndex = m_ShownOwnIndex;
    m_bSkipHistory = false;
    CAmbrelDoc* doc = GetDocument();
    if (doc && m_bPageShown)
        doc->SetHistoryIndex(m_ShownHistoryIndex);
    if (doc && doc->GetFrame())
        doc->GetFrame()->OnPageStopped();
}

void CBrowserView::OnAddToFavorites()
{
    // The page on screen, under its own title.
    CAmbrelDoc* doc = GetDocument();
    if (doc)
        CAmbrelView::SaveFavorite(*doc, GetLocationName(), m_ShownUrl, this);
}

void CBrowserView::SetTextSize(int size)
{
    if (size < 0 || size >= kTextSizes)
        return;
    m_TextSize = size;
    QFont font = m_Html->document()->defaultFont();
    font.setPointSizeF(m_BasePointSize * kTextSizeFactors[size]);
    m_Html->document()->setDefaultFont(font);
}
