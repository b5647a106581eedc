#include "WebFileLedger.h"

#include "DravexIcon.h"
#include "NetDoc.h"
#include "WebFileNames.h"

#include "FileFunctions.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

// Whether a and b name one file, as written or on the disk.
bool NamesOneFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal() || fs::equivalent(a, b, ec);
}

bool NamesAFolder(const std::string& path)
{
    return path.find_first_of("/\\") != std::string::npos;
}

// Whether a file lies at path, readable or not: a folder is none.
bool RegularFileAt(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool ListsFile(const std::vector<std::string>& files, const std::string& file)
{
    return std::any_of(files.begin(), files.end(), [&file](const std::string& f) { return NamesOneFile(f, file); });
}

// Whether the file at path is one of the names the save gives the page of
// the icon named iconName: its page name as the logger keeps it, or that
// name numbered from 2 ("<name>~<n>.xml").
bool IsPageNameOf(const std::string& path, const LoggerText& iconName)
{
    const LoggerFileName file = LoggerFileNameOf(path);
    const std::string& bytes = file.name.Bytes();
    const LoggerText own = LoggerPageFileName(iconName);
    if (file.cut || bytes.empty())
        return false;
    if (bytes == own.Bytes())
        return true;
    const std::string base = own.Bytes().substr(0, own.Bytes().rfind('.')) + "~";
    const std::string end = ".xml";
    if (bytes.size() <= base.size() + end.size() || bytes.compare(0, base.size(), base) != 0 ||
        bytes.compare(bytes.size() - end.size(), end.size(), end) != 0)
        return false;
    const std::string number = bytes.substr(base.size(), bytes.size() - base.size() - end.size());
    return number != "1" && number.front() != '0' &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The folder a net saved as netFile keeps its pages in, with netFile's own
// separator (an older program's net names a Windows path); empty when
// netFile names no folder.
std::string PageFolderNamedBy(const std::string& netFile)
{
    const std::size_t separator = netFile.find_last_of("/\\");
    if (separator == std::string::npos || separator + 1 == netFile.size())
        return {};
    const std::size_t dot = netFile.rfind('.');
    const std::size_t end = dot != std::string::npos && dot > separator + 1 ? dot : netFile.size();
    return netFile.substr(0, end) + netFile[separator];
}

}  // namespace

WebFileLedger::WebFileLedger(std::string pageFolder, std::vector<Icon> icons, const std::string& savedTo)
    : m_PageFolder(std::move(pageFolder)), m_Icons(std::move(icons))
{
    m_SavedWhereItLies =
        (!savedTo.empty() && !m_PageFolder.empty() && NamesOneFile(CNetDoc::PageFolderOfNet(savedTo), m_PageFolder)) ||
        std::any_of(m_Icons.begin(), m_Icons.end(),
                    [this](const Icon& icon) { return NamesAFolder(icon.page) && LiesInPageFolder(icon.page); });
    // Moved or copied with its folder: the net it was, whose records name
    // the files of the folder it was saved beside. A path the settings icon
    // cut short, or an older net's that none of its records shares, says
    // nothing of where it was.
    const std::string was = PageFolderNamedBy(savedTo);
    if (m_SavedWhereItLies || was.empty() || m_PageFolder.empty())
        return;
    m_FolderWas = was;
    m_SavedWhereItLies = std::any_of(m_Icons.begin(), m_Icons.end(), [this](const Icon& icon) {
        return Moved(icon.page) != icon.page || Moved(icon.background) != icon.background;
    });
    if (!m_SavedWhereItLies)
        m_FolderWas.clear();
}

WebFileLedger WebFileLedger::OfNet(const CNetDoc& net, std::string pageFolder)
{
    std::vector<Icon> icons;
    for (const auto& object : net.GetObjects()) {
        auto* icon = dynamic_cast<CDravexIcon*>(object.get());
        const IWebPageIcon* web = icon ? icon->GetWebPage() : nullptr;
        if (!web)
            continue;
        const bool holds = !web->GetPageText().empty();
        icons.push_back({icon, holds ? web->GetPageFileName() : web->KeptPageFile(),
                         holds ? web->GetPagePath() : web->KeptBackground(), holds,
                         holds ? web->PagePictures() : std::vector<std::string>{}});
    }
    const bool own = !pageFolder.empty() && NamesOneFile(net.GetWebPageFolder(), pageFolder);
    WebFileLedger ledger(std::move(pageFolder), std::move(icons));
    ledger.m_NetsOwnFolder = own;
    return ledger;
}

std::string WebFileLedger::InPageFolder(const std::string& path) const
{
    return path.empty() || NamesAFolder(path) ? path : m_PageFolder + path;
}

std::string WebFileLedger::Moved(const std::string& path) const
{
    if (m_FolderWas.empty() || path.size() <= m_FolderWas.size() || path.compare(0, m_FolderWas.size(), m_FolderWas) != 0 ||
        NamesAFolder(path.substr(m_FolderWas.size())))
        return path;
    return m_PageFolder + WholeLocalFileName(path);
}

std::string WebFileLedger::Located(const std::string& path, std::vector<std::string>& lookedFor) const
{
    const std::string moved = InPageFolder(Moved(path));
    if (moved == InPageFolder(path) || RegularFileAt(moved) || RegularFileAt(OlderPageFilePath(moved)))
        return moved;
    // Copied without its folder: the file where the net was.
    lookedFor.push_back(moved);
    return path;
}

bool WebFileLedger::LiesInPageFolder(const std::string& path) const
{
    const std::string name = fs::path(path).filename().string();
    return !m_PageFolder.empty() && !name.empty() && NamesOneFile(m_PageFolder + name, path);
}

int WebFileLedger::HoldOn(const std::string& named, const std::string& file) const
{
    if (named.empty())
        return 0;
    if (NamesOneFile(InPageFolder(named), file))
        return 2;
    const std::string name = WholeLocalFileName(named);
    return !m_PageFolder.empty() && !name.empty() && NamesOneFile(m_PageFolder + name, file) ? 1 : 0;
}

template <typename Refused>
std::string WebFileLedger::FileBesideNet(const std::vector<std::string>& names, std::vector<std::string>& lookedFor,
                                         const Refused& refused) const
{
    for (const std::string& named : names) {
        const std::string name = WholeLocalFileName(named);
        if (name.empty())
            continue;
        const std::string beside = m_PageFolder + name;
        if (std::find(lookedFor.begin(), lookedFor.end(), beside) == lookedFor.end())
            lookedFor.push_back(beside);
        // An older program's name for it, in the Windows code page, counts.
        if ((RegularFileAt(beside) || RegularFileAt(OlderPageFilePath(beside))) && !refused(beside))
            return beside;
    }
    return {};
}

WebFileLedger::Opening WebFileLedger::Open(std::size_t i) const
{
    const Icon& own = m_Icons.at(i);
    Opening opening;
    IWebPageIcon::FilesGiven& files = opening.files;
    // Saved where it lies: a file beside the net under a name a record
    // names elsewhere, or under an icon's name no record names, is a
    // leftover or another icon's.
    if (m_SavedWhereItLies) {
        std::vector<std::string> ignored;
        files.background = own.background.empty() ? std::string() : Located(own.background, ignored);
        if (own.page.empty())
            return opening;
        files.page = Located(own.page, opening.lookedFor);
        opening.lookedFor.push_back(files.page);
        files.pageIsAnothers = ListsFile(m_Given, files.page);
        return opening;
    }
    // Copied or moved with no word of where it was: its files are those
    // beside it of the names its records give.
    if (!own.background.empty()) {
        std::vector<std::string> ignored;
        const std::string beside = FileBesideNet({own.background}, ignored, [](const std::string&) { return false; });
        files.background = beside.empty() ? InPageFolder(own.background) : beside;
    }
    const auto anothers = [&](const std::string& file) {
        const int held = HoldOn(own.page, file);
        if (ListsFile(m_Given, file))
            return true;
        for (std::size_t j = 0; j < m_Icons.size(); ++j)
            if (j != i && HoldOn(m_Icons[j].page, file) > held)
                return true;
        return false;
    };
    std::vector<std::string> names;
    if (!own.page.empty())
        names.push_back(own.page);
    names.push_back(LocalPageFileName(own.icon->GetName()));
    files.page = FileBesideNet(names, opening.lookedFor, anothers);
    if (!files.page.empty() || own.page.empty())
        return opening;
    files.page = InPageFolder(own.page);
    if (std::find(opening.lookedFor.begin(), opening.lookedFor.end(), files.page) == opening.lookedFor.end())
        opening.lookedFor.push_back(files.page);
    files.pageIsAnothers = anothers(files.page);
    return opening;
}

void WebFileLedger::Given(const std::string& page)
{
    m_Given.push_back(page);
}

std::vector<std::string> WebFileLedger::PageNamesToSave() const
{
    std::vector<std::string> names(m_Icons.size());
    // The names taken, by LoggerFileKey.
    std::set<std::string> taken;
    for (std::size_t i = 0; i < m_Icons.size(); ++i) {
        const Icon& icon = m_Icons[i];
        if (!icon.holdsPage || !LiesInPageFolder(icon.page) || !IsPageNameOf(icon.page, icon.icon->GetName()))
            continue;
        const LoggerText name = LoggerFileNameOf(icon.page).name;
        if (taken.insert(LoggerFileKey(name)).second)
            names[i] = name.ToUtf8();
    }
    // A page file there an icon keeps naming without its page, or holds
    // under a name this save moves it from, is that icon's until the net is
    // saved; one it keeps naming elsewhere takes no name here: the net saved
    // names each page by its path.
    for (const Icon& icon : m_Icons)
        if (!icon.page.empty() && LiesInPageFolder(icon.page))
            if (const LoggerText name = LoggerFileNameOf(icon.page).name; !name.empty())
                taken.insert(LoggerFileKey(name));
    for (std::size_t i = 0; i < m_Icons.size(); ++i) {
        if (!m_Icons[i].holdsPage || !names[i].empty())
            continue;
        const LoggerText name = LoggerPageFileName(m_Icons[i].icon->GetName());
        const LoggerText base = LoggerText::FromLoggersOwnBytes(name.Bytes().substr(0, name.Bytes().rfind('.')));
        LoggerText chosen = name;
        for (int n = 2; !taken.insert(LoggerFileKey(chosen)).second || IsLeftover(chosen.ToUtf8()); ++n)
            chosen = base + LoggerText::FromUtf8("~" + std::to_string(n) + ".xml").value_or(LoggerText());
        names[i] = chosen.ToUtf8();
    }
    return names;
}

bool WebFileLedger::IsLeftover(const std::string& name) const
{
    // Elsewhere a file there is asked about before a save replaces it.
    if (!m_NetsOwnFolder)
        return false;
    const std::string file = m_PageFolder + name;
    return (RegularFileAt(file) || RegularFileAt(OlderPageFilePath(file))) &&
           std::none_of(m_Icons.begin(), m_Icons.end(), [&file](const Icon& icon) {
               return NamesOneFile(icon.page, file) || NamesOneFile(icon.background, file);
           });
}

std::string WebFileLedger::NewPageFile(CDravexIcon& icon) const
{
    WebFileLedger asked(*this);
    auto own = std::find_if(asked.m_Icons.begin(), asked.m_Icons.end(),
                            [&icon](const Icon& i) { return i.icon == &icon; });
    // An icon not of the net yet is named as though it came last.
    if (own == asked.m_Icons.end())
        own = asked.m_Icons.insert(asked.m_Icons.end(), Icon{&icon});
    // What it names now is no file of its own: a new page replaces it.
    *own = Icon{.icon = own->icon, .holdsPage = true};
    return m_PageFolder + asked.PageNamesToSave()[static_cast<std::size_t>(own - asked.m_Icons.begin())];
}

std::string WebFileLedger::PicturesRefused() const
{
    return Refusals(m_Icons.size(), Words::NetSave);
}

std::string WebFileLedger::BackgroundsKeptRefused() const
{
    return Refusals(m_Icons.size(), Words::UploadCheck);
}

std::string WebFileLedger::DesignedPageRefused(const CNetDoc* net, CDravexIcon* icon, const std::string& pageFile,
                                               const std::vector<std::string>& pictures)
{
    const std::size_t separator = pageFile.find_last_of('/');
    const std::string folder = separator == std::string::npos ? std::string() : pageFile.substr(0, separator + 1);
    return DesignedRefusals(net, icon, folder, pageFile, pictures, Words::DesignSave);
}

std::string WebFileLedger::ChosenPictureRefused(const CNetDoc* net, CDravexIcon* icon, const std::string& pageFolder,
                                                const std::string& pageFile, const std::string& picture)
{
    return DesignedRefusals(net, icon, pageFolder, pageFile, {picture}, Words::DesignChoice);
}

std::string WebFileLedger::DesignedRefusals(const CNetDoc* net, CDravexIcon* icon, const std::string& folder,
                                            const std::string& pageFile, const std::vector<std::string>& pictures,
                                            Words words)
{
    // The net's other pages and kept files count where the net keeps its
    // pages; elsewhere the page is alone.
    WebFileLedger ledger = net && !folder.empty() && NamesOneFile(net->GetWebPageFolder(), folder)
                               ? OfNet(*net, folder)
                               : WebFileLedger(folder, {});
    // Another page's picture counts where it is a file named there that is
    // not there (a picture there is the design window's to compare).
    for (Icon& other : ledger.m_Icons)
        std::erase_if(other.pictures, [&ledger](const std::string& picture) {
            return !ledger.LiesInPageFolder(picture) || RegularFileAt(picture);
        });
    Icon page{.icon = icon, .page = pageFile, .holdsPage = true};
    for (const std::string& picture : pictures)
        if (RegularFileAt(picture) && std::find(page.pictures.begin(), page.pictures.end(), picture) == page.pictures.end())
            page.pictures.push_back(picture);
    auto own = std::find_if(ledger.m_Icons.begin(), ledger.m_Icons.end(),
                            [icon](const Icon& i) { return icon && i.icon == icon; });
    if (own == ledger.m_Icons.end())
        own = ledger.m_Icons.insert(ledger.m_Icons.end(), Icon{});
    *own = std::move(page);
    return ledger.Refusals(static_cast<std::size_t>(own - ledger.m_Icons.begin()), words);
}

std::string WebFileLedger::Named(std::size_t i) const
{
    const Icon& own = m_Icons[i];
    if (!own.icon)
        return "the page " + own.page;
    const std::string name = own.icon->GetName().ToUtf8();
    const bool twin = std::any_of(m_Icons.begin(), m_Icons.end(), [&own](const Icon& other) {
        return other.icon && other.icon != own.icon && other.icon->GetName().Bytes() == own.icon->GetName().Bytes();
    });
    if (!twin)
        return "the web icon " + name;
    // Told apart as its dialog shows it.
    return "the web icon " + name + (own.page.empty() ? " (no Web Page Layout Filename yet)"
                                                      : " (Web Page Layout Filename " + own.page + ")");
}

std::string WebFileLedger::Refusals(std::size_t only, Words words) const
{
    const bool designSave = words == Words::DesignSave || words == Words::DesignChoice;
    const bool choice = words == Words::DesignChoice;
    // Each picture is copied into the page folder under its whole file name.
    struct Picture {
        std::string path;
        std::size_t icon;
    };
    std::map<std::string, std::vector<Picture>> byName;
    for (std::size_t i = 0; i < m_Icons.size(); ++i)
        for (const std::string& picture : m_Icons[i].pictures)
            if (const std::string name = WholeLocalFileName(picture); !name.empty())
                byName[name].push_back({picture, i});
    const std::string beside = designSave ? "beside the page" : "beside the net's pages";
    // A choice is told without what to do: the design window says it.
    const std::string choose = choice       ? ""
                               : designSave ? "Choose a copy of one of them under another file name in the page, and "
                                              "save it again."
                                            : "Give one of them a copy of its picture under another file name: in "
                                              "that icon's dialog press Design, choose the copy in the page, leave "
                                              "with Exit (Yes) and save the net again.";
    std::string refused;
    const auto refuse = [&refused](const std::string& line) { refused += (refused.empty() ? "" : "\n") + line; };
    for (auto& [name, pictures] : byName) {
        if (only < m_Icons.size()) {
            // Told of the page asked about, its picture first.
            const auto ours = std::find_if(pictures.begin(), pictures.end(), [only](const Picture& p) { return p.icon == only; });
            if (ours == pictures.end())
                continue;
            std::rotate(pictures.begin(), ours, ours + 1);
        }
        const Picture& first = pictures.front();
        const std::string target = m_PageFolder + name;
        std::error_code ec;
        const bool there = fs::exists(target, ec);
        // A background kept named there by an icon without its page (its net
        // opened without it) is that icon's, unless it is there to compare.
        if (!there)
            for (std::size_t j = 0; j < m_Icons.size(); ++j) {
                const Icon& other = m_Icons[j];
                if (!other.holdsPage && !other.background.empty() && LiesInPageFolder(other.background) &&
                    NamesOneFile(other.background, target)) {
                    if (words == Words::UploadCheck) {
                        refuse("The picture " + first.path + " of " + Named(first.icon) + " would be sent as " +
                               name + ", the name of " + target + ", the background " + Named(j) + " names though "
                               "its page was not found when the net was opened. Give the picture's icon a copy of "
                               "it under another file name: in its dialog press Design, choose the copy in the "
                               "page, leave with Exit (Yes) and upload the net again.");
                        break;
                    }
                    refuse("The picture " + first.path + " of " + Named(first.icon) + " would be kept as " + target +
                           ", the background " + Named(j) + " names though its page was not found when the net was "
                           "opened." + (choice       ? ""
                                        : designSave ? " Choose a copy of the picture under another file name in "
                                                       "the page, and save it again."
                                                     : " Give the picture's icon a copy of it under another file "
                                                       "name: in its dialog press Design, choose the copy in the "
                                                       "page, leave with Exit (Yes) and save the net again."));
                    break;
                }
            }
        // The logger's check tells pictures of one name itself.
        if (words == Words::UploadCheck)
            continue;
        std::vector<char> bytes;
        if (!ReadWholeFile(first.path, bytes))
            continue;
        bool same = true;
        for (const Picture& other : pictures) {
            std::vector<char> otherBytes;
            if (other.path == first.path || (ReadWholeFile(other.path, otherBytes) && otherBytes == bytes))
                continue;
            refuse("The picture " + first.path + " of " + Named(first.icon) + " and the picture " + other.path +
                   " of " + Named(other.icon) + " are different pictures of one name: " + beside +
                   " they would be one file, " + target + "." + (choose.empty() ? "" : " " + choose));
            same = false;
            break;
        }
        // The design window's save tells a file there itself.
        if (designSave || !same || !there)
            continue;
        std::vector<char> atTarget;
        if (std::none_of(pictures.begin(), pictures.end(),
                         [&](const Picture& p) { return fs::equivalent(p.path, target, ec); }) &&
            (!ReadWholeFile(target, atTarget) || atTarget != bytes))
            refuse("The picture " + first.path + " of " + Named(first.icon) + " would replace " + target +
                   ", a different picture of that name beside the net's pages. Rename one of the pictures.");
    }
    return refused;
}

CDravexIcon* WebFileLedger::PageNamedBy(const std::string& path, const CDravexIcon* except) const
{
    if (path.empty())
        return nullptr;
    for (const Icon& icon : m_Icons)
        if (icon.icon != except && !icon.page.empty() && NamesOneFile(icon.page, path))
            return icon.icon;
    return nullptr;
}
