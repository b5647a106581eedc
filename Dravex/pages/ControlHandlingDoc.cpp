/*
 * Keeps the page being edited as a page setup plus trackers laid over the display library's
 * controls, and turns them into page text and back. Opening reads and checks the text before the
 * old page is cleared; saving first refuses what must not be written, then copies the pictures
 * beside the page, then writes the text. Tracker i stands for library control i under the key
 * m_PageWindow, so both lists must keep the same order. Controls are read and changed only while
 * the library is bound; without it the page text is written with no controls.
 */
#include "ControlHandlingDoc.h"
#include "AsciiCase.h"
#include "ControlHandlingView.h"

#include "FileFunctions.h"
#include "FolderSettings.h"
#include "LoggerSession.h"
#include "LoggerString.h"
#include "MainWindowHandle.h"
#include "PageControls.h"
#include "RecentFiles.h"
#include "WebFileLedger.h"

#include "AsciiCase.h"
#include "BoundedFile.h"
#include "ControlLibrary.h"

#include "plat/AtomicFile.h"
#include "plat/ErrorText.h"
#include "plat/ui/MessageBox.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Room for any path this computer names.
constexpr int kPictureTextChars = 4096;

bool EndsWithXml(const std::string& path)
{
    // The size test comes first because substr would start before the text on a path shorter than
    // four characters. Letter case is ignored, so PAGE.XML counts too.
    return path.size() >= 4 && EqualsAsciiNoCase(path.substr(path.size() - 4), ".xml");
}

// The format must take exactly three %s. The first snprintf only measures, the second writes, so
// texts of whatever length fit.
std::string Formatted(const char* format, const std::string& a, const std::string& b, const std::string& c)
{
    const int size = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str(), c.c_str());
    // One byte more than measured, for the null that snprintf puts at the end; the resize below
    // drops it again. A failed measure is negative, counts as 0 and gives an empty text.
    std::string text(static_cast<std::size_t>(std::max(size, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, a.c_str(), b.c_str(), c.c_str());
    text.resize(static_cast<std::size_t>(std::max(size, 0)));
    return text;
}

// Bytes of a file, or -1 when it cannot be opened.
long long SizeOfFile(const std::string& path)
{
    std::error_code ec;
    // A folder, or whatever else is no regular file, gives -1 as well. An empty file gives 0, so
    // callers must test for less than 0.
    if (path.empty() || !fs::is_regular_file(path, ec))
        return -1;
    // Opened only to learn whether the file can be read; file_size alone would also answer for a
    // file this user may not open.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return -1;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<long long>(size);
}

// Copies from into to: 0 when copied, -1 when from cannot be read, else
// the errno of the write that failed.
int CopyWholeFile(const std::string& from, const std::string& to)
{
    std::vector<char> bytes;
    if (!ReadWholeFile(from, bytes))
        return -1;
    plat::AtomicWriteFailure failure;
    // A failure that carries no errno is returned as EIO, since 0 would mean copied and -1 would
    // mean that the source was not read. CopyPicture relies on write failures being above 0.
    if (!plat::writeFileAtomically(to, bytes.data(), bytes.size(), 0644, nullptr, &failure))
        return failure.errorNumber > 0 ? failure.errorNumber : EIO;
    return 0;
}

// The line telling that picture could not be written as target.
std::string NotWrittenText(const std::string& picture, const std::string& target, int error)
{
    return "The picture " + picture + " could not be copied to " + target + ": " + plat::errorText(error);
}

std::string BufferText(const char* buffer) { return buffer; }

// The file name in folder names: as written when there is such a file,
// else the one file there whose name differs only in letter case (pages
// written by older software, or kept on a logger, name their pictures in
// lower case); as written when there is none or more than one.
std::string PictureInFolder(const std::string& folder, const std::string& name)
{
    // Joined as they stand, so folder must end with its separator.
    const std::string written = folder + name;
    std::error_code ec;
    if (folder.empty() || name.empty() || fs::exists(written, ec))
        return written;
    std::string found;
    int matches = 0;
    // The error_code forms keep a folder that cannot be listed from throwing; the loop then ends
    // with what was found so far.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        std::error_code typeError;
        if (EqualsAsciiNoCase(candidate, name) && it->is_regular_file(typeError)) {
            found = candidate;
            ++matches;
        }
    }
    // For PUMP.BMP, a folder holding only pump.bmp gives the path of pump.bmp. One holding both
    // pump.bmp and Pump.bmp gives the name as written, since nothing tells which of the two is
    // meant.
    return matches == 1 ? folder + found : written;
}

