// The bitmap resources drawn as vector pictures: their sizes, that each one
// stays inside the rectangle it is given, and that the pieces of the logger
// picture meet where the picture places them. A contact sheet and one
// composed picture per connection kind are saved for a reader to look at.

#include "PictureBitmaps.h"

#include "GuiTestApp.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

// Every resource the program draws, with its natural size.
// The icon palette's entries, 10001 to 10044, are all 32 x 32 and are added below.
const std::map<int, QSize> kResources = [] {
    // Sizes are written out by hand rather than asked of the code under test, so a changed picture
    // size shows up as a failure. The table is built during static initialisation and holds plain
    // sizes, so it needs no GUI application.
    std::map<int, QSize> resources = {
        {186, {259, 344}}, {580, {417, 406}}, {581, {417, 406}},                      // loggers
        {389, {349, 309}}, {390, {258, 246}}, {584, {349, 309}}, {585, {349, 309}},  // PCs
        {391, {242, 221}},
        {424, {55, 60}},   {422, {40, 64}},   {392, {59, 34}},   {423, {49, 78}},    // PC ports
        {395, {63, 52}},   {393, {199, 293}}, {396, {72, 34}},   {394, {85, 62}},    // devices, connected
        {399, {42, 45}},   {397, {87, 84}},   {417, {68, 46}},   {398, {80, 49}},    // devices, unplugged
        {582, {95, 46}},
        {421, {73, 295}},  {418, {782, 121}}, {429, {69, 250}},  {420, {92, 202}},   // cables
        {425, {301, 94}},  {426, {352, 109}}, {459, {220, 106}}, {428, {367, 90}},
        {454, {329, 72}},  {427, {367, 76}},  {456, {260, 78}},
        {469, {116, 105}}, {470, {118, 107}},                                        // card reader
        {368, {32, 32}},   {10002, {32, 32}}, {356, {32, 32}},   {260, {32, 32}},    // buttons
        {376, {32, 32}},   {372, {32, 32}},   {481, {37, 37}},
        {375, {93, 19}},   {463, {93, 19}},   {370, {93, 18}},   {464, {93, 18}},    // run buttons
        {371, {93, 24}},
        {435, {64, 56}},   {434, {65, 233}},  {439, {65, 233}},  {432, {76, 62}},    // module nodes
        {438, {76, 62}},   {437, {49, 60}},   {442, {49, 60}},   {367, {52, 82}},
        {431, {52, 82}},   {441, {52, 82}},   {440, {52, 82}},
        {475, {32, 32}},                                                              // balloon icon
        {476, {32, 32}},   {510, {20, 20}},   {502, {60, 20}},                       // online tools
        {526, {60, 20}},   {498, {18, 18}},                                          // Modbus trees
        {10038, {32, 32}},                                                            // web page icon
        {212, {40, 40}},   {579, {32, 32}},   {588, {32, 32}},   {589, {32, 32}},    // icon palette
    };
    // emplace leaves an existing key alone, so 10002 and 10038, already listed above, keep their
    // entries and are not doubled.
    for (int id = 10001; id <= 10044; ++id)
        resources.emplace(id, QSize(32, 32));
    return resources;
}();

// A new QImage holds undefined pixels, so the fill is required. After it, zero alpha means that
// nothing was painted there, which countPaint and painted both rely on.
QImage transparentImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Pixels of image with any paint, inside and outside rect.
struct PaintCount {
    int inside = 0;
    int outside = 0;
};

// Any non-zero alpha counts as paint, so a faint antialiased fringe that spills over an edge is
// noticed too. The conditional picks which counter to raise. The scan covers the image's own
// pixels, so parts of rect beyond the image add nothing.
PaintCount countPaint(const QImage& image, const QRect& rect)
{
    PaintCount count;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                ++(rect.contains(x, y) ? count.inside : count.outside);
    return count;
}

// The canvas may be larger than the target, which leaves room for stray paint to show up around
// it. The painter is ended before the image is handed back, so that no painter is still active on
// it.
QImage drawnAlone(int id, QSize canvas, const QRect& target)
{
    QImage image = transparentImage(canvas);
    QPainter painter(&image);
    DrawPictureBitmap(painter, id, target);
    painter.end();
    return image;
}

