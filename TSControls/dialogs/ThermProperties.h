#pragma once
// "Thermometer/Bar Meter Properties": the dialog of the thermometer and the
// two bar meters. It reads the instrument into one record when it opens
// (widening an auto-scaled range at once to take in the markers and the
// value), lets the sheet's three pages edit the record, and on OK in edit
// mode writes it back and checks the static markers against a fixed scale;
// on a live page it changes nothing.

#include "SheetPropertyDialog.h"
#include "ThermSettings.h"
#include "ThermSheet.h"

#include <QString>

namespace tsc {

class CInstrument;
class CThermometer;

class CThermProperties : public CSheetPropertyDialog<CThermSheet> {
public:
    static constexpr int IDD = 2164;
    static constexpr int IDC_SHEET_FRAME = 21968;

    CThermProperties(QWidget* parent, CInstrument* instrument, CControlsApp& app);

    void OnOK() override;
    int HelpContext() const override;

    // The instrument into the record (kind code, look, markers, scale).
    void ReadInstrument();
    // The record into the instrument, between its begin- and end-update.
    void ApplyToInstrument();
    void ApplyBodyWidth();
    CThermSheet& Sheet() { return m_Sheet; }

    // The caller's values in, and after OK out; the record's kind code is
    // the caller's 0, 1 or 2 until the dialog opens.
    int m_nProbe = 0;
    double m_dThreshold = 0.0;
    COLORREF m_crSignal = 0;
    COLORREF m_crAlternate = 0;
    int m_bUseAlternate = 0;
    int m_nHelpKind = 0;  // 0 thermometer, 1 horizontal, 2 vertical bar meter
    ThermSettings m_Settings;

private:
    void OnInitDialog() override;

    CInstrument* m_pInstrument;
};

// The property operation of a thermometer or bar meter: the dialog over the
// parent with the control's values in and, on OK, out, with the range and
// auto scale the control reads back.
int RunThermProperties(CThermometer& meter, QWidget* parent, CControlsApp& app);

}  // namespace tsc