// Whether target is a file whose bytes are not those of picture (a
// picture that cannot be read, or a target no file, is told as its copy
// fails).
bool AnotherFileIsThere(const std::string& picture, const std::string& target)
{
    std::error_code ec;
    if (!fs::is_regular_file(target, ec) || !fs::is_regular_file(picture, ec))
        return false;
    std::ifstream a(picture, std::ios::binary);
    std::ifstream b(target, std::ios::binary);
    const std::string mine((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    const std::string there((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    // A file that cannot be opened counts as different, so the save stops rather than replace
    // bytes it could not compare. Equal bytes count as the same picture, which lets a page be
    // saved again over its own copies.
    return !a || !b || a.bad() || b.bad() || mine != there;
}

// Keeps the order of first arrival, so a picture shown by several controls is named once, where it
// was first met.
void AddOnce(std::vector<std::string>& list, const std::string& item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

std::string NotCopiedText(const std::string& page, const std::vector<std::string>& pictures,
                          const std::string& folder)
{
    std::string names;
    for (const std::string& picture : pictures)
        names += (names.empty() ? "" : ", ") + picture;
    return Formatted(pictures.size() == 1 ? "The page was saved as %s, but the picture %s could not be copied to %s"
                                          : "The page was saved as %s, but the pictures %s could not be copied to %s",
                     page, names, folder);
}

}  // namespace

CControlHandlingDoc::CControlHandlingDoc(PageServices services) : m_Services(std::move(services)) {}
CControlHandlingDoc::~CControlHandlingDoc() = default;

bool CControlHandlingDoc::IsLibraryBound() const
{
    // Callers use this as their guard before they call through m_pLibrary, so the null test has to
    // come before the status.
    return m_pLibrary && m_pLibrary->GetStatus() == CControlLibrary::kBound;
}

void CControlHandlingDoc::SetScrollPosition(int x, int y)
{
    m_ScrollX = x;
    m_ScrollY = y;
}

// Does nothing until the document has a view of the right type. The key taken here names the page
// in the later library calls, so it is stored even when no library is there yet.
void CControlHandlingDoc::AttachPageWindow(int flags)
{
    auto* view = dynamic_cast<CControlHandlingView*>(firstView());
    if (!view)
        return;
    m_PageWindow = view->GetPageKey();
    if (m_pLibrary)
        m_pLibrary->AttachWindow(m_PageWindow, flags);
}

void CControlHandlingDoc::SetPageSize(int width, int height)
{
    m_Setup.width = width;
    m_Setup.height = height;
}

int CControlHandlingDoc::SetPageFolder(const std::string* path)
{
    (void)path;
    return 0;
}

// The background's full path is kept apart from the setup, which holds only its file name, so both
// have to be cleared. The trackers and the selection go together, as an index without its tracker
// would point at nothing.
void CControlHandlingDoc::deleteContents()
{
    DeleteTrackers();
    // The next page starts from nothing of this one: a page file that names
    // no background, size or name has none of the page shown before.
    m_Setup = PageSetup{};
    m_BackgroundImagePath.clear();
    m_LoadedText.clear();
    m_ControlLibVersion.clear();
    plat::ui::Document::deleteContents();
}

void CControlHandlingDoc::ScrollViewsToOrigin()
{
    if (m_ScrollToOrigin)
        m_ScrollToOrigin();
}

void CControlHandlingDoc::NotifyPageReplaced()
{
    updateAllViews();
    ScrollViewsToOrigin();
}

bool CControlHandlingDoc::onNewDocument()
{
    if (!plat::ui::Document::onNewDocument())
        return false;
    SetPageFolder(nullptr);
    RegeneratePageXml();
    updateAllViews();
    return true;
}

// Path, title, recent list and web view folder change only after Serialize has taken the page, so
// a file that is refused leaves them naming the page still shown.
bool CControlHandlingDoc::onOpenDocument(const QString& path)
{
    // Cancelling the save prompt keeps the page being edited.
    if (isModified() && !saveModified())
        return false;
    const std::string file = path.toStdString();
    if (!Serialize(file, false))
        return false;
    setPathName(path);
    if (m_Services.recentFiles && EndsWithXml(file))
        m_Services.recentFiles->AddToRecentFiles(IRecentFiles::List::Webs, file);
    setTitle(QFileInfo(path).completeBaseName());
    if (m_Services.folders)
        m_Services.folders->SetWebViewFolder(file);
    if (m_PageOpened)
        m_PageOpened();
    return true;
}

// Returns false with m_SaveFailure holding the reason, or with it empty when the path is unusable
// or the user has already been told in a box. The checks run before the first write, so a refusal
// by them leaves the folder untouched.
bool CControlHandlingDoc::onSaveDocument(const QString& path)
{
    m_SaveFailure.clear();
    const std::string file = path.toStdString();
    if (file.empty() || file.find('*') != std::string::npos)
        return false;
    // A page no reader opens is not written: the file and the pictures
    // there stay as they were, and the page stays here to be mended.
    if (RefusesSaveAsTooLarge())
        return false;
    const std::string folder = GetFolderOfPath(file);
    // A picture beside the page is never replaced by a different one of its
    // name: nothing is written, and the page stays here to be mended.
    std::vector<std::string> pictures;
    for (const ImagePicture& image : ImagePictures())
        pictures.push_back(image.picture);
    pictures.push_back(m_BackgroundImagePath);
    // Nor does it take a name another of its pictures, or a file another
    // icon keeps naming there, has: the net's ledger says so for both saves.
    if (std::string refused = PicturesRefused(file, pictures); !refused.empty()) {
        m_SaveFailure = std::move(refused);
        return false;
    }
    for (const std::string& picture : pictures) {
        const std::string name = picture.empty() ? std::string() : WholeLocalFileName(picture);
        // A picture already lying beside the page is its own target and is not compared. Saving
        // /b/site.xml with the picture /a/pump.bmp compares it with /b/pump.bmp, and stops only if
        // that file exists with other bytes.
        if (!name.empty() && folder + name != picture && AnotherFileIsThere(picture, folder + name)) {
            m_SaveFailure = PictureWouldReplace(picture, folder + name) + " Rename one of the pictures.";
            return false;
        }
    }
    AdviseOnPictureSizes();
    // A picture there to copy that cannot be written fails the save: the
    // page would name a picture that is not beside it.
    std::vector<std::string> notCopied;
    std::string notWritten;
    // Despite its name this copies the pictures of the image controls too, and points each control
    // at its copy. A source that cannot be read lands in notCopied and the save goes on; a target
    // that cannot be written lands in notWritten and ends it.
    CopyBackgroundImage(folder, notCopied, notWritten);
    if (!notWritten.empty()) {
        m_SaveFailure = notWritten;
        return false;
    }
    // Set before Serialize, because the page text is generated from m_Setup and carries the page
    // name.
    m_Setup.pageName = file;
    if (!Serialize(file, true))
        return false;
    setModified(false);
    if (m_Services.recentFiles && EndsWithXml(file))
        m_Services.recentFiles->AddToRecentFiles(IRecentFiles::List::Webs, file);
    // Controls whose pictures were copied above already name the copy and are passed over here.
    // Those that could not be read are tried once more, and AddOnce keeps them from being listed
    // twice.
    SavePictures(file, notCopied);
    // The page is saved: what was left behind is told once, not as a failure.
    if (!notCopied.empty())
        PostNotice(NotCopiedText(file, notCopied, folder), kNoticeSaveFile);
    if (PicturesGoToLogger())
        TellPicturesTheLoggerCannotKeep(file);
    return true;
}

// An empty answer means that the ledger has no objection and the save may go on.
std::string CControlHandlingDoc::PicturesRefused(const std::string& file, const std::vector<std::string>& pictures) const
{
    return WebFileLedger::DesignedPageRefused(nullptr, nullptr, file, pictures);
}

std::string CControlHandlingDoc::PictureWouldReplace(const std::string& picture, const std::string& target)
{
    return "The picture " + picture + " would replace " + target + ", a different picture of that name beside "
           "the page.";
}

// A page with exactly kMaxPageControls is still saved. Without a bound library the count is 0, so
// nothing is refused. The box is shown here, which is why onSaveDocument adds no failure text of
// its own.
bool CControlHandlingDoc::RefusesSaveAsTooLarge(QWidget* parent) const
{
    if (PageControlCount() <= kMaxPageControls)
        return false;
    TellTooManyControls(QStringLiteral("This page holds more than %1 controls, the most a page may hold. It is "
                                       "not saved.")
                            .arg(kMaxPageControls),
                        parent);
    return true;
}

void CControlHandlingDoc::TellTooManyControls(const QString& why, QWidget* parent)
{
    plat::ui::messageBox(why, QString::fromUtf8(kTooManyControlsTitle), plat::ui::Buttons::Ok,
                         plat::ui::Icon::Warning, parent);
}

std::size_t CControlHandlingDoc::PageControlCount() const
{
    int count = 0;
    if (!IsLibraryBound() || m_pLibrary->GetNumberOfWindowControls(m_PageWindow, &count) != 0)
        return 0;
    // A negative count would turn into a huge unsigned number and refuse the save, so it is raised
    // to 0 first.
    return static_cast<std::size_t>(std::max(count, 0));
}

// Each picture is paired with its control's index among all controls, not among the images: with
// images at controls 1 and 3 the result holds 1 and 3. Callers need that index to write a new
// location back.
std::vector<CControlHandlingDoc::ImagePicture> CControlHandlingDoc::ImagePictures() const
{
    std::vector<ImagePicture> images;
    int count = 0;
    if (!IsLibraryBound() || m_pLibrary->GetNumberOfWindowControls(m_PageWindow, &count) != 0)
        return images;
    for (int i = 0; i < count; ++i) {
        int type = 0;
        if (m_pLibrary->GetWindowControlType(m_PageWindow, i, &type) != 0 || type != kImageControlType)
            continue;
        // The buffer starts filled with zeros, so a call that writes nothing into it reads as an
        // empty path, which callers take as a control without a picture.
        std::vector<char> location(kPictureTextChars);
        m_pLibrary->GetOriginalFileLocation(m_PageWindow, i, location.data(), kPictureTextChars);
        images.push_back({i, BufferText(location.data())});
    }
    return images;
}

// Runs after the page is written and only informs. Lines for several pictures are gathered into
// one notice, and a picture used more than once gets one line.
void CControlHandlingDoc::TellPicturesTheLoggerCannotKeep(const std::string& page)
{
    std::vector<std::string> pictures;
    for (const ImagePicture& image : ImagePictures())
        AddOnce(pictures, image.picture);
    AddOnce(pictures, m_BackgroundImagePath);
    std::string text;
    for (const std::string& picture : pictures) {
        // Length is tested before characters, and the loop moves on after it, so a name that fails
        // both ways is told only once.
        if (const std::optional<std::string> tooLong = picture.empty() ? std::nullopt : LoggerFileNameTooLong(picture)) {
            text += (text.empty() ? "" : "\n") +
                    Formatted("The page was saved as %s, but the picture %s cannot go to the logger: %s Rename the "
                              "picture.",
                              page, WholeLocalFileName(picture), *tooLong);
            continue;
        }
        // 0 means that no character of the name was refused; otherwise this is the character the
        // message names.
        const char32_t refused = picture.empty() ? 0 : LoggerFileNameOf(picture).refused;
        if (refused == 0)
            continue;
        text += (text.empty() ? "" : "\n") +
                Formatted("The page was saved as %s, but the picture %s cannot go to the logger: %s Rename the picture.",
                          page, picture, LoggerCannotKeepMessage(refused).toStdString());
    }
    if (!text.empty())
        PostNotice(text, kNoticeSaveFile);
}

void CControlHandlingDoc::SavePictures(const std::string& path, std::vector<std::string>& notCopied)
{
    const std::string folder = GetFolderOfPath(path);
    for (const auto& [i, picture] : ImagePictures()) {
        // An image control not given a picture has nothing to copy.
        if (picture.empty())
            continue;
        // Under the whole name the page gives it: a copy cut short is one
        // the page never names.
        const std::string name = WholeLocalFileName(picture);
        if (SizeOfFile(picture) < 0 || name.empty()) {
            AddOnce(notCopied, picture);
            continue;
        }
        const std::string target = folder + name;
        // Already beside the page, so there is nothing to copy, and the control names the right
        // file.
        if (target == picture)
            continue;
        // The control names the copy only once it exists.
        if (CopyWholeFile(picture, target) != 0) {
            AddOnce(notCopied, picture);
            continue;
        }
        m_pLibrary->SetOriginalFileLocation(m_PageWindow, i, target);
    }
}

void CControlHandlingDoc::AdviseOnPictureSizes() const
{
    // Advice, not a failure: never a line of the box that tells what failed.
    for (const ImagePicture& image : ImagePictures())
        if (!image.picture.empty() && SizeOfFile(image.picture) > kImageWarningBytes) {
            PostAdvice("Image Files should be limited to 180 K each, and all image files to 600 K total");
            break;
        }
    if (!m_BackgroundImagePath.empty() && SizeOfFile(m_BackgroundImagePath) > kImageWarningBytes)
        PostAdvice("Background Image Files should be limited to 180 K each, and all image files to 600 K total");
}

// Returns the path the page should name from now on: the copy, or the picture itself when it
// already lies there. An empty result means failure; a failed write also adds a line to
// notWritten, while an unreadable source adds none and is left for the caller to list.
std::string CControlHandlingDoc::CopyPicture(const std::string& picture, const std::string& targetFolder,
                                             std::string& notWritten)
{
    const std::string name = WholeLocalFileName(picture);
    if (name.empty())
        return {};
    const std::string target = targetFolder + name;
    if (target == picture)
        return target;
    const int copied = CopyWholeFile(picture, target);
    if (copied > 0)
        notWritten += (notWritten.empty() ? "" : "\n") + NotWrittenText(picture, target, copied);
    return copied == 0 ? target : std::string();
}

// Returns how many pictures failed, the background included. Each control is pointed at its copy
// as soon as that copy exists, and a control whose copy failed keeps its former location.
int CControlHandlingDoc::CopyBackgroundImage(const std::string& targetFolder, std::vector<std::string>& notCopied,
                                             std::string& notWritten)
{
    int failed = 0;
    for (const auto& [i, picture] : ImagePictures()) {
        if (picture.empty())
            continue;
        const std::string target = CopyPicture(picture, targetFolder, notWritten);
        if (target.empty()) {
            ++failed;
            AddOnce(notCopied, picture);
        } else {
            m_pLibrary->SetOriginalFileLocation(m_PageWindow, i, target);
        }
    }
    // Taken as a copy, because SetBackgroundImage below overwrites m_BackgroundImagePath. A
    // background whose file name comes out empty has nothing to copy and is not counted as failed.
    const std::string former = m_BackgroundImagePath;
    if (former.empty() || WholeLocalFileName(former).empty())
        return failed;
    const std::string target = CopyPicture(former, targetFolder, notWritten);
    if (target.empty()) {
        AddOnce(notCopied, former);
        return failed + 1;
    }
    SetBackgroundImage(target);
    return failed;
}

int CControlHandlingDoc::SetBackgroundImage(const std::string& text)
{
    if (text.empty() || EqualsAsciiNoCase(text, "<none>")) {
        m_BackgroundImagePath.clear();
        m_Setup.backgroundImage.clear();
    } else {
        m_BackgroundImagePath =
            text.find_first_of("\\/") != std::string::npos ? text : GetNetCachePath() + text;
        const std::size_t slash = m_BackgroundImagePath.find_last_of("\\/");
        m_Setup.backgroundImage =
            slash == std::string::npos ? m_BackgroundImagePath : m_BackgroundImagePath.substr(slash + 1);
    }
    RegeneratePageXml();
    updateAllViews();
    return 0;
}

// Storing writes the current page to path; loading replaces the current page with the one at path.
// Both end by refreshing the views, scrolling to the origin and reading the trackers back.
bool CControlHandlingDoc::Serialize(const std::string& path, bool storing)
{
    if (storing) {
        // The text is built anew right before the write, so changes made to controls since the
        // last build are in the file.
        RegeneratePageXml();
        plat::AtomicWriteFailure failure;
        if (!plat::writeFileAtomically(path, m_PageText.data(), m_PageText.size(), 0644, nullptr, &failure)) {
            // Told once, by whoever asked for the save, with the file it asked for.
            m_SaveFailure = plat::errorText(failure.errorNumber);
            return false;
        }
    } else {
        std::string text;
        // Must come before the clearing below: a file that cannot be read or fails its check then
        // leaves the shown page as it was.
        if (!ReadPageFile(path, text))
            return false;
        ClearPageWindow();
        deleteContents();
        setModified(false);
        SetPageFolder(&path);
        ScrollViewsToOrigin();
        LoadPageXml(std::move(text));
    }
    NotifyPageReplaced();
    // Comes after the scroll to the origin, so that the trackers take the places the library
    // reports for its controls at that point.
    UpdateTrackersFromControls();
    return true;
}

bool CControlHandlingDoc::ReadPageFile(const std::string& path, std::string& text)
{
    // A page is outside input: only a regular file (a folder, a pipe or a
    // device is no page, and a pipe would hold the window), within the bound.
    std::string bytes;
    // The path is turned into the encoding the file system uses, so names with letters outside
    // ASCII open.
    const BoundedFileRead read =
        ReadBoundedFile(QFile::encodeName(QString::fromStdString(path)).toStdString(), kMaxPageFileBytes, bytes);
    // Told apart from other failures so that the user hears that the page is too large, not that
    // it cannot be opened.
    if (read.outcome == BoundedFileRead::Outcome::TooLarge) {
        TellTooManyControls(QString::fromStdString(PageFileTooLargeText()));
        return false;
    }
    if (read.outcome != BoundedFileRead::Outcome::Read) {
        if (plat::ui::DocumentPrompts* prompts = plat::ui::Document::prompts())
            prompts->tellCannotOpen(QString::fromStdString(path));
        return false;
    }
    text = PageTextFromBytes(bytes);
    return CheckPageText(text);
}

namespace {

// Tells why a page is not taken; false.
bool RefusePage(PageTextFault fault)
{
    // Faults other than too many controls share the one message about a corrupted file. The result
    // is false so that callers can return this call directly.
    if (fault == PageTextFault::kTooManyControls)
        CControlHandlingDoc::TellTooManyControls(QString::fromStdString(TooManyControlsText()));
    else
        plat::ui::messageBox(QStringLiteral("Selected file appears to be corrupted"),
                             QStringLiteral("Checksum mismatch"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning);
    return false;
}

}  // namespace

bool CControlHandlingDoc::CheckPageText(const std::string& text)
{
    const PageTextFault fault = CheckWholePageText(text);
    // RefusePage, and with it the message box, is reached only when there is a fault.
    return fault == PageTextFault::kNone || RefusePage(fault);
}

void CControlHandlingDoc::RegeneratePageXml()
{
    // Works on a copy, so the session's library version goes into the text without changing
    // m_Setup. The version a loaded page named stays in m_ControlLibVersion.
    PageSetup setup = m_Setup;
    setup.controlLibVersion = m_Services.session ? m_Services.session->GetControlLibraryVersion() : std::string();
    std::vector<PageControl> controls;
    if (IsLibraryBound())
        controls = CollectPageControls(*m_pLibrary, m_PageWindow, m_ScrollX, m_ScrollY);
    m_PageText = WritePageText(controls, setup);
    // The checksum is appended last because it covers the text before it; a change to m_PageText
    // after this would make LoadPageXml refuse the page.
    AppendChecksum(m_PageText);
    OnPageTextRegenerated(m_PageText);
}

std::string CControlHandlingDoc::GetPageXml()
{
    RegeneratePageXml();
    return m_PageText;
}

// Checksum and parsing come before the first change to the library or the document, so a refused
// text leaves the page untouched. An empty text gives false without a message. Controls already
// there are not removed here: Serialize clears them before it calls this.
bool CControlHandlingDoc::LoadPageXml(std::string text)
{
    if (text.empty())
        return false;
    PageContent content;
    if (VerifyChecksum(text) != kPageChecksumGood)
        return RefusePage(PageTextFault::kChecksum);
    if (!ReadPageText(text, content))
        return RefusePage(content.fault);
    if (IsLibraryBound()) {
        AddPageControls(*m_pLibrary, m_PageWindow, content.controls, m_Trackers);
        // Has to follow AddPageControls, since it walks the controls that were just added and
        // rewrites the picture paths they brought from the text.
        PointImagesIntoPageFolder();
    }
    // A page comes in with nothing selected: only a selection shows handles.
    for (CRectTracker& tracker : m_Trackers)
        tracker.m_nHandleSize = 0;
    m_SelectedIndex = -1;
    ApplySetup(content.setup);
    m_LoadedText = PageTextInUtf8(text);
    // Built after ApplySetup so that the text has the loaded setup and the picture paths set
    // above. m_LoadedText keeps what the file itself held.
    RegeneratePageXml();
    NotifyPageReplaced();
    return true;
}

// A value the page does not give keeps the one already here. When a file is opened, deleteContents
// has reset them before, so those are the defaults and not the former page's.
void CControlHandlingDoc::ApplySetup(const PageSetupRead& setup)
{
    m_Setup.width = setup.width.value_or(m_Setup.width);
    m_Setup.height = setup.height.value_or(m_Setup.height);
    m_Setup.backgroundMode = setup.backgroundMode.value_or(m_Setup.backgroundMode);
    m_Setup.securityLevel = setup.securityLevel.value_or(m_Setup.securityLevel);
    m_Setup.pageName = setup.pageName.value_or(m_Setup.pageName);
    m_ControlLibVersion = setup.controlLibVersion.value_or(m_ControlLibVersion);
    if (setup.backgroundImage) {
        // A page names its pictures; they are only ever looked for beside it.
        m_Setup.backgroundImage = MakeSafeBaseName(*setup.backgroundImage);
        m_BackgroundImagePath.clear();
        if (!m_Setup.backgroundImage.empty()) {
            m_BackgroundImagePath = PictureInFolder(m_PageFolder, m_Setup.backgroundImage);
            // Takes the name back from the path that was found, in the spelling on disk. With the
            // folder /web/ and a page naming TANK.BMP where only tank.bmp exists, the path is
            // /web/tank.bmp and cutting its first 5 characters leaves tank.bmp.
            m_Setup.backgroundImage = m_BackgroundImagePath.substr(m_PageFolder.size());
        }
    }
}

// Reduces each picture name from the page text to a bare file name and joins it to the page
// folder, so a path written in a page cannot lead to another folder. The caller must have checked
// that the library is bound.
void CControlHandlingDoc::PointImagesIntoPageFolder()
{
    int count = 0;
    if (m_pLibrary->GetNumberOfWindowControls(m_PageWindow, &count) != 0)
        return;
    for (int i = 0; i < count; ++i) {
        int type = 0;
        if (m_pLibrary->GetWindowControlType(m_PageWindow, i, &type) != 0 || type != kImageControlType)
            continue;
        std::vector<char> buffer(kPictureTextChars);
        m_pLibrary->GetFilename(m_PageWindow, i, buffer.data(), kPictureTextChars);
        const std::string name = BufferText(buffer.data());
        // A name of at most one character is taken as no picture, and the control is left as it
        // is.
        if (name.size() <= 1)
            continue;
        const std::string safe = MakeSafeBaseName(name);
        const std::string path = safe.empty() ? std::string() : PictureInFolder(m_PageFolder, safe);
        // An empty path is set when nothing usable is left of the name, which takes the picture
        // from the control. The original location is set along with it because ImagePictures reads
        // that one when the page is saved.
        m_pLibrary->SetFilename(m_PageWindow, i, path);
        m_pLibrary->SetOriginalFileLocation(m_PageWindow, i, path);
    }
}

// Returns null for an index out of range, -1 for no selection included. The pointer lasts only
// until m_Trackers is next changed, as the vector may move its elements.
CRectTracker* CControlHandlingDoc::GetTracker(int index)
{
    return index >= 0 && index < static_cast<int>(m_Trackers.size()) ? &m_Trackers[static_cast<std::size_t>(index)]
                                                                      : nullptr;
}

// The new tracker becomes the selection and keeps the handle size it came with, while the others
// lose theirs. It goes to the end, so its control must be the library's last one too.
void CControlHandlingDoc::AppendTracker(const CRectTracker& tracker)
{
    for (CRectTracker& other : m_Trackers)
        other.m_nHandleSize = 0;
    m_Trackers.push_back(tracker);
    m_SelectedIndex = static_cast<int>(m_Trackers.size()) - 1;
}

// The trackers after index move down by one, so the library's control has to be removed as well to
// keep the indices matching. The selection is dropped even when index names no tracker.
void CControlHandlingDoc::RemoveTracker(int index)
{
    if (GetTracker(index))
        m_Trackers.erase(m_Trackers.begin() + index);
    m_SelectedIndex = -1;
}

void CControlHandlingDoc::DeleteTrackers()
{
    m_Trackers.clear();
    m_SelectedIndex = -1;
}

// Moves only the trackers; the controls in the library stay where they are, and sizes do not
// change.
void CControlHandlingDoc::OffsetTrackers(int dx, int dy)
{
    for (CRectTracker& tracker : m_Trackers)
        tracker.m_rect = {tracker.m_rect.left + dx, tracker.m_rect.top + dy, tracker.m_rect.right + dx,
                          tracker.m_rect.bottom + dy};
}

// Selects the first tracker hit, in list order, and returns its index or -1. The grab point is
// measured from the tracker's corner: a click at x 52 on a tracker with left 40 gives grabX 12.
// grabX, grabY and onBody are left unwritten when nothing is hit.
int CControlHandlingDoc::HitTestTrackers(int x, int y, int& grabX, int& grabY, bool& onBody)
{
    m_SelectedIndex = -1;
    for (int i = 0; i < static_cast<int>(m_Trackers.size()); ++i) {
        CRectTracker& tracker = m_Trackers[static_cast<std::size_t>(i)];
        // Once one is hit the rest count as missed, but the loop still runs on to take away their
        // handles.
        const CRectTracker::TrackerHit hit = m_SelectedIndex < 0 ? tracker.HitTest(x, y) : CRectTracker::hitNothing;
        if (hit == CRectTracker::hitNothing) {
            tracker.m_nHandleSize = 0;
            continue;
        }
        m_SelectedIndex = i;
        grabX = x - tracker.m_rect.left;
        grabY = y - tracker.m_rect.top;
        onBody = hit == CRectTracker::hitMiddle;
    }
    return m_SelectedIndex;
}

// Sends each control through PlaceControl with its present size as the former one, so one that may
// not be resized keeps its size. The handles are counted in, so a selected control stays on the
// page together with its handles.
void CControlHandlingDoc::ClampControlsToPage(int scrollX, int scrollY, int width, int height)
{
    if (!IsLibraryBound())
        return;
    for (int i = 0; i < static_cast<int>(m_Trackers.size()); ++i) {
        const CRectTracker& tracker = m_Trackers[static_cast<std::size_t>(i)];
        const TrackerRect r = tracker.m_rect.Inflated(tracker.m_nHandleSize);
        PlaceControl(i, r, r.Width(), r.Height(), scrollX, scrollY, width, height);
    }
}

// Returns 1 when the tracker really changed and 0 otherwise, also when the limits put it back
// where it was.
int CControlHandlingDoc::TrackControl(int index, const TrackerRect& tracked, int scrollX, int scrollY, int width,
                                      int height)
{
    CRectTracker* tracker = GetTracker(index);
    if (!tracker || !IsLibraryBound())
        return 0;
    const TrackerRect before = tracker->m_rect;
    // A corner dragged past the opposite one gives a rectangle with its edges swapped; this puts
    // them in order before widths are taken.
    const TrackerRect normal = tracked.Normalized();
    if (normal == before)
        return 0;
    const int h = tracker->m_nHandleSize;
    const TrackerRect former = before.Inflated(h);
    PlaceControl(index, normal.Inflated(h), former.Width(), former.Height(), scrollX, scrollY, width, height);
    return tracker->m_rect == before ? 0 : 1;
}

// Takes r and the former size with the handles included, in view coordinates: the page's left edge
// is at -scrollX and its right edge at width - scrollX. With width 800 and scrollX 100 that is
// -100 to 700. The caller must have checked index and that the library is bound.
void CControlHandlingDoc::PlaceControl(int index, TrackerRect r, int formerWidth, int formerHeight, int scrollX,
                                       int scrollY, int width, int height)
{
    CRectTracker& tracker = m_Trackers[static_cast<std::size_t>(index)];
    const int h = tracker.m_nHandleSize;
    const int w = r.Width();
    const int t = r.Height();
    // Moves the rectangle without changing its size: with the edge at -100, one from -120 to -20
    // becomes -100 to 0.
    if (r.left < -scrollX)
        r = {-scrollX, r.top, -scrollX + w, r.bottom};
    if (r.top < -scrollY)
        r = {r.left, -scrollY, r.right, -scrollY + t};
    const int extentX = width - scrollX;
    const int extentY = height - scrollY;
    // Cutting comes before the shifts below. Unscrolled on a page 800 wide, 0 to 900 is cut to 0
    // to 800; shifted without the cut it would become -100 to 800 and leave the page on the left.
    if (r.Width() > extentX)
        r.right = extentX;
    if (r.Height() > extentY)
        r.bottom = extentY;
    // Shifts back by the overhang: with the edge at 700, 650 to 750 becomes 600 to 700.
    if (r.right > extentX)
        r = {r.left - (r.right - extentX), r.top, extentX, r.bottom};
    if (r.bottom > extentY)
        r = {r.left, r.top - (r.bottom - extentY), r.right, extentY};
    // Comes after the limits because they may have cut the rectangle; a control of fixed size
    // takes the new corner but gets its former size back. If the library does not answer, the
    // control is treated as resizable.
    int resizable = 0;
    if (m_pLibrary->IsControlResizable(m_PageWindow, index, &resizable) == 0 && !resizable)
        r = {r.left, r.top, r.left + formerWidth, r.top + formerHeight};
    // The width decides for a symmetric control: 60 by 40 becomes 60 by 60. If the library does
    // not answer, the shape is left alone.
    int symmetric = 0;
    if (m_pLibrary->IsControlSymmetric(m_PageWindow, index, &symmetric) == 0 && symmetric)
        r.bottom = r.top + r.Width();
    // Takes the handles off again, so tracker and control get the same bare rectangle. With h 6,
    // 94 to 206 becomes 100 to 200, and the width passed on is 112 - 12 = 100.
    tracker.m_rect = {r.left + h, r.top + h, r.right - h, r.bottom - h};
    m_pLibrary->SetWindowControlLocationAndSize(m_PageWindow, index, r.left + h, r.top + h, r.Width() - 2 * h,
                                                r.Height() - 2 * h);
}

// The library's placement wins over the trackers'. The first control that cannot be read ends the
// loop, and the trackers from there on are not updated.
void CControlHandlingDoc::UpdateTrackersFromControls()
{
    if (!IsLibraryBound())
        return;
    for (int i = 0; i < static_cast<int>(m_Trackers.size()); ++i)
        if (!ReadControlRect(*m_pLibrary, m_PageWindow, i, m_Trackers[static_cast<std::size_t>(i)].m_rect))
            return;
}

// Hiding sets the handle sizes to 0 but keeps the selection, so showing them again gives the
// handles of 6 back to the same tracker. With nothing selected, the index -1 matches no tracker
// and none gets handles.
void CControlHandlingDoc::SetHandlesHidden(bool hidden)
{
    m_HandlesHidden = hidden;
    // Shown again, handles are the selection's alone.
    for (int i = 0; i < static_cast<int>(m_Trackers.size()); ++i)
        m_Trackers[static_cast<std::size_t>(i)].m_nHandleSize = !hidden && i == m_SelectedIndex ? 6 : 0;
}
