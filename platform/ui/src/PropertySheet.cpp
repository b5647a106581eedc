/*
 * Provides tabbed sheets of property pages, and a wizard that drives such a sheet with its tabs
 * hidden. Page changes arrive at onCurrentChanged after the tab widget has already moved; m_active
 * still names the page being left, which may refuse and be brought back. Adding and removing pages
 * blocks the sheet's signals, so m_active is kept up by hand there and no page is asked or told.
 * The wizard works out its buttons anew from the offered flags, the position and the busy state.
 */
#include "plat/ui/PropertySheet.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWidget>

namespace plat::ui {

PropertyPage::PropertyPage(int templateId, const QString& caption, QWidget* parent)
    : QWidget(parent), m_templateId(templateId), m_caption(caption)
{
}

// QTabWidget keeps its pages in an inner stack, so the sheet is not the direct parent and the
// search climbs. Gives null for a page that is in no sheet.
PropertySheet* PropertyPage::Sheet() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* sheet = dynamic_cast<PropertySheet*>(w))
            return sheet;
    return nullptr;
}

WizardDialog* PropertyPage::Wizard() const
{
    PropertySheet* sheet = Sheet();
    return sheet ? sheet->Wizard() : nullptr;
}

void PropertyPage::SetWizardButtons(int flags)
{
    if (WizardDialog* wizard = Wizard())
        wizard->SetWizardButtons(flags);
}

PropertySheet::PropertySheet(QWidget* parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this](int index) { onCurrentChanged(index); });
}

void PropertySheet::AddPage(PropertyPage* page)
{
    // The first tab added becomes current and would otherwise signal a page change.
    const QSignalBlocker blocker(this);
    addTab(page, page->Caption());
    if (m_active < 0)
        m_active = currentIndex();
}

void PropertySheet::RemovePage(PropertyPage* page)
{
    const int index = indexOf(page);
    if (index < 0)
        return;
    const QSignalBlocker blocker(this);
    removeTab(index);
    // The sheet will no longer delete the page; from here on that is up to the caller.
    page->setParent(nullptr);
    // Positions shift on removal: with page 2 of 0 to 2 active, removing page 0 makes it 1.
    m_active = currentIndex();
}

PropertyPage* PropertySheet::PageAt(int index) const
{
    return dynamic_cast<PropertyPage*>(widget(index));
}

bool PropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= count())
        return false;
    if (index == m_active && currentIndex() == index)
        return true;
    setCurrentIndex(index);
    // The change signal has been handled by now, so m_active tells whether the old page let go.
    return m_active == index;
}

void PropertySheet::onCurrentChanged(int index)
{
    // Moving back below signals again; without this guard that would be taken for another page
    // change.
    if (m_switching)
        return;
    PropertyPage* leaving = PageAt(m_active);
    if (leaving && index != m_active && !leaving->OnKillActive()) {
        // The page keeps the user: back to it.
        m_switching = true;
        // If page 0 refuses to give way to page 1, the index returns to 0, m_active stays 0 and
        // SetActivePage(1) returns false.
        setCurrentIndex(m_active);
        m_switching = false;
        return;
    }
    // Set before OnSetActive, so a page that switches on from there is itself the one being left.
    m_active = index;
    if (PropertyPage* page = PageAt(index))
        page->OnSetActive();
}

// Visits the pages so that their OnSetActive runs, then returns to the start. With three pages
// starting at 0, the calls go to 1, 2 and then 0. A lone active page gets no call, and a page that
// refuses to be left stops the round.
void PropertySheet::ActivateEachPage()
{
    const int start = m_active < 0 ? 0 : m_active;
    for (int i = 0; i < count(); ++i)
        SetActivePage(i);
    SetActivePage(start);
}

bool CreateChildSheet(QWidget* parent, QWidget* sheet)
{
    if (!parent || !sheet)
        return false;
    sheet->setParent(parent);
    // setParent hides the widget, so it has to be shown again.
    sheet->show();
    return true;
}

