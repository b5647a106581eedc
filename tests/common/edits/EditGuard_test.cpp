// The one rule of the refusing edits, on a line edit and a plain text edit
// alike: the program's text is taken whole and told nothing, the user's
// change is checked for what it puts in and refused whole, keys behind a
// refused one wait for its box, and an undo brings back what the edit held.

#include "EditGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

QApplication& GuardApp()
{
    static int argc = 1;
    static char name[] = "common_edits_tests";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A guarded edit of either kind, driven as the program and the user drive it.
struct GuardedEdit {
    const char* name;
    std::unique_ptr<QWidget> widget;
    std::function<void(const QString&)> give;   // the program sets its text
    std::function<QString()> text;
    std::function<void()> undo;
    std::function<void()> redo;

    void Key(int key, const QString& typed = {}) const
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QApplication::sendEvent(widget.get(), &press);
    }
    void Type(const QString& typed) const
    {
        for (const QChar c : typed)
            Key(Qt::Key_unknown, QString(c));
    }
};

class EditGuardTest : public ::testing::Test {
protected:
    void SetUp() override { GuardApp(); }

    // A line edit and a plain text edit under one set of rules: at most 5
    // characters, never a '#'.
    std::vector<GuardedEdit> Edits()
    {
        EditRules rules;
        rules.maxChars = 5;
        rules.refuses = [](char32_t c) { return c == U'#'; };
        rules.tell = [this](const EditRefusal& refusal) { m_Told.push_back(refusal); };
        std::vector<GuardedEdit> edits;
        auto line = std::make_unique<QLineEdit>();
        QLineEdit* l = line.get();
        GuardEdit(l, rules);
        edits.push_back({"line", std::move(line), [l](const QString& t) { l->setText(t); }, [l] { return l->text(); },
                         [l] { l->undo(); }, [l] { l->redo(); }});
        auto plain = std::make_unique<QPlainTextEdit>();
        QPlainTextEdit* p = plain.get();
        GuardEdit(p, rules);
        edits.push_back({"plain", std::move(plain), [p](const QString& t) { p->setPlainText(t); },
                         [p] { return PlainEditText(p); }, [p] { p->undo(); }, [p] { p->redo(); }});
        return edits;
    }

    // What was told, once the edits' queued boxes have come.
    const std::vector<EditRefusal>& Told()
    {
        QCoreApplication::sendPostedEvents();
        return m_Told;
    }

    std::vector<EditRefusal> m_Told;
};

TEST_F(EditGuardTest, TheProgramsTextIsTakenWholeAndTheUsersChangeIsCheckedForWhatItPutsIn)
{
    for (const GuardedEdit& edit : Edits()) {
        SCOPED_TRACE(edit.name);
        m_Told.clear();
        edit.give(QStringLiteral("ab#cdefg"));
        EXPECT_EQ(edit.text(), "ab#cdefg");
        edit.Key(Qt::Key_End);
        edit.Key(Qt::Key_Backspace);
        EXPECT_EQ(edit.text(), "ab#cdef") << "shortened, '#' and all";
        EXPECT_TRUE(Told().empty());

        edit.Type(QStringLiteral("x"));
        EXPECT_EQ(edit.text(), "ab#cdef");
        ASSERT_EQ(Told().size(), 1u);
        EXPECT_EQ(m_Told[0].kind, EditRefusal::Kind::Length);

        edit.Key(Qt::Key_Backspace);
        edit.Key(Qt::Key_Backspace);
        edit.Type(QStringLiteral("#"));
        EXPECT_EQ(edit.text(), "ab#cd");
        ASSERT_EQ(Told().size(), 2u);
        EXPECT_EQ(m_Told[1].kind, EditRefusal::Kind::Character);
        EXPECT_EQ(m_Told[1].character, U'#');
        edit.Type(QStringLiteral("\u00DF"));
        EXPECT_EQ(edit.text(), "ab#cd") << "full";
        EXPECT_EQ(Told().size(), 3u);
    }
}

// A rule of places: a character out of place is refused where the change
// brought it, named by the character the change put in, even when the one
// out of place is further on; the program's own text keeps its places.
TEST_F(EditGuardTest, AChangeThatBringsACharacterOutOfPlaceIsRefusedNamingWhatItPutIn)
{
    struct Row {
        const char* given;
        int caret;
        const char* put;
        const char* after;  // the same as given: refused, naming put[refused]
        int refused;
    };
    // No '.' after the first, none before a digit that ends the text.
    const Row rows[] = {
        {"12", 2, ".5", "12.5", -1},  {"1.2", 3, ".", "1.2", 0},   {"1.5", 0, ".", "1.5", 0},
        {"1.5", 0, "4.", "1.5", 1},   {"1.5", 1, "2", "12.5", -1},  {"a.b.c", 5, "d", "a.b.cd", -1},
        {"a.b.c", 0, "x", "xa.b.c", -1}, {"12", 0, ".", "12", 0},
    };
    const auto outOfPlace = [](QStringView text) {
        const qsizetype first = text.indexOf(QLatin1Char('.'));
        const qsizetype second = first < 0 ? -1 : text.indexOf(QLatin1Char('.'), first + 1);
        if (second >= 0)
            return second;
        return first == 0 ? qsizetype{0} : text.size();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.given << " + " << row.put << " at " << row.caret);
        std::vector<EditRefusal> told;
        QLineEdit edit;
        EditRules rules;
        rules.outOfPlace = outOfPlace;
        rules.tell = [&told](const EditRefusal& refusal) { told.push_back(refusal); };
        GuardEdit(&edit, rules);
        edit.setText(QString::fromUtf8(row.given));
        edit.setCursorPosition(row.caret);
        edit.insert(QString::fromUtf8(row.put));
        EXPECT_EQ(edit.text(), QString::fromUtf8(row.after));
        QCoreApplication::sendPostedEvents();
        if (row.refused < 0) {
            EXPECT_TRUE(told.empty());
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].kind, EditRefusal::Kind::Character);
        EXPECT_EQ(told[0].character, QString::fromUtf8(row.put).toUcs4().at(row.refused));
    }
}

