// The clip reader and the animation window on clips the tests write: frame
// times, play and stop on the manual clock, placement, the transparent
// colour, and clips that do not hold what their headers say.

#include "AviAnimWnd.h"
#include "AviClip.h"
#include "ClipWriter.h"

#include "FrameFixture.h"

#include "plat/Clock.h"

#include <QPainter>

using namespace cliptest;
using namespace frametest;

namespace {

// Generates clips, opens them in an animation window and checks what the window reports or paints.
// A test describes a clip in a ClipSpec, turns it into a file in the private folder with Write,
// and passes the path to Open, which must return 0 before anything else about the window is worth
// checking. Playback follows a manual clock that Advance moves, so frames change without real
// waiting. The refusal test also hands the same bytes straight to the reader, and the last test
// opens a clip built in as a resource.
class AviAnimWndTest : public PrivateFolder {
protected:
    std::string Write(const ClipSpec& spec, const char* name = "clip.avi")
    {
        const std::filesystem::path path = m_Folder / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. A second call with the same name replaces the first clip.
        std::ofstream(path, std::ios::binary) << WriteClip(spec);
        return path.string();
    }
    void Advance(std::int64_t ms)
    {
        m_Clock.advance(ms);
        // Several passes, since handling one event may post another that must also run before the
        // test looks at the frame.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    plat::ManualClock m_Clock;
    // Declared after the clock it refers to: members are destroyed in reverse order, so the scope
    // ends while the clock still exists.
    plat::ScopedClock m_ClockScope{m_Clock};
};

TEST_F(AviAnimWndTest, FrameTimeFollowsTheClipAndTheSpeedFlags)
{
    const std::string clip = Write(ClipSpec{});
    // Flag 0x01 doubles the clip's 100 ms and 0x02 halves it; with both set the slower time wins,
    // 200 and not 100.
    const std::pair<std::uint32_t, std::uint32_t> rows[] = {{0, 100}, {0x01, 200}, {0x02, 50}, {0x03, 200}};
    for (const auto& [flags, time] : rows) {
        CAviAnimWnd window;
        window.resize(32, 32);
        ASSERT_EQ(window.Open(clip, flags, 0), 0);
        EXPECT_EQ(window.GetFrameCount(), 20u);
        EXPECT_EQ(window.GetFrameTime(), time) << flags;
    }
}

TEST_F(AviAnimWndTest, PlayStepsOnTheClockAndRestartsWhenPlaying)
{
    CAviAnimWnd window;
    window.resize(32, 32);
    ASSERT_EQ(window.Open(Write(ClipSpec{}), 0, 0), 0);
    EXPECT_EQ(window.Play(false), 1);
    Advance(100);
    Advance(100);
    Advance(100);
    EXPECT_EQ(window.GetCurrentFrame(), 3u);
    // Play on a running clip returns 0, not 1, yet still goes back to frame 0 and keeps playing.
    EXPECT_EQ(window.Play(false), 0);
    EXPECT_EQ(window.GetCurrentFrame(), 0u);
    EXPECT_TRUE(window.IsPlaying());
    // Looping past the last frame.
    for (int i = 0; i < 21; ++i)
        Advance(100);
    // 21 steps from frame 0 through 20 frames: the twentieth wraps to 0 and the next shows 1.
    EXPECT_EQ(window.GetCurrentFrame(), 1u);
    EXPECT_EQ(window.Stop(true), 1);
    EXPECT_FALSE(window.IsPlaying());
    EXPECT_EQ(window.GetCurrentFrame(), 0u);
}

TEST_F(AviAnimWndTest, PlayOnceEndsOnTheFirstFrame)
{
    ClipSpec spec;
    spec.frames = 4;
    CAviAnimWnd window;
    window.resize(32, 32);
    ASSERT_EQ(window.Open(Write(spec), 0, 0), 0);
    EXPECT_EQ(window.Play(true), 1);
    for (int i = 0; i < 3; ++i)
        Advance(100);
    EXPECT_EQ(window.GetCurrentFrame(), 3u);
    // The fourth step has no frame left to show, so it ends the play and returns to frame 0; the
    // 500 ms after it must move nothing.
    Advance(100);
    EXPECT_FALSE(window.IsPlaying());
    EXPECT_EQ(window.GetCurrentFrame(), 0u);
    Advance(500);
    EXPECT_EQ(window.GetCurrentFrame(), 0u);
}

TEST_F(AviAnimWndTest, PlacementByFlags)
{
    const std::string clip = Write(ClipSpec{});  // 24 x 24
    {
        CAviAnimWnd window;
        window.setGeometry(10, 10, 32, 32);
        ASSERT_EQ(window.Open(clip, CAviAnimWnd::kCentre, 0), 0);
        // The 24-pixel clip leaves 8 of the 32 pixels over, 4 on each side.
        EXPECT_EQ(window.GetDrawRect(), QRect(4, 4, 24, 24));
        EXPECT_EQ(window.size(), QSize(32, 32));
    }
    {
        CAviAnimWnd window;
        window.setGeometry(10, 10, 32, 32);
        ASSERT_EQ(window.Open(clip, CAviAnimWnd::kKeepSize, 0), 0);
        EXPECT_EQ(window.GetDrawRect(), QRect(0, 0, 32, 32));
    }
    {
        CAviAnimWnd window;
        window.setGeometry(10, 10, 32, 32);
        ASSERT_EQ(window.Open(clip, CAviAnimWnd::kKeepCentred, 0), 0);
        // Here the window itself shrinks to the clip and moves by the same 4 pixels, from 10 to
        // 14, so the clip is drawn from its corner.
        EXPECT_EQ(window.geometry(), QRect(14, 14, 24, 24));
        EXPECT_EQ(window.GetDrawRect(), QRect(0, 0, 24, 24));
    }
}

TEST_F(AviAnimWndTest, TheFirstPixelColourComesThroughTheCountedPalette)
{
    ClipSpec eight;
    eight.usedColours = 4;
    eight.palette = {0x000000, 0x123456, 0xC0C0C0, 0xFFFFFF};
    eight.pixel = [](int, int, int) { return 2u; };
    CAviAnimWnd window;
    window.resize(32, 32);
    ASSERT_EQ(window.Open(Write(eight), CAviAnimWnd::kFirstPixelTransparent, 0), 0);
    EXPECT_EQ(window.GetTransparentColour(), 0xC0C0C0u);
    eight.pixel = [](int, int, int) { return 1u; };
    ASSERT_EQ(window.Open(Write(eight), CAviAnimWnd::kFirstPixelTransparent, 0), 0);
    // The palette holds 0x123456 with red first and the window reports red last. The grey checked
    // before reads the same either way, so this case is the one that proves the swap.
    EXPECT_EQ(window.GetTransparentColour(), 0x563412u);  // 0x00BBGGRR
    // An index past the counted palette.
    eight.pixel = [](int, int, int) { return 9u; };
    ASSERT_EQ(window.Open(Write(eight), CAviAnimWnd::kFirstPixelTransparent, 0), 0);
    EXPECT_EQ(window.GetTransparentColour(), 0x00FF00u);
    ClipSpec deep;
    deep.bits = 24;
    ASSERT_EQ(window.Open(Write(deep), CAviAnimWnd::kFirstPixelTransparent, 0), 0);
    // With no palette to look the pixel up in, a 24-bit clip gets the same green as an index out
    // of range.
    EXPECT_EQ(window.GetTransparentColour(), 0x00FF00u);
}

TEST_F(AviAnimWndTest, TheParentShowsThroughTheTransparentColour)
{
    ClipSpec spec;
    spec.usedColours = 2;
    spec.palette = {0xC0C0C0, 0x0000FF};
    // Left half clear, right half blue.
    spec.pixel = [](int, int x, int) { return x < 12 ? 0u : 1u; };
    QWidget parent;
    parent.resize(64, 64);
    parent.setAutoFillBackground(true);
    QPalette colours = parent.palette();
    colours.setColor(QPalette::Window, Qt::red);
    parent.setPalette(colours);
    // The parent owns this window and deletes it when it goes out of scope.
    auto* window = new CAviAnimWnd(&parent);
    window->setGeometry(0, 0, 32, 32);
    ASSERT_EQ(window->Open(Write(spec), CAviAnimWnd::kCentre, 0xC0C0C0), 0);
    parent.show();
    const QImage shot = parent.grab().toImage();
    // The clip starts at 4, so this is its column 2, in the clear half; the next check hits column
    // 20, in the blue half, and the last lies in the margin outside the clip.
    EXPECT_EQ(shot.pixelColor(4 + 2, 4 + 2), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(4 + 20, 4 + 2), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(Qt::red));
}

TEST_F(AviAnimWndTest, ClipsThatDoNotHoldWhatTheySayDoNotOpen)
{
    const std::string good = WriteClip(ClipSpec{});
    std::vector<std::string> bad;
    bad.push_back("");
    bad.push_back("RIFF\x04\0\0\0WAVE");
    bad.push_back(good.substr(0, good.size() - 100));  // a frame cut short, sizes unchanged
    {
        ClipSpec more;
        std::string text = WriteClip(more);
        // The stream's length says 30 frames; 20 are there.
        const std::size_t at = text.find("strh") + 8 + 32;
        // Past the chunk's tag and size (8 bytes), the length lies 32 bytes into the stream
        // header, low byte first, so changing one byte turns 20 into 30.
        text[at] = 30;
        bad.push_back(text);
    }
    {
        ClipSpec palette;
        // More than the 256 colours an 8-bit index can reach.
        palette.usedColours = 300;
        bad.push_back(WriteClip(palette));
    }
    {
        ClipSpec odd;
        odd.bits = 16;
        bad.push_back(WriteClip(odd));
    }
    {
        std::string text = good;
        text[4] = '\xFF';  // the RIFF size past the end
        text[5] = '\xFF';
        bad.push_back(text);
    }
    for (std::size_t i = 0; i < bad.size(); ++i) {
        CAviClip clip;
        EXPECT_FALSE(clip.Open(bad[i])) << i;
        CAviAnimWnd window;
        std::ofstream(m_Folder / "bad.avi", std::ios::binary) << bad[i];
        EXPECT_LT(window.Open((m_Folder / "bad.avi").string(), 0, 0), 0) << i;
        // With no clip open, Play has nothing to start and returns 0.
        EXPECT_EQ(window.Play(false), 0);
    }
    CAviAnimWnd window;
    EXPECT_EQ(window.Open((m_Folder / "missing.avi").string(), 0, 0), CAviAnimWnd::kFileOpenError);
    EXPECT_EQ(window.OpenResource(QStringLiteral(":/no/such.avi"), 0, 0), CAviAnimWnd::kFail);
    CAviClip clip;
    // The unaltered bytes open, so the refusals of the copies cut or patched from them come from
    // those changes.
    EXPECT_TRUE(clip.Open(good));
}

TEST_F(AviAnimWndTest, TheGlobeClipOpensFromItsResource)
{
    CAviAnimWnd window;
    window.resize(32, 32);
    ASSERT_EQ(window.OpenResource(QStringLiteral(":/ambrel/globe.avi"), CAviAnimWnd::kCentre, 0xC0C0C0), 0);
    EXPECT_EQ(window.GetFrameCount(), 16u);
    EXPECT_EQ(window.GetFrameTime(), 100u);
    // Centring would leave a margin around a smaller clip, as with the 24-pixel one; a rectangle
    // filling the window means the globe's frames are 32 x 32.
    EXPECT_EQ(window.GetDrawRect(), QRect(0, 0, 32, 32));
}

}  // namespace
