#include "AmbrelView.h"

#include "AmbrelDoc.h"
#include "AmbrelFrame.h"
#include "AmbrelSettings.h"
#include "PageLinks.h"
#include "PagePropertiesDialog.h"

#include "AmbrelContext.h"
#include "AnimatedPicture.h"
#include "CommsMessages.h"
#include "FolderContents.h"
#include "OffscreenDC.h"
#include "PictureStore.h"
#include "ProbeDataStore.h"
#include "SafeBaseName.h"
#include "Utf8Fit.h"

#include "plat/AtomicFile.h"
#include "plat/Window.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace {

const QString kLoadingPicture = QStringLiteral("143");
const QString kFailurePicture = QStringLiteral("144");

// The file a picture name of a page stands for in folder: the name's safe
// base name, when that is a file really in the folder (a symbolic link out
// of it is refused); empty when there is none.
std::string PagePictureFile(const std::string& folder, std::string_view name)
{
    namespace fs = std::filesystem;
    const std::string base = MakeSafeBaseName(name);
    if (base.empty())
        return {};
    const fs::path path = fs::path(folder) / base;
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    if (error || !fs::is_regular_file(real, error))
        return {};
    const fs::path realFolder = fs::canonical(folder, error);
    if (error || real.parent_path() != realFolder)
        return {};
    return path.string();
}

// The ending of an Internet shortcut.
constexpr char kShortcutEnd[] = ".url";

// text as a file name's words: white space of any kind one blank, each
// character a file name cannot hold, here or on a Windows drive the
// Favorites may be on, '_', and no dot or blank first (a name with a dot
// first is hidden, and the Favorites menu lists no such file).
QString FileNameWords(const QString& text)
{
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    QString words;
    for (const QChar c : text.simplified())
        words += c.category() == QChar::Other_Control || kRefused.contains(c) ? QChar(u'_') : c;
    qsizetype first = 0;
    while (first < words.size() && (words[first] == u'.' || words[first] == u' '))
        ++first;
    return words.mid(first);
}

// What names an address without a title: its host and the last part of its
// path, escapes decoded; either may be missing.
QString AddressWords(const std::string& address)
{
    const QString text = QString::fromStdString(address);
    const QUrl url = text.startsWith(u'/') ? QUrl::fromLocalFile(text) : QUrl(text);
    QString host = url.host();
    if (host.contains(u':'))
        host = u'[' + host + u']';
    const QStringList parts = url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    const QString last = parts.isEmpty() ? QString() : QUrl::fromPercentEncoding(parts.back().toUtf8());
    return host.isEmpty() || last.isEmpty() ? host + last : host + QStringLiteral(" - ") + last;
}

}  // namespace

// The page: as large as the page file says, the window of its controls.
class CAmbrelView::PageWidget final : public QWidget {
public:
    explicit PageWidget(CAmbrelView* view) : m_View(view)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(0, 0);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter painter(this);
        m_View->DrawPage(painter, e->rect());
    }

private:
    CAmbrelView* m_View;
};

CAmbrelView::CAmbrelView(QWidget* parent)
    : plat::ui::View(parent),
      m_Scroll(new QScrollArea(this)),
      m_Page(new PageWidget(this)),
      m_Watcher(m_Page, this),
      m_RunPopup([](QMenu& menu, QPoint at) {
          const QAction* chosen = menu.exec(at);
          return chosen ? chosen->data().toInt() : 0;
      }),
      m_RunDialog([](CPagePropertiesDialog& dialog) { dialog.exec(); })
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Scroll);
    m_Scroll->setWidgetResizable(false);
    m_Scroll->setWidget(m_Page);
    // What the page does not cover is white too, as a scroll view's client area.
    QPalette white = m_Scroll->viewport()->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_Scroll->viewport()->setPalette(white);
    m_Scroll->viewport()->setAutoFillBackground(true);
    m_Scroll->setFrameShape(QFrame::NoFrame);
    m_Watcher.WatchControl(m_Page);
}

CAmbrelView::~CAmbrelView()
{
    if (CAmbrelDoc* doc = GetDocument(); doc && doc->GetPageView() == this)
        doc->SetPageView(nullptr);
}

