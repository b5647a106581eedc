/*
 * Turns paths and page names into the names a file has on this computer (UTF-8) and on the logger
 * (its code page), and decides when the logger would take two names for one file. File names go
 * through MakeLoggerFileName, cut or whole; page names go through MakeSafeBaseName and get ".xml".
 * Comparison is one chain: page file name, listed name, case-folded key. A change to
 * LoggerListedName or FoldedCp1252 therefore also changes which pages count as the same and which
 * page names are refused.
 */
#include "WebFileNames.h"

#include "Cp1252.h"
#include "FileFunctions.h"
#include "LoggerString.h"
#include "SafeBaseName.h"
#include "Utf8Fit.h"

#include <algorithm>
#include <limits>
#include <optional>

LocalFileName LocalFileNameOf(std::string_view path)
{
    LocalFileName local;
    const int made = MakeLoggerFileName(local.name, path, static_cast<int>(kLoggerFileNameChars) + 1, false);
    // A result of -1 leaves no usable name, while -2 still gives one, only shortened, so that name
    // is kept and flagged.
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
    // On failure name stays empty, and refused tells this case from a path that has no file name.
    if (std::optional<LoggerText> name = LoggerText::FromUtf8(local.name, &logger.refused))
        logger.name = std::move(*name);
    return logger;
}

std::string WholeLocalFileName(std::string_view path)
{
    std::string whole;
    if (MakeLoggerFileName(whole, path, std::numeric_limits<int>::max(), false) != 0)
        whole.clear();
    return whole;
}

std::optional<std::string> LoggerFileNameTooLong(std::string_view path)
{
    // Characters are counted, not bytes: "é" is one here though UTF-8 takes two. A path without a
    // file name counts 0 and passes.
    const std::size_t chars = Utf8CharCount(WholeLocalFileName(path));
    if (chars <= kLoggerFileNameChars)
        return std::nullopt;
    return "The logger keeps at most " + std::to_string(kLoggerFileNameChars) +
           " characters of a file name; this one holds " + std::to_string(chars) + ".";
}

LoggerText LoggerListedName(const LoggerText& fileName)
{
    const std::string& bytes = fileName.Bytes();
    const std::string name = bytes.substr(0, bytes.find('\0'));
    std::string listed = "/" + name.substr(0, kLoggerFileNameChars);
    // The dot is sought in the uncut name, so one past the 44th character still keeps ".xml" off.
    // "web" is listed as "/web.xml", "logo.png" as "/logo.png".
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
        // Each part is decoded alone, so an older file name in Windows-1252 does not make the
        // UTF-8 folders above it be misread.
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
    // A plain ASCII name has the same bytes in both encodings, so there is no second file to look
    // for.
    if (!older.ok || older.bytes == name)
        return {};
    return path.substr(0, start) + older.bytes;
}

namespace {

// A byte of the logger's code page in lower case: ASCII's letters and the
// code page's own (À to Þ but ×, Š, Œ, Ž, Ÿ).
char FoldedCp1252(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // 0xDF (ß) is already a small letter, and folding 0xD7 would turn × into ÷.
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
        return static_cast<char>(u + 0x20);
    if (u == 0x8A || u == 0x8C || u == 0x8E)
        return static_cast<char>(u + 0x10);
    if (u == 0x9F)
        return static_cast<char>(0xFF);
    return c;
}

}  // namespace

LoggerText WebPageNameOf(const LoggerText& typed)
{
    std::string name = MakeSafeBaseName(typed.Bytes());
    std::string lowered = name;
    // Folding replaces byte for byte, so a position found in lowered is valid in name: "Page.XML"
    // is cut at 4 to "Page".
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), FoldedCp1252);
    if (const std::size_t xml = lowered.find(".xml"); xml != std::string::npos)
        name.resize(xml);
    if (name.empty())
        return LoggerText::FromAscii("web");
    return LoggerText::FromLoggersOwnBytes(name).Left(kMaxPageNameChars);
}

std::optional<std::string> PageNameRefusal(const LoggerText& name)
{
    const std::string shown = FromLoggerText(name).toStdString();
    // The refused characters are all ASCII, so a code page byte can be compared with them by
    // value.
    const std::u16string_view refused(kRefusedPageNameChars);
    for (const char c : name.Bytes()) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || refused.find(static_cast<char16_t>(u)) != std::u16string_view::npos)
            return "The web page name " + shown + " cannot hold the character " +
                   NameCharacter(static_cast<char32_t>(u)).toStdString() +
                   ": the logger keeps the page under its name, and a web address asks for it by it.";
    }
    if (LocalFileNameOf(LoggerPageFileName(name).ToUtf8()).name.empty())
        return "The web page name " + shown + " gives no file name to keep the page under.";
    // The comparison ignores letter case, so "PageList" is refused too.
    if (SameLoggerPage(name, LoggerText::FromAscii(kPageListName)))
        return "The web page name " + shown + " is the name of the logger's list of its pages.";
    return std::nullopt;
}

std::string LoggerFileKey(const LoggerText& fileName)
{
    // Names that differ only past the 44th character get one key, as do "Logo.PNG" and "logo.png".
    std::string listed = LoggerListedName(fileName).Bytes();
    std::transform(listed.begin(), listed.end(), listed.begin(), FoldedCp1252);
    return listed;
}

bool SameLoggerFile(const LoggerText& a, const LoggerText& b)
{
    return LoggerFileKey(a) == LoggerFileKey(b);
}

bool SameLoggerPage(const LoggerText& a, const LoggerText& b)
{
    return SameLoggerFile(LoggerPageFileName(a), LoggerPageFileName(b));
}
