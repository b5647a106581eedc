#include "NetDownloadDialog.h"

#include "LoggerReply.h"
#include "NetDoc.h"
#include "NetDownloadData.h"
#include "PageFileCopier.h"
#include "DravexIcon.h"
#include "WebFileNames.h"
#include "WebPageIcon.h"

#include "AppFolders.h"
#include "Cp1252.h"
#include "FileFunctions.h"
#include "FolderSettings.h"
#include "LoggerString.h"

#include "plat/Window.h"

#include <QSaveFile>

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <span>

namespace {

const QString kTitle = QStringLiteral("Net Download");

// Reply codes of the requests the download sends.
constexpr std::uint16_t kNetBlockReply = 32;
constexpr std::uint16_t kNetParametersReply = 34;
constexpr std::uint16_t kFileBlockReply = 105;

// Pages are read in pieces of this size.
constexpr std::size_t kPageReadChunk = 1000;

constexpr const char* kInvalidNetBlock = "Invalid response while processing net download\n\nUnable to continue.";
constexpr const char* kInvalidFileBlock = "Invalid response while downloading web files\n\nUnable to continue.";
constexpr const char* kNetRequestFailed = "Problem downloading Program Net from logger\n\nUnable to continue";
constexpr const char* kOpenFileFailed = "Error While Opening Download File:\n%s\n\nUnable to continue.";
constexpr const char* kRequestFileFailed = "Error While Requesting Download File:\n%s\n\nUnable to continue.";
constexpr const char* kWriteFileFailed = "Error While Writing Download File:\n%s\n\nUnable to continue.";
constexpr const char* kNetNotSaved = "Problem saving downloaded Program Net\n\nUnable to continue";
constexpr const char* kLoadPageFailed = "Error While Loading Web Page File:\n%s\n\nUnable to continue.";
constexpr const char* kCopying = "Copying Program Net Files to Working Folder";

// The whole text of a fetched page; empty when it cannot be read.
std::string ReadPage(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text;
    std::array<char, kPageReadChunk> chunk{};
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    return in.bad() ? std::string() : text;
}

// The logger's path of a file it lists under name.
LoggerText CustomPathOf(const LoggerText& name)
{
    return LoggerText::FromAscii("/custom") + LoggerListedName(name);
}

// The icons of the net that carry a web page.
std::vector<CDravexIcon*> WebIconsOf(CNetDoc& net)
{
    std::vector<CDravexIcon*> icons;
    for (const auto& object : net.GetObjects())
        if (auto* icon = dynamic_cast<CDravexIcon*>(object.get()); icon && icon->GetWebPage())
            icons.push_back(icon);
    return icons;
}

// The web icons whose pages the logger holds as their own: those whose
// record says a page was sent, each but one whose page the logger keeps as
// an earlier icon's (SameLoggerPage: an older program sent both). Those are
// named in shared, each with the icon whose page it is.
std::vector<CDravexIcon*> IconsWithOwnPage(CNetDoc& net, std::vector<std::pair<CDravexIcon*, CDravexIcon*>>* shared)
{
    std::vector<CDravexIcon*> own;
    for (CDravexIcon* icon : WebIconsOf(net)) {
        if (icon->GetName().empty() || !icon->GetWebPage()->RecordNamesPage())
            continue;
        const auto same = std::find_if(own.begin(), own.end(), [&](const CDravexIcon* other) {
            return SameLoggerPage(other->GetName(), icon->GetName());
        });
        if (same == own.end())
            own.push_back(icon);
        else if (shared)
            shared->emplace_back(icon, *same);
    }
    return own;
}

}  // namespace

CNetDownloadDialog::CNetDownloadDialog(CNetDoc* net, QWidget* parent)
    : CNetTransferDialog(kTitle, kHelpContext, parent), m_pNet(net)
{
    // Once the dialog runs: the question about the changed net stands in front of it.
    InitWhenRunning();
}

CNetDownloadDialog::~CNetDownloadDialog()
{
    DiscardFile();
}