CAmbrelDoc* CAmbrelView::GetDocument() const
{
    return dynamic_cast<CAmbrelDoc*>(document());
}

QWidget* CAmbrelView::GetPageWidget() const
{
    return m_Page;
}

plat::WindowHandle CAmbrelView::MainWindow() const
{
    const CAmbrelDoc* doc = GetDocument();
    return doc && doc->GetFrame() ? doc->GetFrame()->GetMainWindow() : 0;
}

std::string CAmbrelView::CacheFolder() const
{
    const CAmbrelDoc* doc = GetDocument();
    const std::string work = doc && doc->GetApp() ? doc->GetApp()->workFolder : std::string();
    return work.empty() ? std::string("FileCache") : work + "/FileCache";
}

// --- updates

void CAmbrelView::onUpdate(plat::ui::View* sender)
{
    (void)sender;
    OnUpdate(CAmbrelDoc::kHintInitial);
}

void CAmbrelView::FirstUpdate()
{
    CAmbrelDoc* doc = GetDocument();
    if (doc && doc->GetFrame()) {
        doc->GetFrame()->SetCurrentDocument(doc);
        doc->GetFrame()->SetPageView(this);
    }
    SetScrollSizes();
    if (doc) {
        // The page widget hosts the library; a failure is the browser view's to report.
        doc->GetControlLibrary().Load(GetWindowKey());
        doc->GetControlLibrary().SetEditMode(1);
    }
    m_Page->update();
    m_bInitialised = true;
}

void CAmbrelView::SetScrollSizes()
{
    const CAmbrelDoc* doc = GetDocument();
    if (!doc)
        return;
    m_Page->resize(std::max(0, doc->GetPageWidth()), std::max(0, doc->GetPageHeight()));
    m_bScrollSizesSet = true;
}

void CAmbrelView::OnUpdate(int hint)
{
    if (!m_pAnimation) {
        // Over the scroll area, at the view's corner: not one of the page's controls.
        m_pAnimation = new CAnimatedPicture(this);
        m_pAnimation->setGeometry(QRect(QPoint(10, 10), QPoint(505, 154)));
        m_pAnimation->hide();
    }
    if (!m_pBackground) {
        // Never shown: it draws itself into the page.
        m_pBackground = new CAnimatedPicture(this);
        m_pBackground->setGeometry(QRect(QPoint(10, 10), QPoint(499, 499)));
        m_pBackground->hide();
    }
    if (!m_bInitialised)
        FirstUpdate();

    CAmbrelDoc* doc = GetDocument();
    switch (hint) {
    case CAmbrelDoc::kHintPageRead:
        m_bPictureLimitTold = false;
        if (doc) {
            ClearValuesForNewPage();
            SetScrollSizes();
            // Page coordinates: laid out as the page unscrolled. One repaint
            // after: a control moved among many shown siblings costs each of
            // them a clip update.
            m_Page->setUpdatesEnabled(false);
            doc->LayoutControls(0, 0, doc->GetPageWidth(), doc->GetPageHeight());
            m_Page->setUpdatesEnabled(true);
            doc->RefreshTrackerRects();
        }
        break;
    case CAmbrelDoc::kHintPageFailed:
        ClearBackground();
        m_pAnimation->LoadFromResource(kFailurePicture, QStringLiteral("GIF"));
        if (!m_pAnimation->IsPlaying())
            m_pAnimation->Draw();
        m_Page->update();
        break;
    case CAmbrelDoc::kHintPageRequested:
        ClearBackground();
        if (doc)
            doc->GetControlLibrary().ReleaseWindowControls(GetWindowKey());
        ShowAnimation(kLoadingPicture);
        break;
    case CAmbrelDoc::kHintDownloadDone:
        ClearBackground();
        m_pAnimation->hide();
        m_Page->update();
        break;
    case CAmbrelDoc::kHintPageOpened:
        ClearBackground();
        LoadPagePictures(true);
        break;
    case CAmbrelDoc::kHintFileArrived: LoadPagePictures(false); break;
    default: break;
    }

    if (doc && !m_bRegistered) {
        doc->SetPageView(this);
        m_bRegistered = true;
    }
}

