// The loggers and the PCs of the logger picture.

#include "PictureArt.h"

#include <QChar>
#include <QPolygonF>

#include <cmath>

namespace picture_art {

// ---------------------------------------------------------------------------
// Loggers

// Full-size logger (VE-10/20/80/90), 259 x 344 at page (89, 80).
void drawLoggerVe(QPainter& p, bool running)
{
    // The picture is 259 x 344 and the shell ends at 254.5 across and 339.5 down, which leaves
    // room for the outline and, below it, for the sockets that reach down to 343.5.
    const QRectF shell(4.5, 4.5, 250, 335);
    // Sockets on the bottom edge, under the shell's lip.
    const qreal busX = kLoggerBusX - kLoggerVeAt.x();
    // Both axes are kept in page pixels; taking off the logger's own place on the page turns them
    // into picture pixels. The sockets, their labels and the ticks all use these two values, so
    // they move together when a constant changes.
    const qreal linkX = kLoggerLinkX - kLoggerVeAt.x();
    for (const qreal x : {busX, linkX})
        rounded(p, QRectF(x - 7, 332, 14, 11.5), 1.5, pal::darker);
    // Painted after the sockets, which start at 332, so that just their last 4 pixels or so, from
    // 339.5 to 343.5, show under the shell.
    rounded(p, shell, 14, pal::body, pal::ink, 1.6);
    rounded(p, QRectF(4.5, 296, 250, 43.5), 14, pal::bodyShade, QColor());
    // Squares the upper corners of the shade, whose radius of 14 would otherwise let the shell's
    // colour through between 296 and 310. The sides stop at 5.3, the inner edge of a 1.6 outline
    // centred on 4.5.
    p.fillRect(QRectF(5.3, 296, 248.4, 14), pal::bodyShade);
    line(p, QPointF(5.3, 296), QPointF(253.7, 296), pal::recessEdge, 1);
    // The outline is drawn a second time because the shade has covered the inner half of the first
    // one.
    rounded(p, shell, 14, QColor(), pal::ink, 1.6);

    for (const QPointF c : {QPointF(16, 16), QPointF(243, 16), QPointF(16, 328), QPointF(243, 328)})
        screw(p, c, 3.6);

    text(p, QRectF(66, 14, 62, 10), QStringLiteral("BRACKWEN"), 7, true, pal::label);
    text(p, QRectF(66, 24, 62, 16), QStringLiteral("VE SERIES"), 10, true, pal::blue);

    // Display with its four keys.
    rounded(p, QRectF(132, 16, 112, 76), 7, pal::dark);
    rounded(p, QRectF(139, 23, 98, 50), 3, pal::lcd, pal::darker, 1);
    const QString degC = QStringLiteral("23.5") + QChar(0xB0) + QStringLiteral("C");
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    text(p, QRectF(144, 26, 90, 14), QStringLiteral("CH1 ") + degC, 10, true, pal::lcdText, left, true);
    text(p, QRectF(144, 40, 90, 14), QStringLiteral("CH2 61.2%"), 10, true, pal::lcdText, left, true);
    text(p, QRectF(144, 56, 90, 12), QStringLiteral("LOG 1s"), 8, false, pal::lcdText, left, true);
    for (int i = 0; i < 4; ++i)
        ellipse(p, QPointF(158 + i * 20, 83), 3.6, pal::metal, pal::darker, 0.9);

    // Status indicators.
    const char* names[] = {"PWR", "RUN", "COM"};
    for (int i = 0; i < 3; ++i) {
        // PWR is lit in either state and COM in neither; RUN alone follows the flag. Lights and
        // labels share the step of 34, and each 32-wide label box is centred on its light: 140 +
        // 16 = 156.
        led(p, QPointF(156 + i * 34, 114), 4.5, pal::green, i == 0 || (i == 1 && running));
        text(p, QRectF(140 + i * 34, 123, 32, 10), QString::fromLatin1(names[i]), 7, true, pal::label);
    }

    // Panels the run buttons and the function keys sit on.
    rounded(p, QRectF(24, 92, 107, 75), 7, pal::recess, pal::recessEdge, 1);
    rounded(p, QRectF(84, 187, 91, 117), 7, pal::recess, pal::recessEdge, 1);
    text(p, QRectF(140, 142, 104, 10), QStringLiteral("CONTROL"), 7, true, pal::recessEdge);

    // Seven terminals a side, in step with the two labels below: 112 / 7 gives each one 16 pixels.
    terminalStrip(p, QRectF(13, 176, 28, 112), 7);
    terminalStrip(p, QRectF(218, 176, 28, 112), 7);
    text(p, QRectF(8, 160, 38, 12), QStringLiteral("IN 1-7"), 7, true, pal::label);
    text(p, QRectF(213, 160, 38, 12), QStringLiteral("IN 8-14"), 7, true, pal::label);

    text(p, QRectF(busX - 20, 314, 40, 10), QStringLiteral("BUS"), 7, true, pal::label);
    text(p, QRectF(linkX - 20, 314, 40, 10), QStringLiteral("PC"), 7, true, pal::label);
    for (const qreal x : {busX, linkX})
        line(p, QPointF(x, 325), QPointF(x, 330), pal::label, 1.2);
}

// Compact "VU-Vaze" logger, 417 x 406 at page (0, 50).
void drawLoggerVaze(QPainter& p, bool connected, bool running)
{
    // USB socket on the right side, at the cable's axis.
    const qreal axis = kVazeUsbAxis - kLoggerVazeAt.y();
    // The axis is a page height brought into this picture, and drawPc uses the same constant for
    // the PC's socket, so the two ends are level. The shell is painted over it up to 404.5, which
    // leaves 6.5 of its 13 pixels standing out.
    rounded(p, QRectF(398, axis - 9, 13, 18), 2, pal::darker);
    rounded(p, QRectF(401, axis - 4, 10, 8), 1, pal::metal, pal::metalDark, 0.8);

    const QRectF shell(12.5, 8.5, 392, 390);
    rounded(p, shell, 22, pal::body, pal::ink, 1.6);
    const QColor band(0xdf, 0xe5, 0xec);
    rounded(p, QRectF(12.5, 8.5, 392, 150), 22, band, QColor());
    // The band is rounded by 22 at all four corners; this strip fills the two lower ones, so that
    // the band ends in a straight edge at 158.5.
    p.fillRect(QRectF(13.3, 120, 390.4, 38.5), band);
    rounded(p, shell, 22, QColor(), pal::ink, 1.6);

    for (const QPointF c : {QPointF(28, 24), QPointF(389, 24), QPointF(28, 383), QPointF(389, 383)})
        screw(p, c, 4.2);

    text(p, QRectF(36, 22, 90, 22), QStringLiteral("VU-Vaze"), 17, true, pal::teal, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(37, 44, 90, 12), QStringLiteral("COMPACT LOGGER"), 7, true, pal::label,
         Qt::AlignLeft | Qt::AlignVCenter);

    // Display.
    rounded(p, QRectF(172, 24, 214, 116), 10, pal::dark);
    // The connected flag shows in three places that must agree: the display's backlight here, its
    // USB line and the LINK light.
    rounded(p, QRectF(183, 35, 192, 78), 4, connected ? pal::lcdLit : pal::lcd, pal::darker, 1);
    const QString degC = QStringLiteral("23.5 ") + QChar(0xB0) + QStringLiteral("C");
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    text(p, QRectF(192, 39, 176, 20), QStringLiteral("CH1  ") + degC, 14, true, pal::lcdText, left, true);
    text(p, QRectF(192, 59, 176, 20), QStringLiteral("CH2  61.2 %RH"), 14, true, pal::lcdText, left, true);
    text(p, QRectF(192, 84, 176, 22), connected ? QStringLiteral("USB  LINKED") : QStringLiteral("USB  --"), 12,
         false, pal::lcdText, left, true);
    for (int i = 0; i < 4; ++i)
        ellipse(p, QPointF(219 + i * 40, 127), 4.5, pal::metal, pal::darker, 0.9);

    // Status indicators: the log one lit while the logger runs, the link one
    // while the PC is connected.
    const char* names[] = {"PWR", "LOG", "LINK"};
    for (int i = 0; i < 3; ++i) {
        const QPointF c(326, 192 + i * 30);
        // With connected true and running false, as picture 581 asks for, PWR and LINK are lit and
        // LOG is dark.
        led(p, c, 6, pal::green, i == 0 || (i == 1 && running) || (i == 2 && connected));
        text(p, QRectF(338, c.y() - 7, 50, 14), QString::fromLatin1(names[i]), 9, true, pal::label, left);
    }
    text(p, QRectF(352, axis - 6, 40, 12), QStringLiteral("USB"), 8, true, pal::label,
         Qt::AlignRight | Qt::AlignVCenter);

    // One panel for the run buttons and the function keys.
    QPainterPath deck;
    deck.addRoundedRect(QRectF(100, 179, 114, 80), 9, 9);
    deck.addRoundedRect(QRectF(201, 226, 96, 120), 9, 9);
    // The two panels overlap from 201 to 214 across and from 226 to 259 down. Merging them leaves
    // one outer outline; unmerged, their edges would cross inside, and the path's default odd-even
    // fill would leave the overlap unpainted.
    deck = deck.simplified();
    p.setPen(linePen(pal::recessEdge, 1));
    p.setBrush(pal::recess);
    p.drawPath(deck);
    text(p, QRectF(104, 300, 90, 12), QStringLiteral("FUNCTIONS"), 8, true, pal::recessEdge);

    terminalStrip(p, QRectF(30, 164, 34, 176), 8);
    text(p, QRectF(22, 148, 50, 12), QStringLiteral("INPUTS"), 8, true, pal::label);
    terminalStrip(p, QRectF(60, 358, 182, 24), 7);
    // A service socket, where the full-size logger's cables reach when one
    // is used with this logger.
    const QPointF com = QPointF(kLoggerLinkX, kLoggerPlugTop) - kLoggerVazeAt;
    // The socket, its dark opening and its label are all placed from com, a page point less the
    // logger's own place, so they follow the page constants and need no numbers of their own.
    rounded(p, QRectF(com.x() - 11, com.y() - 6, 22, 16), 3, pal::bodyShade, pal::recessEdge, 1);
    rounded(p, QRectF(com.x() - 7, com.y() - 3, 14, 10), 1.5, pal::darker, QColor());
    text(p, QRectF(com.x() - 20, com.y() - 18, 40, 10), QStringLiteral("COM"), 7, true, pal::label);
}

// ---------------------------------------------------------------------------
// PCs, drawn in page pixels so that every PC of the picture stands alike.

struct PcLayout {
    // The constants at the end of the file fill these fields by position, so a field that is added
    // or moved here needs the same change in each of them.
    QPointF origin;   // where the picture places the PC image
    // The tower, monitor and keyboard are in page pixels too, not relative to origin.
    QRectF tower;
    QRectF monitor;
    qreal neck;       // length of the monitor's neck
    QRectF keyboard;
    bool usbPort;     // a USB socket of its own on the tower's side
};

namespace {

// The bays, power button and light hang from the top edge and the vent slots from the bottom, so
// another height changes just the gap between them. The shortest tower here is 158 high: its light
// is at 88 and its top slot at 158 - 16 - 35 = 107. A much shorter one would make them collide.
void drawTower(QPainter& p, const QRectF& t)
{
    rounded(p, t, 7, pal::body, pal::ink, 1.5);
    for (int i = 0; i < 2; ++i) {
        const QRectF bay(t.left() + 9, t.top() + 14 + i * 18, t.width() - 18, 12);
        rounded(p, bay, 2, pal::bodyShade, pal::recessEdge, 1);
        line(p, QPointF(bay.left() + 6, bay.center().y()), QPointF(bay.right() - 16, bay.center().y()), pal::label,
             1.2);
        ellipse(p, QPointF(bay.right() - 7, bay.center().y()), 1.6, pal::label, QColor());
    }
    const QPointF power(t.center().x(), t.top() + 70);
    ellipse(p, power, 8, pal::bodyShade, pal::blue, 2);
    p.setPen(linePen(pal::blue, 1.6));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. Starting at 120
    // and running 300 degrees ends at 60, which leaves a gap at the top for the short stroke drawn
    // next.
    p.drawArc(QRectF(power.x() - 4, power.y() - 4, 8, 8), 120 * 16, 300 * 16);
    p.drawLine(power - QPointF(0, 5), power - QPointF(0, 1));
    led(p, QPointF(t.center().x(), t.top() + 88), 2.2, pal::green, true);
    for (int i = 0; i < 6; ++i) {
        const qreal y = t.bottom() - 16 - i * 7;
        line(p, QPointF(t.left() + 14, y), QPointF(t.right() - 14, y), pal::recessEdge, 2);
    }
}

// The stand is drawn first and the case over it, which hides the 4 pixels by which the neck
// reaches up behind the case. The foot starts where the neck ends: for kPcSerial at 288 + 50 =
// 338.
void drawMonitor(QPainter& p, const QRectF& m, qreal neck)
{
    const qreal cx = m.center().x();
    rounded(p, QRectF(cx - 7, m.bottom() - 4, 14, neck + 4), 2, pal::metalDark);
    rounded(p, QRectF(cx - 28, m.bottom() + neck, 56, 6), 3, pal::metalDark);
    rounded(p, m, 8, pal::dark, pal::ink, 1.5);
    // The frame is 7 wide on three sides and 13 at the bottom, where the power light sits halfway
    // down, at 6.5.
    const QRectF screen = m.adjusted(7, 7, -7, -13);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::desktop);
    p.drawRect(screen);
    // A lighter sweep across the desktop.
    p.setBrush(pal::desktopLight);
    p.drawPolygon(QPolygonF({screen.bottomLeft(), QPointF(screen.left(), screen.center().y() + 10),
                             QPointF(screen.right(), screen.top() + 22), screen.bottomRight()}));
    led(p, QPointF(m.right() - 14, m.bottom() - 6.5), 1.8, pal::green, true);