void CNetDownloadDialog::done(int result)
{
    StopTimer();
    DiscardFile();
    StopAnimation();
    // Replies and steps still on their way are dropped by the message
    // layer: the dialog's window is gone.
    CommsWindow().destroyWindow();
    CCommsDialog::done(result);
}

void CNetDownloadDialog::OnInitDialog()
{
    if (!m_pNet || !m_pNet->saveModified()) {
        reject();
        return;
    }
    m_pNet->ClearNetCache({});
    StartBusy(kAnimationResource, QStringLiteral("Initializing Download Sequence - Please Wait..."));
    Post(WM_NEXT_STEP);
}

void CNetDownloadDialog::OnWindowMessage(plat::Message& m)
{
    if (IsEnded())
        return;
    if (m.message == WM_NEXT_STEP)
        OnNextStep();
    else if (m.message == plat::WM_TIMER && m.wParam == kPollTimer)
        OnTimer();
}

void CNetDownloadDialog::OnNextStep()
{
    switch (m_step) {
    case kStepQuery:
        StartQuery();
        break;
    case kStepReadNet:
        ShowStatus(QStringLiteral("Downloading Net"));
        m_nextOffset = 0;
        m_received = 0;
        if (CxNetGet(GetCommsWindow(), 0) != TS_COMM_OK) {
            ShowStatus(QString::fromLatin1(kNetRequestFailed));
            EndWithError();
        } else {
            m_step = kStepOpenNet;
        }
        break;
    case kStepOpenNet:
        if (!ProcessDownloadedNet()) {
            ShowStatus(QStringLiteral("Problem parsing Program Net\n\nUnable to continue"));
            EndWithError();
        }
        break;
    case kStepFinish:
        Finish();
        break;
    default:
        break;
    }
}

void CNetDownloadDialog::StartQuery()
{
    try {
        // Written beside "dlnet.bin" until the image is complete: a failed
        // transfer keeps the previous one.
        if (!CreateFile(GetStartFolder() + "/dlnet.bin")) {
            ShowStatus(QStringLiteral("Problem starting download\n\nUnable to continue"));
            EndWithError();
            return;
        }
        if (CxNetParm(GetCommsWindow()) != TS_COMM_OK) {
            ShowStatus(QStringLiteral("Problem querying logger about current Program Net\n\nUnable to continue"));
            EndWithError();
            return;
        }
        m_step = kStepReadNet;
    } catch (const std::exception&) {
        ShowStatus(QStringLiteral("Problem starting download\n\nUnable to continue"));
        EndWithError();
    }
}

void CNetDownloadDialog::OnCommsReply(const CReplyMessage& reply)
{
    if (IsEnded() || m_step == kStepError)
        return;
    switch (reply.m_MessageCode) {
    case kNetParametersReply:
        if (m_step == kStepReadNet)
            OnNetParametersReply(reply);
        break;
    case kNetBlockReply:
        if (m_step == kStepOpenNet && m_file)
            OnNetBlockReply(reply);
        break;
    case kFileBlockReply:
        if ((m_step == kStepFetchPages || m_step == kStepFetchImages) && m_busy && m_file)
            OnFileBlockReply(reply);
        break;
    default:
        break;
    }
}

void CNetDownloadDialog::OnNetParametersReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        ShowStatus(QStringLiteral("Error encountered while getting program net information\n\nUnable to continue."));
        EndWithError();
        return;
    }
    const std::optional<NetParameters> parameters = ReadNetParameters(ReplyPayload(reply));
    if (!parameters) {
        ShowStatus(QStringLiteral("Invalid response while processing status request\n\nUnable to continue."));
        EndWithError();
        return;
    }
    m_netSize = parameters->size;
    // A net of no bytes is no net either.
    if (parameters->status != NetParameters::kNetPresent || m_netSize == 0) {
        ShowStatus(QStringLiteral("Logger does not have a Program Net in memory"));
        EndWithError();
        return;
    }
    Post(WM_NEXT_STEP);
}