void CAmbrelView::ClearValuesForNewPage()
{
    const CAmbrelDoc* doc = GetDocument();
    const AmbrelContext* app = doc ? doc->GetApp() : nullptr;
    const std::string url = doc && doc->GetFrame() ? doc->GetFrame()->GetCurrentUrl() : std::string();
    const std::string host =
        QUrl(QString::fromStdString(url), QUrl::TolerantMode).host().toLower().toStdString();
    // Controls of the same probe ids would show another logger's last values
    // as this one's; after a Reload the page starts afresh too.
    if (app && app->store && (m_bReloadPending || m_PageHost != host))
        app->store->ClearLatestValues();
    m_PageHost = host;
    m_bReloadPending = false;
}

void CAmbrelView::ShowAnimation(const QString& resource)
{
    m_pAnimation->LoadFromResource(resource, QStringLiteral("GIF"));
    m_pAnimation->show();
    m_pAnimation->raise();
    // One animation at a time: a picture already playing is not started again.
    if (!m_pAnimation->IsPlaying())
        m_pAnimation->Draw();
    m_pAnimation->update();
    m_Page->update();
}

void CAmbrelView::onInitialUpdate()
{
    plat::ui::View::onInitialUpdate();
    CAmbrelDoc* doc = GetDocument();
    if (doc && doc->GetFrame()) {
        doc->GetFrame()->SetCurrentDocument(doc);
        doc->GetFrame()->SetPageView(this);
    }
    SetScrollSizes();
    ScrollToOrigin();
    if (doc) {
        doc->GetControlLibrary().Load(GetWindowKey());
        doc->GetControlLibrary().SetEditMode(0);
    }
    m_Page->update();
}

void CAmbrelView::OnActivateView(bool activate)
{
    CAmbrelDoc* doc = GetDocument();
    const AmbrelContext* app = doc ? doc->GetApp() : nullptr;
    if (!activate || !doc || !app || !app->store)
        return;
    if (doc->GetWindowKey() == 0) {
        doc->SetWindowKey(GetWindowKey());
        // 0x8007: bit 2 has the library update this window's controls with streamed values.
        doc->GetControlLibrary().AttachWindow(GetWindowKey(), 0x8007);
    }
    app->store->SetLibrary(&doc->GetControlLibrary());
    app->store->Start();
    app->store->Release();
}

void CAmbrelView::ScrollToOrigin()
{
    m_Scroll->horizontalScrollBar()->setValue(0);
    m_Scroll->verticalScrollBar()->setValue(0);
}

QPoint CAmbrelView::GetScrollPosition() const
{
    return {m_Scroll->horizontalScrollBar()->value(), m_Scroll->verticalScrollBar()->value()};
}

void CAmbrelView::resizeEvent(QResizeEvent* e)
{
    plat::ui::View::resizeEvent(e);
    if (CAmbrelDoc* doc = GetDocument(); doc && m_bScrollSizesSet)
        doc->RefreshTrackerRects();
}

// --- pictures

void CAmbrelView::ClearBackground()
{
    m_bBackgroundLoaded = false;
    if (m_pBackground) {
        m_pBackground->Unload();
        m_pBackground->hide();
    }
}

void CAmbrelView::QueueDownload(const std::string& name)
{
    const CAmbrelDoc* doc = GetDocument();
    if (!doc || !doc->GetFrame())
        return;
    PostCommsQueueFile(doc->GetFrame()->GetCommsWindow(), "/custom/" + name);
}

std::string CAmbrelView::PictureFolder(bool& fetched) const
{
    const std::string cache = CacheFolder();
    const CAmbrelDoc* doc = GetDocument();
    const std::string page = doc ? doc->GetPageFolder() : std::string();
    std::error_code error;
    fetched = page.empty() || std::filesystem::equivalent(page, cache, error);
    return fetched ? cache : page;
}