// The canvas has exactly the picture's size as PictureBitmapSize gives it. An id without a valid
// size would give a null image with nothing to compare, so callers pass ids that are known to
// exist.
QImage drawnAtNaturalSize(int id)
{
    const QSize size = PictureBitmapSize(id);
    return drawnAlone(id, size, QRect(QPoint(0, 0), size));
}

// ---------------------------------------------------------------------------
// The logger picture put together as the communications view places it.

struct Piece {
    int bitmap;
    QRect rect;
    // The default lets most pieces be written as just a bitmap and a rectangle. renderScene reads
    // the flag and paints the frame before the bitmap, so the frame lies underneath.
    bool framed = false;
};

// The defaults describe a connected full-size logger on RS-232 with no modules and no card, so
// each test case names just what differs. The cases use designated initialisers, which must follow
// the order of declaration; moving a field here can stop them from compiling.
struct Scene {
    int kind = 0;             // 0 RS-232, 1 network, 2 USB, 3 telephone modem
    bool connected = true;
    int loggerType = 0;       // 0 full-size, otherwise the compact logger
    unsigned moduleMask = 0;  // bit n: slot n answered the module poll
    bool card = false;
    bool cardFolders = false;
    bool password = false;
    bool netOpen = false;
    bool loggerEnabled = true;
};

// Takes a top-left corner and the bitmap's natural size. When a picture's size changes, its right
// and bottom edges move while the corner stays, which can open a gap to the neighbouring piece.
QRect at(int x, int y, int bitmap)
{
    return QRect(QPoint(x, y), PictureBitmapSize(bitmap));
}

// withCard is the corner for bitmap 469. Bitmap 470 is two pixels wider and two taller, so it
// starts one pixel further left and two higher. From (677, 294) it goes to (676, 292): it then
// sticks out one pixel on either side, and both bitmaps end at the same bottom row, 398.
void addCardReader(std::vector<Piece>& pieces, bool card, QPoint withCard)
{
    if (card)
        pieces.push_back({469, at(withCard.x(), withCard.y(), 469)});
    else
        pieces.push_back({470, at(withCard.x() - 1, withCard.y() - 2, 470)});
}

// Pieces are appended from back to front, since renderScene paints them in list order and a later
// one covers an earlier one where they overlap. A kind outside 0 to 3 adds nothing, not even the
// card reader.
void addConnectedGroup(std::vector<Piece>& pieces, const Scene& s)
{
    // True when a slot other than slot 0 answered. Mask 0x1 gives false and picks the cable
    // without the module bus, while 0x7 and 0xFFFE give true.
    const bool modules = s.moduleMask > 1;
    switch (s.kind) {
    case 0:
        pieces.insert(pieces.end(), {{389, at(468, 137, 389)},
                                     {424, at(438, 286, 424)},
                                     {395, at(375, 286, 395)},
                                     {421, at(305, 196, 421)}});
        pieces.push_back(modules ? Piece{426, at(17, 385, 426)} : Piece{459, at(88, 384, 459)});
        addCardReader(pieces, s.card, {677, 294});
        break;
    case 1:
        pieces.insert(pieces.end(), {{390, at(477, 123, 390)},
                                     {422, at(450, 294, 422)},
                                     {393, at(293, 84, 393)},
                                     {418, at(305, 332, 418)}});
        pieces.push_back(modules ? Piece{428, at(16, 390, 428)} : Piece{454, at(57, 386, 454)});
        addCardReader(pieces, s.card, {677, 296});
        break;
    case 2:
        if (s.loggerType == 0) {
            pieces.insert(pieces.end(), {{584, at(472, 130, 584)},
                                         {392, at(434, 289, 392)},
                                         {396, at(370, 283, 396)},
                                         {429, at(306, 201, 429)}});
            pieces.push_back(modules ? Piece{427, at(18, 393, 427)} : Piece{456, at(72, 380, 456)});
            addCardReader(pieces, s.card, {682, 287});
        } else {
            // Bitmap 582 gets an explicit rectangle instead of its natural 95 x 46. A rectangle
            // smaller than the bitmap cuts it off, so a height of 44 leaves out its two bottom
            // rows.
            pieces.insert(pieces.end(), {{585, at(498, 140, 585)},
                                         {582, QRect(408, 310, 95, 44)},
                                         {582, QRect(408, 310, 95, 44)}});
            addCardReader(pieces, s.card, {710, 297});
        }
        break;
    // The modem link has a single logger cable, 425, whatever the module mask says, unlike the
    // serial, network and full-size USB links.
    case 3:
        pieces.insert(pieces.end(), {{391, at(468, 137, 391)},
                                     {423, at(441, 280, 423)},
                                     {420, at(324, 246, 420)},
                                     {425, at(17, 385, 425)},
                                     {394, at(364, 277, 394)}});
        addCardReader(pieces, s.card, {677, 294});
        break;
    }
}

