/*
 * Builds a settings page for minimum and maximum markers and moves the values between a
 * MinMaxSettings record and the controls, with the public m_ fields as the working copy in
 * between. SetSettings and OnSetActive load the record into the fields and controls, TakeControls
 * reads the controls back, and StoreSettings writes the record in edit mode. m_bLoaded decides
 * whether activating the page reads the record again or keeps what the user left there. The mode
 * picks which controls are visible and how the two check boxes are worded.
 */
#include "MinMaxPage.h"

#include "NumericEdit.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace tsc {

using plat::ui::withControlId;

CMinMaxPage::CMinMaxPage(CControlsApp& app, QWidget* parent)
    : CSettingsPage(IDD, QStringLiteral("Min/Max"), app, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* mode = new QGroupBox(QStringLiteral("Mode"), this);
    auto* modeLayout = new QVBoxLayout(mode);
    const char* texts[3] = {"None", "Show Min/Max levels achieved", "Static  Min and Max Markers"};
    for (int i = 0; i < 3; ++i) {
        // The ids run on from IDC_MODE_NONE, so button i has id 21932 + i, and its click hands i
        // to OnMode as the mode.
        m_modes[i] = withControlId(new QRadioButton(QString::fromLatin1(texts[i]), mode), IDC_MODE_NONE + i);
        modeLayout->addWidget(m_modes[i]);
        connect(m_modes[i], &QRadioButton::clicked, this, [this, i] { OnMode(i); });
    }
    layout->addWidget(mode);

    auto* markers = new QGroupBox(QStringLiteral("Markers"), this);
    auto* grid = new QGridLayout(markers);
    m_pShowMax = withControlId(new QCheckBox(QStringLiteral("Show Max Threshold of:"), markers), IDC_SHOW_MAX);
    m_pMaxValue = withControlId(new CNumericEdit(markers), IDC_MAX_VALUE);
    m_pShowMin = withControlId(new QCheckBox(QStringLiteral("Show Min Threshold of:"), markers), IDC_SHOW_MIN);
    m_pMinValue = withControlId(new CNumericEdit(markers), IDC_MIN_VALUE);
    m_pMaxColorLabel = withControlId(new QLabel(QStringLiteral("Max Marker Color:"), markers), IDC_MAX_COLOR_LABEL);
    m_pMaxColor = withControlId(new CColorButton(markers), IDC_MAX_COLOR);
    m_pMinColorLabel = withControlId(new QLabel(QStringLiteral("Min Marker Color:"), markers), IDC_MIN_COLOR_LABEL);
    m_pMinColor = withControlId(new CColorButton(markers), IDC_MIN_COLOR);
    m_pReset = withControlId(new QPushButton(QStringLiteral("Reset"), markers), IDC_RESET);
    grid->addWidget(m_pShowMax, 0, 0);
    grid->addWidget(m_pMaxValue, 0, 1);
    grid->addWidget(m_pShowMin, 1, 0);
    grid->addWidget(m_pMinValue, 1, 1);
    grid->addWidget(m_pMaxColorLabel, 2, 0);
    grid->addWidget(m_pMaxColor, 2, 1, Qt::AlignLeft);
    grid->addWidget(m_pMinColorLabel, 3, 0);
    grid->addWidget(m_pMinColor, 3, 1, Qt::AlignLeft);
    grid->addWidget(m_pReset, 4, 0, Qt::AlignLeft);
    layout->addWidget(markers);
    layout->addStretch();

    // The request goes straight into the record without waiting for StoreSettings; with no record
    // set the click does nothing.
    connect(m_pReset, &QPushButton::clicked, this, [this] {
        if (m_pSettings)
            m_pSettings->ResetRequested = 1;
    });
    ShowFields();
    UpdateControls();
}

// Keeps the pointer without owning it, so the record must outlive the page's use of it. m_bLoaded
// is cleared first, or OnSetActive would keep the values of the record before.
void CMinMaxPage::SetSettings(CInstrument*, MinMaxSettings* settings, int)
{
    m_pSettings = settings;
    m_bLoaded = false;
    OnSetActive();
}

// Rereads the record on each activation until OnKillActive sets m_bLoaded; after that the fields
// hold choices not yet stored, which a reread would lose.
void CMinMaxPage::OnSetActive()
{
    if (!m_bLoaded && m_pSettings) {
        const MinMaxSettings& s = *m_pSettings;
        m_nMode = s.Mode;
        m_bShowMax = s.ShowMax;
        m_bShowMin = s.ShowMin;
        m_dMaxValue = s.MaxMarker;
        m_dMinValue = s.MinMarker;
        m_crMaxColor = s.MaxMarkerColor;
        m_crMinColor = s.MinMarkerColor;
        ShowFields();
        UpdateControls();
    }
}

