#include "plat/ui/MessageBox.h"

#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace {

using plat::ui::Answer;
using plat::ui::Buttons;
using plat::ui::Icon;

TEST(MessageBox, RecorderCapturesEveryBoxExactly)
{
    qtTestApp();
    plat::ui::MessageBoxRecorder rec;
    const QString text = QStringLiteral("Error (0102) while processing request.\n\nBad block");
    EXPECT_EQ(plat::ui::messageBox(text, "Communication Error", Buttons::Ok, Icon::Error), Answer::Ok);
    EXPECT_EQ(plat::ui::messageBox(QStringLiteral("  trailing blanks  "), "", Buttons::YesNo, Icon::Question),
              Answer::Yes);

    const auto boxes = rec.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Communication Error"));
    EXPECT_EQ(boxes[0].icon, Icon::Error);
    EXPECT_EQ(boxes[0].buttons, Buttons::Ok);
    EXPECT_EQ(boxes[1].text, QStringLiteral("  trailing blanks  "));
    EXPECT_TRUE(boxes[1].title.isEmpty());
    EXPECT_EQ(boxes[1].icon, Icon::Question);

    rec.clear();
    EXPECT_TRUE(rec.boxes().empty());
}

TEST(MessageBox, ScriptedAnswersComeInOrderThenDefaults)
{
    plat::ui::MessageBoxRecorder rec;
    rec.scriptAnswer(Answer::No);
    rec.scriptAnswer(Answer::Cancel);
    EXPECT_EQ(plat::ui::messageBox("a", "t", Buttons::YesNo), Answer::No);
    EXPECT_EQ(plat::ui::messageBox("b", "t", Buttons::RetryCancel), Answer::Cancel);

    // Script spent: the default button of each set answers.
    struct Case {
        Buttons buttons;
        Answer answer;
    };
    const Case cases[] = {
        {Buttons::Ok, Answer::Ok},         {Buttons::OkCancel, Answer::Ok},
        {Buttons::AbortRetryIgnore, Answer::Abort}, {Buttons::YesNoCancel, Answer::Yes},
        {Buttons::YesNo, Answer::Yes},     {Buttons::RetryCancel, Answer::Retry},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::ui::messageBox("c", "t", c.buttons), c.answer);
    EXPECT_EQ(rec.boxes().size(), 2u + std::size(cases));
}

// A question whose Yes would replace a file names No as the button Enter
// presses: the box shown makes it its default, Enter answers it, and a
// recorder reports it and answers it once its script is spent. A button
// the set lacks leaves the set's own default.
TEST(MessageBox, ABoxMayNameTheButtonEnterPresses)
{
    qtTestApp();
    struct Case {
        Buttons buttons;
        std::optional<Answer> asked;
        Answer enter;
    };
    const Case cases[] = {
        {Buttons::YesNo, Answer::No, Answer::No},
        {Buttons::YesNoCancel, Answer::Cancel, Answer::Cancel},
        {Buttons::YesNo, std::nullopt, Answer::Yes},
        {Buttons::YesNo, Answer::Cancel, Answer::Yes},
        {Buttons::OkCancel, Answer::Cancel, Answer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        {
            plat::ui::MessageBoxRecorder rec;
            EXPECT_EQ(plat::ui::messageBox("Replace?", "t", c.buttons, Icon::Warning, nullptr, c.asked), c.enter);
            ASSERT_EQ(rec.boxes().size(), 1u);
            EXPECT_EQ(rec.boxes()[0].defaultButton, c.enter);
        }
        const auto box = plat::ui::createMessageBox("Replace?", "t", c.buttons, Icon::Warning, nullptr, c.asked);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->standardButton(box->defaultButton()), static_cast<QMessageBox::StandardButton>(
                                                                  c.enter == Answer::No       ? QMessageBox::No
                                                                  : c.enter == Answer::Cancel ? QMessageBox::Cancel
                                                                                              : QMessageBox::Yes));
    }

    // Shown, Enter answers No.
    QWidget window;
    window.show();
    bool pressed = false;
    QTimer pressing;
    QObject::connect(&pressing, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && !pressed) {
            pressed = true;
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &enter);
        }
    });
    pressing.start(1);
    EXPECT_EQ(plat::ui::messageBox("Replace it?", "Confirm Save As", Buttons::YesNo, Icon::Warning, &window,
                                   Answer::No),
              Answer::No);
    EXPECT_TRUE(pressed);
}

