// The controller peer byte by byte: the boot mode's answers, the loader's
// commands with DLE doubled both ways, the flash they leave, and the peer's
// faults on request.

#include "bootsim/ControllerModel.h"

#include <gtest/gtest.h>

namespace {

using namespace bootsim;

// The answers to the bytes, one after the other.
Bytes Feed(ControllerModel& m, const Bytes& in)
{
    Bytes out;
    for (const std::uint8_t b : in) {
        const Bytes a = m.Take(b);
        out.insert(out.end(), a.begin(), a.end());
    }
    return out;
}

// Through the boot phase with a loader of the given bytes.
void Boot(ControllerModel& m, const Bytes& loader)
{
    // A sync byte starts a new run from the silent phase and from between commands too, so this
    // also serves to restart a model. It expects the first sync to be answered and the end of the
    // erase to be reported.
    ASSERT_EQ(Feed(m, {0x00}), (Bytes{0x00}));
    ASSERT_EQ(Feed(m, {0x55}), (Bytes{0xAA}));
    // High byte first: a loader of one byte is announced as 0x00, 0x01.
    Bytes length{static_cast<std::uint8_t>(loader.size() >> 8), static_cast<std::uint8_t>(loader.size())};
    ASSERT_EQ(Feed(m, length), length);
    Bytes echo = Feed(m, loader);
    // One more than was sent: the loader's echo is followed by the byte that reports the erase
    // complete.
    ASSERT_EQ(echo.size(), loader.size() + 1);
    ASSERT_EQ(echo.back(), 0xAA);
    ASSERT_EQ(m.CurrentPhase(), ControllerModel::Phase::kCommand);
}

TEST(DleCodecTest, DleGoesTwiceAndComesBackOnce)
{
    EXPECT_EQ(DoubleDle(Bytes{0x10, 0x00}), (Bytes{0x10, 0x10, 0x00}));
    EXPECT_EQ(DoubleDle(Bytes{0x01, 0x10, 0x10, 0x02}), (Bytes{0x01, 0x10, 0x10, 0x10, 0x10, 0x02}));
    DleUnstuffer u;
    Bytes out;
    // Seven bytes hold four: the pair 0x10 0x10, the plain 0x00, and two more pairs.
    for (const std::uint8_t b : Bytes{0x10, 0x10, 0x00, 0x10, 0x10, 0x10, 0x10}) {
        std::uint8_t got = 0;
        if (u.Take(b, got) == DleUnstuffer::Result::kByte)
            out.push_back(got);
    }
    EXPECT_EQ(out, (Bytes{0x10, 0x00, 0x10, 0x10}));
    std::uint8_t got = 0;
    EXPECT_EQ(u.Take(0x10, got), DleUnstuffer::Result::kNeedMore);
    // Inside an argument a DLE must be followed by another, so a letter after it breaks the
    // argument off.
    EXPECT_EQ(u.Take('w', got), DleUnstuffer::Result::kBroken);
}

TEST(ControllerModelTest, TheBootModeAnswersAfterTheSetSyncAndEchoesTheLoader)
{
    ControllerSettings settings;
    settings.syncAnswerAt = 3;
    settings.loaderEchoBreakAt = 2;
    ControllerModel m(settings);
    EXPECT_EQ(Feed(m, {0x00, 0x00}), Bytes{});
    EXPECT_EQ(Feed(m, {0x00}), (Bytes{0x00}));
    // A late sync byte is passed over; 0x55 is answered.
    EXPECT_EQ(Feed(m, {0x00, 0x55}), (Bytes{0xAA}));
    // The length is 0x1014, far more than the four bytes sent below, so the model stays in the
    // loader phase and no erase report follows. The 0x10 is not doubled, as the boot mode knows no
    // DLE.
    EXPECT_EQ(Feed(m, {0x10, 0x14}), (Bytes{0x10, 0x14}));
    // The broken echo is counted from 0, so the third byte comes back inverted, 0x33 as 0xCC. Only
    // the echo is wrong: the byte is stored as it was sent.
    EXPECT_EQ(Feed(m, {0x01, 0x10, 0x33, 0x04}), (Bytes{0x01, 0x10, 0x33 ^ 0xFF, 0x04}));
    EXPECT_EQ(m.LoaderReceived(), (Bytes{0x01, 0x10, 0x33, 0x04}));
}

TEST(ControllerModelTest, EraseCompleteMayStaySilent)
{
    ControllerSettings settings;
    settings.reportEraseComplete = false;
    ControllerModel m(settings);
    // The two loader bytes are echoed without the 0xAA after them, yet the run counts as started.
    EXPECT_EQ(Feed(m, {0x00, 0x55, 0x00, 0x02, 0x07, 0x08}), (Bytes{0x00, 0xAA, 0x00, 0x02, 0x07, 0x08}));
    EXPECT_EQ(m.LoaderRuns(), 1);
}

TEST(ControllerModelTest, TheLoaderCommandsOnTheWire)
{
    ControllerModel m;
    Boot(m, {0x42});
    struct Case {
        const char* name;
        Bytes in;
        Bytes out;
    };
    const Case cases[] = {
        {"set address with DLE in the page number", {0x10, 'a', 0x10, 0x10, 0x00},
         {0x10, 'a', 0x10, 0x10, 0x00, 0x10, 'C'}},
        {"erase sector", {0x10, 'e'}, {0x10, 'e', 0x10, 'C'}},
        {"set address", {0x10, 'a', 0x12, 0x34}, {0x10, 'a', 0x12, 0x34, 0x10, 'C'}},
        {"start programmer", {0x10, 'p'}, {0x10, 'p'}},
    };
    // One model takes the cases in turn, so the address set by one is where the next one works.
    for (const Case& c : cases)
        EXPECT_EQ(Feed(m, c.in), c.out) << c.name;
    // Each command is recorded with the address before it took effect. The argument is a page
    // number, high byte first: 0x1000 times 256 gives 0x100000, where the erase works, and 0x1234
    // gives 0x123400.
    const std::vector<LoaderCommand> expected = {
        {'a', 0, {0x10, 0x00}}, {'e', 0x100000, {}}, {'a', 0x100000, {0x12, 0x34}}, {'p', 0x123400, {}}};
    EXPECT_EQ(m.Commands(), expected);
    EXPECT_TRUE(m.TakeProgrammerStart());
    // Asking takes the start away, so one start is reported once.
    EXPECT_FALSE(m.TakeProgrammerStart());
    // The whole sector of 0x10000 bytes reads 0xFF, while the bytes just before and after it keep
    // their 0x00.
    EXPECT_EQ(m.Flash(0x100000, 0x10000), Bytes(0x10000, 0xFF));
    EXPECT_EQ(m.Flash(0x0FFFFF, 1), Bytes{0x00});
    EXPECT_EQ(m.Flash(0x110000, 1), Bytes{0x00});
}

TEST(ControllerModelTest, AWrittenPageLandsAtTheAddressWhichMovesOn)
{
    ControllerModel m;
    Boot(m, {0x42});
    Feed(m, {0x10, 'a', 0x02, 0x00});
    // Holds each byte value once, so a single 0x10 gets doubled: 257 bytes go over the wire, and
    // the echo is doubled likewise.
    Bytes page(256);
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = static_cast<std::uint8_t>(i);
    Bytes in{0x10, 'w'};
    const Bytes stuffed = DoubleDle(page);
    in.insert(in.end(), stuffed.begin(), stuffed.end());
    Bytes out{0x10, 'w'};
    out.insert(out.end(), stuffed.begin(), stuffed.end());
    out.insert(out.end(), {0x10, 'C'});
    EXPECT_EQ(Feed(m, in), out);
    EXPECT_EQ(m.Flash(0x20000, 256), page);
    EXPECT_EQ(m.Address(), 0x20100u);
    // The same page again without a new address lands 256 bytes further on.
    EXPECT_EQ(Feed(m, in), out);
    EXPECT_EQ(m.Flash(0x20100, 256), page);
    EXPECT_EQ(m.CountOf('w'), 2);
}

TEST(ControllerModelTest, ASilentControllerWakesAtTheNextSync)
{
    ControllerSettings settings;
    // Counted from 0: the set address is answered, the erase after it is not.
    settings.silentAtCommand = 1;
    ControllerModel m(settings);
    Boot(m, {0x42});
    EXPECT_EQ(Feed(m, {0x10, 'a', 0x00, 0x01}), (Bytes{0x10, 'a', 0x00, 0x01, 0x10, 'C'}));
    // Not even the echo comes back, and 0x55 does not wake the controller; a sync byte does.
    EXPECT_EQ(Feed(m, {0x10, 'e', 0x10, 'e', 0x55}), Bytes{});
    EXPECT_EQ(m.CurrentPhase(), ControllerModel::Phase::kSilent);
    // Once: the next run is answered throughout.
    Boot(m, {0x42, 0x43});
    EXPECT_EQ(Feed(m, {0x10, 'e'}), (Bytes{0x10, 'e', 0x10, 'C'}));
    EXPECT_EQ(m.LoaderRuns(), 2);
    // A sync between commands starts again as well.
    Boot(m, {0x44});
    EXPECT_EQ(m.LoaderRuns(), 3);
}

}  // namespace
