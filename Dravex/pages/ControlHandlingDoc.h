#pragma once
// The document of one display page: its set-up, the page text kept in step
// with its controls, and one editing frame per control. The controls live in
// the display library under the page window; this document writes them to a
// page file and adds them back from one (PageFile.h has the format).
// CTrackDoc and CWebDoc derive from it.

#include "PageFile.h"
#include "PageServices.h"
#include "RectTracker.h"
#include "WebFileNames.h"

#include "plat/ui/Document.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CControlLibrary;
class QWidget;

class CControlHandlingDoc : public plat::ui::Document {
public:
    // Control type numbers by palette position; the last two are no control.
    static constexpr std::array<int, 25> kPaletteTypes = {3,  30, 31, 21, 33, 20, 32, 1, 27, 26, 11, 10, 6,
                                                          12, 25, 5,  9,  2,  13, 22, 7,  4, 29, 313, 313};
    static constexpr int kLastPaletteIndex = 22;
    static constexpr int kImageControlType = 25;
    // Pictures above this size draw a warning when a page is saved.
    static constexpr long long kImageWarningBytes = 184320;
    // The logger keeps a picture's name with its zero in this many bytes.
    static constexpr int kLoggerNameLimit = static_cast<int>(kLoggerFileNameChars) + 1;

    explicit CControlHandlingDoc(PageServices services = {});
    ~CControlHandlingDoc() override;

    // The binding the page's controls are reached through (not owned); none
    // behaves as a library that is not loaded.
    void SetControlLibrary(CControlLibrary* library) { m_pLibrary = library; }
    CControlLibrary* GetControlLibrary() const { return m_pLibrary; }
    const PageServices& GetServices() const { return m_Services; }
    void SetPageWindow(std::intptr_t window) { m_PageWindow = window; }
    std::intptr_t GetPageWindow() const { return m_PageWindow; }
    // Where the view is scrolled to: controls are written in page coordinates.
    void SetScrollPosition(int x, int y);

    bool onNewDocument() override;
    // A file that cannot be read or fails its check is told and leaves
    // the document as it was: its page, folder, path and title.
    bool onOpenDocument(const QString& path) override;
    // True once the page file is written; a page of more controls than a
    // page may hold is refused (told) and nothing is written. Pictures that
    // could not be copied beside it are told in one notice, not as a failed
    // save, and so are the pictures whose names the logger cannot keep,
    // where they go to the logger.
    bool onSaveDocument(const QString& path) override;
    // Why the last save wrote no page file ("No space left on device"),
    // for its caller's one box; empty when it wrote one, or when the page
    // was refused before a file was written (told already).
    const std::string& GetSaveFailure() const { return m_SaveFailure; }
    void deleteContents() override;
    // Tells, and answers true, when the page holds more controls than a
    // page may: such a page is never written, since every reader of pages
    // would refuse it. A save asks it before anything else.
    bool RefusesSaveAsTooLarge(QWidget* parent = nullptr) const;
    // The box of a page that holds, or would hold, more controls than a
    // page may ("Page Too Large"); why names the limit.
    static void TellTooManyControls(const QString& why, QWidget* parent = nullptr);
    // The controls the page text is written with: those of the page window.
    std::size_t PageControlCount() const;

    // The page's folder for path (or none); the base keeps it as it is.
    virtual int SetPageFolder(const std::string* path);

    // The page file: storing writes the page text to path (through a
    // temporary file); loading reads and checks path and only then puts
    // it in place of the page. False when the file cannot be written (why
    // in GetSaveFailure, not told here), or cannot be read or is refused
    // (told; the page is left alone).
    bool Serialize(const std::string& path, bool storing);

    void RegeneratePageXml();
    std::string GetPageXml();
    const std::string& GetPageText() const { return m_PageText; }
    // Verifies, reads and applies a page text. False when it is empty or
    // refused ("Selected file appears to be corrupted").
    bool LoadPageXml(std::string text);
    // Whether a page text (with its trailer) passes the checks LoadPageXml
    // makes; refused, it is told as LoadPageXml tells it and nothing changes.
    static bool CheckPageText(const std::string& text);
    // Empty or "<none>": no picture; a text with a folder: that path; a bare
    // name: the net cache's file of that name. Answers 0.
    int SetBackgroundImage(const std::string& text);
    // Copies the pictures of the page (image controls and background) into
    // targetFolder. Answers how many could not be copied, each added once to
    // notCopied; one that could be read but not written is also told in
    // notWritten, a line each with the cause.
    int CopyBackgroundImage(const std::string& targetFolder, std::vector<std::string>& notCopied,
                            std::string& notWritten);

    int GetWidth() const { return m_Setup.width; }
    int GetHeight() const { return m_Setup.height; }
    void SetPageSize(int width, int height);
    int GetBackgroundMode() const { return m_Setup.backgroundMode; }
    void SetBackgroundMode(int mode) { m_Setup.backgroundMode = mode; }
    int GetSecurityLevel() const { return m_Setup.securityLevel; }
    void SetSecurityLevel(int level) { m_Setup.securityLevel = level; }
    const std::string& GetBackgroundImageName() const { return m_Setup.backgroundImage; }
    const std::string& GetBackgroundImagePath() const { return m_BackgroundImagePath; }
    const std::string& GetPageName() const { return m_Setup.pageName; }
    const std::string& GetPageFolder() const { return m_PageFolder; }
    // Why picture is not copied over target, a different file of its name.
    static std::string PictureWouldReplace(const std::string& picture, const std::string& target);
    // The page text last loaded, without its trailer, in UTF-8.
    const std::string& GetLoadedText() const { return m_LoadedText; }
    const std::string& GetControlLibVersion() const { return m_ControlLibVersion; }

