// "Change Module Name": the name in and out, its limit, and Help.

#include "DialogHelpers.h"
#include "ChangeModuleName.h"

#include "LoggerString.h"
#include "LoggerTextCases.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using Dlg = CChangeModuleName;

namespace {

class ChangeModuleNameTest : public ::testing::Test {
protected:
    void SetUp() override { shellTestApp(); }

    template <class T = QWidget>
    static T* Control(Dlg& dialog, int id)
    {
        auto* c = qobject_cast<T*>(plat::ui::findControl(&dialog, id));
        EXPECT_NE(c, nullptr) << "control " << id;
        return c;
    }
    static QLineEdit* NameBox(Dlg& dialog) { return Control<QLineEdit>(dialog, Dlg::IDC_MODULE_NAME); }

    plat::ui::MessageBoxRecorder boxes;
};

LoggerText Name(std::string_view bytes)
{
    return LoggerText::FromLoggersOwnBytes(bytes);
}

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void TypeInto(QWidget* box, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(i, length));
        QCoreApplication::sendEvent(box, &key);
        i += length - 1;
    }
}

TEST_F(ChangeModuleNameTest, ShowsTheNameAndItsLimit)
{
    Dlg dialog;
    dialog.SetModuleName(Name("Boiler room inputs"));
    dialog.open();
    EXPECT_EQ(dialog.windowTitle(), "Change Module Name");
    EXPECT_EQ(Control<QLabel>(dialog, Dlg::IDC_PROMPT)->text(), "Enter the new\nmodule name:");
    EXPECT_EQ(Control<QPushButton>(dialog, 1)->text(), "OK");
    EXPECT_EQ(Control<QPushButton>(dialog, 2)->text(), "Cancel");
    EXPECT_EQ(Control<QPushButton>(dialog, 57670)->text(), "Help");
    EXPECT_EQ(NameBox(dialog)->text(), "Boiler room inputs");
    EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("ChangeModuleName")).isEmpty());

    // A longer name is cut in the box; what goes back is what the box holds.
    const std::string longName(40, 'M');
    dialog.SetModuleName(Name(longName));
    EXPECT_EQ(NameBox(dialog)->text(), QString::fromStdString(longName.substr(0, 32)));
    // Nothing more goes in, told.
    NameBox(dialog)->end(false);
    TypeInto(NameBox(dialog), QStringLiteral("M"));
    EXPECT_EQ(NameBox(dialog)->text().size(), 32);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Text Too Long");
    Control<QPushButton>(dialog, 1)->click();
    EXPECT_EQ(dialog.GetModuleName().Bytes(), longName.substr(0, 32));
}

TEST_F(ChangeModuleNameTest, OkTakesTheEditedNameCancelKeepsTheOld)
{
    struct Case {
        int button;
        std::string expected;
        int result;
    };
    const Case cases[] = {
        {Dlg::IDC_OK, "Wireless 2", QDialog::Accepted},
        {Dlg::IDC_CANCEL, "Wireless 1", QDialog::Rejected},
    };
    for (const Case& c : cases) {
        Dlg dialog;
        dialog.SetModuleName(Name("Wireless 1"));
        dialog.open();
        NameBox(dialog)->setText(QStringLiteral("Wireless 2"));
        Control<QPushButton>(dialog, c.button)->click();
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_EQ(dialog.GetModuleName().Bytes(), c.expected);
        EXPECT_FALSE(dialog.isVisible());
    }

    // An empty name is a name like any other.
    Dlg dialog;
    dialog.SetModuleName(Name("Digital I/O"));
    dialog.open();
    NameBox(dialog)->clear();
    Control<QPushButton>(dialog, Dlg::IDC_OK)->click();
    EXPECT_EQ(dialog.GetModuleName().Bytes(), "");
}

TEST_F(ChangeModuleNameTest, WhatIsTypedIsWhatTheModuleKeeps)
{
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        SCOPED_TRACE(c.name);
        Dlg dialog;
        dialog.SetModuleName(Name("Pumpe 5"));
        dialog.open();
        NameBox(dialog)->clear();
        TypeInto(NameBox(dialog), Utf8(c.utf8));
        Control<QPushButton>(dialog, Dlg::IDC_OK)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetModuleName().Bytes(), c.bytes);
    }
    // The euro sign is the code page's 0x80, not a "?".
    Dlg dialog;
    dialog.SetModuleName(Name("Pumpe 5"));
    dialog.open();
    NameBox(dialog)->end(false);
    TypeInto(NameBox(dialog), QStringLiteral(" \u20AC"));
    EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("ChangeModuleName-euro")).isEmpty());
    Control<QPushButton>(dialog, Dlg::IDC_OK)->click();
    EXPECT_EQ(dialog.GetModuleName().Bytes(), "Pumpe 5 \x80");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ChangeModuleNameTest, ACharacterTheModuleCannotKeepIsRefusedAndNamed)
{
    for (const loggertext::TextCase& c : loggertext::kRefusedTexts) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        Dlg dialog;
        dialog.SetModuleName(Name("Pumpe 5"));
        dialog.open();
        NameBox(dialog)->end(false);
        NameBox(dialog)->insert(Utf8(c.utf8));
        EXPECT_EQ(NameBox(dialog)->text(), "Pumpe 5");
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_TRUE(boxes.boxes()[0].text.contains(NameCharacter(c.refused)));
        Control<QPushButton>(dialog, Dlg::IDC_OK)->click();
        EXPECT_EQ(dialog.GetModuleName().Bytes(), "Pumpe 5");
    }
}

TEST_F(ChangeModuleNameTest, AModulesNameGoesBackWithItsOwnBytes)
{
    const std::string high = loggertext::HighBytes();
    for (std::size_t at = 0; at < high.size(); at += 32) {
        Dlg dialog;
        dialog.SetModuleName(Name(high.substr(at, 32)));
        dialog.open();
        Control<QPushButton>(dialog, Dlg::IDC_OK)->click();
        EXPECT_EQ(dialog.GetModuleName().Bytes(), high.substr(at, 32));
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ChangeModuleNameTest, HelpButtonAndF1OpenTheHelpFile)
{
    Dlg dialog;
    dialog.open();
    Control<QPushButton>(dialog, Dlg::IDC_HELP)->click();
    // F1 where the focus is: the box passes it on to the dialog.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(NameBox(dialog), &f1);

    // No help file is installed: said at each request, with where it is looked for.
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& box : shown) {
        EXPECT_TRUE(box.text.startsWith("The help file is not installed.")) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("/Dravex.chm")) << box.text.toStdString();
        EXPECT_EQ(box.title, "Change Module Name");
    }
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
