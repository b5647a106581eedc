#pragma once
// The small pictures of the connection lists, one per connection type: an
// RS-232 plug, a network globe, the USB trident and a telephone. Drawn as
// vectors on a transparent 18 x 18 image, sharp at any device pixel ratio.

#include <QPixmap>
#include <QRectF>
#include <QSize>

#include <cstdint>

class QPainter;

inline constexpr int kConnectionImageSize = 18;

// Positions in the connection list's image list, which holds the pictures
// in this order.
enum ConnectionImageIndex {
    kImageRs232 = 0,
    kImageNetwork = 1,
    kImageUsb = 2,
    kImageModem = 3,
    kConnectionImageCount = 4,
};

QPixmap Rs232ConnectionImage();
QPixmap NetworkConnectionImage();
QPixmap UsbConnectionImage();
QPixmap ModemConnectionImage();

// The image list position of a connection type; an unknown type is shown
// as a network connection.
int ConnectionImageIndex(std::int32_t connectionType);
// The picture at an image list position (the network one for any other).
QPixmap ConnectionImageAt(int index);
// The picture of a connection type, as ConnectionImageIndex places it.
QPixmap ConnectionTypeImage(std::int32_t connectionType);

// Draws the picture at an image list position scaled into target, for
// larger renderings of the same pictures.
void DrawConnectionImage(QPainter& painter, int index, const QRectF& target);

// The picture of each row of a list of USB loggers.
QPixmap UsbDeviceImage();
