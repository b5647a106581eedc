/*
 * Keeps a table that gives each picture id a size and a drawing function, and paints pictures by
 * id. One search serves the size, drawing and icon functions alike, going through the built-in
 * table first and then the pictures registered at run time. Drawing either copies a cached image
 * or runs the drawing function on the caller's painter, depending on the device and the transform.
 * The registered pictures and the cache last for the whole run. A picture has to be registered
 * before it is asked for: an unknown id draws nothing and gives an invalid size or an empty icon.
 */
#include "PictureBitmaps.h"

#include "PictureArt.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRect>

#include <algorithm>
#include <deque>
#include <cmath>
#include <unordered_map>

namespace {

using namespace picture_art;

using DrawFn = std::function<void(QPainter&)>;

// One picture: the id it is asked for by, its size in unscaled pixels and the function that paints
// it.
struct BitmapResource {
    int id;
    int width;
    int height;
    // Paints with the picture's top left corner at 0, 0 and should keep within width x height,
    // since both ways of drawing cut off what lies beyond.
    DrawFn draw;
};

// The search takes the first match, so an id listed twice would hide its later entry. An entry may
// draw another picture by id, as the refused icons do with 10012, 10013 and 10038, but must never
// lead back to itself, or the drawing would not end.
const BitmapResource kBitmaps[] = {
    // Loggers.
    {186, 259, 344, [](QPainter& p) { drawLoggerVe(p, false); }},
    {580, 417, 406, [](QPainter& p) { drawLoggerVaze(p, false, false); }},
    {581, 417, 406, [](QPainter& p) { drawLoggerVaze(p, true, false); }},
    // The same while the logger runs (its run light lit).
    {IDB_LOGGER_VE_RUNNING, 259, 344, [](QPainter& p) { drawLoggerVe(p, true); }},
    {IDB_LOGGER_VAZE_RUNNING, 417, 406, [](QPainter& p) { drawLoggerVaze(p, true, true); }},
    // PCs.
    {389, 349, 309, [](QPainter& p) { drawPc(p, kPcSerial); }},
    {390, 258, 246, [](QPainter& p) { drawPc(p, kPcNetwork); }},
    {584, 349, 309, [](QPainter& p) { drawPc(p, kPcUsb); }},
    {585, 349, 309, [](QPainter& p) { drawPc(p, kPcVazeUsb); }},
    {391, 242, 221, [](QPainter& p) { drawPc(p, kPcModem); }},
    // Ports on the PC's side.
    {424, 55, 60, drawSerialPort},
    {422, 40, 64, drawNetworkSocket},
    {392, 59, 34, drawUsbSocket},
    {423, 49, 78, drawPhoneSocket},
    // Connection devices, connected and unplugged.
    {395, 63, 52, drawSerialPlug},
    {393, 199, 293, drawSwitch},
    {396, 72, 34, drawUsbPlug},
    {394, 85, 62, [](QPainter& p) { drawModem(p, QPointF(364, 277), true); }},
    {399, 42, 45, drawSerialUnplugged},
    {397, 87, 84, drawNetworkUnplugged},
    {417, 68, 46, drawUsbUnplugged},
    {398, 80, 49, [](QPainter& p) { drawModem(p, QPointF(367, 284), false); }},
    {582, 95, 46, drawVazeUsbCable},
    // Cables.
    {421, 73, 295, drawSerialCable},
    {418, 782, 121, drawNetworkCable},
    {429, 69, 250, drawUsbCable},
    {420, 92, 202, drawPhoneLine},
    {425, 301, 94, drawPhoneLineToLogger},
    {426, 352, 109, [](QPainter& p) { drawLoggerCable<serialLink, true>(p, {17, 385}); }},
    {459, 220, 106, [](QPainter& p) { drawLoggerCable<serialLink, false>(p, {88, 384}); }},
    {428, 367, 90, [](QPainter& p) { drawLoggerCable<networkLink, true>(p, {16, 390}); }},
    {454, 329, 72, [](QPainter& p) { drawLoggerCable<networkLink, false>(p, {57, 386}); }},
    {427, 367, 76, [](QPainter& p) { drawLoggerCable<usbLink, true>(p, {18, 393}); }},
    {456, 260, 78, [](QPainter& p) { drawLoggerCable<usbLink, false>(p, {72, 380}); }},
    // Card reader.
    {469, 116, 105, [](QPainter& p) { drawCardReader(p, QPointF(5, 42), true); }},
    {470, 118, 107, [](QPainter& p) { drawCardReader(p, QPointF(6, 44), false); }},
    // Buttons.
    {368, 32, 32, drawNetButton},
    {10002, 32, 32, drawDataFileButton},
    {356, 32, 32, drawConfigButton},
    {260, 32, 32, drawProbeButton},
    {376, 32, 32, drawStatusButton},
    {372, 32, 32, drawClockButton},
    {481, 37, 37, drawPasswordButton},
    {375, 93, 19,
     [](QPainter& p) { drawRunButton(p, {93, 19}, QStringLiteral("Enable"), RunGlyph::Play, pal::green, false); }},
    {463, 93, 19,
     [](QPainter& p) { drawRunButton(p, {93, 19}, QStringLiteral("Enable"), RunGlyph::Play, pal::green, true); }},
    {370, 93, 18,
     [](QPainter& p) { drawRunButton(p, {93, 18}, QStringLiteral("Stop"), RunGlyph::Stop, pal::red, false); }},
    {464, 93, 18,
     [](QPainter& p) { drawRunButton(p, {93, 18}, QStringLiteral("Stop"), RunGlyph::Stop, pal::red, true); }},
    {371, 93, 24,
     [](QPainter& p) { drawRunButton(p, {93, 24}, QStringLiteral("Erase"), RunGlyph::Erase, pal::amber, false); }},
    // Module-bus nodes.
    {435, 64, 56, drawSlot0Module},
    {434, 65, 233, [](QPainter& p) { drawFirstModule(p, false); }},
    {439, 65, 233, [](QPainter& p) { drawFirstModule(p, true); }},
    {432, 76, 62, [](QPainter& p) { drawSideModule(p, false); }},
    {438, 76, 62, [](QPainter& p) { drawSideModule(p, true); }},
    {437, 49, 60, [](QPainter& p) { drawCornerModule(p, false); }},
    {442, 49, 60, [](QPainter& p) { drawCornerModule(p, true); }},
    {367, 52, 82, [](QPainter& p) { drawTopModule(p, false, false); }},
    {431, 52, 82, [](QPainter& p) { drawTopModule(p, false, true); }},
    {441, 52, 82, [](QPainter& p) { drawTopModule(p, true, false); }},
    {440, 52, 82, [](QPainter& p) { drawTopModule(p, true, true); }},
    // The balloon's icon.
    {475, 32, 32, drawInfoIcon},
    // The online tools: the stopped logger's warning, a probe list's row,
    // and the remote-control tree's strip of 20-pixel pictures.
    {476, 32, 32, drawWarningIcon},
    {510, 20, 20, drawProbeRow},
    {502, 60, 20, drawRemoteControlStrip},
    // The Modbus register list's rows and the Modbus page's address rows.
    {526, 60, 20, drawModbusIconStrip},
    {498, 18, 18, drawModbusAddressPicture},
    // Net icon kinds, by palette type id (the palette's entries 10001 to 10044).
    {10001, 32, 32, drawSampleRateClockIcon},
    {10003, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("PP"), pal::blue); }},
    {10004, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("Ma"), pal::teal); }},
    {10005, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("Cp"), pal::teal); }},
    {10006, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("WC"), pal::teal); }},
    {10007, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("Ct"), pal::slate); }},
    {10008, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("RCC"), pal::slate); }},
    {10009, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("RCS"), pal::slate); }},
    {10010, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("SW"), pal::amber); }},
    {10011, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("SSC"), pal::amber); }},
    {10012, 32, 32, drawEmailIcon},
    {10013, 32, 32, drawFtpIcon},
    {10014, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("LLM"), pal::green); }},
    {10015, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("LCM"), pal::green); }},
    {10016, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("Wn"), pal::red); }},
    {10017, 32, 32, [](QPainter& p) { drawLogicGateIcon(p, Gate::Not); }},
    {10018, 32, 32, [](QPainter& p) { drawLogicGateIcon(p, Gate::And); }},
    {10019, 32, 32, [](QPainter& p) { drawLogicGateIcon(p, Gate::Or); }},
    {10020, 32, 32, [](QPainter& p) { drawLogicGateIcon(p, Gate::Xor); }},
    {10021, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("RS"), pal::blue); }},
    {10022, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("Mx"), pal::blue); }},
    {10023, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("TI"), pal::teal); }},
    {10024, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("RC"), pal::teal); }},
    {10025, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("DC"), pal::teal); }},
    {10026, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("Su"), pal::teal); }},
    {10027, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("Av"), pal::teal); }},
    {10028, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("MM"), pal::teal); }},
    {10029, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("DF"), pal::teal); }},
    {10030, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("Fi"), pal::teal); }},
    {10031, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("TC"), pal::amber); }},
    {10032, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("CA"), pal::amber); }},
    {10033, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("SPE"), pal::red); }},
    {10034, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("PO"), pal::amber); }},
    {10035, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("Wu"), pal::green); }},
    {10036, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("Dl"), pal::amber); }},
    {10037, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("La"), pal::blue); }},
    {10038, 32, 32, drawWebPageIcon},
    {10039, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("TN"), pal::slate); }},
    {10040, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("Sc"), pal::amber); }},
    {10041, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("DB"), pal::blue); }},
    {10042, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("MB"), pal::slate); }},
    {10043, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("TRF"), pal::teal); }},
    {10044, 32, 32, [](QPainter& p) { drawInitialsIcon(p, QStringLiteral("SP"), pal::slate); }},
    // The palette's collapsed tile, and the entries a connected VU-Vaze cannot run.
    {212, 40, 40, drawPaletteTile},
    {579, 32, 32, [](QPainter& p) { drawRefusedIcon(p, 10012); }},
    {588, 32, 32, [](QPainter& p) { drawRefusedIcon(p, 10013); }},
    {589, 32, 32, [](QPainter& p) { drawRefusedIcon(p, 10038); }},
};

