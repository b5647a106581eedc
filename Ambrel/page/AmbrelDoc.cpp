/*
 * Turns a page file into live controls and keeps the history that Back and Forward walk. An opened
 * file is read into memory under a size bound, its trailer checked and its text parsed; the set-up
 * goes into m_PageSetup, the controls into the library under m_WindowKey with one tracker each,
 * and the page views are told last. A tracker and its control share one index, so the two lists
 * must be filled and emptied together. The frame may be null, and whatever needs it is then
 * skipped. A history move sets the index first and then has the frame navigate.
 */
#include "AmbrelDoc.h"

#include "AmbrelFrame.h"
#include "AmbrelView.h"

#include "AmbrelContext.h"
#include "AsciiCase.h"
#include "HttpDownload.h"
#include "LoggerClock.h"
#include "PageControls.h"
#include "PageFile.h"

#include "plat/ui/MessageBox.h"
#include "plat/ui/View.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The viewer's frames: hatched border, no handles, at least 16 by 16. The
// viewer never draws them and never asks whether a control can be resized.
CRectTracker MakeViewerTracker(CControlLibrary&, std::intptr_t, int, const TrackerRect& rect)
{
    CRectTracker tracker(rect, CRectTracker::hatchedBorder);
    tracker.m_nHandleSize = 0;
    tracker.m_sizeMinX = 16;
    tracker.m_sizeMinY = 16;
    return tracker;
}

// SelectControlAt gives this size to the tracker it picks and 0 to the others.
constexpr int kSelectedHandleSize = 6;

// ASCII case is ignored over the whole address, path included, so "/Page" and "/page" count as one
// history entry.
bool SameAddress(const std::string& a, const std::string& b)
{
    return EqualsAsciiNoCase(a, b);
}

// A negative by grows the rectangle: LayoutControls passes e - 1, which is -1 for a handle size of
// 0 (one unit larger on each side) and 5 for a size of 6.
TrackerRect DeflatedBy(const TrackerRect& r, int by)
{
    return r.Inflated(-by);
}

enum class PageFileRead { Read, CannotOpen, TooLarge };

// A page file's bytes, bounded as a download is: a page is outside input,
// and a logger's is never larger than a download may take. Only a regular
// file (never a pipe or a device put in its place since the base looked,
// which would hold the window), read no further than a byte past the bound.
PageFileRead ReadPageFileBytes(const QString& path, std::string& bytes)
{
    constexpr auto kLimit = static_cast<std::size_t>(CHttpDownload::kSizeLimitBytes);
    // Without O_NONBLOCK, opening a pipe that has no writer would wait here, before fstat could
    // turn it away.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return PageFileRead::CannotOpen;
    PageFileRead result = PageFileRead::Read;
    struct stat st {};
    // The check is made on the open descriptor, not on the path, so the file judged is the file
    // read below even if the name is given to another one meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = PageFileRead::CannotOpen;
    } else if (static_cast<std::uintmax_t>(st.st_size) > kLimit) {
        result = PageFileRead::TooLarge;
    } else {
        bytes.reserve(static_cast<std::size_t>(st.st_size));
        char piece[65536];
        // One byte past the bound: a file grown since it was looked at is
        // told as one past it.
        while (bytes.size() <= kLimit) {
            // The request shrinks near the bound: with kLimit bytes held it asks for exactly one
            // more, so bytes holds at most kLimit + 1 and the subtraction cannot wrap.
            const ssize_t n = ::read(fd, piece, std::min(sizeof piece, kLimit + 1 - bytes.size()));
            if (n == 0)
                break;
            // A read cut short by a signal has lost nothing and is tried again; any other error
            // gives up the whole file.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = PageFileRead::CannotOpen;
                break;
            }
            bytes.append(piece, static_cast<std::size_t>(n));
        }
        if (result == PageFileRead::Read && bytes.size() > kLimit)
            result = PageFileRead::TooLarge;
    }
    ::close(fd);
    // A caller gets either the whole file or an empty string, not the part read before a failure.
    if (result != PageFileRead::Read)
        bytes.clear();
    return result;
}

}  // namespace

CAmbrelDoc::CAmbrelDoc(std::string libraryFile) : m_ControlLibrary(std::move(libraryFile))
{
    // Bound without a window: the page view connects the library to itself.
    m_ControlLibrary.Load();
    m_ControlLibrary.SetEditMode(0);
    char version[32] = {};
    if (m_ControlLibrary.GetLibVersion(version, sizeof version) == 0)
        m_PageSetup.InstalledLibVersion = version;
}

