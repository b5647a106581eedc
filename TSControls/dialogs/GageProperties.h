#pragma once
// "Gauge Properties": the dialog of the four gauge kinds (0 linear, 1 linear
// log, 2 angular, 3 angular log; the straight ones horizontal or vertical).
// It reads the gauge's instrument into one record when it opens, lets the
// four pages of its sheet edit the record, and on OK in edit mode checks
// the whole and writes it back; on a live page it changes nothing.

#include "GaugeSettings.h"
#include "GaugeSheet.h"
#include "SheetPropertyDialog.h"

#include <QString>

namespace tsc {

class CGauge;
class CInstrument;

class CGageProperties : public CSheetPropertyDialog<CGaugeSheet> {
public:
    static constexpr int IDD = 2042;
    static constexpr int IDC_SHEET_FRAME = 21911;

    CGageProperties(QWidget* parent, CInstrument* instrument, int kind, CControlsApp& app);

    void OnOK() override;
    int HelpContext() const override;

    void ReadControlSettings();
    bool WriteControlSettings();
    CGaugeSheet& Sheet() { return m_Sheet; }

    int m_nProbe = 0;
    QString m_strProbe;
    GaugeSettings m_Settings;

private:
    void OnInitDialog() override;

    CInstrument* m_pInstrument;
};

// A gauge's property operation: the dialog of its kind over the parent, the
// probe point in and, on OK, out with what the gauge reads back.
int RunGageProperties(CGauge& gauge, QWidget* parent, CControlsApp& app);

}  // namespace tsc
