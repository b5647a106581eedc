/*
 * Builds the find or replace form and turns its buttons into requests to the grid. A click goes
 * through report, which packs the command and the chosen options into m_Flags and calls the grid,
 * which then reads the flags and texts back from the dialog. The search runs in the grid, so the
 * form stays open between requests. Closing sends a last request once, and then the dialog deletes
 * itself.
 */
#include "TableGridFindDialog.h"

#include "TableGrid.h"

#include "plat/ui/DialogButtons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// In the find form m_ReplaceEdit, m_Replace and m_ReplaceAll stay null; the other methods test for
// that.
CTableGridFindDialog::CTableGridFindDialog(CTableGrid* grid, bool replace) : QDialog(grid), m_Grid(grid)
{
    setModal(false);
    setWindowTitle(replace ? tr("Replace") : tr("Find"));

    auto* fields = new QGridLayout;
    m_FindEdit = new QLineEdit(this);
    auto* findLabel = new QLabel(tr("Fi&nd what:"), this);
    findLabel->setBuddy(m_FindEdit);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_FindEdit, 0, 1);
    if (replace) {
        m_ReplaceEdit = new QLineEdit(this);
        auto* replaceLabel = new QLabel(tr("Re&place with:"), this);
        replaceLabel->setBuddy(m_ReplaceEdit);
        fields->addWidget(replaceLabel, 1, 0);
        fields->addWidget(m_ReplaceEdit, 1, 1);
    }
    m_WholeText = new QCheckBox(tr("Match &entire cell text"), this);
    m_MatchCase = new QCheckBox(tr("Match &case"), this);
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(m_WholeText);
    boxes->addWidget(m_MatchCase);
    auto* lower = new QHBoxLayout;
    lower->addLayout(boxes);
    auto* direction = new QGroupBox(tr("Direction"), this);
    // Sharing the group box as parent makes the two buttons exclusive.
    m_Up = new QRadioButton(tr("&Up"), direction);
    m_Down = new QRadioButton(tr("&Down"), direction);
    m_Down->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_Up);
    directionLayout->addWidget(m_Down);
    lower->addWidget(direction);

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(lower);
    left->addStretch();

    auto* buttons = new QVBoxLayout;
    m_FindNext = new QPushButton(tr("&Find Next"), this);
    m_FindNext->setDefault(true);
    buttons->addWidget(m_FindNext);
    if (replace) {
        m_Replace = new QPushButton(tr("&Replace"), this);
        m_ReplaceAll = new QPushButton(tr("Replace &All"), this);
        buttons->addWidget(m_Replace);
        buttons->addWidget(m_ReplaceAll);
    }
    m_Cancel = plat::ui::MakeDialogButton(this, plat::ui::CancelButton(0));
    buttons->addWidget(m_Cancel);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(m_FindNext, &QPushButton::clicked, this, [this] { report(FR_FINDNEXT); });
    if (replace) {
        connect(m_Replace, &QPushButton::clicked, this, [this] { report(FR_REPLACE); });
        connect(m_ReplaceAll, &QPushButton::clicked, this, [this] { report(FR_REPLACEALL); });
    }
    // An empty search text disables the commands. Testing m_Replace covers m_ReplaceAll too, as
    // both are made together.
    const auto enable = [this] {
        const bool any = !m_FindEdit->text().isEmpty();
        m_FindNext->setEnabled(any);
        if (m_Replace != nullptr) {
            m_Replace->setEnabled(any);
            m_ReplaceAll->setEnabled(any);
        }
    };
    connect(m_FindEdit, &QLineEdit::textChanged, this, enable);
    // Run once by hand, because textChanged has not fired yet for the empty field.
    enable();
}

QString CTableGridFindDialog::GetFindString() const
{
    return m_FindEdit->text();
}

QString CTableGridFindDialog::GetReplaceString() const
{
    return m_ReplaceEdit != nullptr ? m_ReplaceEdit->text() : QString();
}

void CTableGridFindDialog::report(int command)
{
    // Assigning first drops the options of the previous request. Replace, downwards, with case
    // matched gives 0x10 + 0x1 + 0x4 = 0x15.
    m_Flags = command;
    if (m_Down->isChecked())
        m_Flags |= FR_DOWN;
    if (m_WholeText->isChecked())
        m_Flags |= FR_WHOLEWORD;
    if (m_MatchCase->isChecked())
        m_Flags |= FR_MATCHCASE;
    m_Grid->OnFindReplace(this);
}

void CTableGridFindDialog::done(int result)
{
    // Closing by Cancel, Escape or the title bar: the grid hears it once.
    if (!m_Terminated) {
        // Set before reporting, so a close triggered from within the grid's handler is not
        // reported again.
        m_Terminated = true;
        report(FR_DIALOGTERM);
    }
    QDialog::done(result);
    // Deletion waits for the event loop, since a handler of this dialog may still be on the stack.
    deleteLater();
}
