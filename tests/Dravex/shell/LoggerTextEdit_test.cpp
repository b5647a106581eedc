// Edits of the logger's text: what they refuse, that a refusal is whole and
// told, and that a logger's own text goes back with its own bytes.

#include "LoggerTextEdit.h"

#include "LoggerString.h"
#include "LoggerTextCases.h"
#include "ShellTestSupport.h"

#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void Type(QWidget* edit, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &event);
    }
}

class LoggerTextEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shellTestApp();
        line = std::make_unique<QLineEdit>();
        LimitLoggerText(line.get(), 20);
        plain = std::make_unique<QPlainTextEdit>();
        LimitLoggerText(plain.get(), LoggerTextLimits{40});
    }

    // The boxes told so far, once the edits' queued boxes have come.
    std::vector<plat::ui::MessageBoxRecorder::Box> Told()
    {
        QCoreApplication::sendPostedEvents();
        return boxes.boxes();
    }

    plat::ui::MessageBoxRecorder boxes;
    std::unique_ptr<QLineEdit> line;
    std::unique_ptr<QPlainTextEdit> plain;
};

TEST_F(LoggerTextEditTest, TextsTheLoggerKeepsAreTakenAsTyped)
{
    for (const auto& c : loggertext::kKeptTexts) {
        SCOPED_TRACE(c.name);
        line->clear();
        Type(line.get(), Utf8(c.utf8));
        EXPECT_EQ(line->text(), Utf8(c.utf8));
        plain->clear();
        plain->insertPlainText(Utf8(c.utf8));
        EXPECT_EQ(plain->toPlainText(), Utf8(c.utf8));
    }
    EXPECT_TRUE(Told().empty());
}

TEST_F(LoggerTextEditTest, ACharacterTheLoggerCannotKeepIsRefusedWholeAndNamed)
{
    for (const auto& c : loggertext::kRefusedTexts) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        line->setText(QStringLiteral("K\u00FCche"));
        line->end(false);
        line->insert(Utf8(c.utf8));  // a paste
        EXPECT_EQ(line->text(), QStringLiteral("K\u00FCche"));
        auto told = Told();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].title, "Unacceptable Character");
        EXPECT_TRUE(told[0].text.contains(NameCharacter(c.refused))) << told[0].text.toStdString();
        EXPECT_EQ(told[0].icon, plat::ui::Icon::Warning);

        boxes.clear();
        plain->setPlainText(QStringLiteral("Zeile"));
        plain->moveCursor(QTextCursor::End);
        plain->insertPlainText(Utf8(c.utf8));
        EXPECT_EQ(plain->toPlainText(), QStringLiteral("Zeile"));
        told = Told();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].text.contains(NameCharacter(c.refused)));
    }
}

TEST_F(LoggerTextEditTest, KeysTypedBehindARefusedOneWaitForItsBox)
{
    // The box comes once the edit's handling is over; what is typed before
    // it is seen is refused too, never taken as if the refused key had not
    // been there.
    Type(line.get(), QStringLiteral("ab\u65E5cd"));
    EXPECT_EQ(line->text(), "ab");
    ASSERT_EQ(Told().size(), 1u);
    Type(line.get(), QStringLiteral("cd"));
    EXPECT_EQ(line->text(), "abcd");
    EXPECT_EQ(Told().size(), 1u);
}

TEST_F(LoggerTextEditTest, APasteOverTheLimitIsRefusedWholeAndTold)
{
    line->setText(QStringLiteral("Kessel"));
    line->end(false);
    line->insert(QStringLiteral(" Nord \u2013 Ebene 2 links"));
    EXPECT_EQ(line->text(), "Kessel");
    auto told = Told();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].title, "Text Too Long");
    EXPECT_TRUE(told[0].text.contains("at most 20 characters"));

    // Exactly full is taken; a character is a byte, whatever it is.
    boxes.clear();
    line->insert(QStringLiteral(" \u20AC\u2013\u00FC\u00DF\u201E\u201C\u00B0\u00E9\u00F8\u00C5\u0152\u0161\u2122"));
    EXPECT_EQ(line->text().size(), 20);
    EXPECT_TRUE(Told().empty());
    Type(line.get(), QStringLiteral("x"));
    EXPECT_EQ(line->text().size(), 20);
    EXPECT_EQ(Told().size(), 1u);
}