void CNetDownloadDialog::OnNetBlockReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        ShowStatus(QStringLiteral("Error encountered while downloading program net\n\nUnable to continue."));
        EndWithError();
        return;
    }
    const std::optional<TransferBlock> block = ReadTransferBlock(ReplyPayload(reply));
    const auto data = block ? JoinBlock(*block, m_received, m_netSize) : std::nullopt;
    // The image ends where the logger said it would, and nowhere else.
    if (!data || (block->nextOffset == 0 && m_received + data->size() != m_netSize)) {
        ShowStatus(QString::fromLatin1(kInvalidNetBlock));
        EndWithError();
        return;
    }
    if (m_file->write(reinterpret_cast<const char*>(data->data()), static_cast<qint64>(data->size())) !=
        static_cast<qint64>(data->size())) {
        ShowStatus(QString::fromLatin1(kNetNotSaved));
        EndWithError();
        return;
    }
    m_received += static_cast<std::uint32_t>(data->size());
    // In hundredths of the announced size, which is never 0 here.
    SetProgress(m_netSize != 0 ? static_cast<int>(m_received / (m_netSize / 100.0)) : 100);
    if (block->nextOffset == 0) {
        if (!CommitFile()) {
            ShowStatus(QString::fromLatin1(kNetNotSaved));
            EndWithError();
            return;
        }
        Post(WM_NEXT_STEP);
        return;
    }
    m_nextOffset = block->nextOffset;
    if (CxNetGet(GetCommsWindow(), m_nextOffset) != TS_COMM_OK) {
        ShowStatus(QString::fromLatin1(kNetRequestFailed));
        EndWithError();
    }
}

bool CNetDownloadDialog::ProcessDownloadedNet()
{
    if (!m_pNet)
        return false;
    // The net read back is the logger's as it runs: nothing to save until
    // the user changes it (its pages are kept beside it all the same).
    m_pNet->setModified(false);
    std::string path;
    if (!m_pNet->OpenNet(true, false, path))
        return false;
    // Opening polls the logger's module bus, handling events meanwhile:
    // the user may have closed the dialog.
    if (IsEnded())
        return true;

    m_pendingFiles.clear();
    // Only a page the net's record says was sent: an icon sent before it
    // was designed has none on the logger.
    for (CDravexIcon* icon : IconsWithOwnPage(*m_pNet, nullptr))
        m_pendingFiles.push_back({CustomPathOf(LoggerPageFileName(icon->GetName())),
                                  LocalPageFileName(icon->GetName()), LocalPageFileName(icon->GetName())});
    if (m_pendingFiles.empty()) {
        SetProgress(100);
        ShowStatus(QString::fromLatin1(kCopying));
        m_step = kStepFinish;
        Post(WM_NEXT_STEP);
        return true;
    }
    SetProgressRange(static_cast<int>(m_pendingFiles.size()));
    SetProgress(0);
    m_step = kStepFetchPages;
    ShowStatus(QStringLiteral("Downloading Files\n\nPlease Wait..."));
    m_timer = kPollTimer;
    CommsWindow().setTimer(kPollTimer, kPollMs);
    return true;
}

void CNetDownloadDialog::OnTimer()
{
    // While the link is down the download waits.
    const int link = CxGetCommsStatus();
    if (link != TS_LINK_SERIAL_OPEN && link != TS_LINK_NET_CONNECTED)
        return;
    if ((m_step == kStepFetchPages || m_step == kStepFetchImages) && !m_busy)
        FetchNextFile();
    else if (m_step == kStepScanPages)
        ScanPagesForImages();
}