CAmbrelDoc::~CAmbrelDoc()
{
    m_History.clear();
    // The controls go before the windows they live in are detached. m_ControlLibrary is a member,
    // destroyed after this body, so both calls still reach a live object.
    m_ControlLibrary.ReleaseWindowControls(m_WindowKey);
    m_ControlLibrary.DetachAllWindows();
    DeleteTrackers();
}

void CAmbrelDoc::MakeCurrentDocument()
{
    if (m_pFrame)
        m_pFrame->SetCurrentDocument(this);
}

void CAmbrelDoc::DebugLog(std::string_view text) const
{
    if (m_pApp && m_pApp->debugLog)
        m_pApp->debugLog(text);
}

bool CAmbrelDoc::onNewDocument()
{
    if (!plat::ui::Document::onNewDocument())
        return false;
    m_PageFolder.clear();
    MakeCurrentDocument();
    return true;
}

bool CAmbrelDoc::onOpenDocument(const QString& path)
{
    if (!plat::ui::Document::onOpenDocument(path))
        return false;
    std::string bytes;
    // The file is read before the page folder changes, so a file that cannot be opened leaves the
    // folder as it was.
    const PageFileRead read = ReadPageFileBytes(path, bytes);
    if (read == PageFileRead::CannotOpen) {
        if (plat::ui::DocumentPrompts* ask = prompts())
            ask->tellCannotOpen(path);
        return false;
    }
    // Set before ReadPageFile, whose last step updates the page views: they look for the page's
    // pictures in this folder.
    m_PageFolder = QFileInfo(path).absolutePath().toStdString();
    // A page refused for its size, like one with a bad checksum, still makes this method return
    // true; WasPageRead is what tells a caller that no page was read.
    if (read == PageFileRead::TooLarge) {
        StartPageRead();
        RefusePage(QStringLiteral("This page file is larger than %1 MB, the most a page may be. It is not opened.")
                       .arg(CHttpDownload::kSizeLimitBytes / (1024 * 1024)),
                   QString::fromUtf8(kTooManyControlsTitle));
    } else {
        ReadPageFile(bytes);
    }
    MakeCurrentDocument();
    // This comes after the read because the values go to controls that exist, and the new page's
    // controls are made there.
    m_ControlLibrary.UpdateControlValues(LoggerClockToLocalTime(m_LoggerTime));
    return true;
}

void CAmbrelDoc::deleteContents()
{
    m_bPageRead = false;
    MakeCurrentDocument();
    // Controls and trackers are dropped together; a tracker left behind would pass its index to
    // the library for a control that is gone.
    m_ControlLibrary.ReleaseWindowControls(m_WindowKey);
    DeleteTrackers();
    ResetPageSetup();
    plat::ui::Document::deleteContents();
}

void CAmbrelDoc::OnCloseDocument()
{
    m_ControlLibrary.ReleaseWindowControls(m_WindowKey);
    DeleteTrackers();
}

// InstalledLibVersion is left alone: it describes the library bound in the constructor, not the
// page, and ReadPageFile compares the next file's version with it.
void CAmbrelDoc::ResetPageSetup()
{
    // A file without a page set-up gives a page of 0 x 0, not the record's 1000.
    m_ControlLibVersion.clear();
    m_PageSetup.BackgroundImage.clear();
    m_PageSetup.PageName.clear();
    m_PageSetup.BackgroundMode = 1;
    m_PageSetup.Height = 0;
    m_PageSetup.Width = 0;
    m_PageSetup.SecurityLevel = 0;
}

// The controls and trackers are not dropped here but in deleteContents and OnCloseDocument. The
// picture counts go, so the new page's pictures are read afresh.
void CAmbrelDoc::StartPageRead()
{
    m_bPageRead = false;
    m_PagePictures.clear();
    ResetPageSetup();
    if (m_pFrame)
        m_pFrame->ActivateCurrentView();
    if (m_pPageView)
        m_pPageView->ScrollToOrigin();
}

// The callers run StartPageRead first, so a refused page leaves WasPageRead false and a page of 0
// x 0. The views get no kHintPageRead for it.
void CAmbrelDoc::RefusePage(const QString& text, const QString& title)
{
    plat::ui::messageBox(text, title, plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                         m_pFrame ? m_pFrame->GetWindow() : nullptr);
    if (m_pFrame)
        m_pFrame->SetAddressText(std::string());
}

