#pragma once
// The folders where the user last picked each kind of file, kept per user
// in the registry key Software\Brackwen\Dravex, and the two temporary cache
// folders of the live-trending and web-page documents.

#include <ctime>
#include <string>
#include <string_view>

class CFolderSettings {
public:
    // Called when the temporary folder cannot be found; the program shows
    // the message and ends (exit code -1). The default writes the message
    // to the standard error and ends the process.
    using FatalHandler = void (*)(const char* message);
    static void SetFatalHandler(FatalHandler handler);

    CFolderSettings() = default;

    // Sets the defaults from the start folder, reads the registry, makes the
    // cache folders and empties them.
    void Load(const std::string& startFolder);

    // The folder last used for the kind of file, followed by the file name
    // (and extension) of name: a dialog pattern such as "*.nt2" or a path.
    // A name without a base name gives the folder alone.
    // Firmware: the folder of the last firmware chosen while it is there,
    // else the user's documents folder; never the start folder, whose own
    // .bin files ("dir.bin", "net.bin") are no firmware.
    std::string GetReflashPath(std::string_view name);
    std::string GetModbusPath(std::string_view name);
    std::string GetNetPath(std::string_view name);
    std::string GetWebViewPath(std::string_view name);
    std::string GetDownloadPath(std::string_view name);
    std::string GetDiagnosticLogPath(std::string_view name);

    // Each stores a chosen full path and writes it to the registry.
    void SetReflashFolder(const std::string& path);
    void SetModbusFolder(const std::string& path);
    void SetNetFolder(const std::string& path);
    void SetWebViewFolder(const std::string& path);
    void SetDownloadFolder(const std::string& path);
    void SetDiagnosticLogFolder(const std::string& path);

    std::string GetInstallationFolder() const { return m_installationFolder; }
    // Each ends with '/'.
    std::string GetTrendCachePath() const { return m_trendCachePath; }
    std::string GetWebCachePath() const { return m_webCachePath; }

    // Empty a cache folder; true when the old folder could be deleted.
    bool ClearTrendCache();
    bool ClearWebCache();

private:
    std::string GetPath(std::string& member, std::string_view name);
    void SetFolder(std::string& member, const char* valueName, const std::string& path);
    bool ClearCache(const std::string& cachePath);

    std::string m_webCachePath;
    std::string m_trendCachePath;
    std::string m_installationFolder;
    std::string m_startFolder;
    std::string m_downloadPath;
    std::string m_webViewPath;
    std::string m_netPath;
    std::string m_reflashPath;
    std::string m_modbusPath;
    std::string m_diagnosticLogPath;
};

// Where a firmware file dialog starts, followed by name: GetReflashPath of
// folders, or without them the documents folder. Never the current folder:
// that is the start folder, whose own .bin files are no firmware.
std::string FirmwareFilePath(CFolderSettings* folders, std::string_view name);

// The UTC date of t as "MM/DD/YYYY" and its time as "HH:MM:SS"; a negative
// t is taken as 0x7FFFFFFF.
void FormatDateAndTime(std::string& date, std::string& time, std::time_t t);
