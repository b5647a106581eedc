/*
 * Holds one custom web page and moves it between the net's stored record, the page files on disk
 * and the web page design window. ExchangeTail takes just names from a record; OpenPage then
 * settles which files the icon has, and LoadPageFile brings in the text. SavePage sends that text
 * back through the design window, so that the page's pictures and the icon's image slots end up
 * naming the copies beside the page. An empty m_PageText is the sign of "no page", and the two
 * m_Missing names count only in that state. The link to CWebIconUnderEdit is held on both sides
 * and has to be set and cleared on both together.
 */
#include "WebIcon.h"

#include "AsciiCase.h"
#include "IconKindRegistry.h"
#include "NetDoc.h"
#include "StoredIconReader.h"
#include "WebFileLedger.h"
#include "WebFileNames.h"
#include "WebPageDesign.h"

#include "AppFolders.h"
#include "ControlLibrary.h"
#include "FileFunctions.h"
#include "MainWindowHandle.h"
#include "PageFile.h"
#include "Utf8Fit.h"

#include "plat/AtomicFile.h"
#include "plat/ErrorText.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

namespace {

constexpr const char* kKindName = "Custom Web-Page";
constexpr std::size_t kPageFileChunk = 2048;
// Room for any path this computer names.
constexpr int kPictureLocationChars = 4096;

// text up to its first zero, cut to at most limit bytes in whole
// characters. A zero inside a stored name would end it early on reading and
// shift the fields after it.
std::string Clipped(const std::string& text, std::size_t limit)
{
    return std::string(FitUtf8(text.c_str(), limit).text);
}

// text up to its first zero: no path holds one.
std::string UpToZero(const std::string& text)
{
    return text.substr(0, text.find('\0'));
}

// Tells a path that names a file from one that is empty or ends at a folder. m_RecordNamesPage
// rests on this test, both when a record is read and when one is written.
bool HasFileNamePart(const std::string& path)
{
    return !LocalFileNameOf(path).name.empty();
}

// Accepts both separators, since stored paths may come with either. A path that ends in a
// separator gives an empty name.
std::string LastPartOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// What the record keeps of path: the whole path when it fits, else its file
// name, which is found again beside the net (where a net's save keeps its
// pages and their pictures). A path cut short would name no file at all.
std::string StoredName(const std::string& path)
{
    const std::string whole = UpToZero(path);
    // Counted in bytes, not characters: a path of 519 bytes is stored whole, one of 520 falls back
    // to its last part. That part is clipped too, so the reader's limit of 519 is kept even for an
    // overlong file name.
    if (whole.size() <= CWebIcon::kMaxStoredNameChars)
        return whole;
    return Clipped(LastPartOf(whole), CWebIcon::kMaxStoredNameChars);
}

// Called only from the writing branch of ExchangeTail; Bytes takes a writable pointer, hence the
// cast. An empty text still writes its zero, because the reader finds the next field by counting
// terminators.
void WriteTailString(RecordIo& io, const std::string& text)
{
    const std::string stored = StoredName(text);
    io.Bytes(const_cast<char*>(stored.data()), stored.size());
    io.Zeros(1);
}

bool OpensForReading(const std::string& path)
{
    std::error_code ec;
    // The file type is tested first because opening a folder as a stream can succeed on some
    // platforms. With the error code form a path that can't be examined answers false instead of
    // throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return false;
    return std::ifstream(path, std::ios::binary).is_open();
}

}  // namespace

CWebIcon::CWebIcon()
{
    m_PaletteTypeId = kPaletteTypeId;
    m_MinDataInputs = 0;
    m_KindName = kKindName;
}

CWebIcon::CWebIcon(int x, int y) : CWebIcon()
{
    // The set-up has to run before the name is built, because GetId has no value of this icon's
    // own until then. A text that can't be converted leaves the name empty.
    SetupIcon(x, y, 0, 0, nullptr, nullptr, kRecordType, false, false, false, kKindName);
    // The id is given by the base's part of the set-up.
    SetName(LoggerText::FromUtf8("Web" + std::to_string(GetId())).value_or(LoggerText()));
}

CWebIcon::~CWebIcon()
{
    LeaveEditing();
}

