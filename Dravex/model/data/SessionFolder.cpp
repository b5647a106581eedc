#include "SessionFolder.h"

#include "SessionTimeCode.h"

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

bool joinSessionPath(char* path, std::size_t capacity, const char* folder, const char* name)
{
    const std::size_t folderLength = std::strlen(folder);
    const std::size_t nameLength = std::strlen(name);
    if (folderLength + 1 + nameLength + 1 > capacity)
        return false;
    std::memcpy(path, folder, folderLength);
    path[folderLength] = '/';
    std::memcpy(path + folderLength + 1, name, nameLength + 1);
    return true;
}

bool findSessionFile(const char* folder, const char* name, char* path, std::size_t capacity)
{
    struct stat info;
    if (joinSessionPath(path, capacity, folder, name) && stat(path, &info) == 0 && S_ISREG(info.st_mode))
        return true;
    DIR* dir = opendir(folder);
    if (!dir)
        return false;
    bool found = false;
    const std::size_t nameLength = std::strlen(name);
    while (const dirent* entry = readdir(dir)) {
        if (std::strlen(entry->d_name) == nameLength && compareNoCase(entry->d_name, name, nameLength) == 0) {
            found = joinSessionPath(path, capacity, folder, entry->d_name);
            break;
        }
    }
    closedir(dir);
    return found;
}

bool findSessionFile(const char* folder, const char* name, std::string& path)
{
    char buffer[4096];
    if (!findSessionFile(folder, name, buffer, sizeof buffer)) {
        path = std::string(folder) + "/" + name;
        return false;
    }
    path = buffer;
    return true;
}

bool findNextDataFile(const char* folder, const char* previous, char name[13])
{
    DIR* dir = opendir(folder);
    if (!dir)
        return false;
    bool found = false;
    const bool any = !previous || previous[0] == '\0';
    while (const dirent* entry = readdir(dir)) {
        const char* candidate = entry->d_name;
        if (std::strlen(candidate) != kDataFileNameLength || compareNoCase(candidate + kTimeCodeLength, ".TSD", 4) != 0)
            continue;
        if (!any && compareNoCase(candidate, previous, kTimeCodeLength) <= 0)
            continue;
        if (found && compareNoCase(candidate, name, kDataFileNameLength) >= 0)
            continue;
        std::memcpy(name, candidate, kDataFileNameLength + 1);
        found = true;
    }
    closedir(dir);
    return found;
}
