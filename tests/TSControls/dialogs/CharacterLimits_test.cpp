// The dialogs' limits in characters: a character beyond the Basic
// Multilingual Plane (an emoji) counts once and is never parted, whether a
// key puts it in, a paste or the program. A typing or paste past the limit
// is refused whole, with a beep and one box; the program's own text stays
// whole, however long.

#include "DialogTestSupport.h"
#include "CharacterLimits.h"

#include "plat/ui/DataExchange.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>

#include <memory>

namespace {

using namespace tsc;

const QString kFire = QString::fromUtf8("\xF0\x9F\x94\xA5");  // U+1F525, two halves in a QString

class WholeCharactersEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialogtest::app();
        m_Edit = std::make_unique<QLineEdit>();
        LimitCharacters(&Edit(), 32);
        Edit().show();
    }
    QLineEdit& Edit() { return *m_Edit; }
    void Type(const QString& text) { dialogtest::SendKey(&Edit(), 0, text); }
    void Paste(const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        Edit().paste();
    }
    // The boxes shown once the edit's own handling is over.
    std::vector<plat::ui::MessageBoxRecorder::Box> Boxes()
    {
        QCoreApplication::sendPostedEvents();
        return m_Boxes.boxes();
    }

    plat::ui::MessageBoxRecorder m_Boxes;
    std::unique_ptr<QLineEdit> m_Edit;
};

TEST_F(WholeCharactersEdit, AnEmojiTypedAtTheEdgeIsTakenWholeOrNotAtAll)
{
    Edit().setText(QString(31, QLatin1Char('a')));
    Edit().end(false);
    Type(kFire);
    EXPECT_EQ(Edit().text(), QString(31, QLatin1Char('a')) + kFire);
    Type(kFire);
    Type(QStringLiteral("b"));
    EXPECT_EQ(Edit().text(), QString(31, QLatin1Char('a')) + kFire) << "the edit is full";
    EXPECT_EQ(Edit().text().toStdString(), std::string(31, 'a') + "\xF0\x9F\x94\xA5");
}

TEST_F(WholeCharactersEdit, ATypingOrPastePastTheLimitIsRefusedWholeAndTold)
{
    const QString thirty(30, QLatin1Char('a'));
    Edit().setText(thirty);
    Edit().setCursorPosition(15);
    Paste(kFire + kFire + kFire);
    EXPECT_EQ(Edit().text(), thirty) << "nothing of the paste is kept";
    EXPECT_EQ(Edit().cursorPosition(), 15);
    EXPECT_TRUE(m_Boxes.boxes().empty()) << "not from inside the paste";
    // Keys typed behind the refused paste are refused until the box is seen.
    Type(QStringLiteral("x"));
    EXPECT_EQ(Edit().text(), thirty);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, plat::ui::tooLongMessage(32));
    EXPECT_EQ(boxes[0].text, "Enter no more than 32 characters.");
    EXPECT_EQ(boxes[0].icon, plat::ui::Icon::Warning);

    // Once it has been seen, what fits is taken, a pair as one character.
    Paste(kFire + kFire);
    EXPECT_EQ(Edit().text(), QString(15, QLatin1Char('a')) + kFire + kFire + QString(15, QLatin1Char('a')));
    EXPECT_EQ(Edit().cursorPosition(), 19);
    Type(QStringLiteral("y"));
    EXPECT_EQ(Edit().text(), QString(15, QLatin1Char('a')) + kFire + kFire + QString(15, QLatin1Char('a')));
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Edit().text().toStdString(),
              std::string(15, 'a') + "\xF0\x9F\x94\xA5\xF0\x9F\x94\xA5" + std::string(15, 'a'));
    // The refused typing took nothing away: undo goes back over the paste.
    Edit().undo();
    EXPECT_EQ(Edit().text(), thirty);
}

TEST_F(WholeCharactersEdit, AProgramsLongerTextStaysWholeAndCanBeShortened)
{
    const QString given = QString(31, QLatin1Char('a')) + kFire + kFire;
    Edit().setText(given);
    EXPECT_EQ(Edit().text(), given);
    EXPECT_TRUE(Boxes().empty());
    Edit().end(false);
    Type(QStringLiteral("y"));
    EXPECT_EQ(Edit().text(), given);
    EXPECT_EQ(Boxes().size(), 1u);
    dialogtest::SendKey(&Edit(), Qt::Key_Backspace);
    EXPECT_EQ(Edit().text(), QString(31, QLatin1Char('a')) + kFire);

    // Given before the limit, as after it.
    QLineEdit longer;
    longer.setText(QString(40, QLatin1Char('z')));
    LimitCharacters(&longer, 32);
    longer.show();
    longer.end(false);
    dialogtest::SendKey(&longer, Qt::Key_Backspace);
    EXPECT_EQ(longer.text(), QString(39, QLatin1Char('z')));
    dialogtest::SendKey(&longer, 0, QStringLiteral("y"));
    EXPECT_EQ(longer.text(), QString(39, QLatin1Char('z')));
    EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(WholeCharactersEdit, AnUndoBackTowardsTheProgramsTextIsTakenAndTheLimitStillHolds)
{
    // Shortened in two steps (the cursor's move between them parts the
    // edit's undo), then one step undone: a text the edit held comes back
    // without a word, and what is typed after it is held to the limit.
    const QString given(40, QLatin1Char('z'));
    Edit().setText(given);
    Edit().end(false);
    dialogtest::SendKey(&Edit(), Qt::Key_Backspace);
    dialogtest::SendKey(&Edit(), Qt::Key_Home);
    dialogtest::SendKey(&Edit(), Qt::Key_End);
    dialogtest::SendKey(&Edit(), Qt::Key_Backspace);
    ASSERT_EQ(Edit().text(), QString(38, QLatin1Char('z')));
    Edit().undo();
    EXPECT_EQ(Edit().text(), QString(39, QLatin1Char('z')));
    EXPECT_TRUE(Boxes().empty());
    for (int box = 1; box <= 2; ++box) {
        Type(QStringLiteral("y"));
        EXPECT_EQ(Edit().text(), QString(39, QLatin1Char('z')));
        EXPECT_EQ(Boxes().size(), static_cast<std::size_t>(box));
    }
    Edit().undo();
    EXPECT_EQ(Edit().text(), given);
    EXPECT_EQ(Boxes().size(), 2u);
}

TEST(WholeCharactersExchange, ALongerValueIsRefusedInCharactersNotHalves)
{
    dialogtest::app();
    plat::ui::MessageBoxRecorder boxes;
    QWidget dialog;
    auto* edit = plat::ui::withControlId(new QLineEdit(&dialog), 7);
    for (const auto& [value, taken] : {std::pair{QString(79, QLatin1Char('m')) + kFire, true},
                                       std::pair{QString(80, QLatin1Char('m')) + kFire, false}}) {
        boxes.clear();
        edit->setText(value);
        QString read;
        plat::ui::DataExchange dx(&dialog, true);
        plat::ui::ddxText(dx, 7, read);
        EXPECT_EQ(plat::ui::ddvMaxChars(dx, read, 80), taken);
        EXPECT_EQ(dx.succeeded(), taken);
        EXPECT_EQ(boxes.boxes().size(), taken ? 0u : 1u);
        if (!taken) {
            EXPECT_EQ(boxes.boxes()[0].text, "Enter no more than 80 characters.");
        }
    }
}

}  // namespace
