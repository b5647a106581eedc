// dravex-icon FOLDER: writes the application icon as
// FOLDER/<n>x<n>/apps/dravex.png for each size of the desktop's icon theme,
// for the installation.

#include "AppIcon.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dravex-icon FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString sub = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        if (!QDir().mkpath(sub) || !PaintAppIcon(size).save(sub + QStringLiteral("/dravex.png"))) {
            std::fprintf(stderr, "dravex-icon: cannot write %s\n", qPrintable(sub));
            return 1;
        }
    }
    return 0;
}