bool CMinMaxPage::OnKillActive()
{
    // Lenient, so a half-typed number does not stop the user from leaving the page; the last good
    // value stays.
    TakeControls(false);
    m_bLoaded = true;
    return true;
}

void CMinMaxPage::OnColorMessage(int message, COLORREF colour, int controlId)
{
    if (message != WM_COLOR_SELENDOK)
        return;
    if (controlId == IDC_MAX_COLOR)
        m_crMaxColor = colour;
    else if (controlId == IDC_MIN_COLOR)
        m_crMinColor = colour;
}

void CMinMaxPage::TakeControls(bool strict, bool* ok)
{
    for (int i = 0; i < 3; ++i)
        if (m_modes[i]->isChecked())
            m_nMode = i;
    m_bShowMax = m_pShowMax->isChecked() ? 1 : 0;
    m_bShowMin = m_pShowMin->isChecked() ? 1 : 0;
    // When strict, a refused maximum ends the && before the minimum is read, so one box shows at a
    // time. Leniently TakeDouble answers true, so both are read.
    const bool taken = TakeDouble(m_pMaxValue, m_dMaxValue, strict) && TakeDouble(m_pMinValue, m_dMinValue, strict);
    if (ok)
        *ok = taken;
    m_crMaxColor = m_pMaxColor->GetColor();
    m_crMinColor = m_pMinColor->GetColor();
}

void CMinMaxPage::ShowFields()
{
    // setChecked emits no clicked signal, so OnMode does not run from here.
    for (int i = 0; i < 3; ++i)
        m_modes[i]->setChecked(i == m_nMode);
    m_pShowMax->setChecked(m_bShowMax != 0);
    m_pShowMin->setChecked(m_bShowMin != 0);
    ShowDouble(m_pMaxValue, m_dMaxValue);
    ShowDouble(m_pMinValue, m_dMinValue);
    m_pMaxColor->SetColor(m_crMaxColor);
    m_pMinColor->SetColor(m_crMinColor);
}

void CMinMaxPage::UpdateControls()
{
    if (m_nMode == 1) {
        m_pShowMax->setText(QStringLiteral("Track Max Signal"));
        m_pShowMin->setText(QStringLiteral("Track Min Signal"));
    } else if (m_nMode == 2) {
        m_pShowMax->setText(QStringLiteral("Show Max Threshold of:"));
        m_pShowMin->setText(QStringLiteral("Show Min Threshold of:"));
    }
    const bool markers = m_nMode != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{m_pShowMax, m_pShowMin, m_pMaxColor, m_pMinColor,
                                                      m_pMaxColorLabel, m_pMinColorLabel})
        w->setVisible(markers);
    m_pReset->setVisible(m_nMode == 1);
    m_pMaxValue->setVisible(m_nMode == 2);
    m_pMinValue->setVisible(m_nMode == 2);
}

// The controls are read first, so that ticks and numbers entered under the old mode survive the
// redisplay.
void CMinMaxPage::OnMode(int mode)
{
    TakeControls(false);
    m_nMode = mode;
    // A mode with markers but neither one ticked would show nothing, so both are turned on.
    if (m_nMode != 0 && !m_bShowMax && !m_bShowMin)
        m_bShowMax = m_bShowMin = 1;
    // Shown for the mode, so that a field the mode hides shows its number.
    UpdateControls();
    ShowFields();
}

// Strict in edit mode alone: there a text that is no number gives false and leaves the record
// untouched.
bool CMinMaxPage::StoreSettings()
{
    bool ok = true;
    TakeControls(IsEditMode(), &ok);
    if (!IsEditMode() || !m_pSettings)
        return true;
    if (!ok)
        return false;
    MinMaxSettings& s = *m_pSettings;
    s.Mode = m_nMode;
    s.ShowMax = m_bShowMax;
    s.ShowMin = m_bShowMin;
    // Both boxes off means no markers, so the record gets mode 0 while m_nMode keeps the mode
    // chosen on the page.
    if (s.Mode != 0 && !s.ShowMax && !s.ShowMin)
        s.Mode = 0;
    if (m_dMaxValue < m_dMinValue) {
        plat::ui::messageBox(QStringLiteral("Max must be greater than Min: resetting automatically"),
                             QStringLiteral("Min/Max Error"), plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
        // A maximum of 10 with a minimum of 50 becomes 50 and 10, on the page and in the record;
        // ticks and colours stay where they are.
        std::swap(m_dMaxValue, m_dMinValue);
        ShowFields();
    }
    s.MaxMarker = m_dMaxValue;
    s.MinMarker = m_dMinValue;
    s.MaxMarkerColor = m_crMaxColor;
    s.MinMarkerColor = m_crMinColor;
    // Lets the next activation read the record afresh.
    m_bLoaded = false;
    return true;
}

}  // namespace tsc
