/*
 * Handles the commands, page loading and saving of the page design view, and gives the net's icons
 * a way to load, keep and get back their pages. Commands come in through onCommand and messages
 * through windowProc, which pass what they don't know to the base view. The page's data lives in
 * the document, so the methods fetch the document and test it for null before they use it. To show
 * another page, the old one is cleared first, then the pictures' folder is set, then the text is
 * loaded. The icon under edit and its kept page tie the two sides together: saving checks against
 * other icons' files, and leaving may put the kept page back.
 */
#include "WebView.h"

#include "AsciiCase.h"
#include "ControlLibrary.h"
#include "FileFunctions.h"
#include "FolderSettings.h"
#include "FrameMessages.h"
#include "LoggerString.h"
#include "NetDoc.h"
#include "RecentFiles.h"
#include "WebDoc.h"
#include "WebPageIcon.h"

#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <QFileInfo>

#include <filesystem>
#include <optional>
#include <utility>

namespace {

bool IsXmlPath(const std::string& path)
{
    // The suffix is what follows the last dot, so "a.b.XML" passes and a name without a dot does
    // not.
    return QFileInfo(QString::fromStdString(path)).suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0;
}

}  // namespace

CWebView::CWebView(WebViewServices services, QWidget* parent)
    : CControlHandlingView(false, true, parent), m_Services(std::move(services))
{
}

CWebDoc* CWebView::GetWebDoc() const
{
    // The cast gives null for no document and for a document of another class alike, so callers
    // need a single test.
    return dynamic_cast<CWebDoc*>(document());
}

CControlLibrary* CWebView::Library() const
{
    // The document's own library goes first and the program's binding is the fallback. The
    // function object is tested before the call because calling an empty std::function throws.
    CControlHandlingDoc* doc = GetDocument();
    if (CControlLibrary* library = doc ? doc->GetControlLibrary() : nullptr)
        return library;
    return m_Services.controlLibrary ? m_Services.controlLibrary() : nullptr;
}

void CWebView::windowProc(plat::Message& m)
{
    // The message ends here and the number OnWebPageShown returns is dropped.
    if (m.message == WM_WEB_PAGE_SHOWN)
        OnWebPageShown();
    else
        CControlHandlingView::windowProc(m);
}

bool CWebView::handlesCommand(int id) const
{
    // These ids must stay the same as the ones onCommand carries out; a new command goes into both
    // switches.
    switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_WEB_OPEN:
    case ID_WEB_SAVE:
    case ID_WEB_SAVE_AS: return GetWebDoc() != nullptr;
    default: return CControlHandlingView::handlesCommand(id);
    }
}

bool CWebView::onCommand(int id)
{
    // Without a web document nothing is run, not even a command of the base view.
    if (!GetWebDoc())
        return false;
    switch (id) {
    case ID_FILE_NEW: OnNew(); return true;
    case ID_FILE_OPEN:
    case ID_WEB_OPEN: OnOpen(); return true;
    case ID_WEB_SAVE: OnSave(false); return true;
    case ID_WEB_SAVE_AS: OnSave(true); return true;
    default: return CControlHandlingView::onCommand(id);
    }
}

void CWebView::OnNew()
{
    // The offer to save comes before anything is cleared, so a false from saveModified leaves the
    // old page whole.
    CWebDoc* doc = GetWebDoc();
    if (!doc || !doc->saveModified())
        return;
    // The controls of the old page would stay on the new one.
    ClearDesignPage();
    doc->onNewDocument();
    RefreshBackground();
    doc->RegeneratePageXml();
    // OnSave recognises a page without a file by this title, so it has to be set on each way to a
    // new page.
    doc->setTitle(QString::fromLatin1(kNewPageTitle));
    GetPageWidget()->update();
}

void CWebView::OnOpen()
{
    CWebDoc* doc = GetWebDoc();
    if (!doc)
        return;
    CFolderSettings* folders = doc->GetServices().folders;
    plat::ui::FileDialogRequest request;
    request.mode = plat::ui::FileDialogRequest::Mode::Open;
    request.title = QStringLiteral("Open");
    request.folder = QString::fromStdString(folders ? GetFolderOfPath(folders->GetWebViewPath("*.xml")) : std::string());
    request.filter = QStringLiteral("Custom Web Files (*.xml)");
    request.defaultSuffix = QStringLiteral("xml");
    const QStringList chosen = plat::ui::fileDialog(request, this);
    if (!chosen.isEmpty()) {
        const std::string path = chosen.front().toStdString();
        // The folder is remembered before the page is opened, so it stays even when the file is
        // refused; only a page that did open joins the recent files below.
        if (folders)
            folders->SetWebViewFolder(path);
        if (doc->onOpenDocument(chosen.front()))
            if (IRecentFiles* recent = doc->GetServices().recentFiles)
                recent->AddToRecentFiles(IRecentFiles::List::Webs, path);
    }
    GetPageWidget()->update();
}

