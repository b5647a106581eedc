#pragma once
// What the drawings of the picture's bitmap resources share: the palette,
// the small drawing helpers, the page positions where pieces join, and the
// draw functions that the resource table in PictureBitmaps.cpp hands out.
// Only those files include it; everyone else goes through PictureBitmaps.h.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <initializer_list>

namespace picture_art {

// ---------------------------------------------------------------------------
// Palette and small drawing helpers (PictureArt.cpp)

namespace pal {
inline constexpr QColor ink(0x2b, 0x34, 0x40);
inline constexpr QColor body(0xe9, 0xed, 0xf2);
inline constexpr QColor bodyShade(0xd6, 0xdd, 0xe6);
inline constexpr QColor recess(0xd3, 0xda, 0xe3);
inline constexpr QColor recessEdge(0xb0, 0xbb, 0xc8);
inline constexpr QColor panelWhite(0xf6, 0xf8, 0xfa);
inline constexpr QColor dark(0x30, 0x39, 0x46);
inline constexpr QColor darker(0x1a, 0x20, 0x28);
inline constexpr QColor metal(0xbc, 0xc5, 0xcf);
inline constexpr QColor metalDark(0x8e, 0x9a, 0xa7);
inline constexpr QColor lcd(0xb8, 0xd8, 0xa6);
inline constexpr QColor lcdLit(0xc6, 0xe8, 0xb0);
inline constexpr QColor lcdText(0x22, 0x3d, 0x2a);
inline constexpr QColor desktop(0x3d, 0x7a, 0xbd);
inline constexpr QColor desktopLight(0x52, 0x8c, 0xcb);
inline constexpr QColor green(0x2e, 0xb8, 0x6a);
inline constexpr QColor red(0xd9, 0x48, 0x3b);
inline constexpr QColor amber(0xee, 0x9b, 0x2a);
inline constexpr QColor blue(0x2f, 0x6f, 0xb5);
inline constexpr QColor teal(0x1b, 0x91, 0x87);
inline constexpr QColor slate(0x5f, 0x6f, 0x82);
inline constexpr QColor ledOff(0x9a, 0xa4, 0xa2);
inline constexpr QColor terminal(0x3b, 0x93, 0x5d);
inline constexpr QColor label(0x5a, 0x66, 0x74);
inline constexpr QColor cardNavy(0x22, 0x31, 0x4f);
inline constexpr QColor plugDark(0x3a, 0x42, 0x4e);
}  // namespace pal

QPen linePen(const QColor& colour = pal::ink, qreal width = 1.2);
// An invalid fill or line colour leaves that part out.
void rounded(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& line = pal::ink,
             qreal width = 1.2);
void ellipse(QPainter& p, const QPointF& centre, qreal radius, const QColor& fill, const QColor& line = pal::ink,
             qreal width = 1.2);
void polygon(QPainter& p, std::initializer_list<QPointF> points, const QColor& fill, const QColor& line = pal::ink,
             qreal width = 1.2);
void line(QPainter& p, const QPointF& a, const QPointF& b, const QColor& colour, qreal width = 1.2);
QFont pixelFont(int pixels, bool bold, bool mono = false);
void text(QPainter& p, const QRectF& r, const QString& s, int pixels, bool bold, const QColor& colour,
          int flags = Qt::AlignCenter, bool mono = false);

// A round indicator; a lit one carries a soft halo.
void led(QPainter& p, const QPointF& centre, qreal radius, const QColor& colour, bool lit);
// A slotted screw head.
void screw(QPainter& p, const QPointF& centre, qreal radius);
// A strip of green screw terminals, cells along its longer side.
void terminalStrip(QPainter& p, const QRectF& r, int cells);
// A polyline with rounded corners, for cables and bus lines.
QPainterPath route(std::initializer_list<QPointF> points, qreal radius = 10);

struct CableStyle {
    QColor colour;
    qreal width;
};

// Cables have square ends: where a cable leaves one piece of the picture
// the next piece carries it on along the same path.
void cable(QPainter& p, const QPainterPath& path, const CableStyle& style);

// ---------------------------------------------------------------------------
// Where the pieces meet, in the picture's page pixels. Pieces that share a
// joint draw it from these, each through its own window on the page.

inline constexpr CableStyle kSerialCable{QColor(0x5b, 0x67, 0x75), 7};
inline constexpr CableStyle kUsbCable{QColor(0x3b, 0x43, 0x4f), 6};
inline constexpr CableStyle kNetworkCable{QColor(0x2d, 0x7f, 0xc1), 6};
inline constexpr CableStyle kLanCable{QColor(0x8a, 0x96, 0xa3), 6};
inline constexpr CableStyle kPhoneCord{QColor(0x8d, 0x97, 0xa3), 4};
inline constexpr CableStyle kBusCable{QColor(0xd0, 0x8a, 0x2e), 5};

inline constexpr qreal kSerialAxis = 312;   // port 424, plug 395
inline constexpr qreal kUsbAxis = 303;      // socket 392, plug 396
inline constexpr qreal kNetworkAxis = 326;  // socket 422, the switch's patch cable
inline constexpr qreal kPhoneAxis = 308;    // socket 423, modem 394
inline constexpr qreal kVazeUsbAxis = 332;  // the compact logger's cable 582

// Where the picture places the loggers.
inline constexpr QPointF kLoggerVeAt(89, 80);
inline constexpr QPointF kLoggerVazeAt(0, 50);

// The full-size logger's sockets on its bottom edge.
inline constexpr qreal kLoggerBusX = 150;
inline constexpr qreal kLoggerLinkX = 275;
inline constexpr qreal kLoggerPlugTop = 421;

// The module bus runs up the left of the logger at this x, then along the
// top at kBusTopY.
inline constexpr qreal kBusX = 44;
inline constexpr qreal kBusTopY = 46;
inline constexpr qreal kBusCouplerBottom = 430;  // the first module's coupler

// Runs a page-coordinate drawing inside a piece placed at origin.
class OnPage {
public:
    OnPage(QPainter& p, QPointF origin) : m_p(p)
    {
        m_p.save();
        m_p.translate(-origin);
    }
    ~OnPage() { m_p.restore(); }
    OnPage(const OnPage&) = delete;
    OnPage& operator=(const OnPage&) = delete;

private:
    QPainter& m_p;
};

// ---------------------------------------------------------------------------
// Loggers and PCs (PictureArtLoggers.cpp)

void drawLoggerVe(QPainter& p, bool running);
void drawLoggerVaze(QPainter& p, bool connected, bool running);

// Where each PC of the picture stands and how large its parts are.
struct PcLayout;
extern const PcLayout kPcSerial;
extern const PcLayout kPcUsb;
extern const PcLayout kPcVazeUsb;
extern const PcLayout kPcNetwork;
extern const PcLayout kPcModem;
void drawPc(QPainter& p, const PcLayout& pc);

// ---------------------------------------------------------------------------
// Ports, connection devices, cables and the card reader
// (PictureArtConnections.cpp)

void drawSerialPort(QPainter& p);
void drawNetworkSocket(QPainter& p);
void drawUsbSocket(QPainter& p);
void drawPhoneSocket(QPainter& p);

void drawSerialPlug(QPainter& p);
void drawSwitch(QPainter& p);
void drawUsbPlug(QPainter& p);
void drawModem(QPainter& p, const QPointF& origin, bool connected);
void drawSerialUnplugged(QPainter& p);
void drawNetworkUnplugged(QPainter& p);
void drawUsbUnplugged(QPainter& p);
void drawVazeUsbCable(QPainter& p);

void drawSerialCable(QPainter& p);
void drawNetworkCable(QPainter& p);
void drawUsbCable(QPainter& p);
void drawPhoneLine(QPainter& p);
void drawPhoneLineToLogger(QPainter& p);

// The links into the logger's bottom sockets, in page pixels.
void serialLink(QPainter& p);
void usbLink(QPainter& p);
void networkLink(QPainter& p);
void busLink(QPainter& p);

// Cables on to the logger, with the module bus when modules answered.
template <void (*Link)(QPainter&), bool Bus>
void drawLoggerCable(QPainter& p, QPointF origin)
{
    const OnPage page(p, origin);
    if constexpr (Bus)
        busLink(p);
    Link(p);
}

void drawCardReader(QPainter& p, QPointF bodyTopLeft, bool card);

// ---------------------------------------------------------------------------
// Buttons, the balloon's icon and the module-bus nodes
// (PictureArtButtons.cpp)

void drawNetButton(QPainter& p);
void drawDataFileButton(QPainter& p);
void drawConfigButton(QPainter& p);
void drawProbeButton(QPainter& p);
void drawStatusButton(QPainter& p);
void drawClockButton(QPainter& p);
void drawPasswordButton(QPainter& p);

enum class RunGlyph { Play, Stop, Erase };
void drawRunButton(QPainter& p, QSizeF size, const QString& caption, RunGlyph glyph, const QColor& colour, bool lit);

void drawInfoIcon(QPainter& p);

// The online tools' pictures (PictureArtOnline.cpp)
void drawWarningIcon(QPainter& p);
void drawProbeRow(QPainter& p);
void drawRemoteControlStrip(QPainter& p);
// The Modbus trees' pictures (PictureArtModbus.cpp)
void drawModbusIconStrip(QPainter& p);
void drawModbusAddressPicture(QPainter& p);

void drawSlot0Module(QPainter& p);
void drawFirstModule(QPainter& p, bool last);
void drawSideModule(QPainter& p, bool last);
void drawCornerModule(QPainter& p, bool last);
void drawTopModule(QPainter& p, bool last, bool odd);

// ---------------------------------------------------------------------------
// The net's icon kinds (PictureArtIcons.cpp)

void drawWebPageIcon(QPainter& p);

// ---------------------------------------------------------------------------
// The net window's icon palette (PictureArtPalette.cpp)

void drawPaletteTile(QPainter& p);
void drawSampleRateClockIcon(QPainter& p);
enum class Gate { Not, And, Or, Xor };
void drawLogicGateIcon(QPainter& p, Gate kind);
void drawEmailIcon(QPainter& p);
void drawFtpIcon(QPainter& p);
// A kind without a picture of its own: its initials on a plate of its colour.
void drawInitialsIcon(QPainter& p, const QString& initials, const QColor& colour);
// An entry the connected VU-Vaze cannot run: its picture faded, with a "no entry" sign.
void drawRefusedIcon(QPainter& p, int pictureId);

}  // namespace picture_art