TEST(MessageBox, AnswersKeepTheWindowsNumbers)
{
    EXPECT_EQ(static_cast<int>(Answer::Ok), 1);
    EXPECT_EQ(static_cast<int>(Answer::Cancel), 2);
    EXPECT_EQ(static_cast<int>(Answer::Retry), 4);
    EXPECT_EQ(static_cast<int>(Answer::Yes), 6);
    EXPECT_EQ(static_cast<int>(Answer::No), 7);
}

TEST(MessageBox, NestedRecorderRestoresTheOuterOne)
{
    plat::ui::MessageBoxRecorder outer;
    {
        plat::ui::MessageBoxRecorder inner;
        plat::ui::messageBox("inner", "t");
        EXPECT_EQ(inner.boxes().size(), 1u);
    }
    plat::ui::messageBox("outer", "t");
    ASSERT_EQ(outer.boxes().size(), 1u);
    EXPECT_EQ(outer.boxes()[0].text, QStringLiteral("outer"));
}

}  // namespace

namespace {

// A short text under a long title: the box is as wide as the title with its
// bar's buttons, so that the title is not cut.
TEST(MessageBox, IsAsWideAsItsTitleNeeds)
{
    qtTestApp();
    const struct {
        const char* title;
        const char* text;
    } cases[] = {{"Data Download", "Done"}, {"Enable Logger", "Enable Logger?"}, {"Communication Timeout", "x"}};
    for (const auto& c : cases) {
        auto box = plat::ui::createMessageBox(QString::fromLatin1(c.text), QString::fromLatin1(c.title),
                                              Buttons::YesNo, Icon::Question, nullptr);
        box->show();
        QCoreApplication::processEvents();
        const int needed = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
                               .horizontalAdvance(QString::fromLatin1(c.title));
        EXPECT_GE(box->width(), needed + plat::ui::kTitleBarRoom) << c.title;
        EXPECT_EQ(box->windowTitle(), QString::fromLatin1(c.title));
        box->hide();
    }
}

// A box shows its text as written: a folder's or file's name that looks
// like markup is still a name, its tags and entities shown, not taken.
TEST(MessageBox, ATextThatLooksLikeMarkupIsShownAsWritten)
{
    qtTestApp();
    for (const char* text : {"<b>R&D</b> could not be opened.", "<html>Tom & Jerry</html>", "a &lt; b <br> c",
                             "<i>x</i> <i>y</i>"}) {
        SCOPED_TRACE(text);
        auto box = plat::ui::createMessageBox(QString::fromUtf8(text), "t", Buttons::Ok, Icon::Warning, nullptr);
        box->show();
        QCoreApplication::processEvents();
        auto* shown = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), QString::fromUtf8(text));
        // Markup taken would leave its tags out of the line drawn.
        EXPECT_GE(shown->sizeHint().width(), QFontMetrics(shown->font()).horizontalAdvance(QString::fromUtf8(text)));
        box->hide();
    }
}

// On a platform without a screen, a box with only OK before the program has
// shown a window (start-up) would wait for a press that cannot come: it goes
// to standard error and answers OK. Once a window is up the box is shown, and
// a question always is.
TEST(MessageBox, OnlyABoxNobodyCouldPressGoesToStandardError)
{
    qtTestApp();
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("offscreen"));
    // As at start-up, whatever tests ran before in this process left.
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    int shown = 0;
    QTimer pressing;
    QObject::connect(&pressing, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++shown;
            box->done(box->buttons().size() > 1 ? QMessageBox::No : QMessageBox::Ok);
        }
    });
    pressing.start(1);

    EXPECT_EQ(plat::ui::messageBox("Cannot start", "Start"), Answer::Ok);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(plat::ui::messageBox("Go on?", "Start", Buttons::YesNo, Icon::Question), Answer::No);
    EXPECT_EQ(shown, 1);

    QWidget window;
    window.show();
    EXPECT_EQ(plat::ui::messageBox("Done", "Work"), Answer::Ok);
    EXPECT_EQ(shown, 2);
}

}  // namespace
