/*
 * Makes the standard buttons of a dialog and, in two of the three helpers, arranges them.
 * LayOutWithOkCancel builds on MakeOkCancelButtons, while MakeOkCancelHelpBox hands its buttons to
 * a QDialogButtonBox, which orders them by role.
 */
#include "DialogChores.h"

#include "plat/ui/DialogButtons.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

DialogButtons MakeOkCancelButtons(QDialog* dialog, int okId, int cancelId, std::function<void()> onOk, int helpId,
                                std::function<void()> onHelp)
{
    using namespace plat::ui;
    DialogButtons buttons;
    buttons.ok = MakeDialogButton(dialog, OkButton(okId, std::move(onOk)));
    buttons.cancel = MakeDialogButton(dialog, CancelButton(cancelId));
    // With help id 0 the help pointer stays null and onHelp is dropped, so callers check it before
    // laying it out.
    if (helpId)
        buttons.help = MakeDialogButton(dialog, HelpButton(helpId, std::move(onHelp)));
    return buttons;
}

DialogButtons LayOutWithOkCancel(QDialog* dialog, QGridLayout* fields, int okId, int cancelId,
                                 std::function<void()> onOk)
{
    const DialogButtons made = MakeOkCancelButtons(dialog, okId, cancelId, std::move(onOk));
    auto* column = new QVBoxLayout;
    column->addWidget(made.ok);
    column->addWidget(made.cancel);
    column->addStretch();

    // Constructed on the dialog, this becomes its top-level layout, so the dialog must not have
    // one already.
    auto* layout = new QHBoxLayout(dialog);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(column);
    // Comes last because the size hint counts only what has been laid out; fields added later
    // would not enlarge the dialog.
    dialog->setFixedSize(dialog->sizeHint());
    return made;
}

QDialogButtonBox* MakeOkCancelHelpBox(QDialog* dialog, int okId, int cancelId, std::function<void()> onOk, int helpId,
                                      std::function<void()> onHelp)
{
    auto* box = new QDialogButtonBox(Qt::Vertical, dialog);
    // The names bind by position, so they must keep the order of the list passed in.
    const auto [ok, cancel, help] = plat::ui::MakeDialogButtons(
        dialog,
        {plat::ui::OkButton(okId, std::move(onOk)), plat::ui::CancelButton(cancelId),
         plat::ui::HelpButton(helpId, std::move(onHelp)).AutoDefault(true)},
        plat::ui::ButtonsIn::kLayout);
    box->addButton(ok, QDialogButtonBox::AcceptRole);
    box->addButton(cancel, QDialogButtonBox::RejectRole);
    box->addButton(help, QDialogButtonBox::HelpRole);
    return box;
}