    // Editing frames, one per control in control order.
    const std::vector<CRectTracker>& GetTrackers() const { return m_Trackers; }
    // Null for an index outside the list.
    CRectTracker* GetTracker(int index);
    int GetSelectedIndex() const { return m_SelectedIndex; }
    void SetSelectedIndex(int index) { m_SelectedIndex = index; }
    // The frame of a control just added: appended and selected.
    void AppendTracker(const CRectTracker& tracker);
    // The frame of a control just removed; the selection is cleared.
    void RemoveTracker(int index);
    void DeleteTrackers();
    void OffsetTrackers(int dx, int dy);
    // The first frame the point hits becomes the selection (the others lose
    // their handles): its index, the point's offset from the control's
    // top-left and whether the body (not a handle) was hit; -1 for none.
    int HitTestTrackers(int x, int y, int& grabX, int& grabY, bool& onBody);
    // Moves every control into the page (scrolled by scrollX, scrollY, of
    // width by height) and its frame with it.
    void ClampControlsToPage(int scrollX, int scrollY, int width, int height);
    // Control index was dragged by a handle to tracked (its frame's
    // rectangle): placed as ClampControlsToPage places it, at its former size
    // when it cannot be resized, square when it is symmetric. 1 when the
    // frame changed, 0 when not (or without a library or such a control).
    int TrackControl(int index, const TrackerRect& tracked, int scrollX, int scrollY, int width, int height);
    // Stops at the first control whose rectangle cannot be read.
    void UpdateTrackersFromControls();
    void SetHandlesHidden(bool hidden);
    bool GetHandlesHidden() const { return m_HandlesHidden; }

    // Called when the views are to scroll back to the page's origin
    // (before and after a load); the page view sets it.
    void SetScrollToOriginHandler(std::function<void()> handler) { m_ScrollToOrigin = std::move(handler); }
    // Called after each page file opened in place of the page.
    void SetPageOpenedHandler(std::function<void()> handler) { m_PageOpened = std::move(handler); }

    // Why picture, chosen for the page, may not be copied into the page
    // folder under its whole name (WebFileLedger::ChosenPictureRefused): the
    // reason alone; empty when it may. The base sees the page alone, where
    // only a different file of that name there refuses it.
    virtual std::string ChosenPictureRefused(const std::string& picture) const
    {
        (void)picture;
        return {};
    }

protected:
    // The first view's page becomes the page window, attached to the
    // display library with flags.
    void AttachPageWindow(int flags);
    // Every regenerated page text passes here; the web design document
    // hands it to the web icon being edited.
    virtual void OnPageTextRegenerated(const std::string& text) { (void)text; }
    // Both hints the views take after the page changed as a whole.
    void NotifyPageReplaced();
    // Takes the page's controls out of the display library before a page
    // file read and checked takes their place.
    virtual void ClearPageWindow() {}
    // Whether the page's pictures go to the logger (a web page's), under
    // their file names: a saved page tells each it cannot keep.
    virtual bool PicturesGoToLogger() const { return false; }
    // Why the page saved as file cannot copy pictures (its image controls'
    // and its background) beside it (WebFileLedger::DesignedPageRefused);
    // empty when it can. The base sees the page alone.
    virtual std::string PicturesRefused(const std::string& file, const std::vector<std::string>& pictures) const;

    std::string m_PageFolder;
    const PageServices m_Services;

private:
    void ScrollViewsToOrigin();
    void ApplySetup(const PageSetupRead& setup);
    void PointImagesIntoPageFolder();
    bool IsLibraryBound() const;
    // Rules of ClampControlsToPage for one control whose frame is to have
    // rect; formerWidth and formerHeight are its frame's size with handles.
    void PlaceControl(int index, TrackerRect rect, int formerWidth, int formerHeight, int scrollX, int scrollY,
                      int width, int height);
    // Copies a page's picture beside the page under its whole name: the
    // file's new path, or empty when it could not be copied (a write that
    // failed told in notWritten).
    std::string CopyPicture(const std::string& picture, const std::string& targetFolder, std::string& notWritten);
    // The advice on pictures larger than advised (kImageWarningBytes), each
    // kind once, apart from what a save has to tell.
    void AdviseOnPictureSizes() const;
    // Copies each image control's picture beside the page saved as path;
    // adds the ones it could not to notCopied.
    void SavePictures(const std::string& path, std::vector<std::string>& notCopied);
    // Each image control by index with the picture it names (empty when
    // it names none).
    struct ImagePicture {
        int index;
        std::string picture;
    };
    std::vector<ImagePicture> ImagePictures() const;
    // One notice naming the page's pictures whose names the logger cannot
    // keep (too long, or a character it cannot), the page being saved as page.
    void TellPicturesTheLoggerCannotKeep(const std::string& page);
    // The text of page file path once it reads and passes its checks; false
    // (told) otherwise.
    static bool ReadPageFile(const std::string& path, std::string& text);

    CControlLibrary* m_pLibrary = nullptr;
    std::intptr_t m_PageWindow = 0;
    int m_ScrollX = 0;
    int m_ScrollY = 0;
    PageSetup m_Setup;
    std::string m_BackgroundImagePath;
    std::string m_LoadedText;
    std::string m_ControlLibVersion;
    std::string m_PageText;
    std::string m_SaveFailure;
    std::vector<CRectTracker> m_Trackers;
    int m_SelectedIndex = -1;
    bool m_HandlesHidden = false;
    std::function<void()> m_ScrollToOrigin;
    std::function<void()> m_PageOpened;
};