bool CWebView::OnSave(bool saveAs)
{
    // Saving goes in three steps: work out a target path, decide whether the user must confirm or
    // change it, then write. A plain Save becomes a Save As when the page is untitled or when the
    // target belongs to another icon.
    CWebDoc* doc = GetWebDoc();
    // A page that cannot be saved is told once, by its document, before a
    // file is asked for.
    if (!doc || doc->RefusesSaveAsTooLarge(this))
        return false;
    CFolderSettings* folders = doc->GetServices().folders;
    const std::string title = doc->title().toStdString();
    // This tests only the start of the title and ignores case, so "webpage2" counts as untitled as
    // well.
    const bool untitled = StartsWithAsciiNoCase(title, kNewPageTitle);
    saveAs = saveAs || untitled;
    std::string target;
    if (!untitled && !doc->pathName().isEmpty()) {
        // The file the page came from; its title has lost the extension.
        target = doc->pathName().toStdString();
    } else {
        // An untitled page gets an empty name here, which has no slash and so takes the branch
        // that offers the title with ".xml". A titled page without a path, say "Pump", becomes
        // "Pump.xml" in the web view folder.
        std::string name = untitled ? std::string() : title;
        if (name.find('/') == std::string::npos) {
            const std::string folder = folders ? GetFolderOfPath(folders->GetWebViewPath("*.xml")) : std::string();
            if (name.empty()) {
                name = title + ".xml";
                saveAs = true;
            } else if (!IsXmlPath(name)) {
                name += ".xml";
            }
            // No separator is put between the two, so the folder has to end with one.
            target = folder + name;
        } else {
            // A title with a slash in it is taken as a whole path and gets neither folder nor
            // extension.
            target = name;
        }
    }
    // The file of another icon's page is that page's: the user names another.
    saveAs = saveAs || OtherIconsPage(target);
    if (saveAs) {
        const std::optional<std::string> chosen = ChooseFileToSaveAs(target);
        if (!chosen)
            return false;
        target = *chosen;
    } else {
        // A new page's own file goes where its net keeps its pages.
        std::error_code ignored;
        // The error code keeps a failure from throwing. It is not reported here, since the save
        // that follows gives its own result.
        std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ignored);
    }
    if (!doc->onSaveDocument(QString::fromStdString(target))) {
        QString text = QStringLiteral("Web File %1 Could Not be Saved").arg(QString::fromStdString(target));
        // The cause is added after an empty line, and only when the document has one to give.
        if (!doc->GetSaveFailure().empty())
            text += QStringLiteral("\n\n") + QString::fromStdString(doc->GetSaveFailure());
        plat::ui::messageBox(text, QStringLiteral("Web Design Window"), plat::ui::Buttons::Ok,
                             plat::ui::Icon::Warning, this);
        return false;
    }
    return true;
}