// Clears the holder's pointer before the icon's own, so neither side is left pointing at the
// other. Calling it again, or with no link, does nothing; the destructor and LeftNet both rely on
// that.
void CWebIcon::LeaveEditing()
{
    if (m_pUnderEdit)
        m_pUnderEdit->m_pIcon = nullptr;
    m_pUnderEdit = nullptr;
}

// Breaks the old link first, then takes the icon from any other holder, then joins both sides.
// Without the LeaveEditing call a former holder would go on pointing at an icon that no longer
// knows of it, and would not be told when the icon is deleted. Setting the icon already held
// unlinks it and links it again.
void CWebIconUnderEdit::Set(CWebIcon* icon)
{
    if (m_pIcon)
        m_pIcon->m_pUnderEdit = nullptr;
    m_pIcon = nullptr;
    if (!icon)
        return;
    icon->LeaveEditing();  // of another holder
    icon->m_pUnderEdit = this;
    m_pIcon = icon;
}

void CWebIcon::InitRecord()
{
    m_Record.length = kHeaderLength;
    m_PageFileName.clear();
}

// The four bytes handled here (1 + 1 + 2) fill offsets 70 to 73, which is why the header ends at
// 74. A change to one of these steps has to keep that sum or the tail starts at the wrong place.
int CWebIcon::ConvertRecordHeader(RecordIo& io)
{
    io.Zeros(1);
    io.U8(m_HeaderByte71);
    io.Zeros(2);
    return kHeaderLength;
}

// Reads or writes the same three zero-terminated texts in the same order, so the two branches have
// to be changed together. The names are only taken here; no page file is opened.
int CWebIcon::ExchangeTail(RecordIo& io)
{
    const std::size_t start = io.Position();
    if (io.Reading()) {
        std::string pageFile;
        std::string background;
        std::string pageText;
        io.ReadTerminatedText(pageFile, kMaxStoredNameChars);
        io.ReadTerminatedText(background, kMaxStoredNameChars);
        io.ReadTerminatedText(pageText, std::numeric_limits<std::size_t>::max());
        // Checked before any member is changed: a malformed record leaves the icon's names and
        // text as they were.
        if (io.Failed())
            return 0;
        pageFile = LocalPathFromRecord(pageFile);
        background = LocalPathFromRecord(background);
        m_RecordNamesPage = HasFileNamePart(pageFile);
        if (!m_RecordNamesPage)
            pageFile.clear();
        if (!HasFileNamePart(background))
            background.clear();
        // An empty name passed here becomes the icon's local page file name, so m_PageFileName
        // can't show whether the record named a page. m_RecordNamesPage is therefore set
        // beforehand, from the name as read.
        SetPageFileName(pageFile);
        SetPagePath(background);
        m_PageText = std::move(pageText);
    } else {
        // The page itself travels as a page file beside the net and in the
        // web bundle. A page missing when the net was opened stays named in
        // the net's file, so that the net shows it once it is back; the
        // logger is sent no page for it, and its record names none.
        const bool holdsPage = !m_PageText.empty();
        // Three cases follow: a held page writes its own names; no page in a net's record writes
        // the names kept from the opening; no page in a compact record writes two empty names.
        const bool namesMissing = !holdsPage && !io.Compact();
        const std::string pageFile = holdsPage ? m_PageFileName : namesMissing ? m_MissingPageFile : std::string();
        const std::string background =
            holdsPage ? m_BackgroundPath : namesMissing ? m_MissingBackground : std::string();
        // Writing updates the flag as well, so after a save it describes the record just written
        // and not the one once read.
        m_RecordNamesPage = HasFileNamePart(pageFile);
        WriteTailString(io, pageFile);
        WriteTailString(io, background);
        io.Zeros(1);
        if (io.Failed())
            return 0;
    }
    const std::size_t used = io.Position() - start;
    // With both names and the text empty the tail is three zeros, so used is 3 and the answer is
    // 4. An even count such as 10 is answered unchanged.
    return static_cast<int>(used + used % 2);
}

int CWebIcon::CheckConnections(bool& whollyUnconnected)
{
    whollyUnconnected = false;
    return 0;
}

// Giving an empty text leaves the missing names alone, so OpenPage and LoadPageFile can empty the
// page without losing what a net's save still has to name.
void CWebIcon::SetPageText(const std::string& text)
{
    m_PageText = text;
    if (!text.empty()) {
        m_MissingPageFile.clear();
        m_MissingBackground.clear();
    }
}

