#pragma once
// Shared by the dialog tests: a private temporary folder, a fixed time zone
// for the log's time stamps and a COM port map of plain files.

#include "TimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace dialogtest {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir()
    {
        std::string tmpl = (fs::temp_directory_path() / "dialogs-XXXXXX").string();
        if (mkdtemp(tmpl.data()))
            m_path = tmpl;
        EXPECT_FALSE(m_path.empty());
    }
    ~TempDir() { Remove(); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return m_path; }
    // Before the object ends: what it made is gone.
    void Remove()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

using TimeZone = testsupport::TimeZone;

// Points the COM port map at dir: each listed COMn is present as a plain
// file, and no real device is looked at. Answers the files by number order.
inline std::vector<fs::path> useComPorts(const fs::path& dir, const std::vector<unsigned>& numbers)
{
    fs::create_directories(dir / "dev");
    fs::create_directories(dir / "sys");
    std::vector<fs::path> devices;
    std::ofstream map(dir / "ports.conf");
    for (unsigned n : numbers) {
        const fs::path device = dir / ("port" + std::to_string(n));
        std::ofstream(device).put('\0');
        map << "COM" << n << "=" << device.string() << "\n";
        devices.push_back(device);
    }
    setenv("BRACKWEN_SERIAL_PORT_MAP", (dir / "ports.conf").c_str(), 1);
    setenv("BRACKWEN_DEV_ROOT", (dir / "dev").c_str(), 1);
    setenv("BRACKWEN_SYSFS_ROOT", (dir / "sys").c_str(), 1);
    return devices;
}

}  // namespace dialogtest
