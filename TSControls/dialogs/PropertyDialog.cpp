/*
 * Builds the frame the property dialogs stand in: a grid for the fields above a row with OK,
 * Cancel and Help, and one F1 handler for the whole dialog. A derived dialog must call
 * MakeProbeControls before SetUpProbeControls, since the second fills the widgets that the first
 * creates. SelectedProbeData then reads the choice back through the item data, which holds the
 * probe id whichever way the list was filled.
 */
#include "PropertyDialog.h"

#include "ControlsApp.h"
#include "HelpService.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using plat::ui::withControlId;

namespace tsc {

int FillProbePointCombo(CControlsApp& app, QComboBox* combo, bool withUnits, int selectedId)
{
    std::vector<ProbePointListEntry> entries;
    // The app supplies both the texts and the position to select. The id travels as item data, so
    // the choice can be read back without parsing the text.
    const int selection = app.ProbePointList(withUnits, selectedId, entries);
    for (const ProbePointListEntry& e : entries)
        combo->addItem(QString::fromStdString(e.text), e.id);
    combo->setCurrentIndex(selection);
    return selection;
}

QWidget* DialogOwner(QWidget* parent, const CControlsApp& app)
{
    return parent ? parent : WidgetOfKey(app.HostWindow());
}

CPropertyDialog::CPropertyDialog(QWidget* parent, int templateId, CControlsApp& app)
    : QDialog(DialogOwner(parent, app)), m_nTemplateId(templateId), m_app(app)
{
    auto* layout = new QVBoxLayout(this);
    m_pBody = new QGridLayout;
    layout->addLayout(m_pBody);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto [ok, cancel, help] = plat::ui::MakeDialogButtons(
        this, {plat::ui::OkButton(IDOK, [this] { OnOK(); }), plat::ui::CancelButton(IDCANCEL),
               plat::ui::HelpButton(ID_HELP, [this] { OnHelp(); }).AutoDefault(true)});
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    // F1 is caught on its release, before the focused control's handling.
    qApp->installEventFilter(this);
}

CPropertyDialog::~CPropertyDialog()
{
    // Taken out while this class is still whole, so no application event reaches the filter during
    // the base destructors.
    qApp->removeEventFilter(this);
}

int CPropertyDialog::HelpContext() const
{
    return kHelpContextBase + m_nTemplateId;
}

bool CPropertyDialog::IsEditMode() const
{
    return m_app.IsEditMode();
}

void CPropertyDialog::OnHelp()
{
    OpenHelp(HelpContext());
}

bool CPropertyDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sits on the application and sees the events of all its widgets, so only this
        // dialog and its descendants count. isAncestorOf stops at window borders, which leaves F1
        // in a dialog opened over this one to that dialog. Auto-repeat is skipped so that a held
        // key opens the help once, and returning true keeps the release from travelling on to the
        // parents.
        if (key->key() == Qt::Key_F1 && !key->isAutoRepeat() && widget &&
            (widget == this || isAncestorOf(widget))) {
            OnHelp();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QWidget* CPropertyDialog::MakeProbeControls(int textLimit)
{
    auto* holder = new QWidget(this);
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    m_pProbeText = new QLineEdit(holder);
    m_pProbeText->setReadOnly(true);
    if (textLimit > 0)
        m_pProbeText->setMaxLength(textLimit);
    withControlId(m_pProbeText, IDC_PROBE_TEXT);
    m_pProbeList = new QComboBox(holder);
    withControlId(m_pProbeList, IDC_PROBE_LIST);
    m_pProbeList->setMinimumContentsLength(18);
    // Both widgets share one cell; SetUpProbeControls shows the list in edit mode and the
    // read-only text otherwise.
    grid->addWidget(m_pProbeText, 0, 0);
    grid->addWidget(m_pProbeList, 0, 0);
    return holder;
}

void CPropertyDialog::SetUpProbeControls(ProbeFill fill, int probe)
{
    m_pProbeText->setText(QString::number(probe));
    const bool edit = IsEditMode();
    m_pProbeList->setVisible(edit);
    m_pProbeText->setVisible(!edit);
    // The dropped list is at most 140 pixels high; its width is kept.
    const int row = std::max(1, m_pProbeList->view()->sizeHintForRow(0) > 0
                                    ? m_pProbeList->view()->sizeHintForRow(0)
                                    : m_pProbeList->fontMetrics().height() + 2);
    // With rows of 20 pixels, 140 / 20 gives 7 visible items; a row taller than 140 would give 0,
    // hence the lower bound of 1.
    m_pProbeList->setMaxVisibleItems(std::max(1, kProbeListDropHeight / row));
    m_pProbeList->clear();
    if (fill != ProbeFill::NamesOnly) {
        FillProbePointCombo(m_app, m_pProbeList, fill == ProbeFill::IdNameUnits, probe);
    } else {
        const int n = m_app.GetProbePointCount();
        // A position whose lookup does not return 0 is left out, so a position in the list need
        // not match the app's; the item data is what identifies the probe.
        for (int i = 0; i < n; ++i) {
            int id = 0;
            std::string name, units;
            if (m_app.GetProbePointNameUnits(i, &id, &name, &units) == 0)
                m_pProbeList->addItem(QString::fromStdString(name), id);
        }
    }
    // A probe point the list does not hold (none yet, or one no longer
    // registered) shows nothing chosen rather than the first entry, which an
    // untouched OK would bind the control to.
    m_pProbeList->setCurrentIndex(m_pProbeList->findData(probe));
}

int CPropertyDialog::SelectedProbeData(int kept) const
{
    const int index = m_pProbeList->currentIndex();
    // An index of -1 means nothing is selected, and the caller's own probe is handed back
    // unchanged.
    if (index < 0)
        return kept;
    return m_pProbeList->itemData(index).toInt();
}

}  // namespace tsc
