#include "WebDoc.h"

#include "FileFunctions.h"
#include "FolderSettings.h"
#include "WebIcon.h"

#include <cctype>

bool CWebDoc::onNewDocument()
{
    AttachPageWindow(kAttachFlags);
    return CControlHandlingDoc::onNewDocument();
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
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".xml") {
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
    if (CWebIcon* icon = m_Services.webIconUnderEdit ? m_Services.webIconUnderEdit() : nullptr)
        icon->SetPageText(text);
}
