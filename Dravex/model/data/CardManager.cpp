#include "CardManager.h"

#include "CardFolders.h"
#include "CardManagerWorkerThread.h"

#include "plat/card/CardDrive.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr const char kCardTitle[] = "Compact Flash Card";
constexpr const char kDefaultDrive[] = "F:";

}  // namespace

CCardManager::CCardManager(bool startWorker) : m_Worker(std::make_unique<CCardManagerWorkerThread>())
{
    const std::string drive = ReadCardDriveLetter();
    const CardLogFolder log = ResolveCardLogFolder(drive.empty() ? kDefaultDrive : drive);
    m_LogFolder = log.path;
    m_LogFolderText = log.shown;
    m_LogFolderHint = log.hint;
    // A worker that cannot start leaves the manager without one.
    if (startWorker && !m_Worker->start())
        m_Worker.reset();
}

CCardManager::~CCardManager()
{
    m_Folders.clear();
    StopWorker();
}

void CCardManager::Notice(const char* text)
{
    if (m_Notice)
        m_Notice(text, kCardTitle);
}

std::string CCardManager::DriveLetter()
{
    const std::string drive = ReadCardDriveLetter();
    if (drive.empty())
        Notice("Drive not Specified");
    return drive;
}

bool CCardManager::IsDriveRemovable()
{
    const std::string drive = DriveLetter();
    if (drive.empty())
        return false;
    const std::string folder = plat::cardDriveFolder(drive, plat::CardDriveRoots::fromEnvironment());
    return !folder.empty() && plat::isRemovableFolder(folder, plat::CardDriveRoots::fromEnvironment());
}

bool CCardManager::IsCardInstalled()
{
    const std::string drive = DriveLetter();
    if (drive.empty())
        return false;
    const plat::CardDriveRoots roots = plat::CardDriveRoots::fromEnvironment();
    const std::string folder = plat::cardDriveFolder(drive, roots);
    if (!folder.empty() && plat::isMountedMedium(folder, roots))
        return true;
    Notice("Card not installed");
    return false;
}

int CCardManager::GetLogFolder()
{
    std::string drive = DriveLetter();
    const int result = drive.empty() ? 1 : 0;
    if (drive.empty())
        drive = kDefaultDrive;
    const CardLogFolder log = ResolveCardLogFolder(drive);
    m_LogFolder = log.path;
    m_LogFolderText = log.shown;
    m_LogFolderHint = log.hint;
    return result;
}

int CCardManager::CountLoggerFolders()
{
    return static_cast<int>(CardFolderNames(m_LogFolder).size());
}

int CCardManager::ListLoggerFolders()
{
    m_Folders.clear();
    GetLogFolder();
    for (const std::string& name : CardFolderNames(m_LogFolder))
        m_Folders.push_back(MakeCardFolderEntry(m_LogFolder, name));
    return 0;
}

int CCardManager::GetFolderEntry(int index, CCardFolderEntry& entry) const
{
    if (index < 0 || index >= GetFolderCount())
        return 1;
    entry = m_Folders[static_cast<std::size_t>(index)];
    return 0;
}

plat::ThreadId CCardManager::GetWorkerThreadId() const
{
    return m_Worker ? m_Worker->threadId() : 0;
}

int CCardManager::QueueDownload(CardDownloadRequest request, int erase)
{
    if (GetLogFolder() != 0 || m_LogFolder.empty() || !IsCardEntryName(request.sessionName) || !m_Worker)
        return 1;
    auto copy = std::make_unique<CardDownloadRequest>(std::move(request));
    const std::string folder = (std::filesystem::path(m_LogFolder) / copy->sessionName).string();
    copy->folderPath = folder;
    copy->dataSize = CardSessionDataSize(folder);
    m_Worker->postThreadMessage(WM_CARD_DOWNLOAD, erase ? 1 : 0, reinterpret_cast<plat::LPARAM>(copy.release()),
                                plat::deleteObject<CardDownloadRequest>);
    return 0;
}

int CCardManager::QueueDelete(int expected, const std::string& sessionName)
{
    GetLogFolder();
    if (!m_Worker)
        return 0;
    auto copy = std::make_unique<CardSessionName>();
    std::snprintf(copy->text, sizeof copy->text, "%s", sessionName.c_str());
    m_Worker->postThreadMessage(WM_CARD_DELETE, static_cast<plat::WPARAM>(static_cast<plat::LPARAM>(expected)),
                                reinterpret_cast<plat::LPARAM>(copy.release()), plat::deleteObject<CardSessionName>);
    return 0;
}

void CCardManager::CancelRun(CardRun run)
{
    if (m_Worker)
        m_Worker->CancelRun(run);
}

int CCardManager::StopWorker()
{
    if (!m_Worker)
        return 0;
    m_Worker->RequestStop();
    // The worker ends at its next check; the wait is only for a card that
    // hangs in a system call, and the thread is joined in any case.
    m_Worker->waitForExit(kStopWaitMs);
    m_Worker.reset();
    return 0;
}