std::optional<std::string> CWebView::ChooseFileToSaveAs(std::string offered)
{
    CWebDoc* doc = GetWebDoc();
    CFolderSettings* folders = doc ? doc->GetServices().folders : nullptr;
    // Only a "No" to replacing a file goes round again; a cancel, a refused file and an accepted
    // name all leave the loop.
    for (;;) {
        plat::ui::FileDialogRequest request;
        request.mode = plat::ui::FileDialogRequest::Mode::Save;
        request.title = QStringLiteral("Save As");
        // Splits the offered path for the dialog: "/webs/Pump.xml" gives the folder "/webs" and
        // the name "Pump.xml".
        const QFileInfo shown(QString::fromStdString(offered));
        request.folder = shown.path();
        request.selected = shown.fileName();
        request.filter = QStringLiteral("Custom Web Files (*.xml)");
        request.defaultSuffix = QStringLiteral("xml");
        // Another icon's page is refused before anything is asked: the
        // question whether to replace a file is this view's.
        request.confirmOverwrite = false;
        const QStringList chosen = plat::ui::fileDialog(request, this);
        if (chosen.isEmpty())
            return std::nullopt;
        const std::string target = chosen.front().toStdString();
        // The folder is remembered as soon as a file is chosen, even if that file is then refused
        // or not replaced.
        if (folders)
            folders->SetWebViewFolder(target);
        if (CDravexIcon* owner = OtherIconsPage(target)) {
            plat::ui::messageBox(QStringLiteral("Web File %1 is the page of the web icon %2 and was not saved over.")
                                     .arg(QString::fromStdString(target), FromLoggerText(owner->GetName())),
                                 QStringLiteral("Web Design Window"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                                 this);
            return std::nullopt;
        }
        // A file that does not exist yet is accepted without a question, as the second test is
        // then skipped. For an existing one only a Yes returns it.
        if (!QFileInfo::exists(chosen.front()) ||
            plat::ui::messageBox(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(chosen.front()),
                                 QStringLiteral("Confirm Save As"), plat::ui::Buttons::YesNo, plat::ui::Icon::Warning,
                                 this, plat::ui::Answer::No) == plat::ui::Answer::Yes)
            return target;
        // No: another name, as the file dialog itself would ask.
        offered = target;
    }
}

bool CWebView::LeaveDesign()
{
    // Without a web document there is nothing to offer, so leaving is allowed.
    CWebDoc* doc = GetWebDoc();
    if (!doc)
        return true;
    // The icon under edit has the page as it is shown.
    doc->RegeneratePageXml();
    // Only Stay holds the user here. Declined must put the kept page back before the view is left,
    // while Kept needs nothing more.
    switch (doc->OfferToSaveOnLeaving()) {
    case CWebDoc::Leaving::Stay: return false;
    case CWebDoc::Leaving::Declined: ShowKeptPage(); break;
    case CWebDoc::Leaving::Kept: break;
    }
    return true;
}

void CWebView::ShowKeptPage()
{
    // Both an icon under edit and a kept page are needed; without either, the page shown stays as
    // it is.
    CWebDoc* doc = GetWebDoc();
    IWebPageIcon* page = doc ? doc->GetPageUnderEdit() : nullptr;
    if (!page || !doc->GetKeptPage())
        return;
    // A copy, because the steps below clear and change the document this comes from.
    const CWebDoc::KeptPage kept = *doc->GetKeptPage();
    // As the icon's design began: its page, its pictures where its image
    // slots have them, its background.
    ClearDesignPage();
    if (!kept.text.empty()) {
        // ClearDesignPage has just reset the pictures' folder, so it is set again before the text
        // is loaded.
        if (!kept.savedTo.empty())
            SetDesignPageFolder(kept.savedTo);
        LoadDesignPage(kept.text);
        page->PointImagesAtSlots(*this);
    }
    // A background file that is gone is left out and the page stays without one, though the icon
    // still gets its path back below. The error code keeps the file test from throwing.
    std::error_code ec;
    if (!kept.background.empty() && std::filesystem::is_regular_file(kept.background, ec))
        SetPageBackground(kept.background);
    // Last: showing the page hands its regenerated text to the icon.
    page->SetPageText(kept.text);
    if (kept.pageFile.empty())
        page->ClearPageFileName();
    else
        page->SetPageFileName(kept.pageFile);
    page->SetPagePath(kept.background);
    page->SetPageOpen(kept.open);
    // This comes after all the steps that touch the page, so the restored page does not count as
    // changed.
    doc->setModified(false);
}

int CWebView::OnWebPageShown()
{
    if (!document())
        return 1;
    // This asks the program's binding directly and does not go through Library(), so a library of
    // the document's own is not looked at.
    CControlLibrary* library = m_Services.controlLibrary ? m_Services.controlLibrary() : nullptr;
    // The old probe points go before the net is looked up, so results 2 and 3 leave the library
    // without them.
    if (library)
        library->RemoveAllProbePoints();
    if (!m_Services.programNet)
        return 2;
    CNetDoc* net = m_Services.programNet();
    if (!net)
        return 3;
    return net->SendProbePointsToDisplay(library);
}

bool CWebView::LoadFetchedPage(CDravexIcon& icon, const std::string& text)
{
    CControlHandlingDoc* doc = GetDocument();
    // Checked before the page or the icon under edit changes.
    if (!doc || !doc->CheckPageText(text))
        return false;
    // The new icon is set, and with it the page kept for the one before is forgotten, before the
    // contents go. The library is then loaded for this view's page key ahead of the text.
    SetIconUnderEdit(&icon);
    doc->deleteContents();
    if (CControlLibrary* library = doc->GetControlLibrary())
        library->Load(GetPageKey());
    return LoadPageText(text);
}

CControlLibrary* CWebView::GetPageLibrary() const
{
    return BoundLibrary();
}

void CWebView::SetPageBackground(const std::string& path)
{
    if (CControlHandlingDoc* doc = GetDocument())
        doc->SetBackgroundImage(path);
    RefreshBackground();
}

std::string CWebView::GetPageXml()
{
    CControlHandlingDoc* doc = GetDocument();
    return doc ? doc->GetPageXml() : std::string();
}

void CWebView::SetIconUnderEdit(CDravexIcon* icon)
{
    CWebDoc* doc = GetWebDoc();
    if (!doc)
        return;
    // A null icon is passed on too, which is how the program learns that none is under edit.
    if (const auto& set = doc->GetServices().setWebIconUnderEdit)
        set(icon);
    // The kept page belongs to the icon before; left in place, LeaveDesign could give it to the
    // new one. RememberIconPage therefore has to be called after this method, not before.
    doc->ForgetKeptPage();
    // The mark is only ever set here, not taken back for a null icon. OfferToSaveUnownedPage reads
    // it.
    if (icon)
        doc->SetPageOfIcon(true);
}

void CWebView::RememberIconPage()
{
    if (CWebDoc* doc = GetWebDoc())
        doc->KeepIconPage();
}

CDravexIcon* CWebView::GetIconUnderEdit() const
{
    CWebDoc* doc = GetWebDoc();
    return doc ? doc->GetIconUnderEdit() : nullptr;
}

void CWebView::ClearDesignPage()
{
    // The page shown next is one as it came: no change of the one before,
    // and nothing of it either (its background, size, pictures' folder).
    if (CControlHandlingDoc* doc = GetDocument()) {
        // The contents go first and the changed mark is reset last, so that the clearing itself
        // does not count as a change. A null folder means the page has none.
        doc->deleteContents();
        doc->SetPageFolder(nullptr);
        doc->setModified(false);
    }
    // The page key limits the release to the controls of this view's page.
    if (CControlLibrary* library = GetPageLibrary())
        library->ReleaseWindowControls(GetPageKey());
    SetScrollSizes();
    RefreshBackground();
    GetPageWidget()->update();
}

void CWebView::SetDesignPageFolder(const std::string& path)
{
    if (CControlHandlingDoc* doc = GetDocument())
        doc->SetPageFolder(&path);
}

bool CWebView::OpenDesignPage(const std::string& path)
{
    CWebDoc* doc = GetWebDoc();
    if (!doc)
        return false;
    // On success the path and title are left to the document; only a refusal is handled below.
    if (doc->OpenIconsPage(QString::fromStdString(path)))
        return true;
    // The page refused, the emptied design page is a new one: it is saved
    // only where the user names it, never over the file refused.
    doc->setPathName(QString());
    doc->setTitle(QString::fromLatin1(kNewPageTitle));
    return false;
}

bool CWebView::SaveDesignPage(const std::string& path, std::string& failure)
{
    CControlHandlingDoc* doc = GetDocument();
    if (!doc)
        return false;
    // The cause of a failure goes to the caller instead of into a box as in OnSave, and a
    // successful save empties it. Without a document, failure keeps what the caller had in it.
    const bool saved = doc->onSaveDocument(QString::fromStdString(path));
    failure = saved ? std::string() : doc->GetSaveFailure();
    return saved;
}

std::string CWebView::GetPageBackground() const
{
    CControlHandlingDoc* doc = GetDocument();
    return doc ? doc->GetBackgroundImagePath() : std::string();
}

bool CWebView::IsDesignPageChanged() const
{
    CControlHandlingDoc* doc = GetDocument();
    return doc && doc->isModified();
}

void CWebView::SetDesignTitle(const std::string& title)
{
    if (CControlHandlingDoc* doc = GetDocument())
        doc->setTitle(QString::fromStdString(title));
}

void CWebView::SetDesignPathName(const std::string& path)
{
    CControlHandlingDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->setPathName(QString::fromStdString(path));
    // Only paths ending in .xml join the recent files. SetNewPageFile sets the path without
    // touching that list.
    if (IRecentFiles* recent = doc->GetServices().recentFiles; recent && IsXmlPath(path))
        recent->AddToRecentFiles(IRecentFiles::List::Webs, path);
}

void CWebView::SetNewPageFile(const std::string& path)
{
    if (CControlHandlingDoc* doc = GetDocument())
        doc->setPathName(QString::fromStdString(path));
}

CDravexIcon* CWebView::OtherIconsPage(const std::string& path) const
{
    // The icon under edit is passed along as the exception, so saving a page over its own file is
    // not taken for a clash. Without a net no file counts as another icon's.
    CNetDoc* net = m_Services.programNet ? m_Services.programNet() : nullptr;
    return net ? net->WebIconWithPageFile(path, GetIconUnderEdit()) : nullptr;
}

void CWebView::RemoveAllProbePoints()
{
    if (CControlLibrary* library = Library())
        library->RemoveAllProbePoints();
}

void CWebView::ShowProbePointsOf(CNetDoc& net)
{
    CControlLibrary* library = Library();
    if (!library)
        return;
    // Removed first, so that points of a net shown earlier do not mix with those of this one.
    library->RemoveAllProbePoints();
    net.SendProbePointsToDisplay(library);
}

void CWebView::OfferToSaveUnownedPage()
{
    CWebDoc* doc = GetWebDoc();
    // The answer of saveModified is not used, so a cancel here does not hold up the caller.
    if (doc && doc->isModified() && !doc->IsPageOfIcon())
        doc->saveModified();
}
