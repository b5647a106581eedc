#pragma once
// Dravex's application icon, drawn here rather than shipped as a picture:
// a logger whose display shows a logged trace, with its status lights. The
// program sets it on its windows; the build writes it as the PNG files that
// are installed with the launcher entry (dravex-icon). A viewer of the same
// family can call the painter with colours of its own.

#include <QColor>
#include <QIcon>
#include <QImage>

struct AppIconColours {
    QColor body;    // the logger's case
    QColor screen;  // its display
    QColor trace;   // the logged line on the display
};

// Dravex's colours: a blue case, a dark display, a green trace.
AppIconColours DravexIconColours();

// The icon at size x size pixels on a transparent ground.
QImage PaintAppIcon(int size, const AppIconColours& colours = DravexIconColours());
// The icon at the sizes a desktop asks for (16 to 256 pixels).
QIcon AppIcon(const AppIconColours& colours = DravexIconColours());