// The PC, its port and the card reader keep the positions of the connected picture, while the
// connected device and the cables give way to one unplugged device. On RS-232, 399 stands in for
// 395, 421 and the logger cable. The module mask plays no part here.
void addDisconnectedGroup(std::vector<Piece>& pieces, const Scene& s)
{
    switch (s.kind) {
    case 0:
        pieces.insert(pieces.end(), {{389, at(468, 137, 389)}, {424, at(438, 286, 424)}, {399, at(396, 283, 399)}});
        addCardReader(pieces, s.card, {677, 294});
        break;
    case 1:
        pieces.insert(pieces.end(), {{390, at(477, 123, 390)}, {422, at(450, 294, 422)}, {397, at(363, 265, 397)}});
        addCardReader(pieces, s.card, {677, 296});
        break;
    case 2:
        // The unplugged device 417 comes before the port 392, so the port covers it where they
        // overlap, at x 434 to 461. In the connected group the order is the other way round and
        // the plug 396 lies over the port.
        if (s.loggerType == 0) {
            pieces.insert(pieces.end(),
                          {{584, at(472, 130, 584)}, {417, at(394, 284, 417)}, {392, at(434, 289, 392)}});
            addCardReader(pieces, s.card, {682, 287});
        } else {
            pieces.insert(pieces.end(),
                          {{585, at(498, 140, 585)}, {582, QRect(408, 310, 95, 44)}, {582, QRect(408, 310, 68, 46)}});
            addCardReader(pieces, s.card, {710, 297});
        }
        break;
    case 3:
        pieces.insert(pieces.end(), {{391, at(468, 137, 391)}, {423, at(441, 280, 423)}, {398, at(367, 284, 398)}});
        addCardReader(pieces, s.card, {677, 294});
        break;
    }
}

// Position and size of one node, with two bitmaps to choose from: more when another module follows
// on the bus, last when the bus ends here.
struct ModuleSlot {
    int x, y, more, last, cx, cy;
};

// Entry 0 sits below the logger, entries 1 to 5 climb its left side, and later ones run along the
// top. Neighbours overlap a little so that the bus has no gap: entry 3 starts at y = 135 and is 62
// high, reaching into entry 2 at y = 195. The entry indexes the table directly and must not be
// negative.
ModuleSlot moduleSlot(int entry)
{
    static const ModuleSlot first[] = {{64, 392, 435, 435, 64, 56}, {20, 250, 434, 439, 65, 233},
                                       {20, 195, 432, 438, 76, 62}, {20, 135, 432, 438, 76, 62},
                                       {20, 75, 432, 438, 76, 62},  {20, 24, 437, 442, 49, 60}};
    if (entry < 6)
        return first[entry];
    // Along the top, nodes are 52 wide and 50 apart, and their bitmaps alternate. Entry 6 is at x
    // = 59 with 367 or 441, entry 7 at x = 109 with 431 or 440, and entry 15 at x = 509.
    const bool even = entry % 2 == 0;
    return {59 + 50 * (entry - 6), 5, even ? 367 : 431, even ? 441 : 440, 52, 82};
}

// Nodes are placed by their rank among the answering slots, not by slot number, so silent slots
// leave no holes. Mask 0x15 has slots 0, 2 and 4: slot 2 becomes entry 1 with bitmap 434, slot 4
// becomes entry 2 with bitmap 438, and slot 0 takes its own place.
void addModuleNodes(std::vector<Piece>& pieces, unsigned mask)
{
    // The count has to be complete before any node is placed, because only the node whose rank
    // equals it gets the end-of-bus bitmap. Slot 0 is left out of it.
    int n = 0;
    for (int slot = 1; slot < 16; ++slot)
        n += (mask >> slot) & 1;
    int k = 1;
    for (int slot = 1; slot < 16; ++slot) {
        if (!((mask >> slot) & 1))
            continue;
        const ModuleSlot e = moduleSlot(k);
        pieces.push_back({k == n ? e.last : e.more, QRect(e.x, e.y, e.cx, e.cy)});
        ++k;
    }
    // Slot 0 has the fixed entry 0 and is no link in the ranking above. Its two bitmaps are the
    // same, 435, so it looks alike with or without other modules.
    if (mask & 1) {
        const ModuleSlot e = moduleSlot(0);
        pieces.push_back({e.more, QRect(e.x, e.y, e.cx, e.cy)});
    }
}