void CAmbrelView::LoadPagePictures(bool request)
{
    CAmbrelDoc* doc = GetDocument();
    if (!doc)
        return;
    // A page fetched from a logger finds its pictures in "FileCache" and
    // fetches those missing; a page opened from a file finds them beside
    // the file, and asks the logger for none.
    bool fetched = true;
    const std::string folder = PictureFolder(fetched);
    request = request && fetched;
    if (m_pBackground) {
        const std::string name = MakeSafeBaseName(doc->GetBackgroundImage());
        const std::string path = PagePictureFile(folder, name);
        if (name.empty()) {
            ClearBackground();
        } else if (!path.empty() && m_pBackground->LoadFromFile(QString::fromStdString(path))) {
            m_bBackgroundLoaded = true;
            m_pBackground->SetStretch(doc->GetBackgroundMode() == 2);
            m_pBackground->SetPaintRect(rect());
            m_pBackground->setGeometry(QRect(QPoint(0, 0), size()));
        } else {
            ClearBackground();
            if (request)
                QueueDownload(name);
        }
    }

    CControlLibrary& library = doc->GetControlLibrary();
    const std::intptr_t key = GetWindowKey();
    int count = 0;
    // The controls given each picture: the library decodes a picture once
    // for them all, and holds no more pixels than a page's pictures may.
    std::map<std::string, int> shown;
    if (library.GetNumberOfWindowControls(key, &count) == 0) {
        for (int i = 0; i < count; ++i) {
            int type = -1;
            library.GetWindowControlType(key, i, &type);
            if (type == 4)
                continue;  // a hyperlink's file name is its target, not a picture
            std::string file;
            library.GetFilename(key, i, file);
            const std::string name = MakeSafeBaseName(file);
            if (name.empty())
                continue;
            const std::string path = PagePictureFile(folder, name);
            if (!path.empty()) {
                library.SetFilename(key, i, path);
                library.SetOriginalFileLocation(key, i, path);
                ++shown[path];
            } else if (request) {
                QueueDownload(name);
            }
        }
    }
    TellPicturesPastTheLimit(shown);
    m_Page->update();
}

void CAmbrelView::TellPicturesPastTheLimit(const std::map<std::string, int>& shown)
{
    CAmbrelDoc* doc = GetDocument();
    if (m_bPictureLimitTold || !doc || !doc->PicturesPastTheLimit(shown))
        return;
    // Those that came past the limit show the library's own picture.
    m_bPictureLimitTold = true;
    plat::ui::messageBox(QStringLiteral("Some pictures of this page are not shown: together they would hold more "
                                        "than %1 pixels, the most the pictures of a page may hold.")
                             .arg(CPictureStore::kMaxPixelsHeld),
                         QStringLiteral("Pictures Not Shown"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                         doc && doc->GetFrame() ? doc->GetFrame()->GetWindow() : nullptr);
}

// --- drawing

void CAmbrelView::DrawPage(QPainter& painter, const QRect& area)
{
    const CAmbrelDoc* doc = GetDocument();
    if (!doc)
        return;
    COffscreenDC dc(painter, area);
    QPainter& page = dc.painter();
    page.fillRect(area, Qt::white);
    if (m_bBackgroundLoaded && m_pBackground) {
        // Mode 2 stretches over the page; any other draws once at the origin.
        const QSize size = doc->GetBackgroundMode() == 2 ? QSize(doc->GetPageWidth(), doc->GetPageHeight())
                                                         : m_pBackground->GetSize();
        m_pBackground->DrawTo(page, QRect(QPoint(0, 0), size));
    }
}

// --- the mouse on the controls

bool CAmbrelView::eventFilter(QObject* watched, QEvent* e)
{
    if (!m_Watcher.Watches(watched))
        return plat::ui::View::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::ChildAdded: m_Watcher.WatchControl(static_cast<QChildEvent*>(e)->child()); break;
    case QEvent::MouseButtonPress: {
        // A press on the page itself is the page's; one on a control is told to the view.
        auto* mouse = static_cast<QMouseEvent*>(e);
        QPoint p;
        if (watched == m_Page || !m_Watcher.TakeMouseEvent(watched, e, p))
            break;
        if (mouse->button() == Qt::LeftButton)
            OnChildLButton(p);
        else if (mouse->button() == Qt::RightButton)
            OnChildRButton(p, mouse->globalPosition().toPoint());
        break;
    }
    case QEvent::ContextMenu:
        // The control menu comes from the press; no other menu.
        return true;
    default: break;
    }
    return false;
}