void CWebIcon::SetPageFileName(const std::string& path)
{
    std::string name = UpToZero(path.empty() ? LocalPageFileName(m_Name) : path);
    // Only the file name part counts: folders with a '.' (hidden ones
    // among them) are common here.
    const std::size_t separator = name.find_last_of("/\\");
    const std::size_t fileStart = separator == std::string::npos ? 0 : separator + 1;
    // "/home/a.b/page" becomes "/home/a.b/page.xml", because the dot in the folder is not counted,
    // while "/home/a/page.htm" keeps its extension.
    if (!name.empty() && name.find('.', fileStart) == std::string::npos)
        name += ".xml";
    m_PageFileName = std::move(name);
}

void CWebIcon::SetPagePath(const std::string& path)
{
    m_BackgroundPath = UpToZero(path);
}

// Sets the names from the files given, then tries to load the page. The names are kept as missing
// only after that attempt, since a successful load goes through SetPageText, which clears them.
IWebPageIcon::PageFileRead CWebIcon::OpenPage(const FilesGiven& files)
{
    m_BackgroundPath = files.background;
    if (files.page.empty()) {
        ClearPageFileName();
        SetPageText({});
        m_PageOpen = 0;
        return PageFileRead::Missing;
    }
    m_PageFileName = files.page;
    PageFileRead read = PageFileRead::Missing;
    // A page file belonging to another icon is not read, so this icon ends up empty and the answer
    // stays Missing, even though the file may exist.
    if (files.pageIsAnothers)
        SetPageText({});
    else
        read = LoadPageFile(m_PageFileName);
    // A refused page goes on to the lines below just as a missing one does, so its names also
    // survive the net's save. When the record named no page there is nothing to keep.
    if (read == PageFileRead::Read || !m_RecordNamesPage)
        return read;
    // As opened: the net's save names them until the icon holds a page.
    m_MissingPageFile = m_PageFileName;
    m_MissingBackground = m_BackgroundPath;
    return read;
}

const std::string& CWebIcon::KeptPageFile() const
{
    // The functions return a reference, so the empty answer needs a string that outlives the call.
    static const std::string kNone;
    return m_PageText.empty() ? m_MissingPageFile : kNone;
}

const std::string& CWebIcon::KeptBackground() const
{
    static const std::string kNone;
    return m_PageText.empty() ? m_MissingBackground : kNone;
}

// Tries the path itself, then its older spelling, then the net cache. path is changed only when
// one of the last two is found; on false the caller still has the name it asked for.
bool CWebIcon::FindPageFile(std::string& path) const
{
    const LocalFileName local = LocalFileNameOf(path);
    if (local.name.empty() || EqualsAsciiNoCase(path, "<none>"))
        return false;
    // A shortened name is the one the logger keeps: only the net cache can
    // hold a copy under it.
    if (!local.cut) {
        if (OpensForReading(path))
            return true;
        if (const std::string older = OlderPageFilePath(path); !older.empty() && OpensForReading(older)) {
            path = older;
            return true;
        }
    }
    const std::string cache = GetNetCachePath();
    if (cache.empty())
        return false;
    // The two parts are joined without a separator, so the cache path is expected to end in one.
    const std::string cached = cache + local.name;
    if (!OpensForReading(cached))
        return false;
    path = cached;
    return true;
}

// Has three outcomes: Read replaces the text, Missing empties it, and Refused returns early with
// text and open flag untouched. The path actually found is used for reading and for the notice,
// but m_PageFileName is not changed to it.
IWebPageIcon::PageFileRead CWebIcon::LoadPageFile(const std::string& path)
{
    std::string found = path;
    std::string text;
    bool read = !found.empty() && FindPageFile(found);
    if (read) {
        std::ifstream in(found, std::ios::binary);
        std::array<char, kPageFileChunk> chunk{};
        // The last, short read fails the stream but still delivers bytes, so they are appended
        // before the loop tests the stream again. A file of 5000 bytes arrives as 2048, 2048 and
        // 904.
        while (in) {
            in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        }
        // A page read only in part is no page.
        read = !in.bad() && in.eof();
    }
    if (read) {
        // The check the design window makes before it takes a page.
        if (const PageTextFault fault = CheckWholePageText(text); fault != PageTextFault::kNone) {
            const std::string page = "The page file " + LocalPathFromRecord(found) + " of " + GetName().ToUtf8();
            PostNotice(fault == PageTextFault::kTooManyControls
                           ? page + " holds more than " + std::to_string(kMaxPageControls) +
                                 " controls, the most a page may hold. The icon keeps the page it had."
                           : page + " appears to be corrupted. The icon keeps the page it had.",
                       kNoticeOpenFile);
            return PageFileRead::Refused;
        }
    }
    SetPageText(read ? text : std::string());
    m_PageOpen = 0;
    return read ? PageFileRead::Read : PageFileRead::Missing;
}