void addLoggerButtons(std::vector<Piece>& pieces, const Scene& s)
{
    const bool full = s.loggerType == 0;
    // Takes the place on the full-size logger first and the one on the compact logger second. The
    // six square buttons move by (30, 10) between the two, the run buttons by (-10, 60).
    const auto pos = [full](QPoint a, QPoint b) { return full ? a : b; };
    const QSize button(32, 32);
    pieces.push_back({368, QRect(pos({180, 310}, {210, 320}), button), true});
    pieces.push_back({10002, QRect(pos({180, 345}, {210, 355}), button), true});
    pieces.push_back({356, QRect(pos({180, 275}, {210, 285}), button), true});
    pieces.push_back({260, QRect(pos({225, 275}, {255, 285}), button), true});
    pieces.push_back({376, QRect(pos({225, 310}, {255, 320}), button), true});
    pieces.push_back({372, QRect(pos({225, 345}, {255, 355}), button), true});
    // The run buttons show their alternate bitmaps as the logger's state asks.
    pieces.push_back({s.loggerEnabled ? 463 : 375, QRect(pos({120, 179}, {110, 239}), QSize(93, 19))});
    // The two conditions run opposite ways: an enabled logger shows 463 above 370, a disabled one
    // 375 above 464. The three run buttons touch without a gap, as 179 + 19 = 198 and 198 + 18 =
    // 216, so a changed height needs the ones below it moved.
    pieces.push_back({s.loggerEnabled ? 370 : 464, QRect(pos({120, 198}, {110, 258}), QSize(93, 18))});
    pieces.push_back({371, QRect(pos({120, 216}, {110, 276}), QSize(93, 24))});
}

// The logger goes first so that cables, modules and buttons are painted over it. Modules and
// logger buttons appear just while connected, and so does the password element, even when its flag
// is set. The card folders and the open net follow their own flags whatever the connection.
std::vector<Piece> composeScene(const Scene& s)
{
    std::vector<Piece> pieces;
    // The full-size logger has one bitmap for both states, while the compact one changes from 580
    // to 581 when connected.
    if (s.loggerType == 0)
        pieces.push_back({186, QRect(89, 80, 259, 344)});
    else
        pieces.push_back({s.connected ? 581 : 580, QRect(0, 50, 417, 406)});
    if (s.connected) {
        addConnectedGroup(pieces, s);
        addModuleNodes(pieces, s.moduleMask);
        addLoggerButtons(pieces, s);
        pieces.push_back({10002, QRect(650, 160, 32, 32)});
        pieces.push_back({372, QRect(650, 200, 32, 32), true});
    } else {
        addDisconnectedGroup(pieces, s);
    }
    if (s.cardFolders)
        pieces.push_back({10002, QRect(715, 294, 32, 32), true});
    if (s.password && s.connected)
        pieces.push_back({481, s.loggerType == 0 ? QRect(113, 92, 37, 37) : QRect(119, 87, 37, 37)});
    if (s.netOpen)
        pieces.push_back({368, QRect(650, 240, 32, 32), true});
    return pieces;
}

