// The pieces between the PC and the logger: the PC's ports, the connection
// devices with their plugs in and pulled out, the cables and the card reader.

#include "PictureArt.h"

namespace picture_art {

// ---------------------------------------------------------------------------
// Cable runs in page pixels: every piece that shows part of a run draws the
// whole of it through its own window on the page.

namespace {

// A plug going up into one of the logger's bottom sockets.
void loggerPlug(QPainter& p, qreal x, const CableStyle& style)
{
    rounded(p, QRectF(x - 7, kLoggerPlugTop, 14, 10), 2, pal::plugDark);
    rounded(p, QRectF(x - 4.5, kLoggerPlugTop + 9.5, 9, 5), 1.5, style.colour.darker(115), style.colour.darker(170), 1);
}

constexpr qreal kNetworkPort[] = {380, 400, 420};  // the switch's ports in use: logger, LAN, PC
constexpr qreal kSwitchPortY = 172;
constexpr qreal kLanY = 418.5;

void lanLine(QPainter& p)
{
    cable(p, route({{kNetworkPort[1], kSwitchPortY}, {kNetworkPort[1], kLanY}, {1100, kLanY}}, 12), kLanCable);
}

// The telephone line: a cord from the PC's modem, dashed where it crosses
// the telephone network, and a cord up into the logger's own modem.
void phoneLine(QPainter& p)
{
    const qreal y = 438.5;
    cable(p, route({{385, kPhoneAxis + 10}, {361.5, kPhoneAxis + 10}, {361.5, y}, {337, y}}, 8), kPhoneCord);
    for (const qreal right : {331.0, 318.0, 305.0})
        cable(p, route({{right, y}, {right - 7, y}}), kPhoneCord);
    cable(p, route({{292, y}, {kLoggerLinkX, y}, {kLoggerLinkX, kLoggerPlugTop + 6}}, 6), kPhoneCord);
    loggerPlug(p, kLoggerLinkX, kPhoneCord);
    text(p, QRectF(230, y + 5, 88, 10), QStringLiteral("PHONE LINE"), 7, true, pal::label,
         Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace

void serialLink(QPainter& p)
{
    cable(p,
          route({{380, kSerialAxis},
                 {360.5, kSerialAxis},
                 {360.5, 470.5},
                 {kLoggerLinkX, 470.5},
                 {kLoggerLinkX, kLoggerPlugTop + 6}},
                14),
          kSerialCable);
    loggerPlug(p, kLoggerLinkX, kSerialCable);
}

void usbLink(QPainter& p)
{
    cable(p,
          route({{382, kUsbAxis}, {358.5, kUsbAxis}, {358.5, 444.5}, {kLoggerLinkX, 444.5}, {kLoggerLinkX, 426}}, 12),
          kUsbCable);
    loggerPlug(p, kLoggerLinkX, kUsbCable);
}

void networkLink(QPainter& p)
{
    cable(p,
          route({{kNetworkPort[0], kSwitchPortY},
                 {kNetworkPort[0], 440.5},
                 {kLoggerLinkX, 440.5},
                 {kLoggerLinkX, kLoggerPlugTop + 6}},
                12),
          kNetworkCable);
    loggerPlug(p, kLoggerLinkX, kNetworkCable);
}

// From the logger's bus socket round to the first module's coupler.
void busLink(QPainter& p)
{
    cable(p,
          route({{kLoggerBusX, kLoggerPlugTop + 6},
                 {kLoggerBusX, 456.5},
                 {kBusX, 456.5},
                 {kBusX, kBusCouplerBottom - 4}},
                12),
          kBusCable);
    loggerPlug(p, kLoggerBusX, kBusCable);
}

// ---------------------------------------------------------------------------
// Ports on the PC's side

// 424: a nine-pin D socket, seen from the side, at page (438, 286).
void drawSerialPort(QPainter& p)
{
    const qreal a = kSerialAxis - 286;
    rounded(p, QRectF(28, 3, 26, 54), 4, pal::bodyShade, pal::ink, 1.2);
    for (const qreal y : {a - 16, a + 12})
        rounded(p, QRectF(21, y, 8, 5), 1, pal::metalDark, pal::ink, 0.9);
    polygon(p, {{1, a - 9}, {28, a - 12}, {28, a + 12}, {1, a + 9}}, pal::metal);
    line(p, QPointF(2.5, a - 7), QPointF(2.5, a + 7), pal::darker, 2);
    text(p, QRectF(28, a + 18, 26, 10), QStringLiteral("COM"), 7, true, pal::label);
}

// 422: an RJ-45 socket on the PC's side, at page (450, 294).
void drawNetworkSocket(QPainter& p)
{
    const qreal a = kNetworkAxis - 294;
    rounded(p, QRectF(14, 4, 26, 56), 4, pal::bodyShade, pal::ink, 1.2);
    rounded(p, QRectF(4, a - 10, 16, 20), 2, pal::metal, pal::ink, 1.1);
    rounded(p, QRectF(4, a - 7, 6, 14), 1, pal::darker, QColor());
    led(p, QPointF(29, a - 18), 2.2, pal::green, true);
    led(p, QPointF(29, a + 18), 2.2, pal::amber, true);
}

// 392: a USB socket on the PC's side, at page (434, 289).
void drawUsbSocket(QPainter& p)
{
    const qreal a = kUsbAxis - 289;
    rounded(p, QRectF(32, 1, 26, 32), 4, pal::bodyShade, pal::ink, 1.2);
    // The receptacle's face is where a plug's shell stops.
    rounded(p, QRectF(8, a - 8, 26, 16), 1.5, pal::metal, pal::ink, 1.1);
    p.fillRect(QRectF(8.6, a - 6, 2.4, 12), pal::darker);
    p.fillRect(QRectF(8.6, a - 2, 2.4, 4), QColor(0x3a, 0x7b, 0xd5));
    line(p, QPointF(14, a - 4), QPointF(28, a - 4), pal::metalDark, 1);
}

// 423: a telephone socket, at page (441, 280).
void drawPhoneSocket(QPainter& p)
{
    const qreal a = kPhoneAxis - 280;
    rounded(p, QRectF(13, 4, 34, 70), 5, pal::panelWhite, pal::ink, 1.2);
    rounded(p, QRectF(4, a - 8, 14, 16), 2, pal::bodyShade, pal::ink, 1.1);
    rounded(p, QRectF(4, a - 5, 5, 10), 1, pal::darker, QColor());
    // A handset on the plate.
    QPainterPath handset;
    handset.moveTo(22, 52);
    handset.quadTo(30, 44, 38, 52);
    p.setPen(QPen(pal::label, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(handset);
    rounded(p, QRectF(23, 55, 14, 8), 2, pal::label, QColor());
}

// ---------------------------------------------------------------------------
// Connection devices and plugs

namespace {

// A D plug pointing right: front of its shell at frontX.
void dPlug(QPainter& p, qreal frontX, qreal axis, qreal scale, bool boot = true)
{
    const qreal s = scale;
    polygon(p, {{frontX - 16 * s, axis - 14 * s}, {frontX, axis - 11 * s}, {frontX, axis + 11 * s},
                {frontX - 16 * s, axis + 14 * s}},
            pal::metal);
    rounded(p, QRectF(frontX - 47 * s, axis - 21 * s, 32 * s, 42 * s), 5 * s, QColor(0xcf, 0xd6, 0xde));
    for (int i = 0; i < 3; ++i)
        line(p, QPointF(frontX - (40 - i * 7) * s, axis - 13 * s), QPointF(frontX - (40 - i * 7) * s, axis + 13 * s),
             pal::recessEdge, 1.2);
    for (const qreal dy : {-24.0, 17.0})
        rounded(p, QRectF(frontX - 20 * s, axis + dy * s, 10 * s, 7 * s), 1.5, pal::metalDark, pal::ink, 0.9);
    if (boot)
        polygon(p, {{frontX - 60 * s, axis - 6 * s}, {frontX - 47 * s, axis - 9 * s}, {frontX - 47 * s, axis + 9 * s},
                    {frontX - 60 * s, axis + 6 * s}},
                kSerialCable.colour.darker(120));
}

// A USB A plug pointing right; a short one has no boot.
void usbPlug(QPainter& p, qreal frontX, qreal axis, bool shortPlug = false)
{
    const qreal metal = shortPlug ? 18 : 25;
    const qreal grip = shortPlug ? 17 : 28;
    rounded(p, QRectF(frontX - metal, axis - 6, metal, 12), 1, pal::metal, pal::ink, 1.1);
    p.fillRect(QRectF(frontX - metal + 9, axis - 3.5, 3, 2), pal::metalDark);
    p.fillRect(QRectF(frontX - metal + 17, axis - 3.5, 3, 2), pal::metalDark);
    rounded(p, QRectF(frontX - metal - grip + 1, axis - 9, grip, 18), 4, pal::plugDark);
    if (shortPlug)
        return;
    // The trident on the grip.
    const QPointF c(frontX - 38, axis);
    p.setPen(linePen(QColor(0xcf, 0xd6, 0xde), 1.1));
    p.drawLine(c - QPointF(7, 0), c + QPointF(7, 0));
    p.drawLine(c - QPointF(2, 0), c + QPointF(2, -4));
    p.drawLine(c + QPointF(2, -4), c + QPointF(5, -4));
    p.drawLine(c + QPointF(0, 0), c + QPointF(3, 4));
    p.drawLine(c + QPointF(3, 4), c + QPointF(5, 4));
    polygon(p, {{frontX - 64, axis - 4}, {frontX - 52, axis - 6}, {frontX - 52, axis + 6}, {frontX - 64, axis + 4}},
            pal::plugDark);
}

// An RJ-45 plug pointing right.
void rj45Plug(QPainter& p, qreal frontX, qreal axis, const QColor& boot)
{
    polygon(p, {{frontX - 24, axis - 4}, {frontX - 16, axis - 6}, {frontX - 16, axis + 6}, {frontX - 24, axis + 4}},
            boot);
    rounded(p, QRectF(frontX - 17, axis - 6.5, 17, 13), 1.5, QColor(0xe4, 0xea, 0xf0));
    for (int i = 0; i < 4; ++i)
        line(p, QPointF(frontX - 5, axis - 4 + i * 2.6), QPointF(frontX - 1.5, axis - 4 + i * 2.6),
             QColor(0xc8, 0x9a, 0x2c), 1);
    polygon(p, {{frontX - 14, axis - 6.5}, {frontX - 3, axis - 9.5}, {frontX - 3, axis - 6.5}},
            QColor(0xe4, 0xea, 0xf0));
}

// A cable end that goes nowhere: a short curl of cable with a rounded end.
void looseTail(QPainter& p, const QPainterPath& path, const CableStyle& style)
{
    cable(p, path, style);
    const QPointF end = path.currentPosition();
    ellipse(p, end, style.width / 2 + 1.1, style.colour.darker(155), QColor());
    ellipse(p, end, style.width / 2, style.colour, QColor());
}

}  // namespace

// 395: the serial cable's plug in the port, at page (375, 286).
void drawSerialPlug(QPainter& p)
{
    dPlug(p, 63, kSerialAxis - 286, 1.0);
}

// 396: the USB plug in the socket, at page (370, 283).
void drawUsbPlug(QPainter& p)
{
    usbPlug(p, 72, kUsbAxis - 283);
}

// 393: the network switch, its cables to the logger, the LAN and the PC,
// at page (293, 84).
void drawSwitch(QPainter& p)
{
    const OnPage page(p, QPointF(293, 84));
    networkLink(p);
    lanLine(p);
    cable(p, route({{kNetworkPort[2], kSwitchPortY}, {kNetworkPort[2], kNetworkAxis}, {445, kNetworkAxis}}, 12),
          kNetworkCable);
    rj45Plug(p, 458, kNetworkAxis, kNetworkCable.colour.darker(120));

    const QRectF box(360, 128, 124, 52);
    rounded(p, box, 6, pal::dark, pal::ink, 1.5);
    p.fillRect(QRectF(box.left() + 1, box.top() + 1, box.width() - 2, 10), QColor(0x3d, 0x48, 0x58));
    rounded(p, box, 6, QColor(), pal::ink, 1.5);
    text(p, QRectF(box.left() + 8, box.top() + 13, 70, 12), QStringLiteral("SWITCH"), 8, true,
         QColor(0xc9, 0xd3, 0xde), Qt::AlignLeft | Qt::AlignVCenter);
    led(p, QPointF(box.right() - 10, box.top() + 19), 2.4, pal::green, true);
    for (int i = 0; i < 5; ++i) {
        const qreal x = kNetworkPort[0] + i * 20;
        led(p, QPointF(x, box.bottom() - 18), 1.8, pal::green, i < 3);
        rounded(p, QRectF(x - 6, box.bottom() - 13, 12, 10), 1, pal::darker, QColor());
    }
    for (const qreal x : kNetworkPort)
        rounded(p, QRectF(x - 5, box.bottom() - 12, 10, 12), 1.5, QColor(0xe4, 0xea, 0xf0));
}

// 394: the PC's modem, plugged into the telephone socket, at page (364, 277).
void drawModem(QPainter& p, const QPointF& origin, bool connected)
{
    const OnPage page(p, origin);
    const QRectF box(origin.x() + 4, origin.y() + 10, 56, 40);
    const qreal a = kPhoneAxis;
    if (connected) {
        cable(p, route({{box.right(), a}, {433, a}}), kPhoneCord);
        rounded(p, QRectF(433, a - 5, 16, 10), 1.5, QColor(0xe4, 0xea, 0xf0));
    } else {
        cable(p, route({{box.right(), a}, {box.right() + 12, a}, {box.right() + 12, a + 14}}, 8), kPhoneCord);
        rounded(p, QRectF(box.right() + 7, a + 10, 10, 13), 1.5, QColor(0xe4, 0xea, 0xf0));
    }
    rounded(p, box, 6, pal::body, pal::ink, 1.4);
    p.fillRect(QRectF(box.left() + 1, box.bottom() - 10, box.width() - 2, 9), pal::bodyShade);
    rounded(p, box, 6, QColor(), pal::ink, 1.4);
    for (int i = 0; i < 5; ++i)
        led(p, QPointF(box.left() + 10 + i * 9, box.top() + 9), 2, pal::green, connected && i != 3);
    text(p, QRectF(box.left(), box.top() + 14, box.width(), 12), QStringLiteral("MODEM"), 8, true, pal::label);
}

// 399: the serial plug pulled out of the port, at page (396, 283).
void drawSerialUnplugged(QPainter& p)
{
    const qreal a = kSerialAxis - 283;
    const qreal front = 34;
    const qreal s = 0.5;
    p.save();
    p.translate(front, a);
    p.rotate(-7);
    p.translate(-front, -a);
    const qreal back = front - 47 * s;
    QPainterPath tail(QPointF(back + 2, a));
    tail.cubicTo(QPointF(back - 8, a), QPointF(back - 9, a + 6), QPointF(back - 5, 40));
    looseTail(p, tail, CableStyle{kSerialCable.colour, 5});
    dPlug(p, front, a, s, false);
    p.restore();
}

// 397: the network plug pulled out of the socket, at page (363, 265).
void drawNetworkUnplugged(QPainter& p)
{
    const qreal a = kNetworkAxis - 265;
    QPainterPath tail(QPointF(56, a));
    tail.cubicTo(QPointF(30, a + 2), QPointF(10, a + 10), QPointF(12, 44));
    tail.cubicTo(QPointF(14, 22), QPointF(40, 20), QPointF(48, 34));
    p.save();
    p.translate(66, a);
    p.rotate(-10);
    p.translate(-66, -a);
    looseTail(p, tail, kNetworkCable);
    rj45Plug(p, 78, a, kNetworkCable.colour.darker(120));
    p.restore();
}

// 417: the USB plug pulled out of the socket, at page (394, 284).
void drawUsbUnplugged(QPainter& p)
{
    // Only the part left of the socket shows; the plug hangs tilted.
    p.save();
    p.translate(40, kUsbAxis - 284);
    p.rotate(-8);
    QPainterPath tail(QPointF(-32, 0));
    tail.cubicTo(QPointF(-40, 0), QPointF(-41, 8), QPointF(-35, 19));
    looseTail(p, tail, kUsbCable);
    usbPlug(p, 0, 0, true);
    p.restore();
}

// 582: the compact logger's USB cable, at page (408, 310).
void drawVazeUsbCable(QPainter& p)
{
    const OnPage page(p, QPointF(408, 310));
    const qreal a = kVazeUsbAxis;
    QPainterPath path(QPointF(424, a));
    path.cubicTo(QPointF(438, a + 13), QPointF(456, a + 13), QPointF(472, a));
    cable(p, path, kUsbCable);
    // Mini plug into the logger.
    rounded(p, QRectF(404, a - 3.5, 10, 7), 1, pal::metal, pal::ink, 1);
    rounded(p, QRectF(413, a - 7, 14, 14), 3, pal::plugDark);
    usbPlug(p, 503, a, true);
}

// ---------------------------------------------------------------------------
// Cables

// 421: serial cable, at page (305, 196).
void drawSerialCable(QPainter& p)
{
    const OnPage page(p, QPointF(305, 196));
    serialLink(p);
}

// 418: network cable, at page (305, 332).
void drawNetworkCable(QPainter& p)
{
    const OnPage page(p, QPointF(305, 332));
    networkLink(p);
    lanLine(p);
    text(p, QRectF(726, kLanY - 17, 70, 12), QStringLiteral("LAN"), 9, true, pal::label,
         Qt::AlignRight | Qt::AlignVCenter);
}

// 429: USB cable, at page (306, 201).
void drawUsbCable(QPainter& p)
{
    const OnPage page(p, QPointF(306, 201));
    usbLink(p);
}

// 420: telephone line from the PC's modem, at page (324, 246).
void drawPhoneLine(QPainter& p)
{
    const OnPage page(p, QPointF(324, 246));
    phoneLine(p);
}

// 425: telephone line to the logger, at page (17, 385).
void drawPhoneLineToLogger(QPainter& p)
{
    const OnPage page(p, QPointF(17, 385));
    phoneLine(p);
}

// ---------------------------------------------------------------------------
// Card reader

// 469 with a card in it, 470 empty; the reader's body stands at the same
// place on the page in both.
void drawCardReader(QPainter& p, QPointF bodyTopLeft, bool card)
{
    const QRectF body(bodyTopLeft, QSizeF(106, 58));
    const QRectF cardRect(body.left() + 26, body.top() - 40, 46, 46);
    const QRectF top(body.left() + 3, body.top() + 3, body.width() - 6, 13);
    const QRectF slot(cardRect.left() - 4, top.top() + 3, cardRect.width() + 8, 5);

    rounded(p, QRectF(body.left() + 10, body.bottom() - 3, 14, 5), 1.5, pal::darker, QColor());
    rounded(p, QRectF(body.right() - 24, body.bottom() - 3, 14, 5), 1.5, pal::darker, QColor());
    rounded(p, body, 7, QColor(0x3a, 0x44, 0x52), pal::ink, 1.5);
    rounded(p, top, 4, QColor(0x4e, 0x5a, 0x6a), QColor());
    rounded(p, slot, 2, pal::darker, QColor());
    if (card) {
        p.save();
        // The card goes down into the slot.
        p.setClipRect(QRectF(cardRect.left() - 2, cardRect.top() - 2, cardRect.width() + 4,
                             slot.center().y() - cardRect.top() + 2),
                      Qt::IntersectClip);
        rounded(p, cardRect, 2.5, pal::cardNavy, pal::ink, 1.2);
        rounded(p, QRectF(cardRect.left() + 4, cardRect.top() + 4, cardRect.width() - 8, 24), 1.5, pal::panelWhite,
                QColor());
        p.fillRect(QRectF(cardRect.left() + 4, cardRect.top() + 28, cardRect.width() - 8, 4), pal::amber);
        text(p, QRectF(cardRect.left() + 4, cardRect.top() + 4, cardRect.width() - 8, 24), QStringLiteral("CF"), 14,
             true, pal::cardNavy);
        p.restore();
    }
    text(p, QRectF(body.left() + 10, body.top() + 22, 70, 12), QStringLiteral("CF CARD"), 9, true,
         QColor(0xd6, 0xde, 0xe8), Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(body.left() + 10, body.top() + 34, 70, 10), QStringLiteral("READER"), 7, true,
         QColor(0x9f, 0xab, 0xb9), Qt::AlignLeft | Qt::AlignVCenter);
    led(p, QPointF(body.right() - 14, body.top() + 30), 3, pal::green, card);
}

}  // namespace picture_art
