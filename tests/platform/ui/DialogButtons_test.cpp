// The dialogs' buttons: each made with its text, id, default and Enter
// behaviour, running the dialog's accept, reject or its own action; F1 for
// help taken where no control takes it first.

#include "plat/ui/DialogButtons.h"

#include "plat/ui/ControlId.h"

#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace {

using plat::ui::ButtonsIn;
using plat::ui::CancelButton;
using plat::ui::CloseButton;
using plat::ui::controlId;
using plat::ui::DialogButton;
using plat::ui::findControl;
using plat::ui::HelpButton;
using plat::ui::InstallHelpKey;
using plat::ui::MakeDialogButton;
using plat::ui::MakeDialogButtons;
using plat::ui::OkButton;

// One row of the table below: the button to make and what the finished QPushButton must look like.
// A result of -1 means the click must leave the dialog's result alone, because the test sets -1
// beforehand.
struct ButtonCase {
    const char* name;
    DialogButton button;
    const char* text;
    int id;
    bool isDefault;
    bool autoDefault;
    // What a click leaves: the dialog's result and the log of own actions.
    int result;
    const char* log;
};

// Each row runs twice, once with the button made as the dialog's child and once made for a layout,
// so text, id, default and action must come out the same either way.
TEST(DialogButtons, EachKindIsMadeAsTheDialogAsksAndRunsWhatItShould)
{
    qtTestApp();
    std::string log;
    const auto own = [&log] { log += "own"; };
    const ButtonCase cases[] = {
        {"ok", OkButton(1), "OK", 1, true, true, QDialog::Accepted, ""},
        {"ok own", OkButton(5, own), "OK", 5, true, true, -1, "own"},
        {"ok not default", OkButton(1).Default(false), "OK", 1, false, true, QDialog::Accepted, ""},
        {"cancel", CancelButton(2), "Cancel", 2, false, true, QDialog::Rejected, ""},
        {"cancel carrying close", CancelButton(8).Default(), "Cancel", 8, true, true, QDialog::Rejected, ""},
        {"close", CloseButton(8), "Close", 8, false, true, QDialog::Rejected, ""},
        {"close carrying OK", CloseButton(1, own).Text(QStringLiteral("&Close")), "&Close", 1, false, true, -1,
         "own"},
        {"help", HelpButton(9, own), "Help", 9, false, false, -1, "own"},
        {"help that Enter presses", HelpButton(9, own).AutoDefault(true), "Help", 9, false, true, -1, "own"},
        {"help without an action", HelpButton(9, {}), "Help", 9, false, false, -1, ""},
        {"own", {.text = QStringLiteral("Retry"), .id = 4, .own = own}, "Retry", 4, false, true, -1, "own"},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (ButtonsIn in : {ButtonsIn::kDialog, ButtonsIn::kLayout}) {
            // All rows append to the same string through own. Without this, the second pass of "ok
            // own" would read "ownown".
            log.clear();
            QDialog dialog;
            // A new QDialog already has result 0, the value of Rejected, so a cancel button that
            // did nothing would pass unless the result starts at a value neither outcome uses.
            dialog.setResult(-1);
            QPushButton* button = MakeDialogButton(&dialog, c.button, in);
            // Must come before the layout takes the button: addWidget gives it the dialog as
            // parent in both cases, and the difference would be gone.
            EXPECT_EQ(button->parent() == &dialog, in == ButtonsIn::kDialog);
            (new QHBoxLayout(&dialog))->addWidget(button);
            EXPECT_EQ(button->text().toStdString(), c.text);
            EXPECT_EQ(controlId(button), c.id);
            // Checked before show(), since showing a QDialog may itself promote an autoDefault
            // button to default.
            EXPECT_EQ(button->isDefault(), c.isDefault);
            EXPECT_EQ(button->autoDefault(), c.autoDefault);
            dialog.show();
            // click() emits its signal directly, so the result and the log are settled when it
            // returns and no events need to run.
            button->click();
            EXPECT_EQ(dialog.result(), c.result);
            EXPECT_EQ(log, c.log);
        }
    }
}

TEST(DialogButtons, ARowIsMadeInTheOrderGivenAndJoinsTheTabOrderSo)
{
    qtTestApp();
    QDialog dialog;
    // Made before the buttons so that it stands ahead of them in the focus chain: edit, ok,
    // cancel, help.
    auto* edit = new QLineEdit(&dialog);
    const auto [ok, cancel, help] = MakeDialogButtons(&dialog, {OkButton(1), CancelButton(2), HelpButton(9, [] {})});
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(help->text(), QStringLiteral("Help"));
    EXPECT_EQ(edit->nextInFocusChain(), ok);
    EXPECT_EQ(ok->nextInFocusChain(), cancel);
    EXPECT_EQ(cancel->nextInFocusChain(), help);
    EXPECT_EQ(findControl(&dialog, 2), cancel);
}

// Each case has its own dialog and counter, so an exact 1 also catches a key press handled twice
// on its way from the control to the dialog.
TEST(DialogButtons, F1RunsHelpUnlessAModifierIsHeldOrAnotherKey)
{
    qtTestApp();
    struct KeyCase {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool helps;
    } const keys[] = {
        {Qt::Key_F1, Qt::NoModifier, true},
        {Qt::Key_F1, Qt::ShiftModifier, false},
        {Qt::Key_F2, Qt::NoModifier, false},
    };
    for (const KeyCase& k : keys) {
        QDialog dialog;
        auto* edit = new QLineEdit(&dialog);
        int helps = 0;
        InstallHelpKey(&dialog, [&helps] { ++helps; });
        // Pressed in a control that leaves F1 alone, the key reaches the
        // dialog as it does from the keyboard.
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers);
        QCoreApplication::sendEvent(edit, &press);
        EXPECT_EQ(helps, k.helps ? 1 : 0) << k.key << " " << k.modifiers.toInt();
    }
}

}  // namespace
