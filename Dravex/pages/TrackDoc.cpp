/*
 * Adds to the shared page document what a trending page needs: the ".xml" check on opening, the
 * save prompt, the recent-file and folder entries after saving, and the removal of its controls
 * from the display library. Saving at the prompt goes through the first CTrackView, which may ask
 * for a file and then calls back into onSaveDocument().
 */
#include "TrackDoc.h"
#include "TrackView.h"

#include "FileFunctions.h"
#include "FolderSettings.h"
#include "MainWindowHandle.h"
#include "RecentFiles.h"

#include "ControlLibrary.h"

#include "plat/ui/MessageBox.h"

#include <QFileInfo>

bool CTrackDoc::onNewDocument()
{
    setTitle(QString::fromLatin1(kDefaultTitle));
    AttachPageWindow(kAttachFlags);
    return CControlHandlingDoc::onNewDocument();
}

bool CTrackDoc::onOpenDocument(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    // "trend" counts as ".xml" and "trend.XML" passes the comparison below, while "trend.htm" is
    // refused.
    const QString extension = suffix.isEmpty() ? QStringLiteral(".xml") : QLatin1Char('.') + suffix;
    if (extension.compare(QLatin1String(".xml"), Qt::CaseInsensitive) != 0) {
        PostNotice(QStringLiteral("*%1 file cannot be opened for RTT as *.xml").arg(extension).toStdString(),
                   kNoticeOpenFile);
        return false;
    }
    return CControlHandlingDoc::onOpenDocument(path);
}

void CTrackDoc::ClearPageWindow()
{
    RemoveAllControls();
}

bool CTrackDoc::onSaveDocument(const QString& path)
{
    if (!CControlHandlingDoc::onSaveDocument(path))
        return false;
    setPathName(path);
    const std::string file = path.toStdString();
    // A page saved under another extension, or none, is still a success but enters neither the
    // list nor the folder setting.
    if (QFileInfo(path).suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) {
        if (m_Services.recentFiles)
            m_Services.recentFiles->AddToRecentFiles(IRecentFiles::List::Webs, file);
        if (m_Services.folders)
            m_Services.folders->SetWebViewFolder(file);
    }
    return true;
}

bool CTrackDoc::saveModified()
{
    if (!isModified())
        return true;
    const QString name = title().isEmpty() ? QStringLiteral("Untitled") : title();
    switch (plat::ui::messageBox(QStringLiteral("Save changes to %1?").arg(name), QString(),
                                 plat::ui::Buttons::YesNoCancel, plat::ui::Icon::Warning)) {
    case plat::ui::Answer::Cancel: return false;
    case plat::ui::Answer::No: return true;
    default: break;
    }
    auto* view = dynamic_cast<CTrackView*>(firstView());
    // Without a track view nothing can be saved; false then stops the caller, as Cancel does.
    return view && view->SavePage(false);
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

void CTrackDoc::RemoveAllControls()
{
    CControlLibrary* library = GetControlLibrary();
    const std::intptr_t window = GetPageWindow();
    int count = 0;
    if (!library || library->GetNumberOfWindowControls(window, &count) != 0)
        return;
    // Removes index 0 as often as there were controls, relying on the rest to move down; counting
    // the index up would skip every other one.
    for (int i = 0; i < count; ++i)
        library->RemoveWindowControl(window, 0);
    DeleteTrackers();
}
