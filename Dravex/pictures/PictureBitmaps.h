#pragma once
// The program's bitmap resources, drawn as vector pictures: the pieces of
// the logger picture of the communications window (logger, PC, ports,
// connection devices, cables, card reader, module-bus nodes), the
// buttons laid on it, the pictures of the net's icon kinds (by palette
// type id, 10001 to 10044; kinds without a picture of their own show their
// initials), the icon palette's tile and its pictures of the entries a
// VU-Vaze cannot run, and the online tools' small pictures (a probe row,
// the stopped logger's warning, the remote-control tree's strip) and the
// Modbus trees' (the register list's rows, the page's address rows). Each
// resource keeps the pixel size the picture's layout was made for; pieces
// that meet in the picture (a plug and its port, a cable and the next
// stretch of it) are drawn so that they join at the positions the picture
// places them.

#include <QSize>

#include <functional>

// The loggers with their run light lit, the alternates of 186 and 581 while
// the logger runs (ids of our own, clear of the palette's 10001 to 10099).
constexpr int IDB_LOGGER_VE_RUNNING = 20186;
constexpr int IDB_LOGGER_VAZE_RUNNING = 20581;

class QIcon;
class QPainter;
class QRect;
class QString;

// Adds a picture of the program's own, drawn by draw into width x height
// pixels, looked up after the fixed pictures; an icon kind registers those
// of its display type ids. False, and nothing added, when the id is taken.
bool RegisterPictureBitmap(int resourceId, int width, int height, std::function<void(QPainter&)> draw);
// A kind's 32 x 32 picture: its initials on the palette's plate, in one of
// the pictures' colours.
enum class PictureColour { Blue, Teal, Amber, Green, Red, Slate };
void DrawInitialsPicture(QPainter& painter, const QString& initials, PictureColour colour);

// The natural size of a resource; QSize() for an unknown id.
QSize PictureBitmapSize(int resourceId);

// Draws the resource with its top-left corner at target.topLeft(), at its
// natural size, clipped to target (a smaller target shows the top-left part).
// Outside the drawn shapes nothing is painted. An unknown id draws nothing.
// The painter's state is as it was afterwards.
void DrawPictureBitmap(QPainter& painter, int resourceId, const QRect& target);

// A resource at its natural size, for a dialog's picture button; an empty
// icon for an unknown id.
QIcon PictureBitmapIcon(int resourceId);

// Resource 475: the small information icon of the balloon tooltip (32 x 32).
QIcon TipIcon();
