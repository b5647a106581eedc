/*
 * Splits a mask into two strings of equal length, one of mask characters and one of literals, and
 * fits text to them. At each position one of the two holds the filler kMaskNoChar, so a single
 * index serves both.
 */
#include "TableInputMask.h"

bool TableInputMask::IsMaskChar(QChar c)
{
    return QStringLiteral("09#L?Aa&C").contains(c);
}

TableInputMask TableInputMask::Parse(const QString& mask)
{
    TableInputMask parsed;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        QChar c = mask.at(i);
        // A backslash at the very end has nothing to escape and becomes a literal itself. The mask
        // \00- gives three positions: the literal 0, a digit and the literal hyphen.
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            c = mask.at(++i);
            parsed.positions.append(QChar(kMaskNoChar));
            parsed.templ.append(c);
        } else if (IsMaskChar(c)) {
            parsed.positions.append(c);
            parsed.templ.append(QChar(kMaskNoChar));
        } else {
            parsed.positions.append(QChar(kMaskNoChar));
            parsed.templ.append(c);
        }
    }
    return parsed;
}

bool TableInputMask::Fits(QChar character, QChar maskChar)
{
    const bool digit = character >= QLatin1Char('0') && character <= QLatin1Char('9');
    const bool letter = character.isLetter();
    const bool space = character == QLatin1Char(' ');
    switch (maskChar.unicode()) {
    case '0': return digit;
    case '9': return digit || space;
    case '#': return digit || space || character == QLatin1Char('+') || character == QLatin1Char('-');
    case 'L': return letter;
    case '?': return letter || space;
    case 'A': return letter || digit;
    case 'a': return letter || digit || space;
    case '&':
    case 'C': return character.isPrint();
    default: return false;
    }
}

bool TableInputMask::IsLiteralAt(int position) const
{
    return position >= 0 && position < templ.size() && templ.at(position).unicode() != kMaskNoChar;
}

QString TableInputMask::Apply(const QString& text) const
{
    QString result;
    qsizetype input = 0;
    for (qsizetype p = 0; p < positions.size() && input < text.size(); ++p) {
        // A literal uses up no input. With the mask 00-00, the text 12-34 has its own hyphen
        // dropped as not a digit and gives 12-34, while 12 alone stays 12, as the loop ends before
        // the hyphen.
        if (IsLiteralAt(static_cast<int>(p))) {
            result.append(templ.at(p));
            continue;
        }
        while (input < text.size() && !Fits(text.at(input), positions.at(p)))
            ++input;
        if (input == text.size())
            break;
        result.append(text.at(input++));
    }
    return result;
}