// Paints the pieces in order, a framed one with the frame the picture's
// elements draw around themselves.
QImage renderScene(const Scene& s, std::optional<QColor> background)
{
    // Pieces may run past this canvas and are cut at its edge. The network cable 418 starts at x =
    // 305 and is 782 wide, so it would end at 1087.
    QImage image = transparentImage(QSize(800, 600));
    QPainter painter(&image);
    if (background)
        painter.fillRect(image.rect(), *background);
    for (const Piece& piece : composeScene(s)) {
        if (piece.framed) {
            // The saved state keeps the frame's pen and brush from reaching the bitmap drawn next.
            painter.save();
            painter.setPen(QPen(QColor(0x60, 0x68, 0x70), 1));
            painter.setBrush(QColor(0xF4, 0xF6, 0xF8));
            // A one-pixel outline drawn with drawRect covers one column and one row more than the
            // rectangle's size. For a button at (180, 310) of 32 x 32 the lines fall on x 179 and
            // 212 and on y 309 and 342, just outside the picture.
            painter.drawRect(piece.rect.adjusted(-1, -1, 0, 0));
            painter.restore();
        }
        DrawPictureBitmap(painter, piece.bitmap, piece.rect);
    }
    painter.end();
    return image;
}

// <build>/screenshots/<name>.png; the file's path, empty when it could not
// be written.
QString saveImage(const QImage& image, const QString& name)
{
    const QString folder = QString::fromUtf8(testpaths::kScreenshotDir);
    // mkpath also succeeds when the folder is already there. A failure here or in the save below
    // gives an empty string, which the callers test for.
    if (!QDir().mkpath(folder))
        return {};
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return image.save(path) ? path : QString();
}

// Asks for full opacity, stricter than countPaint: a half-blended edge pixel does not count as
// joined. The point must lie within the image.
bool painted(const QImage& image, QPoint point)
{
    return qAlpha(image.pixel(point)) == 255;
}

class PictureBitmapsTest : public ::testing::Test {
protected:
    // Pixmaps, icons and fonts need the GUI application, so it is set up before each test body.
    void SetUp() override { guiTestApp(); }
};

// ---------------------------------------------------------------------------

TEST_F(PictureBitmapsTest, EveryResourceHasItsNaturalSize)
{
    for (const auto& [id, size] : kResources)
        EXPECT_EQ(PictureBitmapSize(id), size) << "bitmap " << id;
}

TEST_F(PictureBitmapsTest, UnknownIdHasNoSizeAndPaintsNothing)
{
    // Several ids sit right beside valid ones: 187 after 186, 477 after 476, and 10000 and 10045
    // at either end of the icon palette's range.
    for (const int id : {0, -1, 1, 187, 477, 9999, 10000, 10045, 10100}) {
        EXPECT_FALSE(PictureBitmapSize(id).isValid()) << id;
        const QImage image = drawnAlone(id, QSize(64, 64), QRect(0, 0, 64, 64));
        EXPECT_EQ(countPaint(image, image.rect()).inside, 0) << id;
    }
}

TEST_F(PictureBitmapsTest, EachResourcePaintsInsideItsTargetAndNowhereElse)
{
    // Blank space on all four sides, so paint that strays in any direction lands on the canvas and
    // is counted. Bitmap 435, 64 x 56, is drawn at (24, 24) on a canvas of 112 x 104.
    const int margin = 24;
    for (const auto& [id, size] : kResources) {
        const QSize canvas = size + QSize(2 * margin, 2 * margin);
        const QRect full(QPoint(margin, margin), size);
        const PaintCount whole = countPaint(drawnAlone(id, canvas, full), full);
        EXPECT_GT(whole.inside, 0) << "bitmap " << id;
        EXPECT_EQ(whole.outside, 0) << "bitmap " << id;

        // A smaller rectangle shows the top-left part, and nothing beyond it.
        const QRect part(full.topLeft(), size / 2);
        // Paint is counted against the halved rectangle, so whatever appears in the rest of the
        // bitmap's natural area counts as outside.
        EXPECT_EQ(countPaint(drawnAlone(id, canvas, part), part).outside, 0) << "bitmap " << id;

        // A larger one changes nothing: the bitmap keeps its size.
        EXPECT_EQ(drawnAlone(id, canvas, QRect(full.topLeft(), canvas)), drawnAlone(id, canvas, full))
            << "bitmap " << id;
    }
}