void CAmbrelView::OnChildLButton(QPoint p)
{
    m_LastMousePoint = p;
    CAmbrelDoc* doc = GetDocument();
    if (!doc)
        return;
    const int index = doc->SelectControlAt(p.x(), p.y());
    if (index < 0)
        return;
    CControlLibrary& library = doc->GetControlLibrary();
    int type = -1;
    if (library.GetWindowControlType(GetWindowKey(), index, &type) != 0 || type != 4)
        return;
    std::string target;
    if (library.GetFilename(GetWindowKey(), index, target) != 0 || target.empty())
        return;
    const std::string current = doc->GetFrame() ? doc->GetFrame()->GetCurrentUrl() : std::string();
    QString refusal;
    const std::string address = HyperlinkAddress(target, current, &refusal);
    if (!refusal.isEmpty()) {
        plat::ui::messageBox(refusal, QString::fromUtf8(kLinkNotFollowedTitle), plat::ui::Buttons::Ok,
                             plat::ui::Icon::Warning, this);
        return;
    }
    if (address.empty())
        return;
    if (const plat::WindowHandle main = MainWindow())
        PostNavigateAddress(main, address);
}

void CAmbrelView::OnChildRButton(QPoint p, QPoint global)
{
    m_LastMousePoint = p;
    QMenu menu(this);
    menu.addAction(QStringLiteral("&Properties"))->setData(ID_CONTROL_PROPERTIES);
    if (const int chosen = m_RunPopup(menu, global))
        OnCommand(chosen);
}

std::string CAmbrelView::HyperlinkAddress(std::string target, std::string_view currentUrl, QString* refusal)
{
    if (target.find('.') == std::string::npos)
        target += ".xml";
    const QUrl link(QString::fromStdString(target));
    const QString current = QString::fromStdString(std::string(currentUrl));
    // A page opened from a file has the file's path as its address: its
    // links lead from the file's folder.
    const QUrl base = current.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(current) : QUrl(current);
    // A full address goes as it is; a relative one is the current page's neighbour.
    const std::string address = !link.isRelative() || base.isRelative() || !base.isValid()
                                    ? target
                                    : base.resolved(link).toString().toStdString();
    const QString to = QString::fromStdString(address);
    const QString refused =
        LinkNotFollowedText(base, to.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(to) : QUrl(to));
    if (refusal)
        *refusal = refused;
    return refused.isEmpty() ? address : std::string();
}

// --- commands

bool CAmbrelView::OnCommand(int id)
{
    switch (id) {
    case ID_CONTROL_PROPERTIES: OnControlProperties(); return true;
    case ID_PAGE_PROPERTIES: OnPageProperties(); return true;
    case ID_RELOAD: OnReload(); return true;
    case ID_ADD_TO_FAVORITES: OnAddToFavorites(); return true;
    case ID_STOP:
        if (!handlesCommand(ID_STOP))
            return false;
        OnStop();
        return true;
    default: return false;
    }
}

bool CAmbrelView::handlesCommand(int id) const
{
    if (id == ID_STOP) {
        const CAmbrelDoc* doc = GetDocument();
        return doc && doc->GetFrame() && doc->GetFrame()->IsDownloading();
    }
    return id == ID_CONTROL_PROPERTIES || id == ID_PAGE_PROPERTIES || id == ID_RELOAD || id == ID_ADD_TO_FAVORITES;
}

void CAmbrelView::OnStop()
{
    const CAmbrelDoc* doc = GetDocument();
    if (!doc || !doc->GetFrame())
        return;
    plat::postMessage(doc->GetFrame()->GetCommsWindow(), WM_COMMS_STOP_DOWNLOADS, 0, 0);
    // The page stays as far as it came; nothing more is loading.
    if (m_pAnimation)
        m_pAnimation->hide();
    m_Page->update();
    doc->GetFrame()->OnPageStopped();
}

void CAmbrelView::OnControlProperties()
{
    CAmbrelDoc* doc = GetDocument();
    if (!doc)
        return;
    const int index = doc->SelectControlAt(m_LastMousePoint.x(), m_LastMousePoint.y());
    if (index < 0)
        return;
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    doc->GetControlLibrary().DisplayControlProperties(GetWindowKey(), index, GetWindowKey());
    m_Page->update();
}