void CNetDownloadDialog::FetchNextFile()
{
    if (m_pendingFiles.empty()) {
        m_busy = false;
        if (!m_downloadedPages.empty()) {
            if (m_step == kStepFetchPages) {
                m_step = kStepScanPages;
                return;
            }
            if (m_step == kStepFetchImages)
                m_downloadedPages.clear();
        }
        if (m_downloadedPages.empty()) {
            StopTimer();
            ShowStatus(QString::fromLatin1(kCopying));
            m_step = kStepFinish;
            Post(WM_NEXT_STEP);
        }
        return;
    }

    const PendingFile file = m_pendingFiles.front();
    m_pendingFiles.erase(m_pendingFiles.begin());
    m_currentName = file.localName;
    // Only a safe base name becomes a file of the cache.
    const std::string cache = GetNetCachePath();
    std::error_code ignored;
    if (!cache.empty())
        std::filesystem::create_directories(cache, ignored);
    m_busy = true;
    if (file.localName.empty() || cache.empty() || !CreateFile(cache + file.localName)) {
        FileError(kOpenFileFailed, file.shown);
        return;
    }
    // A name the logger cannot keep was never sent to it.
    if (file.path.empty()) {
        DiscardFile();
        FileError(kRequestFileFailed, file.shown);
        return;
    }
    m_nextOffset = 0;
    m_fileReceived = 0;
    m_currentFile = file.path;
    if (CxFullPathFileGet(GetCommsWindow(), 0, m_currentFile.Bytes().c_str()) != TS_COMM_OK)
        FileError(kRequestFileFailed, m_currentName);
}

void CNetDownloadDialog::OnFileBlockReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        ShowStatus(QStringLiteral("Error encountered while downloading web icon files\n\nUnable to continue."));
        EndWithError();
        return;
    }
    const std::optional<TransferBlock> block = ReadTransferBlock(ReplyPayload(reply));
    auto data = block ? JoinBlock(*block, m_fileReceived, kMaxWebFileBytes) : std::nullopt;
    if (!data) {
        ShowStatus(QString::fromLatin1(kInvalidFileBlock));
        EndWithError();
        return;
    }
    if (block->nextOffset == 0 && m_step == kStepFetchPages)
        data = WithoutTextPad(*data);
    // The next block is on its way while this one is written.
    if (block->nextOffset != 0) {
        m_nextOffset = block->nextOffset;
        if (CxFullPathFileGet(GetCommsWindow(), m_nextOffset, m_currentFile.Bytes().c_str()) != TS_COMM_OK) {
            FileError(kRequestFileFailed, m_currentName);
            return;
        }
    }
    if (m_file->write(reinterpret_cast<const char*>(data->data()), static_cast<qint64>(data->size())) !=
        static_cast<qint64>(data->size())) {
        FileError(kWriteFileFailed, m_currentName);
        return;
    }
    m_fileReceived += static_cast<std::uint32_t>(data->size());
    if (block->nextOffset != 0)
        return;
    const std::string path = m_file->fileName().toStdString();
    if (!CommitFile()) {
        FileError(kWriteFileFailed, m_currentName);
        return;
    }
    if (m_step == kStepFetchPages)
        m_downloadedPages.push_back(path);
    SetProgress(GetProgress() + 1);
    m_busy = false;
}

void CNetDownloadDialog::ScanPagesForImages()
{
    ShowStatus(QStringLiteral("Parsing XML Files for Images"));
    for (const std::string& page : m_downloadedPages) {
        // A picture is listed under its file name in the logger's code page,
        // as the compile sent it; one the logger cannot keep was never sent.
        for (const std::string& picture : FindPagePictures(ReadPage(page))) {
            const LoggerFileName logger = LoggerFileNameOf(picture);
            m_pendingFiles.push_back({logger.name.empty() ? LoggerText() : CustomPathOf(logger.name),
                                      LocalFileNameOf(picture).name, Utf8OrCp1252(picture)});
        }
    }
    ShowStatus(QStringLiteral("Downloading Web Icon Image Files\n\nPlease Wait"));
    SetProgressRange(static_cast<int>(m_pendingFiles.size()));
    SetProgress(0);
    m_busy = false;
    m_step = kStepFetchImages;
}

std::string CNetDownloadDialog::GetPageFolder() const
{
    // Beside the net read back, named after it (its global icon's name).
    return m_pNet ? m_pNet->GetWebPageFolder() : GetStartFolder() + "/dlnet/";
}