TEST_F(PictureBitmapsTest, DrawingKeepsThePaintersClipAndState)
{
    QImage image = transparentImage(QSize(300, 300));
    QPainter painter(&image);
    // The clip is set before the translation, so it stays at device pixels 100 to 139 whatever the
    // painter's origin becomes. The final count therefore uses the same untranslated rectangle.
    painter.setClipRect(QRect(100, 100, 40, 40));
    painter.translate(10, 10);
    painter.setPen(QPen(Qt::magenta, 3));
    painter.setBrush(Qt::cyan);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    // Transform and clip are recorded after the translation. clipRegion answers in logical
    // coordinates, so the two readings can be compared only under the same transform.
    const QTransform transform = painter.transform();
    const QRegion clip = painter.clipRegion();

    DrawPictureBitmap(painter, 186, QRect(0, 0, 259, 344));  // translated to (10, 10)

    EXPECT_EQ(painter.transform(), transform);
    EXPECT_EQ(painter.clipRegion(), clip);
    EXPECT_TRUE(painter.hasClipping());
    EXPECT_EQ(painter.pen(), QPen(Qt::magenta, 3));
    EXPECT_EQ(painter.brush(), QBrush(Qt::cyan));
    EXPECT_EQ(painter.font().pixelSize(), 13);
    painter.end();

    // The caller's clip still held while the logger was drawn.
    const PaintCount count = countPaint(image, QRect(100, 100, 40, 40));
    EXPECT_GT(count.inside, 0);
    EXPECT_EQ(count.outside, 0);
}

TEST_F(PictureBitmapsTest, AlternatesAndVariantsLookDifferent)
{
    // Pairs the picture switches between, or that stand for different things.
    const std::pair<int, int> pairs[] = {
        {375, 463}, {370, 464},                          // run buttons, lit while the state holds
        {580, 581},                                      // compact logger, connected
        {469, 470},                                      // card reader with and without a card
        {434, 439}, {432, 438}, {437, 442}, {367, 441},  // a module with more following, and the last
        {431, 440}, {367, 431},                          // even and odd modules
        {395, 399}, {393, 397}, {396, 417}, {394, 398},  // devices connected and unplugged
        {426, 459}, {428, 454}, {427, 456},              // cables with and without the module bus
        {389, 584},                                      // the PCs of different links
    };
    for (const auto& [a, b] : pairs) {
        const QImage first = drawnAtNaturalSize(a);
        const QImage second = drawnAtNaturalSize(b);
        // Pairs of different size pass at once; for equal sizes, such as 375 and 463, the pixels
        // decide.
        EXPECT_TRUE(first.size() != second.size() || first != second) << a << " and " << b;
    }
}

TEST_F(PictureBitmapsTest, TipIconIsTheInformationSign)
{
    const QIcon icon = TipIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(32, 32).toImage();
    // Stops the test on a wrong size, because the pixel reads below go as far as (31, 31).
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(31, 31)), 0);
    EXPECT_EQ(qAlpha(image.pixel(16, 27)), 255);
    // Images of different formats do not compare equal, so the drawn picture is first brought to
    // the format the icon's pixmap came back in.
    EXPECT_EQ(image, drawnAtNaturalSize(475).convertToFormat(image.format()));
}

