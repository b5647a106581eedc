#include "BoundedFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class BoundedFileTest : public ::testing::Test {
protected:
    BoundedFileTest()
    {
        std::string pattern = (fs::temp_directory_path() / "bounded-file-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
    }
    ~BoundedFileTest() override
    {
        std::error_code ec;
        fs::remove_all(m_Folder, ec);
    }
    std::string Write(const char* name, const std::string& bytes) const
    {
        const fs::path path = m_Folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    fs::path m_Folder;
};

// Only a regular file is read, up to the bound, whatever its size said when
// it was looked at; a folder, a pipe (named or through a link) and a device
// are no file to read, and nothing waits for a pipe's writer or reads a
// device without end.
TEST_F(BoundedFileTest, OnlyARegularFileIsReadAndNoFurtherThanTheBound)
{
    using Outcome = BoundedFileRead::Outcome;
    const std::string pipe = (m_Folder / "pipe").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink(pipe, m_Folder / "link-to-pipe");
    fs::create_directory(m_Folder / "folder.xml");
    const struct {
        const char* what;
        std::string path;
        std::size_t limit;
        Outcome outcome;
        std::optional<std::string> bytes;
    } cases[] = {
        {"an empty file", Write("empty", ""), 8, Outcome::Read, ""},
        {"as large as the bound", Write("eight", "12345678"), 8, Outcome::Read, "12345678"},
        {"a byte past the bound", Write("nine", "123456789"), 8, Outcome::TooLarge, ""},
        {"far past the bound", Write("large", std::string(100000, 'x')), 8, Outcome::TooLarge, ""},
        // A file of the system that says it holds nothing and holds more:
        // read as it is, no further than a byte past the bound.
        {"more than its size says, within the bound", "/proc/self/status", 1 << 20, Outcome::Read, std::nullopt},
        {"more than its size says, past the bound", "/proc/self/status", 16, Outcome::TooLarge, ""},
        {"a folder", (m_Folder / "folder.xml").string(), 8, Outcome::NotAFile, ""},
        {"a pipe without a writer", pipe, 8, Outcome::NotAFile, ""},
        {"a link to a pipe", (m_Folder / "link-to-pipe").string(), 8, Outcome::NotAFile, ""},
        {"a device without end", "/dev/zero", 8, Outcome::NotAFile, ""},
        {"no such file", (m_Folder / "none").string(), 8, Outcome::CannotOpen, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = "left over";
        const BoundedFileRead read = ReadBoundedFile(c.path, c.limit, bytes);
        EXPECT_EQ(read.outcome, c.outcome);
        if (c.bytes)
            EXPECT_EQ(bytes, *c.bytes);
        else
            EXPECT_NE(bytes.find("Name:"), std::string::npos) << bytes;
        EXPECT_LE(bytes.size(), c.limit);
    }
    std::string bytes;
    EXPECT_EQ(ReadBoundedFile((m_Folder / "none").string(), 8, bytes).error, ENOENT);
}

}  // namespace
