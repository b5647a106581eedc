// Name characters and the name edit box, driven by key presses.

#include "NameChars.h"
#include "NameEdit.h"

#include "ShellTestSupport.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QKeyEvent>

namespace {

TEST(NameChars, FirstCharacterOutsideTheSet)
{
    const struct {
        const char* text;
        int set;
        std::optional<char> invalid;
    } table[] = {
        {"Logger_01+-", 1, std::nullopt},
        {"", 1, std::nullopt},
        {"two words", 1, ' '},
        {"two words", 2, std::nullopt},
        {"a~b", 1, '~'},
        {"a~b", 2, std::nullopt},
        {"name.txt", 2, '.'},
        {"dir/name", 2, '/'},
        {"x\\y", 2, '\\'},
        {"caf\xC3\xA9", 2, '\xC3'},
        {"tab\there", 2, '\t'},
        {"a.b/c", 2, '.'},  // the first one
        {"any.thing/", 0, std::nullopt},  // other sets accept everything
        {"any.thing/", 3, std::nullopt},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(testing::Message() << c.text << " in set " << c.set);
        EXPECT_EQ(FindInvalidNameChar(c.text, c.set), c.invalid);
    }
}

class NameEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shellTestApp();
        edit = std::make_unique<CNameEdit>();
        edit->show();
        edit->setText("ab");
    }

    void press(int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(edit.get(), &event);
    }

    std::unique_ptr<CNameEdit> edit;
    plat::ui::MessageBoxRecorder boxes;
};

TEST_F(NameEditTest, NameCharactersAreTyped)
{
    const std::pair<int, const char*> keys[] = {{Qt::Key_Z, "Z"},         {Qt::Key_5, "5"},     {Qt::Key_Underscore, "_"},
                                                {Qt::Key_Space, " "},      {Qt::Key_AsciiTilde, "~"},
                                                {Qt::Key_Plus, "+"},       {Qt::Key_Minus, "-"}};
    for (const auto& [key, text] : keys)
        press(key, QString::fromLatin1(text));
    EXPECT_EQ(edit->text(), "abZ5_ ~+-");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(NameEditTest, OtherCharactersAreRefusedWithTheWarning)
{
    const struct {
        int key;
        QString text;
        Qt::KeyboardModifiers mods;
    } keys[] = {
        {Qt::Key_Eacute, QString::fromUtf8("\xC3\xA9"), Qt::NoModifier},
        {Qt::Key_Period, ".", Qt::NoModifier},
        {Qt::Key_Slash, "/", Qt::NoModifier},
        {Qt::Key_Backslash, "\\", Qt::NoModifier},
        {Qt::Key_Exclam, "!", Qt::NoModifier},
        {Qt::Key_V, "\x16", Qt::ControlModifier},  // paste
        {Qt::Key_unknown, "\x01", Qt::NoModifier},   // a control character by other means
    };
    for (const auto& [key, text, mods] : keys) {
        SCOPED_TRACE(text.toStdString());
        boxes.clear();
        press(key, text, mods);
        EXPECT_EQ(edit->text(), "ab");
        const auto shown = boxes.boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, "Valid Characters");
        EXPECT_EQ(shown[0].text,
                  "The only valid characters for this are digits, letters, underscore, space, tilde, plus and minus");
        EXPECT_EQ(shown[0].icon, plat::ui::Icon::Warning);
    }
}

TEST_F(NameEditTest, CutCopyAndPasteShortcutsAreRefusedWhateverTextTheyCarry)
{
    QApplication::clipboard()->setText("bad/name");
    edit->selectAll();
    for (int key : {Qt::Key_V, Qt::Key_X, Qt::Key_C}) {
        boxes.clear();
        press(key, QString(), Qt::ControlModifier);
        EXPECT_EQ(edit->text(), "ab");
        EXPECT_EQ(boxes.boxes().size(), 1u);
    }
}

TEST_F(NameEditTest, BackspaceAndEditingKeysAlwaysWork)
{
    press(Qt::Key_Backspace, "\b");
    EXPECT_EQ(edit->text(), "a");
    press(Qt::Key_Home, QString());
    press(Qt::Key_Delete, QString(QChar(0x7F)));
    EXPECT_EQ(edit->text(), "");
    press(Qt::Key_Backspace, "\b");  // on an empty box too
    EXPECT_TRUE(boxes.boxes().empty());

    // Return and Escape belong to the dialog: no warning.
    press(Qt::Key_Return, "\r");
    press(Qt::Key_Escape, "\x1B");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(NameEditTest, TextSetOtherwiseIsNotChecked)
{
    edit->setText("any/thing.txt");
    EXPECT_EQ(edit->text(), "any/thing.txt");
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
