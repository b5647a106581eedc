#include "WholeCharacters.h"

namespace {

// Where the character at text[at] ends.
qsizetype NextCharacter(QStringView text, qsizetype at)
{
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return at + 2;
    return at + 1;
}

}  // namespace

qsizetype CharacterCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype at = 0; at < text.size(); at = NextCharacter(text, at))
        ++count;
    return count;
}

QString LeftCharacters(const QString& text, qsizetype count)
{
    qsizetype at = 0;
    for (qsizetype kept = 0; at < text.size() && kept < count; ++kept)
        at = NextCharacter(text, at);
    return text.left(at);
}

EditedPart EditedPartOf(QStringView before, QStringView after)
{
    EditedPart part;
    while (part.head < before.size() && part.head < after.size() && before[part.head] == after[part.head])
        ++part.head;
    if (part.head > 0 && after[part.head - 1].isHighSurrogate())
        --part.head;
    while (part.tail < before.size() - part.head && part.tail < after.size() - part.head &&
           before[before.size() - 1 - part.tail] == after[after.size() - 1 - part.tail])
        ++part.tail;
    if (part.tail > 0 && after[after.size() - part.tail].isLowSurrogate())
        --part.tail;
    return part;
}
