// One programming run through the controller's serial boot loader against
// the controller peer on a pseudo-terminal mapped as COM1: the image and its
// header, the boot phase, the loader's commands on the wire, the copy into
// the peer's flash and the programmer's progress. The run's waits are on the
// manual clock, which moves to the run's next deadline only once the run
// waits and the peer has answered all it was sent (bootsim's Idle): an
// answer always beats its time-out, and a silence always ends in one,
// however slowly the machine runs.

#include "BootLoader.h"

#include "BootRunSupport.h"
#include "SerialPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace boottest;
using bootsim::ControllerSettings;
using bootsim::LoaderCommand;
using bootsim::ProgressItem;
using BootLines = std::vector<std::string>;

// No pauses; short time-outs.
constexpr BootTimings kQuick{0, 0, 500, 2000};
// The runs whose loader does not matter send a short one.
const BootBytes kShortLoader = TestLoader(64);

class BootLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "bootloader-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // A run of the image against a peer with the settings; the lines logged.
    bool Run(const BootBytes& image, const ControllerSettings& settings = {}, const BootTimings& timings = kQuick,
             const BootBytes& loader = kShortLoader)
    {
        if (!m_pPeer)
            m_pPeer = std::make_unique<PeerOnCom1>(settings);
        else
            m_pPeer->peer.Configure(settings);
        EXPECT_TRUE(m_pPeer->opened);
        return RunFile(WriteImageFile(m_dir / "image.bin", image), timings, loader);
    }
    bool RunFile(const std::string& path, const BootTimings& timings = kQuick, const BootBytes& loader = kShortLoader)
    {
        if (!m_pPeer)
            m_pPeer = std::make_unique<PeerOnCom1>();
        lines.clear();
        CSerialPort port;
        EXPECT_FALSE(port.Open("COM1", 19200, false));
        CBootLoader boot([this](const std::string& line) { lines.push_back(line); }, loader, timings);
        plat::AdvanceOnWait moving(clock, plat::ManualClock::kEveryWait, 1, [this] { return Peer().Idle(); });
        const bool failed = boot.Program(path, port);
        // Without the pause of Close: the next run opens it again.
        return failed;
    }

    bootsim::ControllerPeer& Peer() { return m_pPeer->peer; }
    std::vector<LoaderCommand> Commands()
    {
        return Peer().WithModel([](const bootsim::ControllerModel& m) { return m.Commands(); });
    }
    int Count(std::uint8_t letter)
    {
        return Peer().WithModel([letter](const bootsim::ControllerModel& m) { return m.CountOf(letter); });
    }
    BootBytes Flash(std::uint32_t address, std::size_t count)
    {
        return Peer().WithModel([=](const bootsim::ControllerModel& m) { return m.Flash(address, count); });
    }
    // The run's lines for a failure's message.
    std::string All() const
    {
        std::string all;
        for (const std::string& line : lines)
            all += line + "|";
        return all;
    }
    bool Logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    int Times(const std::string& line) const
    {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    // The peer's flash holds the image's copy region as the controller
    // would: the image from its first byte, blank pages erased to 0xFF.
    void ExpectFlashHolds(const BootBytes& image, std::uint32_t copyAt, std::uint32_t sectors)
    {
        const std::size_t length = std::size_t(sectors) * 0x10000;
        EXPECT_TRUE(Flash(copyAt, length) == BootBytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(length)));
    }

    BootLines lines;
    std::filesystem::path m_dir;
    plat::ManualClock clock;
    plat::ScopedClock useClock{clock};
    std::unique_ptr<PeerOnCom1> m_pPeer;
};