// The pictures the icon kinds registered; a deque keeps them in place as it grows.
std::deque<BitmapResource>& RegisteredBitmaps()
{
    // Created on the first call, so the list is ready even for a registration made while another
    // file's globals are being set up.
    static std::deque<BitmapResource> bitmaps;
    return bitmaps;
}

// Returns null for an unknown id, which callers must check. The pointer stays good for the whole
// run, because the table is constant and adding to the end of a deque does not move its elements;
// DrawPictureBitmap relies on this while a drawing function runs.
const BitmapResource* FindBitmap(int id)
{
    for (const BitmapResource& b : kBitmaps)
        if (b.id == id)
            return &b;
    for (const BitmapResource& b : RegisteredBitmaps())
        if (b.id == id)
            return &b;
    return nullptr;
}

}  // namespace

void DrawInitialsPicture(QPainter& painter, const QString& initials, PictureColour colour)
{
    // The colour's numeric value is the index, so this order must match the enumerators of
    // PictureColour, counted from 0. A new enumerator needs an entry here, as the index is not
    // checked.
    static const QColor kColours[] = {pal::blue, pal::teal, pal::amber, pal::green, pal::red, pal::slate};
    drawInitialsIcon(painter, initials, kColours[static_cast<int>(colour)]);
}

// Adds a picture and tells whether it was taken. An empty function or an id already in use, built
// in or registered, is turned down and changes nothing, so a picture can't be replaced once it has
// an id. The function is kept for the whole run, so whatever it captures by reference must last as
// long.
bool RegisterPictureBitmap(int resourceId, int width, int height, std::function<void(QPainter&)> draw)
{
    if (!draw || FindBitmap(resourceId))
        return false;
    // The size is stored unchecked; with a zero or negative side the picture is found but nothing
    // is drawn.
    RegisteredBitmaps().push_back({resourceId, width, height, std::move(draw)});
    return true;
}

