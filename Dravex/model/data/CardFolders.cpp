#include "CardFolders.h"

#include "SessionRecords.h"
#include "SessionTimeCode.h"

#include "AppSettings.h"
#include "FileFunctions.h"

#include "plat/PrivateProfile.h"
#include "plat/card/CardDrive.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool HasExtension(const std::string& name, const char* extension)
{
    const std::size_t length = std::strlen(extension);
    return name.size() > length && compareNoCase(name.c_str() + name.size() - length, extension, length) == 0;
}

// The names of the folder's regular files with the extension, in name order.
std::vector<std::string> FilesWithExtension(const std::string& folder, const char* extension)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (HasExtension(name, extension) && it->is_regular_file(typeError))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::string ReadCardDriveLetter()
{
    char drive[4] = {};
    plat::GetPrivateProfileString("CFCard", "DriveLetter", "F:", drive, sizeof drive, kDravexSettingsFile);
    return drive;
}

CardLogFolder ResolveCardLogFolder(const std::string& drive)
{
    CardLogFolder log;
    const plat::CardDriveRoots roots = plat::CardDriveRoots::fromEnvironment();
    const std::string media = roots.media.empty() ? std::string("/media/<user>") : roots.media.front();
    log.hint = "A card folder is set for " + drive + " in " + roots.mapFile + ", as " + drive + "=" + media + "/CARD";
    const std::string folder = plat::cardDriveFolder(drive, roots);
    if (folder.empty()) {
        // No Windows drive to name: the folders where the one card was looked for.
        log.shown = "Log on a card under ";
        for (std::size_t i = 0; i < roots.media.size(); ++i)
            log.shown += (i == 0 ? "" : " or ") + roots.media[i];
        if (roots.media.empty())
            log.shown += "the media folders";
        return log;
    }
    std::string name = "Log";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (entry.size() == 3 && compareNoCase(entry.c_str(), "Log", 3) == 0) {
            name = entry;
            break;
        }
    }
    log.path = (fs::path(folder) / name).string();
    log.shown = log.path;
    return log;
}

bool IsCardEntryName(const std::string& name)
{
    return !name.empty() && name.size() < CCardFolderEntry::kNameCapacity && MakeSafeBaseName(name) == name;
}

std::vector<std::string> CardFolderNames(const std::string& logFolder)
{
    std::vector<std::string> names;
    if (logFolder.empty())
        return names;
    std::error_code ec;
    for (fs::directory_iterator it(logFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsCardEntryName(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

CCardFolderEntry MakeCardFolderEntry(const std::string& logFolder, const std::string& name)
{
    CCardFolderEntry entry;
    const std::string folder = (fs::path(logFolder) / name).string();
    std::strncpy(entry.m_Name, name.c_str(), CCardFolderEntry::kNameCapacity - 1);
    entry.m_SessionId = static_cast<std::uint32_t>(static_cast<std::int32_t>(getSessionID(folder.c_str())));
    entry.m_StartTime = static_cast<std::uint32_t>(fileCodeToTime(name));
    const std::vector<std::string> events = FilesWithExtension(folder, ".TSE");
    entry.m_StopTime = events.empty() ? 0 : static_cast<std::uint32_t>(fileCodeToTime(events.front()));
    entry.m_DataSize = CardSessionDataSize(folder);
    return entry;
}

std::uint32_t CardSessionDataSize(const std::string& sessionFolder)
{
    std::uint64_t size = 0;
    for (const std::string& name : FilesWithExtension(sessionFolder, ".TSD")) {
        std::error_code ec;
        const std::uintmax_t bytes = fs::file_size(fs::path(sessionFolder) / name, ec);
        if (!ec)
            size += bytes;
    }
    // The entry holds 32 bits; a card of FAT32 holds no larger file anyway.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFFu));
}

int CardPercent(double done, double total)
{
    if (total <= 0)
        return 100;
    const double percent = done / total * 100.0;
    return percent <= 0 ? 0 : percent >= 100 ? 100 : static_cast<int>(percent);
}
