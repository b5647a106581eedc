#pragma once
// A registered font: the thirteen numbers of a Windows logical font and its
// face, which also tell two registrations apart, and the QFont made of them.

#include <QFont>
#include <QString>

#include <array>

struct TableGridLogFont {
    // Height, width, escapement, orientation, weight, italic, underline,
    // strike-out, character set, output precision, clip precision, quality,
    // pitch and family.
    std::array<int, 13> numbers{};
    QString face;

    bool operator==(const TableGridLogFont&) const = default;
};

// A face of 32 characters or more does not fit: it becomes the empty face.
TableGridLogFont MakeTableGridLogFont(const std::array<int, 13>& numbers, const QString& face);
// The one place a logical font becomes a QFont: a negative height is a pixel
// size (a positive one the cell height, taken as pixels too); the weight is
// on Qt's own 1 to 1000 scale; pitch and family become a style hint; the
// character set is not used.
QFont TableGridFontFrom(const TableGridLogFont& logFont);
// The numbers of a widget's font, for registering it.
TableGridLogFont TableGridLogFontOf(const QFont& font);

struct TableGridFontEntry {
    TableGridLogFont logFont;
    QFont font;
};
