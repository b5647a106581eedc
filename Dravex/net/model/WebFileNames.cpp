#include "WebFileNames.h"

#include "Cp1252.h"
#include "SafeBaseName.h"

#include <algorithm>
#include <optional>

namespace {

// The length of text in characters; a byte that starts none counts as one.
std::size_t CharactersIn(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        const std::size_t length = DecodeUtf8Char(text, at).length;
        at += length == 0 ? 1 : length;
    }
    return count;
}

// The first count characters of a UTF-8 text.
std::string FirstCharacters(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (; at < text.size() && count > 0; --count) {
        const std::size_t length = DecodeUtf8Char(text, at).length;
        at += length == 0 ? 1 : length;
    }
    return std::string(text.substr(0, at));
}

}  // namespace

LocalFileName LocalFileNameOf(std::string_view path)
{
    // A drive ("C:name.xml") is not part of the name.
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        path.remove_prefix(2);
    const std::string name = Utf8OrCp1252(MakeSafeBaseName(path));
    const std::size_t dot = name.rfind('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    LocalFileName local;
    if (base.empty())
        return local;
    const std::size_t baseChars = CharactersIn(base);
    const std::size_t extensionChars = CharactersIn(extension);
    if (baseChars + extensionChars <= kLoggerFileNameChars) {
        local.name = name;
        return local;
    }
    if (extensionChars >= kLoggerFileNameChars)
        return local;
    local.name = FirstCharacters(base, kLoggerFileNameChars - extensionChars) + extension;
    local.cut = true;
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
    return LoggerText::FromBytes(listed);
}

LoggerText LoggerPageFileName(const LoggerText& iconName)
{
    // A name kept from before its characters were refused is taken as a
    // file name is: its last part.
    return LoggerText::FromBytes(MakeSafeBaseName(iconName.Bytes()) + ".xml");
}

std::string LocalPageFileName(const LoggerText& iconName)
{
    return MakeSafeBaseName(LoggerPageFileName(iconName).ToUtf8());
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
