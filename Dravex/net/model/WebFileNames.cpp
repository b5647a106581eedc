#include "WebFileNames.h"

#include "Cp1252.h"
#include "FileFunctions.h"
#include "SafeBaseName.h"

#include <algorithm>
#include <optional>

LocalFileName LocalFileNameOf(std::string_view path)
{
    LocalFileName local;
    const int made = MakeLoggerFileName(local.name, path, static_cast<int>(kLoggerFileNameChars) + 1, false);
    if (made == -1)
        local.name.clear();
    local.cut = made == -2;
    return local;
}

LoggerFileName LoggerFileNameOf(std::string_view path)
{
    const LocalFileName local = LocalFileNameOf(path);
    LoggerFileName logger;
    logger.cut = local.cut;
    if (std::optional<LoggerText> name = LoggerText::FromUtf8(local.name, &logger.refused))
        logger.name = std::move(*name);
    return logger;
}

LoggerText LoggerListedName(const LoggerText& fileName)
{
    const std::string& bytes = fileName.Bytes();
    const std::string name = bytes.substr(0, bytes.find('\0'));
    std::string listed = "/" + name.substr(0, kLoggerFileNameChars);
    if (name.find('.') == std::string::npos)
        listed += ".xml";
    return LoggerText::FromLoggersOwnBytes(listed);
}

LoggerText LoggerPageFileName(const LoggerText& iconName)
{
    // A name kept from before its characters were refused is taken as a
    // file name is: its last part.
    return LoggerText::FromLoggersOwnBytes(MakeSafeBaseName(iconName.Bytes()) + ".xml");
}

std::string LocalPageFileName(const LoggerText& iconName)
{
    return LoggerPageFileName(iconName).ToUtf8();
}

std::string LocalPathFromRecord(std::string_view stored)
{
    std::string path;
    std::size_t start = 0;
    while (start <= stored.size()) {
        const std::size_t end = std::min(stored.find_first_of("/\\", start), stored.size());
        path += Utf8OrCp1252(stored.substr(start, end - start));
        if (end == stored.size())
            break;
        path += stored[end];
        start = end + 1;
    }
    return path;
}

std::string OlderPageFilePath(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view name = std::string_view(path).substr(start);
    if (!IsUtf8(name))
        return {};
    const Cp1252Encoding older = Utf8ToCp1252(name);
    if (!older.ok || older.bytes == name)
        return {};
    return path.substr(0, start) + older.bytes;
}