TEST_F(LoggerTextEditTest, ALoggersOverlongTextStaysWholeUntilEditedAndMayBeShortened)
{
    const LoggerText name = LoggerText::FromLoggersOwnBytes(loggertext::kLongLoggerName);
    SetLoggerText(line.get(), name);
    EXPECT_EQ(line->text().size(), 29);
    EXPECT_TRUE(Told().empty());
    EXPECT_EQ(ToLoggerText(line->text()), name);

    Type(line.get(), QStringLiteral("x"));  // longer still: refused
    EXPECT_EQ(line->text().size(), 29);
    EXPECT_EQ(Told().size(), 1u);
    line->end(false);
    line->backspace();
    EXPECT_EQ(line->text().size(), 28);
}

TEST_F(LoggerTextEditTest, AProgramsTextIsTakenWholeAndToldNothingAndTheUsersEditIsChecked)
{
    // However the program sets it, past the limits or not: taken as given,
    // editable at once, and a typing after it is held to the field's rules.
    struct Given {
        const char* name;
        QString text;
        QString typed;      // what the user types behind it, refused
        QString boxTitle;
    };
    const QString overlong = QStringLiteral("Kesselhaus \u2013 Vorlauf Nord 2");  // 27 characters
    for (const Given& given : {Given{"over-long", overlong, QStringLiteral("x"), QStringLiteral("Text Too Long")},
                               Given{"a character the logger cannot keep", QStringLiteral("K\u65E5che"),
                                     QStringLiteral("\u65E5"), QStringLiteral("Unacceptable Character")}}) {
        SCOPED_TRACE(given.name);
        boxes.clear();
        line->setText(given.text);
        line->end(false);
        line->backspace();  // before the event loop has run
        EXPECT_EQ(line->text(), given.text.chopped(1));
        EXPECT_TRUE(Told().empty());
        Type(line.get(), given.typed);
        EXPECT_EQ(line->text(), given.text.chopped(1)) << "refused whole";
        auto told = Told();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].title, given.boxTitle);
        Type(line.get(), given.typed);
        EXPECT_EQ(line->text(), given.text.chopped(1)) << "refused again";
        EXPECT_EQ(Told().size(), 2u);

        boxes.clear();
        const QString longer = given.text + QString(40, QLatin1Char('p'));
        plain->setPlainText(longer);
        EXPECT_EQ(plain->toPlainText(), longer);
        EXPECT_TRUE(Told().empty());
        plain->moveCursor(QTextCursor::End);
        plain->insertPlainText(given.typed);
        EXPECT_EQ(plain->toPlainText(), longer);
        told = Told();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].title, given.boxTitle);
    }
}

TEST_F(LoggerTextEditTest, AnUndoBackTowardsTheLoggersTextIsTakenAndTheFieldsRulesStillHold)
{
    // A logger's name holding what the field refuses: the user removes it in
    // two steps and undoes one. The text the edit held comes back without a
    // word; what is typed after it is checked as before.
    QLineEdit page;
    LimitLoggerText(&page, LoggerTextLimits{20, QStringLiteral("#"),
                                            QStringLiteral("A web page name cannot hold the character %1."), true});
    SetLoggerText(&page, LoggerText::FromLoggersOwnBytes("Kessel#Nord#S\xFC" "d"));
    for (int i = 0; i < 2; ++i) {
        page.setCursorPosition(static_cast<int>(page.text().indexOf(QLatin1Char('#'))) + 1);
        page.backspace();
    }
    ASSERT_EQ(page.text(), QStringLiteral("KesselNordS\u00FCd"));
    page.undo();
    EXPECT_EQ(page.text(), QStringLiteral("KesselNord#S\u00FCd"));
    EXPECT_TRUE(Told().empty());
    for (std::size_t box = 1; box <= 2; ++box) {
        page.end(false);
        Type(&page, QStringLiteral("#"));
        EXPECT_EQ(page.text(), QStringLiteral("KesselNord#S\u00FCd"));
        const auto told = Told();
        ASSERT_EQ(told.size(), box);
        EXPECT_TRUE(told.back().text.startsWith("A web page name cannot hold the character \u201C#"));
    }
    page.undo();
    EXPECT_EQ(ToLoggerText(page.text()), LoggerText::FromLoggersOwnBytes("Kessel#Nord#S\xFC" "d"));
    EXPECT_EQ(Told().size(), 2u);
}