void CAmbrelDoc::ReadPageFile(std::string_view bytes)
{
    StartPageRead();
    std::string text = PageTextFromBytes(bytes);
    if (VerifyChecksum(text) != kPageChecksumGood) {
        RefusePage(QStringLiteral("Selected file appears to be corrupted"), QStringLiteral("Checksum mismatch"));
        return;
    }

    PageContent content;
    std::string why;
    const bool read = ReadPageText(text, content, &why);
    // Tested before m_bPageRead is set, because too many controls refuse the page whole. Other
    // faults in the text are reported further down, and the page still counts as read, with the
    // set-up that ResetPageSetup left.
    if (content.fault == PageTextFault::kTooManyControls) {
        RefusePage(QString::fromStdString(TooManyControlsText()), QString::fromUtf8(kTooManyControlsTitle));
        return;
    }
    m_bPageRead = true;
    if (!read) {
        // A page whose text cannot be read is told, not shown blank.
        plat::ui::messageBox(QStringLiteral("This page cannot be shown: %1.").arg(QString::fromStdString(why)),
                             QStringLiteral("Page Not Shown"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                             m_pFrame ? m_pFrame->GetWindow() : nullptr);
    } else {
        // Each value is optional, and one the file does not give keeps what ResetPageSetup set:
        // size 0 x 0, background mode 1, security level 0 and empty names.
        const PageSetupRead& setup = content.setup;
        // -1 is what a writer puts for a size it does not know: absent.
        if (setup.width && *setup.width != -1)
            m_PageSetup.Width = *setup.width;
        if (setup.height && *setup.height != -1)
            m_PageSetup.Height = *setup.height;
        if (setup.backgroundMode)
            m_PageSetup.BackgroundMode = *setup.backgroundMode;
        if (setup.securityLevel)
            m_PageSetup.SecurityLevel = *setup.securityLevel;
        if (setup.backgroundImage)
            m_PageSetup.BackgroundImage = *setup.backgroundImage;
        if (setup.pageName)
            m_PageSetup.PageName = *setup.pageName;
        if (setup.controlLibVersion)
            m_ControlLibVersion = *setup.controlLibVersion;
        // The library makes the controls in the window m_WindowKey stands for, so the key must be
        // set before a page with controls is read. Each control gets a frame from
        // MakeViewerTracker.
        AddPageControls(m_ControlLibrary, m_WindowKey, content.controls, m_Trackers, MakeViewerTracker);
    }

    if (!m_ControlLibVersion.empty() && !m_bLibraryFailed &&
        IsNewerVersion(m_ControlLibVersion, m_PageSetup.InstalledLibVersion))
        plat::ui::messageBox(QStringLiteral("The selected file was produced with\n"
                                            "a newer version of the control library than\n"
                                            "the one currently installed.\n"
                                            "\nYou may continue using this version however\n"
                                            "updated features will not be available.\n"
                                            "\nContact Brackwen for upgrade information."),
                             QStringLiteral("Warning"), plat::ui::Buttons::Ok, plat::ui::Icon::Information,
                             m_pFrame ? m_pFrame->GetWindow() : nullptr);

    if (m_pFrame) {
        std::string url;
        // A failed lookup clears url, so a page opened with no history entry empties the address
        // bar.
        GetCurrentHistoryUrl(url);
        m_pFrame->SetAddressText(url);
    }
    // Last, so that the views find the set-up and the trackers complete when they lay out the
    // page.
    UpdateAllViews(kHintPageRead);
}

bool CAmbrelDoc::PicturesPastTheLimit(const std::map<std::string, int>& shown)
{
    CPictureTally tally;
    for (const auto& [path, controls] : shown) {
        // A file is read once a page, and again only when it changes.
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        if (error)
            continue;
        const auto time = std::filesystem::last_write_time(path, error);
        if (error)
            continue;
        // A new entry has an empty key, which marks a file not yet read. When the file cannot be
        // opened the entry stays as it is, and the next call tries again.
        PagePicture& picture = m_PagePictures[path];
        if (picture.key.isEmpty() || picture.size != size || picture.time != time) {
            QFile file(QString::fromStdString(path));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray data = file.readAll();
            // The size and time were taken before the read, so a file changed in between no longer
            // matches its entry at the next call and is read again. The key is made from the
            // bytes, not the path, so files with equal contents come to the tally under one key.
            picture = {size, time, CPictureStore::KeyOf(data), CPictureStore::CostOf(data)};
        }
        tally.Add(picture.key, picture.cost, controls);
    }
    return tally.Pixels() > CPictureStore::kMaxPixelsHeld;
}

int CAmbrelDoc::ParseVersion(const std::string& text, int& major, int& minor)
{
    major = 0;
    minor = 0;
    const std::size_t first = text.find('.');
    if (first == std::string::npos)
        return 4;
    major = std::atoi(text.c_str());
    if (text.find('.', first + 1) != std::string::npos)
        minor = std::atoi(text.c_str() + first + 1);
    return 0;
}

bool CAmbrelDoc::IsNewerVersion(const std::string& file, const std::string& installed)
{
    int fileMajor = 0, fileMinor = 0, major = 0, minor = 0;
    ParseVersion(file, fileMajor, fileMinor);
    ParseVersion(installed, major, minor);
    return fileMajor > major || (fileMajor == major && fileMinor > minor);
}

// The copied list holds plain pointers: while taking the hint a view may be detached, but one
// still to come in the list must not be deleted. Views of other classes are passed over by the
// cast.
void CAmbrelDoc::UpdateAllViews(int hint)
{
    // A view may leave the list while it takes the hint (a view switch).
    const std::vector<plat::ui::View*> views = this->views();
    for (plat::ui::View* view : views)
        if (auto* pageView = dynamic_cast<CAmbrelView*>(view))
            pageView->OnUpdate(hint);
}

// Getting view itself back means nothing was switched, because there is no frame or view is active
// already. Null means that no view was active before.
plat::ui::View* CAmbrelDoc::SwitchView(plat::ui::View* view)
{
    if (!m_pFrame)
        return view;
    plat::ui::View* active = m_pFrame->GetActiveView();
    if (view == active)
        return view;
    view->show();
    if (active)
        active->hide();
    // The new view is attached before the old one is detached, so the document is not left without
    // a view in between.
    attachView(view);
    if (active)
        detachView(active);
    m_pFrame->SetActiveView(view);
    return active;
}

// --- history

void CAmbrelDoc::AddToHistory(const std::string& url)
{
    if (SameAddress(url, "about:blank"))
        return;
    // Opening the current address again, as a reload does, adds no second entry and keeps the
    // entries ahead for Forward.
    if (!m_History.empty() && m_HistoryIndex >= 0 && m_HistoryIndex < static_cast<int>(m_History.size()) &&
        SameAddress(m_History[static_cast<std::size_t>(m_HistoryIndex)]->m_Url, url))
        return;
    // A new address ends the way forward: with A, B, C and index 0, adding D erases B and C and
    // leaves A, D with index 1.
    if (!m_History.empty() && m_HistoryIndex + 1 < static_cast<int>(m_History.size()))
        m_History.erase(m_History.begin() + (m_HistoryIndex + 1), m_History.end());
    m_History.push_back(std::make_unique<ambrel::NavHistoryEntry>(url));
    m_HistoryIndex = static_cast<int>(m_History.size()) - 1;
}

void CAmbrelDoc::HistoryGoBack()
{
    DebugLog("HistoryGoBack");
    if (m_HistoryIndex <= 0)
        return;
    // The index moves before the page has come; SetHistoryIndex puts it back when the user stops
    // the load.
    --m_HistoryIndex;
    if (m_pFrame) {
        m_pFrame->ActivateCurrentView();
        // record is false because the entry is in the history already; adding it again could cut
        // off the entries ahead. queue is true, so a custom page is fetched afresh.
        m_pFrame->Navigate(m_History[static_cast<std::size_t>(m_HistoryIndex)]->m_Url, false, true);
    }
}

void CAmbrelDoc::HistoryGoForward()
{
    DebugLog("HistoryGoForward");
    // The size is cast to int before 1 is taken off: an empty history gives -1 and returns here,
    // where unsigned arithmetic would wrap to a huge number.
    if (m_HistoryIndex >= static_cast<int>(m_History.size()) - 1)
        return;
    ++m_HistoryIndex;
    if (m_pFrame) {
        m_pFrame->ActivateCurrentView();
        m_pFrame->Navigate(m_History[static_cast<std::size_t>(m_HistoryIndex)]->m_Url, false, true);
    }
}

int CAmbrelDoc::GetCurrentHistoryUrl(std::string& url) const
{
    // The index starts at 0 while the history is still empty, so the upper bound is what catches a
    // document that has visited nothing.
    if (m_HistoryIndex < 0 || m_HistoryIndex >= static_cast<int>(m_History.size())) {
        url.clear();
        return 1;
    }
    url = m_History[static_cast<std::size_t>(m_HistoryIndex)]->m_Url;
    return 0;
}

std::vector<std::string> CAmbrelDoc::GetHistory() const
{
    std::vector<std::string> urls;
    for (const auto& entry : m_History)
        urls.push_back(entry->m_Url);
    return urls;
}

// --- frames

void CAmbrelDoc::LayoutControls(int scrollX, int scrollY, int width, int height)
{
    // In these coordinates the visible area runs from -scrollX to limitW across and from -scrollY
    // to limitH down. Each frame is moved into it, then given its old size back.
    const int limitW = width - scrollX;
    const int limitH = height - scrollY;
    for (int i = 0; i < static_cast<int>(m_Trackers.size()); ++i) {
        CRectTracker& tracker = m_Trackers[static_cast<std::size_t>(i)];
        const TrackerRect original = tracker.GetTrueRect();
        const int e = tracker.GetHandleSize();
        int symmetric = 0;
        const bool isSymmetric = m_ControlLibrary.IsControlSymmetric(m_WindowKey, i, &symmetric) == 0 && symmetric;

        TrackerRect r = original;
        // Both edges move by the same amount, so the size stays: with scrollX 0, a frame from -10
        // to 30 becomes 0 to 40.
        if (r.left < -scrollX) {
            r.right += -scrollX - r.left;
            r.left = -scrollX;
        }
        if (r.top < -scrollY) {
            r.bottom += -scrollY - r.top;
            r.top = -scrollY;
        }
        // Cutting an oversized frame here keeps the shift below from pushing it out on the left.
        // With limitW 100, a frame from 10 to 160 is cut to 100, is not shifted, and gets its
        // width of 150 back from the same left edge.
        if (r.Width() > limitW)
            r.right = limitW;
        if (r.Height() > limitH)
            r.bottom = limitH;
        // A frame that fits but hangs over is shifted back whole: with limitW 100, 80 to 120
        // becomes 60 to 100.
        if (r.right > limitW) {
            r.left -= r.right - limitW;
            r.right = limitW;
        }
        if (r.bottom > limitH) {
            r.top -= r.bottom - limitH;
            r.bottom = limitH;
        }
        tracker.m_rect = DeflatedBy(r, e - 1);
        // Never resizable here: the control keeps its size.
        r.right = r.left + original.Width();
        r.bottom = r.top + original.Height();
        tracker.m_rect = DeflatedBy(r, e - 1);
        if (isSymmetric) {
            // A symmetric control is made square from its width, whatever its height was: {10, 20,
            // 50, 40} becomes {11, 21, 49, 59}, 38 by 38. The right side is worked out from the
            // old r before the assignment.
            r = {r.left + 1, r.top + 1, r.right - 1, r.top + r.Width() - 1};
            tracker.m_rect = DeflatedBy(r, e - 1);
        }
        // The control lies inside the frame by the handle size e on each side, so its width and
        // height lose 2 * e.
        m_ControlLibrary.SetWindowControlLocationAndSize(m_WindowKey, i, r.left + e, r.top + e, r.Width() - 2 * e,
                                                         r.Height() - 2 * e);
    }
}

// Takes the places from the library back into the trackers, the reverse of LayoutControls.
// Position and size become edges: 10, 20, 30, 40 gives {10, 20, 40, 60}. A control the library
// cannot report keeps its old frame.
void CAmbrelDoc::RefreshTrackerRects()
{
    for (int i = 0; i < static_cast<int>(m_Trackers.size()); ++i) {
        int x = 0, y = 0, w = 0, h = 0;
        if (m_ControlLibrary.GetWindowControlLocationAndSize(m_WindowKey, i, &x, &y, &w, &h) == 0)
            m_Trackers[static_cast<std::size_t>(i)].m_rect = {x, y, x + w, y + h};
    }
}

// Where frames overlap, the one with the lowest index wins. The loop runs on after a hit, to take
// the handles off a control selected earlier. The result is -1 when the point hits no frame.
int CAmbrelDoc::SelectControlAt(int x, int y)
{
    m_SelectedControl = -1;
    for (int i = 0; i < static_cast<int>(m_Trackers.size()); ++i) {
        CRectTracker& tracker = m_Trackers[static_cast<std::size_t>(i)];
        if (m_SelectedControl < 0 && tracker.GetTrueRect().Contains(x, y)) {
            tracker.m_nHandleSize = kSelectedHandleSize;
            m_SelectedControl = i;
        } else {
            tracker.m_nHandleSize = 0;
        }
    }
    return m_SelectedControl;
}
