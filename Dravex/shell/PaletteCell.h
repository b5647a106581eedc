#pragma once
// One picture cell of a folding palette: the picture on the button face in
// a raised edge lit from the top left, washed out while disabled. The
// palette handles the mouse over its cells itself, so a cell lets mouse
// events through to it.

#include <QWidget>

#include <functional>

class QPainter;
class QRect;

class CPaletteCell final : public QWidget {
public:
    // Draws the picture into the cell's rectangle.
    using PaintPicture = std::function<void(QPainter&, const QRect&)>;

    CPaletteCell(QWidget* parent, PaintPicture picture);
    void SetPicture(PaintPicture picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintPicture m_Picture;
};
