#pragma once
// Characters as a user sees them in a QString, which holds a character
// outside the Basic Multilingual Plane (an emoji) in two halves: a count, a
// cut and the part an edit put in never part the two, so no half of one is
// ever stored (as "?").

#include <QString>
#include <QStringView>

// The characters of text: a surrogate pair counts once.
qsizetype CharacterCount(QStringView text);

// The first count characters of text.
QString LeftCharacters(const QString& text, qsizetype count);

// What an edit that made after of before put in: after's units from head
// to after.size() - tail, between what the two share at either end, never
// between the halves of a pair.
struct EditedPart {
    qsizetype head = 0;
    qsizetype tail = 0;
};
EditedPart EditedPartOf(QStringView before, QStringView after);