// Where a cable leaves one piece, the next piece carries it on: both pixels
// either side of each boundary are painted.
TEST_F(PictureBitmapsTest, ConnectionPiecesMeetWhereThePicturePlacesThem)
{
    // Two points in scene coordinates, one on either side of a boundary. The serial plug 395 ends
    // at x = 437 and the port 424 begins at 438, so that joint is checked at 436 and 440. The text
    // serves the failure message.
    struct Joint {
        const char* what;
        QPoint a, b;
    };
    const struct {
        Scene scene;
        std::vector<Joint> joints;
    } cases[] = {
        {{.moduleMask = 0x7},
         {{"serial plug into port", {436, 312}, {440, 312}},
          {"port onto the PC", {491, 312}, {495, 312}},
          {"cable into plug", {373, 312}, {377, 312}},
          {"cable 421 to 426", {303, 470}, {307, 470}},
          {"plug under the logger", {275, 420}, {275, 426}},
          {"bus socket", {150, 420}, {150, 426}},
          {"bus to the first module", {44, 440}, {44, 425}}}},
        {{.moduleMask = 0x1}, {{"cable 421 to 459", {303, 470}, {309, 470}}}},
        {{.kind = 1, .moduleMask = 0x7},
         {{"switch to cable 418", {380, 375}, {380, 379}},
          {"cable 418 to 428", {303, 440}, {307, 440}},
          {"patch cable into the socket", {448, 326}, {454, 326}},
          {"LAN line on", {500, 418}, {790, 418}}}},
        {{.kind = 1, .moduleMask = 0x1},
         {{"cable 418 to 454", {303, 440}, {307, 440}}, {"drop into 454", {380, 384}, {380, 388}}}},
        {{.kind = 2, .moduleMask = 0x7},
         {{"USB plug into socket", {438, 303}, {446, 303}},
          {"cable into plug", {372, 303}, {378, 303}},
          {"cable 429 to 427", {304, 444}, {308, 444}}}},
        {{.kind = 2, .moduleMask = 0x1}, {{"cable 429 to 456", {304, 444}, {308, 444}}}},
        {{.kind = 2, .loggerType = 1},
         {{"cable into the compact logger", {406, 332}, {410, 332}}, {"cable into the PC", {500, 332}, {506, 332}}}},
        {{.kind = 3},
         {{"modem into socket", {446, 308}, {452, 308}},
          {"line from the modem", {361, 330}, {361, 400}},
          {"line into the logger", {275, 428}, {280, 438}}}},
        {{.moduleMask = 0xFFFE},
         {{"module 1 to 2", {44, 254}, {44, 260}},
          {"module 4 to 5", {44, 74}, {44, 80}},
          {"side to top", {55, 46}, {62, 46}},
          {"along the top", {108, 46}, {112, 46}}}},
    };
    for (const auto& c : cases) {
        // The background stays transparent on purpose. On a filled one each pixel would be opaque
        // and each joint would pass, even across a gap.
        const QImage image = renderScene(c.scene, std::nullopt);
        for (const Joint& j : c.joints) {
            EXPECT_TRUE(painted(image, j.a)) << "kind " << c.scene.kind << ": " << j.what;
            EXPECT_TRUE(painted(image, j.b)) << "kind " << c.scene.kind << ": " << j.what;
        }
    }
}

// ---------------------------------------------------------------------------
// Pictures to look at.

TEST_F(PictureBitmapsTest, ContactSheet)
{
    const int width = 1640;
    const int gap = 16;
    const int captionHeight = 16;
    // Lay the resources out in rows, tallest first so rows pack well.
    std::vector<std::pair<int, QSize>> order(kResources.begin(), kResources.end());
    // A stable sort keeps pictures of equal height in the map's order of ids, so the sheet has the
    // same layout on each run.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.second.height() > b.second.height(); });
    std::vector<std::pair<int, QPoint>> places;
    int x = gap, y = gap, rowHeight = 0;
    for (const auto& [id, size] : order) {
        // Starts a new row when the picture and its right gap would pass the sheet's width. The
        // row height must restart at zero, or one tall row would stretch those after it.
        if (x + size.width() + gap > width) {
            x = gap;
            y += rowHeight + captionHeight + gap;
            rowHeight = 0;
        }
        places.push_back({id, QPoint(x, y)});
        // A narrow picture still takes 92 pixels, which leaves room for its caption: a 32-pixel
        // icon moves x on by 108.
        x += std::max(size.width(), 92) + gap;
        rowHeight = std::max(rowHeight, size.height());
    }
    // The sheet's height is known only once the last row is laid out, which is why places are
    // gathered first and painted in a second pass.
    QImage sheet(width, y + rowHeight + captionHeight + gap, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0xfa, 0xfb, 0xfc));
    QPainter painter(&sheet);
    QFont captionFont = painter.font();
    captionFont.setPixelSize(11);
    painter.setFont(captionFont);
    for (const auto& [id, topLeft] : places) {
        const QSize size = PictureBitmapSize(id);
        const QRect rect(topLeft, size);
        painter.setPen(QPen(QColor(0xdd, 0xe1, 0xe6), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(-1, -1, 0, 0));
        DrawPictureBitmap(painter, id, rect);
        painter.setPen(Qt::black);
        // bottom() is the last row inside the picture, and the dashed frame takes the row below
        // it. For a 32-pixel picture at y = 100 these are 131 and 132, so the caption starts at
        // 133.
        painter.drawText(QRect(topLeft.x(), rect.bottom() + 2, std::max(size.width(), 92), captionHeight),
                         Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("%1  %2x%3").arg(id).arg(size.width()).arg(size.height()));
    }
    painter.end();
    EXPECT_FALSE(saveImage(sheet, QStringLiteral("picture_bitmaps_contact_sheet")).isEmpty());
}

