/*
 * Gives each test its own temporary tree: SetUp makes the folder and points BRACKWEN_PROFILE_DIR
 * at a config folder below it, which does not exist until something, such as writeBytes, creates
 * it. TearDown unsets the variable and deletes the tree.
 */
#pragma once
// A fresh folder per test, made the settings folder of bare file names.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class ProfileTestFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "profile-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        setenv("BRACKWEN_PROFILE_DIR", (m_folder + "/config").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("BRACKWEN_PROFILE_DIR");
        std::error_code ec;
        // Restores the owner's rights on the top folder in case a test removed them, as remove_all
        // could not empty it otherwise; ec keeps a failure from throwing.
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_folder, ec);
    }

    std::string configFolder() const { return m_folder + "/config"; }
    std::string iniPath() const { return configFolder() + "/BKW.ini"; }

    static void writeBytes(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string readBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string m_folder;
};
