#pragma once
// A bitmap that copies itself unchanged (no blending) to a place of a target.

#include <QImage>

class QPainter;

class CMaskedBitmap : public QImage {
public:
    using QImage::QImage;
    explicit CMaskedBitmap(const QImage& image) : QImage(image) {}

    // Copies the top-left width x height of the bitmap to (x, y).
    void Draw(QPainter& painter, int x, int y, int width, int height) const;
};