bool PlaceSheetAtControl(QWidget* parent, QWidget* sheet, int controlId)
{
    QWidget* control = findControl(parent, controlId);
    if (!control || !sheet)
        return false;
    // In parent's client coordinates, or in those of whatever the sheet sits in.
    const QWidget* sheetParent = sheet->parentWidget();
    // A control at (10, 20) in a group box at (5, 5) of parent gives (15, 25). When the sheet sits
    // elsewhere, the position goes through global coordinates.
    const QPoint at = !sheetParent || sheetParent == parent
                          ? control->mapTo(parent, QPoint(0, 0))
                          : sheetParent->mapFromGlobal(control->mapToGlobal(QPoint(0, 0)));
    sheet->setGeometry(QRect(at, control->size()));
    return true;
}

bool PlaceSheetOnDlgItem(QWidget* dialog, PropertySheet* sheet, int itemId)
{
    if (!PlaceSheetAtControl(dialog, sheet, itemId))
        return false;
    sheet->ActivateEachPage();
    return true;
}

WizardDialog::WizardDialog(const QString& caption, QWidget* parent)
    : QDialog(parent),
      m_sheet(new PropertySheet(this)),
      m_back(MakeDialogButton(this, {.text = QStringLiteral("< &Back"),
                                     .id = kBackId,
                                     .own = [this] { Back(); },
                                     .autoDefault = false})),
      m_next(MakeDialogButton(this, {.text = QStringLiteral("&Next >"),
                                     .id = kNextId,
                                     .own = [this] { Next(); },
                                     .isDefault = true})),
      m_cancel(MakeDialogButton(this, CancelButton(kCancelId).AutoDefault(false)))
{
    setWindowTitle(caption);
    m_sheet->m_wizard = this;
    m_sheet->tabBar()->hide();
    m_sheet->setDocumentMode(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addSpacing(8);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_sheet, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    layout->addLayout(buttons);

    // Slots run in the order they were connected, and the sheet connected its own in its
    // constructor. A refused change is therefore already undone when the buttons are worked out.
    connect(m_sheet, &QTabWidget::currentChanged, this, [this] { ShowButtons(); });
    ShowButtons();
}

void WizardDialog::AddPage(PropertyPage* page)
{
    const bool first = m_sheet->count() == 0;
    m_sheet->AddPage(page);
    // The first page is told it is shown once the wizard holds it, so that
    // it can say which buttons it offers.
    if (first)
        page->OnSetActive();
    // The sheet adds pages with its signals blocked, so Next would not learn of a new page without
    // this.
    ShowButtons();
}

void WizardDialog::SetWizardButtons(int flags)
{
    m_flags = flags;
    ShowButtons();
}

// Flags can only narrow what the position allows. With three pages and both flags set, page 0
// offers just Next, page 1 both and page 2 just Back; busy disables all three buttons.
void WizardDialog::ShowButtons()
{
    const int index = m_sheet->currentIndex();
    const bool backOffered = (m_flags & kWizardBack) && index > 0;
    const bool nextOffered = (m_flags & kWizardNext) && index >= 0 && index + 1 < m_sheet->count();
    m_back->setEnabled(!m_busy && backOffered);
    m_next->setEnabled(!m_busy && nextOffered);
    m_cancel->setEnabled(!m_busy);
}

void WizardDialog::SetBusy(bool busy)
{
    m_busy = busy;
    ShowButtons();
}

bool WizardDialog::Back()
{
    // The button's state holds for calls from code too, so a busy wizard or the first page stays
    // put.
    if (!m_back->isEnabled())
        return false;
    return m_sheet->SetActivePage(m_sheet->currentIndex() - 1);
}

bool WizardDialog::Next()
{
    if (!m_next->isEnabled())
        return false;
    PropertyPage* page = m_sheet->ActivePage();
    // The page can refuse twice: here, and again in OnKillActive during the switch.
    if (page && !page->OnWizardNext())
        return false;
    // The index is read after OnWizardNext, so pages added or removed there are taken into
    // account.
    return m_sheet->SetActivePage(m_sheet->currentIndex() + 1);
}

void WizardDialog::reject()
{
    // Escape calls reject without the Cancel button, so disabling that button is not enough.
    if (!m_busy)
        QDialog::reject();
}

void WizardDialog::closeEvent(QCloseEvent* event)
{
    if (m_busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

}  // namespace plat::ui
