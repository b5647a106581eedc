#include "DialogChores.h"

#include "plat/ui/ControlId.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class CHelpKeyFilter : public QObject {
public:
    CHelpKeyFilter(QWidget* dialog, std::function<void()> onHelp) : QObject(dialog), m_OnHelp(std::move(onHelp))
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent() || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        m_OnHelp();
        return true;
    }

private:
    std::function<void()> m_OnHelp;
};

}  // namespace

void InstallHelpKey(QWidget* dialog, std::function<void()> onHelp)
{
    new CHelpKeyFilter(dialog, std::move(onHelp));
}

DialogButtons MakeDialogButtons(QDialog* dialog, int okId, int cancelId, std::function<void()> onOk, int helpId,
                                std::function<void()> onHelp)
{
    DialogButtons buttons;
    buttons.ok = plat::ui::withControlId(new QPushButton(QStringLiteral("OK"), dialog), okId);
    buttons.ok->setDefault(true);
    QObject::connect(buttons.ok, &QPushButton::clicked, dialog, std::move(onOk));
    buttons.cancel = plat::ui::withControlId(new QPushButton(QStringLiteral("Cancel"), dialog), cancelId);
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    if (helpId) {
        buttons.help = plat::ui::withControlId(new QPushButton(QStringLiteral("Help"), dialog), helpId);
        // Enter on a focused Help still means OK.
        buttons.help->setAutoDefault(false);
        QObject::connect(buttons.help, &QPushButton::clicked, dialog, std::move(onHelp));
    }
    return buttons;
}

DialogButtons LayOutWithOkCancel(QDialog* dialog, QGridLayout* fields, int okId, int cancelId,
                                 std::function<void()> onOk)
{
    const DialogButtons made = MakeDialogButtons(dialog, okId, cancelId, std::move(onOk));
    auto* column = new QVBoxLayout;
    column->addWidget(made.ok);
    column->addWidget(made.cancel);
    column->addStretch();

    auto* layout = new QHBoxLayout(dialog);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(column);
    dialog->setFixedSize(dialog->sizeHint());
    return made;
}

void CInitOnceDialog::showEvent(QShowEvent* event)
{
    const bool first = !m_Initialised;
    m_Initialised = true;
    if (first && m_InitAt == InitAt::kBeforePlacing)
        OnInitDialog();
    QDialog::showEvent(event);
    if (!first || m_InitAt == InitAt::kBeforePlacing)
        return;
    if (m_InitAt == InitAt::kAfterShow)
        OnInitDialog();
    else
        QMetaObject::invokeMethod(this, [this] { OnInitDialog(); }, Qt::QueuedConnection);
}
