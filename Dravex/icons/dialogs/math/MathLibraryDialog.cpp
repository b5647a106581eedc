/*
 * Shows the stored equations and comments in a two-column list and hands back the one picked. The
 * list widget itself is the working copy: Load fills it from m_Library once, in the constructor,
 * and WriteBack saves all its rows again after an edit or a deletion. SelectedRow is the gate for
 * the select, edit and delete handlers, which do nothing without a selected row. Of these three
 * only OnSelect closes the dialog, leaving the chosen texts for the getters.
 */
#include "MathLibraryDialog.h"

#include "DialogHelpers.h"
#include "EditFunctionDialog.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kColumnWidth = 225;

}  // namespace

CMathLibraryDialog::CMathLibraryDialog(QWidget* parent, CMathLibrary library)
    : QDialog(parent), m_Library(std::move(library))
{
    setWindowTitle(QStringLiteral("Math Function Library"));
    m_List = plat::ui::withControlId(new QTreeWidget(this), IDC_LIST);
    m_List->setRootIsDecorated(false);
    m_List->setSelectionMode(QAbstractItemView::SingleSelection);
    m_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_List->setHeaderLabels({QStringLiteral("Equation"), QStringLiteral("Comment")});
    m_List->setColumnWidth(0, kColumnWidth);
    m_List->setColumnWidth(1, kColumnWidth);
    m_List->setMinimumWidth(2 * kColumnWidth + 8);
    connect(m_List, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_List, &QTreeWidget::itemDoubleClicked, this, [this] { OnSelect(); });

    const auto button = [this](const char* text, int id) {
        auto* b = plat::ui::withControlId(new QPushButton(QString::fromLatin1(text), this), id);
        b->setAutoDefault(false);
        return b;
    };
    auto* select = button("Select", IDC_SELECT);
    // Enter means Select; the other buttons have auto-default off, so focus on one of them does
    // not make it the default.
    select->setDefault(true);
    connect(select, &QPushButton::clicked, this, [this] { OnSelect(); });
    const auto openHelp = [this] { OpenHelpFile(this, kHelpContext, windowTitle()); };
    plat::ui::MakeDialogButtons(
        this, {plat::ui::CancelButton(IDC_CANCEL).AutoDefault(false), plat::ui::HelpButton(IDC_HELP, openHelp)});
    plat::ui::InstallHelpKey(this, openHelp);
    connect(button("Delete", IDC_DELETE), &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(button("Edit", IDC_EDIT), &QPushButton::clicked, this, [this] { OnEdit(); });

    auto* buttons = new QHBoxLayout;
    for (int id : {IDC_SELECT, IDC_CANCEL, IDC_HELP})
        buttons->addWidget(plat::ui::findControl(this, id));
    buttons->addStretch();
    for (int id : {IDC_EDIT, IDC_DELETE})
        buttons->addWidget(plat::ui::findControl(this, id));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_List);
    layout->addLayout(buttons);

    // These two come last because UpdateButtons looks the buttons up by id, so they must exist by
    // then. A failed read shows its message here, before the dialog itself is on screen.
    Load();
    UpdateButtons();
}

void CMathLibraryDialog::Load()
{
    m_List->clear();
    std::vector<MathFunction> rows;
    // After a failed read the list stays empty, so no row can be selected and no handler gets as
    // far as WriteBack.
    if (!m_Library.Read(rows)) {
        plat::ui::messageBox(QString::fromLatin1(CMathLibrary::kMissingText), QString::fromLatin1(kTitle),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        return;
    }
    for (const MathFunction& row : rows)
        m_List->addTopLevelItem(
            new QTreeWidgetItem({QString::fromStdString(row.equation), QString::fromStdString(row.comment)}));
}

// Rebuilds the rows from the list in display order and writes all of them, not just the changed
// one. On failure the list keeps the change, so the next write covers it too.
void CMathLibraryDialog::WriteBack()
{
    std::vector<MathFunction> rows;
    for (int i = 0; i < m_List->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_List->topLevelItem(i);
        rows.push_back({item->text(0).toStdString(), item->text(1).toStdString()});
    }
    if (!m_Library.Write(rows))
        plat::ui::messageBox(QString::fromLatin1(CMathLibrary::kNoAccessText), QString::fromLatin1(kTitle),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
}

void CMathLibraryDialog::UpdateButtons()
{
    // Single selection makes this 0 or 1, so the three buttons turn on and off together.
    const int selected = static_cast<int>(m_List->selectedItems().size());
    plat::ui::findControl(this, IDC_EDIT)->setEnabled(selected >= 1);
    plat::ui::findControl(this, IDC_DELETE)->setEnabled(selected >= 1);
    plat::ui::findControl(this, IDC_SELECT)->setEnabled(selected == 1);
}

int CMathLibraryDialog::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_List->selectedItems();
    return selected.size() == 1 ? m_List->indexOfTopLevelItem(selected.front()) : -1;
}

void CMathLibraryDialog::OnSelect()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // Copied before accept(), since the caller reads them through the getters once exec() has
    // returned.
    m_Equation = m_List->topLevelItem(row)->text(0);
    m_Comment = m_List->topLevelItem(row)->text(1);
    accept();
}

void CMathLibraryDialog::OnEdit()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    QTreeWidgetItem* item = m_List->topLevelItem(row);
    CEditFunctionDialog edit(this, false, item->text(0), item->text(1), m_Library);
    if (edit.exec() != QDialog::Accepted)
        return;
    // Both columns are updated before WriteBack, which reads the list and not the edit dialog.
    item->setText(0, edit.GetFunction());
    item->setText(1, edit.GetComment());
    WriteBack();
}

void CMathLibraryDialog::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const plat::ui::Answer answer = plat::ui::messageBox(
        QStringLiteral("Are you sure you want to permanently delete the\nselected function?"),
        QStringLiteral("Confirm Function Deletion"), plat::ui::Buttons::YesNoCancel, plat::ui::Icon::Question, this);
    if (answer != plat::ui::Answer::Yes)
        return;
    // takeTopLevelItem hands ownership to the caller, so the item is deleted here. It must be out
    // of the list before WriteBack collects the rows.
    delete m_List->takeTopLevelItem(row);
    WriteBack();
}
