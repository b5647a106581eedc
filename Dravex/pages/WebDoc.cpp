#include "WebDoc.h"

#include "AsciiCase.h"
#include "ControlLibrary.h"
#include "FileFunctions.h"
#include "FolderSettings.h"
#include "LoggerString.h"
#include "MainWindowHandle.h"
#include "RecentFiles.h"
#include "DravexIcon.h"
#include "WebPageIcon.h"
#include "WebView.h"

#include <QFileInfo>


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
    if (GetIconUnderEdit()) {
        setPathName(path);
        setTitle(QFileInfo(path).completeBaseName());
        HandPageToIcon(path.toStdString());
    }
    return true;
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
