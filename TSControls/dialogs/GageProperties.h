#pragma once
// "Gauge Properties": the dialog of the four gauge kinds (0 linear, 1 linear
// log, 2 angular, 3 angular log; the straight ones horizontal or vertical).
// It reads the gauge's instrument into one record when it opens, lets the
// four pages of its sheet edit the record, and on OK in edit mode checks
// the whole and writes it back; on a live page it changes nothing.

#include "GaugeSettings.h"
#include "GaugeSheet.h"
#include "PropertyDialog.h"

#include <QString>

class QFrame;

namespace tsc {

class CGauge;
class CInstrument;

class CGageProperties : public CPropertyDialog {
public:
    static constexpr int IDD = 2042;
    static constexpr int IDC_SHEET_FRAME = 21911;

    CGageProperties(QWidget* parent, CInstrument* instrument, int kind, CControlsApp& app);

    void OnOK() override;
    void reject() override;
    int HelpContext() const override;

    void ReadControlSettings();
    bool WriteControlSettings();
    CGaugeSheet& Sheet() { return m_Sheet; }

    int m_nProbe = 0;
    QString m_strProbe;
    GaugeSettings m_Settings;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitDialog();

    CGaugeSheet m_Sheet;
    CInstrument* m_pInstrument;
    QFrame* m_pFrame;
    bool m_bInitialized = false;
};

// A gauge's property operation: the dialog of its kind over the parent, the
// probe point in and, on OK, out with what the gauge reads back.
int RunGageProperties(CGauge& gauge, QWidget* parent, CControlsApp& app);

}  // namespace tsc
