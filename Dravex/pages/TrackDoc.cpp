#include "TrackDoc.h"

#include "DravexApp.h"
#include "FileFunctions.h"

int CTrackDoc::SetPageFolder(const std::string* path)
{
    if (path) {
        m_PageFolder = GetFolderOfPath(*path);
    } else {
        CDravexApp* app = GetDravexApp();
        m_PageFolder = app ? app->GetFolderSettings().GetTrendCachePath() : std::string();
    }
    return 0;
}