TEST_F(EditGuardTest, KeysTypedBehindARefusedOneWaitForItsBox)
{
    for (const GuardedEdit& edit : Edits()) {
        SCOPED_TRACE(edit.name);
        m_Told.clear();
        edit.Type(QStringLiteral("ab#cd"));
        EXPECT_EQ(edit.text(), "ab");
        ASSERT_EQ(Told().size(), 1u);
        edit.Type(QStringLiteral("cd"));
        EXPECT_EQ(edit.text(), "abcd");
        EXPECT_EQ(Told().size(), 1u);
    }
}

TEST_F(EditGuardTest, AnUndoBringsBackWhatTheEditHeldWithoutAWordAndTheRulesStillHold)
{
    for (const GuardedEdit& edit : Edits()) {
        SCOPED_TRACE(edit.name);
        m_Told.clear();
        edit.give(QStringLiteral("#abcdefg"));
        edit.Key(Qt::Key_End);
        edit.Key(Qt::Key_Backspace);
        edit.Key(Qt::Key_Home);
        edit.Key(Qt::Key_Delete);
        ASSERT_EQ(edit.text(), "abcdef");
        edit.undo();
        EXPECT_EQ(edit.text(), "#abcdef");
        edit.undo();
        EXPECT_EQ(edit.text(), "#abcdefg") << "back to the program's text";
        EXPECT_TRUE(Told().empty());
        edit.Key(Qt::Key_End);
        for (std::size_t told = 1; told <= 2; ++told) {
            edit.Type(QStringLiteral("x"));
            EXPECT_EQ(edit.text(), "#abcdefg");
            EXPECT_EQ(Told().size(), told);
        }
        edit.Key(Qt::Key_Backspace);
        EXPECT_EQ(edit.text(), "#abcdef");
    }
}

TEST_F(EditGuardTest, WhatTheEditKeepsForAnUndoStaysSmallHoweverLongItIsEdited)
{
    for (const GuardedEdit& edit : Edits()) {
        SCOPED_TRACE(edit.name);
        m_Told.clear();
        // Every text of an ordinary edit keeps the rules on its own.
        edit.give(QStringLiteral("abc"));
        for (int i = 0; i < 300; ++i) {
            edit.Key(Qt::Key_End);
            for (int c = 0; c < 4; ++c)
                edit.Key(Qt::Key_Backspace);
            edit.Type(QString::number(1000 + i));
        }
        EXPECT_EQ(edit.text(), "1299");
        EXPECT_EQ(HeldEditTexts(edit.widget.get()), 0);

        // The program's longer text, and the user's texts of it that still
        // break a rule, are kept: an undo goes all the way back to it.
        edit.give(QStringLiteral("#abcdefg"));
        edit.Key(Qt::Key_End);
        edit.Key(Qt::Key_Backspace);
        edit.Key(Qt::Key_Backspace);
        edit.Key(Qt::Key_Home);
        edit.Key(Qt::Key_Delete);
        ASSERT_EQ(edit.text(), "abcde");
        for (int i = 0; i < 300; ++i) {
            edit.Key(Qt::Key_End);
            edit.Key(Qt::Key_Backspace);
            edit.Type(QString(QChar(u'a' + i % 26)));
        }
        EXPECT_LE(HeldEditTexts(edit.widget.get()), 3);
        QString before;
        do {
            before = edit.text();
            edit.undo();
        } while (edit.text() != before);
        EXPECT_EQ(edit.text(), "#abcdefg");
        EXPECT_TRUE(Told().empty());
    }
}

TEST_F(EditGuardTest, AnUndoOrRedoWhileABoxIsDueIsTakenAndTheNextRefusalStillRefused)
{
    const std::pair<const char*, std::function<void(const GuardedEdit&)>> roads[] = {
        {"undo", [](const GuardedEdit& edit) { edit.undo(); }},
        {"undo, redo", [](const GuardedEdit& edit) {
             edit.undo();
             edit.redo();
         }},
    };
    for (const auto& [road, walk] : roads) {
        for (const GuardedEdit& edit : Edits()) {
            SCOPED_TRACE(std::string(edit.name) + ", " + road);
            m_Told.clear();
            edit.give(QStringLiteral("ab"));
            edit.Key(Qt::Key_End);
            edit.Type(QStringLiteral("cd"));
            edit.Type(QStringLiteral("#"));
            ASSERT_EQ(edit.text(), "abcd");
            walk(edit);
            const QString walked = edit.text();
            ASSERT_EQ(Told().size(), 1u);
            edit.Key(Qt::Key_End);
            edit.Type(QStringLiteral("#"));
            EXPECT_EQ(edit.text(), walked);
            EXPECT_EQ(Told().size(), 2u);
        }
    }
}

}  // namespace
