#pragma once
// The programs' application icon, drawn here rather than shipped as a
// picture: a logger whose display shows a logged trace, with its status
// lights, in each program's own colours. A program sets it on its windows;
// the build writes it as the PNG files that are installed with the launcher
// entry (app-icon-files).

#include <QColor>
#include <QIcon>
#include <QImage>

struct AppIconColours {
    QColor body;    // the logger's case
    QColor screen;  // its display
    QColor trace;   // the logged line on the display
};

// The icon at size x size pixels on a transparent ground.
QImage PaintAppIcon(int size, const AppIconColours& colours);
// The icon at the sizes a desktop asks for (16 to 256 pixels).
QIcon AppIcon(const AppIconColours& colours);
