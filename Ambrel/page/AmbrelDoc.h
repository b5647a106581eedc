#pragma once
// The page viewer's one document: the binding of the display-control
// library for the whole viewer, the page read from a page file in
// "FileCache" (its controls made in the page view's window through the
// library, one frame each for hit tests and layout, and its set-up), and the
// navigation history of both views and the frame's Back and Forward.
//
// A page file is only read, never written. Page coordinates throughout: the
// page is a widget of the page's size inside the view's scroll area, so
// the controls never move when the view scrolls.

#include "PageRecords.h"

#include "ControlLibrary.h"
#include "PictureStore.h"
#include "RectTracker.h"

#include "plat/ui/Document.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CAmbrelView;
class IAmbrelFrame;
struct AmbrelContext;

class CAmbrelDoc : public plat::ui::Document {
    Q_OBJECT
public:
    // The update hints of the page view.
    enum Hint {
        kHintInitial = 0,      // framework's first update, a view switch
        kHintPageRead = 1,     // a page file was read: size and layout
        kHintPageFailed = 2,   // the page could not be had
        kHintPageRequested = 3,
        kHintDownloadDone = 4,
        kHintPageOpened = 5,   // load the pictures, fetching missing ones
        kHintFileArrived = 6,  // load the pictures, fetching none
    };

    // libraryFile: the display library to bind (by name through the run path).
    explicit CAmbrelDoc(std::string libraryFile = CControlLibrary::kLibraryFile);
    ~CAmbrelDoc() override;

    // The main frame (null: none yet) and the application's services (null:
    // none). Read at every use.
    void SetFrame(IAmbrelFrame* frame) { m_pFrame = frame; }
    IAmbrelFrame* GetFrame() const { return m_pFrame; }
    void SetApp(const AmbrelContext* app) { m_pApp = app; }
    const AmbrelContext* GetApp() const { return m_pApp; }
    // The page view, set by that view or by the frame.
    void SetPageView(CAmbrelView* view) { m_pPageView = view; }
    CAmbrelView* GetPageView() const { return m_pPageView; }

    bool onNewDocument() override;
    // Reads a page file; false (after the user was told) when the file
    // cannot be read. One larger than a download may take
    // (CHttpDownload::kSizeLimitBytes) is refused whole, unread, as a
    // corrupted one is. Then the new controls get the latest values.
    bool onOpenDocument(const QString& path) override;
    // The folder of the page file read last, where the page view finds its
    // pictures; empty for a new document.
    const std::string& GetPageFolder() const { return m_PageFolder; }
    void deleteContents() override;
    // The page's controls and frames go (the document's close).
    void OnCloseDocument();

    // Reads a page file's bytes: the steps of a load after the file was
    // opened. A bad trailer says so and reads nothing more.
    void ReadPageFile(std::string_view bytes);
    // The last page file opened had a good trailer and was read; false for a
    // new document too.
    bool WasPageRead() const { return m_bPageRead; }

    // Every page view of the document takes hint.
    void UpdateAllViews(int hint);
    // Puts view in the frame's one place instead of the active view; the
    // view that was active.
    plat::ui::View* SwitchView(plat::ui::View* view);

    void SetLoggerTime(std::uint32_t time) { m_LoggerTime = time; }
    std::uint32_t GetLoggerTime() const { return m_LoggerTime; }

    // History.
    void AddToHistory(const std::string& url);
    void HistoryGoBack();
    void HistoryGoForward();
    // 0 and the current entry's address; 1 and "" outside the history.
    int GetCurrentHistoryUrl(std::string& url) const;
    bool AtHistoryStart() const { return m_HistoryIndex <= 0; }
    bool AtHistoryEnd() const
    {
        return m_HistoryIndex < 0 || m_HistoryIndex >= static_cast<int>(m_History.size()) - 1;
    }
    int GetHistoryIndex() const { return m_HistoryIndex; }
    // Makes entry index current again when the history holds it (Stop
    // before the page that Back or Forward asked for came).
    void SetHistoryIndex(int index)
    {
        if (index >= 0 && index < static_cast<int>(m_History.size()))
            m_HistoryIndex = index;
    }
    std::vector<std::string> GetHistory() const;