QSize PictureBitmapSize(int resourceId)
{
    const BitmapResource* b = FindBitmap(resourceId);
    // A default QSize is -1 x -1 and so not valid, which is how PictureBitmapIcon recognises an
    // unknown id.
    return b ? QSize(b->width, b->height) : QSize();
}

// Draws the picture at the target's top left corner in its own size: a larger target is not filled
// and a smaller one crops the picture on the right and at the bottom. Scaling is left to the
// painter's transform.
void DrawPictureBitmap(QPainter& painter, int resourceId, const QRect& target)
{
    const BitmapResource* b = FindBitmap(resourceId);
    if (!b)
        return;
    // The smaller of the two sizes on each axis: the 259 x 344 logger in a 100 x 400 target shows
    // 100 x 344.
    const QRect shown(target.topLeft(),
                      QSize(std::min(target.width(), b->width), std::min(target.height(), b->height)));
    if (shown.isEmpty())
        return;
    // A net repaints hundreds of pictures: on a plain pixel device, where
    // the picture lands on whole pixels, each is drawn once into an image
    // and copied from then on, which gives the same pixels.
    const QTransform& transform = painter.worldTransform();
    const QPaintDevice* device = painter.device();
    // Transform types are ordered from none through translation to scaling and beyond, so this
    // admits an unmoved or merely shifted painter. A shift of 12 passes; 12.5 does not, since a
    // copied image would land between pixels and blur.
    const bool wholePixels = transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx()) &&
                             transform.dy() == std::floor(transform.dy());
    // A printer gets the shapes themselves, not an image at screen resolution. A pixel ratio other
    // than 1 is left out because the cached image has one pixel per unit and would be stretched.
    if (wholePixels && device && device->devType() != QInternal::Printer &&
        device->devicePixelRatioF() == 1.0) {
        // Keyed by id alone, which is enough because an id's drawing function never changes, so no
        // entry goes stale. The whole picture is stored, uncropped, and serves targets of
        // different sizes.
        static std::unordered_map<int, QImage> cache;
        auto it = cache.find(resourceId);
        if (it == cache.end()) {
            QImage image(b->width, b->height, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, so it has to be cleared before shapes are
            // blended onto it.
            image.fill(Qt::transparent);
            QPainter imagePainter(&image);
            // The same three hints as in the direct drawing below; they must stay alike, or a
            // picture would look different depending on the path taken.
            imagePainter.setRenderHint(QPainter::Antialiasing, true);
            imagePainter.setRenderHint(QPainter::TextAntialiasing, true);
            imagePainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            // This may come back into DrawPictureBitmap: the refused icon 579 draws 10012, which
            // then adds its own image to the cache. That can invalidate iterators, so it is used
            // again only after the emplace has set it.
            b->draw(imagePainter);
            // The painter must let go of the image before the image is moved into the cache.
            imagePainter.end();
            it = cache.emplace(resourceId, std::move(image)).first;
        }
        // The source rectangle does the cropping. The painter's opacity and clip still apply to
        // the copy, which is how drawRefusedIcon gets a faded picture out of a cached one.
        painter.drawImage(shown.topLeft(), it->second, QRect(QPoint(0, 0), shown.size()));
        return;
    }
    painter.save();
    // Intersecting keeps the caller's own clip in force. It comes before the translation because
    // shown is in the caller's coordinates, while the drawing function expects to start at 0, 0.
    painter.setClipRect(shown, Qt::IntersectClip);
    painter.translate(shown.topLeft());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    b->draw(painter);
    painter.restore();
}

// Makes an icon with a single pixmap in the picture's own size. The pixmap has a pixel ratio of 1
// and the painter is unmoved, so the picture comes from the cache, or enters it here. An unknown
// id gives a null icon.
QIcon PictureBitmapIcon(int resourceId)
{
    const QSize size = PictureBitmapSize(resourceId);
    if (!size.isValid())
        return {};
    QPixmap pixmap(size);
    // A new pixmap's contents are undefined too; clearing it keeps the area around the shapes
    // see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawPictureBitmap(painter, resourceId, QRect(QPoint(0, 0), size));
    painter.end();
    return QIcon(pixmap);
}

// Builds the balloon's information icon, picture 475, in three sizes, so that the icon can pick a
// close match instead of shrinking or enlarging a single pixmap.
QIcon TipIcon()
{
    QIcon icon;
    for (const int side : {16, 32, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // The picture is 32 x 32, so the factors are 0.5, 1 and 2. At 16 and 64 the scaled painter
        // makes DrawPictureBitmap draw the shapes afresh at that size, which keeps the edges
        // sharp; at 32 it copies the cached image.
        painter.scale(side / 32.0, side / 32.0);
        DrawPictureBitmap(painter, 475, QRect(0, 0, 32, 32));
        // Painting has to be finished before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
