#include "FolderSettings.h"
#include "AppSettings.h"

#include "AppFolders.h"
#include "FileFunctions.h"
#include "RegistryKey.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kNoTempFolder = "Unable to locate the Windows temporary folder\n\nApplication cannot continue...";

void defaultFatal(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    std::exit(-1);
}

CFolderSettings::FatalHandler g_fatal = &defaultFatal;

// The temporary folder; without one the program cannot go on.
std::string requireTempFolder()
{
    std::string temp;
    if (!GetTempFolder(temp)) {
        g_fatal(kNoTempFolder);
        std::exit(-1);  // a handler must not return
    }
    return temp;
}

}  // namespace

void CFolderSettings::SetFatalHandler(FatalHandler handler)
{
    g_fatal = handler ? handler : &defaultFatal;
}

void CFolderSettings::Load(const std::string& startFolder)
{
    m_startFolder = startFolder;
    const std::string pattern = startFolder + "/*.*";
    for (std::string* member : {&m_downloadPath, &m_webViewPath, &m_netPath, &m_modbusPath, &m_diagnosticLogPath})
        *member = pattern;
    m_reflashPath = GetDocumentsFolder() + "/*.*";

    CRegistryKey key(CRegistryKey::kCreate);
    if (key.Open(kDravexSettingsKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE)) {
        const std::pair<const char*, std::string*> values[] = {
            {"ReflashFileFolder", &m_reflashPath},         {"NetFileFolder", &m_netPath},
            {"WebViewFileFolder", &m_webViewPath},         {"DownloadFileFolder", &m_downloadPath},
            {"InstallationFolder", &m_installationFolder}, {"DiagnosticLogFileFolder", &m_diagnosticLogPath},
            {"ModbusFileFolder", &m_modbusPath},
        };
        for (const auto& [name, member] : values)
            if (key[name].Exists())
                *member = key[name].GetString();
        key.Close();
    }

    const std::string temp = requireTempFolder();
    for (const char* folder : {"BKW", "BKW/RTT", "BKW/RTT/FileCache", "BKW/Web", "BKW/Web/FileCache"})
        CreateInheritableDirectory(temp + folder);
    m_trendCachePath = temp + "BKW/RTT/FileCache/";
    m_webCachePath = temp + "BKW/Web/FileCache/";
    ClearTrendCache();
    ClearWebCache();
}

std::string CFolderSettings::GetPath(std::string& member, std::string_view name)
{
    std::string fileName;
    if (MakeLoggerFileName(fileName, name, 260, false) == -1)
        fileName.clear();
    member = GetFolderOfPath(member) + fileName;
    return member;
}

std::string CFolderSettings::GetReflashPath(std::string_view name)
{
    // A folder that is gone would leave the dialog in the current folder,
    // which is the start folder.
    const std::string folder = GetFolderOfPath(m_reflashPath);
    std::error_code error;
    const bool usable = !folder.empty() && std::filesystem::is_directory(folder, error) &&
                        (m_startFolder.empty() || !std::filesystem::equivalent(folder, m_startFolder, error));
    if (!usable)
        m_reflashPath = GetDocumentsFolder() + "/*.*";
    return GetPath(m_reflashPath, name);
}

std::string FirmwareFilePath(CFolderSettings* folders, std::string_view name)
{
    return folders ? folders->GetReflashPath(name) : GetDocumentsFolder() + '/' + std::string(name);
}

std::string CFolderSettings::GetModbusPath(std::string_view name)
{
    return GetPath(m_modbusPath, name);
}

std::string CFolderSettings::GetNetPath(std::string_view name)
{
    return GetPath(m_netPath, name);
}

std::string CFolderSettings::GetWebViewPath(std::string_view name)
{
    return GetPath(m_webViewPath, name);
}

std::string CFolderSettings::GetDownloadPath(std::string_view name)
{
    return GetPath(m_downloadPath, name);
}

std::string CFolderSettings::GetDiagnosticLogPath(std::string_view name)
{
    return GetPath(m_diagnosticLogPath, name);
}

void CFolderSettings::SetFolder(std::string& member, const char* valueName, const std::string& path)
{
    member = path;
    CRegistryKey key(CRegistryKey::kCreate);
    // A path within the settings' bound; the folder is kept for this run
    // whether or not the file takes it.
    if (key.Open(kDravexSettingsKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE))
        (void)key[valueName].SetString(path);
}

void CFolderSettings::SetReflashFolder(const std::string& path)
{
    SetFolder(m_reflashPath, "ReflashFileFolder", path);
}

void CFolderSettings::SetModbusFolder(const std::string& path)
{
    SetFolder(m_modbusPath, "ModbusFileFolder", path);
}

void CFolderSettings::SetNetFolder(const std::string& path)
{
    SetFolder(m_netPath, "NetFileFolder", path);
}

void CFolderSettings::SetWebViewFolder(const std::string& path)
{
    SetFolder(m_webViewPath, "WebViewFileFolder", path);
}

void CFolderSettings::SetDownloadFolder(const std::string& path)
{
    SetFolder(m_downloadPath, "DownloadFileFolder", path);
}

void CFolderSettings::SetDiagnosticLogFolder(const std::string& path)
{
    SetFolder(m_diagnosticLogPath, "DiagnosticLogFileFolder", path);
}

bool CFolderSettings::ClearCache(const std::string& cachePath)
{
    requireTempFolder();
    const bool deleted = DeleteTempFolder(cachePath);
    CreateInheritableDirectory(cachePath);
    return deleted;
}

bool CFolderSettings::ClearTrendCache()
{
    return ClearCache(m_trendCachePath);
}

bool CFolderSettings::ClearWebCache()
{
    return ClearCache(m_webCachePath);
}

void FormatDateAndTime(std::string& date, std::string& time, std::time_t t)
{
    if (t < 0)
        t = 0x7FFFFFFF;
    std::tm tm {};
    gmtime_r(&t, &tm);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
    date = text;
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    time = text;
}