TEST_F(BootLoaderTest, AWholeRunLogsEveryStepAndLeavesTheImageInTheFlash)
{
    BootBytes image = BlankImage(0x123456, 0x200000, 2);
    WritePages(image, 0, 3);
    WritePages(image, 40, 1);
    WritePages(image, 250, 10);  // across the sectors' border
    EXPECT_FALSE(Run(image, {}, kQuick, TestLoader())) << All();

    const BootLines expected = {"- Sync to controller",
                            "- Expect continuation",
                            "- Load loader",
                            "- Wait for controller erase complete",
                            "- Erase VFS2 sector at 0x200000",
                            "- Erase VFS2 sector at 0x210000",
                            "- Erase complete",
                            "- Write VFS2 sector at 0x200000",
                            "- Write VFS2 sector at 0x210000",
                            "- External flash copy complete",
                            "- Start Renesas programmer",
                            "- Start external sector erase",
                            "- Start external sector write",
                            "- Start internal sector erase",
                            "- Start internal sector write",
                            "- Start CRC Check",
                            "- Complete",
                            "- Programming complete\r\n"};
    EXPECT_EQ(lines, expected);
    // The loader's length, 4116, high byte first after the continuation.
    const BootBytes received = Peer().Received();
    ASSERT_GE(received.size(), 4u);
    EXPECT_EQ(BootBytes(received.begin(), received.begin() + 4), (BootBytes{0x00, 0x55, 0x10, 0x14}));
    EXPECT_EQ(Peer().WithModel([](const bootsim::ControllerModel& m) { return m.LoaderReceived(); }), TestLoader());
    ExpectFlashHolds(image, 0x200000, 2);
    // 3 + 1 + 10 pages, the header's among them.
    EXPECT_EQ(Count('w'), 14);
    EXPECT_EQ(Count('e'), 2);

    // The programmer starts after its address, as a page number.
    const std::vector<LoaderCommand> commands = Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands.back().letter, 'p');
    EXPECT_EQ(commands[commands.size() - 2], (LoaderCommand{'a', commands[commands.size() - 2].address, {0x12, 0x34}}));
}

TEST_F(BootLoaderTest, TheAddressIsSetAtEachSectorAndAfterEachBlankRunOnly)
{
    // Pages 0-2 written, 3-39 blank, 40, then 250-259 across the border
    // (the header's page, 256, among them).
    BootBytes image = BlankImage(0, 0x200000, 2);
    WritePages(image, 0, 3);
    WritePages(image, 40, 1);
    WritePages(image, 250, 10);
    EXPECT_FALSE(Run(image)) << All();

    std::vector<std::pair<char, std::uint32_t>> copy;  // 'a' with its address, 'w' at the loader's address
    bool copying = false;
    for (const LoaderCommand& c : Commands()) {
        if (c.letter == 'w')
            copying = true;
        if (c.letter == 'p')
            break;
        if (c.letter == 'a' && c.argument.size() == 2)
            copy.emplace_back('a', (std::uint32_t(c.argument[0]) << 8 | c.argument[1]) << 8);
        else if (c.letter == 'w')
            copy.emplace_back('w', c.address);
    }
    ASSERT_TRUE(copying);
    // The copy starts with the sector's address and the first page's; the
    // erase's addresses come before, the programmer's after.
    const auto firstWrite = std::find_if(copy.begin(), copy.end(), [](const auto& s) { return s.first == 'w'; });
    ASSERT_GE(firstWrite - copy.begin(), 2);
    const std::vector<std::pair<char, std::uint32_t>> fromCopy(firstWrite - 2, copy.end() - 1);
    const std::vector<std::pair<char, std::uint32_t>> expected = {
        {'a', 0x200000}, {'a', 0x200000}, {'w', 0x200000}, {'w', 0x200100}, {'w', 0x200200},
        {'a', 0x202800}, {'w', 0x202800},
        {'a', 0x20FA00}, {'w', 0x20FA00}, {'w', 0x20FB00}, {'w', 0x20FC00}, {'w', 0x20FD00}, {'w', 0x20FE00},
        {'w', 0x20FF00},
        // The second sector's start follows the last page written.
        {'a', 0x210000}, {'w', 0x210000}, {'w', 0x210100}, {'w', 0x210200}, {'w', 0x210300}};
    EXPECT_EQ(fromCopy, expected);
    ExpectFlashHolds(image, 0x200000, 2);
}

TEST_F(BootLoaderTest, ACopyRegionAllBlankWritesNothing)
{
    // One sector: the header's page lies in the second.
    const BootBytes image = BlankImage(0, 0x300000, 1);
    EXPECT_FALSE(Run(image));
    EXPECT_TRUE(Logged("- Write VFS2 sector at 0x300000"));
    EXPECT_TRUE(Logged("- External flash copy complete"));
    EXPECT_EQ(Count('w'), 0);
    EXPECT_EQ(Flash(0x300000, 0x10000), BootBytes(0x10000, 0xFF));
}

