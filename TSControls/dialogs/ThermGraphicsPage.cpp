/*
 * Edits the look of a thermometer or bar meter in the page's own fields, between a record that the
 * dialog owns and the controls on screen. SetSettings hands over the record and loads it at once;
 * ShowFields puts the fields into the controls and TakeControls reads them back. Nothing reaches
 * the record until StoreSettings, so edits can be dropped by not calling it. A loaded flag decides
 * whether activating the page reads the record again or keeps what was edited.
 */
#include "ThermGraphicsPage.h"

#include "BackgroundRows.h"
#include "NumberEdit.h"
#include "NumericEdit.h"
#include "SpinButton.h"

#include "plat/ui/ControlId.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace tsc {

using plat::ui::withControlId;

namespace {

constexpr int kNarrowest = 1;
constexpr int kWidest = 100;
// Must match the code for a thermometer in ThermSettings::Kind; only that kind has a body width to
// edit.
constexpr int kThermometerKind = 4;

}  // namespace

CThermGraphicsPage::CThermGraphicsPage(CControlsApp& app, QWidget* parent)
    : CSettingsPage(IDD, QStringLiteral("Graphics"), app, parent)
{
    auto* layout = new QGridLayout(this);

    auto* background = new QGroupBox(QStringLiteral("Background"), this);
    auto* bg = new QGridLayout(background);
    const BackgroundRows rows = AddBackgroundRows(background, bg, this, IDC_BORDER);
    auto* backgrounds = rows.choice;
    m_pTransparent = rows.transparent;
    m_pBackground = rows.background;
    m_pBackColor = rows.backColor;
    m_pBorder = rows.border;
    // idClicked comes from clicks and not from setChecked, so ShowFields can set the buttons
    // without starting this handler. The controls are taken without strict checking, as the user
    // may still be in the middle of typing a number.
    connect(backgrounds, &QButtonGroup::idClicked, this, [this] {
        TakeControls(false);
        EnableControls();
    });
    layout->addWidget(background, 0, 0);

    m_pBodyGroup = withControlId(new QGroupBox(QStringLiteral("Thermometer/Bar Meter Body"), this), IDC_BODY_GROUP);
    auto* body = new QGridLayout(m_pBodyGroup);
    m_pWidthLabel = withControlId(new QLabel(QStringLiteral("Width:"), m_pBodyGroup), IDC_WIDTH_LABEL);
    m_pWidth = withControlId(new QLineEdit(m_pBodyGroup), IDC_WIDTH);
    GuardNumberEdit(m_pWidth, NumberForm::Whole);
    m_pWidth->setMaximumWidth(50);
    m_pWidthSpin = withControlId(new CSpinButton(m_pBodyGroup), IDC_WIDTH_SPIN);
    // The step works on the field and the edit together, within 1 to 100.
    m_pWidthSpin->OnDeltaPos = [this](int delta) {
        StepSpin(m_pWidth, m_nWidth, delta, kNarrowest, kWidest);
        return 0L;
    };
    body->addWidget(m_pWidthLabel, 0, 0);
    body->addWidget(m_pWidth, 0, 1);
    body->addWidget(m_pWidthSpin, 0, 2, Qt::AlignLeft);
    m_pGlassLabel = withControlId(new QLabel(QStringLiteral("Glass/Meter Color:"), m_pBodyGroup), IDC_GLASS_LABEL);
    m_pGlassColor = withControlId(new CColorButton(m_pBodyGroup), IDC_GLASS_COLOR);
    body->addWidget(m_pGlassLabel, 1, 0);
    body->addWidget(m_pGlassColor, 1, 1, 1, 2, Qt::AlignLeft);
    body->addWidget(withControlId(new QLabel(QStringLiteral("Signal Color:"), m_pBodyGroup), IDC_SIGNAL_LABEL), 2, 0);
    m_pSignalColor = withControlId(new CColorButton(m_pBodyGroup), IDC_SIGNAL_COLOR);
    body->addWidget(m_pSignalColor, 2, 1, 1, 2, Qt::AlignLeft);
    m_pUseAlternate = withControlId(
        new QCheckBox(QStringLiteral("Use Alternate Signal color when input is above:"), m_pBodyGroup), IDC_USE_ALTERNATE);
    body->addWidget(m_pUseAlternate, 3, 0, 1, 3);
    m_pThreshold = withControlId(new CNumericEdit(m_pBodyGroup), IDC_THRESHOLD);
    m_pThreshold->setMaximumWidth(90);
    body->addWidget(m_pThreshold, 4, 1, 1, 2);
    connect(m_pUseAlternate, &QCheckBox::clicked, this, [this] {
        TakeControls(false);
        EnableControls();
    });
    m_pAlternateLabel = withControlId(new QLabel(QStringLiteral("Alternate Color:"), m_pBodyGroup), IDC_ALTERNATE_LABEL);
    m_pAlternateColor = withControlId(new CColorButton(m_pBodyGroup), IDC_ALTERNATE_COLOR);
    body->addWidget(m_pAlternateLabel, 5, 0);
    body->addWidget(m_pAlternateColor, 5, 1, 1, 2, Qt::AlignLeft);
    layout->addWidget(m_pBodyGroup, 0, 1);
    layout->setRowStretch(1, 1);
    // Shows the members' defaults, so the page is consistent before a record arrives.
    ShowFields();
    EnableControls();
}

