#pragma once
// A cell's input mask as the masked editor reads it: "0" a digit, "9" a
// digit or space, "#" a digit, space, "+" or "-", "L" a letter, "?" a letter
// or space, "A" a letter or digit, "a" a letter, digit or space, "&" and "C"
// any printable character; every other character is a literal and "\"
// makes the next one a literal. One position per edited character: the
// positions string holds the mask character (8 at a literal), the template
// the literal (8 at a mask character).

#include <QString>

inline constexpr char16_t kMaskNoChar = 8;

struct TableInputMask {
    QString positions;
    QString templ;

    // An empty mask has no positions.
    static TableInputMask Parse(const QString& mask);
    static bool IsMaskChar(QChar c);
    // Whether the character may stand where the mask character is.
    static bool Fits(QChar character, QChar maskChar);
    bool IsEmpty() const { return positions.isEmpty(); }
    bool IsLiteralAt(int position) const;
    // The text laid into the mask: literals where the mask has them, and
    // at each mask position the next input character that fits (those that
    // do not are dropped), until the input is used up.
    QString Apply(const QString& text) const;
};