TEST_F(BootLoaderTest, APageNumberWithDleGoesDoubledAndComesBackTheSameWay)
{
    const BootBytes image = BlankImage(0, 0x00100000, 1);
    EXPECT_FALSE(Run(image));
    EXPECT_TRUE(HasByteRun(Peer().Received(), {0x10, 'a', 0x10, 0x10, 0x00}));
    EXPECT_TRUE(HasByteRun(Peer().Sent(), {0x10, 'a', 0x10, 0x10, 0x00, 0x10, 'C'}));
    EXPECT_TRUE(Logged("- Erase VFS2 sector at 0x100000"));
}

TEST_F(BootLoaderTest, TheImageIsItsFirst917504BytesAndNoFewer)
{
    BootBytes image = BlankImage(0, 0x200000, 1);
    WritePages(image, 0, 2);

    BootBytes shortImage(image.begin(), image.end() - 1);
    EXPECT_TRUE(Run(shortImage));
    EXPECT_EQ(lines, BootLines{"*** Read 917503 bytes, expected 917504 bytes ***"});
    EXPECT_TRUE(Peer().Received().empty());

    BootBytes longer = image;
    longer.resize(image.size() + 5000, 0x42);
    EXPECT_FALSE(Run(longer));
    ExpectFlashHolds(image, 0x200000, 1);

    EXPECT_TRUE(RunFile((m_dir / "missing.bin").string()));
    EXPECT_EQ(lines, BootLines{"*** Can't open " + (m_dir / "missing.bin").string() + " ***"});
}

TEST_F(BootLoaderTest, AHeaderTheImageCannotServeSendsNothing)
{
    struct Case {
        std::uint32_t start, copyAt, sectors;
        const char* line;
    };
    const Case cases[] = {
        {0, 0x200000, 15, "*** Image header out of range: 15 sectors at 0x00200000, start 0x00000000 ***"},
        {0, 0xF80000, 9, "*** Image header out of range: 9 sectors at 0x00F80000, start 0x00000000 ***"},
        {0x1000000, 0x200000, 1, "*** Image header out of range: 1 sectors at 0x00200000, start 0x01000000 ***"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Run(BlankImage(c.start, c.copyAt, c.sectors)));
        EXPECT_EQ(lines, BootLines{c.line});
    }
    EXPECT_TRUE(Peer().Received().empty());
}

TEST_F(BootLoaderTest, ALoaderByteEchoedWronglyNamesItsIndex)
{
    for (const int at : {0, 16, 4115}) {
        m_pPeer.reset();
        ControllerSettings settings;
        settings.loaderEchoBreakAt = at;
        EXPECT_TRUE(Run(BlankImage(0, 0x200000, 1), settings, kQuick, TestLoader()));
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], "*** Loader data[" + std::to_string(at) + "] readback error ***");
        EXPECT_EQ(lines.back(), "*** Boot can't load loader ***");
        EXPECT_EQ(Count('a'), 0);
    }
}

TEST_F(BootLoaderTest, TheBootPhaseWaitsForItsAnswers)
{
    // A controller slow to sync is tried again.
    ControllerSettings late;
    late.syncAnswerAt = 3;
    EXPECT_FALSE(Run(BlankImage(0, 0x200000, 1), late)) << All();
    const BootBytes received = Peer().Received();
    ASSERT_GE(received.size(), 6u);
    EXPECT_EQ(BootBytes(received.begin(), received.begin() + 6), (BootBytes{0, 0, 0, 0x55, 0x00, 0x40}));

    // A controller that never answers, with short waits.
    m_pPeer.reset();
    ControllerSettings never;
    never.syncAnswerAt = 1000;
    EXPECT_TRUE(Run(BlankImage(0, 0x200000, 1), never, BootTimings{0, 0, 5, 1000}));
    EXPECT_EQ(lines, (BootLines{"- Sync to controller", "*** No response while attempting controller sync ***",
                            "*** Boot can't sync to controller ***"}));
    EXPECT_TRUE(Peer().WaitFor([](const bootsim::ControllerModel&, const BootBytes& in) { return in.size() >= 100; },
                               std::chrono::seconds(60)));
    EXPECT_EQ(Peer().Received(), BootBytes(100, 0x00));

    m_pPeer.reset();
    ControllerSettings mute;
    mute.answerContinuation = false;
    EXPECT_TRUE(Run(BlankImage(0, 0x200000, 1), mute));
    ASSERT_GE(lines.size(), 2u) << All();
    EXPECT_EQ(lines.back(), "*** Continuation not received ***");
    EXPECT_EQ(lines[lines.size() - 2], "*** No response while waiting for continue ***");

    // Silence after the loader ends the erase wait without error.
    m_pPeer.reset();
    ControllerSettings quiet;
    quiet.reportEraseComplete = false;
    EXPECT_FALSE(Run(BlankImage(0, 0x200000, 1), quiet, BootTimings{0, 0, 20, 2000}, TestLoader(16)));
    EXPECT_TRUE(Logged("- Programming complete\r\n"));
}

