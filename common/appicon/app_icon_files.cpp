// app-icon-files FOLDER NAME BODY SCREEN TRACE: writes the application
// icon in those colours (#rrggbb) as FOLDER/<n>x<n>/apps/NAME.png for each
// size of the desktop's icon theme, for the installation.

#include "AppIcon.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: app-icon-files FOLDER NAME BODY SCREEN TRACE\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const AppIconColours colours{QColor(QString::fromLatin1(argv[3])), QColor(QString::fromLatin1(argv[4])),
                                 QColor(QString::fromLatin1(argv[5]))};
    if (!colours.body.isValid() || !colours.screen.isValid() || !colours.trace.isValid()) {
        std::fprintf(stderr, "app-icon-files: a colour is not #rrggbb\n");
        return 2;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString sub = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        if (!QDir().mkpath(sub) || !PaintAppIcon(size, colours).save(sub + QLatin1Char('/') + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "app-icon-files: cannot write %s\n", qPrintable(sub));
            return 1;
        }
    }
    return 0;
}