// Works out the target path without touching the disk, so callers can ask for it before anything
// is saved.
std::string CWebIcon::PageFileToWrite(const std::string& netPath, const std::string& pageName) const
{
    if (pageName.empty())
        return {};
    std::string folder;
    if (!netPath.empty()) {
        folder = CNetDoc::PageFolderOfNet(netPath);
    } else {
        folder = GetFolderOfPath(pageName);
        if (folder.empty())
            folder = GetStartFolder() + "/";
    }
    const std::string source = EqualsAsciiNoCase(pageName, ".xml") ? LocalPageFileName(m_Name) : pageName;
    const std::string local = LocalFileNameOf(source).name;
    if (local.empty())
        return {};
    // Only the last extension is replaced: "page.v2.htm" gives "page.v2.xml". A name without a dot
    // is kept whole, since rfind then answers npos.
    return folder + local.substr(0, local.rfind('.')) + ".xml";
}

// Nothing to write counts as success, so a net with blank web icons still saves. A false answer
// follows a notice to the user in each case.
bool CWebIcon::SavePage(const std::string& netPath, const std::string& pageName)
{
    if (pageName.empty() || m_PageText.empty())
        return true;
    const std::string failed = "Unable to save " + pageName;
    const std::string pagePath = PageFileToWrite(netPath, pageName);
    if (pagePath.empty()) {
        PostNotice(failed + ": the name gives no file name to keep the page under.");
        return false;
    }
    const std::string folder = GetFolderOfPath(pagePath);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder's existence decides, not the result of create_directories, which also answers
    // false when the folder was already there.
    if (!std::filesystem::is_directory(folder, ec)) {
        PostNotice(failed + ": the folder " + folder + " could not be made" +
                   (ec ? ": " + plat::errorText(ec.value()) : std::string()));
        return false;
    }

    CNetDoc* net = GetNet();
    IWebPageDesign* design =
        net && net->GetServices().webPageDesign ? net->GetServices().webPageDesign() : nullptr;
    if (!design || !design->GetPageLibrary()) {
        // Nothing can read the page's controls back: the text is kept as it is.
        plat::AtomicWriteFailure failure;
        if (!plat::writeFileAtomically(pagePath, m_PageText.data(), m_PageText.size(), 0644, nullptr, &failure)) {
            PostNotice(failed + ": " + plat::errorText(failure.errorNumber));
            return false;
        }
        // Renamed only after the write succeeded, so a failed save leaves the icon naming its
        // former file.
        SetPageFileName(pagePath);
        m_PageOpen = 0;
        return true;
    }
    // Copies are taken before the design window is given the icon, so the steps below work from
    // the page and names held on entry, whatever the window's calls do to the members.
    const std::string text = m_PageText;
    const std::string formerPage = m_PageFileName;
    const std::string formerBackground = m_BackgroundPath;
    design->SetIconUnderEdit(this);
    design->ClearDesignPage();
    // Where the page's pictures are now: beside its former file.
    design->SetDesignPageFolder(GetFolderOfPath(formerPage).empty() ? pagePath : formerPage);
    if (!design->LoadDesignPage(text)) {
        PostNotice(failed);
        return false;
    }
    // The page has to be loaded first, because the slots refer to its controls by index. Pictures
    // and background are set before GetPageXml, so that the text taken back into the icon already
    // reflects them.
    PointImagesAtSlots(*design);
    std::string background = formerBackground;
    if (!formerBackground.empty() && FindPageFile(background))
        design->SetPageBackground(background);
    SetPageText(design->GetPageXml());
    if (std::string failure; !design->SaveDesignPage(pagePath, failure)) {
        PostNotice(failure.empty() ? failed : failed + ": " + failure);
        return false;
    }
    // The pictures are the copies beside the page now.
    m_BackgroundPath = HasFileNamePart(formerBackground) ? design->GetPageBackground() : std::string();
    // The slots are listed afresh from the saved page, replacing the paths they held before the
    // save.
    CollectImages(design->GetPageLibrary(), design->GetPageWindow());
    return true;
}

