#pragma once
// "Sliding Switch Properties..." of the slider and rotary switches, and
// "Remote Variable Properties...": what each reads of its instrument when
// it opens is shown; in edit mode OK writes what was changed back, with the
// probe point from the list; on a live page they change nothing.

#include "PropertyDialog.h"

#include <QString>
#include <QStringList>

namespace tsc {

class CInstrument;

class CSwSlideProperties : public CPropertyDialog {
public:
    static constexpr int IDD = 2165;
    static constexpr int IDC_POINTS = 2064;
    static constexpr int IDC_LABELS = 2059;
    static constexpr int IDC_INDICATOR_LABEL = 2065;
    static constexpr int IDC_INDICATOR = 2066;
    static constexpr int IDC_EXTENDED = 2026;
    static constexpr int kMaxPoints = 100;

    CSwSlideProperties(QWidget* parent, CInstrument* hostedSwitch, CControlsApp& app);

    void OnOK() override;

    // In: the colour the control keeps; out: the indicator colour.
    COLORREF m_crIndicator = 0;
    int m_nProbe = 0;
    QString m_strProbe;
    int m_nPoints = 0;
    QStringList m_labels;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The list follows a changed number of points.
    void OnPointsChanged();
    void TakeLabels();

    CInstrument* m_pSwitch;
    int m_idPoints = 0, m_idLabels = 0, m_idColour = 0;
    bool m_bInitialized = false;
};

class CRvProperties : public CPropertyDialog {
public:
    static constexpr int IDD = 2166;
    static constexpr int IDC_MIN = 2027;
    static constexpr int IDC_MAX = 2030;
    static constexpr int IDC_PRECISION = 2028;
    static constexpr int IDC_UNITS = 2070;
    static constexpr int IDC_ERROR_COLOR = 2061;
    static constexpr int IDC_SAMPLE = 2060;
    static constexpr int IDC_EXTENDED = 2026;
    static constexpr int kMaxPrecision = 15;

    CRvProperties(QWidget* parent, CInstrument* hostedVariable, CControlsApp& app);

    void OnOK() override;
    void OnColorMessage(int message, COLORREF colour, int controlId) override;

    int m_nProbe = 0;
    QString m_strProbe;
    COLORREF m_crError = 0;
    double m_dMin = 0.0;
    double m_dMax = 0.0;
    int m_nPrecision = 0;
    QString m_strUnits;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowSample(COLORREF colour);

    CInstrument* m_pVariable;
    bool m_bInitialized = false;
};

}  // namespace tsc
