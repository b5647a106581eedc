#pragma once
// Checks of an edit of the logger's text (LoggerTextEdit.h) as a dialog
// sets it up: how many characters it takes typed, and that a character the
// logger cannot keep is refused whole and named. Each leaves the edit empty;
// the boxes it caused stay in the recorder.

#include "LoggerString.h"
#include "LoggerTextCases.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace loggertext {

// The boxes the edit told since count, once its queued boxes have come.
inline std::vector<plat::ui::MessageBoxRecorder::Box> ToldSince(plat::ui::MessageBoxRecorder& boxes,
                                                                std::size_t count)
{
    QCoreApplication::sendPostedEvents();
    const auto all = boxes.boxes();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size())), all.end()};
}

// The edit takes n characters (one with a high character of the code page)
// and refuses one more with "Text Too Long".
inline ::testing::AssertionResult TakesAtMost(QLineEdit* edit, int n, plat::ui::MessageBoxRecorder& boxes)
{
    const std::size_t before = boxes.boxes().size();
    edit->clear();
    const QString full = QStringLiteral("\u00FC") + QString(n - 1, QLatin1Char('x'));
    edit->insert(full);
    if (edit->text() != full)
        return ::testing::AssertionFailure() << "took " << edit->text().size() << " of " << n << " characters";
    edit->insert(QStringLiteral("y"));
    const auto told = ToldSince(boxes, before);
    const bool refused = edit->text() == full;
    edit->clear();
    if (!refused)
        return ::testing::AssertionFailure() << "took more than " << n << " characters";
    if (told.size() != 1 || told[0].title != QStringLiteral("Text Too Long"))
        return ::testing::AssertionFailure() << "the refusal was not told once";
    return ::testing::AssertionSuccess();
}

// Each character the logger cannot keep is refused whole, with a box that
// names it.
template <class Edit>
::testing::AssertionResult RefusesWhatTheLoggerCannotKeep(Edit* edit, plat::ui::MessageBoxRecorder& boxes)
{
    for (const TextCase& c : kRefusedTexts) {
        const std::size_t before = boxes.boxes().size();
        edit->clear();
        const QString typed = QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size()));
        if constexpr (std::is_same_v<Edit, QPlainTextEdit>) {
            edit->insertPlainText(typed);
            if (!edit->toPlainText().isEmpty())
                return ::testing::AssertionFailure() << c.name << " was taken";
        } else {
            edit->insert(typed);
            if (!edit->text().isEmpty())
                return ::testing::AssertionFailure() << c.name << " was taken";
        }
        const auto told = ToldSince(boxes, before);
        if (told.size() != 1 || told[0].title != QStringLiteral("Unacceptable Character") ||
            !told[0].text.contains(NameCharacter(c.refused)))
            return ::testing::AssertionFailure() << c.name << " was not refused with a box naming it";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace loggertext