void CAmbrelView::OnPageProperties()
{
    const CAmbrelDoc* doc = GetDocument();
    if (!doc)
        return;
    CPagePropertiesDialog dialog(this);
    std::string url = doc->GetFrame() ? doc->GetFrame()->GetCurrentUrl() : std::string();
    std::replace(url.begin(), url.end(), '\\', '/');
    const std::size_t slash = url.rfind('/');
    dialog.m_PageName = QString::fromStdString(slash == std::string::npos ? url : url.substr(slash + 1));
    dialog.m_Background = doc->GetBackgroundImage().empty() ? QStringLiteral("None")
                                                            : QString::fromStdString(doc->GetBackgroundImage());
    dialog.m_Dimensions =
        QStringLiteral("Width = %1, Height = %2").arg(doc->GetPageWidth()).arg(doc->GetPageHeight());
    m_RunDialog(dialog);
}

void CAmbrelView::OnReload()
{
    CAmbrelDoc* doc = GetDocument();
    const AmbrelContext* app = doc ? doc->GetApp() : nullptr;
    if (app && app->debugLog)
        app->debugLog("*****************Reload*************");
    m_bReloadPending = true;
    const std::string cache = CacheFolder();
    if (app)
        DeleteFolderContents(cache);
    std::error_code error;
    std::filesystem::create_directories(cache, error);
    if (const plat::WindowHandle main = MainWindow()) {
        plat::postMessage(main, WM_COMMS_STOP_STREAM, 0, 0);
        plat::postMessage(main, WM_RELOAD_ADDRESS, 0, 0);
    }
}

QString CAmbrelView::FavoriteFileName(const QString& title, const std::string& url)
{
    // A title that is only the address (the browser's page of a page it
    // could not show) names the page no better than the address does.
    QString name = title == QString::fromStdString(url) ? QString() : FileNameWords(title);
    if (name.isEmpty())
        name = FileNameWords(AddressWords(url));
    if (name.isEmpty())
        name = QStringLiteral("Untitled");
    const QByteArray bytes = name.toUtf8();
    const Utf8Fit fit = FitUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                kFileNameBytes - (sizeof(kShortcutEnd) - 1));
    return QString::fromUtf8(fit.text.data(), static_cast<qsizetype>(fit.text.size())).trimmed() +
           QLatin1String(kShortcutEnd);
}

std::string CAmbrelView::InternetShortcutText(std::string_view url)
{
    return "[InternetShortcut]\r\nURL=" + std::string(url) + "\r\n";
}

void CAmbrelView::OnAddToFavorites()
{
    const CAmbrelDoc* doc = GetDocument();
    if (doc && doc->GetFrame())
        SaveFavorite(*doc, QStringLiteral("Custom Page Name"), doc->GetFrame()->GetCurrentUrl(), this);
}

void CAmbrelView::SaveFavorite(const CAmbrelDoc& doc, const QString& title, const std::string& url, QWidget* parent)
{
    const std::string work = doc.GetApp() ? doc.GetApp()->workFolder : std::string();
    std::string why;
    const std::string folder = MakeFavoritesFolder(work, why);
    if (folder.empty()) {
        plat::ui::messageBox(QString::fromStdString(why) + QStringLiteral(" Nothing was added."),
                             QStringLiteral("Add to Favorites"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                             parent);
        return;
    }
    plat::ui::FileDialogRequest request;
    request.mode = plat::ui::FileDialogRequest::Mode::Save;
    request.title = QStringLiteral("Add to Favorites");
    request.folder = QString::fromStdString(folder);
    request.selected = FavoriteFileName(title, url);
    request.filter = QStringLiteral("Internet Shortcuts (*.url)");
    request.defaultSuffix = QStringLiteral("url");
    const QStringList chosen = plat::ui::fileDialog(request, parent);
    if (chosen.isEmpty())
        return;
    const std::string text = InternetShortcutText(url);
    if (!plat::writeFileAtomically(chosen.front().toStdString(), text.data(), text.size(), 0644, &why)) {
        plat::ui::messageBox(QStringLiteral("The favourite could not be saved in %1: %2")
                                 .arg(chosen.front(), QString::fromStdString(why)),
                             QStringLiteral("Add to Favorites"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                             parent);
        return;
    }
    if (IAmbrelFrame* frame = doc.GetFrame())
        plat::postMessage(frame->GetMainWindow(), WM_REBUILD_FAVORITES, 0, 0);
}
