#include "WebDoc.h"

#include "AsciiCase.h"
#include "ControlLibrary.h"
#include "FileFunctions.h"
#include "FolderSettings.h"
#include "LoggerString.h"
#include "MainWindowHandle.h"
#include "RecentFiles.h"
#include "DravexIcon.h"
#include "WebFileLedger.h"
#include "WebPageIcon.h"
#include "WebView.h"

#include <QFileInfo>

#include <filesystem>

CDravexIcon* CWebDoc::GetIconUnderEdit() const
{
    return m_Services.webIconUnderEdit ? m_Services.webIconUnderEdit() : nullptr;
}

IWebPageIcon* CWebDoc::GetPageUnderEdit() const
{
    CDravexIcon* icon = GetIconUnderEdit();
    return icon ? icon->GetWebPage() : nullptr;
}

bool CWebDoc::onNewDocument()
{
    AttachPageWindow(kAttachFlags);
    const bool made = CControlHandlingDoc::onNewDocument();
    m_DeclinedPage.reset();
    SetBackgroundImage({});
    m_PageOfIcon = GetIconUnderEdit() != nullptr;
    if (IWebPageIcon* page = GetPageUnderEdit()) {
        page->SetPageText({});
        setTitle(FromLoggerText(GetIconUnderEdit()->GetName()));
        page->SetPageOpen(1);
    }
    return made;
}

bool CWebDoc::onOpenDocument(const QString& path)
{
    if (path.isEmpty())
        return onNewDocument();
    const QString suffix = QFileInfo(path).suffix();
    if (!suffix.isEmpty() && suffix.compare(QLatin1String("xml"), Qt::CaseInsensitive) != 0) {
        PostNotice("*." + suffix.toStdString() + " file cannot be opened as webpage", kNoticeOpenFile);
        return false;
    }
    if (!CControlHandlingDoc::onOpenDocument(path))
        return false;
    m_DeclinedPage.reset();
    m_PageOfIcon = GetIconUnderEdit() != nullptr;
    if (!GetIconUnderEdit())
        return true;
    if (m_OpeningIconsPage || IsIconsPageFile(path.toStdString())) {
        setPathName(path);
        setTitle(QFileInfo(path).completeBaseName());
        HandPageToIcon(path.toStdString());
        return true;
    }
    // Another page for this icon: a change of the icon's page, which Save
    // writes to the icon's own file; the file opened stays another's.
    const QString own = QString::fromStdString(IconsPageFile());
    setPathName(own);
    setTitle(own.isEmpty() ? QString::fromLatin1(CWebView::kNewPageTitle) : QFileInfo(own).completeBaseName());
    setModified(true);
    return true;
}

bool CWebDoc::OpenIconsPage(const QString& path)
{
    m_OpeningIconsPage = true;
    const bool opened = onOpenDocument(path);
    m_OpeningIconsPage = false;
    return opened;
}

std::string CWebDoc::IconsPageFile() const
{
    if (m_KeptPage)
        return m_KeptPage->savedTo;
    const IWebPageIcon* page = GetPageUnderEdit();
    return page && page->GetPageFileName().find('/') != std::string::npos ? page->GetPageFileName() : std::string();
}

bool CWebDoc::IsIconsPageFile(const std::string& path) const
{
    const std::string own = IconsPageFile();
    if (own.empty())
        return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    return fs::path(own).lexically_normal() == fs::path(path).lexically_normal() || fs::equivalent(own, path, ec);
}

void CWebDoc::KeepIconPage()
{
    const IWebPageIcon* page = GetPageUnderEdit();
    if (!page) {
        m_KeptPage.reset();
        return;
    }
    m_KeptPage = KeptPage{page->GetPageText(), page->GetPageFileName(), page->GetPagePath(), page->IsPageOpen(),
                          pathName().toStdString()};
}

CWebDoc::Leaving CWebDoc::OfferToSaveOnLeaving()
{
    if (saveModified()) {
        if (!isModified())
            return Leaving::Kept;
        // Still changed: the answer was No, now or for this page before.
        // The kept page shown again, the same change made anew is asked about.
        if (m_KeptPage)
            m_DeclinedPage.reset();
        return Leaving::Declined;
    }
    // Cancel, or Yes with the save not made (cancelled, refused or failed,
    // told): the window stays with the change, which nothing else holds.
    return Leaving::Stay;
}

void CWebDoc::ClearPageWindow()
{
    // The page's controls go with it, or they would stay on the page opened.
    if (CControlLibrary* library = GetControlLibrary())
        library->ReleaseWindowControls(GetPageWindow());
}

bool CWebDoc::onSaveDocument(const QString& path)
{
    if (!CControlHandlingDoc::onSaveDocument(path))
        return false;
    m_DeclinedPage.reset();
    setPathName(path);
    setTitle(QFileInfo(path).completeBaseName());
    if (GetIconUnderEdit() && !path.isEmpty())
        HandPageToIcon(path.toStdString());
    return true;
}

std::string CWebDoc::PicturesRefused(const std::string& file, const std::vector<std::string>& pictures) const
{
    CDravexIcon* icon = GetIconUnderEdit();
    return WebFileLedger::DesignedPageRefused(icon ? icon->GetNet() : nullptr, icon, file, pictures);
}

std::string CWebDoc::ChosenPictureRefused(const std::string& picture) const
{
    CDravexIcon* icon = GetIconUnderEdit();
    return WebFileLedger::ChosenPictureRefused(icon ? icon->GetNet() : nullptr, icon, m_PageFolder,
                                               pathName().toStdString(), picture);
}

bool CWebDoc::saveModified()
{
    // The page text follows every change of the page.
    const std::string page = GetPageText();
    if (isModified() && m_DeclinedPage == page)
        return true;
    const bool goOn = CControlHandlingDoc::saveModified();
    // Still changed after the question: the answer was No.
    if (goOn && isModified())
        m_DeclinedPage = page;
    return goOn;
}

bool CWebDoc::doFileSave()
{
    auto* view = dynamic_cast<CWebView*>(firstView());
    return view ? view->OnSave(false) : CControlHandlingDoc::doFileSave();
}

void CWebDoc::HandPageToIcon(const std::string& path)
{
    IWebPageIcon* page = GetPageUnderEdit();
    if (!page)
        return;
    page->SetPageText(GetPageXml());
    page->SetPageFileName(path);
    page->SetPageOpen(0);
    KeepIconPage();
    // Its picture is the page's now (the icon takes it back from the dialog).
    m_KeptPage->background = GetBackgroundImagePath();
}

int CWebDoc::SetPageFolder(const std::string* path)
{
    if (!path) {
        m_PageFolder = m_Services.folders ? m_Services.folders->GetWebCachePath() : std::string();
        return 0;
    }
    std::string extension;
    const std::size_t dot = path->find_last_of('.');
    const std::size_t slash = path->find_last_of("\\/");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        extension = path->substr(dot);
    if (EqualsAsciiNoCase(extension, ".xml")) {
        m_PageFolder = GetFolderOfPath(*path);
    } else {
        // The folder named after the net file; with its separator, so that
        // names joined to it land inside it.
        m_PageFolder = path->substr(0, dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                           ? dot
                                           : path->size()) +
                       "/";
    }
    return 0;
}

void CWebDoc::OnPageTextRegenerated(const std::string& text)
{
    if (IWebPageIcon* page = GetPageUnderEdit())
        page->SetPageText(text);
}
