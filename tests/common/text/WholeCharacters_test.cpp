// Whole characters in a QString: a character beyond the Basic Multilingual
// Plane (an emoji) counts once and is never parted.

#include "WholeCharacters.h"

#include <gtest/gtest.h>

namespace {

const QString kFire = QString::fromUtf8("\xF0\x9F\x94\xA5");  // U+1F525, two halves in a QString
const QString kUe = QString::fromUtf8("\xC3\xBC");

TEST(WholeCharacters, CountsAndCutsInCharacters)
{
    struct Row {
        QString text;
        qsizetype characters;
        qsizetype cut;
        QString left;
    };
    const Row rows[] = {
        {QStringLiteral("abc"), 3, 2, QStringLiteral("ab")},
        {QString(31, QLatin1Char('a')) + kFire, 32, 32, QString(31, QLatin1Char('a')) + kFire},
        {QString(31, QLatin1Char('a')) + kFire, 32, 31, QString(31, QLatin1Char('a'))},
        {kFire + kFire, 2, 1, kFire},
        {QStringLiteral("K") + kUe + QStringLiteral("hler"), 6, 2, QStringLiteral("K") + kUe},
        // A lone half is a character of its own, as it came.
        {kFire.left(1) + QStringLiteral("x"), 2, 1, kFire.left(1)},
        {kFire.right(1) + kFire, 2, 1, kFire.right(1)},
        {QString(), 0, 5, QString()},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CharacterCount(row.text), row.characters) << row.text.toStdString();
        EXPECT_EQ(LeftCharacters(row.text, row.cut), row.left) << row.text.toStdString();
    }
}

TEST(WholeCharacters, TheEditedPartLiesBetweenWhatBothShareAndNeverInsideAPair)
{
    struct Row {
        QString before;
        QString after;
        QString put;
    };
    const Row rows[] = {
        {QStringLiteral("Kessel"), QStringLiteral("Kessel Nord"), QStringLiteral(" Nord")},
        {QStringLiteral("Kessel"), QStringLiteral("Kesssel"), QStringLiteral("s")},
        {QStringLiteral("ab"), QStringLiteral("ab"), QString()},
        {QStringLiteral("abc"), QStringLiteral("ac"), QString()},
        {QStringLiteral("a") + kFire, QStringLiteral("a") + kFire + kFire, kFire},
        // Two pairs that share their first half: the change is both halves.
        {QStringLiteral("x") + kFire + QStringLiteral("y"), QStringLiteral("x") + QString::fromUtf8("\xF0\x9F\x94\xA6") +
                                                              QStringLiteral("y"),
         QString::fromUtf8("\xF0\x9F\x94\xA6")},
        {QString(), kUe, kUe},
    };
    for (const Row& row : rows) {
        const EditedPart part = EditedPartOf(row.before, row.after);
        EXPECT_EQ(row.after.mid(part.head, row.after.size() - part.head - part.tail), row.put)
            << row.before.toStdString() << " -> " << row.after.toStdString();
    }
}

}  // namespace
