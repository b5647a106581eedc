/*
 * Runs the gauge dialog around one settings record. Opening it reads the instrument into the
 * record and hands that record to the sheet, whose pages edit it. OK in edit mode pulls the pages'
 * values back, checks them together and only then writes the instrument. RunGageProperties carries
 * the probe point in and out and refreshes the gauge after OK.
 */
#include "GageProperties.h"

#include "GaugeIds.h"
#include "GaugeSettingsTransfer.h"
#include "Gauges.h"
#include "Instrument.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/PropertySheet.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>

namespace tsc {
namespace {

constexpr int kLinearHelp = 1241;
constexpr int kLinearLogHelp = 1251;
constexpr int kOrientation = 2;

}  // namespace

CGageProperties::CGageProperties(QWidget* parent, CInstrument* instrument, int kind, CControlsApp& app)
    : CSheetPropertyDialog(parent, IDD, IDC_SHEET_FRAME, app), m_pInstrument(instrument)
{
    setWindowTitle(QStringLiteral("Gauge Properties"));
    // The kind must be known before the dialog opens, since the title, help topic and log scale
    // check depend on it.
    m_Settings.Kind = kind;
}

int CGageProperties::HelpContext() const
{
    switch (m_Settings.Kind) {
    case kLinearGaugeKind: return kLinearHelp;
    case kLinearLogGaugeKind: return kLinearLogHelp;
    default: return CPropertyDialog::HelpContext();
    }
}

void CGageProperties::OnInitDialog()
{
    m_Settings.NextControlId = 0;
    const bool horizontal = m_pInstrument && m_pInstrument->GetInt(kOrientation) != 0;
    switch (m_Settings.Kind) {
    case kLinearGaugeKind:
        setWindowTitle(horizontal ? QStringLiteral("Linear Gauge - Horizontal")
                                  : QStringLiteral("Linear Gauge - Vertical"));
        break;
    case kLinearLogGaugeKind:
        setWindowTitle(horizontal ? QStringLiteral("Linear Log Gauge - Horizontal")
                                  : QStringLiteral("Linear Log Gauge - Vertical"));
        break;
    case kAngularGaugeKind: setWindowTitle(QStringLiteral("Angular Gauge")); break;
    case kAngularLogGaugeKind: setWindowTitle(QStringLiteral("Angular Log Gauge")); break;
    default: break;
    }
    m_strProbe = QString::number(m_nProbe);
    SetUpProbeControls(ProbeFill::IdNameUnits, m_nProbe);
    // The record is filled before the sheet receives it, because a page copies its values out when
    // it is given the settings.
    ReadControlSettings();
    if (EmbedSheet())
        m_Sheet.SetSettings(m_pInstrument, &m_Settings);
}

void CGageProperties::ReadControlSettings()
{
    if (m_pInstrument)
        ReadGaugeSettings(*m_pInstrument, m_nProbe, m_Settings);
}

bool CGageProperties::WriteControlSettings()
{
    return m_pInstrument && WriteGaugeSettings(*m_pInstrument, m_Settings);
}

void CGageProperties::OnOK()
{
    if (IsEditMode()) {
        m_nProbe = SelectedProbeData(m_nProbe);
        m_Settings.ProbePointId = m_nProbe;
        // The pages store first so that the checks below see the user's latest values. Each early
        // return leaves the dialog open and the instrument unwritten.
        if (!m_Sheet.StoreSettings())
            return;
        const MinMaxSettings& mm = m_Settings.MinMax;
        const ScaleSettings& sc = m_Settings.Scale;
        const double m = mm.MinMarker, M = mm.MaxMarker, s = sc.ScaleMin, S = sc.ScaleMax;
        const QString title = QStringLiteral("Misconfiguration");
        // The markers are compared with the scale only when it is fixed and the mode is 2. With a
        // scale of 0 to 100, a maximum marker of 120 is refused, while one of exactly 100 passes.
        if (mm.Mode == 2 && sc.FixedScale && (m < s || m > S || M < s || M > S)) {
            plat::ui::messageBox(QStringLiteral("Displayed min/max must be within scale"), title,
                                 plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
            return;
        }
        if (IsLogGaugeKind(m_Settings.Kind) && (m <= 0 || M <= 0 || s <= 0 || S <= 0)) {
            plat::ui::messageBox(QStringLiteral("LOGARITHMIC scales can never include zero or negative numbers"), title,
                                 plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
            return;
        }
        WriteControlSettings();
        // The reset comes after the write, and clearing the request first makes it run once per
        // request.
        if (m_Settings.MinMax.ResetRequested && m_pInstrument) {
            m_Settings.MinMax.ResetRequested = 0;
            if (const GaugeIds* ids = GaugeIdsOfKind(m_Settings.Kind))
                m_pInstrument->Invoke(ids->resetMinMax, {});
        }
    }
    m_Sheet.RemovePages();
    accept();
}

int RunGageProperties(CGauge& gauge, QWidget* parent, CControlsApp& app)
{
    CGageProperties dialog(parent, gauge.Instrument(), gauge.DialogKind(), app);
    dialog.m_nProbe = gauge.m_ProbePoint;
    // On cancel the gauge keeps its probe point and is not read back; the result is 0 either way.
    if (dialog.exec() == QDialog::Accepted) {
        gauge.m_ProbePoint = dialog.m_nProbe;
        gauge.ReadBackFromInstrument();
    }
    return 0;
}

}  // namespace tsc
