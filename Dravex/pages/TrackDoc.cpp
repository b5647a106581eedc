#include "TrackDoc.h"

#include "FileFunctions.h"
#include "FolderSettings.h"

int CTrackDoc::SetPageFolder(const std::string* path)
{
    if (path) {
        m_PageFolder = GetFolderOfPath(*path);
    } else {
        m_PageFolder = m_Services.folders ? m_Services.folders->GetTrendCachePath() : std::string();
    }
    return 0;
}
