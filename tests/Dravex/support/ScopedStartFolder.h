#pragma once
// A private start folder and temporary folder for a test that has another
// fixture base: made in SetUp, in force through the environment, removed
// with everything in it at the end.

#include <cstdlib>
#include <filesystem>
#include <string>

class ScopedStartFolder {
public:
    explicit ScopedStartFolder(const std::string& prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()))
            m_Root = pattern;
        setenv("DRAVEX_START_DIR", Start().c_str(), 1);
        setenv("DRAVEX_TEMP_DIR", (m_Root + "/tmp").c_str(), 1);
        std::filesystem::create_directories(Start());
    }
    ~ScopedStartFolder()
    {
        unsetenv("DRAVEX_START_DIR");
        unsetenv("DRAVEX_TEMP_DIR");
        std::error_code ec;
        if (!m_Root.empty())
            std::filesystem::remove_all(m_Root, ec);
    }
    ScopedStartFolder(const ScopedStartFolder&) = delete;
    ScopedStartFolder& operator=(const ScopedStartFolder&) = delete;

    bool Made() const { return !m_Root.empty(); }
    // The folder that holds both, for a test's own files.
    const std::string& Root() const { return m_Root; }
    std::string Start() const { return m_Root + "/start"; }

private:
    std::string m_Root;
};
