#pragma once
// Saves a window as it is drawn on the offscreen platform, so that a reader
// can look at it: <build>/screenshots/<name>.png. Answers the file's path,
// empty when it could not be written.

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

#include "TestPaths.h"

inline QString SaveScreenshot(const QImage& picture, const QString& name)
{
    const QString folder = QString::fromUtf8(testpaths::kScreenshotDir);
    if (!QDir().mkpath(folder))
        return {};
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return picture.save(path) ? path : QString();
}

inline QString SaveScreenshot(QWidget& window, const QString& name)
{
    return SaveScreenshot(window.grab().toImage(), name);
}