    // Dravex's window where the screen is wide enough for one.
    const qreal left = 694;
    // The window's left edge is a fixed page position, so the screen's right edge decides whether
    // it fits. For kPcSerial 788 - 8 - 694 leaves 86 and it is drawn; for kPcNetwork 725 - 8 - 694
    // leaves 23 and the desktop stays bare.
    if (screen.right() - 8 - left >= 40) {
        const QRectF window(left, screen.top() + 10, screen.right() - 8 - left, 74);
        rounded(p, window, 2, pal::panelWhite, pal::darker, 1);
        p.fillRect(QRectF(window.left() + 0.5, window.top() + 0.5, window.width() - 1, 9), QColor(0x1f, 0x3f, 0x66));
        for (int i = 0; i < 3; ++i)
            ellipse(p, QPointF(window.right() - 5 - i * 5, window.top() + 5), 1.4, QColor(0xdd, 0xe6, 0xf0), QColor());
        // The 15 pixels at the top clear the title bar, which ends 9.5 below the window's edge.
        const QRectF plot = window.adjusted(6, 15, -6, -8);
        line(p, plot.bottomLeft(), plot.bottomRight(), pal::recessEdge, 1);
        line(p, plot.bottomLeft(), plot.topLeft(), pal::recessEdge, 1);
        p.setPen(linePen(pal::teal, 1.6));
        QPolygonF trace;
        // Thirteen points over twelve steps, so the last falls exactly on the plot's right edge.
        // The angle runs to 8.4 radians, about one wave and a third, and the sine is subtracted
        // because y grows downwards.
        for (int i = 0; i <= 12; ++i) {
            const qreal x = plot.left() + plot.width() * i / 12.0;
            trace << QPointF(x, plot.center().y() - std::sin(i * 0.7) * plot.height() * 0.32);
        }
        p.drawPolyline(trace);
    }
}

void drawKeyboard(QPainter& p, const QRectF& k)
{
    rounded(p, k, 4, pal::body, pal::ink, 1.3);
    const int rows = 3;
    const qreal keyH = (k.height() - 6) / rows;
    for (int r = 0; r < rows; ++r) {
        const qreal y = k.top() + 3 + r * keyH;
        // As many 9-pixel steps as fit: a width of 190 gives 184 / 9, cut to 20 keys, and 100
        // gives 10. The odd row is shifted by 3, and even then its last key ends at least 1 pixel
        // inside the keyboard's right edge.
        const int keys = static_cast<int>((k.width() - 6) / 9);
        for (int i = 0; i < keys; ++i)
            rounded(p, QRectF(k.left() + 4 + i * 9 + (r % 2) * 3, y + 0.8, 7, keyH - 1.8), 1.2, pal::panelWhite,
                    pal::recessEdge, 0.7);
    }
}

}  // namespace

