// The debug log rolls over at its size: the lines before are kept in one
// file beside it, no line is split between the two, and the disk holds no
// more than the two however many lines come. A size of the test's own
// stands for the log's; the program's own log is held to its size too.

#include "AmbrelDebugLog.h"

#include "FrameFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace frametest;

namespace {

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at) + " (no line end)");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

class AmbrelDebugLogTest : public PrivateFolder {
protected:
    std::string Current() const { return ReadWholeFile(m_Folder / "amdebuglog.txt"); }
    std::string Previous() const { return ReadWholeFile(m_Folder / "amdebuglog.old.txt"); }
    bool HasPrevious() const { return std::filesystem::exists(m_Folder / "amdebuglog.old.txt"); }
};

TEST_F(AmbrelDebugLogTest, ALineThatWouldPassTheSizeStartsANewFileAndTheFullOneIsKept)
{
    CAmbrelDebugLog log(40);
    ASSERT_TRUE(log.Open(m_Folder.string()));
    // 10 bytes a line with its CR LF: four fill a file.
    std::vector<std::string> written;
    for (int i = 0; i < 4; ++i) {
        written.push_back("line-" + std::to_string(100 + i));
        log.Write(written.back());
    }
    EXPECT_EQ(Current().size(), 40u);
    EXPECT_FALSE(HasPrevious());
    const struct {
        int lines;  // written in all by then
        std::vector<std::string> previous;
        std::vector<std::string> current;
    } rows[] = {
        {5, {"line-100", "line-101", "line-102", "line-103"}, {"line-104"}},
        {8, {"line-100", "line-101", "line-102", "line-103"}, {"line-104", "line-105", "line-106", "line-107"}},
        {9, {"line-104", "line-105", "line-106", "line-107"}, {"line-108"}},
        {100, {"line-192", "line-193", "line-194", "line-195"}, {"line-196", "line-197", "line-198", "line-199"}},
    };
    int count = 4;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lines);
        for (; count < row.lines; ++count)
            log.Write("line-" + std::to_string(100 + count));
        EXPECT_EQ(LinesOf(Previous()), row.previous);
        EXPECT_EQ(LinesOf(Current()), row.current);
        EXPECT_LE(Current().size(), 40u);
        EXPECT_LE(Previous().size(), 40u);
    }
}

// A line longer than the size is written whole, in a file of its own.
TEST_F(AmbrelDebugLogTest, ALineLongerThanTheSizeIsWrittenWhole)
{
    CAmbrelDebugLog log(40);
    ASSERT_TRUE(log.Open(m_Folder.string()));
    log.Write("short");
    const std::string longLine(100, 'x');
    log.Write(longLine);
    EXPECT_EQ(LinesOf(Previous()), std::vector<std::string>{"short"});
    EXPECT_EQ(LinesOf(Current()), std::vector<std::string>{longLine});
    log.Write("next");
    EXPECT_EQ(LinesOf(Previous()), std::vector<std::string>{longLine});
    EXPECT_EQ(LinesOf(Current()), std::vector<std::string>{"next"});
}

// Each start makes the log afresh; what a run before kept goes with it.
TEST_F(AmbrelDebugLogTest, EachStartBeginsAfresh)
{
    {
        CAmbrelDebugLog log(40);
        ASSERT_TRUE(log.Open(m_Folder.string()));
        for (int i = 0; i < 10; ++i)
            log.Write("line-" + std::to_string(100 + i));
        ASSERT_TRUE(HasPrevious());
    }
    CAmbrelDebugLog log(40);
    ASSERT_TRUE(log.Open(m_Folder.string()));
    log.Write("started");
    EXPECT_FALSE(HasPrevious());
    EXPECT_EQ(LinesOf(Current()), std::vector<std::string>{"started"});

    CAmbrelDebugLog nowhere(40);
    EXPECT_FALSE(nowhere.Open((m_Folder / "missing" / "folder").string()));
    nowhere.Write("dropped");
    EXPECT_FALSE(nowhere.IsOpen());
}

class AmbrelDebugLogOfTheProgram : public FrameFixture {};

// A line a stream block, as a flood of blocks writes them: the program's
// log stays within its size, the lines before kept beside it.
TEST_F(AmbrelDebugLogOfTheProgram, KeepsToItsSizeUnderAFloodOfLines)
{
    Start();
    const auto& debugLog = m_App->GetContext().debugLog;
    ASSERT_TRUE(debugLog);
    const std::string line = "CCommsWindow::OnStreamData";
    const std::int64_t lines = 3 * CAmbrelDebugLog::kMaxFileBytes / static_cast<std::int64_t>(line.size() + 2);
    for (std::int64_t i = 0; i < lines; ++i)
        debugLog(line);
    const auto current = std::filesystem::file_size(Work() / "amdebuglog.txt");
    EXPECT_LE(current, static_cast<std::uintmax_t>(CAmbrelDebugLog::kMaxFileBytes));
    ASSERT_TRUE(std::filesystem::exists(Work() / "amdebuglog.old.txt"));
    const auto previous = std::filesystem::file_size(Work() / "amdebuglog.old.txt");
    EXPECT_GT(previous, static_cast<std::uintmax_t>(CAmbrelDebugLog::kMaxFileBytes - line.size() - 2));
    EXPECT_LE(previous, static_cast<std::uintmax_t>(CAmbrelDebugLog::kMaxFileBytes));
    EXPECT_EQ(Log().substr(Log().size() - line.size() - 2), line + "\r\n");
}

}  // namespace