// A scene with the card, its data, the password element and an open net.
Scene withEverything(Scene s)
{
    // Works on its own copy and leaves connected, kind and the other fields as the caller gave
    // them.
    s.card = s.cardFolders = s.password = s.netOpen = true;
    return s;
}

TEST_F(PictureBitmapsTest, ComposedPictures)
{
    const struct {
        const char* name;
        Scene scene;
    } pictures[] = {
        {"serial_modules_card", withEverything({.moduleMask = 0x7F})},
        {"serial_plain", {.moduleMask = 0x1, .loggerEnabled = false}},
        {"network_modules_card", withEverything({.kind = 1, .moduleMask = 0x7F})},
        {"network_plain", {.kind = 1, .loggerEnabled = false}},
        {"usb_modules_card", withEverything({.kind = 2, .moduleMask = 0x7F})},
        {"usb_plain", {.kind = 2, .moduleMask = 0x1, .loggerEnabled = false}},
        {"usb_vuvaze_card", withEverything({.kind = 2, .loggerType = 1})},
        {"usb_vuvaze_plain", {.kind = 2, .loggerType = 1, .loggerEnabled = false}},
        {"modem_modules_card", withEverything({.kind = 3, .moduleMask = 0x7F, .loggerEnabled = false})},
        {"modem_plain", {.kind = 3, .loggerEnabled = false}},
        {"modules_full_bus", {.moduleMask = 0xFFFF, .card = true}},
        // The compact logger with the links the full-size one uses.
        {"serial_vuvaze", {.loggerType = 1, .card = true}},
        {"network_vuvaze", {.kind = 1, .loggerType = 1}},
        {"modem_vuvaze", {.kind = 3, .loggerType = 1, .card = true}},
        {"disconnected_serial", {.connected = false, .card = true}},
        {"disconnected_network", {.kind = 1, .connected = false}},
        {"disconnected_usb", {.kind = 2, .connected = false, .card = true}},
        {"disconnected_usb_vuvaze", {.kind = 2, .connected = false, .loggerType = 1}},
        {"disconnected_modem", {.kind = 3, .connected = false, .card = true}},
        {"disconnected_serial_vuvaze", {.connected = false, .loggerType = 1}},
    };
    // A failed save is reported with the picture's name and the loop goes on, so the remaining
    // pictures are still written.
    for (const auto& picture : pictures) {
        const QString name = QStringLiteral("logger_picture_") + QLatin1String(picture.name);
        EXPECT_FALSE(saveImage(renderScene(picture.scene, QColor(Qt::white)), name).isEmpty()) << picture.name;
    }
}

TEST(PictureBitmaps, KindsRegisterTheirOwnPictures)
{
    guiTestApp();
    // The id has to be free when the test starts, which the check below confirms before
    // registering it.
    constexpr int kId = 29001;
    EXPECT_FALSE(PictureBitmapSize(kId).isValid());
    int draws = 0;
    // The callback holds a reference to the local counter, so it may be run only while this test
    // is still running.
    ASSERT_TRUE(RegisterPictureBitmap(kId, 24, 16, [&draws](QPainter& p) {
        ++draws;
        p.fillRect(0, 0, 24, 16, Qt::red);
    }));
    EXPECT_EQ(PictureBitmapSize(kId), QSize(24, 16));
    EXPECT_FALSE(RegisterPictureBitmap(kId, 8, 8, [](QPainter&) {})) << "an id is taken once";
    EXPECT_FALSE(RegisterPictureBitmap(186, 8, 8, [](QPainter&) {})) << "nor over a fixed picture";
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(1.5, 1.5);  // past the image cache: drawn each time
    DrawPictureBitmap(painter, kId, QRect(0, 0, 40, 40));
    painter.end();
    // Read before the icon is requested further down, so drawing done for that icon cannot change
    // the count.
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    // Scaled by 1.5, the 24 x 16 picture covers 36 x 24 device pixels. Pixel (10, 10) is within
    // that and (38, 38) is beyond it, though still inside the 40 x 40 target rectangle.
    EXPECT_EQ(image.pixelColor(38, 38), QColor(Qt::white)) << "clipped to its own size";
    EXPECT_FALSE(PictureBitmapIcon(kId).isNull());
    EXPECT_TRUE(PictureBitmapIcon(kId + 1).isNull());
}

}  // namespace