void CNetDownloadDialog::Finish()
{
    StopTimer();
    if (!m_pNet) {
        ShowStatus(QStringLiteral("Problem parsing Program Net\n\nUnable to continue"));
        EndWithError();
        return;
    }
    if (CFolderSettings* folders = m_pNet->GetServices().folders)
        folders->ClearWebCache();
    // The pages stay beside the net, where the icons read them and the next
    // upload finds them; the net cache is emptied whenever a net opens.
    const std::string folder = GetPageFolder();
    std::vector<std::string> notCopied;
    CPageFileCopier().CopyFolder(GetNetCachePath(), folder, &notCopied);
    if (!notCopied.empty()) {
        FileError(kWriteFileFailed, folder + notCopied.front());
        return;
    }

    std::vector<std::pair<CDravexIcon*, CDravexIcon*>> shared;
    const std::vector<CDravexIcon*> own = IconsWithOwnPage(*m_pNet, &shared);
    for (CDravexIcon* icon : WebIconsOf(*m_pNet)) {
        IWebPageIcon* web = icon->GetWebPage();
        const std::string page = LocalPageFileName(icon->GetName());
        // No page was sent for it, or none the logger holds as its own: it
        // comes back undesigned.
        if (std::find(own.begin(), own.end(), icon) == own.end()) {
            web->ClearPageFileName();
            web->SetPagePath({});
            continue;
        }
        web->SetPageFileName(folder + page);
        if (web->LoadPageFile(folder + page) != IWebPageIcon::PageFileRead::Read) {
            FileError(kLoadPageFailed, folder + page);
            return;
        }
        const std::string background = LocalFileNameOf(FindPageBackground(web->GetPageText())).name;
        web->SetPagePath(background.empty() ? std::string() : folder + background);
    }

    m_step = kStepDone;
    if (shared.empty()) {
        ShowDone(QStringLiteral("Program Net Downloaded Successfully\n\nClick Done to Close Dialog"));
        return;
    }
    // The net came; a page the logger keeps for two icons is not told as
    // two, nor given to both.
    QString told = QStringLiteral("Program Net Downloaded\n\n");
    for (const auto& [icon, owner] : shared)
        told += QStringLiteral("The logger keeps one page for the web icons %1 and %2, whatever their letter case: "
                               "it is given to %2, and %1 comes back without a page. Rename one of them.\n\n")
                    .arg(FromLoggerText(icon->GetName()), FromLoggerText(owner->GetName()));
    ShowDone(told + QStringLiteral("Click Done to Close Dialog"));
}

void CNetDownloadDialog::OnCommsTimeout(std::uint16_t, std::uint16_t)
{
    if (IsEnded() || m_step == kStepError)
        return;
    ShowStatus(QStringLiteral("A Communication Timeout Occurred"));
    EndWithError();
}

void CNetDownloadDialog::FileError(const char* text, const std::string& name)
{
    ShowStatus(QString::fromLatin1(text).replace(QStringLiteral("%s"), QString::fromStdString(name)));
    EndWithError();
}

void CNetDownloadDialog::EndWithError()
{
    m_step = kStepError;
    StopTimer();
    m_busy = false;
    DiscardFile();
    ShowFailed();
}

bool CNetDownloadDialog::CreateFile(const std::string& path)
{
    DiscardFile();
    m_file = std::make_unique<QSaveFile>(QString::fromStdString(path));
    if (m_file->open(QIODevice::WriteOnly))
        return true;
    m_file.reset();
    return false;
}

bool CNetDownloadDialog::CommitFile()
{
    const bool committed = m_file && m_file->commit();
    m_file.reset();
    return committed;
}

void CNetDownloadDialog::DiscardFile()
{
    if (!m_file)
        return;
    // Without a commit the temporary file is removed and the old one kept.
    m_file->cancelWriting();
    m_file.reset();
}

void CNetDownloadDialog::StopTimer()
{
    if (m_timer != 0)
        CommsWindow().killTimer(m_timer);
    m_timer = 0;
}

