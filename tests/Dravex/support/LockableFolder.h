#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

// A folder of the test's that no one may write in while it is locked (by
// its mode: the test's thread is held to it with ScopedUnprivileged); its
// mode is put back afterwards, so that it can be removed.
class LockableFolder {
public:
    explicit LockableFolder(std::filesystem::path path) : m_path(std::move(path))
    {
        std::filesystem::create_directories(m_path);
    }
    ~LockableFolder() { Unlock(); }
    LockableFolder(const LockableFolder&) = delete;
    LockableFolder& operator=(const LockableFolder&) = delete;

    void Lock() { EXPECT_EQ(::chmod(m_path.c_str(), 0555), 0); }
    void Unlock() { ::chmod(m_path.c_str(), 0755); }
    std::string str() const { return m_path.string(); }
    std::string In(const std::string& name) const { return (m_path / name).string(); }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(m_path))
            files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    }

private:
    std::filesystem::path m_path;
};
