#pragma once
// The chores Dravex's dialogs share: the OK, Cancel and Help row with
// their ids (made by plat/ui/DialogButtons.h, which also has F1 for the
// dialog's help), and the set-up that runs once, at the first show.

#include "plat/ui/InitOnceDialog.h"

#include <QDialog>

#include <functional>

class QDialogButtonBox;
class QGridLayout;
class QPushButton;

struct DialogButtons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* help = nullptr;  // none without a help id
};

// OK (the default button, which runs onOk), Cancel (which rejects) and,
// with a help id, Help (which runs onHelp and is never the default), each
// carrying its control id;
// the caller lays them out.
DialogButtons MakeOkCancelButtons(QDialog* dialog, int okId, int cancelId, std::function<void()> onOk, int helpId = 0,
                                std::function<void()> onHelp = {});

// Lays the dialog out: the fields, then a column of OK and Cancel (as
// MakeOkCancelButtons makes them); the dialog keeps that size.
DialogButtons LayOutWithOkCancel(QDialog* dialog, QGridLayout* fields, int okId, int cancelId,
                                 std::function<void()> onOk);

// OK (the default, running onOk), Cancel and Help (running onHelp; Enter
// presses it while it has the focus) in a vertical button box, each with
// its control id, as the page dialogs put them beside their fields.
QDialogButtonBox* MakeOkCancelHelpBox(QDialog* dialog, int okId, int cancelId, std::function<void()> onOk, int helpId,
                                      std::function<void()> onHelp);

// Dravex's dialogs that set themselves up once, at their first show.
using CInitOnceDialog = plat::ui::InitOnceDialog;