void drawPc(QPainter& p, const PcLayout& pc)
{
    // Moves the painter so that page positions land inside the picture: the serial PC's tower, at
    // 493 on the page, comes out 25 from the left of a picture placed at 468.
    const OnPage page(p, pc.origin);
    drawMonitor(p, pc.monitor, pc.neck);
    drawTower(p, pc.tower);
    if (pc.usbPort) {
        // Drawn after the tower because it lies across the tower's left edge. The axis is used as
        // it stands, since the painter works in page pixels here.
        rounded(p, QRectF(pc.tower.left() - 4, kVazeUsbAxis - 10, 9, 20), 2, pal::darker);
        rounded(p, QRectF(pc.tower.left() - 4, kVazeUsbAxis - 5, 6, 10), 1, pal::metal, pal::metalDark, 0.8);
    }
    drawKeyboard(p, pc.keyboard);
}

// In order: origin, tower, monitor, neck, keyboard, usbPort. The picture table in
// PictureBitmaps.cpp holds each PC's size, so a layout must stay within it: this monitor ends at
// 795 - 468 = 327 of 349.
const PcLayout kPcSerial{{468, 137}, {493, 196, 82, 240}, {585, 142, 210, 146}, 50, {590, 410, 190, 26}, false};
const PcLayout kPcUsb{{472, 130}, {493, 196, 82, 240}, {585, 142, 210, 146}, 50, {590, 408, 190, 26}, false};
// The socket reaches 4 pixels left of the tower, to 499, just inside the picture's left edge at
// 498; moving the tower left needs a new origin.
const PcLayout kPcVazeUsb{{498, 140}, {503, 200, 82, 240}, {595, 144, 205, 144}, 50, {600, 414, 190, 26}, true};
const PcLayout kPcNetwork{{477, 123}, {490, 186, 66, 180}, {566, 128, 166, 160}, 14, {566, 330, 100, 22}, false};
const PcLayout kPcModem{{468, 137}, {490, 196, 60, 158}, {560, 141, 148, 147}, 12, {562, 322, 104, 22}, false};

}  // namespace picture_art
