/*
 * Builds the button row of an icon dialog and finds which icon feeds a given input. One help
 * closure serves both the Help button and the help shortcut. The name lookup goes through the
 * source lookup, so both share its range check.
 */
#include "IconDialogParts.h"

#include "DialogHelpers.h"
#include "DravexIcon.h"
#include "IconDialog.h"

#include "plat/ui/ControlId.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>

#include <cstring>

QHBoxLayout* MakeIconDialogButtons(CIconDialog& dialog, std::function<int()> helpTopic)
{
    auto* ok = plat::ui::withControlId(new QPushButton(QStringLiteral("OK"), &dialog), CIconDialog::IDC_OK);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.accept(); });
    auto* cancel =
        plat::ui::withControlId(new QPushButton(QStringLiteral("Cancel"), &dialog), CIconDialog::IDC_CANCEL);
    // Called through QDialog, where reject is public; the call is virtual, so an override still
    // runs.
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { static_cast<QDialog&>(dialog).reject(); });
    auto* help = plat::ui::withControlId(new QPushButton(QStringLiteral("Help"), &dialog), CIconDialog::IDC_HELP);
    // Without this, Help would take Enter over from OK whenever it has the focus.
    help->setAutoDefault(false);
    const auto openHelp = [&dialog, helpTopic = std::move(helpTopic)] {
        if (const int topic = helpTopic())
            OpenHelpFile(&dialog, topic, dialog.windowTitle());
    };
    QObject::connect(help, &QPushButton::clicked, &dialog, openHelp);
    QObject::connect(new QShortcut(QKeySequence::HelpContents, &dialog), &QShortcut::activated, &dialog, openHelp);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(help);
    return row;
}

CDravexIcon* WiredSource(CDravexIcon& icon, int index)
{
    const IconRecord& record = icon.GetRecord();
    // With 1 select and 4 data inputs, indexes 0 to 4 pass and 5 gives null.
    if (!record.inputs || index < 0 || index >= icon.GetSelectInputCount() + icon.GetDataInputCount())
        return nullptr;
    return icon.FindIcon(0, record.inputs[index].sourceId);
}

QString WiredSourceName(CDravexIcon& icon, int index)
{
    const CDravexIcon* source = WiredSource(icon, index);
    if (!source)
        return QString::fromLatin1(CIconDialog::kUnconnected);
    const auto& name = source->GetRecord().name;
    // A name that fills its whole array has no terminator, so strnlen stops at the array's size.
    return QString::fromLatin1(name.data(), static_cast<int>(strnlen(name.data(), name.size())));
}
