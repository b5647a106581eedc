// The store of decoded pictures: one decoding for every control that shows
// the same bytes, what showing a picture holds, and the bound on what the
// pictures hold together; and the picture control's paint of a part of a
// large picture.

#include "AnimatedPicture.h"
#include "PictureStore.h"

#include "GifBuilder.h"
#include "QtTestApp.h"

#include "plat/Clock.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
    return bytes;
}

QByteArray Png(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return Encoded(image, "png");
}

// A 6 by 4 screen and two frames: the whole screen, then 2 by 2 of it.
QByteArray TwoFrameGif()
{
    return GifBuilder(6, 4)
        .frame({0, 0, 6, 4, std::vector<std::uint8_t>(24, GifBuilder::Red), 10, 1, -1})
        .frame({1, 1, 2, 2, {2, 2, 2, 2}, 10, 1, -1})
        .bytes();
}

class PictureStoreTest : public ::testing::Test {
protected:
    void SetUp() override { qtTestApp(); }
    plat::ManualClock clk;
    plat::ScopedClock use{clk};
};

TEST_F(PictureStoreTest, WhatShowingAPictureHoldsIsReadFromItsHeader)
{
    QByteArray truncated = Png(300, 200, qRgb(1, 2, 3));
    truncated.chop(20);  // the header says 300 by 200; the last rows are gone
    QByteArray hugeGif = TwoFrameGif();
    hugeGif[6] = hugeGif[7] = hugeGif[8] = hugeGif[9] = '\xFF';
    const struct {
        const char* what;
        QByteArray data;
        PictureCost cost;
    } rows[] = {
        {"a PNG", Png(30, 20, qRgb(9, 9, 9)), {600, 0}},
        {"a JPEG", Encoded(QImage(40, 10, QImage::Format_RGB32), "jpg"), {400, 0}},
        {"a PNG cut short", truncated, {60000, 0}},
        {"a GIF of one frame: its screen", GifBuilder(5, 3).frame({1, 1, 1, 1, {1}, 10, 0, -1}).bytes(), {15, 0}},
        {"an animation: the frames' areas, and a canvas of the screen", TwoFrameGif(), {24 + 4, 24}},
        {"a GIF whose screen is past a picture's most", hugeGif, {0, 0}},
        {"no picture", QByteArray("not a picture"), {0, 0}},
        {"nothing", QByteArray(), {0, 0}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CPictureStore::CostOf(row.data), row.cost) << row.what;
}

// Each frame of an animated GIF is decoded alone, on its own area, never on
// the whole screen: a 5000 by 5000 screen of twelve one-pixel frames (a GIF
// of about 320 bytes, whose frames each decoded on the screen would take
// 300 M pixels) decodes twelve pixels and keeps every frame; a frame partly
// off the screen keeps the part on it, its pixels as they stand there.
TEST_F(PictureStoreTest, EachFrameOfAGifIsDecodedOnItsOwnArea)
{
    GifBuilder bomb(5000, 5000);
    for (int i = 0; i < 12; ++i)
        bomb.frame({i * 400, i * 300, 1, 1, {GifBuilder::Red}, 10, 0, -1});
    const QByteArray bytes = bomb.bytes();
    EXPECT_LT(bytes.size(), 400);
    EXPECT_EQ(CPictureStore::CostOf(bytes), (PictureCost{12, 5000 * 5000}));
    CPictureStore store;
    QString why;
    const CHeldPicture held = store.Take(bytes, true, why);
    ASSERT_TRUE(held) << why.toStdString();
    ASSERT_EQ(held->frames.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        const PictureFrame& frame = held->frames[static_cast<std::size_t>(i)];
        EXPECT_EQ(frame.image.size(), QSize(1, 1));
        EXPECT_EQ(frame.pos, QPoint(i * 400, i * 300));
        EXPECT_EQ(frame.image.pixel(0, 0), qRgb(255, 0, 0));
    }

    // 4 by 3 at (4, 2) on a 6 by 4 screen: its top left 2 by 2 shows.
    const QByteArray edge = GifBuilder(6, 4)
                                .frame({0, 0, 6, 4, std::vector<std::uint8_t>(24, GifBuilder::Black), 10, 0, -1})
                                .frame({4, 2, 4, 3, {1, 2, 3, 3, 2, 1, 3, 3, 3, 3, 3, 3}, 10, 0, -1})
                                .bytes();
    const CHeldPicture edged = store.Take(edge, true, why);
    ASSERT_TRUE(edged) << why.toStdString();
    ASSERT_EQ(edged->frames.size(), 2u);
    const PictureFrame& part = edged->frames[1];
    EXPECT_EQ(part.pos, QPoint(4, 2));
    ASSERT_EQ(part.image.size(), QSize(2, 2));
    EXPECT_EQ(part.image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(part.image.pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(part.image.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(part.image.pixel(1, 1), qRgb(255, 0, 0));
}

// What decoding a GIF's frames costs is bounded, however many it holds:
// each frame its area and kFrameDecodePixels, the frames past
// kMaxDecodedPixels left out: of 600,000 one-pixel frames (9 MB), as many
// are kept as that allows.
TEST_F(PictureStoreTest, DecodingAGifsFramesIsBoundedByWhatItCosts)
{
    GifBuilder many(16, 16);
    for (int i = 0; i < 600'000; ++i)
        many.frame({i % 16, (i / 16) % 16, 1, 1, {GifBuilder::Green}, -1, 0, -1});
    const qint64 tinyFrames = CPictureStore::kMaxDecodedPixels / (CPictureStore::kFrameDecodePixels + 1);
    CPictureStore store;
    QString why;
    const CHeldPicture tiny = store.Take(many.bytes(), true, why);
    ASSERT_TRUE(tiny) << why.toStdString();
    EXPECT_EQ(static_cast<qint64>(tiny->frames.size()), tinyFrames);
    EXPECT_EQ(tiny->cost, (PictureCost{tinyFrames, 16 * 16}));
}

// A page names one picture in many image controls: it is decoded once, and
// held until the last control lets it go. An animation's frames are shared
// too; the canvas each control plays them on is its own.
TEST_F(PictureStoreTest, TheSameBytesAreDecodedOnceForEveryControlThatShowsThem)
{
    CPictureStore& store = CPictureStore::Instance();
    ASSERT_EQ(store.PixelsHeld(), 0);
    const QByteArray picture = Png(50, 40, qRgb(0, 128, 0));
    std::vector<std::unique_ptr<CAnimatedPicture>> controls;
    for (int i = 0; i < 16; ++i) {
        controls.push_back(std::make_unique<CAnimatedPicture>());
        ASSERT_TRUE(controls.back()->Load(picture)) << controls.back()->GetLoadError().toStdString();
        controls.back()->Draw();
    }
    EXPECT_EQ(store.PixelsHeld(), 50 * 40);
    EXPECT_EQ(store.DecodedCount(), 1u);
    for (auto& control : controls)
        EXPECT_EQ(control->grab().toImage().pixel(49, 39) | 0xFF000000, qRgb(0, 128, 0));

    // Loading the same bytes again decodes nothing and holds nothing more.
    ASSERT_TRUE(controls[3]->Load(picture));
    EXPECT_EQ(store.PixelsHeld(), 50 * 40);

    const QByteArray gif = TwoFrameGif();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(controls[static_cast<std::size_t>(i)]->Load(gif));
        EXPECT_TRUE(controls[static_cast<std::size_t>(i)]->IsAnimated());
    }
    EXPECT_EQ(store.DecodedCount(), 2u);
    EXPECT_EQ(store.PixelsHeld(), 50 * 40 + (24 + 4) + 3 * 24);

    controls.resize(3);
    EXPECT_EQ(store.DecodedCount(), 1u);
    EXPECT_EQ(store.PixelsHeld(), (24 + 4) + 3 * 24);
    controls[0]->Unload();
    EXPECT_EQ(store.PixelsHeld(), (24 + 4) + 2 * 24);
    controls.clear();
    EXPECT_EQ(store.PixelsHeld(), 0);
    EXPECT_EQ(store.DecodedCount(), 0u);

    // The program's own pictures are shared but not counted.
    CAnimatedPicture resource;
    EXPECT_FALSE(resource.LoadFromResource(QStringLiteral("NOSUCH"), QStringLiteral("GIF")));
    EXPECT_EQ(store.PixelsHeld(), 0);
}

// What the pictures hold together is bounded: a picture that would take it
// past the bound is refused and says so, whatever else it is; one that is
// shown already costs nothing more but an animation's canvas; pictures let
// go make room again.
TEST_F(PictureStoreTest, PicturesPastTheBoundAreRefusedAndSaySo)
{
    CPictureStore store(100);
    QString why;
    const QByteArray big = Png(8, 8, qRgb(255, 0, 0));
    const QByteArray small = Png(6, 6, qRgb(0, 0, 255));
    const QByteArray dot = Png(1, 1, qRgb(0, 255, 0));

    CHeldPicture first = store.Take(big, true, why);
    ASSERT_TRUE(first) << why.toStdString();
    CHeldPicture second = store.Take(small, true, why);
    ASSERT_TRUE(second);
    EXPECT_EQ(store.PixelsHeld(), 100);

    why.clear();
    CHeldPicture third = store.Take(dot, true, why);
    EXPECT_FALSE(third);
    EXPECT_EQ(why, QStringLiteral("The pictures shown at once would hold more than 100 pixels"));
    EXPECT_EQ(store.DecodedCount(), 2u) << "a refused picture is not decoded";
    EXPECT_EQ(store.PixelsHeld(), 100);

    // The same bytes again: shared.
    CHeldPicture again = store.Take(big, true, why);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.Shared(), first.Shared());
    EXPECT_EQ(store.PixelsHeld(), 100);

    // Not counted: shown whatever the bound.
    CHeldPicture own = store.Take(dot, false, why);
    EXPECT_TRUE(own);
    EXPECT_EQ(store.PixelsHeld(), 100);

    // A broken picture is refused for what it is, within the bound.
    second = CHeldPicture();
    EXPECT_EQ(store.PixelsHeld(), 64);
    EXPECT_FALSE(store.Take(QByteArray("not a picture"), true, why));
    EXPECT_EQ(why, QStringLiteral("The data is not a picture that can be read"));

    // An animation: its frames once, a canvas for each control that plays it.
    first = CHeldPicture();
    again = CHeldPicture();
    EXPECT_EQ(store.PixelsHeld(), 0);
    const QByteArray gif = TwoFrameGif();
    std::vector<CHeldPicture> players;
    for (int i = 0; i < 3; ++i) {
        players.push_back(store.Take(gif, true, why));
        ASSERT_TRUE(players.back());
    }
    EXPECT_EQ(store.PixelsHeld(), 28 + 3 * 24);
    EXPECT_FALSE(store.Take(gif, true, why)) << "a fourth canvas would pass the bound";
    players.pop_back();
    EXPECT_EQ(store.PixelsHeld(), 28 + 2 * 24);
    EXPECT_EQ(store.DecodedCount(), 2u);  // the animation, and the dot not counted
}

// A control given another picture lets the one it showed go before it
// takes the new one: a picture replaced by another as large fits where the
// two together would not. The same bytes again stay decoded meanwhile.
TEST_F(PictureStoreTest, AControlGivenAnotherPictureLetsTheOldOneGoFirst)
{
    CPictureStore store(100);
    CAnimatedPicture control(nullptr, store);
    const QByteArray red = Png(8, 8, qRgb(255, 0, 0));
    const QByteArray blue = Png(9, 9, qRgb(0, 0, 255));
    ASSERT_TRUE(control.Load(red)) << control.GetLoadError().toStdString();
    EXPECT_EQ(store.PixelsHeld(), 64);

    ASSERT_TRUE(control.Load(blue)) << control.GetLoadError().toStdString();
    EXPECT_EQ(store.PixelsHeld(), 81);
    EXPECT_EQ(store.DecodedCount(), 1u);
    control.Draw();
    EXPECT_EQ(control.grab().toImage().pixel(8, 8) | 0xFF000000, qRgb(0, 0, 255));

    QString why;
    const std::weak_ptr<const DecodedPicture> shown = store.Take(blue, false, why).Shared();
    ASSERT_FALSE(shown.expired());
    ASSERT_TRUE(control.Load(blue));
    EXPECT_FALSE(shown.expired()) << "the same bytes were decoded again";
    EXPECT_EQ(store.PixelsHeld(), 81);

    // Past the bound with the old picture gone too: refused, holding nothing.
    EXPECT_FALSE(control.Load(Png(11, 10, qRgb(0, 255, 0))));
    EXPECT_EQ(control.GetLoadError(), QStringLiteral("The pictures shown at once would hold more than 100 pixels"));
    EXPECT_EQ(store.PixelsHeld(), 0);
}

// The program's store is let go when the library that holds it is
// unloaded; pictures still held then keep it until the last is let go (the
// sanitizer build sees a store used after it went, or one left behind).
TEST_F(PictureStoreTest, AStoreLetGoWhilePicturesAreHeldGoesWithTheLastOfThem)
{
    auto* store = new CPictureStore;
    QString why;
    CHeldPicture still = store->Take(Png(5, 5, qRgb(3, 3, 3)), true, why);
    CHeldPicture again = store->Take(Png(5, 5, qRgb(3, 3, 3)), true, why);
    CHeldPicture animation = store->Take(TwoFrameGif(), true, why);
    ASSERT_TRUE(still && again && animation) << why.toStdString();
    CPictureStore::Orphan(store);
    still = CHeldPicture();
    animation = CHeldPicture();
    again = CHeldPicture();

    CPictureStore::Orphan(new CPictureStore);  // none held: it goes at once
}

// What a tally of pictures shown together counts is what the store holds
// for them.
TEST_F(PictureStoreTest, ATallyCountsAsTheStoreHolds)
{
    CPictureStore store;
    const QByteArray pictures[] = {Png(30, 20, qRgb(1, 1, 1)), Png(30, 20, qRgb(1, 1, 1)),
                                   Png(7, 7, qRgb(2, 2, 2)), TwoFrameGif(), TwoFrameGif()};
    CPictureTally tally;
    std::vector<CHeldPicture> held;
    QString why;
    for (const QByteArray& picture : pictures) {
        tally.Add(picture);
        held.push_back(store.Take(picture, true, why));
        ASSERT_TRUE(held.back());
        EXPECT_EQ(tally.Pixels(), store.PixelsHeld());
    }
    EXPECT_EQ(tally.Pixels(), 600 + 49 + 28 + 2 * 24);
}

// A still picture has no canvas of its own: a paint makes the part it
// shows, where it stands in the picture, with the window's colour behind it
// until the picture is drawn, and magenta shown through.
TEST_F(PictureStoreTest, APaintShowsItsPartOfALargePicture)
{
    QImage image(3000, 2000, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    image.setPixel(2990, 1995, qRgb(255, 0, 0));
    image.setPixel(2991, 1995, qRgb(255, 0, 255));
    QWidget parent;
    QPalette green = parent.palette();
    green.setColor(QPalette::Window, QColor(0, 255, 0));
    parent.setPalette(green);
    parent.setAutoFillBackground(true);
    parent.resize(3000, 2000);
    auto* picture = new CAnimatedPicture(&parent);
    ASSERT_TRUE(picture->Load(Encoded(image, "png")));
    EXPECT_EQ(picture->size(), QSize(3000, 2000));
    const QRect corner(2980, 1990, 20, 10);
    EXPECT_EQ(picture->grab(corner).toImage().pixel(10, 5) | 0xFF000000, qRgb(0, 255, 0)) << "not drawn yet";
    picture->Draw();
    const QImage part = parent.grab(corner).toImage();
    EXPECT_EQ(part.pixel(0, 0) | 0xFF000000, qRgb(0, 0, 255));
    EXPECT_EQ(part.pixel(10, 5) | 0xFF000000, qRgb(255, 0, 0));
    EXPECT_EQ(part.pixel(11, 5) | 0xFF000000, qRgb(0, 255, 0)) << "magenta shows the parent";
}

}  // namespace
