#include "NetDoc.h"
#include "UnsavedPageFolders.h"

#include "DravexIcon.h"
#include "WebFileLedger.h"
#include "WebFileNames.h"
#include "WebPageDesign.h"
#include "WebPageIcon.h"

#include "ControlLibrary.h"
#include "FileFunctions.h"

#include <filesystem>
#include <optional>

void CNetDoc::ShowPageInDesign(IWebPageDesign& design, CDravexIcon& icon)
{
    IWebPageIcon& web = *icon.GetWebPage();
    design.SetIconUnderEdit(&icon);
    design.ClearDesignPage();
    if (!web.GetPageText().empty()) {
        // Its pictures lie beside its file.
        design.SetDesignPageFolder(web.GetPageFileName());
        design.LoadDesignPage(web.GetPageText());
    }
    web.CollectImages(design.GetPageLibrary(), design.GetPageWindow());
}

void CNetDoc::TakePicturesOfPageUnderEdit()
{
    IWebPageDesign* design = m_Services.webPageDesign ? m_Services.webPageDesign() : nullptr;
    CDravexIcon* icon = design ? design->GetIconUnderEdit() : nullptr;
    IWebPageIcon* web = icon && icon->GetNet() == this ? icon->GetWebPage() : nullptr;
    if (!web || web->GetPageText().empty())
        return;
    web->CollectImages(design->GetPageLibrary(), design->GetPageWindow());
    // Its background too, where the user changed the page: the page names
    // it by its file name alone, which beside the net could be another
    // picture of that name. A page the net showed or saved keeps the
    // icon's, which may be none where the page names one it does not hold.
    if (design->IsDesignPageChanged())
        web->SetPagePath(design->GetPageBackground());
}

int CNetDoc::AttachDownloadedPage(const std::string& fileName)
{
    const std::string shortName = LocalFileNameOf(fileName).name;
    if (shortName.empty())
        return 0;
    // The page is the icon's the logger keeps it for: its letter case is
    // the logger's code page's.
    const std::optional<LoggerText> fetched = LoggerText::FromUtf8(shortName);
    if (!fetched)
        return 0;
    const std::string cache = GetNetCachePath();
    CDravexIcon* icon = nullptr;
    for (const auto& object : GetObjects()) {
        auto* candidate = dynamic_cast<CDravexIcon*>(object.get());
        if (candidate && candidate->GetWebPage() &&
            SameLoggerFile(LoggerPageFileName(candidate->GetName()), *fetched)) {
            icon = candidate;
            break;
        }
    }
    if (!icon)
        return 0;
    IWebPageIcon& web = *icon->GetWebPage();
    const std::string formerText = web.GetPageText();
    const std::string formerFile = web.GetPageFileName();
    const int formerOpen = web.IsPageOpen();
    web.SetPageFileName(cache + shortName);
    const IWebPageIcon::PageFileRead read = web.LoadPageFile(cache + shortName);
    web.SetPageOpen(0);

    IWebPageDesign* design = m_Services.webPageDesign ? m_Services.webPageDesign() : nullptr;
    if (!design)
        return 0;
    // The page's controls keep the names and units of the net's probe points.
    design->ShowProbePointsOf(*this);
    // A page the icon refused was told by name; one that could not be read
    // the design window refuses, and tells.
    if (read == IWebPageIcon::PageFileRead::Refused || !design->LoadFetchedPage(*icon, web.GetPageText())) {
        // A page that fails its checks leaves the icon's page as it was.
        web.SetPageText(formerText);
        if (formerFile.empty())
            web.ClearPageFileName();
        else
            web.SetPageFileName(formerFile);
        web.SetPageOpen(formerOpen);
        return 0;
    }
    CControlLibrary* library = design->GetPageLibrary();
    const std::intptr_t window = design->GetPageWindow();
    web.CollectImages(library, window);

    bool requested = false;
    for (int i = 0; i < web.GetImageCount(); ++i) {
        std::string path;
        std::string shortName;
        web.GetImage(i, path, shortName);
        // Asked for whole, as the page names it and the logger keeps it.
        const std::string pictureName = LocalFileNameOf(path).name;
        if (pictureName.empty())
            continue;
        requested = design->RequestCustomFile(pictureName) || requested;
        const std::string cached = cache + pictureName;
        web.SetImage(i, cached);
        if (library)
            library->SetOriginalFileLocation(window, web.GetImageControlIndex(i), cached);
    }
    if (const std::string backgroundName = LocalFileNameOf(web.GetPagePath()).name; !backgroundName.empty()) {
        requested = design->RequestCustomFile(backgroundName) || requested;
        web.SetPagePath(cache + backgroundName);
        design->SetPageBackground(cache + backgroundName);
    }
    web.SetPageText(design->GetPageXml());
    return requested ? 1 : 0;
}

std::string CNetDoc::PageFolderOfNet(const std::string& netPath)
{
    return GetFolderOfPath(netPath) + std::filesystem::path(netPath).stem().string() + "/";
}

bool CNetDoc::IsInOwnPageFolder(const std::string& path) const
{
    namespace fs = std::filesystem;
    const std::string own = GetWebPageFolder();
    const std::string folder = GetFolderOfPath(path);
    if (own.empty() || folder.empty())
        return false;
    std::error_code ec;
    return fs::path(own).lexically_normal() == fs::path(folder).lexically_normal() ||
           fs::equivalent(own, folder, ec);
}

std::string CNetDoc::GetWebPageFolder() const
{
    const std::string path = pathName().toStdString();
    if (path.find('/') != std::string::npos)
        return PageFolderOfNet(path);
    // No file yet: a name such as "ProgramNet" is every new net's, and
    // the web cache is emptied under it; a folder of its own instead.
    if (m_UnsavedPageFolder.empty()) {
        m_UnsavedPageFolder = MakeUnsavedPageFolder();
        if (!m_UnsavedPageFolder.empty())
            m_UnsavedPageFolders.push_back(m_UnsavedPageFolder);
    }
    return m_UnsavedPageFolder;
}

CDravexIcon* CNetDoc::WebIconWithPageFile(const std::string& path, const CDravexIcon* except) const
{
    return WebFileLedger::OfNet(*this).PageNamedBy(path, except);
}

std::string CNetDoc::NewPageFileOf(CDravexIcon& icon) const
{
    return WebFileLedger::OfNet(*this, GetWebPageFolder()).NewPageFile(icon);
}

CDravexIcon* CNetDoc::WebIconWithSamePage(const LoggerText& name, const CDravexIcon* except) const
{
    for (const auto& object : GetObjects()) {
        auto* icon = dynamic_cast<CDravexIcon*>(object.get());
        if (icon && icon != except && icon->GetWebPage() && SameLoggerPage(icon->GetName(), name))
            return icon;
    }
    return nullptr;
}

std::string CNetDoc::PagesKeptNamedOnly() const
{
    std::string lines;
    for (const auto& object : GetObjects()) {
        auto* icon = dynamic_cast<CDravexIcon*>(object.get());
        const IWebPageIcon* web = icon ? icon->GetWebPage() : nullptr;
        if (web && !web->KeptPageFile().empty())
            lines += "\n" + icon->GetName().ToUtf8() + ": " + web->KeptPageFile();
    }
    return lines;
}
