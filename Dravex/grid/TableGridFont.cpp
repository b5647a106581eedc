/*
 * Converts between a logical font's numbers and a QFont in both directions, carrying back the
 * height, weight, italic, underline, strike-out and face.
 */
#include "TableGridFont.h"

#include <QFontInfo>

TableGridLogFont MakeTableGridLogFont(const std::array<int, 13>& numbers, const QString& face)
{
    TableGridLogFont logFont;
    logFont.numbers = numbers;
    if (face.size() < 32)
        logFont.face = face;
    return logFont;
}

QFont TableGridFontFrom(const TableGridLogFont& logFont)
{
    const auto& n = logFont.numbers;
    QFont font;
    if (!logFont.face.isEmpty())
        font.setFamily(logFont.face);
    // Heights of -13 and 13 both give 13 pixels; 0 leaves Qt's default size.
    const int height = n[0] < 0 ? -n[0] : n[0];
    if (height > 0)
        font.setPixelSize(height);
    if (n[4] > 0)
        font.setWeight(static_cast<QFont::Weight>(std::min(1000, n[4])));
    font.setItalic(n[5] != 0);
    font.setUnderline(n[6] != 0);
    font.setStrikeOut(n[7] != 0);
    // The low two bits are the pitch and the high four the family: 0x31 gives fixed pitch and the
    // monospace hint.
    const int pitch = n[12] & 0x3;
    const int family = n[12] & 0xF0;
    if (pitch == 1)
        font.setFixedPitch(true);
    switch (family) {
    case 0x10:
        font.setStyleHint(QFont::Serif);
        break;
    case 0x20:
        font.setStyleHint(QFont::SansSerif);
        break;
    case 0x30:
        font.setStyleHint(QFont::Monospace);
        break;
    case 0x40:
        font.setStyleHint(QFont::Cursive);
        break;
    case 0x50:
        font.setStyleHint(QFont::Decorative);
        break;
    default:
        break;
    }
    return font;
}

TableGridLogFont TableGridLogFontOf(const QFont& font)
{
    std::array<int, 13> numbers{};
    // QFontInfo gives pixels even for a font set in points, where QFont::pixelSize is -1. The
    // minus sign marks a pixel size.
    numbers[0] = -QFontInfo(font).pixelSize();
    numbers[4] = font.weight();
    numbers[5] = font.italic() ? 1 : 0;
    numbers[6] = font.underline() ? 1 : 0;
    numbers[7] = font.strikeOut() ? 1 : 0;
    return MakeTableGridLogFont(numbers, font.family());
}
