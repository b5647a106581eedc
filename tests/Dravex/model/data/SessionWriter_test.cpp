// The session folders the tests and the logger peer use: blocks and files
// laid out as a logger writes them.

#include "Crc16.h"
#include "SessionTestSupport.h"
#include "SessionTimeCode.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sessiontest;
using namespace loggersim;

// Walks every file in steps of 4096 bytes and checks both ends of each block, with and without
// ticks, with and without a block limit per file, and with chosen blocks broken.
TEST(SessionWriter, BlocksOpenWithATimeAndCloseWithACheck)
{
    struct Case {
        bool ticks;
        std::uint32_t interval;
        std::uint32_t blocksPerFile;
        std::vector<std::uint32_t> broken;
    };
    const Case cases[] = {{true, 20, 0, {}}, {true, 3, 3, {1, 4}}, {false, 2, 2, {0}}};
    for (const Case& c : cases) {
        TempFolder folder;
        SessionDescription d;
        d.ticks = c.ticks;
        d.interval = c.interval;
        d.scans = 3000;
        d.blocksPerFile = c.blocksPerFile;
        d.brokenBlocks = c.broken;
        d.channels = {{1, 0, "A", "", SessionValueKind::Float, 1, 1}, {2, 0, "B", "", SessionValueKind::Integer, 1, 1}};
        const std::vector<std::string> files = WriteSessionFolder(folder.path(), d);
        ASSERT_FALSE(files.empty());
        // Counts on across files because broken holds session-wide indices: with 3 blocks per
        // file, index 4 is the second block of the second file.
        std::uint32_t block = 0;
        for (std::size_t f = 0; f < files.size(); ++f) {
            const std::vector<std::uint8_t> bytes = ReadBytes(folder.path() / files[f]);
            // Rounds up so that a short tail counts as a block: 4097 bytes make 2.
            const std::size_t blocks = (bytes.size() + 4095) / 4096;
            if (c.blocksPerFile != 0 && f + 1 < files.size()) {
                EXPECT_EQ(blocks, c.blocksPerFile);
            }
            for (std::size_t b = 0; b < blocks; ++b, ++block) {
                const std::size_t from = b * 4096;
                const std::size_t length = std::min<std::size_t>(4096, bytes.size() - from);
                // Only the last block of the last file may be shorter than 4096 bytes.
                if (f + 1 < files.size() || b + 1 < blocks) {
                    EXPECT_EQ(length, 4096u);
                }
                EXPECT_EQ(bytes[from], c.ticks ? 0xD1 : 0xD0);
                EXPECT_EQ(bytes[from + length - 3], 0xC0);
                const bool broken = std::find(c.broken.begin(), c.broken.end(), block) != c.broken.end();
                // The sum runs over the whole block, including the two bytes after 0xC0, and comes
                // to zero exactly when the block is intact.
                EXPECT_EQ(ComputeCrc16(bytes.data() + from, length) == 0, !broken) << block;
            }
            // Named by the time code of the first time record.
            const std::uint32_t first = static_cast<std::uint32_t>(bytes[2] << 24 | bytes[3] << 16 | bytes[4] << 8 | bytes[5]);
            // The time is stored high byte first in bytes 2 to 5, after the opening marker byte
            // and the one following it.
            EXPECT_EQ(fileCodeToTime(files[f]), first);
            EXPECT_EQ(files[f].substr(8), ".TSD");
        }
    }
}
