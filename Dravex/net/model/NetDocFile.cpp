// The net document's .nt2 file: saving the icons' records with the CRC
// trailer, opening a file into icons of their kinds, and the question
// before a changed net is dropped.

#include "NetDoc.h"

#include "DravexIcon.h"
#include "IconKindRegistry.h"
#include "NetFile.h"
#include "UnsavedPageFolders.h"
#include "WebFileLedger.h"
#include "WebFileNames.h"
#include "WebPageDesign.h"
#include "WebPageIcon.h"

#include "AppFolders.h"
#include "FileFunctions.h"
#include "FolderSettings.h"
#include "IconNumberAllocator.h"
#include "LoggerSession.h"
#include "MainWindowHandle.h"
#include "RecentFiles.h"

#include "plat/AtomicFile.h"
#include "plat/ErrorText.h"


#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace {

bool HasExtension(const std::string& path, const char* extension)
{
    const std::string ext = std::filesystem::path(path).extension().string();
    return QString::fromStdString(ext).compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

// Why a net cannot be saved as path: its pages are kept beside it in the
// folder named after its name without the extension, which needs a name
// (".nt2" alone would be a hidden folder of the file's own name). Empty
// when it can.
std::string NetFileNameRefusal(const std::string& path)
{
    const std::filesystem::path file(path);
    const std::string name = file.filename().string();
    const std::string stem = file.stem().string();
    if (!name.empty() && !stem.empty() && stem != "." && stem != ".." && stem != name)
        return {};
    return "Net File " + path + " Could Not be Saved: a net's file name needs a name before its extension, as "
           "Plant.nt2 has: the net keeps its pages beside the file in a folder of that name. Nothing was written.";
}

// The names in folder; empty when it is not there.
std::set<std::string> NamesInFolder(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

}  // namespace

struct CNetDoc::PageToSave {
    CDravexIcon* icon;
    IWebPageIcon* web;
    std::string name;    // the page file's name (PageFileToSave)
    std::string target;  // the file written
    IWebPageIcon::PageState before;
};

std::string CNetDoc::PathsTooLong(const std::string& folder, const std::vector<PageToSave>& pages)
{
    // PATH_MAX counts the path's zero.
    constexpr std::size_t kLongest = PATH_MAX - 1;
    std::string refused;
    const auto check = [&refused](const std::string& what, const CDravexIcon& icon, const std::string& file) {
        if (file.size() <= kLongest)
            return;
        refused += (refused.empty() ? "" : "\n") + what + " of the web icon " + icon.GetName().ToUtf8() +
                   " would be kept as " + file + ", a path of " + std::to_string(file.size()) +
                   " bytes; this computer opens paths of at most " + std::to_string(kLongest) + ".";
    };
    for (const PageToSave& page : pages) {
        check("The page", *page.icon, page.target);
        for (const std::string& picture : page.web->PagePictures())
            if (const std::string name = WholeLocalFileName(picture); !name.empty())
                check("The picture " + name, *page.icon, folder + name);
    }
    return refused;
}

bool CNetDoc::ConfirmReplacingFiles(const std::string& path, const std::vector<PageToSave>& pages) const
{
    // A file in the net's own folder is the net's; elsewhere it is another
    // net's (one renamed or copied in the file manager may still name it),
    // or no net's.
    const std::string folder = PageFolderOfNet(path);
    if (IsInOwnPageFolder(folder))
        return true;
    std::string names;
    for (const PageToSave& page : pages) {
        std::error_code ec;
        if (!page.target.empty() &&
            (std::filesystem::exists(page.target, ec) || std::filesystem::is_symlink(page.target, ec)))
            names += page.target + "\n";
    }
    if (names.empty())
        return true;
    return m_pFilePrompts &&
           m_pFilePrompts->ConfirmReplace("Saving the net as " + path + " would replace files that are not this "
                                          "net's:\n" + names + "Do you want to replace them?");
}

CNetDoc::CNetDoc() : CNetDoc(NetServices{}) {}

CNetDoc::CNetDoc(NetServices services) : m_Services(std::move(services))
{
    setTitle(QString::fromLatin1(kNewNetName));
}

const IconKindRegistry& CNetDoc::GetIconKinds() const
{
    static const IconKindRegistry kNoKinds;
    return m_Services.kinds ? *m_Services.kinds : kNoKinds;
}

CNetDoc::~CNetDoc()
{
    // The pages of nets never saved go with them.
    for (const std::string& folder : m_UnsavedPageFolders)
        RemoveUnsavedPageFolder(folder);
}

bool CNetDoc::onNewDocument()
{
    if (!CDravexDoc::onNewDocument())
        return false;
    DeleteObjects(true);
    ClearNetCache({});
    ComputeMsClockMode(true);
    setTitle(QString::fromLatin1(kNewNetName));
    return true;
}

bool CNetDoc::onOpenDocument(const QString& path)
{
    std::string chosen = path.toStdString();
    return OpenNet(false, true, chosen);
}

bool CNetDoc::onSaveDocument(const QString& path)
{
    return SaveNet(true, path.toStdString());
}

bool CNetDoc::handlesCommand(int id) const
{
    return id == plat::ui::ID_FILE_SAVE || id == plat::ui::ID_FILE_SAVE_AS;
}

bool CNetDoc::onCommand(int id)
{
    if (!handlesCommand(id))
        return false;
    OnSaveNet(id == plat::ui::ID_FILE_SAVE_AS);
    return true;
}

bool CNetDoc::OnSaveNet(bool saveAs)
{
    const std::string path = pathName().toStdString();
    // A net read from a file goes back to that file.
    if (path.find('/') != std::string::npos)
        return SaveNet(!saveAs, path);
    const std::string folder =
        m_Services.folders ? GetFolderOfPath(m_Services.folders->GetNetPath("*.*")) : std::string();
    const std::string name = title().toStdString();
    if (!name.empty() && name != kNewNetName)
        return SaveNet(!saveAs, folder + name);
    // Every new net has that name: the user names the file.
    return SaveNet(false, folder + kNewNetName + ".nt2");
}

CDravexIcon* CNetDoc::BringSettingsIconToHead()
{
    CDravexIcon* settings = FindSettingsIcon();
    if (settings && settings != GetObjects().front().get())
        AddObjectAtHead(RemoveObject(settings));
    return settings;
}

bool CNetDoc::SaveNet(bool useGivenName, std::string path)
{
    if (GetObjects().empty()) {
        PostNotice("Net contains no icons and can not be saved", kNoticeSaveFile);
        return false;
    }
    if (CDravexIcon* settings = BringSettingsIconToHead())
        settings->SetLoggerModelWord();

    CFolderSettings* folders = m_Services.folders;
    if (path.empty() && folders) {
        path = GetFolderOfPath(folders->GetNetPath("*.*")) + (m_NetName.empty() ? kNewNetName : m_NetName) + ".nt2";
        useGivenName = false;
    }
    if (path.empty() || path.find('*') != std::string::npos)
        useGivenName = false;
    if (!useGivenName) {
        const std::string start = folders ? folders->GetNetPath("*.nt2") : path;
        std::string offered = path.find('*') == std::string::npos ? path : std::string();
        // A name without a folder, and a net read back from a logger (kept
        // in the program's own folder, which is no place for the user's
        // nets), are offered under their names where nets are saved.
        if (folders && !offered.empty() &&
            (GetFolderOfPath(offered).empty() || GetFolderOfPath(offered) == GetStartFolder() + "/"))
            offered = GetFolderOfPath(start) + std::filesystem::path(offered).filename().string();
        const std::string chosen = m_pFilePrompts ? m_pFilePrompts->ChooseNetFile(true, start, offered) : std::string();
        if (chosen.empty())
            return false;
        path = chosen;
        if (folders)
            folders->SetNetFolder(path);
    }
    if (const std::string refused = NetFileNameRefusal(path); !refused.empty()) {
        PostNotice(refused, kNoticeSaveFile);
        return false;
    }

    // Every page and picture the net names is written before the net file,
    // which is written only when all of them were: checked and asked about
    // first, so that a save refused writes nothing.
    // Which file beside the net each page is kept in is the ledger's to say.
    TakePicturesOfPageUnderEdit();
    const WebFileLedger ledger = WebFileLedger::OfNet(*this, PageFolderOfNet(path));
    const std::vector<std::string> pageNames = ledger.PageNamesToSave();
    std::vector<PageToSave> pages;
    for (std::size_t i = 0; i < ledger.Icons().size(); ++i) {
        CDravexIcon* icon = ledger.Icons()[i].icon;
        IWebPageIcon* web = icon->GetWebPage();
        if (ledger.Icons()[i].holdsPage)
            pages.push_back({icon, web, pageNames[i], web->PageFileToWrite(path, pageNames[i]), web->GetPageState()});
    }
    // Refused before anything is asked or written.
    if (const std::string refused = PathsTooLong(PageFolderOfNet(path), pages); !refused.empty()) {
        PostNotice(refused + "\nNet File " + path + " Could Not be Saved: nothing was written. Save the net in a "
                   "folder less deep.",
                   kNoticeSaveFile);
        return false;
    }
    if (!ConfirmReplacingFiles(path, pages))
        return false;

    // What the save has to tell (pages, pictures, the file) is one box.
    NoticeBatch notices;
    if (const std::string refused = ledger.PicturesRefused(); !refused.empty()) {
        PostNotice(refused + "\nNet File " + path + " Could Not be Saved: nothing was written.", kNoticeSaveFile);
        return false;
    }
    if (CDravexIcon* settings = BringSettingsIconToHead()) {
        settings->SetNetFilePath(path);
        // The name the logger will store the net under: a notice when it is cut.
        std::string loggerName;
        MakeLoggerFileName(loggerName, path, 22, true);
    }

    std::vector<std::vector<std::uint8_t>> records;
    IWebPageDesign* design = m_Services.webPageDesign ? m_Services.webPageDesign() : nullptr;
    bool pagesReplaced = false;
    bool written = true;
    // What was beside the net before: the files this save makes there
    // (pages, pictures) and the folder are taken away again when the net
    // is not written.
    const std::string pageFolder = PageFolderOfNet(path);
    std::error_code folderError;
    const bool hadPageFolder = std::filesystem::exists(pageFolder, folderError);
    const std::set<std::string> namesBefore = NamesInFolder(pageFolder);
    auto page = pages.begin();
    for (const auto& object : GetObjects()) {
        auto* icon = dynamic_cast<CDravexIcon*>(object.get());
        if (!icon)
            continue;
        icon->StorePosition();
        if (page != pages.end() && page->icon == icon) {
            // Each page passes through the design window, replacing what it
            // shows, and is written with the names and units of the net's
            // probe points its controls show.
            if (design && !pagesReplaced) {
                design->OfferToSaveUnownedPage();
                design->ShowProbePointsOf(*this);
            }
            pagesReplaced = true;
            if (!page->web->SavePage(path, page->name))
                written = false;
            ++page;
        }
        std::vector<std::uint8_t> record = icon->NetFileRecord();
        if (record.empty()) {
            PostNotice("Net File " + path + " Could Not be Saved", kNoticeSaveFile);
            written = false;
            break;
        }
        records.push_back(std::move(record));
    }
    if (!written) {
        PostNotice("Net File " + path + " Could Not be Saved: not every page and picture it names could be "
                   "written. The net is not saved; its changes are kept.",
                   kNoticeSaveFile);
    } else {
        // Written beside the old file and renamed over it: a failed save keeps the old net.
        const std::vector<std::uint8_t> file = BuildNetFile(records);
        plat::AtomicWriteFailure failure;
        if (!plat::writeFileAtomically(path, file.data(), file.size(), 0644, nullptr, &failure)) {
            PostNotice("Net File " + path + " Could Not be Saved: " + plat::errorText(failure.errorNumber),
                       kNoticeSaveFile);
            written = false;
        }
    }
    if (!written) {
        // The icons name the files they named before, which are as they were.
        for (const PageToSave& saved : pages)
            saved.web->RestorePageState(saved.before);
        for (const std::string& name : NamesInFolder(pageFolder)) {
            std::error_code ignored;
            if (!namesBefore.contains(name))
                std::filesystem::remove(pageFolder + name, ignored);
        }
        if (!hadPageFolder) {
            std::error_code ignored;
            std::filesystem::remove(pageFolder, ignored);  // only when emptied
        }
        return false;
    }
    setPathName(QString::fromStdString(path));
    // The net's pages are beside its file now: the folder they had before
    // is no unsaved net's, and a net without a file later gets another.
    if (!m_UnsavedPageFolder.empty() && GetWebPageFolder() != m_UnsavedPageFolder) {
        MarkUnsavedPageFolderSaved(m_UnsavedPageFolder);
        m_UnsavedPageFolder.clear();
    }
    if (m_Services.recentFiles && HasExtension(path, ".nt2"))
        m_Services.recentFiles->AddToRecentFiles(IRecentFiles::List::Nets, path);
    // The pages saved through the design window listed its recent pages.
    if (m_Services.recentFiles && pagesReplaced)
        m_Services.recentFiles->ShowRecentFileList(IRecentFiles::List::Nets);
    setModified(false);
    return true;
}

bool CNetDoc::OpenNet(bool downloaded, bool pathGiven, std::string& path)
{
    if (isModified() && !saveModified())
        return false;
    CFolderSettings* folders = m_Services.folders;
    if (!pathGiven && downloaded) {
        path = GetStartFolder() + "/dlnet.bin";
    } else if (!pathGiven) {
        const std::string start = folders ? folders->GetNetPath("*.nt2") : path;
        const std::string chosen = m_pFilePrompts ? m_pFilePrompts->ChooseNetFile(false, start, {}) : std::string();
        if (chosen.empty())
            return false;
        path = chosen;
        if (folders)
            folders->SetNetFolder(path);
    }
    if (!HasExtension(path, ".nt2") && !HasExtension(path, ".bin")) {
        PostNotice("*" + std::filesystem::path(path).extension().string() + " file cannot be opened as Program Net",
                   kNoticeOpenFile);
        return false;
    }
    // Read-only, and whole: the net in memory is replaced only by a file that parses.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        PostNotice(path + " File Could Not be Opened", kNoticeOpenFile);
        return false;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    NetFileContents contents;
    std::string error;
    if (in.bad() || !ParseNetFile(bytes, contents, error)) {
        PostNotice(path + " File Could Not be Opened\n\n" + error, kNoticeOpenFile);
        return false;
    }
    if (m_Services.recentFiles && HasExtension(path, ".nt2"))
        m_Services.recentFiles->AddToRecentFiles(IRecentFiles::List::Nets, path);

    std::map<int, int> skipped;
    std::vector<std::unique_ptr<CDravexIcon>> icons;
    {
        const IconKindRegistry& kinds = GetIconKinds();
        // The settings icon comes first; the records after it are read by its configuration.
        struct ConfigScope {
            ~ConfigScope() { CDravexIcon::SetReadingConfigWord(std::nullopt); }
        } configScope;
        for (std::span<const std::uint8_t> record : contents.records) {
            std::unique_ptr<CDravexIcon> icon = kinds.ReadIcon(record);
            if (!icon) {
                ++skipped[StoredRecordType(record)];
                continue;
            }
            if (icon->HoldsNetSettings())
                CDravexIcon::SetReadingConfigWord(icon->GetLoggerModelWord());
            icons.push_back(std::move(icon));
        }
    }
    IWebPageDesign* design = m_Services.webPageDesign ? m_Services.webPageDesign() : nullptr;
    // The pages of the net's web icons go into the design window in place of its page.
    const bool showsPages = !downloaded && design && design->GetPageLibrary() &&
                            std::any_of(icons.begin(), icons.end(), [](const auto& icon) { return icon->GetWebPage() != nullptr; });
    if (showsPages)
        design->OfferToSaveUnownedPage();

    DeleteObjects(true);
    ClearNetCache({});
    if (folders)
        folders->ClearWebCache();

    std::vector<CDravexIcon*> pageIcons;
    // The pages named and not found, a line per icon, told in one box.
    std::string pagesNotFound;
    // Which file beside the net each web icon's record is given is the
    // ledger's to say, from the names of every record and the file the
    // net was saved to.
    std::vector<WebFileLedger::Icon> records;
    std::string savedTo;
    for (const std::unique_ptr<CDravexIcon>& icon : icons) {
        if (savedTo.empty() && icon->HoldsNetSettings())
            savedTo = icon->GetNetFilePath();
        if (const IWebPageIcon* web = downloaded ? nullptr : icon->GetWebPage())
            records.push_back({icon.get(), web->RecordNamesPage() ? web->GetPageFileName() : std::string(),
                               web->GetPagePath()});
    }
    WebFileLedger ledger(PageFolderOfNet(path), std::move(records), savedTo);
    std::size_t record = 0;
    for (std::unique_ptr<CDravexIcon>& icon : icons) {
        if (downloaded && icon->HoldsNetSettings()) {
            // The net read back from a logger is named after its global icon,
            // numbered past a net file or a page folder of that name (the two
            // go together): its pages go into a folder of their own beside it,
            // and nothing of another net's is written over or mixed in. An
            // empty folder holds nothing to write over.
            const std::string name = MakeSafeBaseName(icon->GetName().ToUtf8());
            m_NetName = name;
            const std::string base = GetStartFolder() + "/" + (name.empty() ? std::string("dlnet") : name);
            const auto taken = [](const std::string& stem) {
                namespace fs = std::filesystem;
                std::error_code ec;
                if (fs::exists(fs::symlink_status(stem + ".nt2", ec)))
                    return true;
                const fs::file_status folder = fs::symlink_status(stem, ec);
                return fs::exists(folder) && !(fs::is_directory(folder) && fs::is_empty(stem, ec));
            };
            std::string stem = base;
            for (int n = 2; taken(stem); ++n)
                stem = base + " (" + std::to_string(n) + ")";
            path = stem + ".nt2";
        }
        IWebPageIcon* web = downloaded ? nullptr : icon->GetWebPage();
        CDravexIcon* added = icon.get();
        icon->OnReadIntoNet(*this);
        AddObject(std::move(icon));
        if (!web)
            continue;
        // The page lives in its own file beside the net.
        const WebFileLedger::Opening opening = ledger.Open(record++);
        const IWebPageIcon::PageFileRead read = web->OpenPage(opening.files);
        if (read == IWebPageIcon::PageFileRead::Read)
            ledger.Given(web->GetPageFileName());
        if (read == IWebPageIcon::PageFileRead::Missing && web->RecordNamesPage()) {
            pagesNotFound += "\n" + added->GetName().ToUtf8() + ": ";
            for (std::size_t n = 0; n < opening.lookedFor.size(); ++n)
                pagesNotFound += (n == 0 ? "" : ", ") + opening.lookedFor[n];
        }
        web->SetPageOpen(0);
        pageIcons.push_back(added);
    }
    // The pages are read into the design window once the net is whole: its
    // controls keep the names and units of the net's probe points.
    if (showsPages) {
        design->ShowProbePointsOf(*this);
        for (CDravexIcon* icon : pageIcons) {
            ShowPageInDesign(*design, *icon);
            icon->GetWebPage()->SetPageOpen(0);
        }
    }

    std::vector<std::uint16_t> ids;
    for (const auto& object : GetObjects())
        if (auto* icon = dynamic_cast<CDravexIcon*>(object.get())) {
            ids.push_back(icon->GetId());
            icon->RefreshWireEnds();
            icon->AdaptSignalTypes();
        }
    CIconNumberAllocator::UpdateIconNumberMax(ids);
    ComputeMsClockMode(true);
    // A net read back from a logger takes the modules that logger has now.
    if (CLoggerSession* session = GetLoggerSession(); downloaded && session && session->IsConnected())
        PollModuleBus();
    setPathName(QString::fromStdString(path));
    setModified(false);

    if (contents.hasTrailer && !contents.trailerMatches)
        PostNotice(path + " is damaged: its check value does not match its contents. Check the net before using it.",
                   kNoticeOpenFile);
    else if (contents.strayBytes != 0)
        PostNotice(path + " ends in " + std::to_string(contents.strayBytes) +
                       " bytes that are not part of the net; they were left out.",
                   kNoticeOpenFile);
    if (!skipped.empty()) {
        std::string text = "Some icons of " + path + " are of kinds this version of Dravex does not know and were "
                           "left out:";
        for (const auto& [type, count] : skipped)
            text += "\n" + std::to_string(count) + " of record type " + std::to_string(type);
        PostNotice(text, kNoticeOpenFile);
    }
    if (!pagesNotFound.empty())
        PostNotice("The pages of these web icons of " + path + " were not found where they were looked for:" +
                       pagesNotFound +
                       "\nEach icon keeps naming its page, and saving the net keeps the names as they are; the net "
                       "shows a page again once it is opened with the page there.",
                   kNoticeOpenFile);
    return true;
}

bool CNetDoc::saveModified()
{
    std::string path = pathName().toStdString();
    if (path.empty())
        path = kNewNetName;
    if (path.size() < 4 || path.substr(path.size() - 4) != ".nt2")
        path += ".nt2";
    if (!isModified())
        return true;
    if (!m_pFilePrompts)
        return false;
    switch (m_pFilePrompts->AskSaveChanges("Would you like to save the changes made to the prior net (" + path +
                                           ") first?")) {
    case INetFilePrompts::Answer::Cancel: return false;
    case INetFilePrompts::Answer::No: return true;
    default: return SaveNet(false, path);
    }
}

void CNetDoc::ClearNetCache(const std::string& pageName)
{
    const std::string cache = GetNetCachePath();
    if (cache.size() < 2)
        return;
    std::error_code ignored;
    if (!pageName.empty()) {
        const std::string safe = MakeSafeBaseName(pageName);
        if (!safe.empty())
            std::filesystem::remove(cache + safe + ".xml", ignored);
        return;
    }
    std::filesystem::remove_all(cache, ignored);
}