// Lists files that can be opened now, each path once, even when several controls show the same
// picture. Missing pictures are left out without a notice.
std::vector<std::string> CWebIcon::PagePictures() const
{
    std::vector<std::string> pictures;
    const auto add = [&pictures](const std::string& path) {
        if (OpensForReading(path) && std::find(pictures.begin(), pictures.end(), path) == pictures.end())
            pictures.push_back(path);
    };
    for (int i = 0; i < m_ImageCount; ++i)
        add(m_Images[static_cast<std::size_t>(i)].path);
    // The background as the page's save finds it.
    if (std::string background = m_BackgroundPath; !background.empty() && FindPageFile(background))
        add(background);
    return pictures;
}

IWebPageIcon::PageState CWebIcon::GetPageState() const
{
    // The values are matched by position, so their order has to follow the declaration of
    // PageState; the empty braces stand for the images filled in below.
    PageState state{m_PageText, m_PageFileName, m_BackgroundPath, m_PageOpen, m_RecordNamesPage, {},
                    m_MissingPageFile, m_MissingBackground};
    for (int i = 0; i < m_ImageCount; ++i) {
        const WebImage& image = m_Images[static_cast<std::size_t>(i)];
        state.images.emplace_back(image.path, image.controlIndex);
    }
    return state;
}

// Puts the members back directly instead of through SetPageText and SetPageFileName, which would
// clear the missing names or add an extension and so not give back the state as it was saved.
void CWebIcon::RestorePageState(const PageState& state)
{
    m_PageText = state.text;
    m_PageFileName = state.pageFile;
    m_BackgroundPath = state.background;
    m_PageOpen = state.open;
    m_RecordNamesPage = state.recordNamesPage;
    m_MissingPageFile = state.missingPage;
    m_MissingBackground = state.missingBackground;
    m_ImageCount = 0;
    for (const auto& [path, controlIndex] : state.images) {
        // The control index goes in before AddImage, which moves the count on to the next slot. If
        // AddImage turns the path down, the next image reuses the slot and overwrites the index.
        SetImageControlIndex(m_ImageCount, controlIndex);
        AddImage(path);
    }
}

// Starts from the whole copied state and then takes away what must not be shared. The missing
// names are cleared here and given back at the end only if no other icon in the net names that
// page.
void CWebIcon::TakePastedPage(const PageState& copied)
{
    RestorePageState(copied);
    m_PageFileName.clear();
    m_PageOpen = 0;
    m_MissingPageFile.clear();
    m_MissingBackground.clear();
    // A background gone since the copy is named no more: the net's save
    // copies none beside its page, and a file of its name there is another's.
    if (std::string background = m_BackgroundPath; !background.empty() && !FindPageFile(background))
        m_BackgroundPath.clear();
    // With a page text the paste is complete. The rest deals with a copy that has none, where
    // background and pictures would belong to no page.
    if (!m_PageText.empty())
        return;
    m_BackgroundPath.clear();
    m_ImageCount = 0;
    if (copied.missingPage.empty())
        return;
    const std::string pasted = "The web icon " + GetName().ToUtf8() + " was pasted without a page: ";
    const std::string page = copied.missingPage;
    // The page the net's other icon names stays that icon's alone.
    CNetDoc* net = GetNet();
    if (const CDravexIcon* other = net ? WebFileLedger::OfNet(*net).PageNamedBy(page, this) : nullptr) {
        PostNotice(pasted + "the page " + page + " of the icon it was copied from was not found when its net "
                   "was opened, and the web icon " + other->GetName().ToUtf8() + " names it. The pasted icon "
                   "names no page.");
        return;
    }
    m_MissingPageFile = page;
    m_MissingBackground = copied.missingBackground;
    PostNotice(pasted + "its page " + page + " was not found when its net was opened. It keeps naming the page, "
               "and shows it once the net is opened with the page there.");
}