    // Frames.
    void LayoutControls(int scrollX, int scrollY, int width, int height);
    void RefreshTrackerRects();
    int SelectControlAt(int x, int y);
    void DeleteTrackers() { m_Trackers.clear(); }
    const std::vector<CRectTracker>& GetTrackers() const { return m_Trackers; }
    int GetSelectedControl() const { return m_SelectedControl; }

    // The page.
    int GetPageWidth() const { return m_PageSetup.Width; }
    int GetPageHeight() const { return m_PageSetup.Height; }
    const std::string& GetBackgroundImage() const { return m_PageSetup.BackgroundImage; }
    int GetBackgroundMode() const { return m_PageSetup.BackgroundMode; }
    const ambrel::PageSetup& GetPageSetup() const { return m_PageSetup; }
    const std::string& GetControlLibVersion() const { return m_ControlLibVersion; }
    // Whether the page's pictures, shown by so many image controls each (by
    // file), hold more pixels than CPictureStore::kMaxPixelsHeld, counted as
    // the display library's store counts them: it then shows its own picture
    // for those past it. A file is read once a page, and again only when it
    // changes; a name whose size or time cannot be read (no regular file),
    // or that cannot be opened, counts nothing.
    bool PicturesPastTheLimit(const std::map<std::string, int>& shown);

    // Set by the browser view when the library failed to load: no version warning.
    void SetLibraryFailed() { m_bLibraryFailed = true; }
    // True the first time only: the browser view's one check of the library.
    bool TakeLibraryCheck() { return !std::exchange(m_bLibraryChecked, true); }
    // The browser view, set by that view.
    void SetBrowserView(plat::ui::View* view) { m_pBrowserView = view; }
    plat::ui::View* GetBrowserView() const { return m_pBrowserView; }

    CControlLibrary& GetControlLibrary() { return m_ControlLibrary; }
    // The page view's window, the key of every library call for the page; 0
    // until the page view is first activated.
    std::intptr_t GetWindowKey() const { return m_WindowKey; }
    void SetWindowKey(std::intptr_t key) { m_WindowKey = key; }

    // "3.1.0.2" -> 3, 1 and 0; without a '.', 0, 0 and 4. The minor number
    // needs a second '.' after the first.
    static int ParseVersion(const std::string& text, int& major, int& minor);
    // True when the file's version is newer than the installed one.
    static bool IsNewerVersion(const std::string& file, const std::string& installed);

private:
    void ResetPageSetup();
    // The page read last goes before the next is read or refused.
    void StartPageRead();
    // A page refused whole is told, and leaves the address bar empty.
    void RefusePage(const QString& text, const QString& title);
    void MakeCurrentDocument();
    void DebugLog(std::string_view text) const;

    CControlLibrary m_ControlLibrary;
    std::vector<CRectTracker> m_Trackers;
    CAmbrelView* m_pPageView = nullptr;
    std::vector<std::unique_ptr<ambrel::NavHistoryEntry>> m_History;
    int m_HistoryIndex = 0;
    std::uint32_t m_LoggerTime = 0;
    ambrel::PageSetup m_PageSetup;
    std::string m_ControlLibVersion;
    std::string m_PageFolder;
    // The pictures of the page read last as counted for the limit, by file.
    struct PagePicture {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        QByteArray key;
        PictureCost cost;
    };
    std::map<std::string, PagePicture> m_PagePictures;
    bool m_bPageRead = false;
    bool m_bLibraryFailed = false;
    bool m_bLibraryChecked = false;
    plat::ui::View* m_pBrowserView = nullptr;
    int m_SelectedControl = -1;
    std::intptr_t m_WindowKey = 0;
    IAmbrelFrame* m_pFrame = nullptr;
    const AmbrelContext* m_pApp = nullptr;
};