TEST_F(BootLoaderTest, AnErrorLetterFromTheProgrammerFailsTheRun)
{
    const std::pair<std::uint8_t, const char*> letters[] = {{'E', "- Controller flash erase error"},
                                                            {'F', "- External flash erase/write error"},
                                                            {'W', "- Controller flash write error"},
                                                            {'X', "- CRC Check failure"}};
    for (const auto& [letter, line] : letters) {
        ControllerSettings settings;
        settings.progress = {{'1'}, {'2'}, {letter}};
        EXPECT_TRUE(Run(BlankImage(0, 0x200000, 1), settings));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), line) << All();
    }
}

TEST_F(BootLoaderTest, SilenceFromTheProgrammerEndsTheRunAtOnceOrAfterFiveWaits)
{
    const BootTimings shortWaits{0, 0, 500, 300};
    ControllerSettings beforeWrite;
    beforeWrite.progress = {{'1'}, {'2'}, {'3'}};
    EXPECT_TRUE(Run(BlankImage(0, 0x200000, 1), beforeWrite, shortWaits));
    EXPECT_EQ(Times("- Waiting..."), 0);
    ASSERT_GE(lines.size(), 4u) << All();
    EXPECT_EQ(BootLines(lines.end() - 4, lines.end()),
              (BootLines{"- Start external sector erase", "- Start external sector write",
                     "- Start internal sector erase", "- Timeout waiting for progress message"}));

    ControllerSettings writing;
    writing.progress = {{'4'}};
    EXPECT_TRUE(Run(BlankImage(0, 0x200000, 1), writing, shortWaits));
    ASSERT_GE(lines.size(), 7u) << All();
    EXPECT_EQ(BootLines(lines.end() - 7, lines.end()),
              (BootLines{"- Start internal sector write", "- Waiting...", "- Waiting...", "- Waiting...",
                     "- Waiting...", "- Waiting...", "- Timeout waiting for progress message"}));
}

TEST_F(BootLoaderTest, ALoaderThatFallsSilentMidCopyFailsAndTheNextRunProgramsTheWholeImage)
{
    BootBytes image = BlankImage(0x10000, 0x400000, 3);
    WritePages(image, 0, 200);
    WritePages(image, 600, 100);
    ControllerSettings settings;
    // Three sectors erased (a and e each), then the copy's a, a and 20 pages.
    settings.silentAtCommand = 6 + 2 + 20;
    EXPECT_TRUE(Run(image, settings));
    ASSERT_GE(lines.size(), 2u) << All();
    EXPECT_EQ(lines[lines.size() - 2], "Timeout waiting for response...");
    EXPECT_EQ(lines.back(), "*** Programming failed: Can't write FROM ***\r\n");
    EXPECT_EQ(Count('w'), 21);

    // The controller stays in its boot mode: the next run starts with the sync.
    EXPECT_FALSE(Run(image));
    EXPECT_TRUE(Logged("- Programming complete\r\n"));
    ExpectFlashHolds(image, 0x400000, 3);
    EXPECT_EQ(Peer().WithModel([](const bootsim::ControllerModel& m) { return m.LoaderRuns(); }), 2);
}

TEST_F(BootLoaderTest, NoLoaderSendsNoLoader)
{
    EXPECT_TRUE(Run(BlankImage(0, 0x200000, 1), {}, kQuick, BootBytes{}));
    EXPECT_EQ(lines.back(), "*** Boot can't load loader ***");
    EXPECT_EQ(Peer().Received(), (BootBytes{0x00, 0x55}));
}

}  // namespace