// Keeps both pointers without copying, so the record and the counter must outlive the page's use
// of them. Clearing the flag first makes OnSetActive load even if an earlier record was already
// edited here.
void CThermGraphicsPage::SetSettings(CInstrument*, ThermSettings* settings, int* nextId)
{
    m_pSettings = settings;
    m_pNextId = nextId;
    m_bLoaded = false;
    OnSetActive();
}

void CThermGraphicsPage::OnSetActive()
{
    // Once the page has been left with valid input, coming back must not overwrite the edits with
    // the record's older values.
    if (m_bLoaded || !m_pSettings)
        return;
    const ThermSettings& s = *m_pSettings;
    m_dThreshold = s.Threshold;
    m_b3DBorder = s.Show3DBorder;
    m_crBackground = s.BackgroundColor;
    m_crAlternate = s.AlternateColor;
    m_crGlass = s.GlassColor;
    m_crSignal = s.SignalColor;
    // The record holds a transparent flag, the page a choice index, so the sense is reversed:
    // Transparent 1 gives 0, the first button.
    m_nBackground = s.Transparent ? 0 : 1;
    m_bUseAlternate = s.UseAlternateColor;
    m_nWidth = s.BodyWidth;
    UpdateBodyLabels();
    // The spin shows the width held to its range; the field keeps the
    // record's until the width is checked.
    int shown = m_nWidth;
    SetUpSpin(m_pWidthSpin, m_pWidth, m_pNextId, shown, kNarrowest, kWidest);
    ShowFields();
    EnableControls();
}

// The first successful leave checks the width and sets the flag; a failure keeps the flag clear
// and the page active. Later leaves skip the width check, which StoreSettings repeats in edit
// mode.
bool CThermGraphicsPage::OnKillActive()
{
    if (!TakeControls(true))
        return false;
    if (!m_bLoaded) {
        if (!ValidateWidth())
            return false;
        m_bLoaded = true;
    }
    return true;
}

void CThermGraphicsPage::OnColorMessage(int message, COLORREF colour, int controlId)
{
    // Only a finished selection changes a field; other colour messages are ignored.
    if (message != WM_COLOR_SELENDOK)
        return;
    switch (controlId) {
    case IDC_BACK_COLOR: m_crBackground = colour; break;
    case IDC_GLASS_COLOR: m_crGlass = colour; break;
    case IDC_SIGNAL_COLOR: m_crSignal = colour; break;
    case IDC_ALTERNATE_COLOR: m_crAlternate = colour; break;
    default: break;
    }
}

// Depends on the record's kind, so it runs on each load. Without a record the page is labelled as
// a bar meter. Hiding the spin here is also what switches ValidateWidth off.
void CThermGraphicsPage::UpdateBodyLabels()
{
    const bool thermometer = m_pSettings && m_pSettings->Kind == kThermometerKind;
    m_pWidthLabel->setVisible(thermometer);
    m_pWidth->setVisible(thermometer);
    m_pWidthSpin->setVisible(thermometer);
    m_pGlassLabel->setText(thermometer ? QStringLiteral("Glass Color") : QStringLiteral("Meter Color"));
    m_pBodyGroup->setTitle(thermometer ? QStringLiteral("Thermometer Body") : QStringLiteral("Bar Meter Body"));
}

