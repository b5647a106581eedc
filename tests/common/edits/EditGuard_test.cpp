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
                         [l] { l->undo(); }});
        auto plain = std::make_unique<QPlainTextEdit>();
        QPlainTextEdit* p = plain.get();
        GuardEdit(p, rules);
        edits.push_back({"plain", std::move(plain), [p](const QString& t) { p->setPlainText(t); },
                         [p] { return PlainEditText(p); }, [p] { p->undo(); }});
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

}  // namespace
