#include "ColorBandsPage.h"

#include "NumberEdit.h"
#include "NumericEdit.h"
#include "SpinButton.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tsc {

using plat::ui::withControlId;

namespace {

constexpr int kFewest = 1;
constexpr int kMost = 5;

}  // namespace

CColorBandsPage::CColorBandsPage(CControlsApp& app, QWidget* parent)
    : CSettingsPage(IDD, QStringLiteral("Color bands"), app, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Number of Color Bands:"), this), 0, 0);
    m_pCount = withControlId(new QLineEdit(this), IDC_COUNT);
    GuardNumberEdit(m_pCount, NumberForm::Whole);
    m_pCount->setMaximumWidth(50);
    grid->addWidget(m_pCount, 0, 1);
    m_pSpin = withControlId(new CSpinButton(this), IDC_COUNT_SPIN);
    grid->addWidget(m_pSpin, 0, 2, Qt::AlignLeft);
    m_pSpin->OnDeltaPos = [this](int delta) {
        StepSpin(m_pCount, m_nCount, delta, kFewest, kMost);
        EnableBandControls();
        return 0L;
    };
    const char* names[5] = {"1st Band Color:", "2nd Band Color:", "3rd Band Color:", "4th Band Color:",
                            "5th Band Color:"};
    for (int k = 0; k < 5; ++k) {
        m_pColorLabel[k] = new QLabel(QString::fromLatin1(names[k]), this);
        m_pColor[k] = withControlId(new CColorButton(this), IDC_COLOR_1 + k);
        grid->addWidget(m_pColorLabel[k], k + 1, 0);
        grid->addWidget(m_pColor[k], k + 1, 1, 1, 2, Qt::AlignLeft);
        if (k < 4) {
            m_pEndLabel[k] = new QLabel(QStringLiteral("and endpoint:"), this);
            m_pEnd[k] = withControlId(new CNumericEdit(this), IDC_END_1 + k);
            m_pEnd[k]->setMaximumWidth(90);
            grid->addWidget(m_pEndLabel[k], k + 1, 3);
            grid->addWidget(m_pEnd[k], k + 1, 4);
        }
    }
    grid->setColumnStretch(5, 1);
    layout->addLayout(grid);
    layout->addStretch();
    ShowFields();
}

void CColorBandsPage::SetSettings(CInstrument*, GaugeSettings* settings, int* nextId)
{
    m_pSettings = settings;
    m_pNextId = nextId;
    m_bEdited = false;
    OnSetActive();
}

void CColorBandsPage::OnSetActive()
{
    if (m_bEdited || !m_pSettings)
        return;
    for (int k = 0; k < 4; ++k)
        m_dEnd[k] = m_pSettings->BandEnd[k];
    for (int k = 0; k < 5; ++k)
        m_crColor[k] = m_pSettings->BandColor[k];
    m_nCount = m_pSettings->BandCount;
    SetUpSpin(m_pSpin, m_pCount, m_pNextId, m_nCount, kFewest, kMost);
    ShowFields();
    EnableBandControls();
}

bool CColorBandsPage::OnKillActive()
{
    if (!TakeControls(true))
        return false;
    if (!m_bEdited && !CheckBandCount())
        return false;
    m_bEdited = true;
    return true;
}

void CColorBandsPage::OnColorMessage(int message, COLORREF colour, int controlId)
{
    const int k = controlId - IDC_COLOR_1;
    if (message == WM_COLOR_SELENDOK && k >= 0 && k < 5)
        m_crColor[k] = colour;
}

bool CColorBandsPage::TakeControls(bool strict)
{
    // The count is told in its range's words (CheckBandCount).
    TakeInt(m_pCount, m_nCount, false);
    for (int k = 0; k < 4; ++k)
        if (!TakeDouble(m_pEnd[k], m_dEnd[k], strict))
            return false;
    for (int k = 0; k < 5; ++k)
        m_crColor[k] = m_pColor[k]->GetColor();
    return true;
}

void CColorBandsPage::ShowFields()
{
    ShowInt(m_pCount, m_nCount);
    for (int k = 0; k < 4; ++k)
        ShowDouble(m_pEnd[k], m_dEnd[k]);
    for (int k = 0; k < 5; ++k)
        m_pColor[k]->SetColor(m_crColor[k]);
}

void CColorBandsPage::EnableBandControls()
{
    for (int k = 2; k <= 5; ++k) {
        const bool on = m_nCount >= k;
        m_pColor[k - 1]->setEnabled(on);
        m_pColorLabel[k - 1]->setEnabled(on);
        m_pEnd[k - 2]->setEnabled(on);
        m_pEndLabel[k - 2]->setEnabled(on);
    }
}

bool CColorBandsPage::CheckBandCount()
{
    TakeControls(false);
    const bool ok = TakeWhole(m_pCount, m_nCount, kFewest, kMost, QStringLiteral("Color Bands"));
    m_pSpin->SetPos(m_nCount);
    EnableBandControls();
    ShowFields();
    return ok;
}

bool CColorBandsPage::StoreSettings()
{
    if (!TakeControls(IsEditMode()))
        return false;
    if (IsEditMode() && m_pSettings) {
        if (!CheckBandCount())
            return false;
        GaugeSettings& s = *m_pSettings;
        const QString title = QStringLiteral("Boundary Check");
        for (int k = 1; k < m_nCount; ++k) {
            const double end = m_dEnd[k - 1];
            QString refusal;
            if (!(end > s.Scale.ScaleMin && end <= s.Scale.ScaleMax))
                refusal = QStringLiteral("Color band endpoint %1 must be within Scale").arg(k);
            else if (k >= 2 && !(end > m_dEnd[k - 2]))
                refusal = QStringLiteral("Color band endpoints are out of order");
            if (!refusal.isEmpty()) {
                plat::ui::messageBox(refusal, title, plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
                return false;
            }
            s.BandEnd[k - 1] = end;
        }
        s.BandCount = m_nCount;
        for (int k = 0; k < 5; ++k)
            s.BandColor[k] = m_crColor[k];
    }
    m_bEdited = false;
    return true;
}

}  // namespace tsc