bool CThermGraphicsPage::ValidateWidth()
{
    // isHidden tells whether the spin itself was hidden, as for a bar meter. isVisible would also
    // be false whenever the whole page is not on screen, and the check would then be skipped for a
    // thermometer too.
    if (m_pWidthSpin->isHidden())
        return true;
    if (!TakeWhole(m_pWidth, m_nWidth, kNarrowest, kWidest, QStringLiteral("Width")))
        return false;
    // Spin and edit are both set from the accepted number, so they agree again after typing.
    m_pWidthSpin->SetPos(m_nWidth);
    ShowInt(m_pWidth, m_nWidth);
    return true;
}

// Reads the controls into the fields. If the threshold is refused, it returns before the choices
// and colours are taken, so those fields keep their former values.
bool CThermGraphicsPage::TakeControls(bool strict)
{
    // The width is told in its range's words (ValidateWidth).
    TakeInt(m_pWidth, m_nWidth, false);
    if (!TakeDouble(m_pThreshold, m_dThreshold, strict))
        return false;
    m_nBackground = m_pTransparent->isChecked() ? 0 : 1;
    m_b3DBorder = m_pBorder->isChecked() ? 1 : 0;
    m_bUseAlternate = m_pUseAlternate->isChecked() ? 1 : 0;
    m_crBackground = m_pBackColor->GetColor();
    m_crGlass = m_pGlassColor->GetColor();
    m_crSignal = m_pSignalColor->GetColor();
    m_crAlternate = m_pAlternateColor->GetColor();
    return true;
}

// The reverse of TakeControls. It shows the width as it stands, even outside 1 to 100, and leaves
// enabling to EnableControls.
void CThermGraphicsPage::ShowFields()
{
    ShowInt(m_pWidth, m_nWidth);
    ShowDouble(m_pThreshold, m_dThreshold);
    (m_nBackground ? m_pBackground : m_pTransparent)->setChecked(true);
    m_pBorder->setChecked(m_b3DBorder != 0);
    m_pUseAlternate->setChecked(m_bUseAlternate != 0);
    m_pBackColor->SetColor(m_crBackground);
    m_pGlassColor->SetColor(m_crGlass);
    m_pSignalColor->SetColor(m_crSignal);
    m_pAlternateColor->SetColor(m_crAlternate);
}

// Goes by the check states on screen, not by the fields, so it must follow ShowFields after a
// load.
void CThermGraphicsPage::EnableControls()
{
    const bool colour = m_pBackground->isChecked();
    m_pBorder->setEnabled(colour);
    m_pBackColor->setEnabled(colour);
    const bool alternate = m_pUseAlternate->isChecked();
    m_pThreshold->setEnabled(alternate);
    m_pAlternateLabel->setEnabled(alternate);
    m_pAlternateColor->setEnabled(alternate);
}

// Both checks come before the first write, so a refusal leaves the record untouched. Outside edit
// mode the width check is skipped and the threshold is not read strictly. Without a record it
// still succeeds.
bool CThermGraphicsPage::StoreSettings()
{
    if (!TakeControls(IsEditMode()))
        return false;
    if (IsEditMode() && !ValidateWidth())
        return false;
    if (m_pSettings) {
        ThermSettings& s = *m_pSettings;
        s.Show3DBorder = m_b3DBorder;
        s.Transparent = m_nBackground == 0 ? 1 : 0;
        s.BackgroundColor = m_crBackground;
        s.Threshold = m_dThreshold;
        s.BodyWidth = m_nWidth;
        s.UseAlternateColor = m_bUseAlternate;
        s.SignalColor = m_crSignal;
        s.GlassColor = m_crGlass;
        s.AlternateColor = m_crAlternate;
    }
    // The next activation loads the record afresh.
    m_bLoaded = false;
    return true;
}

}  // namespace tsc
