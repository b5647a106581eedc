#include "TrackDoc.h"

#include "FileFunctions.h"
#include "FolderSettings.h"

bool CTrackDoc::onNewDocument()
{
    AttachPageWindow(kAttachFlags);
    return CControlHandlingDoc::onNewDocument();
}

int CTrackDoc::SetPageFolder(const std::string* path)
{
    if (path) {
        m_PageFolder = GetFolderOfPath(*path);
    } else {
        m_PageFolder = m_Services.folders ? m_Services.folders->GetTrendCachePath() : std::string();
    }
    return 0;
}
