#pragma once
// Every test runs with its own start folder, temporary folder, settings
// folder and registry files below one fresh folder.

#include <gtest/gtest.h>

#include <QSettings>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class ShellTestFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "shell-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        setenv("DRAVEX_START_DIR", (m_root + "/start").c_str(), 1);
        setenv("DRAVEX_TEMP_DIR", (m_root + "/tmp").c_str(), 1);
        setenv("BRACKWEN_PROFILE_DIR", (m_root + "/config").c_str(), 1);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(m_root + "/registry"));
    }
    void TearDown() override
    {
        unsetenv("DRAVEX_START_DIR");
        unsetenv("DRAVEX_TEMP_DIR");
        unsetenv("BRACKWEN_PROFILE_DIR");
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    // The temporary folder as the program names it, with its trailing '/'.
    std::string temp() const { return m_root + "/tmp/"; }

    static void touch(const std::string& path, const std::string& text = "x")
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }
    static bool isEmptyFolder(const std::string& path)
    {
        return std::filesystem::is_directory(path) && std::filesystem::is_empty(path);
    }

    std::string m_root;
};
