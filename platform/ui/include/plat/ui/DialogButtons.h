#pragma once
// The buttons every dialog makes: OK, Cancel, Close and Help (or one of
// the dialog's own text carrying one of their ids), each with its control
// id, wired to what it runs, one of them the default; and F1 for the
// dialog's help. The dialog lays them out where it wants them.

#include <QString>

#include <array>
#include <cstddef>
#include <functional>

class QDialog;
class QPushButton;
class QWidget;

namespace plat::ui {

// F1 without a modifier, pressed anywhere in the dialog and not taken by
// the control with the focus, runs onHelp, as the Help button does.
void InstallHelpKey(QWidget* dialog, std::function<void()> onHelp);

// One button of a dialog's row, as OkButton and the others below make it;
// the dialog changes what it needs to.
struct DialogButton {
    enum class Runs { kAccept, kReject, kOwn };

    QString text;
    int id = 0;  // its control id; 0: none
    // What a click runs: the dialog's accept or reject, or own.
    Runs runs = Runs::kOwn;
    std::function<void()> own;
    bool isDefault = false;    // Enter anywhere in the dialog presses it
    bool autoDefault = true;   // Enter presses it while it has the focus

    DialogButton Text(QString other) const;
    DialogButton Default(bool on = true) const;
    DialogButton AutoDefault(bool on) const;
};

// "OK", the default button; runs onClick, or the dialog's accept without one.
DialogButton OkButton(int id, std::function<void()> onClick = {});
// "Cancel"; runs onClick, or the dialog's reject without one.
DialogButton CancelButton(int id, std::function<void()> onClick = {});
// "Close"; runs onClick, or the dialog's reject without one.
DialogButton CloseButton(int id, std::function<void()> onClick = {});
// "Help"; Enter on a focused Help still presses the dialog's default.
DialogButton HelpButton(int id, std::function<void()> onClick);

// Where the buttons are made: in the dialog (they join its tab order as
// they are made), or loose, adopted by the layout they are put in (they
// join the tab order where that layout reaches the dialog).
enum class ButtonsIn { kDialog, kLayout };

QPushButton* MakeDialogButton(QDialog* dialog, const DialogButton& button, ButtonsIn in = ButtonsIn::kDialog);

// The buttons, in the order given.
template <std::size_t N>
std::array<QPushButton*, N> MakeDialogButtons(QDialog* dialog, const DialogButton (&buttons)[N],
                                              ButtonsIn in = ButtonsIn::kDialog)
{
    std::array<QPushButton*, N> made{};
    for (std::size_t i = 0; i < N; ++i)
        made[i] = MakeDialogButton(dialog, buttons[i], in);
    return made;
}

}  // namespace plat::ui
