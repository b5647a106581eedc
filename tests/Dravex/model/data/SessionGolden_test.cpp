// Whole conversions compared byte for byte with the files under golden/.
// SESSION_UPDATE_GOLDEN=1 rewrites them (then read them before committing).

#include "GoldenSessions.h"
#include "SessionTestSupport.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace sessiontest;
using namespace loggersim;

namespace {

constexpr std::uint32_t kStart = kGoldenStart;

// Channel c, counted from 0, starts at c * 0.5 and moves by 0.001 * (c + 1) per scan: Ch3 starts
// at 1 and steps by 0.003. The different steps keep a swapped column visible in the golden text.
SessionDescription SixteenChannels(std::uint32_t scans)
{
    SessionDescription d;
    d.scans = scans;
    d.interval = 200;   // 1 s
    for (int c = 0; c < 16; ++c)
        d.channels.push_back({static_cast<std::uint16_t>(c + 1), 0, "Ch" + std::to_string(c + 1), "V",
                              SessionValueKind::Float, c * 0.5, 0.001 * (c + 1)});
    return d;
}

// Damages the check of the header and that of one data block, so closing must report
// kSessionCheckFailed although the text is still converted to its end.
SessionDescription CrcErrors()
{
    SessionDescription d = SixteenChannels(120);
    d.programName = "CRC";
    d.breakHeaderCheck = true;
    d.brokenBlocks = {1};
    return d;
}

// Two blocks per file spread the 300 scans over several files, and the window in Cases() then
// takes about 20 seconds from the middle.
SessionDescription WindowCut()
{
    SessionDescription d = SixteenChannels(300);
    d.blocksPerFile = 2;
    return d;
}

struct GoldenCase {
    const char* file;
    std::function<SessionDescription()> session;
    char mode;
    Window window;
    std::vector<std::uint16_t> selection;   // empty: every channel
    std::int16_t close;
};

const std::vector<GoldenCase>& Cases()
{
    static const std::vector<GoldenCase> cases = {
        {"ticks_events.csv", TicksAndEvents, ',', {}, {}, kSessionOk},
        {"seconds_gap.txt", SecondsWithGap, '\t', {}, {}, kSessionOk},
        {"crc_error.csv", CrcErrors, ',', {}, {}, kSessionCheckFailed},
        {"window_cut.prn", WindowCut, ' ', {kStart + 120, 100, kStart + 140, 0}, {3, 16, 0}, kSessionOk},
        {"channel_subset.csv", Subset, ',', {kStart + 1, 0, kStart + 3, 0}, {5, 7, 8, 0}, kSessionOk},
    };
    return cases;
}

std::string FileText(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

// Each session is written to a fresh folder, converted with a capacity of 1024 and compared as one
// string. The statuses are checked in update mode too, but a failed EXPECT does not stop the
// golden file from being rewritten.
TEST(SessionGolden, ConversionsMatchTheirFiles)
{
    const bool update = std::getenv("SESSION_UPDATE_GOLDEN") != nullptr;
    for (const GoldenCase& c : Cases()) {
        TempFolder folder;
        WriteSessionFolder(folder.path(), c.session());
        // An empty list becomes a null pointer, which means every channel; a list holding only the
        // terminator 0 would select none.
        const Conversion conversion =
            Convert(folder.str(), c.mode, c.window, c.selection.empty() ? nullptr : &c.selection, 1024);
        EXPECT_EQ(conversion.open, kSessionOk) << c.file;
        EXPECT_EQ(conversion.last, 0) << c.file;
        EXPECT_EQ(conversion.close, c.close) << c.file;
        const std::filesystem::path golden = std::filesystem::path(testpaths::kSessionGoldenDir) / c.file;
        if (update) {
            std::vector<std::uint8_t> bytes(conversion.text.begin(), conversion.text.end());
            WriteBytes(golden, bytes);
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
        EXPECT_EQ(conversion.text, FileText(golden)) << c.file;
    }
}