TEST_F(LoggerTextEditTest, ControlCharactersAndAFieldsOwnRefusals)
{
    QLineEdit page;
    LimitLoggerText(&page, LoggerTextLimits{20, QStringLiteral("?#%/\\"),
                                            QStringLiteral("A web page name cannot hold the character %1."), true});
    for (const QString& bad : {QStringLiteral("K?che"), QStringLiteral("a#b"), QStringLiteral("50%"),
                               QStringLiteral("a/b"), QStringLiteral("a\\b")}) {
        boxes.clear();
        page.clear();
        page.insert(bad);
        EXPECT_TRUE(page.text().isEmpty()) << bad.toStdString();
        const auto told = Told();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].text.startsWith("A web page name cannot hold the character \u201C")) << told[0].text.toStdString();
    }
    boxes.clear();
    line->clear();
    line->insert(QStringLiteral("a\tb"));
    EXPECT_TRUE(line->text().isEmpty());
    ASSERT_EQ(Told().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.contains("U+0009"));

    // A plain text edit takes line breaks.
    boxes.clear();
    plain->insertPlainText(QStringLiteral("eins\nzwei"));
    EXPECT_EQ(plain->toPlainText(), "eins\nzwei");
    EXPECT_TRUE(Told().empty());
}

TEST_F(LoggerTextEditTest, APlainTextEditGivesBackEveryCharacterItShowed)
{
    // Every byte over two lines, a no-break space (0xA0) among them, which
    // the edit's own plain text turns into a blank.
    QPlainTextEdit edit;
    LimitLoggerText(&edit, LoggerTextLimits{});
    std::string bytes = loggertext::HighBytes();
    bytes.insert(64, "\n");
    const LoggerText value = LoggerText::FromLoggersOwnBytes(bytes);
    SetLoggerText(&edit, value);
    EXPECT_EQ(ToLoggerText(PlainEditText(&edit)), value);
    edit.moveCursor(QTextCursor::End);
    edit.insertPlainText(QStringLiteral("\u00A0x"));
    EXPECT_EQ(ToLoggerText(PlainEditText(&edit)), value + LoggerText::FromLoggersOwnBytes("\xA0x"));
    EXPECT_TRUE(Told().empty());
}

TEST_F(LoggerTextEditTest, DataExchangeGivesBackTheBytesItShowed)
{
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    edit->setProperty("ctrlId", 1001);
    LimitLoggerText(edit, 20);
    for (const LoggerText& value : {LoggerText::FromLoggersOwnBytes(loggertext::kLongLoggerName),
                                    LoggerText::FromLoggersOwnBytes(loggertext::HighBytes().substr(0, 20))}) {
        LoggerText shown = value;
        plat::ui::DataExchange load(&dialog, false);
        ASSERT_TRUE(ddxLoggerText(load, 1001, shown));
        LoggerText taken;
        plat::ui::DataExchange save(&dialog, true);
        ASSERT_TRUE(ddxLoggerText(save, 1001, taken));
        EXPECT_EQ(taken, value);
    }
    EXPECT_TRUE(Told().empty());

    // A text the program set, past the limits, is kept unchecked and told
    // nothing, as no one typed it; OK refuses it, with one box.
    edit->setText(QStringLiteral("\u65E5"));
    EXPECT_EQ(edit->text(), QStringLiteral("\u65E5"));
    EXPECT_TRUE(Told().empty());
    LoggerText taken = LoggerText::FromLoggersOwnBytes("kept");
    plat::ui::DataExchange save(&dialog, true);
    EXPECT_FALSE(ddxLoggerText(save, 1001, taken));
    EXPECT_EQ(taken.Bytes(), "kept");
    const auto told = Told();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].text.contains("U+65E5"));
}

}  // namespace
