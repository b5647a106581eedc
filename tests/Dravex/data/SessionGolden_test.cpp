// Whole conversions compared byte for byte with the files under golden/.
// SESSION_UPDATE_GOLDEN=1 rewrites them (then read them before committing).

#include "SessionTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace sessiontest;
using namespace loggersim;

namespace {

// The cases share this second: the windows in Cases() are offsets from it, so moving it shifts the
// windowed cases as well.
constexpr std::uint32_t kStart = 1484685005;   // 01/17/2017 20:30:05

// Mixes the three value kinds in one session, with a channel number (0x123) too large for a byte
// and two events that both carry the number 3. At 0.25 s a scan, the 12 scans take 3 s.
SessionDescription TicksAndEvents()
{
    SessionDescription d;
    d.unit = SessionUnitIdentity {40123, "Boiler room", "BR-1"};
    d.calibration = SessionCalibration {1483228800, 1514764800, "Annual check"};
    d.programName = "FURNACE WATCH";
    d.interval = 50;   // 0.25 s
    d.scans = 12;
    d.channels = {{1, 0, "Flow temp", "degC", SessionValueKind::Float, 61.25, 0.125},
                  {2, 0, "Burner starts", "count", SessionValueKind::Integer, 1200, 1},
                  {0x123, 0, "Pump", "", SessionValueKind::Digital, 1, 0, 2}};
    d.events = {{3, "Burner on"}, {3, "Pump on"}, {7, "Burner off"}};
    return d;
}

// The start moves back 5 s to 1484685000, which is 20:30:00, so this session begins on a whole
// minute. The values include negative ones, and a gap is set beside the regular interval.
SessionDescription SecondsWithGap()
{
    SessionDescription d;
    d.ticks = false;
    d.interval = 60;
    d.scans = 10;
    d.gaps = {{4, 3600}};
    d.startSeconds = kStart - 5;
    d.channels = {{10, 0, "Outside", "degC", SessionValueKind::Float, -3.5, -0.75},
                  {11, 0, "Humidity", "%RH", SessionValueKind::Float, 81.2, 0.3}};
    return d;
}

// Base session for CrcErrors and WindowCut, which differ in the scan count they pass and in what
// they change afterwards. Changing it here alters the text of both golden files.
SessionDescription SixteenChannels(std::uint32_t scans)
{
    SessionDescription d;
    d.scans = scans;
    d.interval = 200;   // 1 s
    // Each channel gets its own pair of values, so that swapped columns show: channel 1 has 0 and
    // 0.001, channel 16 has 7.5 and 0.016. The cast is needed because braces refuse to narrow an
    // int.
    for (int c = 0; c < 16; ++c)
        d.channels.push_back({static_cast<std::uint16_t>(c + 1), 0, "Ch" + std::to_string(c + 1), "V",
                              SessionValueKind::Float, c * 0.5, 0.001 * (c + 1)});
    return d;
}

// Damages the header check and block 1. The test still expects the opening to succeed and the text
// to match its golden file; the damage is reported by the close code, kSessionCheckFailed.
SessionDescription CrcErrors()
{
    SessionDescription d = SixteenChannels(120);
    d.programName = "CRC";
    d.breakHeaderCheck = true;
    d.brokenBlocks = {1};
    return d;
}

// 300 scans of 1 s, split by two blocks to a file; its row in Cases() asks for about 20 s of them,
// beginning some 120 s after kStart, and for two of the sixteen channels.
SessionDescription WindowCut()
{
    SessionDescription d = SixteenChannels(300);
    d.blocksPerFile = 2;
    return d;
}

// Channel 5 appears three times, as elements 0 to 2, while the selection in Cases() names it once.
// Channel 6 is left out of that selection, and channel 8 is selected although its last field is
// false.
SessionDescription Subset()
{
    SessionDescription d;
    d.arrays = true;
    d.scans = 8;
    d.interval = 100;
    d.channels = {{5, 0, "Zone 0", "degC", SessionValueKind::Float, 20, 0.1},
                  {5, 1, "Zone 1", "degC", SessionValueKind::Float, 21, 0.1},
                  {5, 2, "Zone 2", "degC", SessionValueKind::Float, 22, 0.1},
                  {6, 0, "Valve", "%", SessionValueKind::Integer, 0, 12.5},
                  {7, 0, "Alarm", "", SessionValueKind::Digital, 0, 1, 3},
                  {8, 0, "Not described", "", SessionValueKind::Float, 5, 0, 1, false}};
    d.events = {{2, "Setpoint changed"}};
    return d;
}

// One row of the table: how to build the session, how to convert it and which close code to
// expect. The open and last codes have no field, as the test expects the same ones for every row.
struct GoldenCase {
    const char* file;
    std::function<SessionDescription()> session;
    char mode;
    Window window;
    std::vector<std::uint16_t> selection;   // empty: every channel
    std::int16_t close;
};

// The table is built at the first call and returned by reference, so the loop's references stay
// valid. A new row also needs its golden file, which a run with SESSION_UPDATE_GOLDEN set writes.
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

// Copies the bytes unchanged into a string, so that the file can be compared directly with
// conversion.text.
std::string ReadText(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

TEST(SessionGolden, ConversionsMatchTheirFiles)
{
    // Setting the variable is enough: its value is not looked at, so even 0 switches to rewriting.
    const bool update = std::getenv("SESSION_UPDATE_GOLDEN") != nullptr;
    for (const GoldenCase& c : Cases()) {
        TempFolder folder;
        WriteSessionFolder(folder.path(), c.session());
        const Conversion conversion =
            Convert(folder.str(), c.mode, c.window, c.selection.empty() ? nullptr : &c.selection, 1024);
        // The codes are checked before the update branch, so a rewriting run still reports a
        // conversion that ended with the wrong code, though it writes the text all the same.
        EXPECT_EQ(conversion.open, kSessionOk) << c.file;
        EXPECT_EQ(conversion.last, 0) << c.file;
        EXPECT_EQ(conversion.close, c.close) << c.file;
        const std::filesystem::path golden = std::filesystem::path(SESSION_GOLDEN_DIR) / c.file;
        if (update) {
            std::vector<std::uint8_t> bytes(conversion.text.begin(), conversion.text.end());
            WriteBytes(golden, bytes);
            continue;
        }
        // A missing file ends the whole test here, before ReadText needs it; the rows after it are
        // then not run.
        ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
        EXPECT_EQ(conversion.text, ReadText(golden)) << c.file;
    }
}
