/*
 * Turns small button descriptions into real QPushButtons on a dialog and gives a dialog its F1
 * key. OkButton, CancelButton, CloseButton and HelpButton fill a DialogButton value through
 * MadeButton. The modifiers return changed copies, and MakeDialogButton finally creates the widget
 * and wires its click to accept, reject or the caller's own function.
 */
#include "plat/ui/DialogButtons.h"

#include "plat/ui/ControlId.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace plat::ui {

namespace {

// Parented to the dialog it watches, so it is deleted along with it. F1 pressed in a child that
// ignores the key is passed up to the dialog and is caught here too.
class CDialogHelpKeyFilter : public QObject {
public:
    CDialogHelpKeyFilter(QWidget* dialog, std::function<void()> onHelp) : QObject(dialog), m_OnHelp(std::move(onHelp))
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent() || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // F1 with a modifier, such as Shift+F1, goes on to the dialog's normal handling.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        m_OnHelp();
        return true;
    }

private:
    std::function<void()> m_OnHelp;
};

DialogButton MadeButton(const char* text, int id, std::function<void()> onClick, DialogButton::Runs without)
{
    DialogButton button;
    button.text = QString::fromLatin1(text);
    button.id = id;
    // onClick is tested here, before the next statement moves it away. A given handler replaces
    // the button's standard action: an OK button with one no longer accepts the dialog by itself.
    button.runs = onClick ? DialogButton::Runs::kOwn : without;
    button.own = std::move(onClick);
    return button;
}

}  // namespace

void InstallHelpKey(QWidget* dialog, std::function<void()> onHelp)
{
    new CDialogHelpKeyFilter(dialog, std::move(onHelp));
}

DialogButton DialogButton::Text(QString other) const
{
    DialogButton changed = *this;
    changed.text = std::move(other);
    return changed;
}

DialogButton DialogButton::Default(bool on) const
{
    DialogButton changed = *this;
    changed.isDefault = on;
    return changed;
}

DialogButton DialogButton::AutoDefault(bool on) const
{
    DialogButton changed = *this;
    changed.autoDefault = on;
    return changed;
}

DialogButton OkButton(int id, std::function<void()> onClick)
{
    return MadeButton("OK", id, std::move(onClick), DialogButton::Runs::kAccept).Default();
}

DialogButton CancelButton(int id, std::function<void()> onClick)
{
    return MadeButton("Cancel", id, std::move(onClick), DialogButton::Runs::kReject);
}

DialogButton CloseButton(int id, std::function<void()> onClick)
{
    return MadeButton("Close", id, std::move(onClick), DialogButton::Runs::kReject);
}

// Without a handler the button stays kOwn with an empty function, and MakeDialogButton then
// connects nothing to its click.
DialogButton HelpButton(int id, std::function<void()> onClick)
{
    return MadeButton("Help", id, std::move(onClick), DialogButton::Runs::kOwn).AutoDefault(false);
}

QPushButton* MakeDialogButton(QDialog* dialog, const DialogButton& button, ButtonsIn in)
{
    // With any other ButtonsIn value the button starts without a parent, and the caller must place
    // it somewhere that owns it.
    auto* made = new QPushButton(button.text, in == ButtonsIn::kDialog ? dialog : nullptr);
    if (button.id)
        setControlId(made, button.id);
    // Only where asked: a button left alone keeps Qt's own choice.
    if (button.isDefault)
        made->setDefault(true);
    if (!button.autoDefault)
        made->setAutoDefault(false);
    switch (button.runs) {
    case DialogButton::Runs::kAccept:
        QObject::connect(made, &QPushButton::clicked, dialog, &QDialog::accept);
        break;
    case DialogButton::Runs::kReject:
        QObject::connect(made, &QPushButton::clicked, dialog, &QDialog::reject);
        break;
    case DialogButton::Runs::kOwn:
        // The dialog is the connection's context, so the handler is no longer called once the
        // dialog is destroyed.
        if (button.own)
            QObject::connect(made, &QPushButton::clicked, dialog, button.own);
        break;
    }
    return made;
}

}  // namespace plat::ui