// Pictures that can't be opened are skipped, which leaves their controls as the loaded page set
// them. Both the file name and the original location are set, and CollectImages later reads the
// location back.
void CWebIcon::PointImagesAtSlots(IWebPageDesign& design) const
{
    CControlLibrary* library = design.GetPageLibrary();
    if (!library)
        return;
    for (int i = 0; i < m_ImageCount; ++i) {
        const WebImage& image = m_Images[static_cast<std::size_t>(i)];
        if (!OpensForReading(image.path))
            continue;
        library->SetFilename(design.GetPageWindow(), image.controlIndex, image.path);
        library->SetOriginalFileLocation(design.GetPageWindow(), image.controlIndex, image.path);
    }
}

int CWebIcon::GetImage(int i, std::string& path, std::string& shortName) const
{
    if (i < 0 || i >= m_ImageCount) {
        path.clear();
        shortName.clear();
        return 0;
    }
    const WebImage& image = m_Images[static_cast<std::size_t>(i)];
    path = image.path;
    shortName = image.shortName;
    return 1;
}

int CWebIcon::SetImage(int i, const std::string& path)
{
    if (i < 0 || i >= kMaxImages)
        return 0;
    const std::string loggerName = LocalFileNameOf(path).name;
    // Refused before the slot is touched, so a failed call keeps the picture already there.
    if (loggerName.empty())
        return 0;
    WebImage& image = m_Images[static_cast<std::size_t>(i)];
    image.path = path;
    // The logger keeps as many characters, a byte each in its code page.
    image.shortName = std::string(FitUtf8Chars(loggerName, kMaxShortNameChars).text);
    return 1;
}

int CWebIcon::AddImage(const std::string& path)
{
    if (m_ImageCount >= kMaxImages || !SetImage(m_ImageCount, path))
        return 0;
    ++m_ImageCount;
    return 1;
}

int CWebIcon::GetImageControlIndex(int i) const
{
    return i >= 0 && i < kMaxImages ? m_Images[static_cast<std::size_t>(i)].controlIndex : -1;
}

void CWebIcon::SetImageControlIndex(int i, int controlIndex)
{
    if (i >= 0 && i < kMaxImages)
        m_Images[static_cast<std::size_t>(i)].controlIndex = controlIndex;
}

// Rebuilds the slots from the window's controls; the library's calls answer 0 for success. The old
// list is dropped first, so a missing library or a failed count leaves the icon with no images.
void CWebIcon::CollectImages(CControlLibrary* library, std::intptr_t window)
{
    m_ImageCount = 0;
    int count = 0;
    if (!library || library->GetNumberOfWindowControls(window, &count) != 0)
        return;
    for (int i = 0; i < count; ++i) {
        int type = 0;
        if (library->GetWindowControlType(window, i, &type) != 0 || type != kImageControlType)
            continue;
        std::vector<char> location(kPictureLocationChars);
        library->GetOriginalFileLocation(window, i, location.data(), static_cast<int>(location.size()));
        // The buffer starts as zeros, so a call that fills in nothing gives an empty path and the
        // "Image not specified" notice. The bounded length keeps the read inside the buffer even
        // without a terminator.
        const std::string path(location.data(), strnlen(location.data(), location.size()));
        SetImageControlIndex(m_ImageCount, i);
        // A control that fails leaves the count alone, so the next one takes the same slot. With
        // 20 held, the index call above ignores slot 20 and AddImage answers 0, which leads to the
        // notice for each further picture.
        if (AddImage(path))
            continue;
        // The whole path: the user needs to see which picture it was.
        PostNotice(path.empty() ? std::string("Image not specified") : "Could not use image name " + path,
                   kNoticeOpenFile);
    }
}

// Gives the registry two ways to make the icon: placing uses the constructor that sets up and
// names it, while reading starts from the bare one and lets the record supply the contents.
void RegisterWebIcon(IconKindRegistry& registry)
{
    IconKind kind;
    kind.name = kKindName;
    kind.paletteTypeId = CWebIcon::kPaletteTypeId;
    kind.recordTypes = {CWebIcon::kRecordType};
    kind.place = [](int x, int y) -> std::unique_ptr<CDravexIcon> { return std::make_unique<CWebIcon>(x, y); };
    kind.read = [](std::span<const std::uint8_t> record) {
        return ReadStoredIcon(std::make_unique<CWebIcon>(), record, {0, 0, false, false, false});
    };
    registry.Register(std::move(kind));
}
